/*
 * Fills database tables from CSV files, one table at a time in the order the manifest gives. Each
 * file's header is checked against the schema catalogue and turned into one prepared INSERT, which
 * then runs once for every record below the header. Fields pass through ValueForColumn, which
 * picks a parser by the column's declared type. Parsers throw with the bad text alone, and the
 * table loader adds file, line and column on the way up. Nothing here begins, commits or rolls
 * back a transaction, so rows inserted before a failure are left to the caller.
 */
#include "database/ReferenceData.h"

#include "platform/win/OleDate.h"
#include "platform/win/TextConversion.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

namespace korvana::db {

namespace {

std::string Trim(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Parses in 64 bits and then checks the range, so the caller's narrowing cast cannot lose digits:
// "40000" for a SMALLINT parses well, exceeds 32767 and is refused. `what` is used for the message
// alone.
std::int64_t ParseWholeNumber(const std::string& text, std::int64_t low, std::int64_t high, const char* what)
{
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over
    // first.
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Stopping before the end counts as failure, which refuses "12x" and "1.5"; empty text fails
    // through ec.
    if (ec != std::errc() || end != last)
        throw std::runtime_error("\"" + text + "\" is not a whole number");
    if (value < low || value > high)
        throw std::runtime_error("\"" + text + "\" is out of the range of " + what);
    return value;
}

double ParseDecimal(const std::string& text)
{
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    // std::from_chars ignores the locale, so the decimal point is '.' on every machine: "1,5"
    // stops at the comma and is refused. The general format also takes exponents, as in "1.5e3"
    // for 1500.
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || end != last || first == last)
        throw std::runtime_error("\"" + text + "\" is not a number");
    return value;
}

bool ParseFlag(const std::string& text)
{
    std::string t = text;
    for (char& c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t == "TRUE" || t == "1")
        return true;
    if (t == "FALSE" || t == "0")
        return false;
    throw std::runtime_error("\"" + text + "\" is not TRUE or FALSE");
}

// Tries the three accepted forms from shortest to longest; parts the text leaves out stay 0, so a
// bare date means midnight.
double ParseTimestamp(const std::string& text)
{
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const int length = static_cast<int>(text.size());
    int used = -1;
    // %n stores how many characters were read and is not counted in sscanf's result. Comparing it
    // with the length refuses trailing text: "2024-03-05 10:30" matches the first pattern with
    // used 10 of 16, then the second with all 16. The field count must be tested first, because a
    // pattern that fails early leaves `used` from the one before.
    const bool whole =
        (std::sscanf(text.c_str(), "%4u-%2u-%2u%n", &y, &mo, &d, &used) == 3 && used == length) ||
        (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u%n", &y, &mo, &d, &h, &mi, &used) == 5 &&
         used == length) ||
        (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used) == 6 &&
         used == length);
    if (!whole)
        throw std::runtime_error("\"" + text + "\" is not a date (YYYY-MM-DD, optionally HH:MM or HH:MM:SS)");
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    double ole = 0;
    // The patterns limit just the number of digits, so a month of 13 gets this far; whether the
    // parts make a date is left to this conversion.
    if (!win::SystemTimeToVariantTime(t, ole))
        throw std::runtime_error("\"" + text + "\" is not a valid date");
    return ole;
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

} // namespace

std::string ReadTextFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets the fail bit on `out`, not the bad bit on `in`, so it comes back as an
    // empty string and the callers decide what that means.
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    return out.str();
}

std::vector<std::string> ReadManifest(const std::filesystem::path& manifest)
{
    std::vector<std::string> tables;
    std::istringstream lines(ReadTextFile(manifest));
    std::string line;
    while (std::getline(lines, line)) {
        const std::string t = Trim(line);
        // Trimming comes first, so CRLF line ends and indented '#' lines do no harm. A '#' later
        // in a line is part of the name, and a table listed twice is kept twice.
        if (!t.empty() && t[0] != '#')
            tables.push_back(t);
    }
    return tables;
}

ado::Variant ValueForColumn(const SchemaColumn& column, const CsvField& field)
{
    const std::string& type = column.type;
    // Text types match by prefix because the declared type keeps its length, as in "VARCHAR(40)";
    // the other types must match exactly, in upper case.
    const bool text = StartsWith(type, "TEXT") || StartsWith(type, "VARCHAR") || StartsWith(type, "CHAR");
    // Quotes make a difference for text columns alone: a quoted empty field in an INTEGER column
    // is still NULL.
    if (field.text.empty()) {
        if (text && field.quoted)
            return ado::Variant::FromUtf8(std::string());
        return ado::Variant::Null();
    }
    if (text)
        return ado::Variant::FromUtf8(field.text);
    // Text was returned untrimmed above; other types ignore surrounding blanks. A field of blanks
    // alone is not NULL for them: it trims to nothing and the parser refuses it.
    const std::string value = Trim(field.text);
    if (type == "SMALLINT")
        return ado::Variant::FromI2(static_cast<std::int16_t>(
            ParseWholeNumber(value, std::numeric_limits<std::int16_t>::min(),
                             std::numeric_limits<std::int16_t>::max(), "a 16-bit integer")));
    if (type == "INTEGER")
        return ado::Variant::FromI4(static_cast<std::int32_t>(
            ParseWholeNumber(value, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max(), "a 32-bit integer")));
    if (type == "FLOAT")
        return ado::Variant::FromR8(ParseDecimal(value));
    if (type == "BOOLEAN")
        return ado::Variant::FromBool(ParseFlag(value));
    if (type == "TIMESTAMP")
        return ado::Variant::FromDate(ParseTimestamp(value));
    // LoadReferenceTable already refuses such a column at the header; this covers direct calls
    // with a value.
    if (type == "AUTOKEY")
        throw std::runtime_error("the database numbers this column itself");
    throw std::runtime_error("values of type " + type + " cannot be given in a data file");
}

