#include "foodmodel/BaseFood.h"

#include "foodmodel/AllergenStatement.h"
#include "foodmodel/DelimitedTextOptions.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/IngredientStatements.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/FractionText.h"
#include "foundation/text/NumberText.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/EPFieldInfo.h"

#include <QString>

#include <cctype>
#include <cstdio>
#include <new>

namespace {

// A percent as the user would type it (nan and inf as such).
std::string PercentText(double percent)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", percent);
    return text;
}

constexpr int kKilocalories = 0;
constexpr int kKilojoules = 129;
constexpr int kCarbohydrate = 2;
constexpr int kFiber = 3;
constexpr int kGlycemicIndex = 1012;
constexpr double kKilojoulesPerKilocalorie = 4.184;
constexpr int kWholeItem = 99;
constexpr int kServing = 31;
constexpr int kDefaultYield = 1;

std::size_t CharacterCount(const std::string& text)
{
    return win::Utf8ToWide(text).size();
}

std::string Trimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// Dates before 1900 are not kept: they become 12 December 1900, the time of
// day unchanged.
SYSTEMTIME ClampDate(SYSTEMTIME date)
{
    if (date.wYear < 1900) {
        date.wYear = 1900;
        date.wMonth = 12;
        date.wDay = 12;
    }
    return date;
}

bool IsMajorAllergenGroup(int groupKey)
{
    return groupKey >= 401 && groupKey <= 408;
}

// The number of a numeric text (IsNumericText), else the fallback.
int NumericOr(const std::string& text, int fallback, bool& numeric)
{
    double value = -1;
    numeric = ParseNumber(text, value);
    return numeric ? static_cast<int>(value) : fallback;
}

double QuantityOf(const std::string& text)
{
    double value = -1;
    if (!ParseQuantityValue(text, value))
        return -1;
    return value;
}

} // namespace

CBaseFood::CBaseFood(int key, int yieldKey, int dataType) : m_itemKey(key, yieldKey, dataType)
{
    const SYSTEMTIME now = CurrentUtcSystemTime();
    SetCreateDate(now);
    SetModifyDate(now);
}

CBaseFood::~CBaseFood() = default;

double CBaseFood::GetWeight(CNutrientFormatOption&)
{
    return -1;
}

double CBaseFood::GetNutrientValue(int, CNutrientFormatOption&)
{
    return -1;
}

double CBaseFood::GetNutrientValueForWeight(int, double, CNutrientFormatOption&)
{
    return -1;
}

double CBaseFood::GetNutrientValuePerGram(int, CNutrientFormatOption&)
{
    return -1;
}

bool CBaseFood::CopyFrom(const CBaseFoodInterface& other)
{
    const auto* source = dynamic_cast<const CBaseFood*>(&other);
    if (source == nullptr)
        return false;
    if (source == this)
        return true;
    const ulvo::CModelChangeNote change;

    if (source->m_propertyList) {
        if (!m_propertyList)
            m_propertyList.reset(new (std::nothrow) CBaseFoodPropertyList);
        if (!m_propertyList || !m_propertyList->Assign(*source->m_propertyList))
            return false;
    } else {
        m_propertyList.reset();
    }
    if (source->m_nutrientList) {
        if (!m_nutrientList) {
            m_nutrientList.reset(new (std::nothrow) CNutrientList);
            if (m_nutrientList && !m_nutrientList->CreateEntries())
                m_nutrientList.reset();
        }
        if (!m_nutrientList || !m_nutrientList->CopyFrom(*source->m_nutrientList))
            return false;
    } else {
        m_nutrientList.reset();
    }

    m_labelOption = source->m_labelOption ? source->m_labelOption->Clone() : nullptr;
    m_pageLayoutList = source->m_pageLayoutList ? source->m_pageLayoutList->Clone() : nullptr;
    m_groups.Assign(source->m_groups);
    if (const CAuditList* audits = source->m_auditHandler.GetAuditList(); audits != nullptr)
        m_auditHandler.CopyFrom(*audits);
    m_barcodeData = source->m_barcodeData;
    m_itemKey = source->m_itemKey;
    m_ulvoCode = source->m_ulvoCode;
    m_usdaCode = source->m_usdaCode;
    m_productKey = source->m_productKey;
    m_supplierKey = source->m_supplierKey;
    m_name = source->GetName();
    m_commonName = source->m_commonName;
    m_nutrientRefNum = source->m_nutrientRefNum;
    m_userCode = source->m_userCode;
    m_notes = source->GetNotes();
    m_createDate = source->m_createDate;
    m_modifyDate = source->m_modifyDate;
    m_amount = source->m_amount;
    m_ingredientStatementStyle = source->m_ingredientStatementStyle;
    m_ingredientStatement = source->m_ingredientStatement;
    m_allergenStatement = source->m_allergenStatement;
    m_glycemicIndex = source->m_glycemicIndex;
    m_ownerId = source->m_ownerId;
    m_imported = source->m_imported;
    return true;
}

