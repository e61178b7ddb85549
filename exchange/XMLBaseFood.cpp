/*
 * Moves the data that food handlers have in common between a food object and its XML element.
 * ReadNode and WriteNode each run a fixed series of steps, and derived handlers call them before
 * adding their own parts. Owners, products and suppliers travel by name and are matched to keys
 * through the connection, which is kept in m_groupPaths and must be set first. Reading steps put
 * their troubles into the log and mostly carry on, with m_droppedCount counting what was left out.
 * The nutrient methods stand outside both series and are called separately, once the item's groups
 * are known.
 */
#include "exchange/XMLBaseFood.h"

#include "foodmodel/AuditHandler.h"
#include "foodmodel/AuditItem.h"
#include "foodmodel/BaseFood.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foundation/persist/IngredientStatements.h"
#include "foundation/persist/Owners.h"
#include "foundation/text/DateText.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/NutrientFormatOption.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/ProductSupplierNames.h"
#include "refdata/records/NutrientInfo.h"
#include "refdata/records/PackedNutrientValue.h"
#include "settings/BarcodeData.h"

#include <cmath>
#include <vector>

namespace {

// A date attribute in local time as UTC; false when absent or unparsable.
bool ReadDate(CXMLDataNode& node, const char* name, const char* warning, SYSTEMTIME& utc, std::string& log)
{
    // The caller's date is written only on success, so after false it still holds what it held
    // before.
    SYSTEMTIME local{};
    if (node.GetAttribute(name).empty() || !node.GetAttribute(name, local))
        return false;
    // Only the year is raised; month and day stay. 3 May 1850 becomes 3 May 1900, and the caller's
    // warning goes into the log. This happens on the local date, before the conversion to UTC.
    if (local.wYear < 1900) {
        local.wYear = 1900;
        log += warning;
    }
    utc = LocalSystemTimeToUtc(local);
    return true;
}

} // namespace

void CXMLBaseFood::SetConnection(_ConnectionPtr connection)
{
    // The group path object holds the one copy of the connection. GetConnection takes it from
    // there, so group reading and the name lookups work on the same database.
    m_groupPaths.SetConnection(std::move(connection));
}

bool CXMLBaseFood::GetConnection(_ConnectionPtr& connection) const
{
    connection = m_groupPaths.GetConnection();
    // False means that no connection was set. Callers then skip their lookup, so files can be
    // handled without a database at the price of those fields.
    return static_cast<bool>(connection);
}

bool CXMLBaseFood::UsesPackedValues(const CBaseFood& item)
{
    // Reading and writing both ask here, so the two agree on the form of a value. The answer
    // depends on the item's groups: when nutrient data is read, the groups must already be in
    // place, or packed numbers would be taken as plain ones.
    return item.IsUlvoItem() || item.IsInGroup(kPackedValuesGroupKey);
}

void CXMLBaseFood::NoteDropped(std::string& log, const std::string& what)
{
    // Count and message are kept together, so that a caller can tell from the number alone that
    // something was left out.
    ++m_droppedCount;
    log += "Left out: " + what + ". ";
}

void CXMLBaseFood::NoteUserNutrient(int nutrientKey)
{
    // The last reference key itself does not count as a user nutrient; the first key noted is the
    // one after it. A key seen twice is kept once.
    if (nutrientKey > kLastReferenceNutrientKey)
        m_userNutrientKeys.AddUnique(nutrientKey);
}

// ---- reading ----

bool CXMLBaseFood::ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    // Kept in a member while this element is read, because ReadGroups passes it on to the path
    // reader. It is emptied when absent and again at the end, so that one element's version is not
    // applied to the next.
    if (!node.GetAttribute("version", m_readVersion))
        m_readVersion.clear();
    ReadCommonAttributes(node, item, log);
    ReadOwnerName(node, item);
    ReadProduct(node, item);
    ReadSupplier(node, item);
    if (item.HasLabelOption() && !ReadLabelOption(node, item, log))
        log += "The label options of \"" + item.GetName() + "\" could not be read. ";
    // The result is dropped on purpose of the flow: a statement that fails does not stop the steps
    // after it, and its message is already in the log.
    ReadIngredientStatement(node, item, false, log);
    if (item.HasPageLayoutList())
        ReadPageLayout(node, item);
    ReadBarcode(node, item, log);
    ReadGroups(node, item, log);
    // ReadYield searches inside the yield element, not in this node, so the search position of
    // this loop survives the call.
    for (CXMLDataNode* yield = node.FindFirstChild("Yield"); yield != nullptr;
         yield = node.FindNextChild("Yield"))
        ReadYield(*yield, item);
    ReadAudits(node, item);
    m_readVersion.clear();
    return true;
}