LoadedTable LoadReferenceTable(const _ConnectionPtr& connection, const SchemaCatalogue& schema,
                               const std::filesystem::path& refdataDir, const std::string& tableName)
{
    const std::string fileName = tableName + ".csv";
    const SchemaTable* table = schema.FindTable(tableName);
    if (table == nullptr)
        throw std::runtime_error("manifest.txt names the table " + tableName +
                                 ", which the schema does not have");

    std::vector<CsvRecord> records;
    try {
        records = ParseCsv(ReadTextFile(refdataDir / fileName));
    } catch (const CsvError& e) {
        throw std::runtime_error(fileName + " " + e.what());
    }
    if (records.empty())
        throw std::runtime_error(fileName + ": the file has no header row");

    // Header: the table's columns, and the Source column that is not loaded.
    const CsvRecord& header = records.front();
    // Holds one entry per header field, Source included, so an index into it is also an index into
    // a record's fields.
    std::vector<const SchemaColumn*> columns; // null for the Source column
    std::set<std::string> seen;
    std::wstring names;
    std::wstring marks;
    for (const CsvField& f : header.fields) {
        const std::string name = Trim(f.text);
        std::string key = name;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The key is in lower case because column lookup ignores case: "Name" and "name" would
        // otherwise put one column into the INSERT twice.
        if (!seen.insert(key).second)
            throw std::runtime_error(fileName + ": the column " + name + " appears twice in the header");
        // Tested before the table lookup, so a table column that is itself called Source is
        // skipped too.
        if (EqualsNoCase(name, "Source")) {
            columns.push_back(nullptr);
            continue;
        }
        const SchemaColumn* column = table->FindColumn(name);
        if (column == nullptr)
            throw std::runtime_error(fileName + ": the table " + table->name + " has no column " + name);
        if (column->type == "AUTOKEY")
            throw std::runtime_error(fileName + ": the column " + name +
                                     " is numbered by the database and cannot be given");
        columns.push_back(column);
        // Names and marks grow together and must stay equal in number: two columns give "a, b" and
        // "?, ?". The spelling comes from the schema, not from the data file.
        names += (names.empty() ? L"" : L", ") + win::Utf8ToWide(column->name);
        marks += marks.empty() ? L"?" : L", ?";
    }
    if (names.empty())
        throw std::runtime_error(fileName + ": the header names no column of " + table->name);

    auto insert = connection->Prepare(L"INSERT INTO " + win::Utf8ToWide(table->name) + L" (" + names +
                                      L") VALUES (" + marks + L")");
    long rows = 0;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        const std::string where = fileName + " line " + std::to_string(record.line);
        // Must come before the loop below, which indexes record.fields by the header's positions.
        if (record.fields.size() != columns.size())
            throw std::runtime_error(where + ": " + std::to_string(record.fields.size()) +
                                     " fields where the header has " + std::to_string(columns.size()));
        std::vector<ado::Variant> values;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Skipping Source here as in the header keeps the values in step with the question
            // marks.
            if (columns[c] == nullptr)
                continue;
            try {
                values.push_back(ValueForColumn(*columns[c], record.fields[c]));
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(where + ", column " + columns[c]->name + ": " + e.what());
            }
        }
        // Database errors become runtime_error so that they carry the file and line of the row
        // that caused them.
        try {
            insert->Execute(values);
        } catch (const ado::ComError& e) {
            throw std::runtime_error(where + ": " + e.what());
        }
        ++rows;
    }
    return LoadedTable{table->name, rows};
}

// Stops at the first table that throws. Progress is reported after a table is complete, and an
// empty callback is allowed.
std::vector<LoadedTable> LoadReferenceData(const _ConnectionPtr& connection, const SchemaCatalogue& schema,
                                           const std::filesystem::path& refdataDir, const Progress& progress)
{
    std::vector<LoadedTable> loaded;
    for (const std::string& tableName : ReadManifest(refdataDir / "manifest.txt")) {
        loaded.push_back(LoadReferenceTable(connection, schema, refdataDir, tableName));
        const long rows = loaded.back().rows;
        if (progress)
            progress("Loaded " + std::to_string(rows) + (rows == 1 ? " row into " : " rows into ") +
                     loaded.back().table);
    }
    return loaded;
}

} // namespace korvana::db