double CBaseFood::GetDefaultNutrientValue(int nutrientKey, int valueSource, bool* storedValue,
                                          bool* incomplete)
{
    CNutrientFormatOption request(
        1, GetDefaultMeasureKey(),
        CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses, valueSource);
    const double value = GetNutrientValue(nutrientKey, request);
    if (storedValue != nullptr)
        *storedValue = request.IsStoredValue();
    if (incomplete != nullptr)
        *incomplete = request.Incomplete;
    return value;
}

bool CBaseFood::HasMeasure(int measureKey) const
{
    const CBaseFoodProperty* yield = GetCurrentProperty();
    return yield != nullptr && yield->HasMeasure(measureKey);
}

bool CBaseFood::SetAmount(const CMeasuredQuantity& amount)
{
    if (!amount.IsValid())
        return false;
    m_amount = amount;
    ulvo::NoteModelChange();
    return true;
}

void CBaseFood::SetAmountQuantityText(const std::string& text)
{
    CQuantity quantity;
    quantity.SetText(text);
    m_amount.SetQuantity(quantity);
    ulvo::NoteModelChange();
}

void CBaseFood::SetAmountQuantity(double quantity)
{
    m_amount.SetQuantity(CQuantity(quantity));
    ulvo::NoteModelChange();
}

bool CBaseFood::CreateLists()
{
    const ulvo::CModelChangeNote change;
    auto yields = std::unique_ptr<CBaseFoodPropertyList>(new (std::nothrow) CBaseFoodPropertyList);
    auto yield = std::unique_ptr<CBaseFoodProperty>(new (std::nothrow) CBaseFoodProperty);
    auto nutrients = std::unique_ptr<CNutrientList>(new (std::nothrow) CNutrientList);
    if (!yields || !yield || !nutrients || !nutrients->CreateEntries()) {
        m_propertyList.reset();
        m_nutrientList.reset();
        return false;
    }
    yield->Initialize(kDefaultYield);
    yields->AddOrReplace(yield);
    m_propertyList = std::move(yields);
    m_nutrientList = std::move(nutrients);
    return true;
}

void CBaseFood::MakeUserItem()
{
    m_ulvoCode = 0;
    m_usdaCode = 0;
    m_nutrientRefNum = GetKey();
}

SYSTEMTIME CBaseFood::GetCreateDate(bool toLocalTime) const
{
    return toLocalTime ? UTCToLocalSystemTime(m_createDate) : m_createDate;
}

void CBaseFood::SetCreateDate(const SYSTEMTIME& date)
{
    m_createDate = ClampDate(date);
    if (CompareSystemTimeDates(m_createDate, m_modifyDate) > 0)
        m_modifyDate = m_createDate;
}

SYSTEMTIME CBaseFood::GetModifyDate(bool toLocalTime) const
{
    return toLocalTime ? UTCToLocalSystemTime(m_modifyDate) : m_modifyDate;
}

void CBaseFood::SetModifyDate(const SYSTEMTIME& date)
{
    m_modifyDate = ClampDate(date);
}

std::string CBaseFood::GetNameOfKind(int kind) const
{
    switch (kind) {
    case 1:
        return Trimmed(m_commonName.empty() ? m_name : m_commonName);
    case 2:
        return Trimmed(m_commonName);
    default:
        return Trimmed(m_name);
    }
}

bool CBaseFood::CanConvertAmount(const CMeasuredQuantity& amount) const
{
    if (amount.GetMeasureType() == CMeasureInfo::kWeight || amount.GetMeasureKey() == kWholeItem)
        return true;
    return m_propertyList && m_propertyList->HasMeasure(amount.GetMeasureInfo(), GetYieldKey());
}