void CXMLBaseFood::ReadCommonAttributes(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    std::string text;
    int number = 0;
    // Absent or empty names leave the item's own in place, so an update record may carry just the
    // fields it changes. The numbers below follow the same rule for absent attributes, but a zero
    // that is present is taken.
    if (node.GetAttribute("description", text) && !text.empty())
        item.SetName(text);
    if (node.GetAttribute("commonName", text) && !text.empty())
        item.SetCommonName(text);
    if (node.GetAttribute("ulvoCode", number))
        item.SetUlvoCode(number);
    if (node.GetAttribute("primaryKey", number))
        item.SetKey(number);
    if (node.GetAttribute("nutrientRefNum", number))
        item.SetNutrientRefNum(number);
    if (node.GetAttribute("userCode", text) && !text.empty())
        item.SetUserCode(text);
    if (node.GetAttribute("usdaCode", number))
        item.SetUSDACode(number);
    // One variable serves both dates. That works because each setter runs only after ReadDate has
    // filled it.
    SYSTEMTIME date{};
    if (ReadDate(node, "createDate",
                 "Warning: Creation date year imported is less than 1900. Year was changed to 1900. ", date,
                 log))
        item.SetCreateDate(date);
    if (ReadDate(node, "modifyDate",
                 "Warning: Modify date year imported is less than 1900. Year was changed to 1900. ", date,
                 log))
        item.SetModifyDate(date);
    // Unlike the names above, a memo element that is present but empty does replace the notes.
    // WriteMemo leaves the element out for empty notes, so such a file does not touch them.
    if (CXMLDataNode* memo = node.FindFirstChild("memo"))
        item.SetNotes(memo->GetText());
    double glycemicIndex = 0;
    if (node.GetAttribute("glycemicIndex", glycemicIndex))
        item.SetGlycemicIndex(glycemicIndex);
}

void CXMLBaseFood::ReadOwnerName(CXMLDataNode& node, CBaseFood& item)
{
    _ConnectionPtr connection;
    std::string name;
    // The connection is asked for last, so an absent or empty name ends the step without it.
    // WriteOwnerName writes an empty name for an item without an owner.
    if (!node.GetAttribute("ownerName", name) || name.empty() || !GetConnection(connection))
        return;
    long ownerId = 0;
    std::string error;
    // Zero is success here. On another result the item keeps the owner it had, and the error text
    // is not passed on.
    if (CPersist::GetOwnerIdByFullName(connection, name, ownerId, true, error) == 0)
        item.SetOwnerId(static_cast<int>(ownerId));
}

void CXMLBaseFood::ReadProduct(CXMLDataNode& node, CBaseFood& item)
{
    // The name is resolved to a key of the connected database, since a key from the sending
    // database would mean nothing here. The conditions run from left to right: no lookup is made
    // for an empty name or without a connection, and the item keeps its product key.
    _ConnectionPtr connection;
    std::string name;
    long key = -1;
    if (node.GetAttribute("product", name) && !name.empty() && GetConnection(connection) &&
        CPersist::FindOrAddProduct(connection, name, key, true))
        item.SetProductKey(static_cast<int>(key));
}

void CXMLBaseFood::ReadSupplier(CXMLDataNode& node, CBaseFood& item)
{
    // Works as ReadProduct does, with the supplier list.
    _ConnectionPtr connection;
    std::string name;
    long key = -1;
    if (node.GetAttribute("supplier", name) && !name.empty() && GetConnection(connection) &&
        CPersist::FindOrAddSupplier(connection, name, key, true))
        item.SetSupplierKey(static_cast<int>(key));
}

void CXMLBaseFood::ReadBarcode(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    std::string text;
    // An empty attribute is treated like an absent one and does not clear the item's code.
    if (node.GetAttribute("UPCABarcodeData", text) && !text.empty())
        TakeBarcode(text, item, log);
}

