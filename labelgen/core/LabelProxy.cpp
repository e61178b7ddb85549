/*
 * Presents a food as a label by passing calls on to the food held in its first label item. Nearly
 * every method looks that food up through GetProxiedFood and, when there is none, returns a
 * neutral value or does nothing. Names, nutrients, options and page layouts are therefore read
 * from and written to the food itself, not stored here. The proxy's own fallback state is an item
 * key and an audit handler. Panel sizes come from a layout object in the food's page layout list,
 * and saving the proxy as a label is refused.
 */
#include "labelgen/core/LabelProxy.h"

#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/DelimitedTextOptions.h"
#include "labelpage/LabelPageLayout.h"
#include "labelpage/LabelPageLayoutList.h"

#include <cctype>

namespace {

// The object type that PanelObject searches for in a page layout list; the panel width and height
// are kept on the object found.
constexpr int kPanelObjectType = 2;
// In inches, as are the setters' arguments. Used for reading only, when no panel object exists; it
// is not written into a layout.
constexpr double kDefaultPanelWidth = 2.0;
constexpr double kDefaultPanelHeight = 4.0;
constexpr long kCountryField = 13003;

// Gives null both for a missing list and for a list without a panel object, so callers need a
// single check. The list is const but the object returned can be changed, which the size setters
// use.
CLabelPageLayout* PanelObject(const CLabelPageLayoutList* list)
{
    return list != nullptr ? list->FindByType(kPanelObjectType) : nullptr;
}

// Compares whole words without regard to case: "CANADA" matches "Canada", while "Canad" and
// "Canadian" do not.
bool SameLetters(const std::string& text, const char* word)
{
    std::size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i) {
        // The casts are needed because std::tolower has undefined behaviour for negative values
        // other than EOF, which a plain char above 127 can be.
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    }
    // Both strings must end at the same place. For "Canad" the loop stops at i = 5 with text used
    // up, but word[5] is still 'a', so the result is false.
    return i == text.size() && word[i] == '\0';
}

} // namespace

// Forwards to the proxied food, or answers the neutral value without one.
#define KORVANA_FORWARD(call, neutral)                                                                       \
    do {                                                                                                     \
        CBaseFoodInterface* food = GetProxiedFood();                                                         \
        return food != nullptr ? food->call : neutral;                                                       \
    } while (false)

// The form for calls without a result. With no food the call is dropped silently, and output
// arguments keep whatever the caller put in them.
#define KORVANA_FORWARD_VOID(call)                                                                           \
    do {                                                                                                     \
        if (CBaseFoodInterface* food = GetProxiedFood())                                                     \
            food->call;                                                                                      \
    } while (false)

// The key given here is what GetItemKey answers while no food is held. A null food is allowed and
// leaves the proxy without a first item.
CLabelProxy::CLabelProxy(int key, int yieldKey, int dataType, CBaseFoodInterface* food)
    : m_itemKey(key, yieldKey, dataType)
{
    if (food != nullptr)
        AddFoodItem(*food);
}

CLabelProxy::~CLabelProxy()
{
    RemoveAllLabelItems();
}

// Registers a creator under kDataType, so the factory can make a proxy from an item key alone.
// Such a proxy is constructed without being passed a food.
CBaseFoodInterfaceFactory::KindConstructor CLabelProxy::RegisterKind()
{
    return CBaseFoodInterfaceFactory::RegisterKind(kDataType, [](const CItemKey& key) {
        return std::unique_ptr<CBaseFoodInterface>(
            new CLabelProxy(key.GetKey(), key.GetYieldKey(), key.GetDataType()));
    });
}

// Looks up item 0 on each call instead of caching a pointer, so a change to the label items takes
// effect at once. Later items are not consulted. Null means either no item or an item without a
// food.
CBaseFoodInterface* CLabelProxy::GetProxiedFood() const
{
    const CLabelItemInterface* item = GetLabelItem(0);
    return item != nullptr ? item->GetFood() : nullptr;
}