void CBaseFood::SetPropertyList(CBaseFoodPropertyList* list)
{
    if (list != m_propertyList.get())
        m_propertyList.reset(list);
    ulvo::NoteModelChange();
}

bool CBaseFood::AddProperty(std::unique_ptr<CBaseFoodProperty>& property)
{
    if (!m_propertyList)
        return false;
    return m_propertyList->AddOrReplace(property);
}

int CBaseFood::GetPropertyCount() const
{
    return m_propertyList ? m_propertyList->GetCount() : 0;
}

CBaseFoodProperty* CBaseFood::GetPropertyByYieldKey(int yieldKey) const
{
    return m_propertyList ? m_propertyList->GetByYieldKey(yieldKey) : nullptr;
}

CBaseFoodProperty* CBaseFood::GetPropertyAt(int index) const
{
    return m_propertyList ? m_propertyList->GetAt(index) : nullptr;
}

void CBaseFood::RemovePropertyAt(int index)
{
    if (m_propertyList)
        m_propertyList->RemoveAt(index);
}

bool CBaseFood::RemovePropertyByYieldKey(int yieldKey)
{
    return m_propertyList && m_propertyList->RemoveByYieldKey(yieldKey);
}

bool CBaseFood::AddMeasure(const CBaseFoodMeasure& measure)
{
    CBaseFoodProperty* yield = GetCurrentProperty();
    return yield != nullptr && yield->AddMeasure(measure);
}

bool CBaseFood::GetMeasureByKey(int measureKey, CBaseFoodMeasure& measure) const
{
    const CBaseFoodProperty* yield =
        measureKey == kServing ? GetPropertyByYieldKey(kDefaultYield) : GetCurrentProperty();
    if (yield == nullptr) {
        measure.Reset();
        return false;
    }
    return yield->FindMeasure(measureKey, measure);
}

bool CBaseFood::GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const
{
    const CBaseFoodProperty* yield =
        record.GetKey() == kServing ? GetPropertyByYieldKey(kDefaultYield) : GetCurrentProperty();
    if (yield == nullptr) {
        measure.Reset();
        return false;
    }
    return yield->GetMeasure(record, measure);
}

double CBaseFood::GetCookedYieldPercent() const
{
    const CBaseFoodProperty* yield = GetCurrentProperty();
    return yield != nullptr ? yield->GetCookedYield().GetEffectiveYieldPercent() : -1;
}

bool CBaseFood::SetNutrientValue(int nutrientKey, double value)
{
    // A value is a number or missing (-1): what is not a number, or too
    // large to be one, is refused.
    if (!IsNutrientNumber(value))
        return false;
    if (nutrientKey == kGlycemicIndex) {
        SetGlycemicIndex(value);
        return true;
    }
    if (!m_nutrientList)
        return false;
    if (nutrientKey == kKilojoules)
        return m_nutrientList->SetNutrientValue(kKilocalories,
                                                value >= 0 ? value / kKilojoulesPerKilocalorie : value);
    return m_nutrientList->SetNutrientValue(nutrientKey, value);
}

bool CBaseFood::RemoveNutrientValue(int nutrientKey)
{
    if (!m_nutrientList)
        return false;
    return m_nutrientList->Remove(nutrientKey == kKilojoules ? kKilocalories : nutrientKey);
}

bool CBaseFood::SetNutrientListWeight(double grams)
{
    return m_nutrientList && m_nutrientList->SetGramWeight(grams);
}

int CBaseFood::GetNutrientCount() const
{
    return m_nutrientList ? m_nutrientList->GetCount() : 0;
}