void CXMLBaseFood::TakeBarcode(const std::string& text, CBaseFood& item, std::string& log)
{
    // Shared by the UPCABarcodeData attribute and the text element of labels. The text is parsed
    // into a local value, so the item's present code stays until the new one has passed both tests
    // below.
    CBarcodeData barcode;
    barcode.FromText(text);
    // A record without a code is no bar code: taking it would give the item
    // one that the next export writes.
    const bool anyPart = !barcode.GetProductType().empty() || !barcode.GetManufacturerCode().empty() ||
                         !barcode.GetProductCode().empty();
    if (!anyPart)
        return;
    // A code that cannot be printed (a number-system digit missing, a part
    // of the wrong length) would be dropped when the item is saved: it is
    // refused here, where the file can be named.
    if (!barcode.IsValidCode()) {
        // The parts are put into the message with hyphens between them, so that the user can find
        // the refused code in the file. The item keeps the code it had.
        NoteDropped(log, "the UPC-A code \"" + barcode.GetProductType() + "-" +
                             barcode.GetManufacturerCode() + "-" + barcode.GetProductCode() +
                             "\", which needs a number-system digit and two five-digit codes");
        return;
    }
    item.SetBarcodeData(barcode);
}

void CXMLBaseFood::ReadGroups(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    // An element without groups says nothing of them: an update record that
    // carries none leaves the stored item's groups as they are.
    if (node.CountChildren("GroupData") == 0)
        return;
    // Once the file names groups, its list replaces the item's list and is not merged with it.
    item.ClearGroups();
    // Negative keys stand for no group and are passed over: from 12, -1 and 40 the item ends up in
    // groups 12 and 40.
    for (long key : m_groupPaths.ReadGroups(node, m_readVersion, log))
        if (key >= 0)
            item.SetInGroup(static_cast<int>(key), true);
}

void CXMLBaseFood::ReadYield(CXMLDataNode& node, CBaseFood& item)
{
    // A yield without a key is handled under key -1, both when looking for an existing property
    // and when storing the new one.
    int yieldKey = -1;
    if (!node.GetAttribute("yieldKey", yieldKey))
        yieldKey = -1;
    // The work is done on a separate property that starts as a copy of the item's own for this
    // yield. Details the file does not mention are thus carried over, and an early return leaves
    // the item as it was.
    auto property = std::make_unique<CBaseFoodProperty>();
    if (const CBaseFoodProperty* existing = item.GetPropertyByYieldKey(yieldKey))
        property->CopyFrom(*existing);
    property->SetYieldKey(yieldKey);

    // The -1 is put back after a failed read, so that the validity test sees a clear "not given"
    // whatever the failed read left behind. The same pattern is used for measures and cost below.
    double cookedYield = -1;
    double percentRefuse = -1;
    if (!node.GetAttribute("cookedYield", cookedYield))
        cookedYield = -1;
    if (!node.GetAttribute("percentRefuse", percentRefuse))
        percentRefuse = -1;
    // Yield and refuse are judged as a pair. If the pair is not valid, the measures and cost under
    // it are not read either.
    const CCookedYield yield(cookedYield, percentRefuse);
    if (!yield.IsValid())
        return;
    property->SetCookedYield(yield);

    for (CXMLDataNode* child = node.FindFirstChild("measure"); child != nullptr;
         child = node.FindNextChild("measure")) {
        // Declared inside the loop, so values of one measure cannot leak into the next that lacks
        // them.
        double quantity = -1;
        int measureKey = -1;
        double gramWeight = -1;
        bool userAdded = false;
        bool servingSize = false;
        if (!child->GetAttribute("isServingSize", servingSize))
            servingSize = false;
        if (!child->GetAttribute("quantity", quantity))
            quantity = -1;
        if (!child->GetAttribute("measureKey", measureKey))
            measureKey = -1;
        if (!child->GetAttribute("gramWeight", gramWeight))
            gramWeight = -1;
        if (!child->GetAttribute("userAdded", userAdded))
            userAdded = false;
        // An invalid measure is passed over alone; the other measures of the yield are still
        // added.
        const CBaseFoodMeasure measure(quantity, measureKey, gramWeight, userAdded, servingSize);
        if (measure.IsValid())
            property->AddMeasure(measure);
    }
    // A yield has one cost: only the first cost element is looked at. An invalid one leaves the
    // cost copied from the existing property.
    if (CXMLDataNode* child = node.FindFirstChild("cost")) {
        double quantity = -1;
        int measureKey = 0;
        double cost = -1;
        if (!child->GetAttribute("quantity", quantity))
            quantity = -1;
        if (!child->GetAttribute("measureKey", measureKey))
            measureKey = 0;
        if (!child->GetAttribute("cost", cost))
            cost = -1;
        CCost value;
        value.Set(quantity, measureKey, cost);
        if (value.IsValid())
            property->SetCost(value);
    }
    // Last gate before the item is changed: until here the work was done on the separate property.
    if (property->IsValid())
        item.AddProperty(property);
}

