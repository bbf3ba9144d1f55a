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

// A field as it stands in the reader's text: valid until the reader is moved or destroyed.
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

    bool AtEnd() const;
    // Reads the next field; false at the end of the text.
    bool Next(CsvField& field);
    // The same without copying the field's text.
    bool Next(CsvFieldView& field);
    // Typed reads: false at the end of the text or when the field does not fit the type.
    // A missing (empty) field reads as 0, the empty text or false.
    bool ReadNumber(double& value);
    bool ReadInt(int32_t& value);  // rounded half to even, false outside 32 bits
    bool ReadText(std::u16string& value);
    bool ReadBool(bool& value);
    // Reads the rest of the current line as it stands.
    bool ReadLine(std::u16string& line);

    size_t Position() const { return pos_; }
    // Line ends from the current position to the end of the text: an upper bound on the
    // records still to come.
    size_t LineEndsAhead() const;
    size_t CharactersAhead() const { return text_.size() - pos_; }

private:
    void SkipLineEnd();
    std::u16string text_;
    size_t pos_ = 0;
};

}  // namespace notarion
