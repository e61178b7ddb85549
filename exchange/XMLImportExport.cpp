/*
 * Drives an exchange file as a tree of nodes under m_root: the tree is loaded or saved through
 * CXMLDataDocument, and the first enabled item is read out of it by the handler the factory keeps
 * for its kind. User nutrients need an order of calls. ReadNutrientTable first sorts the file's
 * definitions into those already stored here and those still pending. CreateUsedNutrients then
 * stores the pending ones an element refers to, inside that element's transaction, and
 * SettleCreatedNutrients brings the pending list and the shared nutrient map in line with how the
 * transaction ended.
 */
#include "exchange/XMLImportExport.h"

#include "exchange/XMLAdvancedLabel.h"
#include "exchange/XMLDataDocument.h"
#include "exchange/XMLIngredient.h"
#include "exchange/XMLPerson.h"
#include "exchange/XMLRecipe.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/AuditList.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/persist/Frame.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/util/SystemHelpers.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace {

// The empty name doubles as the mark of an unsupported type: GetHandler tests for it, and
// GetElementType searches the same names in the other direction, so a new kind has to be added
// here as well as in both of those and CreateHandler.
const char* ElementNameOf(int dataType)
{
    switch (dataType) {
    case CXMLImportExport::kIngredientType:
        return "ingredient";
    case CXMLImportExport::kRecipeType:
        return "recipe";
    case CXMLImportExport::kPersonType:
        return "person";
    case CXMLImportExport::kLabelType:
        return "label";
    default:
        return "";
    }
}

// Compares byte by byte, so "MG" equals "mg" but surrounding blanks count as a difference. The
// casts to unsigned char are needed because std::tolower is undefined for negative values other
// than EOF, which a plain char above 127 can be.
bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

CXMLBaseFood* CXMLBaseFoodFactory::GetHandler(int dataType, _ConnectionPtr connection)
{
    // Checked before the map is touched, since operator[] below would otherwise leave an empty
    // slot for every unknown type asked for.
    if (*ElementNameOf(dataType) == '\0')
        return nullptr;
    // A reference into the map, so the handler made below is stored at once. If CreateHandler
    // answers null the slot stays empty and the next request tries again.
    auto& handler = m_handlers[dataType];
    if (!handler)
        handler = CreateHandler(dataType);
    if (!handler)
        return nullptr;
    // Done on every request, not just the first: the handler outlives the call and would otherwise
    // go on using the connection of an earlier one. The returned pointer stays owned by the
    // factory.
    handler->SetConnection(std::move(connection));
    return handler.get();
}

std::unique_ptr<CXMLBaseFood> CXMLBaseFoodFactory::CreateHandler(int dataType)
{
    switch (dataType) {
    case CXMLImportExport::kIngredientType:
        return std::make_unique<CXMLIngredient>();
    case CXMLImportExport::kRecipeType:
        return std::make_unique<CXMLRecipe>();
    case CXMLImportExport::kLabelType:
        return std::make_unique<CXMLAdvancedLabel>();
    case CXMLImportExport::kPersonType:
        return std::make_unique<CXMLPerson>();
    default:
        return nullptr;
    }
}

// All four kinds start enabled, and a null factory is replaced by the standard one, so m_factory
// is set from here on.
CXMLImportExport::CXMLImportExport(std::unique_ptr<CXMLBaseFoodFactory> factory)
    : m_root(std::make_unique<CXMLDataNode>("data")), m_enabled{{kIngredientType, true},
                                                                {kRecipeType, true},
                                                                {kPersonType, true},
                                                                {kLabelType, true}},
      m_factory(factory ? std::move(factory) : std::make_unique<CXMLBaseFoodFactory>())
{
}

CXMLImportExport::~CXMLImportExport() = default;

bool CXMLImportExport::LoadFile(const std::string& path, const std::vector<std::string>& patterns)
{
    CXMLDataDocument document;
    const bool loaded = document.Load(path, m_root.get(), patterns);
    // Taken before the result is looked at, so the root name is replaced after a failed load too.
    m_fileRootName = document.GetRootName();
    if (loaded)
        return true;
    m_lastError = document.GetLastErrorText();
    return false;
}

long CXMLImportExport::GetFirstItemNumber(const std::string& attribute)
{
    CXMLDataNode* first = m_root->GetFirstChild();
    if (first == nullptr)
        return -1;
    const std::string text = first->GetAttribute(attribute);
    // strtol sets errno on overflow but never resets it, so a stale value would make a good number
    // look bad. With end still at the start no digit was read: "" and "abc" give 0, while "12abc"
    // gives 12.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return errno != 0 || end == text.c_str() ? 0 : value;
}