void CXMLBaseFood::ReadAudits(CXMLDataNode& node, CBaseFood& item)
{
    CAuditHandler& audits = item.GetAuditHandler();
    CXMLDataNode* list = node.FindFirstChild("auditList");
    // An item whose handler keeps no audit list is passed over, as is a file without one.
    if (!audits.HasAuditList() || list == nullptr)
        return;
    for (CXMLDataNode* entry = list->FindFirstChild("auditEntry"); entry != nullptr;
         entry = list->FindNextChild("auditEntry")) {
        int key = 0;
        std::string owner;
        SYSTEMTIME local{};
        // An entry needs its key, owner and date; if one of them is absent or unreadable the entry
        // is skipped and the next one is read.
        if (!entry->GetAttribute("auditKey", key) || !entry->GetAttribute("auditOwnerName", owner) ||
            !entry->GetAttribute("auditDateTime", local))
            continue;
        CAuditItem audit;
        audit.SetKey(key);
        audit.SetOwnerName(owner);
        // Cut to the day in local time, then converted. Five hours behind UTC, 10 March 14:30
        // becomes local midnight, which is 05:00 UTC, and WriteAudits turns it back into 10 March.
        // Converting first would cut at UTC midnight, which is 9 March 19:00 local, and the entry
        // would slip a day.
        audit.SetModifyDate(LocalSystemTimeToUtc(DateOnly(local)));
        audit.SetComment(entry->GetText());
        audits.AddAuditItem(audit);
    }
}

