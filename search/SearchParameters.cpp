#include "search/SearchParameters.h"

#include "foundation/types/SearchText.h"
#include "platform/win/TextConversion.h"
#include "search/NutrientSearchCriterion.h"

namespace search {

namespace {

constexpr int kNutrientCriteriaSent = 3;

void AddText(CSearchParameterList& list, const std::wstring& name, const std::string& text)
{
    list.push_back(TextParameter(name, text));
}

void AddTextWhenNotEmpty(CSearchParameterList& list, const std::wstring& name, const std::string& text)
{
    if (!text.empty())
        AddText(list, name, text);
}

void AddFlag(CSearchParameterList& list, const std::wstring& name, bool value)
{
    list.push_back({name, ado::adBoolean, 1, ado::Variant::FromBool(value)});
}

void AddInteger(CSearchParameterList& list, const std::wstring& name, int value)
{
    list.push_back({name, ado::adInteger, 0, ado::Variant::FromI4(value)});
}

// The words of the search text, words 1 to 4, a missing word empty.
std::vector<std::string> Words(const std::string& text)
{
    CSearchTextTokens tokens;
    tokens.Tokenize(text);
    std::vector<std::string> words;
    for (int i = 0; i < CSearchTextTokens::kMaxTokens; ++i) {
        const char* token = tokens.GetToken(i);
        words.push_back(token != nullptr ? token : "");
    }
    return words;
}

void AddCriteriaTexts(CSearchParameterList& list, const std::vector<std::string>& texts)
{
    static const wchar_t* const kNames[] = {L"@strCrit1", L"@strCrit2", L"@strCrit3", L"@strCrit4"};
    for (std::size_t i = 0; i < texts.size() && i < 4; ++i)
        AddTextWhenNotEmpty(list, kNames[i], texts[i]);
}

void AddTypes(CSearchParameterList& list, const CSelectionCriteria& criteria)
{
    AddTextWhenNotEmpty(list, L"@strType", criteria.GetItemTypes().ToString());
}

void AddTop(CSearchParameterList& list, const CSelectionCriteria& criteria)
{
    if (criteria.GetSearchLimit() > 0)
        AddText(list, L"@strTop", std::to_string(criteria.GetSearchLimit()));
}

} // namespace

CSearchParameter TextParameter(const std::wstring& name, const std::string& text)
{
    std::wstring wide = win::Utf8ToWide(text);
    const long size = static_cast<long>(wide.size());
    return {name, ado::adBSTR, size, ado::Variant::FromString(std::move(wide))};
}

CSearchParameterList NameProcedureParameters(const CSelectionCriteria& criteria,
                                             const std::wstring& procedure, const std::string& text,
                                             const CNutrientSearchCriterionList* nutrients,
                                             const std::string& top)
{
    const bool frequency = ado::FoldName(procedure) == ado::FoldName(kFrequency);
    CSearchParameterList list;
    AddTypes(list, criteria);
    AddText(list, L"@strTop",
            frequency && criteria.GetFrequencySearch() != 0 ? std::to_string(criteria.GetFrequencyLimit())
                                                            : top);
    if (ado::FoldName(procedure) == ado::FoldName(kWholeName))
        AddCriteriaTexts(list, {text});
    else
        AddCriteriaTexts(list, Words(text));
    AddTextWhenNotEmpty(list, L"@strGroupInc", criteria.GetIncludedGroups().ToString());
    if (criteria.GetORSearch() == 1)
        AddFlag(list, L"@bitISORSearch", true);
    AddTextWhenNotEmpty(list, L"@strGroupExc", criteria.GetExcludedGroups().ToString());
    if (nutrients != nullptr) {
        for (int n = 1; n <= kNutrientCriteriaSent; ++n) {
            const CNutrientSearchCriterion* criterion = nutrients->GetAt(n - 1);
            if (criterion == nullptr)
                break;
            const std::wstring number = std::to_wstring(n);
            AddText(list, L"@strNutKey" + number, std::to_string(criterion->GetNutrientKey()));
            AddText(list, L"@strNutSymbol" + number, criterion->GetOperatorText());
            AddText(list, L"@strNutValue" + number, criterion->GetValueText());
        }
    }
    if (frequency) {
        AddText(list, L"@strFreqCount", std::to_string(criteria.GetFrequencyFloor()));
        AddText(list, L"@strPriorityCeiling", std::to_string(criteria.GetPriorityCeiling()));
    }
    return list;
}

CSearchParameterList CodeProcedureParameters(const CSelectionCriteria& criteria,
                                             const std::wstring& codeParameter, const std::string& text)
{
    CSearchParameterList list;
    AddTypes(list, criteria);
    AddText(list, codeParameter, text);
    AddTextWhenNotEmpty(list, L"@strGroupInc", criteria.GetIncludedGroups().ToString());
    AddTextWhenNotEmpty(list, L"@strGroupExc", criteria.GetExcludedGroups().ToString());
    return list;
}

CSearchParameterList DeletablesParameters(const CSelectionCriteria& criteria, const std::string& text,
                                          bool isUserCode)
{
    CSearchParameterList list;
    AddTypes(list, criteria);
    if (!text.empty())
        AddCriteriaTexts(list, Words(text));
    AddTop(list, criteria);
    AddTextWhenNotEmpty(list, L"@strGroupInc", criteria.GetIncludedGroups().ToString());
    AddTextWhenNotEmpty(list, L"@strGroupExc", criteria.GetExcludedGroups().ToString());
    if (isUserCode)
        AddFlag(list, L"@bIsUserCode", true);
    return list;
}

CSearchParameterList ItemSearchParameters(const CSelectionCriteria& criteria, const std::string& text)
{
    int criteriaType = 1;
    switch (criteria.GetMode()) {
    case 2:
        criteriaType = 2;
        break;
    case 3:
        criteriaType = 4;
        break;
    case 4:
        criteriaType = 3;
        break;
    default:
        break;
    }
    CSearchParameterList list;
    AddTypes(list, criteria);
    AddCriteriaTexts(list, criteria.GetMode() == 0 ? Words(text) : std::vector<std::string>{text});
    AddTop(list, criteria);
    AddTextWhenNotEmpty(list, L"@strGroupInc", criteria.GetIncludedGroups().ToString());
    AddTextWhenNotEmpty(list, L"@strGroupExc", criteria.GetExcludedGroups().ToString());
    list.push_back(
        {L"@strCritType", ado::adTinyInt, 2, ado::Variant::FromI2(static_cast<std::int16_t>(criteriaType))});
    return list;
}

CSearchParameterList PrimaryKeyParameters(int dataType, int key)
{
    CSearchParameterList list;
    AddInteger(list, L"@iType", dataType);
    AddInteger(list, L"@iPK", key);
    return list;
}

CSearchParameterList NutrientValuesParameters(const std::string& nutrientSets,
                                              const std::string& nutrientKeys)
{
    CSearchParameterList list;
    AddText(list, L"@strRNs", nutrientSets);
    AddText(list, L"@strNutIDs", nutrientKeys);
    return list;
}

CSearchParameterList ActivityParameters(const std::string& text)
{
    CSearchParameterList list;
    AddCriteriaTexts(list, Words(text));
    return list;
}

CSearchParameterList ExtendedParameters(const CSelectionCriteria& criteria, const std::string& text,
                                        const CExtendedSearchFlags& flags)
{
    CSearchParameterList list;
    AddTypes(list, criteria);
    AddCriteriaTexts(list, Words(text));
    AddTextWhenNotEmpty(list, L"@strGroupInc", criteria.GetIncludedGroups().ToString());
    if (criteria.GetORSearch() == 1)
        AddFlag(list, L"@bitISORSearch", true);
    AddTextWhenNotEmpty(list, L"@strCreateStart", criteria.GetText(0));
    AddTextWhenNotEmpty(list, L"@strCreateEnd", criteria.GetText(1));
    AddTextWhenNotEmpty(list, L"@strModifiedStart", criteria.GetText(2));
    AddTextWhenNotEmpty(list, L"@strModifiedEnd", criteria.GetText(3));
    // The flags travel as integers holding a boolean value.
    auto addFlag = [&](const wchar_t* name, bool value) {
        list.push_back({name, ado::adInteger, 0, ado::Variant::FromBool(value)});
    };
    addFlag(L"@iAllowBlanks", flags.allowBlanks);
    if (!flags.allowBlanks) {
        addFlag(L"@iHasUserCode", flags.hasUserCode);
        addFlag(L"@iHasCost", flags.hasCost);
        addFlag(L"@iHasNotes", flags.hasNotes);
        addFlag(L"@iHasIngStmt", flags.hasIngredientStatement);
    }
    return list;
}

} // namespace search
