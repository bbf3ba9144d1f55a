/*
 * Builds and parses comma-separated records. The writer appends each field to one UTF-16 text,
 * which Bytes encodes at the end. The reader moves a single position forward over either a decoded
 * text or raw bytes: NextRaw finds the bounds of a field, Next turns them into text and the typed
 * reads convert that text. Plain whole numbers in raw bytes take a shortcut past these steps and
 * must leave the position exactly where NextRaw would.
 */
#include "base/csv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"

namespace notarion {

// Puts the comma before a field instead of after it, so a record never needs its last comma
// removed: Bool(true), Empty(), Bool(false) gives #TRUE#,,#FALSE#.
void CsvWriter::Separator() {
    if (fieldOpen_) out_.push_back(u',');
    fieldOpen_ = true;
}

CsvWriter& CsvWriter::Number(double value, int digits) {
    Separator();
    out_ += NumberText(value, digits);
    return *this;
}

CsvWriter& CsvWriter::Text(std::u16string_view text) {
    Separator();
    out_.push_back(u'"');
    out_ += text;
    out_.push_back(u'"');
    return *this;
}

CsvWriter& CsvWriter::Bool(bool value) {
    Separator();
    out_ += value ? u"#TRUE#" : u"#FALSE#";
    return *this;
}

CsvWriter& CsvWriter::Empty() {
    Separator();
    return *this;
}

CsvWriter& CsvWriter::EndRecord() {
    out_ += u"\r\n";
    fieldOpen_ = false;
    return *this;
}

// A record still open is ended first, so the raw line starts on a line of its own.
CsvWriter& CsvWriter::Line(std::u16string_view text) {
    if (fieldOpen_) EndRecord();
    out_ += text;
    out_ += u"\r\n";
    return *this;
}

std::string CsvWriter::Bytes() const { return EncodeGb18030(out_); }

CsvReader CsvReader::FromBytes(std::string_view bytes) { return CsvReader(DecodeFileText(bytes)); }

// The reader keeps only a view of the bytes. A leading byte order mark is not stepped over here,
// whereas FromBytes drops one through DecodeFileText.
CsvReader CsvReader::OverBytes(std::string_view bytes, bool utf8) {
    CsvReader reader;
    reader.bytes_ = bytes;
    reader.overBytes_ = true;
    reader.utf8_ = utf8;
    return reader;
}

namespace {

template <typename Char>
bool IsBlankOrLineEnd(Char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A;
}

}  // namespace

// Looks ahead without moving the position. Trailing blank lines and a closing 0x1A count as the
// end here, but Next would still return fields for them, so loops over records ask this first.
bool CsvReader::AtEnd() const {
    size_t i = pos_;
    if (overBytes_) {
        while (i < bytes_.size() && IsBlankOrLineEnd(bytes_[i])) ++i;
        return i >= bytes_.size();
    }
    while (i < text_.size() && IsBlankOrLineEnd(text_[i])) ++i;
    return i >= text_.size();
}

// Takes CR LF as one line end, and a lone CR or LF as one too; at any other character the position
// stays.
template <typename Char>
void CsvReader::SkipLineEnd(std::basic_string_view<Char> t) {
    if (pos_ < t.size() && t[pos_] == '\r') {
        ++pos_;
        if (pos_ < t.size() && t[pos_] == '\n') ++pos_;
    } else if (pos_ < t.size() && t[pos_] == '\n') {
        ++pos_;
    }
}

bool CsvReader::Next(CsvField& field) {
    CsvFieldView view;
    if (!Next(view)) {
        field = CsvField{};
        return false;
    }
    // Copied, because the view may point into field_, which the next read overwrites.
    field.text.assign(view.text);
    field.quoted = view.quoted;
    field.endsRecord = view.endsRecord;
    return true;
}

// Sets only bounds, so the same scan serves text and bytes. The flags are only ever set to true
// here; the caller passes them in as false. A comma as the very last character is followed by no
// further field, while a comma before a line end is followed by an empty one.
template <typename Char>
bool CsvReader::NextRaw(std::basic_string_view<Char> t, size_t& start, size_t& length,
                        bool& quoted, bool& endsRecord) {
    if (pos_ >= t.size()) return false;
    while (pos_ < t.size() && (t[pos_] == ' ' || t[pos_] == '\t')) ++pos_;
    if (pos_ >= t.size()) return false;
    if (t[pos_] == '"') {
        quoted = true;
        const size_t close = t.find(Char('"'), pos_ + 1);
        if (close == std::basic_string_view<Char>::npos) {
            // An unclosed quote runs to the end of the text.
            start = pos_ + 1;
            length = t.size() - start;
            pos_ = t.size();
            endsRecord = true;
            return true;
        }
        start = pos_ + 1;
        length = close - start;
        // A comma or line end inside the quotes belongs to the field, since the search for the
        // closing quote passes over both.
        pos_ = close + 1;
        // Whatever stands between the closing quote and the separator is dropped.
        while (pos_ < t.size() && t[pos_] != ',' && t[pos_] != '\r' && t[pos_] != '\n') ++pos_;
    } else {
        start = pos_;
        while (pos_ < t.size() && t[pos_] != ',' && t[pos_] != '\r' && t[pos_] != '\n') ++pos_;
        // Blanks around an unquoted field are dropped, those inside quotes are kept: the field  12
        // between commas has length 2.
        size_t end = pos_;
        while (end > start && (t[end - 1] == ' ' || t[end - 1] == '\t')) --end;
        length = end - start;
    }
    if (pos_ < t.size() && t[pos_] == ',') {
        ++pos_;
    } else {
        endsRecord = true;
        SkipLineEnd(t);
    }
    return true;
}

// ASCII bytes are widened straight into field_, which keeps its storage between reads. At the
// first other byte the whole field is decoded again from its start, replacing the part already
// widened.
std::u16string_view CsvReader::DecodeField(size_t start, size_t length) {
    const std::string_view raw = bytes_.substr(start, length);
    field_.resize(raw.size());
    size_t i = 0;
    for (; i < raw.size() && static_cast<unsigned char>(raw[i]) < 0x80; ++i)
        field_[i] = static_cast<char16_t>(raw[i]);
    if (i < raw.size()) field_ = utf8_ ? FromUtf8(raw) : DecodeGb18030(raw);
    return field_;
}

bool CsvReader::Next(CsvFieldView& field) {
    field = CsvFieldView{};
    size_t start = 0, length = 0;
    if (overBytes_) {
        if (!NextRaw(bytes_, start, length, field.quoted, field.endsRecord)) return false;
        field.text = DecodeField(start, length);
        return true;
    }
    const std::u16string_view t = text_;
    if (!NextRaw(t, start, length, field.quoted, field.endsRecord)) return false;
    field.text = t.substr(start, length);
    return true;
}

namespace {

// A plain whole number ("-12", "007"): read without the general number parser, which gives the
// same value for it. Most values of a score file are such numbers.
bool PlainWholeNumber(std::u16string_view t, double& value) {
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == u'-';
    if (negative) i = 1;
    // Nine digits at most, since 999999999 fits in 32 bits and a tenth digit could overflow n. An
    // empty text or a lone minus is refused as well.
    if (i == t.size() || t.size() - i > 9) return false;
    int32_t n = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9') return false;
        n = n * 10 + (t[i] - u'0');
    }
    value = negative ? -static_cast<double>(n) : static_cast<double>(n);
    return true;
}

}  // namespace