bool CBaseFood::Validate()
{
    bool valid = true;
    auto fail = [&](const char* message) {
        m_errorText += message;
        valid = false;
    };
    const int key = GetKey();
    if (!m_itemKey.IsValid())
        fail(" Object key is invalid.");
    // -1 is "no code yet"; only codes below it are wrong.
    if (m_ulvoCode < -1)
        fail(" Ulvo code is less than 0.");
    if (key > kFirstUserKey && m_ulvoCode > 0)
        fail(" User added item with an Ulvo Code.");
    if (key > 0 && key < kFirstUserKey && m_ulvoCode < 1)
        fail(" Ulvo item without an Ulvo Code.");
    if (m_usdaCode < -1)
        fail(" Government code is less than -1.");
    if (m_productKey < -1)
        fail(" Product key is less than -1.");
    if (m_supplierKey < -1)
        fail(" Supplier key is less than -1.");
    if (!m_ingredientStatement.IsEmpty() && !m_ingredientStatement.IsValid())
        fail(" Ingredient Statement is invalid.");
    if (!m_allergenStatement.HasNoEntries() && !m_allergenStatement.IsValid())
        fail(" Allergen Statement is invalid.");
    m_name = Trimmed(m_name);
    if (m_name.empty())
        fail(" Name is empty.");
    // The maker's items carry the names of the data they come from, some
    // longer than a name users give; the database holds them as they are.
    if (CharacterCount(m_name) > kMaxNameLength && !IsUlvoItem()) {
        m_errorText = "Name exceeds database limit of 60 characters.";
        valid = false;
    }
    if (m_nutrientRefNum < 0 && key > kFirstUserKey)
        fail(" Nutrient reference number is less than 0.");
    if (!m_propertyList)
        fail(" No property list.");
    if (!m_nutrientList)
        fail(" No nutrient list.");
    // Entries that make no sense on a page are reset to their type's defaults.
    if (m_pageLayoutList && !m_pageLayoutList->ValidateAll())
        fail(" Page layout list is invalid.");
    if (m_nutrientList && !m_nutrientList->IsValid())
        fail(" Nutrient list is invalid.");
    if (CharacterCount(m_userCode) > kMaxUserCodeLength)
        fail(" User code string length is greater than 40");
    if (CharacterCount(m_notes) > kMaxNotesLength)
        fail(" Notes string length is greater than 8000.");
    if (CompareSystemTimeDates(m_createDate, m_modifyDate) > 0)
        m_errorText += " Modify date older than than creation date";
    if (m_labelOption && !m_labelOption->IsValid())
        fail(" LabelOption is invalid");
    // What the yields' columns cannot hold would be written wrapped or cut
    // and never read back.
    for (int y = 0; y < GetPropertyCount(); ++y) {
        const CBaseFoodProperty* yield = GetPropertyAt(y);
        if (yield == nullptr)
            continue;
        const CCookedYield cooked = yield->GetCookedYield();
        if (!cooked.IsValid()) {
            m_errorText +=
                " Cooked yield " + PercentText(cooked.GetCookedYieldPercent()) + " % with refuse " +
                PercentText(cooked.GetPercentRefuse()) +
                " % is out of range: the yield must be from 0 to 32767 %, the refuse from 0 to 100 %.";
            valid = false;
        }
        if (yield->HasCost() && !yield->GetCost().IsValid())
            fail(" Cost is not a valid number.");
    }
    return valid;
}

void CBaseFood::SetCost(const CCost& cost)
{
    if (CBaseFoodProperty* yield = GetCurrentProperty())
        yield->SetCost(cost);
}

void CBaseFood::GetCostForYield(int yieldKey, CCost& cost) const
{
    const CBaseFoodProperty* yield = GetPropertyByYieldKey(yieldKey);
    cost = yield != nullptr ? yield->GetCost() : CCost();
}

void CBaseFood::GetCost(CCost& cost) const
{
    GetCostForYield(GetYieldKey(), cost);
}

void CBaseFood::SetInGroup(int groupKey, bool inGroup)
{
    if (inGroup)
        m_groups.AddUnique(groupKey);
    else
        m_groups.Remove(groupKey);
}

std::string CBaseFood::GetProductName() const
{
    return m_productKey > 0 ? vdk::GetProductInfo(m_productKey).GetName() : std::string();
}

std::string CBaseFood::GetSupplierName() const
{
    return m_supplierKey > 0 ? vdk::GetSupplierInfo(m_supplierKey).GetName() : std::string();
}

bool KeepsShippedRows(const CBaseFoodInterface& food)
{
    if (const auto* base = dynamic_cast<const CBaseFood*>(&food))
        return base->KeepsShippedRows();
    return food.IsUlvoItem();
}

bool CBaseFood::IsUlvoItem() const
{
    const int key = GetKey();
    return key >= 1 && key < kFirstUserKey && m_ulvoCode >= 1;
}

void CBaseFood::GetIngredientStatementName(std::string& name, bool fallBack, int language) const
{
    name.clear();
    if (m_ingredientStatement.GetKey() > 0)
        name = m_ingredientStatement.GetAltName(language);
    if (name.empty() && fallBack)
        name = GetNameOfKind(1);
    if (name.empty() && fallBack)
        name = GetNameOfKind(0);
}

