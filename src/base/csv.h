#pragma once
// The comma-separated value files of the program: texts in double quotes (no escaping inside),
// numbers in their shortest form, booleans as #TRUE# and #FALSE#, empty values as nothing
// between two commas, each record ended by CR LF. One reader and one writer serve every format.
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

class CsvWriter {
public:
    CsvWriter& Number(double value, int digits = 15);
    CsvWriter& Text(std::u16string_view text);
    CsvWriter& Bool(bool value);
    CsvWriter& Empty();
    // Ends the record with CR LF.
    CsvWriter& EndRecord();
    // Writes a raw line followed by CR LF (for formats that mix records and plain lines).
    CsvWriter& Line(std::u16string_view text);

    const std::u16string& Str() const { return out_; }
    // The text encoded for a file (GB18030).
    std::string Bytes() const;

private:
    void Separator();
    std::u16string out_;
    bool fieldOpen_ = false;
};

struct CsvField {
    std::u16string text;
    bool quoted = false;
    bool endsRecord = false;  // the field was the last one of its line
};

// A field as the reader found it: valid until the next read, or until the reader is moved or
// destroyed.
struct CsvFieldView {
    std::u16string_view text;
    bool quoted = false;
    bool endsRecord = false;
};

class CsvReader {
public:
    explicit CsvReader(std::u16string text) : text_(std::move(text)) {}
    // Decodes file bytes (UTF-8 when valid, else GB18030) and reads them.
    static CsvReader FromBytes(std::string_view bytes);
    // Reads file bytes where they stand, decoding one field at a time (as UTF-8 when `utf8`,
    // else as GB18030) instead of the whole text at once; the fields are the same, since every
    // separator, quote, blank and line end is an ASCII byte that neither encoding uses inside
    // a character. The bytes must outlive the reader.
    static CsvReader OverBytes(std::string_view bytes, bool utf8);

    bool AtEnd() const;
    // Reads the next field; false at the end of the text.
    bool Next(CsvField& field);
    // The same without copying the field's text.
    bool Next(CsvFieldView& field);
    // Typed reads: false at the end of the text or when the field does not fit the type.
    // A missing (empty) field reads as 0, the empty text or false.
    bool ReadNumber(double& value);
    bool ReadInt(int32_t& value) {  // rounded half to even, false outside 32 bits
        // Most values of a score file are plain whole numbers, read straight from its bytes.
        bool negative = false;
        int32_t n = 0;
        if (overBytes_ && PlainWholeNumberAhead(n, negative)) {
            value = negative ? -n : n;
            return true;
        }
        return ReadIntField(value);
    }
    bool ReadText(std::u16string& value);
    bool ReadBool(bool& value);
    // Reads the rest of the current line as it stands.
    bool ReadLine(std::u16string& line);

    // Where the reader stands: in characters of the text, or in bytes when it reads bytes.
    size_t Position() const { return pos_; }
    // Line ends from the current position to the end of the text: an upper bound on the
    // records still to come.
    size_t LineEndsAhead() const;
    // Characters (or bytes) from the current position to the end: an upper bound on the
    // characters still to come.
    size_t CharactersAhead() const { return Size() - pos_; }

private:
    CsvReader() = default;
    size_t Size() const { return overBytes_ ? bytes_.size() : text_.size(); }
    // The raw field at the position, as positions in the text or the bytes.
    template <typename Char>
    bool NextRaw(std::basic_string_view<Char> t, size_t& start, size_t& length, bool& quoted,
                 bool& endsRecord);
    template <typename Char>
    void SkipLineEnd(std::basic_string_view<Char> t);
    // Reads a field of the bytes that is a plain whole number of at most nine digits (an optional
    // minus, the digits, then the separator or the line end) or empty (0); false, with the
    // position kept, for any other field.
    bool PlainWholeNumberAhead(int32_t& value, bool& negative);
    // ReadInt of any field, by the general number reading.
    bool ReadIntField(int32_t& value);
    // The decoded text of bytes [start, start + length).
    std::u16string_view DecodeField(size_t start, size_t length);
    std::u16string text_;
    std::string_view bytes_;
    bool overBytes_ = false;
    bool utf8_ = false;
    std::u16string field_;  // the last field decoded from bytes
    size_t pos_ = 0;
};

}  // namespace notarion