namespace {

std::string Stripped(const std::string& s)
{
    // For two blanks, "salt" and one blank, first is 2 and last is 5, so 4 characters are taken
    // from position 2. An empty or all-blank text finds no first character and gives an empty
    // string before substr could be called with a position out of range.
    const auto first = s.find_first_not_of(" \t\r\n");
    const auto last = s.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

} // namespace

bool CXMLBaseFood::ReadIngredientStatement(CXMLDataNode& node, CBaseFood& item, bool trim, std::string& log)
{
    _ConnectionPtr connection;
    // Tested first because the search for a stored statement needs it. Without a connection the
    // item's statement stays as it is.
    if (!GetConnection(connection))
        return false;
    CIngredientStatementInfo statement;
    for (CXMLDataNode* child = node.FindFirstChild("ingredientStmt"); child != nullptr;
         child = node.FindNextChild("ingredientStmt")) {
        // A missing, unreadable or out-of-range language counts as language 1, so a text marked 7
        // lands in language 1. This keeps the calls below within 1 to 3.
        int language = 1;
        if (!child->GetAttribute("languageEnum", language) || language < 1 || language > 3)
            language = 1;
        // A text no user gave says so in the file; any other is the file's own.
        bool userAdded = true;
        if (!child->GetAttribute("userAdded", userAdded))
            userAdded = true;
        statement.SetLanguageData(language, userAdded, child->GetAttribute("ingStmtAltName"),
                                  child->GetAttribute("ingStmtText"));
    }
    // The editor holds no longer text: neither may a file bring one in.
    if (!statement.IsShorterThan(CIngredientStatementInfo::kMaxTextLength + 1)) {
        // The limit is tested as shorter than the maximum plus one, so a text of exactly the
        // maximum length still passes. A statement that is too long is counted as dropped, and the
        // item keeps its earlier one.
        ++m_droppedCount;
        log += std::string(CIngredientStatementInfo::kTextTooLongMessage) + ". ";
        return false;
    }
    if (trim) {
        // Stripped returns new strings, so the entry can be overwritten while the reference to it
        // is still held. ReadNode asks for no trimming; this is for callers that pass true.
        for (long language = 1; language <= 3; ++language) {
            const CISData& entry = statement.GetLanguageData(language);
            statement.SetLanguageData(language, entry.GetUserAdded(), Stripped(entry.GetAltName()),
                                      Stripped(entry.GetText()));
        }
    }
    // A statement stored already is shared rather than duplicated, where it
    // says what the file says in every language the file gives: one that
    // differs in French or Spanish is another recipe's, and sharing it would
    // lose this one's text. The item's own save stores a new one, so reading
    // writes nothing.
    bool result = true;
    // The statement is handed over both as what to look for and as the place for the result. An
    // empty one is not looked up, as there is no text to match.
    std::string error;
    if (!statement.IsEmpty() &&
        CPersist::FindAgreeingIngredientStatement(connection, statement, statement, error) != 0) {
        // A failed search does not end the method: the item still takes the statement below, and
        // the log and the false result tell the caller.
        log += error;
        result = false;
    }
    item.SetIngredientStatementInfo(statement);
    return result;
}

bool CXMLBaseFood::ReadNutrientData(CXMLDataNode& nutrientNode, CBaseFood& item)
{
    int nutrientKey = 0;
    // False tells the caller that the element names no known nutrient. A known nutrient without a
    // usable value is no failure and returns true further down.
    if (!nutrientNode.GetAttribute("nutrientId", nutrientKey) || !vdk::IsNutrientKey(nutrientKey))
        return false;
    double value = -1;
    // The key limit must match the one in WriteNutrientData: below the last reference key the
    // number is packed, from that key on it is plain, even for an item that uses packed values.
    if (UsesPackedValues(item) && nutrientKey < kLastReferenceNutrientKey) {
        double packed = 0;
        // The writer stores the packed integer as a floating-point number, so it is rounded back
        // to a whole number before unpacking. A plain cast would cut 1233.9999 to 1233 where 1234
        // was meant.
        value = nutrientNode.GetAttribute("value", packed)
                    ? UnpackNutrientValue(static_cast<std::int32_t>(std::llround(packed)))
                    : -1;
    } else if (!nutrientNode.GetAttribute("value", value)) {
        value = -1;
    }
    // The exact comparison works because -1 is assigned as a mark for "no value" and not computed.
    // Calculated nutrients are not taken from a file, just as WriteNutrientData does not write
    // them.
    if (value == -1 || vdk::GetNutrientInfo(nutrientKey).IsCalculated())
        return true;
    return item.SetNutrientValue(nutrientKey, value);
}

// ---- writing ----

bool CXMLBaseFood::WriteNode(CXMLDataNode& node, CBaseFood& item)
{
    // Name and version come from virtual methods, so this one body serves handlers with different
    // element names. The order of the steps below gives the order of the children in the file.
    node.SetName(GetElementName());
    node.SetAttribute("version", GetCurrentVersion());
    WriteOwnerName(node, item);
    WriteCommonAttributes(node, item);
    WriteMemo(node, item);
    WriteProduct(node, item);
    WriteSupplier(node, item);
    WriteDates(node, item);
    WriteGroups(node, item);
    WriteYields(node, item);
    WriteAudits(node, item);
    if (item.HasLabelOption())
        WriteLabelOption(node, item);
    WriteIngredientStatement(node, item);
    if (item.HasPageLayoutList())
        WritePageLayout(node, item);
    WriteBarcode(node, item);
    return true;
}

void CXMLBaseFood::WriteOwnerName(CXMLDataNode& node, CBaseFood& item)
{
    // The attribute is written empty for an item without an owner. ReadOwnerName ignores an empty
    // name, so such a file does not change the owner on the receiving side.
    if (item.GetOwnerId() <= 0) {
        node.SetAttribute("ownerName", std::string());
        return;
    }
    _ConnectionPtr connection;
    std::string name;
    std::string error;
    // When the name cannot be fetched the attribute is left out, which the reader treats the same
    // way as an empty one.
    if (GetConnection(connection) &&
        CPersist::GetOwnerFullNameById(connection, name, item.GetOwnerId(), error) == 0)
        node.SetAttribute("ownerName", name);
}

void CXMLBaseFood::WriteCommonAttributes(CXMLDataNode& node, CBaseFood& item)
{
    node.SetAttribute("description", item.GetNameOfKind(0));
    node.SetAttribute("commonName", item.GetNameOfKind(2));
    node.SetAttribute("primaryKey", item.GetKey());
    node.SetAttribute("nutrientRefNum", item.GetNutrientRefNum());
    node.SetAttribute("ulvoCode", item.GetUlvoCode());
    node.SetAttribute("userCode", item.GetUserCode());
    node.SetAttribute("usdaCode", item.GetUSDACode());
    node.SetAttribute("glycemicIndex", item.GetGlycemicIndex(2, nullptr));
}

void CXMLBaseFood::WriteMemo(CXMLDataNode& node, CBaseFood& item)
{
    // No element at all is written for empty notes, because a reader that finds an empty memo
    // would clear the notes of its own item.
    if (item.GetNotes().empty())
        return;
    auto memo = std::make_unique<CXMLDataNode>("memo");
    memo->SetText(item.GetNotes());
    // As CDATA the notes may hold characters such as < and & without being taken for markup.
    memo->m_bCDATA = true;
    node.AddChild(std::move(memo));
}

void CXMLBaseFood::WriteProduct(CXMLDataNode& node, CBaseFood& item)
{
    // Key 0 is a real product; only negative keys mean none. The name is written because
    // ReadProduct looks the product up by it.
    if (item.GetProductKey() >= 0)
        node.SetAttribute("product", vdk::GetProductInfo(item.GetProductKey()).GetName());
}

void CXMLBaseFood::WriteSupplier(CXMLDataNode& node, CBaseFood& item)
{
    // The same rule as for products: a negative key writes no attribute.
    if (item.GetSupplierKey() >= 0)
        node.SetAttribute("supplier", vdk::GetSupplierInfo(item.GetSupplierKey()).GetName());
}

void CXMLBaseFood::WriteDates(CXMLDataNode& node, CBaseFood& item)
{
    // ReadDate takes both attributes as local time, so the dates written here have to be local
    // ones too.
    node.SetAttribute("createDate", DateOnly(item.GetCreateDate(true)));
    node.SetAttribute("modifyDate", DateOnly(item.GetModifyDate(true)));
}

void CXMLBaseFood::WriteGroups(CXMLDataNode& node, CBaseFood& item)
{
    // The keys are collected first because the path writer takes the whole list in one call.
    std::vector<long> keys;
    for (int i = 0; i < item.GetGroupCount(); ++i)
        keys.push_back(item.GetGroupAt(i));
    m_groupPaths.WriteGroups(node, keys);
}

void CXMLBaseFood::WriteYields(CXMLDataNode& node, CBaseFood& item)
{
    for (int i = 0; i < item.GetPropertyCount(); ++i) {
        // An element is added for each property, even if nothing valid can be put into it.
        auto element = std::make_unique<CXMLDataNode>("Yield");
        const CBaseFoodProperty* property = item.GetPropertyAt(i);
        if (property != nullptr && property->IsValid()) {
            element->SetAttribute("yieldKey", property->GetYieldKey());
            const CCookedYield yield = property->GetCookedYield();
            // Carries validity down the chain: cost and measures are written only while the parts
            // before them were valid. A property without a cost skips that part and leaves the
            // flag as it was.
            bool more = yield.IsValid();
            if (more) {
                element->SetAttribute("cookedYield", yield.GetCookedYieldPercent());
                element->SetAttribute("percentRefuse", yield.GetPercentRefuse());
            }
            if (more && property->HasCost()) {
                const CCost cost = property->GetCost();
                more = cost.IsValid();
                if (more) {
                    auto child = std::make_unique<CXMLDataNode>("cost");
                    child->SetAttribute("quantity", cost.GetQuantity());
                    child->SetAttribute("cost", cost.GetCost());
                    child->SetAttribute("measureKey", cost.GetMeasureKey());
                    element->AddChild(std::move(child));
                }
            }
            for (int m = 0; more && m < property->GetMeasureCount(); ++m) {
                const CBaseFoodMeasure measure = property->GetMeasureAt(m);
                // One invalid measure is left out alone; the ones after it are still written.
                if (!measure.IsValid())
                    continue;
                auto child = std::make_unique<CXMLDataNode>("measure");
                child->SetAttribute("quantity", measure.GetQuantity());
                child->SetAttribute("measureKey", measure.GetMeasureKey());
                child->SetAttribute("gramWeight", measure.GetGramWeight());
                // The flags travel when set, so that a recipe's serving size
                // stays its serving size in the receiving database.
                if (measure.IsUserAdded())
                    child->SetAttribute("userAdded", true);
                if (measure.IsServingSize())
                    child->SetAttribute("isServingSize", true);
                element->AddChild(std::move(child));
            }
        }
        node.AddChild(std::move(element));
    }
}

void CXMLBaseFood::WriteAudits(CXMLDataNode& node, CBaseFood& item)
{
    CAuditHandler& audits = item.GetAuditHandler();
    _ConnectionPtr connection;
    // A count of -1 means that the item keeps no audit list, which differs from 0: a list that
    // exists but is empty still gives an empty auditList element.
    if (audits.GetAuditCount() == -1 || !GetConnection(connection))
        return;
    // The parent owns the list from here on. The returned pointer is used to fill it in place.
    CXMLDataNode* list = node.AddChild(std::make_unique<CXMLDataNode>("auditList"));
    for (int i = 0; i < audits.GetAuditCount(); ++i) {
        CAuditItem audit;
        audits.GetAuditItem(audit, i);
        auto entry = std::make_unique<CXMLDataNode>("auditEntry");
        entry->SetAttribute("auditKey", audit.GetKey());
        entry->SetAttribute("auditOwnerName", audit.GetOwnerName());
        // The UTC date is turned to local time before the time of day is dropped, the mirror of
        // ReadAudits; the other order could show the neighbouring day.
        entry->SetAttribute("auditDateTime", DateOnly(UTCToLocalSystemTime(audit.GetModifyDate())));
        entry->SetText(audit.GetComment());
        entry->m_bCDATA = true;
        list->AddChild(std::move(entry));
    }
}

void CXMLBaseFood::WriteIngredientStatement(CXMLDataNode& node, CBaseFood& item)
{
    // The file carries the statement as stored; the reader's own settings
    // decide how it is printed there.
    for (int language = 1; language <= 3; ++language) {
        // An element goes out for each language even when its text is empty. It then has no
        // userAdded attribute, and the reader assumes true.
        auto element = std::make_unique<CXMLDataNode>("ingredientStmt");
        std::string name;
        std::string text;
        item.GetIngredientStatementName(name, false, language);
        item.GetIngredientStatementInfo().GetStatementText(text, language);
        element->SetAttribute("languageEnum", language);
        element->SetAttribute("ingStmtAltName", name);
        element->SetAttribute("ingStmtText", text);
        // Whose each text is goes with it, so that the reader checks a text
        // the program built as built text and keeps a typed one as typed,
        // and a round trip keeps where each text came from.
        if (!text.empty())
            element->SetAttribute("userAdded",
                                  item.GetIngredientStatementInfo().GetLanguageData(language).GetUserAdded());
        node.AddChild(std::move(element));
    }
}

void CXMLBaseFood::WriteBarcode(CXMLDataNode& node, CBaseFood& item)
{
    const CBarcodeData barcode = item.GetBarcodeData();
    // Format code -1 marks an item without a bar code; leaving the attribute out keeps the reader
    // from touching the code of its own item.
    if (barcode.GetFormatCode() != -1)
        node.SetAttribute("UPCABarcodeData", barcode.ToText());
}

bool CXMLBaseFood::WriteNutrientData(CXMLDataNode& node, CBaseFood& item)
{
    // Asked once before the loop, as it depends on the item and not on the nutrient.
    const bool packed = UsesPackedValues(item);
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo info = vdk::GetNutrientInfoAt(i);
        const int key = info.GetNutrientKey();
        if (info.IsCalculated())
            continue;
        CNutrientFormatOption request(1.0, 99, 6, 1);
        const double value = item.GetNutrientValue(key, request);
        // A nutrient without a value is left out, while a true zero is written, so the reader can
        // tell unknown from none.
        if (value == -1)
            continue;
        auto element = std::make_unique<CXMLDataNode>("nutrientData");
        element->SetAttribute("nutrientId", key);
        // Packing stops below the last reference key, as in ReadNutrientData; the two tests have
        // to be changed together. The packed integer is cast so that both branches give a double.
        element->SetAttribute("value", packed && key < kLastReferenceNutrientKey
                                           ? static_cast<double>(PackNutrientValue(value))
                                           : value);
        node.AddChild(std::move(element));
        // Reached only for nutrients that were written, so the list names the user nutrients this
        // export really uses and not every one that is defined.
        if (key > kLastReferenceNutrientKey)
            m_userNutrientKeys.AddUnique(key);
    }
    return true;
}
