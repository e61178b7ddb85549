#include "labelmodel/options/DisplayRuleLoading.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "refdata/lookups/StartupTables.h"

namespace CPersist {

namespace {

void ReplaceWithFailure(const _ConnectionPtr& connection, std::string& error)
{
    error.clear();
    detail::AppendFailure(error);
    error += TraceADOErrors(connection);
}

ado::Variant Key(int value)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(value));
}

} // namespace

int LoadLabelDisplayRules(_ConnectionPtr connection, CAllDisplayRules& registry, std::string& error,
                          CKeyNameList& applicationTexts)
{
    try {
        registry.Clear();
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT * FROM ULabelDisplayRule ORDER BY RuleKey", ado::adLockReadOnly);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long ruleKey = -1;
            std::string description;
            daxLayer::GetField(rs, L"RuleKey", ruleKey, -1L);
            daxLayer::GetField(rs, L"RuleDescription", description, std::string());
            std::unique_ptr<CLabelDisplayRules> rules =
                CreateDisplayRules(static_cast<int>(ruleKey), description);
            if (!rules) {
                error += " Unknown rule set " + std::to_string(ruleKey) + " in ULabelDisplayRule ";
                continue;
            }
            if (LoadLabelDisplayOptions(connection, static_cast<int>(ruleKey), *rules, error,
                                        applicationTexts) == 0)
                registry.Add(std::move(rules));
        }
        rs->Close();
        return 0;
    } catch (...) {
        ReplaceWithFailure(connection, error);
    }
    return 1;
}

int LoadLabelDisplayOptions(_ConnectionPtr connection, int ruleKey, CLabelDisplayRules& rules,
                            std::string& error, CKeyNameList& applicationTexts)
{
    try {
        rules.ClearOptions();
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT * FROM ULabelDisplayOption WHERE RuleKey = ? ORDER BY RowId",
            ado::adLockReadOnly, {Key(ruleKey)});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long optionKey = -1;
            long dataType = -1;
            long nutrientKey = -1;
            std::string description;
            daxLayer::GetField(rs, L"OptionKey", optionKey, -1L);
            daxLayer::GetField(rs, L"OptionDataType", dataType, -1L);
            daxLayer::GetField(rs, L"NutrientKey", nutrientKey, -1L);
            daxLayer::GetField(rs, L"OptionDescription", description, std::string());
            std::unique_ptr<CLabelDisplayOption> option =
                CreateDisplayOption(static_cast<int>(optionKey), static_cast<int>(dataType),
                                    static_cast<int>(nutrientKey), description);
            if (!option)
                continue;
            option->SetExtendedDescription(
                applicationTexts.FindOrAdd(static_cast<int>(optionKey))->GetName());
            if (auto* enumerated = dynamic_cast<CLabelDisplayOptionEnum*>(option.get())) {
                if (LoadLabelDisplayEnums(connection, static_cast<int>(optionKey), *enumerated, error) != 0)
                    continue;
            }
            rules.AddOption(std::move(option));
        }
        rs->Close();
        return 0;
    } catch (...) {
        ReplaceWithFailure(connection, error);
    }
    return 1;
}

int LoadLabelDisplayEnums(_ConnectionPtr connection, int optionKey, CLabelDisplayOptionEnum& option,
                          std::string& error)
{
    try {
        option.ClearEnums();
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT * FROM ULabelDisplayEnum WHERE OptionKey = ? ORDER BY RowId",
            ado::adLockReadOnly, {Key(optionKey)});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long enumKey = -1;
            std::string description;
            daxLayer::GetField(rs, L"EnumKey", enumKey, -1L);
            daxLayer::GetField(rs, L"EnumDescription", description, std::string());
            option.AddEnum(CreateDisplayEnum(static_cast<int>(enumKey), description));
        }
        rs->Close();
        return 0;
    } catch (...) {
        ReplaceWithFailure(connection, error);
    }
    return 1;
}

} // namespace CPersist

namespace vdk {

bool LoadDisplayRules(_ConnectionPtr connection, std::string& error)
{
    return CPersist::LoadLabelDisplayRules(connection, GetAllDisplayRules(), error, GetApplicationTexts()) ==
           0;
}

} // namespace vdk
