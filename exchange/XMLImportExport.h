#pragma once
// The exchange file of user items: a "data" root carrying item elements
// ("ingredient", "recipe", "person", "label") and the definitions of the user
// nutrients the items use ("nutrientNode"). The driver holds the loaded or
// built tree, the import log and counters, and the handler of each item kind.

#include "exchange/ImportPolicy.h"
#include "exchange/XMLBaseFood.h"
#include "exchange/XMLDataNode.h"
#include "platform/ado/Ado.h"
#include "refdata/records/NutrientInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAuditList;
class CBaseFoodInterface;
class CFoodlist;
class CIProgressDisplay;
class CProxyBaseFoodList;
class CSelectionCriteria;

// One handler per item kind, made on first request and kept until the factory
// goes, so the user nutrient keys a handler collects outlive single items.
class CXMLBaseFoodFactory
{
public:
    CXMLBaseFoodFactory() = default;
    CXMLBaseFoodFactory(const CXMLBaseFoodFactory&) = delete;
    CXMLBaseFoodFactory& operator=(const CXMLBaseFoodFactory&) = delete;
    virtual ~CXMLBaseFoodFactory() = default;

    // The handler of the data type (1, 2, 3 or 18) with the connection handed
    // to it; null for any other type or a kind this build cannot handle yet.
    CXMLBaseFood* GetHandler(int dataType, _ConnectionPtr connection);

protected:
    // Makes the handler of one of the four item types.
    virtual std::unique_ptr<CXMLBaseFood> CreateHandler(int dataType);

private:
    std::map<int, std::unique_ptr<CXMLBaseFood>> m_handlers;
};

class CXMLImportExport
{
public:
    static constexpr int kIngredientType = 1;
    static constexpr int kRecipeType = 2;
    static constexpr int kPersonType = 3;
    static constexpr int kLabelType = 18;

    explicit CXMLImportExport(std::unique_ptr<CXMLBaseFoodFactory> factory = nullptr);
    CXMLImportExport(const CXMLImportExport&) = delete;
    CXMLImportExport& operator=(const CXMLImportExport&) = delete;
    virtual ~CXMLImportExport();

    // Loads the file's elements matching the patterns under the root; false
    // when it cannot be read or parsed (the report has been shown).
    bool LoadFile(const std::string& path, const std::vector<std::string>& patterns);
    // The root element's name of the file LoadFile read ("data" in an
    // exchange file).
    const std::string& GetFileRootName() const { return m_fileRootName; }
    // The attribute of the root's first child as a number (0 when absent or
    // not a number); -1 when the root has no child.
    long GetFirstItemNumber(const std::string& attribute);
    int GetFirstItemType();
    // The item of the first child of an enabled type, read by its handler;
    // null, with the reason shown, when it cannot be read. The caller owns it.
    std::unique_ptr<CBaseFoodInterface> ReadFirstItem(_ConnectionPtr connection);
    // Saves the root with the program's name and version.
    bool WriteFile(const std::string& path);

    // The stored item of the key and data type (yield key 1), loaded through
    // the model-object factory; null when it cannot be loaded, with the
    // factory's reason in GetLastError. When the audit-list maker gives a list
    // (the user's audit trail is on) the item gets it, so that its save
    // records an audit entry. The caller owns the item.
    std::unique_ptr<CBaseFoodInterface> LoadItemFromDB(long key, int dataType, _ConnectionPtr connection);
    // The application installs the maker of the user's audit list: null from
    // it means no audit trail for this user. Answers the maker held before.
    using AuditListMaker = std::function<std::unique_ptr<CAuditList>()>;
    static AuditListMaker InstallAuditListMaker(AuditListMaker maker);

    static int GetElementType(const CXMLDataNode& element);
    bool IsTypeEnabled(const CXMLDataNode& element) const;
    void SetTypeEnabled(int dataType, bool enabled);

    // A "nutrient" element for a user nutrient the nutrient map knows.
    static void WriteNutrient(int nutrientKey, CXMLDataNode* parent);
    // A "nutrientNode" with every user-created nutrient of the map.
    void WriteNutrientTable();
    // Reads the nutrient map of the database, then matches the user
    // nutrients of the first "nutrientNode" against it by name and unit: a
    // nutrient stored under another key takes the file's references to its
    // key; one the database lacks is to be created, under the file's key or,
    // when another nutrient holds that key here, under a new one. Nothing is
    // stored here: a nutrient is created in the transaction of the first
    // item that uses it and is saved (CreateUsedNutrients).
    void ReadNutrientTable(_ConnectionPtr connection);
    // The nutrient a file key stands for in this database after
    // ReadNutrientTable (the key itself when kept).
    int GetImportedNutrientKey(int fileKey) const;
    // The numbers of the element and everything in it that the readers take,
    // each checked as a decimal number within its field's range. False with
    // a message naming the element and the field at the first that is not.
    static bool CheckNumbers(const CXMLDataNode& element, std::string& error);

