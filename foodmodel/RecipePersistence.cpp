// Loading and saving a recipe: the base food, the Recipe row, the RecipeItem
// rows and the recipe's side tables, the save in one transaction.

#include "foodmodel/Recipe.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/types/IngredientStatementInfo.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultStatementStyle = 2;
constexpr int kCostKey = 1000;

// The recipes whose loads are under way on this thread, outermost first: a
// recipe's claims load their reference recipe, whose claims load theirs, so a
// reference back into the chain would never end.
std::vector<int>& RecipesBeingLoaded()
{
    thread_local std::vector<int> keys;
    return keys;
}

class LoadingRecipe
{
public:
    explicit LoadingRecipe(int key) { RecipesBeingLoaded().push_back(key); }
    ~LoadingRecipe() { RecipesBeingLoaded().pop_back(); }
    LoadingRecipe(const LoadingRecipe&) = delete;
    LoadingRecipe& operator=(const LoadingRecipe&) = delete;

    // Whether the recipe of the key is being loaded further out (or is this one).
    static bool IsLoading(long key)
    {
        const std::vector<int>& keys = RecipesBeingLoaded();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
};

} // namespace

bool CRecipe::IsBeingLoaded(long key)
{
    return LoadingRecipe::IsLoading(key);
}

std::wstring CRecipe::GetSelectItemsSQL() const
{
    return L"SELECT * FROM RecipeItem WHERE RecipeKey=? ORDER BY displayorder";
}

int CRecipe::LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                        CIProgressDisplay* progress)
{
    const LoadingRecipe loading(GetKey());
    int result = CBaseFood::LoadFromDB(amount, connection, error, progress);
    if (result != 0)
        return result;
    result = CFoodlist::LoadFromDB(amount, connection, error, progress);
    if (result != 0)
        return result;
    if (CLabelOption* option = GetLabelOption())
        option->LinkBlendItems(*this);
    // A typed statement an older version stored came without the foods it
    // was typed for, and those are lost: the foods it is first read with are
    // kept with it (and stored by the next save), so that from then on a
    // change of the foods marks it. Marking every such text at once instead
    // would put the same question on every older recipe's label until each
    // was confirmed, and a question always answered Yes no longer tells the
    // change that matters.
    if (GetUseStaticIngredientStatement()) {
        const std::vector<std::string> foods = GetCurrentStatementFoods();
        for (int language = 1; language <= 3; ++language)
            if (GetStatementFoods().count(language) == 0 && IsUsersIngredientStatement(language))
                SetStatementFoods(language, foods);
    }
    result = m_YieldAdjustments.LoadFromDB2(connection, GetKey(), error);
    if (result != 0)
        return result;
    result = m_SelectedHACCPsList.LoadHACCPs(connection, GetKey(), error);
    if (result != 0)
        return result;
    // A reference recipe that is already being loaded further out (or this
    // recipe itself) gives no reference values: its own load is under way.
    const long reference = GetReferenceAmtRecipeKey();
    const bool circular = reference != -1 && LoadingRecipe::IsLoading(reference);
    if (circular)
        SetReferenceAmtRecipeKey(-1);
    result = m_NutrientContentClaims.LoadClaims(*this, connection, error, progress);
    if (circular)
        SetReferenceAmtRecipeKey(reference);
    if (result != 0)
        return result;
    CAllergenStatementInfo allergens = GetAllergenStatementInfo();
    result = allergens.LoadFromDB(connection, GetKey(), error);
    if (result != 0)
        return result;
    SetAllergenStatementInfo(allergens);
    SortByDisplayOrder(true);
    CalculateYieldLosses();
    return 0;
}

int CRecipe::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    // A recipe's cost is always worked out from its items: a cost held among
    // its own values is never stored.
    RemoveNutrientValue(kCostKey);
    if (!Validate()) {
        error += "Invalid Recipe - " + GetErrorText();
        return 1;
    }
    return SaveInTransaction(connection, error, [&] { return SaveRecipe(connection, error); });
}

