/*
 * Builds a small in-memory picture of a schema script by splitting text, not by a full SQL parse.
 * FromScript cuts the script into statements, takes the column list of each CREATE TABLE between
 * its outer parentheses, and keeps the first two words of a definition as name and type. View
 * names are noted separately. Lookups ignore case and return pointers into the catalogue's own
 * vectors, so the catalogue must outlive them.
 */
#include "database/SchemaCatalogue.h"

#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"

#include <cctype>
#include <stdexcept>

namespace korvana::db {

namespace {

std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// The words of a statement, with a parenthesised group kept whole.
std::vector<std::string> Words(std::string_view s)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        std::string word;
        int depth = 0;
        // Blanks end a word only at depth 0, so "DECIMAL(10, 2)" stays one word, while in "VARCHAR
        // (40)" the group becomes a word of its own.
        while (i < s.size() && (depth > 0 || !std::isspace(static_cast<unsigned char>(s[i])))) {
            if (s[i] == '(')
                ++depth;
            else if (s[i] == ')')
                --depth;
            word += s[i++];
        }
        out.push_back(word);
    }
    return out;
}

// Splits a column list at the commas outside parentheses.
std::vector<std::string> SplitDefinitions(std::string_view body)
{
    std::vector<std::string> out;
    int depth = 0;
    std::string current;
    for (char c : body) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // "id INTEGER, price DECIMAL(10, 2)" gives two definitions, because the second comma is at
        // depth 1.
        if (c == ',' && depth == 0) {
            out.push_back(Trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last definition has no comma after it; a blank remainder after a trailing comma is
    // dropped.
    if (!Trim(current).empty())
        out.push_back(Trim(current));
    return out;
}

bool IsTableConstraint(const std::string& firstWordUpper)
{
    return firstWordUpper == "PRIMARY" || firstWordUpper == "UNIQUE" || firstWordUpper == "FOREIGN" ||
           firstWordUpper == "CHECK" || firstWordUpper == "CONSTRAINT";
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Equal lengths are what makes the shared index below valid for both texts.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const SchemaColumn* SchemaTable::FindColumn(std::string_view column) const
{
    for (const SchemaColumn& c : columns)
        if (EqualsNoCase(c.name, column))
            return &c;
    return nullptr;
}

SchemaCatalogue SchemaCatalogue::FromScript(std::string_view script)
{
    SchemaCatalogue catalogue;
    for (const std::wstring& wide : ado::sql::SplitStatements(win::Utf8ToWide(script))) {
        const std::string statement = win::WideToUtf8(wide);
        const std::vector<std::string> words = Words(statement);
        // The name is kept as written in the script.
        if (words.size() >= 3 && Upper(words[0]) == "CREATE" && Upper(words[1]) == "VIEW") {
            catalogue.views_.push_back(words[2]);
            continue;
        }
        if (words.size() < 3 || Upper(words[0]) != "CREATE" || Upper(words[1]) != "TABLE")
            continue;
        // The first '(' and the last ')' enclose the whole list, even when it ends in a nested
        // group as in "n VARCHAR(40))".
        const auto open = statement.find('(');
        const auto close = statement.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            throw std::runtime_error("cannot read the column list of table " + words[2]);
        SchemaTable table;
        // Without a blank before the list, as in "CREATE TABLE Units(id INTEGER)", the third word
        // is "Units(id INTEGER)" and is cut to "Units". With no parenthesis in the word, find
        // gives npos and substr keeps it whole.
        table.name = words[2].substr(0, words[2].find('('));
        for (const std::string& definition : SplitDefinitions(statement.substr(open + 1, close - open - 1))) {
            const std::vector<std::string> parts = Words(definition);
            if (parts.empty() || IsTableConstraint(Upper(parts[0])))
                continue;
            if (parts.size() < 2)
                throw std::runtime_error("column " + parts[0] + " of table " + table.name + " has no type");
            // Words after the type, such as NOT NULL, are not kept. The type is put in upper case
            // because ValueForColumn compares it with upper-case names.
            table.columns.push_back(SchemaColumn{parts[0], Upper(parts[1])});
        }
        if (table.columns.empty())
            throw std::runtime_error("table " + table.name + " has no columns");
        catalogue.tables_.push_back(std::move(table));
    }
    return catalogue;
}

// Returns the first match in script order, or null for an unknown table, which the caller must
// test.
const SchemaTable* SchemaCatalogue::FindTable(std::string_view table) const
{
    for (const SchemaTable& t : tables_)
        if (EqualsNoCase(t.name, table))
            return &t;
    return nullptr;
}

} // namespace korvana::db