// Works on a local pointer and writes pos_ only on success, so after a refusal the general way
// reads the same field from its start. The sign is returned apart from the value so that -0 stays
// a negative zero when read as a double.
bool CsvReader::PlainWholeNumberAhead(int32_t& value, bool& negative) {
    if (pos_ >= bytes_.size()) return false;
    const char* const data = bytes_.data();
    const char* const end = data + bytes_.size();
    const char* p = data + pos_;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p == end) return false;
    negative = *p == '-';
    if (negative) ++p;
    const char* const first = p;
    const char* const limit = end - p > 9 ? p + 9 : end;
    int32_t n = 0;
    // The cast makes one comparison enough: a character below '0' wraps to a large value, as a
    // comma does (44 - 48 becomes 252).
    for (; p < limit && static_cast<unsigned char>(*p - '0') < 10; ++p) n = n * 10 + (*p - '0');
    // A minus without digits, a tenth digit, a fraction, a blank before the separator or any
    // other character: the field takes the general way.
    if (p == first && negative) return false;
    // No digits and no minus leaves n at 0, which is how an empty field reads as 0.
    if (p < end && *p == ',') {
        value = n;
        pos_ = static_cast<size_t>(p - data) + 1;
        return true;
    }
    if (p < end && *p != '\r' && *p != '\n') return false;
    value = n;
    pos_ = static_cast<size_t>(p - data);
    SkipLineEnd(bytes_);
    return true;
}

