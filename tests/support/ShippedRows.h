#pragma once
// The rows of the shipped foods (keys below 2,000,000) that say what the
// release decided for them: their names and codes, allergen and other group
// rows, own measures, maker's nutrient values, yields and glycemic index. A
// writer that is not meant to change a shipped food leaves these alike; the
// columns and rows the user may add to such a food (the change stamp (when, by whom, with what),
// the statement link, measures the user added, user nutrients) are left out.

#include "platform/ado/Ado.h"
#include "platform/win/TextConversion.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace korvana::test {

// Table -> its shipped rows, each as "column=value ..." text, sorted.
inline std::map<std::string, std::vector<std::string>> ShippedRows(const _ConnectionPtr& connection)
{
    static const std::vector<std::pair<std::wstring, std::wstring>> kTables{
        {L"BaseFoodName", L"SELECT * FROM BaseFoodName WHERE PrimaryKey < 2000000"},
        {L"BaseFoodGroup", L"SELECT * FROM BaseFoodGroup WHERE PrimaryKey < 2000000"},
        {L"BaseFoodMeasure", L"SELECT * FROM BaseFoodMeasure WHERE PrimaryKey < 2000000 AND NOT UserAdded"},
        {L"BaseFoodNutrientData",
         L"SELECT * FROM BaseFoodNutrientData WHERE NutrientRefNum < 2000000 AND NutrientKey < 2000000"},
        {L"BaseFoodCookedYield", L"SELECT * FROM BaseFoodCookedYield WHERE PrimaryKey < 2000000"},
        {L"BaseFoodGlycemicIndex", L"SELECT * FROM BaseFoodGlycemicIndex WHERE NutrientRefNum < 2000000"},
    };
    std::map<std::string, std::vector<std::string>> tables;
    for (const auto& [table, sql] : kTables) {
        std::vector<std::string>& rows = tables[win::WideToUtf8(table)];
        _RecordsetPtr rs = connection->Query(sql, {});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string row;
            ado::Fields* fields = rs->GetFields();
            for (long i = 0; i < fields->GetCount(); ++i) {
                const QString name = QString::fromStdWString(fields->GetItem(i)->GetName()).toLower();
                if (name == QLatin1String("rowid") || name == QLatin1String("modifydate") ||
                    name == QLatin1String("modifiedby") || name == QLatin1String("modifiedwith") ||
                    name == QLatin1String("ingstmtkey"))
                    continue;
                const ado::Variant value = fields->GetItem(i)->GetValue();
                double number = 0;
                row += name.toStdString() + "=" +
                       (value.Type() == ado::VT_BSTR
                            ? win::WideToUtf8(value.String())
                            : (value.ToDouble(number) ? std::to_string(number) : std::string("null"))) +
                       " ";
            }
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
    }
    return tables;
}

// The rows of the first snapshot that the second lacks, and those it gained,
// as "table: - row" and "table: + row" lines: what a test prints when the
// snapshots differ.
inline std::string ShippedRowsChanged(const std::map<std::string, std::vector<std::string>>& before,
                                      const std::map<std::string, std::vector<std::string>>& after)
{
    std::string text;
    for (const auto& [table, rows] : before) {
        const auto found = after.find(table);
        const std::vector<std::string> none;
        const std::vector<std::string>& now = found != after.end() ? found->second : none;
        std::vector<std::string> gone;
        std::vector<std::string> come;
        std::set_difference(rows.begin(), rows.end(), now.begin(), now.end(), std::back_inserter(gone));
        std::set_difference(now.begin(), now.end(), rows.begin(), rows.end(), std::back_inserter(come));
        for (const std::string& row : gone)
            text += table + ": - " + row + "\n";
        for (const std::string& row : come)
            text += table + ": + " + row + "\n";
    }
    return text;
}

// Every row one food holds, every column included (the stamp, the statement
// link and the row ids too): what a save that is to change nothing of the
// food must leave exactly as it was. Tables keyed by the nutrient reference
// number are read through the food's own.
inline std::map<std::string, std::vector<std::string>> FoodRowsWhole(const _ConnectionPtr& connection,
                                                                     long key)
{
    std::map<std::string, std::vector<std::string>> tables;
    long refNum = -1;
    {
        _RecordsetPtr rs = connection->Query(L"SELECT NutrientRefNum FROM BaseFoodName WHERE PrimaryKey = ?",
                                             {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        double number = -1;
        if (!rs->GetEndOfFile() && rs->GetFields()->GetItem(0L)->GetValue().ToDouble(number))
            refNum = static_cast<long>(number);
    }
    static const std::vector<std::pair<std::wstring, std::wstring>> kTables{
        {L"BaseFoodName", L"PrimaryKey"},
        {L"BaseFoodGroup", L"PrimaryKey"},
        {L"BaseFoodMeasure", L"PrimaryKey"},
        {L"BaseFoodCookedYield", L"PrimaryKey"},
        {L"BaseFoodUserCode", L"PrimaryKey"},
        {L"BaseFoodCost", L"PrimaryKey"},
        {L"BaseFoodMemo", L"PrimaryKey"},
        {L"BaseFoodKeyword", L"PrimaryKey"},
        {L"BaseFoodBarcode", L"PrimaryKey"},
        {L"BaseFoodCommonNameBridge", L"PrimaryKey"},
        {L"BaseFoodHACCP", L"PrimaryKey"},
        {L"BaseFoodNutrientData", L"NutrientRefNum"},
        {L"BaseFoodGlycemicIndex", L"NutrientRefNum"},
    };
    for (const auto& [table, column] : kTables) {
        const long value = column == L"NutrientRefNum" ? refNum : key;
        std::vector<std::string>& rows = tables[win::WideToUtf8(table)];
        _RecordsetPtr rs = connection->Query(L"SELECT * FROM " + table + L" WHERE " + column + L" = ?",
                                             {ado::Variant::FromI4(static_cast<std::int32_t>(value))});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string row;
            ado::Fields* fields = rs->GetFields();
            for (long i = 0; i < fields->GetCount(); ++i) {
                const ado::Variant field = fields->GetItem(i)->GetValue();
                double number = 0;
                row += QString::fromStdWString(fields->GetItem(i)->GetName()).toLower().toStdString() + "=" +
                       (field.Type() == ado::VT_BSTR
                            ? win::WideToUtf8(field.String())
                            : (field.ToDouble(number) ? QString::number(number, 'g', 17).toStdString()
                                                      : std::string("null"))) +
                       " ";
            }
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
    }
    return tables;
}

} // namespace korvana::test