int CRecipe::SaveRecipe(_ConnectionPtr connection, std::string& error)
{
    int result = 0;
    auto run = [&](auto&& writer) {
        if (result == 0)
            result = writer();
    };
    run([&] { return CBaseFood::SaveToDB(connection, error); });
    run([&] { return SaveAllergenGroups(connection, error); });
    // The Recipe row, then the item rows: deleted and written anew.
    run([&] { return CFoodlist::SaveToDB(connection, error); });
    run([&] { return m_YieldAdjustments.SaveToDB(connection, GetKey(), error); });
    run([&] { return SaveKeywords(connection, error); });
    run([&] { return m_SelectedHACCPsList.SaveHACCPs(connection, GetKey(), error); });
    run([&] { return m_NutrientContentClaims.SaveClaims(*this, connection, error); });
    // A sentence the program built is stored as the allergens give it now,
    // so that every reader of the rows reads what the label prints.
    run([&] {
        CAllergenStatementInfo allergens = AllergenStatementInfoAsPrinted();
        const int saved = allergens.SaveToDB(connection, GetKey(), error);
        if (saved == 0)
            SetAllergenStatementInfo(allergens);
        return saved;
    });
    return result;
}

namespace {

constexpr const wchar_t* kStatementFoodsColumn = L"IngrStmtFoods";

// A database an older version made may lack the column until it is upgraded.
bool HasStatementFoodsColumn(const _RecordsetPtr& rs)
{
    ado::Fields* fields = rs->GetFields();
    const auto folded = [](std::wstring name) {
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
        return name;
    };
    for (long i = 0; i < fields->GetCount(); ++i)
        if (folded(fields->GetItem(i)->GetName()) == folded(kStatementFoodsColumn))
            return true;
    return false;
}

} // namespace

void CRecipe::LoadHeader(_RecordsetPtr rs)
{
    short headingLevel = -1;
    bool useStaticIngredients = false;
    bool useStaticAllergens = false;
    bool useStaticAdditionalAllergens = false;
    bool specialProcessing = false;
    long referenceRecipe = -1;
    std::string preparationTime;
    std::string cookTime;
    std::string cookTemperature;
    std::string cookMethod;
    std::string panSize;
    std::string instructions;
    daxLayer::GetField(rs, L"HACCPHeadingLevel", headingLevel, static_cast<short>(-1));
    daxLayer::GetField(rs, L"UseStaticIngrStmt", useStaticIngredients, false);
    daxLayer::GetField(rs, L"UseStaticAllergenStmt", useStaticAllergens, false);
    daxLayer::GetField(rs, L"UseStaticAdditionalAllergenStmt", useStaticAdditionalAllergens, false);
    daxLayer::GetField(rs, L"HasSpecialProcessing", specialProcessing, false);
    daxLayer::GetField(rs, L"ReferenceAmtRecipeKey", referenceRecipe, -1L);
    daxLayer::GetField(rs, L"PreparationTime", preparationTime, std::string());
    daxLayer::GetField(rs, L"CookTime", cookTime, std::string());
    daxLayer::GetField(rs, L"CookTemperature", cookTemperature, std::string());
    daxLayer::GetField(rs, L"CookMethod", cookMethod, std::string());
    daxLayer::GetField(rs, L"PanSize", panSize, std::string());
    daxLayer::GetField(rs, L"PreparationInstructions", instructions, std::string());
    SetHACCPHeadingLevel(headingLevel);
    SetUseStaticIngredientStatement(useStaticIngredients);
    SetUseStaticAllergenStatement(useStaticAllergens);
    SetUseStaticAdditionalAllergenStatement(useStaticAdditionalAllergens);
    SetHasSpecialProcessing(specialProcessing);
    SetReferenceAmtRecipeKey(referenceRecipe);
    SetPreparationTime(preparationTime);
    SetCookTime(cookTime);
    SetCookTemperature(cookTemperature);
    SetCookMethod(cookMethod);
    SetPanSize(panSize);
    SetPreparationInstructions(instructions);
    std::string statementFoods;
    if (HasStatementFoodsColumn(rs))
        daxLayer::GetField(rs, kStatementFoodsColumn, statementFoods, std::string());
    SetStatementFoodsText(statementFoods);
}

void CRecipe::SaveHeader(_RecordsetPtr rs)
{
    if (HasStatementFoodsColumn(rs))
        daxLayer::SetField(rs, kStatementFoodsColumn, GetStatementFoodsText());
    daxLayer::SetField(rs, L"HACCPHeadingLevel", static_cast<short>(GetHACCPHeadingLevel()));
    daxLayer::SetField(rs, L"UseStaticIngrStmt", GetUseStaticIngredientStatement());
    daxLayer::SetField(rs, L"UseStaticAllergenStmt", GetUseStaticAllergenStatement());
    daxLayer::SetField(rs, L"UseStaticAdditionalAllergenStmt", GetUseStaticAdditionalAllergenStatement());
    daxLayer::SetField(rs, L"HasSpecialProcessing", GetHasSpecialProcessing());
    daxLayer::SetField(rs, L"ReferenceAmtRecipeKey", GetReferenceAmtRecipeKey());
    daxLayer::SetField(rs, L"PreparationTime", GetPreparationTime());
    daxLayer::SetField(rs, L"CookTime", GetCookTime());
    daxLayer::SetField(rs, L"CookTemperature", GetCookTemperature());
    daxLayer::SetField(rs, L"CookMethod", GetCookMethod());
    daxLayer::SetField(rs, L"PanSize", GetPanSize());
    daxLayer::SetField(rs, L"PreparationInstructions", GetPreparationInstructions());
}