// When the field is not a number, the result is false and value is untouched, but the field has
// been consumed; the next read continues after it.
bool CsvReader::ReadNumber(double& value) {
    if (overBytes_) {
        // Most values of a score file are plain whole numbers: read straight from the bytes,
        // with the value and the position the general way gives them (an empty field is 0).
        int32_t n = 0;
        bool negative = false;
        if (PlainWholeNumberAhead(n, negative)) {
            value = negative ? -static_cast<double>(n) : static_cast<double>(n);
            return true;
        }
    }
    CsvFieldView f;
    if (!Next(f)) return false;
    if (f.text.empty()) {
        value = 0;
        return true;
    }
    if (PlainWholeNumber(f.text, value)) return true;
    // Only unquoted boolean words count as numbers, with true as -1; the same word in quotes is
    // text and goes on to the numeric check.
    if (!f.quoted) {
        if (f.text == u"#TRUE#") {
            value = -1;
            return true;
        }
        if (f.text == u"#FALSE#") {
            value = 0;
            return true;
        }
    }
    double v = 0;
    if (!IsNumericText(f.text, &v)) return false;
    value = v;
    return true;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
bool CsvReader::ReadIntField(int32_t& value) {
    double v = 0;
    if (!ReadNumber(v) || !std::isfinite(v)) return false;
    // Rounded first, then checked: 2147483647.5 rounds to 2^31, which no 32-bit field holds.
    const int64_t r = RoundHalfEven(v);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(r);
    return true;
}

bool CsvReader::ReadText(std::u16string& value) {
    CsvFieldView f;
    if (!Next(f)) return false;
    value.assign(f.text);
    return true;
}

// Accepts the boolean words quoted or not, and any number, where everything but 0 is true.
bool CsvReader::ReadBool(bool& value) {
    CsvFieldView f;
    if (!Next(f)) return false;
    if (f.text == u"#TRUE#") value = true;
    else if (f.text == u"#FALSE#" || f.text.empty()) value = false;
    else {
        double v = 0;
        if (!IsNumericText(f.text, &v)) return false;
        value = v != 0;
    }
    return true;
}

// Counts LF characters only, so a CR LF pair counts once. The position does not move.
size_t CsvReader::LineEndsAhead() const {
    size_t n = 0;
    if (overBytes_) {
        const char* at = bytes_.data() + std::min(pos_, bytes_.size());
        const char* const end = bytes_.data() + bytes_.size();
        while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)))) != nullptr) {
            ++n;
            ++at;
        }
        return n;
    }
    for (size_t i = pos_; i < text_.size(); ++i) n += text_[i] == u'\n';
    return n;
}

// Commas and quotes stay in the line. After a field that did not end its record this gives the
// remainder behind the comma; an empty line is a successful read of empty text.
bool CsvReader::ReadLine(std::u16string& line) {
    if (overBytes_) {
        if (pos_ >= bytes_.size()) return false;
        const size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') ++pos_;
        line.assign(DecodeField(start, pos_ - start));
        SkipLineEnd(bytes_);
        return true;
    }
    if (pos_ >= text_.size()) return false;
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != u'\r' && text_[pos_] != u'\n') ++pos_;
    line = text_.substr(start, pos_ - start);
    SkipLineEnd(std::u16string_view(text_));
    return true;
}

}  // namespace notarion