int CXMLImportExport::GetFirstItemType()
{
    CXMLDataNode* first = m_root->GetFirstChild();
    // 0 stands both for an empty root and for a first child that is no item, such as a
    // "nutrientNode".
    return first == nullptr ? 0 : GetElementType(*first);
}

std::unique_ptr<CBaseFoodInterface> CXMLImportExport::ReadFirstItem(_ConnectionPtr connection)
{
    m_lastError.clear();
    // Children that are no items have type 0, which m_enabled doesn't hold, so they are passed
    // over like disabled kinds. The first enabled child decides the outcome: when it fails, later
    // ones are not tried.
    for (const auto& child : m_root->Children()) {
        if (!IsTypeEnabled(*child))
            continue;
        std::unique_ptr<CBaseFoodInterface> item;
        std::string error;
        CXMLBaseFood* handler = m_factory->GetHandler(GetElementType(*child), connection);
        bool read = false;
        if (handler == nullptr)
            error = "Items of the kind \"" + child->GetName() + "\" cannot be read by this version.";
        else
            read = handler->CreateObject(item, *child, connection, error) && item;
        if (!read) {
            // A partly read item is not handed out: the caller would take it
            // for the whole item.
            if (error.empty())
                error = "The item \"" + child->GetName() + "\" could not be read.";
            m_lastError = error;
            GetApplicationServices().ShowMessage(error);
            return nullptr;
        }
        return item;
    }
    m_lastError = "The file holds no item that can be opened.";
    GetApplicationServices().ShowMessage(m_lastError);
    return nullptr;
}

namespace {

// One maker for the whole process, shared by all CXMLImportExport objects. As a function-local
// static it is constructed on first use, so it can be installed during the start-up of other
// static objects.
CXMLImportExport::AuditListMaker& HeldAuditListMaker()
{
    static CXMLImportExport::AuditListMaker maker;
    return maker;
}

} // namespace

CXMLImportExport::AuditListMaker CXMLImportExport::InstallAuditListMaker(AuditListMaker maker)
{
    // The previous maker is moved out and returned, so a caller can put it back later with a
    // second call.
    return std::exchange(HeldAuditListMaker(), std::move(maker));
}

std::unique_ptr<CBaseFoodInterface> CXMLImportExport::LoadItemFromDB(long key, int dataType,
                                                                     _ConnectionPtr connection)
{
    m_lastError.clear();
    CBaseFoodInterfaceFactory factory;
    int status = 0;
    std::unique_ptr<CBaseFoodInterface> item = factory.AllocAndLoadFromDB(
        CItemKey(static_cast<int>(key), 1, dataType), false, std::move(connection), status, nullptr);
    if (!item) {
        m_lastError = factory.GetErrorText();
        if (m_lastError.empty())
            m_lastError = "The item " + std::to_string(key) + " could not be loaded.";
        return nullptr;
    }
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (const AuditListMaker& maker = HeldAuditListMaker()) {
        if (std::unique_ptr<CAuditList> list = maker())
            item->GetAuditHandler().SetAuditList(list.release());
    }
    return item;
}

bool CXMLImportExport::WriteFile(const std::string& path)
{
    CXMLDataDocument document;
    // Set on the held root itself, so the attributes stay in the tree after the save and a second
    // save overwrites them.
    m_root->SetAttribute("program", GetModuleBaseName());
    m_root->SetAttribute("programVersion", GetAppVersionString(2));
    m_writeFailed = !document.Save(m_root.get(), path);
    if (!m_writeFailed)
        return true;
    m_lastError = document.GetLastErrorText();
    return false;
}

// Folds ASCII letters only, independent of the locale: "Recipe" becomes "recipe" and gives
// kRecipeType. An unknown name gives 0, which is none of the four types.
int CXMLImportExport::GetElementType(const CXMLDataNode& element)
{
    std::string name = element.GetName();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (int type : {kIngredientType, kRecipeType, kPersonType, kLabelType})
        if (name == ElementNameOf(type))
            return type;
    return 0;
}

bool CXMLImportExport::IsTypeEnabled(const CXMLDataNode& element) const
{
    const auto found = m_enabled.find(GetElementType(element));
    return found != m_enabled.end() && found->second;
}

