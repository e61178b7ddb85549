#include "labelmodel/options/NutrientRowTable.h"

#include "database/CsvReader.h"

#include <charconv>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

using Tables = std::map<int, std::vector<SNutrientRow>>;

const std::string& Field(const korvana::db::CsvRecord& record, const std::vector<std::string>& header,
                         const char* name)
{
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) {
            if (i >= record.fields.size())
                break;
            return record.fields[i].text;
        }
    }
    throw std::logic_error("nutrient rows: line " + std::to_string(record.line) + " has no " + name);
}

template <typename T>
T Number(const korvana::db::CsvRecord& record, const std::vector<std::string>& header, const char* name)
{
    const std::string& text = Field(record, header, name);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw std::logic_error("nutrient rows: line " + std::to_string(record.line) + ": " + name +
                               " is not a number");
    return value;
}

// The compiled-in data is fixed: a fault in it is a build fault and stops at
// the first use.
Tables BuildTables()
{
    const std::vector<korvana::db::CsvRecord> records = korvana::db::ParseCsv(GetNutrientRowTableText());
    if (records.empty())
        throw std::logic_error("nutrient rows: no header");
    std::vector<std::string> header;
    for (const korvana::db::CsvField& field : records.front().fields)
        header.push_back(field.text);
    Tables tables;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const korvana::db::CsvRecord& record = records[i];
        SNutrientRow row;
        row.rowId = Number<std::int32_t>(record, header, "RowId");
        row.nutrientKey = Number<std::int32_t>(record, header, "NutrientKey");
        row.parentKey = Number<std::int32_t>(record, header, "ParentKey");
        row.dailyValue = Number<double>(record, header, "DailyValue");
        row.flags = Number<std::int32_t>(record, header, "Flags");
        row.name = Field(record, header, "Name");
        row.abbreviation = Field(record, header, "Abbreviation");
        row.secondName = Field(record, header, "SecondName");
        row.secondAbbreviation = Field(record, header, "SecondAbbreviation");
        row.lowerName = Field(record, header, "LowerName");
        row.lowerAbbreviation = Field(record, header, "LowerAbbreviation");
        row.lowerSecondName = Field(record, header, "LowerSecondName");
        row.lowerSecondAbbreviation = Field(record, header, "LowerSecondAbbreviation");
        if (row.nutrientKey < 0)
            throw std::logic_error("nutrient rows: line " + std::to_string(record.line) +
                                   " has a negative nutrient key");
        tables[Number<int>(record, header, "TableType")].push_back(row);
    }
    for (auto& entry : tables)
        entry.second.push_back(SNutrientRow{});
    return tables;
}

const Tables& AllTables()
{
    static const Tables tables = BuildTables();
    return tables;
}

} // namespace

const SNutrientRow* GetNutrientRowTable(int tableType)
{
    if (tableType == kRowTableNone)
        return nullptr;
    const Tables& tables = AllTables();
    const auto found = tables.find(tableType);
    return found == tables.end() ? nullptr : found->second.data();
}

const SNutrientRow* GetEmptyNutrientRowTable()
{
    static const SNutrientRow endOnly[1] = {SNutrientRow{}};
    return endOnly;
}

const SNutrientRow& FindNutrientRow(const SNutrientRow* table, int nutrientKey)
{
    if (table == nullptr)
        return *GetEmptyNutrientRowTable();
    const SNutrientRow* row = table;
    while (!row->IsEndRow() && row->nutrientKey != nutrientKey)
        ++row;
    return *row;
}

int GetNutrientRowDepth(const SNutrientRow* table, int nutrientKey)
{
    if (table == nullptr)
        return 0;
    int rowCount = 0;
    while (!table[rowCount].IsEndRow())
        ++rowCount;
    int depth = 0;
    int parentKey = FindNutrientRow(table, nutrientKey).parentKey;
    // A parent chain longer than the table would be a loop in the data.
    while (parentKey >= 0 && depth <= rowCount) {
        parentKey = FindNutrientRow(table, parentKey).parentKey;
        ++depth;
    }
    return depth;
}