    CXMLDataNode& GetRoot() { return *m_root; }
    const std::vector<std::string>& GetLog() const { return m_log; }
    CXMLBaseFoodFactory& GetFactory() { return *m_factory; }
    // The text of the last failure of ReadFirstItem, LoadFile or WriteFile.
    const std::string& GetLastError() const { return m_lastError; }
    // Whether the last WriteFile failed: the file was not written, and its
    // writer has said why, naming it.
    bool LastWriteFailed() const { return m_writeFailed; }

    // ---- export (XMLExport.cpp) ----

    // Appends the item's element, then a "nutrientNode" with the user
    // nutrients its kind's handler has met, when there are any. False when no
    // handler writes the item's kind or the handler fails.
    bool AppendItem(CBaseFoodInterface& item, _ConnectionPtr connection, std::string& error);
    // Appends the foods the foodlist's items refer to, in order: a sub-recipe
    // (before its own foods) and every food once per reference. Not at top
    // level the stored recipe of the foodlist itself comes first. A foodlist
    // met again inside itself (stored data that runs in a circle) is not
    // followed again.
    bool AppendReferencedItems(CFoodlist& foodlist, _ConnectionPtr connection, bool topLevel,
                               std::string& error);
    // The item with every food it refers to, written to path.
    virtual bool ExportItem(CBaseFoodInterface& item, _ConnectionPtr connection, const std::string& path,
                            std::string& error);

    // ---- import (XMLImport.cpp) ----

    // Looks for the stored item the element matches: by its name (with the
    // same supplier and product), then by its primaryKey (which wins). A
    // supplier or product the database lacks is not added: no stored item
    // can carry it, so no name can match. True with info filled on a hit.
    static bool FindDuplicate(CXMLDataNode& element, DuplicateInfo& info, _ConnectionPtr connection);
    // Reads the element over the stored item: the fields the element carries
    // replace the stored ones, the others stay. False, with the reason in
    // error, when no handler reads the element's kind, the element cannot be
    // read or the reader left parts out.
    bool MergeElement(CBaseFoodInterface& stored, CXMLDataNode& element, _ConnectionPtr connection,
                      std::string& error);
    // Saves the item; false with the save's reason in error.
    static bool WriteUlvoItemToDB(CBaseFoodInterface& item, _ConnectionPtr connection, std::string& error);
    // Imports every element of an enabled kind under the policy, each in a
    // transaction of its own; the counters and the log tell what happened.
    // False when an element failed or the user cancelled.
    bool ImportFile(int policy, _ConnectionPtr connection, CIProgressDisplay* progress);
    bool HasLogLines() const { return !m_log.empty(); }
    CImportCounters GetCounters() const;
    // Hands the counters and the log to the application's summary display.
    void ShowSummary() const;

    bool IsImporting() const { return m_importing; }
    long m_importedCount = 0;
    long m_processedCount = 0;
    long m_failedCount = 0;
    long m_skippedCount = 0;
    long m_inUseCount = 0; // of the skipped, items held elsewhere
    long m_updatedCount = 0;
    long m_keptShippedCount = 0;

private:
    enum EElementResult
    {
        kElementDone,
        kElementFailed,
        kElementCancelled,
    };
    EElementResult ImportElement(CXMLDataNode& element, int& policy, const _ConnectionPtr& connection);
    EElementResult ApplyUpdateRecord(CXMLDataNode& element, const _ConnectionPtr& connection);
    // One try at a new item or one the element matches by name or key. With
    // raced, the match is made again once the item's transaction holds the
    // name (against other writers, until it ends); a match that changed
    // since the first look (another writer stored the item meanwhile) undoes
    // the try and sets raced, for the element to be tried again.
    EElementResult ImportNewOrMatchedElement(CXMLDataNode& element, int& policy,
                                             const _ConnectionPtr& connection, bool* raced);
    // Runs write in a transaction of its own: committed when it answers true.
    // A question a reader asks inside is not put there: the transaction is
    // rolled back, the question asked once, and write runs again with the answer.
    bool RunInTransaction(const _ConnectionPtr& connection, const std::function<bool()>& write);
    // The file's keys that stand for stored items of other keys (a matched
    // item kept or replaced under its stored key): references to them in
    // later elements are rewritten.
    void RemapReferences(CXMLDataNode& element) const;
    void Fail(const std::string& line);
    // Before the first element: a file item whose key a stored item of
    // another name holds is no duplicate of it; it gets a new key, and the
    // file's references to it follow.
    void RekeyCollidingItems(const _ConnectionPtr& connection);
    // Stores the user nutrients still to be created that the element uses;
    // called inside the element's transaction. False with the reason in error.
    bool CreateUsedNutrients(const CXMLDataNode& element, const _ConnectionPtr& connection,
                             std::string& error);
    // After the element's transaction: the created nutrients are kept when it
    // committed; otherwise they are to be created again and the nutrient map
    // is read again.
    void SettleCreatedNutrients(bool committed, const _ConnectionPtr& connection);
    bool AppendReferencedItems(CFoodlist& foodlist, const _ConnectionPtr& connection, bool topLevel,
                               std::string& error, std::vector<const CFoodlist*>& path);