// The text is emptied first, so it comes back empty when the item or the options are missing or
// the weight is hidden. The weight comes from the label item, its format from the food's options.
void CLabelProxy::GetServingGramWeightText(std::string& text, bool inParentheses) const
{
    text.clear();
    CLabelItemInterface* item = GetLabelItem(0);
    const CLabelOptionStore* options = GetLabelOption();
    if (item == nullptr || options == nullptr || item->IsServingGramWeightHidden())
        return;
    text = options->FormatGramWeight(item->GetServingGramWeight(), inParentheses);
}

// ---- the food face ----

std::unique_ptr<CBaseFoodInterface> CLabelProxy::Clone() const
{
    // Since GetItemKey forwards, this is the food's key when there is a food, and that key becomes
    // the copy's own fallback key.
    const CItemKey key = GetItemKey();
    auto copy =
        std::make_unique<CLabelProxy>(key.GetKey(), key.GetYieldKey(), key.GetDataType(), GetProxiedFood());
    // The lists are created before CopyFrom, which brings over this proxy's label items.
    copy->CreateLists();
    copy->CopyFrom(*this);
    return copy;
}

// Copies label items only when the other object is also a label and is not this one. Any other
// source changes nothing, and the result is still true, so true does not prove that something was
// copied.
bool CLabelProxy::CopyFrom(const CBaseFoodInterface& other)
{
    if (const auto* label = dynamic_cast<const CLabelInterface*>(&other); label != nullptr && label != this)
        CopyLabelItemsFrom(*label);
    return true;
}

// Returns true when the field was taken. The country field is handled here, some label fields are
// refused, and the rest of the accepted range goes to the food, or gives false without one.
bool CLabelProxy::SetFieldFromText(long fieldKey, const std::string& text,
                                   const CDelimitedTextOptions& options, std::string& error)
{
    // Accepts keys from 10000 to 29999; 30000 is already outside.
    if (fieldKey < 10000 || fieldKey >= 30000)
        return false;
    switch (fieldKey) {
    case 13000:
    case 13001:
    case 13002:
    case 13005:
    case 13006:
    case 13007:
    case 13008:
        return false;
    // Unlike the default branch, this sets the proxy's own country and label type, not a field of
    // the food.
    case kCountryField: {
        const std::string country = options.UnquoteValue(text);
        // "canada" in any letter case gives country 1 and other text gives country 0. The label
        // type becomes 1, the standard adult label, in both cases.
        SetCountryAndLabelType(SameLetters(country, "Canada") ? 1 : 0, 1);
        return true;
    }
    default:
        KORVANA_FORWARD(SetFieldFromText(fieldKey, text, options, error), false);
    }
}

void CLabelProxy::ScaleToAmount(const CMeasuredQuantity& amount)
{
    KORVANA_FORWARD_VOID(ScaleToAmount(amount));
}

void CLabelProxy::ScaleBy(double factor)
{
    KORVANA_FORWARD_VOID(ScaleBy(factor));
}

// Without a food the result is -1.0 and neither storedValue nor incomplete is written, so a caller
// that reads them should set them beforehand.
double CLabelProxy::GetDefaultNutrientValue(int nutrientKey, int valueSource, bool* storedValue,
                                            bool* incomplete)
{
    KORVANA_FORWARD(GetDefaultNutrientValue(nutrientKey, valueSource, storedValue, incomplete), -1.0);
}

// Only the property with yield key 1 is asked. A food that lacks that property reports no measure,
// the same as having no food.
bool CLabelProxy::HasMeasure(int measureKey) const
{
    const CBaseFoodInterface* food = GetProxiedFood();
    const CBaseFoodProperty* yield = food != nullptr ? food->GetPropertyByYieldKey(1) : nullptr;
    return yield != nullptr && yield->HasMeasure(measureKey);
}

CMeasuredQuantity CLabelProxy::GetAmount() const
{
    KORVANA_FORWARD(GetAmount(), CMeasuredQuantity());
}

// The food's key takes precedence; m_itemKey is answered only while no food is held. Adding or
// removing the first item can therefore change the key this proxy reports.
CItemKey CLabelProxy::GetItemKey() const
{
    KORVANA_FORWARD(GetItemKey(), m_itemKey);
}