void CXMLImportExport::SetTypeEnabled(int dataType, bool enabled)
{
    const auto found = m_enabled.find(dataType);
    // Unknown types are ignored rather than added, so m_enabled keeps exactly the keys set by the
    // constructor and type 0 can't become enabled.
    if (found != m_enabled.end())
        found->second = enabled;
}

void CXMLImportExport::WriteNutrient(int nutrientKey, CXMLDataNode* parent)
{
    // Reference nutrients, a null parent and keys the nutrient map lacks are passed over silently;
    // the caller gets no sign that nothing was written.
    if (nutrientKey <= CXMLBaseFood::kLastReferenceNutrientKey || parent == nullptr ||
        !vdk::IsNutrientKey(nutrientKey))
        return;
    const CNutrientInfo info = vdk::GetNutrientInfo(nutrientKey);
    auto element = std::make_unique<CXMLDataNode>("nutrient");
    element->SetAttribute("nutrientKey", nutrientKey);
    element->SetAttribute("fullName", info.GetName());
    element->SetAttribute("abbrName", info.GetAbbreviatedName());
    element->SetAttribute("unitOfMeasure", info.GetUnitOfMeasure());
    element->SetAttribute("nutrientCategory", info.GetPrimaryGroup());
    parent->AddChild(std::move(element));
}

void CXMLImportExport::WriteNutrientTable()
{
    // The table element is added even when no user nutrient follows. The root owns it; the
    // returned pointer is only used to fill it.
    CXMLDataNode* table = m_root->AddChild(std::make_unique<CXMLDataNode>("nutrientNode"));
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo info = vdk::GetNutrientInfoAt(i);
        if (info.IsUserCreated())
            WriteNutrient(info.GetNutrientKey(), table);
    }
}

void CXMLImportExport::ReadNutrientTable(_ConnectionPtr connection)
{
    // Results of an earlier file are dropped before the table is looked for, so a file without one
    // leaves every key standing for itself.
    m_nutrientKeyMap.clear();
    m_pendingNutrients.clear();
    m_createdNutrients.clear();
    CXMLDataNode* table = m_root->FindFirstChild("nutrientNode");
    if (table == nullptr)
        return;
    std::string error;
    // A failed load is logged and doesn't stop the matching, which then runs against whatever the
    // nutrient map holds.
    if (!vdk::LoadNutrientInfoList(connection, error, nullptr))
        m_log.push_back(error);
    // All keys of the table are gathered before any entry is handled, so that a new key drawn for
    // an early entry can't equal the key of a later one.
    std::set<int> fileKeys;
    for (const auto& entry : table->Children()) {
        int key = 0;
        if (entry->GetName() == "nutrient" && entry->GetAttribute("nutrientKey", key))
            fileKeys.insert(key);
    }
    for (CXMLDataNode* entry = table->FindFirstChild("nutrient"); entry != nullptr;
         entry = table->FindNextChild("nutrient")) {
        int key = 0;
        int category = CNutrientInfo::kNoCategory;
        if (!entry->GetAttribute("nutrientKey", key) || key <= CXMLBaseFood::kLastReferenceNutrientKey)
            continue;
        if (!entry->GetAttribute("nutrientCategory", category))
            category = CNutrientInfo::kNoCategory;
        const std::string name = entry->GetAttribute("fullName");
        const std::string unit = entry->GetAttribute("unitOfMeasure");
        // User nutrient keys are local to a database: a nutrient is the
        // file's one when its name and unit are, whatever its key.
        int same = 0;
        // Stops at the first stored user nutrient that matches; same stays 0 when there is none.
        for (int i = 0; i < vdk::GetNutrientInfoCount() && same == 0; ++i) {
            const CNutrientInfo stored = vdk::GetNutrientInfoAt(i);
            if (stored.GetNutrientKey() > CXMLBaseFood::kLastReferenceNutrientKey &&
                SameTextIgnoringCase(stored.GetName(), name) &&
                SameTextIgnoringCase(stored.GetUnitOfMeasure(), unit))
                same = stored.GetNutrientKey();
        }
        // Nutrients accepted earlier from this file count too, so two entries of the same name and
        // unit lead to one new nutrient.
        for (const auto& [pendingKey, pending] : m_pendingNutrients)
            if (same == 0 && SameTextIgnoringCase(pending.GetName(), name) &&
                SameTextIgnoringCase(pending.GetUnitOfMeasure(), unit))
                same = pendingKey;
        if (same != 0) {
            // With both keys above kLastReferenceNutrientKey, a file key 20001 whose nutrient is
            // stored here as 20007 is entered as 20001 -> 20007, and GetImportedNutrientKey(20001)
            // then answers 20007. Equal keys need no entry.
            if (same != key)
                m_nutrientKeyMap[key] = same;
            continue;
        }
        int target = key;
        if (vdk::IsNutrientKey(key) || m_pendingNutrients.count(key) > 0) {
            // Another nutrient holds the key here: the file's takes a new
            // one, which no other nutrient of the file carries either.
            try {
                // Draws again until the key is in the user range and free in the file, the
                // nutrient map and the pending list.
                do
                    target = static_cast<int>(
                        CPersist::GetNewPrimaryKey(connection, L"UNutrientInfo", L"NutrientKey"));
                while (target <= CXMLBaseFood::kLastReferenceNutrientKey || fileKeys.count(target) > 0 ||
                       vdk::IsNutrientKey(target) || m_pendingNutrients.count(target) > 0);
            } catch (...) {
                m_log.push_back("The nutrient \"" + name + "\" (" + std::to_string(key) +
                                ") could not be given a key in this database.");
                // Continues the loop over the entries: only this nutrient is given up, without
                // being mapped or made pending.
                continue;
            }
            m_nutrientKeyMap[key] = target;
            m_log.push_back("The nutrient \"" + name + "\" (" + std::to_string(key) +
                            ") is imported under the key " + std::to_string(target) +
                            ": this database holds another nutrient under that key.");
        }
        CNutrientInfo info;
        info.SetNutrientKey(target);
        info.SetName(name);
        info.SetAbbreviatedName(entry->GetAttribute("abbrName"));
        info.SetUnitOfMeasure(unit);
        info.SetPrimaryGroup(category);
        info.SetIsUserCreated(true);
        // Filed under the key in this database, not the file's, which is what CreateUsedNutrients
        // looks up.
        m_pendingNutrients[target] = info;
    }
}

