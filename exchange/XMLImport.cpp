// The import loop of the exchange driver: each element of a chosen kind is
// matched against the database, resolved under the user's policy and
// written, merged or skipped in a transaction of its own.
//
// The order for one element keeps every question out of the transaction:
// the duplicate check, the access check and the policy (with the "Replace
// Database Item" question) come first, reading nothing into the database;
// then the transaction opens, the element is read, the stored item (when
// replaced) is deleted and the new one saved under the stored key, and the
// transaction ends. A question that a reader puts while the element is read
// (an overridden moisture or fat value) rolls the transaction back, is asked
// once, and the element is read again with the answer.

#include "exchange/ImportPolicy.h"
#include "exchange/XMLImportExport.h"
#include "exchange/XMLRecipe.h"

#include "foodmodel/BaseFood.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/DuplicateChecks.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/IngredientStatements.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/persist/SecurityGroups.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/LogonUserName.h"
#include "foundation/services/ProgressDisplay.h"
#include "foundation/text/ClassicLocale.h"
#include "foundation/text/DateText.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/ServerWait.h"
#include "platform/win/WorkstationIdentity.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/ProductSupplierNames.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

namespace {

// The log line of an item the file has exactly as it is stored.
constexpr const char* kAlreadyAsTheFileHasIt =
    " : Already in the database as the file has it; nothing to update.";

// The root element of every exchange file.
constexpr const char* kExchangeRootName = "data";
// Keys below this belong to the items the maker ships.
constexpr long kFirstUserKey = 2000000;
constexpr long kFullAccess = 2;

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

// A value a message echoes (a name, a text the file brought) is cut to a
// length a reader takes in: a file may hold names of megabytes.
std::string Echoed(const std::string& value)
{
    constexpr std::size_t kMaxEchoedCharacters = 100;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // UTF-8 continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == kMaxEchoedCharacters)
            return value.substr(0, i) + "...";
    }
    return value;
}

// A cause read from elsewhere ends a message as one sentence: its own full
// stop is not doubled.
std::string Sentence(const std::string& cause)
{
    return !cause.empty() && cause.back() == '.' ? cause : cause + ".";
}

// While an import runs, message boxes that readers would show go into the
// import's log instead: nothing is shown while a transaction is open.
class CMessagesToLog
{
public:
    explicit CMessagesToLog(std::vector<std::string>& log)
        : m_previous(GetApplicationServices().GetMessageDisplay())
    {
        GetApplicationServices().SetMessageDisplay([&log](const std::string& text) { log.push_back(text); });
    }
    ~CMessagesToLog() { GetApplicationServices().SetMessageDisplay(std::move(m_previous)); }
    CMessagesToLog(const CMessagesToLog&) = delete;
    CMessagesToLog& operator=(const CMessagesToLog&) = delete;

private:
    CApplicationServices::MessageFunction m_previous;
};

// The recipe reader's question about an overridden value, while an element
// is read inside its transaction: the question is only noted (and answered
// "skip" for now) unless an answer was already given for this element.
class CDeferredOverrideQuestion
{
public:
    CDeferredOverrideQuestion()
    {
        m_application = CXMLRecipe::InstallOverrideQuestion([this](const std::string& text) {
            if (m_answer)
                return *m_answer;
            if (!m_question)
                m_question = text;
            return static_cast<int>(CXMLRecipe::kSkipAdjustment);
        });
    }
    ~CDeferredOverrideQuestion() { CXMLRecipe::InstallOverrideQuestion(std::move(m_application)); }
    CDeferredOverrideQuestion(const CDeferredOverrideQuestion&) = delete;
    CDeferredOverrideQuestion& operator=(const CDeferredOverrideQuestion&) = delete;

    void StartElement()
    {
        m_answer.reset();
        m_question.reset();
    }
    // A question was put that the application has yet to answer: the
    // element must not be written with the provisional answer.
    bool HasUnasked() const { return m_question && !m_answer && m_application; }
    // True when a question was put and the application can answer it: the
    // answer is taken now, outside any transaction.
    bool AskPending()
    {
        if (!m_question || m_answer || !m_application)
            return false;
        m_answer = m_application(*m_question);
        return true;
    }

private:
    CXMLRecipe::OverrideQuestion m_application;
    std::optional<std::string> m_question;
    std::optional<int> m_answer;
};

CDeferredOverrideQuestion* g_deferredQuestion = nullptr;

// The lookups a rolled-back read may have added to the program-wide lists
// (products, suppliers, groups) are read again, so that no later item is
// given a key whose row is gone.
void ReloadLookups(const _ConnectionPtr& connection)
{
    std::string error;
    vdk::LoadProductList(connection, error);
    vdk::LoadSupplierList(connection, error);
    if (vdk::GetBaseFoodGroupCount() > 0) {
        vdk::ClearPrimaryBasefoodGroup(true);
        CLongVector types("2,1,3,5");
        CLongVector excluded;
        vdk::LoadPrimaryBasefoodGroup(connection, types, excluded, error, nullptr);
    }
}

int DeleteStoredItem(const _ConnectionPtr& connection, long key, long dataType, std::string& error)
{
    switch (dataType) {
    case CXMLImportExport::kIngredientType:
        return CPersist::DeleteIngredient(connection, key, error);
    case CXMLImportExport::kRecipeType:
        return CPersist::DeleteRecipe(connection, key, error);
    case CXMLImportExport::kPersonType:
        return CPersist::DeletePerson(connection, key, error);
    case CXMLImportExport::kLabelType:
        return CPersist::DeleteLabel(connection, key, error);
    default:
        error += "Unknown item type " + std::to_string(dataType) + ".";
        return 1;
    }
}