    // The element as the item's writer writes it, for telling whether an
    // update record changed the stored item (empty when it cannot be written);
    // without the item's own keys when asked.
    std::string ItemText(CBaseFoodInterface& item, int dataType, const _ConnectionPtr& connection,
                         bool withoutKeys = false);
    // The same text of an element as a file holds it.
    static std::string ElementText(const CXMLDataNode& element, bool withoutKeys);

    std::map<long, long> m_keyMap;
    // The keys of the items this import wrote as new ones: an update record
    // of one of them updates no item that was there before.
    std::set<long> m_importedKeys;
    // User nutrient keys of the file that stand for other keys here.
    std::map<int, int> m_nutrientKeyMap;
    // User nutrients to be created, by their key in this database.
    std::map<int, CNutrientInfo> m_pendingNutrients;
    std::vector<int> m_createdNutrients;
    std::unique_ptr<CXMLDataNode> m_root;
    std::vector<std::string> m_log;
    // What ended the last item's transaction (an error the database raised
    // while writing it); empty when it ended by its own answer.
    std::string m_writeError;
    std::map<int, bool> m_enabled;
    bool m_importing = false;
    std::unique_ptr<CXMLBaseFoodFactory> m_factory;
    std::string m_lastError;
    bool m_writeFailed = false;
    std::string m_fileRootName;
};

// The kinds of items an import takes from a file. This product opens no
// person documents, so person elements are never taken.
struct CXMLImportTypes
{
    bool recipes = true;
    bool persons = false;
    bool ingredients = true;
    bool labels = true;
    bool personDocumentsSupported = false;
    bool labelDocumentsSupported = true;
};

// Imports the items of the chosen kinds from the exchange file at path:
// the user nutrients first, then every recipe, ingredient and label of the
// file. A file that cannot be read is reported as "Error reading %s."; a
// file without an item of those kinds (and nothing logged) as "No items
// found in file %s."; otherwise the summary is shown. Both through the
// installed import callbacks. True when the file was read and every item
// was imported, skipped or updated; the counters and log are copied out
// when asked for.
bool ImportXMLFile(const std::string& path, _ConnectionPtr connection, int policy,
                   const CXMLImportTypes& types, CIProgressDisplay* progress,
                   CImportCounters* counters = nullptr, std::vector<std::string>* log = nullptr);

// Writes the listed items (found by a search) into one file: the user
// nutrient table, then each item with its nutrient table and, for recipes,
// the foods it refers to. Messages ("There were no items of the specified
// type(s) to export.", "The user data export has been cancelled.", "Failed to
// load object. ...", "Export completed successfully.", "Error writing %s.")
// go through the installed message display. True when the file was written.
bool ExportItems(const std::string& path, const CProxyBaseFoodList& items, _ConnectionPtr connection,
                 CIProgressDisplay* progress, const CXMLImportTypes& types = CXMLImportTypes());
// Export All: every user item of the criteria's types and groups (the
// criteria are searched as deletable items, up to 1,000,000), written by
// ExportItems. A failed search shows its error text and answers false; with
// searchFailure given, the text goes there instead, for the caller to say.
bool ExportUserItems(const std::string& path, const CSelectionCriteria& criteria, _ConnectionPtr connection,
                     CIProgressDisplay* progress, const CXMLImportTypes& types = CXMLImportTypes(),
                     std::string* searchFailure = nullptr);
// The default name of an Export All file for the local time:
// "UserData_0245PM_Sat-Dec-12-2026.qvx".
std::string DefaultExportFileName(const SYSTEMTIME& localTime);