void CBaseFood::GetIngredientStatementText(std::string& text, int language, bool upperCase, bool, bool, bool)
{
    m_ingredientStatement.GetStatementText(text, language, upperCase);
}

void CBaseFood::GetAllergenStatementText(std::string& text, int language, bool upperCase, bool)
{
    // A language without a statement prints nothing rather than a marker text.
    text = m_allergenStatement.GetAllergenStatement(language, upperCase);
}

void CBaseFood::SetLabelOption(CLabelOption* option)
{
    if (option != m_labelOption.get())
        m_labelOption.reset(option);
}

void CBaseFood::SetPageLayoutList(CLabelPageLayoutList* list)
{
    if (list != m_pageLayoutList.get())
        m_pageLayoutList.reset(list);
}

double CBaseFood::GetGlycemicIndex(int, bool* storedValue)
{
    if (storedValue != nullptr)
        *storedValue = false;
    return m_glycemicIndex;
}

double CBaseFood::GetAvailableCarbohydrate(int, bool* storedValue)
{
    CNutrientFormatOption request(
        1, kWholeItem, CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredElseComputed);
    const double fiber = GetNutrientValue(kFiber, request);
    const double carbohydrate = GetNutrientValue(kCarbohydrate, request);
    if (storedValue != nullptr)
        *storedValue = request.IsStoredValue();
    if (fiber < 0 || carbohydrate < 0)
        return -1;
    return fiber > carbohydrate ? 0 : carbohydrate - fiber;
}

double CBaseFood::GetGlycemicLoad()
{
    const double index = GetGlycemicIndex(CNutrientFormatOption::kStoredElseComputed, nullptr);
    const double carbohydrate = GetAvailableCarbohydrate(CNutrientFormatOption::kStoredElseComputed, nullptr);
    if (index < 0 || carbohydrate < 0)
        return -1;
    return index * carbohydrate / 100;
}

int CBaseFood::GetOwnerId() const
{
    return IsUlvoItem() ? 0 : m_ownerId;
}

void CBaseFood::SetOwnerId(int ownerId)
{
    m_ownerId = ownerId < 0 || IsUlvoItem() ? 0 : ownerId;
}

bool CBaseFood::GetGroupFlag(int groupKey) const
{
    const bool member = IsInGroup(groupKey);
    return IsMajorAllergenGroup(groupKey) ? !member : member;
}

void CBaseFood::SetGroupFlag(int groupKey, bool flag)
{
    SetInGroup(groupKey, IsMajorAllergenGroup(groupKey) ? !flag : flag);
}

int CBaseFood::LoadIngredientStatement(_ConnectionPtr connection, long statementKey, std::string& error)
{
    if (statementKey < 1)
        return 0;
    m_ingredientStatement.SetKey(statementKey);
    // The statement's loader starts its own text afresh; the caller's text is
    // only ever appended to.
    std::string loadError;
    const int result = m_ingredientStatement.LoadFromDB(std::move(connection), loadError);
    error += loadError;
    return result;
}

int CBaseFood::SaveLabelOption(_ConnectionPtr connection, std::string& error)
{
    return m_labelOption ? m_labelOption->SaveToDB(std::move(connection), GetKey(), error) : 0;
}

int CBaseFood::SavePageLayouts(_ConnectionPtr connection, std::string& error)
{
    return m_pageLayoutList ? m_pageLayoutList->SaveToDB(std::move(connection), GetKey(), error) : 0;
}

int CBaseFood::SaveIngredientStatementInfo(_ConnectionPtr connection, long statementKey, std::string& error)
{
    if (GetKey() < 0)
        return 0;
    m_ingredientStatement.Reset();
    m_ingredientStatement.SetKey(statementKey);
    _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodName", L"PrimaryKey",
                                                 ado::adLockOptimistic);
    // An item not stored yet (a new one) has no row: it keeps the link and
    // its own save stores it.
    long formerStatement = -1;
    if (rs->GetRecordCount() == 1) {
        daxLayer::GetField(rs, L"IngStmtKey", formerStatement, -1L);
        daxLayer::SetField(rs, L"IngStmtKey", statementKey);
        rs->Update();
    }
    rs->Close();
    // A cleared statement that no other food shares goes with the link.
    if (statementKey <= 0 &&
        CPersist::DeleteIngredientStatementIfUnused(connection, formerStatement, error) != 0)
        return 1;
    std::string reason;
    const int result = LoadIngredientStatement(connection, statementKey, reason);
    if (result != 0)
        error += "The ingredient statement could not be read back from the database. " + reason;
    return result;
}

