#pragma once
// The reference-data files: comma-separated values (RFC 4180) in UTF-8. A
// field may be put in double quotes, which lets it hold commas, line breaks
// and doubled quotes. Lines that begin with '#' between records are comments.
// The first record is the header.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvana::db {

struct CsvField
{
    std::string text;
    bool quoted = false; // written in quotes: an empty quoted field is an empty text, not a missing value
};

struct CsvRecord
{
    int line = 0; // line of the file on which the record begins (1-based)
    std::vector<CsvField> fields;
};

class CsvError : public std::runtime_error
{
public:
    CsvError(int line, const std::string& message);
    int Line() const { return line_; }

private:
    int line_;
};

// Every record of the text, header included. Throws CsvError for a quote
// that is not closed, text after a closing quote, or a quote inside an
// unquoted field.
std::vector<CsvRecord> ParseCsv(std::string_view text);

} // namespace korvana::db