// The yields of the stored item that recipes use: the item replacing it
// must have each of them, or those recipes would lose their amounts.
bool KeepsUsedYields(const _ConnectionPtr& connection, long key, const CBaseFoodInterface& item,
                     std::string& missing)
{
    _RecordsetPtr rs = connection->Query(L"SELECT DISTINCT ItemYieldKey FROM RecipeItem WHERE ItemKey = ?",
                                         {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        std::int64_t yieldKey = 0;
        if (!rs->GetValue(L"ItemYieldKey").ToInt64(yieldKey) || yieldKey < 1)
            continue;
        if (item.GetPropertyByYieldKey(static_cast<int>(yieldKey)) == nullptr) {
            missing = std::to_string(yieldKey);
            return false;
        }
    }
    return true;
}

// Whether the current user may change the stored item: the permission on
// it, the database's default level already applied, must be full access.
bool MayChange(const _ConnectionPtr& connection, long key)
{
    long level = 0;
    std::string error;
    return CPersist::GetItemPermission(connection, key, std::string(), level, error) == 0 &&
           level >= kFullAccess;
}

// Whether the stored item under the key carries the name (in the letter
// case rule of the name check): a key alone does not make an item the same.
bool StoredUnderKeyWithName(const _ConnectionPtr& connection, long key, const std::string& name)
{
    _RecordsetPtr rs = connection->Query(
        L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = ? AND " +
            ado::sql::FoldedEquals(L"BaseFoodName", L"Description", connection->GetProvider()),
        {ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromUtf8(name)});
    std::int64_t count = 0;
    return !rs->GetEndOfFile() && rs->GetValue(L"N").ToInt64(count) && count > 0;
}

bool KeyIsStored(const _ConnectionPtr& connection, long key)
{
    _RecordsetPtr rs = connection->Query(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = ?",
                                         {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
    std::int64_t count = 0;
    return !rs->GetEndOfFile() && rs->GetValue(L"N").ToInt64(count) && count > 0;
}

// The numbers the readers take, with the range each field may hold: what
// lies outside would be stored wrapped, clipped or as an infinity.
struct NumberRule
{
    const char* element;
    const char* attribute;
    double min;
    double max;
};

constexpr NumberRule kNumberRules[] = {
    // Packed values are 32-bit codes; -1 and -2 mean "no value".
    {"nutrientData", "value", -2, 2147483647.0},
    // Stored as 16-bit numbers; a negative yield is skipped by the reader.
    {"Yield", "cookedYield", -32768, 32767},
    {"Yield", "percentRefuse", -32768, 32767},
    {"measure", "quantity", -1, 1e9},
    {"measure", "gramWeight", -1, 1e9},
    {"cost", "quantity", -1, 1e9},
    {"cost", "cost", -1, 1e12},
    {"RecipeItem", "itemQuantity", -1, 1e9},
    {"ingredient", "glycemicIndex", -1, 1e6},
    {"recipe", "glycemicIndex", -1, 1e6},
    {"label", "glycemicIndex", -1, 1e6},
};

// Attributes that hold the user's texts, whatever they look like.
constexpr const char* kTextAttributes[] = {"description",    "commonName",  "userCode", "ownerName",
                                           "product",        "supplier",    "ItemName", "groupName",
                                           "ingStmtAltName", "ingStmtText", "itemMemo", "itemQuantityText"};

// A number beyond a double's range in an attribute of no known rule ("1e400"
// where a count or an amount is meant): a text that is wholly a decimal
// number and yet no finite one.
bool IsOverflowingNumber(const std::string& attribute, const std::string& text)
{
    for (const char* name : kTextAttributes)
        if (attribute == name)
            return false;
    if (text.empty() || text.find_first_not_of("0123456789+-.eE \t") != std::string::npos ||
        text.find_first_of("0123456789") == std::string::npos)
        return false;
    char* end = nullptr;
    const double value = ClassicStrtod(text.c_str(), &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == nullptr || *end != '\0')
        return false;
    double checked = 0;
    return !CXMLDataNode::ParseDecimal(text, checked) || !std::isfinite(value);
}

std::string NumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

} // namespace

bool CXMLImportExport::CheckNumbers(const CXMLDataNode& element, std::string& error)
{
    for (const auto& [attribute, text] : element.Attributes()) {
        const NumberRule* rule = nullptr;
        for (const NumberRule& candidate : kNumberRules)
            if (element.GetName() == candidate.element && attribute == candidate.attribute)
                rule = &candidate;
        if (rule == nullptr && !IsOverflowingNumber(attribute, text))
            continue;
        if (rule != nullptr && text.empty())
            continue;
        double value = 0;
        const bool number = CXMLDataNode::ParseDecimal(text, value);
        if (number && (rule == nullptr || (value >= rule->min && value <= rule->max)))
            continue;
        error = "the value \"" + Echoed(text) + "\" of " + element.GetName() + "/" + attribute + " is not ";
        error += rule == nullptr
                     ? std::string("a finite number.")
                     : "a number from " + NumberText(rule->min) + " to " + NumberText(rule->max) + ".";
        return false;
    }
    for (const auto& child : element.Children())
        if (!CheckNumbers(*child, error))
            return false;
    return true;
}

bool CXMLImportExport::FindDuplicate(CXMLDataNode& element, DuplicateInfo& info, _ConnectionPtr connection)
{
    const std::string name = element.GetAttribute("description");
    bool nameCanMatch = true;
    long supplierKey = 0;
    long productKey = 0;
    const std::string supplier = element.GetAttribute("supplier");
    if (!supplier.empty() && !CPersist::FindOrAddSupplier(connection, supplier, supplierKey, false))
        nameCanMatch = false;
    const std::string product = element.GetAttribute("product");
    if (!product.empty() && !CPersist::FindOrAddProduct(connection, product, productKey, false))
        nameCanMatch = false;
    long primaryKey = 0;
    element.GetAttribute("primaryKey", primaryKey);

    bool found = false;
    std::string message;
    if (nameCanMatch &&
        CPersist::CheckDuplicateName(connection, name, supplierKey, productKey, message, &info) == 2)
        found = true;
    // A key hit wins over a name hit, but only for an item of the element's
    // name: the key of an unrelated item is a coincidence of two databases,
    // and taking it for a match would replace that item.
    DuplicateInfo byKey;
    if (primaryKey > 0 && CPersist::CheckDuplicateKey(connection, primaryKey, message, &byKey) == 2 &&
        (name.empty() || StoredUnderKeyWithName(connection, primaryKey, name))) {
        info = byKey;
        found = true;
    }
    return found;
}

bool CXMLImportExport::MergeElement(CBaseFoodInterface& stored, CXMLDataNode& element,
                                    _ConnectionPtr connection, std::string& error)
{
    CXMLBaseFood* handler = m_factory->GetHandler(GetElementType(element), connection);
    if (handler == nullptr) {
        error += "Unable to create appropriate object for node type: " + element.GetName();
        return false;
    }
    // The reader works on an owning pointer: lend it the stored item.
    std::unique_ptr<CBaseFoodInterface> lent(&stored);
    handler->ResetDroppedCount();
    const bool read = handler->CreateObject(lent, element, connection, error);
    CBaseFoodInterface* back = lent.release();
    if (back != &stored) {
        // The reader replaced the object: it is not the stored item any more.
        delete back;
        error += "The element could not be read over the stored item.";
        return false;
    }
    if (!read)
        return false;
    if (handler->GetDroppedCount() > 0) {
        error += "Parts of the element were left out.";
        return false;
    }
    return true;
}

bool CXMLImportExport::WriteUlvoItemToDB(CBaseFoodInterface& item, _ConnectionPtr connection,
                                         std::string& error)
{
    // The statement the element brought is stored with the item: one that
    // is stored already (found by its text) is shared, not stored again.
    if (auto* food = dynamic_cast<CBaseFood*>(&item)) {
        CIngredientStatementInfo statement = food->GetIngredientStatementInfo();
        bool store = !statement.IsEmpty() && statement.GetKey() < 1;
        if (!statement.IsEmpty() && !store) {
            CIngredientStatementInfo stored;
            std::string loadError;
            store =
                CPersist::LoadIngredientStatement(connection, statement.GetKey(), stored, loadError) == 0 &&
                stored.IsEmpty();
        }
        if (store) {
            std::string statementError;
            if (statement.SaveToDB(connection, statementError) != 0) {
                error = "the ingredient statement could not be stored: " + statementError;
                return false;
            }
            food->SetIngredientStatementInfo(statement);
        }
    }
    std::string saveError;
    if (item.SaveToDB(std::move(connection), saveError) == 0)
        return true;
    error = saveError;
    return false;
}

CImportCounters CXMLImportExport::GetCounters() const
{
    CImportCounters counters;
    counters.processed = m_processedCount;
    counters.imported = m_importedCount;
    counters.updated = m_updatedCount;
    counters.skipped = m_skippedCount;
    counters.failed = m_failedCount;
    counters.keptShipped = m_keptShippedCount;
    counters.inUse = m_inUseCount;
    return counters;
}

void CXMLImportExport::ShowSummary() const
{
    if (const CImportCallbacks::SummaryDisplay& summary = CImportCallbacks::Get().summary)
        summary(GetCounters(), JoinImportLog(m_log));
}

void CXMLImportExport::Fail(const std::string& line)
{
    m_log.push_back(ImportFailureLine(line));
    ++m_failedCount;
}

bool CXMLImportExport::ImportFile(int policy, _ConnectionPtr connection, CIProgressDisplay* progress)
{
    if (m_root->GetFirstChild() == nullptr)
        return true;
    // Each item's name checks seek the folded-name index, which an older
    // database gains here.
    daxLayer::UpgradeSchema(connection);
    ReadNutrientTable(connection);

    // An export holds a food as often as recipes use it (each time under the
    // same key): the item is one, imported and counted once, and its later
    // elements are passed over.
    std::set<std::pair<std::string, long>> seen;
    const auto firstOfItem = [&seen](const CXMLDataNode& element) {
        long key = -1;
        return !element.GetAttribute("primaryKey", key) || key < 1 ||
               seen.emplace(element.GetName(), key).second;
    };
    long total = 0;
    for (const auto& child : m_root->Children())
        if (IsTypeEnabled(*child) && firstOfItem(*child))
            ++total;
    seen.clear();

    m_importing = true;
    m_keptShippedCount = 0;
    m_importedCount = m_processedCount = m_failedCount = m_skippedCount = m_updatedCount = m_inUseCount = 0;
    m_keyMap.clear();
    m_importedKeys.clear();
    // An item of the file that matches a stored item of its kind under
    // another key ends up as that stored item, whatever the policy decides
    // (kept, or replaced under the stored key): references to the file's key
    // are rewritten in every element, the recipes read before the foods they
    // use included.
    for (const auto& child : m_root->Children()) {
        long fileKey = -1;
        if (!IsTypeEnabled(*child) || !child->GetAttribute("primaryKey", fileKey) || fileKey < 1 ||
            EqualsIgnoringCase(child->GetAttribute("recordType"), "update"))
            continue;
        DuplicateInfo info;
        if (FindDuplicate(*child, info, connection) && info.DataType == GetElementType(*child) &&
            info.PrimaryKey != fileKey)
            m_keyMap[fileKey] = info.PrimaryKey;
    }
    RekeyCollidingItems(connection);
    if (progress != nullptr)
        progress->SetRange(0, static_cast<int>(total), 1);

    CMessagesToLog messages(m_log);
    CDeferredOverrideQuestion question;
    g_deferredQuestion = &question;
    bool anyError = false;
    bool cancelled = false;
    bool lost = false;
    long position = 0;
    std::string stoppedAt;
    for (const auto& child : m_root->Children()) {
        if (!IsTypeEnabled(*child) || !firstOfItem(*child))
            continue;
        const std::string description = Echoed(child->GetAttribute("description"));
        ++m_processedCount;
        ++position;
        char status[96];
        std::snprintf(status, sizeof status, "Importing %ld of %ld: ", position, total);
        const std::string statusText = status + description;
        if (progress != nullptr) {
            progress->SetText(statusText);
            if (progress->ConfirmCancel(statusText)) {
                cancelled = true;
                stoppedAt = description;
                break;
            }
            progress->Step();
        }
        question.StartElement();
        EElementResult result = kElementFailed;
        try {
            result = ImportElement(*child, policy, connection);
        } catch (const std::exception& e) {
            // The checks before the item's transaction read the database too.
            Fail(description + " : " + ImportErrorsText(e.what()));
        } catch (...) {
            Fail(description + " : Errors during import: the database could not be read.");
        }
        if (result == kElementCancelled) {
            cancelled = true;
            stoppedAt = description;
            break;
        }
        if (result == kElementFailed) {
            anyError = true;
            if (ImportConnectionLost(connection)) {
                lost = true;
                stoppedAt = description;
                break;
            }
        }
    }
    g_deferredQuestion = nullptr;
    m_importing = false;
    if (cancelled || lost) {
        // The summary still adds up to the file: the item the import stopped
        // at (unless it failed) and every item after it were left as they were.
        const long after = total - position;
        m_processedCount += after;
        m_skippedCount += after + (cancelled ? 1 : 0);
        m_log.push_back(cancelled ? ImportStoppedText(stoppedAt, after)
                                  : ImportConnectionLostText(stoppedAt, after, connection));
    }
    return !anyError && !cancelled;
}

bool CXMLImportExport::RunInTransaction(const _ConnectionPtr& connection, const std::function<bool()>& write)
{
    const std::size_t logLines = m_log.size();
    m_writeError.clear();
    for (;;) {
        bool committed = false;
        bool committing = false;
        try {
            // Beginning talks to the database as well: a server gone since the
            // last item fails here.
            connection->BeginTrans();
            if (write()) {
                committing = true;
                connection->CommitTrans();
                committed = true;
            }
        } catch (const std::exception& e) {
            // Reported by the caller; the element counts as failed.
            m_writeError = committing ? ImportCommitFailureText(connection, e.what()) : e.what();
        } catch (...) {
            m_writeError = "the database could not be written.";
        }
        if (!committed) {
            try {
                connection->RollbackTrans();
            } catch (...) {
                // The failure that brought us here is what the log reports.
            }
            try {
                ReloadLookups(connection);
                SettleCreatedNutrients(false, connection);
            } catch (...) {
                // A database that cannot be read now fails the next item as
                // well, which says so; the lists keep what they hold.
            }
        }
        if (committed || g_deferredQuestion == nullptr || !g_deferredQuestion->AskPending())
            return committed;
        // Read again with the answer: what the first reading logged goes.
        m_log.resize(logLines);
    }
}

void CXMLImportExport::RekeyCollidingItems(const _ConnectionPtr& connection)
{
    std::set<long> fileKeys;
    for (const auto& child : m_root->Children()) {
        long key = -1;
        if (child->GetAttribute("primaryKey", key) && key > 0)
            fileKeys.insert(key);
    }
    std::map<long, long> rekeyed;
    auto giveKey = [](CXMLDataNode& element, long fileKey, long newKey) {
        element.SetAttribute("primaryKey", newKey);
        long refNum = -1;
        if (element.GetAttribute("nutrientRefNum", refNum) && refNum == fileKey)
            element.SetAttribute("nutrientRefNum", newKey);
    };
    for (const auto& child : m_root->Children()) {
        long fileKey = -1;
        if (!IsTypeEnabled(*child) || !child->GetAttribute("primaryKey", fileKey) || fileKey < 1 ||
            EqualsIgnoringCase(child->GetAttribute("recordType"), "update"))
            continue;
        // A food written twice (on its own and after a recipe) is the same
        // item both times: it takes the same new key.
        if (const auto again = rekeyed.find(fileKey); again != rekeyed.end()) {
            giveKey(*child, fileKey, again->second);
            continue;
        }
        if (m_keyMap.count(fileKey) > 0)
            continue;
        // Only a key held by a stored item can collide; the name check (a
        // scan of every name) is left for those.
        DuplicateInfo info;
        if (!KeyIsStored(connection, fileKey) || FindDuplicate(*child, info, connection))
            continue;
        long newKey = -1;
        try {
            do
                newKey = CPersist::GetNewPrimaryKey(connection, L"BaseFoodName", L"PrimaryKey");
            while (fileKeys.count(newKey) > 0);
        } catch (...) {
            continue; // the element then fails on its key when it is saved
        }
        fileKeys.insert(newKey);
        m_keyMap[fileKey] = newKey;
        rekeyed[fileKey] = newKey;
        giveKey(*child, fileKey, newKey);
        m_log.push_back(Echoed(child->GetAttribute("description")) + " : Imported under the new key " +
                        std::to_string(newKey) + "; this database holds another item under the key " +
                        std::to_string(fileKey) + ".");
    }
}

void CXMLImportExport::RemapReferences(CXMLDataNode& element) const
{
    if (!m_nutrientKeyMap.empty()) {
        std::function<void(CXMLDataNode&)> nutrients = [&](CXMLDataNode& node) {
            int key = 0;
            if (node.GetAttribute("nutrientId", key)) {
                const auto found = m_nutrientKeyMap.find(key);
                if (found != m_nutrientKeyMap.end())
                    node.SetAttribute("nutrientId", found->second);
            }
            for (const auto& child : node.Children())
                nutrients(*child);
        };
        nutrients(element);
    }
    if (m_keyMap.empty())
        return;
    auto remap = [this](CXMLDataNode& node, const char* attribute) {
        long key = 0;
        if (!node.GetAttribute(attribute, key))
            return;
        const auto found = m_keyMap.find(key);
        if (found != m_keyMap.end())
            node.SetAttribute(attribute, found->second);
    };
    std::function<void(CXMLDataNode&)> walk = [&](CXMLDataNode& node) {
        if (node.GetName() == "RecipeItem")
            remap(node, "itemKey");
        else if (node.GetName() == "labelItem")
            remap(node, "baseFoodKey");
        for (const auto& child : node.Children())
            walk(*child);
    };
    walk(element);
    remap(element, "ReferenceAmtRecipeKey");
}

CXMLImportExport::EElementResult CXMLImportExport::ApplyUpdateRecord(CXMLDataNode& element,
                                                                     const _ConnectionPtr& connection)
{
    const int dataType = GetElementType(element);
    long key = -1;
    element.GetAttribute("primaryKey", key);
    std::string numberError;
    if (!CheckNumbers(element, numberError)) {
        Fail(Echoed(element.GetAttribute("description")) + " : Error merging item: " + numberError);
        return kElementFailed;
    }
    std::unique_ptr<CBaseFoodInterface> stored = LoadItemFromDB(key, dataType, connection);
    if (!stored) {
        char text[96];
        std::snprintf(text, sizeof text, "Update failed: Unable to find item %ld.", key);
        Fail(text);
        return kElementFailed;
    }
    const std::string description = Echoed(stored->GetName());
    if (!MayChange(connection, key)) {
        Fail(description + " : Access denied.");
        return kElementFailed;
    }

    // A record that says what the stored item says changes nothing: it needs
    // no lock, and another user's window or import that holds the item for
    // the moment is no failure.
    if (m_importedKeys.count(key) == 0) {
        const std::string storedText = ItemText(*stored, dataType, connection, true);
        if (!storedText.empty() && storedText == ElementText(element, true)) {
            ++m_skippedCount;
            m_log.push_back(description + kAlreadyAsTheFileHasIt);
            return kElementDone;
        }
    }

    // The item must be free: nobody (this user in another window included)
    // may have it open. The lock is taken for the time of the update.
    CLockedRecordInfo lock;
    lock.Key = key;
    lock.DataType = dataType;
    lock.UserName = GetLogonUserName();
    lock.Session = win::GetProgramRunId();
    lock.RequestTime = CurrentUtcSystemTime();
    CLockedRecordInfo probe = lock;
    bool locked = true;
    const std::string lockFailure =
        description + " : Update failed. Item open or in use; unable to get db lock.";
    // A window that holds no lock (one opened read-only) holds the item all
    // the same, and so does a window of this run that holds the lock.
    const CImportCallbacks::OpenItemQuery& openItem = CImportCallbacks::Get().openItem;
    if ((openItem && openItem(key, dataType) != kItemNotOpen) ||
        CPersist::GetItemLock(connection, probe, locked) != 0 ||
        (locked && CPersist::HoldsLock(probe, lock.UserName, lock.Session))) {
        Fail(lockFailure);
        return kElementFailed;
    }
    // Another holder's lock is met by the take itself, which frees it when
    // its holder has ended.
    CLockedRecordInfo take = lock;
    if (CPersist::LockItem(connection, take, true) != 0) {
        Fail(lockFailure);
        return kElementFailed;
    }
    if (!CPersist::HoldsLock(take, lock.UserName, lock.Session)) {
        Fail(description + " : Update failed; " +
             CPersist::DescribeOtherHolder(
                 CPersist::DescribeLockHolder(take, CPersist::OwnLockLogin(connection))) +
             ".");
        return kElementFailed;
    }
    for (const CLockedRecordInfo* met : {&probe, &take})
        if (const std::string freed = CPersist::DescribeFreedLock(*met, stored->GetName()); !freed.empty())
            m_log.push_back(freed);

    bool failed = false;
    bool changed = false;
    std::string keptShipped;
    const bool committed = RunInTransaction(connection, [&] {
        keptShipped.clear();
        std::unique_ptr<CBaseFoodInterface> item = LoadItemFromDB(key, dataType, connection);
        std::string error;
        if (!CreateUsedNutrients(element, connection, error)) {
            Fail(description + " : Error merging item: " + error);
            failed = true;
            return false;
        }
        const std::string storedName = item ? item->GetName() : std::string();
        const std::string storedText = item ? ItemText(*item, dataType, connection) : std::string();
        const bool merged = item && MergeElement(*item, element, connection, error);
        // A maker's item keeps the name the database gives it.
        if (merged && key < kFirstUserKey)
            item->SetName(storedName);
        if (g_deferredQuestion != nullptr && g_deferredQuestion->HasUnasked())
            return false;
        if (!merged) {
            if (!item)
                error = GetLastError();
            Fail(description + " : Error merging item: " + Sentence(error));
            failed = true;
            return false;
        }
        // A record that leaves the stored item as it was (a recipe's
        // reference to a maker's food the database holds alike) updates
        // nothing; the item is written as before all the same.
        const SYSTEMTIME mergedStamp = item->GetModifyDate(false);
        if (!WriteUlvoItemToDB(*item, connection, error)) {
            Fail(description + " : Error writing merged item to database: " + Sentence(error));
            failed = true;
            return false;
        }
        // A shipped food keeps what the release decided for it (its allergens
        // and its measures) whatever the record says: the save put the item
        // back to that, so it is compared as it now stands (with the stamp
        // the record gave it, not the save's own), and what it kept is said.
        item->SetModifyDate(mergedStamp);
        changed = storedText.empty() || ItemText(*item, dataType, connection) != storedText;
        if (const auto* food = dynamic_cast<const CBaseFood*>(item.get()))
            keptShipped = food->DescribeKeptShippedRows(false);
        return true;
    });
    SettleCreatedNutrients(committed, connection);
    CLockedRecordInfo release = lock;
    CPersist::LockItem(connection, release, false);
    if (!committed) {
        if (!failed)
            Fail(description + " : Error merging item: " +
                 (m_writeError.empty() ? "the update could not be saved." : m_writeError));
        return kElementFailed;
    }
    if (!keptShipped.empty()) {
        m_log.push_back(description + " : " + keptShipped);
        ++m_keptShippedCount;
    }
    // Only an item that was there before the import, and that the record
    // changed, counts as updated; one the record leaves as it was is
    // skipped, and an item this import wrote itself is counted already.
    // A record whose every change a shipped item kept away updated nothing,
    // and its line says so already.
    if (m_importedKeys.contains(key)) {
        --m_processedCount;
        if (!changed && keptShipped.empty())
            m_log.push_back(description + kAlreadyAsTheFileHasIt);
    } else if (changed) {
        ++m_updatedCount;
        CImportCallbacks::TellStored(description, true);
    } else {
        ++m_skippedCount;
        if (keptShipped.empty())
            m_log.push_back(description + kAlreadyAsTheFileHasIt);
    }
    return kElementDone;
}

CXMLImportExport::EElementResult CXMLImportExport::ImportElement(CXMLDataNode& element, int& policy,
                                                                 const _ConnectionPtr& connection)
{
    RemapReferences(element);
    if (EqualsIgnoringCase(element.GetAttribute("recordType"), "update"))
        return ApplyUpdateRecord(element, connection);
    // Another import (or a save) storing the same item at the same moment
    // is met once: the next try finds its item and decides on it by the
    // policy, as if it had been there before.
    for (int attempt = 0;; ++attempt) {
        bool raced = false;
        const EElementResult result =
            ImportNewOrMatchedElement(element, policy, connection, attempt < 3 ? &raced : nullptr);
        if (!raced)
            return result;
    }
}

CXMLImportExport::EElementResult CXMLImportExport::ImportNewOrMatchedElement(CXMLDataNode& element,
                                                                             int& policy,
                                                                             const _ConnectionPtr& connection,
                                                                             bool* raced)
{
    const std::size_t logLines = m_log.size();
    ado::TakeLastWaitHolder(); // a holder of an earlier element's wait is none of this one's
    const int dataType = GetElementType(element);
    const std::string description = Echoed(element.GetAttribute("description"));
    long fileKey = -1;
    element.GetAttribute("primaryKey", fileKey);
    std::string numberError;
    if (!CheckNumbers(element, numberError)) {
        Fail(description + " : Errors during import: " + numberError);
        return kElementFailed;
    }

    DuplicateInfo info;
    info.PrimaryKey = info.DataType = info.UlvoCode = 0;
    const bool found = FindDuplicate(element, info, connection);
    CDuplicateDecision decision;
    if (found) {
        if (!MayChange(connection, info.PrimaryKey)) {
            Fail(description + " : Access denied.");
            return kElementFailed;
        }
        // An item a window holds is left as it is, as Delete leaves it: its
        // window would save over what the import wrote, or refuse to save.
        if (policy != kImportLeave && info.DataType == dataType) {
            std::string freed;
            const std::string inUse =
                ImportItemInUse(connection, info.PrimaryKey, dataType, &freed, description);
            if (!freed.empty())
                m_log.push_back(freed);
            if (!inUse.empty()) {
                m_log.push_back(description + " : Skipped; " + inUse + ".");
                ++m_skippedCount;
                ++m_inUseCount;
                return kElementDone;
            }
        }
        std::string storedName = description;
        if (auto stored = LoadItemFromDB(info.PrimaryKey, static_cast<int>(info.DataType), connection))
            storedName = Echoed(stored->GetName());
        SYSTEMTIME importedDate{};
        if (!element.GetAttribute("modifyDate").empty() && !element.GetAttribute("modifyDate", importedDate))
            importedDate = SYSTEMTIME{};
        decision = DecideOnDuplicate(policy, info, storedName, description, importedDate, m_log);
        if (decision.cancel)
            return kElementCancelled;
        if (info.DataType != dataType) {
            if (decision.replace) {
                Fail(description + " : Error: duplicates name of a different item type.");
                return kElementFailed;
            }
        } else if (fileKey > 0 && fileKey != info.PrimaryKey) {
            // Whether kept or replaced, the stored item stands for the
            // file's item from now on.
            m_keyMap[fileKey] = info.PrimaryKey;
        }
        if (decision.replace && info.PrimaryKey < kFirstUserKey) {
            Fail(description +
                 " : Error: the database item is one of the maker's items and is never replaced.");
            return kElementFailed;
        }
    }
    if (decision.skip) {
        m_log.push_back(description + " : Skipped; existing item of this name (or primary key).");
        ++m_skippedCount;
        return kElementDone;
    }

    // A stored item that is already as the file has it (written out, it
    // says what the element says, whatever its key) is left alone and
    // skipped: the import changes nothing there.
    if (decision.replace) {
        if (auto stored = LoadItemFromDB(info.PrimaryKey, dataType, connection)) {
            const std::string storedText = ItemText(*stored, dataType, connection, true);
            if (!storedText.empty() && storedText == ElementText(element, true)) {
                ++m_skippedCount;
                m_log.push_back(description + kAlreadyAsTheFileHasIt);
                return kElementDone;
            }
        }
    }

    bool failed = false;
    bool matchChanged = false;
    long writtenKey = -1;
    SYSTEMTIME replacedStamp{};
    const bool committed = RunInTransaction(connection, [&] {
        if (raced != nullptr) {
            // The name check holds the name until the item is stored (see
            // spRET_SEARCH_DupeNameCheck).
            DuplicateInfo now;
            now.PrimaryKey = now.DataType = now.UlvoCode = 0;
            const bool foundNow = FindDuplicate(element, now, connection);
            if (foundNow != found || (found && now.PrimaryKey != info.PrimaryKey)) {
                matchChanged = true;
                return false;
            }
        }
        CXMLBaseFood* handler = m_factory->GetHandler(dataType, connection);
        std::unique_ptr<CBaseFoodInterface> item;
        std::string error;
        bool read = false;
        if (handler == nullptr) {
            error = "Unable to create appropriate object for node type: " + element.GetName();
        } else if (!CreateUsedNutrients(element, connection, error)) {
            Fail(description + " : " + ImportErrorsText(error));
            failed = true;
            return false;
        } else {
            handler->ResetDroppedCount();
            read = handler->CreateObject(item, element, connection, error);
        }
        if (g_deferredQuestion != nullptr && g_deferredQuestion->HasUnasked())
            return false;
        if (!error.empty() && item) {
            const std::string name = Echoed(item->GetName());
            m_log.push_back(name + (name.empty() ? "" : " - ") + error);
        }
        // Nothing partly read is saved.
        if (!item || !read || (handler != nullptr && handler->GetDroppedCount() > 0)) {
            if (error.empty())
                error = "parts of the item could not be read.";
            Fail(description + " : " + ImportErrorsText(error));
            failed = true;
            return false;
        }
        if (decision.replace) {
            // The new item takes the stored item's place under its key, so
            // that every stored item using it still finds it.
            std::string missing;
            if (!KeepsUsedYields(connection, info.PrimaryKey, *item, missing)) {
                Fail(description + " : Error: the database item is used by other items in yield " + missing +
                     ", which the imported item lacks.");
                failed = true;
                return false;
            }
            item->SetKey(static_cast<int>(info.PrimaryKey));
            item->SetTemporaryKey(false);
            item->SetNutrientRefNum(static_cast<int>(info.PrimaryKey));
            std::string deleteError;
            std::string name;
            CPersist::GetBaseFoodModifyDate(connection, info.PrimaryKey, replacedStamp, name, deleteError);
            deleteError.clear();
            ado::TakeLastWaitHolder(); // a holder of an earlier wait is none of this delete's
            if (DeleteStoredItem(connection, info.PrimaryKey, info.DataType, deleteError) != 0) {
                Fail(description + " : " + ImportDeleteFailureText(connection, deleteError));
                failed = true;
                return false;
            }
        } else if (fileKey > 0) {
            // A new item keeps the key its element carries.
            item->SetTemporaryKey(false);
        }
        if (auto* food = dynamic_cast<CBaseFood*>(item.get()))
            food->SetImported(true);
        // The code as it is stored: without the blanks around it, which a
        // file may carry.
        std::string userCode = item->GetUserCode();
        userCode.erase(0, userCode.find_first_not_of(" \t\r\n"));
        userCode.erase(userCode.find_last_not_of(" \t\r\n") + 1);
        if (!userCode.empty()) {
            std::string codeError;
            // Any other item holding the code makes it a duplicate, also
            // when several already share it.
            std::string holder;
            if (CPersist::CheckDuplicateUserCode(connection, item->GetKey(), userCode, codeError, &holder) !=
                0) {
                item->SetUserCode(std::string());
                m_log.push_back(description + " : Duplicate user code '" + userCode + "' was removed" +
                                (holder.empty() ? std::string() : ": \"" + holder + "\" holds it"));
            }
        }
        std::string saveError;
        if (!WriteUlvoItemToDB(*item, connection, saveError)) {
            Fail(description + " : " + ImportErrorsText(saveError));
            failed = true;
            return false;
        }
        // A window that loaded the stored item must not save it back.
        if (decision.replace)
            CPersist::MarkItemReplaced(connection, info.PrimaryKey, replacedStamp, "an import");
        writtenKey = item->GetKey();
        return true;
    });
    SettleCreatedNutrients(committed, connection);
    if (matchChanged) {
        m_log.resize(logLines);
        *raced = true;
        return kElementFailed;
    }
    if (!committed) {
        if (!failed)
            Fail(description + " : " +
                 ImportErrorsText(m_writeError.empty() ? "the item could not be saved." : m_writeError));
        return kElementFailed;
    }
    // "Imported" counts the new items, "Updated" the items the database held
    // before the import and the import changed; an item this import wrote
    // itself and meets again stays one of the new ones.
    if (decision.replace && !m_importedKeys.contains(info.PrimaryKey)) {
        ++m_updatedCount;
        CImportCallbacks::TellStored(description, true);
        return kElementDone;
    }
    ++m_importedCount;
    CImportCallbacks::TellStored(description, false);
    m_importedKeys.insert(writtenKey);
    return kElementDone;
}

namespace {

// The element's name, its attributes but the dates and the format version
// (a write stamps them), the record type (how a record applies, not what the
// item is), those left empty (an empty attribute reads as an absent one) and,
// when asked, the item's own keys, and its children's texts, in order.
std::string NodeText(const CXMLDataNode& node, bool withoutKeys)
{
    std::string text = "<" + node.GetName();
    for (const auto& [name, value] : node.Attributes()) {
        if (value.empty() || name == "modifyDate" || name == "createDate" || name == "version" ||
            name == "recordType")
            continue;
        if (withoutKeys && (name == "primaryKey" || name == "nutrientRefNum"))
            continue;
        text += " " + name + "=\"" + value + "\"";
    }
    text += ">" + node.GetText();
    for (const auto& child : node.Children())
        text += NodeText(*child, false);
    return text + "</>";
}

} // namespace

std::string CXMLImportExport::ElementText(const CXMLDataNode& element, bool withoutKeys)
{
    return NodeText(element, withoutKeys);
}

std::string CXMLImportExport::ItemText(CBaseFoodInterface& item, int dataType,
                                       const _ConnectionPtr& connection, bool withoutKeys)
{
    CXMLBaseFood* handler = m_factory->GetHandler(dataType, connection);
    CXMLDataNode parent;
    std::string error;
    if (handler == nullptr || !handler->AppendItemNode(item, parent, error) || parent.Children().empty())
        return std::string();
    return NodeText(*parent.Children().back(), withoutKeys);
}

bool ImportXMLFile(const std::string& path, _ConnectionPtr connection, int policy,
                   const CXMLImportTypes& types, CIProgressDisplay* progress, CImportCounters* counters,
                   std::vector<std::string>* log)
{
    std::vector<std::string> patterns{"//nutrientNode"};
    if (types.recipes)
        patterns.emplace_back("//recipe");
    if (types.ingredients)
        patterns.emplace_back("//ingredient");
    if (types.persons && types.personDocumentsSupported)
        patterns.emplace_back("//person");
    if (types.labels && types.labelDocumentsSupported)
        patterns.emplace_back("//label");

    const CImportCallbacks& callbacks = CImportCallbacks::Get();
    auto message = [&](const char* format) {
        std::vector<char> text(path.size() + 64);
        std::snprintf(text.data(), text.size(), format, path.c_str());
        if (callbacks.message)
            callbacks.message(text.data());
    };
    CXMLImportExport driver;
    driver.SetTypeEnabled(CXMLImportExport::kRecipeType, types.recipes);
    driver.SetTypeEnabled(CXMLImportExport::kIngredientType, types.ingredients);
    driver.SetTypeEnabled(CXMLImportExport::kPersonType, types.persons && types.personDocumentsSupported);
    driver.SetTypeEnabled(CXMLImportExport::kLabelType, types.labels && types.labelDocumentsSupported);
    // A file that is not there is said so, as for a text file, not in the
    // XML parser's words about an external entity.
    if (std::error_code ec; !std::filesystem::exists(path, ec)) {
        message("Error reading %s. File does not exist.");
        if (log != nullptr)
            log->push_back("Error reading " + path + ". File does not exist.");
        return false;
    }
    if (!driver.LoadFile(path, patterns)) {
        message("Error reading %s.");
        if (log != nullptr)
            log->push_back(driver.GetLastError());
        return false;
    }
    const bool imported = driver.ImportFile(policy, std::move(connection), progress);
    if (counters != nullptr)
        *counters = driver.GetCounters();
    if (log != nullptr)
        *log = driver.GetLog();
    if (driver.GetCounters().processed > 0 || driver.HasLogLines()) {
        driver.ShowSummary();
    } else if (driver.GetFileRootName() != kExchangeRootName) {
        // A web page or any other XML file holds nothing to import; saying
        // "no items" and succeeding would hide that the wrong file was given.
        const std::string text = "Error reading " + path +
                                 ": it is not an exchange file (its root element is <" +
                                 driver.GetFileRootName() + ">, not <" + kExchangeRootName + ">).";
        if (callbacks.message)
            callbacks.message(text);
        if (log != nullptr)
            log->push_back(text);
        return false;
    } else {
        message("No items found in file %s.");
    }
    return imported;
}
