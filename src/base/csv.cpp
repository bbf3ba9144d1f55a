#include "base/csv.h"

#include <cmath>
#include <limits>

#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"

namespace notarion {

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

CsvWriter& CsvWriter::Line(std::u16string_view text) {
    if (fieldOpen_) EndRecord();
    out_ += text;
    out_ += u"\r\n";
    return *this;
}

std::string CsvWriter::Bytes() const { return EncodeGb18030(out_); }

CsvReader CsvReader::FromBytes(std::string_view bytes) { return CsvReader(DecodeFileText(bytes)); }

bool CsvReader::AtEnd() const {
    size_t i = pos_;
    while (i < text_.size() && (text_[i] == u' ' || text_[i] == u'\t' || text_[i] == u'\r' ||
                                text_[i] == u'\n' || text_[i] == 0x1A))
        ++i;
    return i >= text_.size();
}

void CsvReader::SkipLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == u'\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == u'\n') ++pos_;
    } else if (pos_ < text_.size() && text_[pos_] == u'\n') {
        ++pos_;
    }
}

bool CsvReader::Next(CsvField& field) {
    CsvFieldView view;
    if (!Next(view)) {
        field = CsvField{};
        return false;
    }
    field.text.assign(view.text);
    field.quoted = view.quoted;
    field.endsRecord = view.endsRecord;
    return true;
}

bool CsvReader::Next(CsvFieldView& field) {
    field = CsvFieldView{};
    const std::u16string_view t = text_;
    if (pos_ >= t.size()) return false;
    while (pos_ < t.size() && (t[pos_] == u' ' || t[pos_] == u'\t')) ++pos_;
    if (pos_ >= t.size()) return false;
    if (t[pos_] == u'"') {
        field.quoted = true;
        size_t close = t.find(u'"', pos_ + 1);
        if (close == std::u16string_view::npos) {
            // An unclosed quote runs to the end of the text.
            field.text = t.substr(pos_ + 1);
            pos_ = t.size();
            field.endsRecord = true;
            return true;
        }
        field.text = t.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        // Whatever stands between the closing quote and the separator is dropped.
        while (pos_ < t.size() && t[pos_] != u',' && t[pos_] != u'\r' && t[pos_] != u'\n') ++pos_;
    } else {
        size_t start = pos_;
        while (pos_ < t.size() && t[pos_] != u',' && t[pos_] != u'\r' && t[pos_] != u'\n') ++pos_;
        size_t end = pos_;
        while (end > start && (t[end - 1] == u' ' || t[end - 1] == u'\t')) --end;
        field.text = t.substr(start, end - start);
    }
    if (pos_ < t.size() && t[pos_] == u',') {
        ++pos_;
    } else {
        field.endsRecord = true;
        SkipLineEnd();
    }
    return true;
}

namespace {

// A plain whole number ("-12", "007"): read without the general number parser, which gives the
// same value for it. Most values of a score file are such numbers.
bool PlainWholeNumber(std::u16string_view t, double& value) {
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == u'-';
    if (negative) i = 1;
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

bool CsvReader::ReadNumber(double& value) {
    CsvFieldView f;
    if (!Next(f)) return false;
    if (f.text.empty()) {
        value = 0;
        return true;
    }
    if (PlainWholeNumber(f.text, value)) return true;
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

bool CsvReader::ReadInt(int32_t& value) {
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

size_t CsvReader::LineEndsAhead() const {
    size_t n = 0;
    for (size_t i = pos_; i < text_.size(); ++i) n += text_[i] == u'\n';
    return n;
}

bool CsvReader::ReadLine(std::u16string& line) {
    if (pos_ >= text_.size()) return false;
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != u'\r' && text_[pos_] != u'\n') ++pos_;
    line = text_.substr(start, pos_ - start);
    SkipLineEnd();
    return true;
}

}  // namespace notarion
