#pragma once
// The tables and declared column types of the schema script, read from its
// CREATE TABLE statements. The reference-data loader uses them to turn the
// texts of a data file into values of the right type, and to refuse a file
// that names a column the table does not have.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvana::db {

struct SchemaColumn
{
    std::string name;
    std::string type; // as declared, upper case: "SMALLINT", "VARCHAR(40)", "AUTOKEY"
};

struct SchemaTable
{
    std::string name;
    std::vector<SchemaColumn> columns;

    // Names compare without case, as SQL identifiers do.
    const SchemaColumn* FindColumn(std::string_view column) const;
};

class SchemaCatalogue
{
public:
    // Reads every CREATE TABLE statement of the script (comments and other
    // statements are passed over). Throws std::runtime_error for a table
    // statement it cannot read.
    static SchemaCatalogue FromScript(std::string_view script);

    const std::vector<SchemaTable>& Tables() const { return tables_; }
    const SchemaTable* FindTable(std::string_view table) const;
    std::vector<std::string> ViewNames() const { return views_; }

private:
    std::vector<SchemaTable> tables_;
    std::vector<std::string> views_;
};

bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace korvana::db
