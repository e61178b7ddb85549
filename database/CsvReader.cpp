/*
 * Splits the text into records in one forward pass, with a shared index and line counter. The
 * outer loop skips blank and comment lines; the inner one gathers fields until a line end. Line
 * breaks inside quotes advance the counter too, so the lines given in records and errors stay
 * those of the file.
 */
#include "database/CsvReader.h"

namespace korvana::db {

CsvError::CsvError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line)
{
}

std::vector<CsvRecord> ParseCsv(std::string_view text)
{
    // A UTF-8 byte order mark is not part of the first field.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::vector<CsvRecord> records;
    std::size_t i = 0;
    int line = 1;
    const std::size_t n = text.size();

    // The end of the text counts as a line end, so a last record needs no line break.
    auto atLineEnd = [&](std::size_t p) { return p >= n || text[p] == '\n' || text[p] == '\r'; };
    // Takes "\r\n" as one line end, and a lone '\r' or '\n' as one too.
    auto skipLineEnd = [&]() {
        if (i < n && text[i] == '\r')
            ++i;
        if (i < n && text[i] == '\n')
            ++i;
        ++line;
    };

    while (i < n) {
        // Blank lines and comment lines between records.
        if (atLineEnd(i)) {
            skipLineEnd();
            continue;
        }
        // Tested only where a record would begin; a first field starting with '#' has to be
        // quoted.
        if (text[i] == '#') {
            while (!atLineEnd(i))
                ++i;
            skipLineEnd();
            continue;
        }

        CsvRecord record;
        record.line = line;
        for (;;) {
            CsvField field;
            if (i < n && text[i] == '"') {
                field.quoted = true;
                // An unclosed quote is noticed only at the end of the text, so the error names the
                // line where it opened.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        throw CsvError(opened, "a quoted field is not closed");
                    const char c = text[i];
                    if (c == '"') {
                        // A doubled quote stands for one: "a""b" in the file gives a"b.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field.text += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == '\n')
                        ++line;
                    if (c != '\r')
                        field.text += c;
                    ++i;
                }
                if (!atLineEnd(i) && text[i] != ',')
                    throw CsvError(line, "text after the closing quote of a field");
            } else {
                while (!atLineEnd(i) && text[i] != ',') {
                    if (text[i] == '"')
                        throw CsvError(line, "a quote inside an unquoted field");
                    field.text += text[i];
                    ++i;
                }
            }
            record.fields.push_back(std::move(field));
            // A comma always promises another field, so "a," yields two, the second empty.
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        records.push_back(std::move(record));
        if (i < n)
            skipLineEnd();
    }
    return records;
}

} // namespace korvana::db