SYSTEMTIME CLabelProxy::GetCreateDate(bool toLocalTime) const
{
    KORVANA_FORWARD(GetCreateDate(toLocalTime), SYSTEMTIME{});
}

void CLabelProxy::SetCreateDate(const SYSTEMTIME& date)
{
    KORVANA_FORWARD_VOID(SetCreateDate(date));
}

SYSTEMTIME CLabelProxy::GetModifyDate(bool toLocalTime) const
{
    KORVANA_FORWARD(GetModifyDate(toLocalTime), SYSTEMTIME{});
}

// The requested kind is ignored: the food is asked for kind 0 whatever the caller passes.
std::string CLabelProxy::GetNameOfKind(int /*kind*/) const
{
    KORVANA_FORWARD(GetNameOfKind(0), std::string());
}

void CLabelProxy::SetName(const std::string& name)
{
    KORVANA_FORWARD_VOID(SetName(name));
}

std::string CLabelProxy::GetCommonName() const
{
    KORVANA_FORWARD(GetCommonName(), std::string());
}

void CLabelProxy::SetCommonName(const std::string& name)
{
    KORVANA_FORWARD_VOID(SetCommonName(name));
}

bool CLabelProxy::CanConvertAmount(const CMeasuredQuantity& amount) const
{
    KORVANA_FORWARD(CanConvertAmount(amount), false);
}

CBaseFoodPropertyList* CLabelProxy::GetPropertyList() const
{
    KORVANA_FORWARD(GetPropertyList(), nullptr);
}

// The caller gives up the list in either case: it goes to the food, or is deleted here when there
// is none. The pointer must not be used afterwards on the assumption that it is still the
// caller's.
void CLabelProxy::SetPropertyList(CBaseFoodPropertyList* list)
{
    if (CBaseFoodInterface* food = GetProxiedFood())
        food->SetPropertyList(list);
    else
        delete list;
}

int CLabelProxy::GetPropertyCount() const
{
    KORVANA_FORWARD(GetPropertyCount(), 0);
}

CBaseFoodProperty* CLabelProxy::GetPropertyByYieldKey(int yieldKey) const
{
    KORVANA_FORWARD(GetPropertyByYieldKey(yieldKey), nullptr);
}

CBaseFoodProperty* CLabelProxy::GetPropertyAt(int index) const
{
    KORVANA_FORWARD(GetPropertyAt(index), nullptr);
}

CBaseFoodProperty* CLabelProxy::GetCurrentProperty() const
{
    KORVANA_FORWARD(GetCurrentProperty(), nullptr);
}

void CLabelProxy::RemovePropertyAt(int index)
{
    KORVANA_FORWARD_VOID(RemovePropertyAt(index));
}

bool CLabelProxy::RemovePropertyByYieldKey(int yieldKey)
{
    KORVANA_FORWARD(RemovePropertyByYieldKey(yieldKey), false);
}

bool CLabelProxy::AddMeasure(const CBaseFoodMeasure& measure)
{
    KORVANA_FORWARD(AddMeasure(measure), false);
}

// A false result without a food leaves measure as the caller passed it.
bool CLabelProxy::GetMeasureByKey(int measureKey, CBaseFoodMeasure& measure) const
{
    KORVANA_FORWARD(GetMeasureByKey(measureKey, measure), false);
}

bool CLabelProxy::GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const
{
    KORVANA_FORWARD(GetMeasure(record, measure), false);
}

double CLabelProxy::GetCookedYieldPercent() const
{
    KORVANA_FORWARD(GetCookedYieldPercent(), -1.0);
}

bool CLabelProxy::SetNutrientValue(int nutrientKey, double value)
{
    KORVANA_FORWARD(SetNutrientValue(nutrientKey, value), false);
}

bool CLabelProxy::RemoveNutrientValue(int nutrientKey)
{
    KORVANA_FORWARD(RemoveNutrientValue(nutrientKey), false);
}

bool CLabelProxy::HasNutrientList() const
{
    KORVANA_FORWARD(HasNutrientList(), false);
}

bool CLabelProxy::SetNutrientListWeight(double grams)
{
    KORVANA_FORWARD(SetNutrientListWeight(grams), false);
}