int CXMLImportExport::GetImportedNutrientKey(int fileKey) const
{
    const auto found = m_nutrientKeyMap.find(fileKey);
    return found == m_nutrientKeyMap.end() ? fileKey : found->second;
}

// The element's nutrientId values must already be keys of this database, because the pending list
// is held by those. Error is only set when a nutrient can't be saved.
bool CXMLImportExport::CreateUsedNutrients(const CXMLDataNode& element, const _ConnectionPtr& connection,
                                           std::string& error)
{
    if (m_pendingNutrients.empty())
        return true;
    // A std::function rather than auto, because the lambda calls itself by name. It visits a node
    // before its children and stops at the first failure.
    std::function<bool(const CXMLDataNode&)> walk = [&](const CXMLDataNode& node) {
        int key = 0;
        if (node.GetAttribute("nutrientId", key)) {
            const auto pending = m_pendingNutrients.find(key);
            // A nutrient can be used many times in one element; the check against
            // m_createdNutrients keeps it from being inserted twice before the transaction is
            // settled.
            if (pending != m_pendingNutrients.end() &&
                std::find(m_createdNutrients.begin(), m_createdNutrients.end(), key) ==
                    m_createdNutrients.end()) {
                CNutrientInfo info = pending->second;
                std::string saveError;
                if (info.SaveToDB(connection, saveError) != 0) {
                    error = "the nutrient \"" + info.GetName() + "\" could not be stored: " + saveError;
                    return false;
                }
                // The shared map learns of the nutrient before the commit, which is why
                // SettleCreatedNutrients has to follow whichever way the transaction ends.
                vdk::AddNutrientInfo(info);
                m_createdNutrients.push_back(key);
            }
        }
        for (const auto& child : node.Children())
            if (!walk(*child))
                return false;
        return true;
    };
    return walk(element);
}

// Call it once the transaction has ended. After a commit the nutrients leave the pending list, so
// later elements don't store them again; after a rollback they stay pending, and the next element
// that uses them stores them anew.
void CXMLImportExport::SettleCreatedNutrients(bool committed, const _ConnectionPtr& connection)
{
    if (m_createdNutrients.empty())
        return;
    if (committed) {
        for (int key : m_createdNutrients)
            m_pendingNutrients.erase(key);
    } else {
        // The rows went with the rollback: the map must not keep them.
        std::string error;
        vdk::LoadNutrientInfoList(connection, error, nullptr);
    }
    // Cleared in both cases: a key left here would make CreateUsedNutrients take a rolled-back
    // nutrient for stored.
    m_createdNutrients.clear();
}