void CRecipe::LoadFoodlistItem(_RecordsetPtr rs, CFoodlistItem& item)
{
    long itemKey = -1;
    long dataType = -1;
    long key = -1;
    std::string name;
    long ulvoCode = -1;
    long yieldKey = -1;
    long measureKey = -1;
    double quantity = -1.0;
    std::string quantityText;
    std::string note;
    long displayOrder = -1;
    long statementStyle = -1;
    daxLayer::GetField(rs, L"RecipeItemKey", itemKey, -1L);
    daxLayer::GetField(rs, L"ItemDataType", dataType, -1L);
    daxLayer::GetField(rs, L"ItemKey", key, -1L);
    daxLayer::GetField(rs, L"ItemName", name, std::string());
    daxLayer::GetField(rs, L"ItemUlvoCode", ulvoCode, -1L);
    daxLayer::GetField(rs, L"ItemYieldKey", yieldKey, -1L);
    daxLayer::GetField(rs, L"MeasureKey", measureKey, -1L);
    daxLayer::GetField(rs, L"Quantity", quantity, -1.0);
    daxLayer::GetField(rs, L"QuantityText", quantityText, std::string());
    daxLayer::GetField(rs, L"ItemNote", note, std::string());
    daxLayer::GetField(rs, L"DisplayOrder", displayOrder, -1L);
    daxLayer::GetField(rs, L"IngredientStatementStyle", statementStyle, -1L);

    // The typed text ("1 1/2") when it still reads as an amount, else the number.
    CMeasuredQuantity amount;
    if (!quantityText.empty()) {
        CQuantity typed;
        typed.SetText(quantityText);
        amount = CMeasuredQuantity(typed, static_cast<int>(measureKey));
    }
    if (quantityText.empty() || !amount.IsValid())
        amount = CMeasuredQuantity(quantity, static_cast<int>(measureKey));

    item.SetItemKey(static_cast<int>(key), static_cast<int>(yieldKey), static_cast<int>(dataType));
    item.SetFoodlistItemKey(static_cast<int>(itemKey));
    item.SetNote(note);
    item.SetAmount(amount);
    if (!amount.IsValid())
        item.SetAmountAsStored(amount);
    item.SetName(name);
    item.SetUlvoCode(static_cast<int>(ulvoCode));
    item.SetDisplayOrder(static_cast<int>(displayOrder));
    item.SetIngredientStatementStyle(statementStyle == -1 || statementStyle == 0
                                         ? kDefaultStatementStyle
                                         : static_cast<int>(statementStyle));
}

void CRecipe::SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr rs)
{
    const CQuantity quantity = item.GetAmountQuantity();
    daxLayer::SetField(rs, L"RecipeItemKey", static_cast<long>(item.GetFoodlistItemKey()));
    daxLayer::SetField(rs, L"RecipeKey", static_cast<long>(GetKey()));
    daxLayer::SetField(rs, L"ItemName", item.GetName());
    daxLayer::SetField(rs, L"ItemUlvoCode", static_cast<long>(item.GetUlvoCode()));
    daxLayer::SetField(rs, L"ItemDataType", static_cast<long>(item.GetItemDataType()));
    daxLayer::SetField(rs, L"ItemYieldKey", static_cast<long>(item.GetYieldKey()));
    daxLayer::SetField(rs, L"ItemKey", static_cast<long>(item.GetKey()));
    daxLayer::SetField(rs, L"ItemNote", item.GetNote());
    daxLayer::SetField(rs, L"Quantity", quantity.GetValue());
    daxLayer::SetField(rs, L"QuantityText", quantity.HasText() ? quantity.GetText() : std::string());
    daxLayer::SetField(rs, L"MeasureKey", static_cast<long>(item.GetAmountMeasureKey()));
    daxLayer::SetField(rs, L"DisplayOrder", static_cast<long>(item.GetDisplayOrder()));
    daxLayer::SetField(rs, L"IngredientStatementStyle",
                       static_cast<long>(item.GetIngredientStatementStyle()));
}