int CLabelProxy::GetNutrientCount() const
{
    KORVANA_FORWARD(GetNutrientCount(), 0);
}

bool CLabelProxy::HasYieldAdjustments() const
{
    KORVANA_FORWARD(HasYieldAdjustments(), false);
}

bool CLabelProxy::Validate()
{
    KORVANA_FORWARD(Validate(), false);
}

bool CLabelProxy::HasWeight() const
{
    KORVANA_FORWARD(HasWeight(), false);
}

bool CLabelProxy::IsFoodlist() const
{
    KORVANA_FORWARD(IsFoodlist(), false);
}

CFoodlist* CLabelProxy::GetFoodlist()
{
    KORVANA_FORWARD(GetFoodlist(), nullptr);
}

int CLabelProxy::GetUlvoCode() const
{
    KORVANA_FORWARD(GetUlvoCode(), -1);
}

int CLabelProxy::GetUSDACode() const
{
    KORVANA_FORWARD(GetUSDACode(), -1);
}

std::string CLabelProxy::GetUserCode() const
{
    KORVANA_FORWARD(GetUserCode(), std::string());
}

std::string CLabelProxy::GetNotes() const
{
    KORVANA_FORWARD(GetNotes(), std::string());
}

// With no food, cost is not reset. GetCost and GetGroups treat their output arguments the same
// way, unlike the statement text methods, which clear theirs first.
void CLabelProxy::GetCostForYield(int yieldKey, CCost& cost) const
{
    KORVANA_FORWARD_VOID(GetCostForYield(yieldKey, cost));
}

void CLabelProxy::GetCost(CCost& cost) const
{
    KORVANA_FORWARD_VOID(GetCost(cost));
}

bool CLabelProxy::HasCost() const
{
    KORVANA_FORWARD(HasCost(), false);
}

double CLabelProxy::CalculateCostForYield(int yieldKey)
{
    KORVANA_FORWARD(CalculateCostForYield(yieldKey), -1.0);
}

void CLabelProxy::SetGroups(const CLongVector& groups)
{
    KORVANA_FORWARD_VOID(SetGroups(groups));
}

void CLabelProxy::GetGroups(CLongVector& groups) const
{
    KORVANA_FORWARD_VOID(GetGroups(groups));
}

int CLabelProxy::GetGroupCount() const
{
    KORVANA_FORWARD(GetGroupCount(), 0);
}

int CLabelProxy::GetGroupAt(int index) const
{
    KORVANA_FORWARD(GetGroupAt(index), -1);
}

void CLabelProxy::ClearGroups()
{
    KORVANA_FORWARD_VOID(ClearGroups());
}

void CLabelProxy::SetInGroup(int groupKey, bool inGroup)
{
    KORVANA_FORWARD_VOID(SetInGroup(groupKey, inGroup));
}

bool CLabelProxy::IsInGroup(int groupKey) const
{
    KORVANA_FORWARD(IsInGroup(groupKey), false);
}

int CLabelProxy::GetProductKey() const
{
    KORVANA_FORWARD(GetProductKey(), -1);
}

std::string CLabelProxy::GetProductName() const
{
    KORVANA_FORWARD(GetProductName(), std::string());
}

int CLabelProxy::GetSupplierKey() const
{
    KORVANA_FORWARD(GetSupplierKey(), -1);
}

std::string CLabelProxy::GetSupplierName() const
{
    KORVANA_FORWARD(GetSupplierName(), std::string());
}

CNutrientList* CLabelProxy::GetNutrientList() const
{
    KORVANA_FORWARD(GetNutrientList(), nullptr);
}

// Writes nothing and returns 1 even when a food is present. The message is appended to error, so
// earlier text in it survives.
int CLabelProxy::SaveToDB(_ConnectionPtr /*connection*/, std::string& error)
{
    error += "A recipe shown as a label is not stored as a label of its own; save the recipe instead. ";
    return 1;
}

double CLabelProxy::GetAverageNutrientValue(int nutrientKey, int valueSource)
{
    KORVANA_FORWARD(GetAverageNutrientValue(nutrientKey, valueSource), -1.0);
}

