#include "labelmodel/options/LabelOptionRules.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/NumberText.h"

namespace CPersist {

namespace {

// The label type of a wide row's style format; -1 when unknown.
int LabelTypeOfStyleFormat(long styleFormat)
{
    switch (styleFormat) {
    case 0:
    case 1:
    case 2:
        return 1;
    case 3:
        return 6;
    case 4:
        return 5;
    case 5:
        return 7;
    case 16:
    case 17:
    case 18:
    case 19:
        return static_cast<int>(styleFormat) - 8;
    default:
        return -1;
    }
}

} // namespace

int LoadLabelOptionRules(_ConnectionPtr connection, long labelKey, int& country, int& labelType,
                         std::string& error)
{
    try {
        country = 0;
        labelType = 1;
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, labelKey, L"LabelOption", L"PrimaryKey",
                                                     ado::adLockReadOnly);
        const long count = rs->GetRecordCount();
        rs->Close();
        if (count == 0)
            return LoadLabelOptionRulesThin(connection, labelKey, country, labelType, error);
        if (count == 1)
            return LoadLabelOptionRulesFat(connection, labelKey, country, labelType, error);
        error = " Unexpected row count in LoadLabelOptionRules ";
        return 1;
    } catch (...) {
        error.clear();
        detail::AppendFailure(error);
        error += TraceADOErrors(connection);
    }
    return 1;
}

int LoadLabelOptionRulesFat(_ConnectionPtr connection, long labelKey, int& country, int& labelType,
                            std::string& error)
{
    _RecordsetPtr rs =
        daxLayer::SelectFromTable(connection, labelKey, L"LabelOption", L"PrimaryKey", ado::adLockReadOnly);
    if (rs->GetRecordCount() != 1) {
        rs->Close();
        return 1;
    }
    long countryKey = -1;
    long styleFormat = -1;
    daxLayer::GetField(rs, L"CountryKey", countryKey, -1L);
    daxLayer::GetField(rs, L"StyleFormat", styleFormat, -1L);
    rs->Close();
    country = static_cast<int>(countryKey);
    const int type = LabelTypeOfStyleFormat(styleFormat);
    // An unknown style leaves the standard label type for a caller that goes on.
    labelType = type < 0 ? 1 : type;
    if (type < 0) {
        error = " Unknown style in LoadLabelOptionRulesFat ";
        return 1;
    }
    return 0;
}

int LoadLabelOptionRulesThin(_ConnectionPtr connection, long labelKey, int& country, int& labelType,
                             std::string& /*error*/)
{
    country = 0;
    labelType = 1;
    _RecordsetPtr rs = daxLayer::SelectFromTable(connection, labelKey, 2L, L"LabelOptionSelected",
                                                 L"PrimaryKey", L"RuleKey", ado::adLockReadOnly);
    if (rs->GetEndOfFile()) {
        rs->Close();
        return 0;
    }
    bool countryFound = false;
    bool typeFound = false;
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        long optionKey = -1;
        std::string data;
        daxLayer::GetField(rs, L"OptionKey", optionKey, -1L);
        daxLayer::GetField(rs, L"OptionData", data, std::string());
        if (optionKey == 513) {
            country = ParseLeadingInteger(data);
            countryFound = true;
        } else if (optionKey == 514) {
            labelType = ParseLeadingInteger(data);
            typeFound = true;
        }
    }
    rs->Close();
    return countryFound && typeFound ? 0 : 1;
}

} // namespace CPersist