bool CBaseFood::SetFieldFromText(long fieldKey, const std::string& text, const CDelimitedTextOptions& options,
                                 std::string& error)
{
    long nutrientKey = -1;
    if (CEPFieldInfo(fieldKey, std::string(), 0, CEPFieldInfo::kNutrientClass).GetNutrientKey(nutrientKey)) {
        // The maker's values of the maker's items never change through an
        // import, just as the export leaves them empty.
        if (fieldKey <= kFirstUserKey && IsUlvoItem() && options.KeepsMakerNutrients())
            return true;
        if (!vdk::GetNutrientInfo(static_cast<int>(fieldKey)).IsCalculated() &&
            !SetNutrientValue(static_cast<int>(fieldKey), QuantityOf(text)) && m_nutrientList) {
            error +=
                "Field " + std::to_string(fieldKey) + ": \"" + text + "\" is not a value a food can hold.";
            return false;
        }
        return true;
    }

    const std::string value = options.UnquoteValue(text);
    bool numeric = false;
    switch (fieldKey) {
    case 10000:
    case 10091: {
        if (value.find('\t') != std::string::npos) {
            error += value;
            error += " cannot contain a tab char.";
            return false;
        }
        if (value.empty())
            error = "Name is empty";
        if (fieldKey == 10000)
            SetName(value);
        else
            SetCommonName(value);
        return true;
    }
    case 10001: {
        const int key = NumericOr(value, -1, numeric);
        if (!numeric)
            error = value;
        SetKey(key);
        // A key read from a file names a stored item, never a temporary one.
        SetTemporaryKey(false);
        if (key > kFirstUserKey)
            SetNutrientRefNum(key);
        return true;
    }
    case 10002:
        SetUlvoCode(NumericOr(value, 0, numeric));
        if (!numeric)
            error = value;
        return true;
    case 10003:
        if (CharacterCount(value) > kMaxUserCodeLength)
            error = "Too long: " + value;
        SetUserCode(value);
        return true;
    case 10004:
        SetUSDACode(NumericOr(value, -1, numeric));
        if (!numeric)
            error = value;
        return true;
    case 10010:
        SetProductKey(NumericOr(value, -1, numeric));
        return true;
    case 10015:
        SetSupplierKey(NumericOr(value, -1, numeric));
        return true;
    case 10011:
    case 10016: {
        // The lookups answer the record of key 0 when no name matches.
        const bool product = fieldKey == 10011;
        const std::string name = Trimmed(value);
        const auto found =
            product ? vdk::FindProductByName(name).GetKey() : vdk::FindSupplierByName(name).GetKey();
        const std::string foundName =
            product ? vdk::GetProductInfo(found).GetName() : vdk::GetSupplierInfo(found).GetName();
        const bool matched =
            !name.empty() && found >= 0 &&
            QString::fromStdString(foundName).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0;
        if (!matched && !value.empty())
            error = value + "not found.";
        if (product)
            SetProductKey(matched ? found : -1);
        else
            SetSupplierKey(matched ? found : -1);
        return true;
    }
    case 10020:
        SetCreateDate(TextToSystemTime(value));
        return true;
    case 10025:
        SetModifyDate(TextToSystemTime(value));
        return true;
    case 10060:
    case 10065:
    case 10070: {
        CCost cost;
        GetCost(cost);
        double quantity = cost.GetQuantity();
        int measureKey = cost.GetMeasureKey();
        double price = cost.GetCost();
        if (fieldKey == 10060)
            price = QuantityOf(value);
        else if (fieldKey == 10065)
            quantity = QuantityOf(value);
        else
            measureKey = FindMeasureKeyByText(value);
        cost.Set(quantity, measureKey, price);
        SetCost(cost);
        return true;
    }
    case 10080:
        SetNotes(value);
        return true;
    case 10045:
    case 10050:
    case 10055:
    case 10090:
        return true;
    default:
        return false;
    }
}

std::string CBaseFood::GetAllergenGroupsStatement(int language, bool withPrefix, bool upperCase)
{
    return CAllergenStatement(*this).BuildContainsStatement(language, withPrefix, upperCase);
}