bool CLabelProxy::IsUlvoItem() const
{
    KORVANA_FORWARD(IsUlvoItem(), false);
}

int CLabelProxy::GetIngredientStatementStyle() const
{
    KORVANA_FORWARD(GetIngredientStatementStyle(), 0);
}

long CLabelProxy::GetIngredientStatementKey() const
{
    KORVANA_FORWARD(GetIngredientStatementKey(), -1L);
}

CIngredientStatementInfo CLabelProxy::GetIngredientStatementInfo() const
{
    KORVANA_FORWARD(GetIngredientStatementInfo(), CIngredientStatementInfo());
}

// Clearing first matters because the forwarding macro skips the call when there is no food;
// otherwise the caller's old text would look like an answer.
void CLabelProxy::GetIngredientStatementName(std::string& name, bool fallBack, int language) const
{
    name.clear();
    KORVANA_FORWARD_VOID(GetIngredientStatementName(name, fallBack, language));
}

void CLabelProxy::GetIngredientStatementText(std::string& text, int language, bool upperCase,
                                             bool minorIngredients, bool withName, bool withHeading)
{
    text.clear();
    KORVANA_FORWARD_VOID(
        GetIngredientStatementText(text, language, upperCase, minorIngredients, withName, withHeading));
}

void CLabelProxy::GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName)
{
    text.clear();
    KORVANA_FORWARD_VOID(GetAllergenStatementText(text, language, upperCase, withName));
}

CAllergenStatementParts CLabelProxy::GetAllergenStatementParts(int language, bool upperCase, bool withName)
{
    KORVANA_FORWARD(GetAllergenStatementParts(language, upperCase, withName), CAllergenStatementParts{});
}

void CLabelProxy::GetNutrientContentClaimsText(std::string& text)
{
    text.clear();
    KORVANA_FORWARD_VOID(GetNutrientContentClaimsText(text));
}

// Gives null without a food and also when the food's option object is not a CLabelOptionStore.
// HasLabelOption does not make this type check, so a true answer there does not replace the null
// check on this pointer.
CLabelOptionStore* CLabelProxy::GetLabelOption() const
{
    const CBaseFoodInterface* food = GetProxiedFood();
    return food != nullptr ? dynamic_cast<CLabelOptionStore*>(food->GetLabelOption()) : nullptr;
}

bool CLabelProxy::HasLabelOption() const
{
    KORVANA_FORWARD(HasLabelOption(), false);
}

// Takes over the option as SetPropertyList does its list: passed to the food, or deleted when no
// food can receive it.
void CLabelProxy::SetLabelOption(CLabelOption* option)
{
    if (CBaseFoodInterface* food = GetProxiedFood())
        food->SetLabelOption(option);
    else
        delete option;
}

CLabelPageLayoutList* CLabelProxy::GetPageLayoutList() const
{
    KORVANA_FORWARD(GetPageLayoutList(), nullptr);
}

// Deletes the list when there is no food, so the caller has nothing left to free.
void CLabelProxy::SetPageLayoutList(CLabelPageLayoutList* list)
{
    if (CBaseFoodInterface* food = GetProxiedFood())
        food->SetPageLayoutList(list);
    else
        delete list;
}

bool CLabelProxy::HasPageLayoutList() const
{
    KORVANA_FORWARD(HasPageLayoutList(), false);
}

double CLabelProxy::GetGlycemicIndex(int valueSource, bool* storedValue)
{
    KORVANA_FORWARD(GetGlycemicIndex(valueSource, storedValue), -1.0);
}

double CLabelProxy::GetAvailableCarbohydrate(int valueSource, bool* storedValue)
{
    KORVANA_FORWARD(GetAvailableCarbohydrate(valueSource, storedValue), -1.0);
}

void CLabelProxy::SetGlycemicIndex(double glycemicIndex)
{
    KORVANA_FORWARD_VOID(SetGlycemicIndex(glycemicIndex));
}

double CLabelProxy::GetGlycemicLoad()
{
    KORVANA_FORWARD(GetGlycemicLoad(), -1.0);
}

