#pragma once
// The parameters of the search procedures, in the order in which a search
// appends them to its command: names, ADO types, sizes and values. Texts are
// left out where they are empty and the procedure takes them as optional.

#include "foundation/types/SelectionCriteria.h"
#include "platform/ado/Ado.h"

#include <string>
#include <vector>

class CNutrientSearchCriterionList;

struct CSearchParameter
{
    std::wstring name;
    ado::DataTypeEnum type = ado::adBSTR;
    long size = 0;
    ado::Variant value;
};
using CSearchParameterList = std::vector<CSearchParameter>;

// What the extended search asks of the items besides their names.
struct CExtendedSearchFlags
{
    bool hasUserCode = false;
    bool hasCost = false;
    bool hasIngredientStatement = false;
    bool hasNotes = false;
    bool allowBlanks = true;
};

namespace search {

// The search procedures' names.
inline constexpr const wchar_t* kWholeName = L"spRET_SEARCH_WholeName";
inline constexpr const wchar_t* kName = L"spRET_SEARCH_Name";
inline constexpr const wchar_t* kFrequency = L"spRET_SEARCH_Frequency";
inline constexpr const wchar_t* kUserAdded = L"spRET_SEARCH_UserAdded";
inline constexpr const wchar_t* kHiLo = L"spRET_SEARCH_HiLo";
// The values of some nutrients of many nutrient sets at once.
inline constexpr const wchar_t* kNutrientValues = L"spRET_SEARCH_NutrientValues";
inline constexpr const wchar_t* kUlvoCode = L"spRET_SEARCH_UlvoCode";
inline constexpr const wchar_t* kUSDACode = L"spRET_SEARCH_USDACode";
inline constexpr const wchar_t* kUserCode = L"spRET_SEARCH_UserCode";
inline constexpr const wchar_t* kUPC = L"spRET_SEARCH_UPC";
inline constexpr const wchar_t* kDeletables = L"spRET_SEARCH_Deletables";
inline constexpr const wchar_t* kItemSearch = L"spRET_SEARCH_ItemSearch";
inline constexpr const wchar_t* kPrimaryKey = L"sp_EP_Search_PrimaryKey";
inline constexpr const wchar_t* kExtended = L"sp_EP_Search";
inline constexpr const wchar_t* kActivitySubstring = L"spRET_SEARCH_ActivitySubstring";

// A text parameter: adBSTR, its size the text's length in characters.
CSearchParameter TextParameter(const std::wstring& name, const std::string& text);

// The name procedures (whole name, words, frequency, user-added, nutrient
// ranges): top is the text of @strTop; the nutrient criteria may be null.
CSearchParameterList NameProcedureParameters(const CSelectionCriteria& criteria,
                                             const std::wstring& procedure, const std::string& text,
                                             const CNutrientSearchCriterionList* nutrients,
                                             const std::string& top);
// The code procedures: codeParameter is @strEC, @strSC, @strUC or @strUPC.
CSearchParameterList CodeProcedureParameters(const CSelectionCriteria& criteria,
                                             const std::wstring& codeParameter, const std::string& text);
CSearchParameterList DeletablesParameters(const CSelectionCriteria& criteria, const std::string& text,
                                          bool isUserCode);
CSearchParameterList ItemSearchParameters(const CSelectionCriteria& criteria, const std::string& text);
CSearchParameterList PrimaryKeyParameters(int dataType, int key);
CSearchParameterList ActivityParameters(const std::string& text);
// The values procedure: comma lists of nutrient sets and of nutrient keys.
CSearchParameterList NutrientValuesParameters(const std::string& nutrientSets,
                                              const std::string& nutrientKeys);
CSearchParameterList ExtendedParameters(const CSelectionCriteria& criteria, const std::string& text,
                                        const CExtendedSearchFlags& flags);

// Enters the search procedures in the procedure catalogue (again: the same).
void RegisterSearchProcedures();

} // namespace search