bool CLabelProxy::GetGroupFlag(int groupKey) const
{
    KORVANA_FORWARD(GetGroupFlag(groupKey), false);
}

void CLabelProxy::SetGroupFlag(int groupKey, bool flag)
{
    KORVANA_FORWARD_VOID(SetGroupFlag(groupKey, flag));
}

std::string CLabelProxy::GetAllergenGroupsStatement(int language, bool withPrefix, bool upperCase)
{
    KORVANA_FORWARD(GetAllergenGroupsStatement(language, withPrefix, upperCase), std::string());
}

// Without a food the result is 1, the value SaveToDB returns for its refusal, and error is left
// unchanged. The other group and statement load and save methods below follow the same pattern.
int CLabelProxy::SaveGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error)
{
    KORVANA_FORWARD(SaveGroupsOne(std::move(connection), groupKey, error), 1);
}

int CLabelProxy::LoadGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error)
{
    KORVANA_FORWARD(LoadGroupsOne(std::move(connection), groupKey, error), 1);
}

int CLabelProxy::SaveGroups(_ConnectionPtr connection, std::string& error)
{
    KORVANA_FORWARD(SaveGroups(std::move(connection), error), 1);
}

int CLabelProxy::SaveAllergenGroups(_ConnectionPtr connection, std::string& error)
{
    KORVANA_FORWARD(SaveAllergenGroups(std::move(connection), error), 1);
}

int CLabelProxy::LoadIngredientStatement(_ConnectionPtr connection, long statementKey, std::string& error)
{
    KORVANA_FORWARD(LoadIngredientStatement(std::move(connection), statementKey, error), 1);
}

// Returns a reference, so the fallback has to outlive the call; the member m_noAudit does, for as
// long as the proxy exists.
CAuditHandler& CLabelProxy::GetAuditHandler()
{
    CBaseFoodInterface* food = GetProxiedFood();
    return food != nullptr ? food->GetAuditHandler() : m_noAudit;
}

void CLabelProxy::SetBarcodeData(const CBarcodeData& data)
{
    KORVANA_FORWARD_VOID(SetBarcodeData(data));
}

CBarcodeData CLabelProxy::GetBarcodeData() const
{
    KORVANA_FORWARD(GetBarcodeData(), CBarcodeData());
}

// ---- the label face ----

std::unique_ptr<CLabelInterface> CLabelProxy::CloneLabel() const
{
    // Builds on Clone, so both kinds of copy have the same content and differ only in the
    // interface they are returned through.
    std::unique_ptr<CBaseFoodInterface> copy = Clone();
    auto* proxy = dynamic_cast<CLabelProxy*>(copy.get());
    if (proxy == nullptr)
        return nullptr;
    // Ownership is released only after the cast has succeeded. On the null path above, copy still
    // owns the object and destroys it.
    copy.release();
    return std::unique_ptr<CLabelInterface>(proxy);
}

// Has no effect unless the food has a page layout list with a panel object; none is created. With
// no panel, setting 3.0 still leaves GetPanelWidth answering 2.0.
void CLabelProxy::SetPanelWidth(double inches)
{
    if (CLabelPageLayout* panel = PanelObject(GetPageLayoutList()))
        panel->SetWidth(inches);
}

double CLabelProxy::GetPanelWidth() const
{
    const CLabelPageLayout* panel = PanelObject(GetPageLayoutList());
    return panel != nullptr ? panel->GetWidth() : kDefaultPanelWidth;
}

// Changes the object in the food's own layout list, so the new height is seen by other users of
// that food too.
void CLabelProxy::SetPanelHeight(double inches)
{
    if (CLabelPageLayout* panel = PanelObject(GetPageLayoutList()))
        panel->SetHeight(inches);
}

// Falls back to 4.0 when the food, its layout list or the panel object is missing. A stored height
// is returned as it is, without a range check.
double CLabelProxy::GetPanelHeight() const
{
    const CLabelPageLayout* panel = PanelObject(GetPageLayoutList());
    return panel != nullptr ? panel->GetHeight() : kDefaultPanelHeight;
}

#undef KORVANA_FORWARD
#undef KORVANA_FORWARD_VOID
