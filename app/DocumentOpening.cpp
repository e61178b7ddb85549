// The application's side of the item documents: the templates by data type,
// opening an item by its key, by its path or from an exchange file, New for
// each kind, the search for a document already open, and the recent-file
// list.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/ItemPath.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "exchange/XMLImportExport.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ProgressDisplay.h"
#include "foundation/types/Codes.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "platform/ado/Variant.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/win/TextConversion.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "settings/ReportInfoList.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPersonType = 3;
// Keys below this are the maker's items, which are never opened from a file.
constexpr long kFirstUserKey = 2000000;
constexpr const char* kRecentSection = "Recent File List";

struct TemplateDefinition
{
    int kindBit;
    int dataType;
    int resourceId;
    const char* docString;
    const mfc::CRuntimeClass* documentClass;
};

} // namespace

bool CUlvoApp::RegisterDocumentTemplates()
{
    // The first template of each kind; the further report views of a kind
    // add their templates with the views themselves.
    const TemplateDefinition definitions[] = {
        {0, kPersonType, IDR_PERSON_TEMPLATE,
         "Person\n\nPerson\nPerson(*.per)\n.per\nPerson.Document\nPerson Document",
         KORVANA_RUNTIME_CLASS(CPersonDoc)},
        {1, 2, IDR_RECIPE_TEMPLATE, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
         KORVANA_RUNTIME_CLASS(CRecipeDoc)},
        {2, 1, IDR_INGREDIENT_TEMPLATE,
         "Ingredient\n\nIngredient\nIngredient(*.ing)\n.ing\nIngredient.Document\nIngredient Document",
         KORVANA_RUNTIME_CLASS(CIngredientDoc)},
        {3, 18, IDR_LABEL_TEMPLATE, "Label\n\nLabel\nLabel(*.lab)\n.lab\nLabel.Document\nLabel Document",
         KORVANA_RUNTIME_CLASS(CLabelDoc)},
    };
    m_itemTemplates.clear();
    for (const TemplateDefinition& definition : definitions) {
        if ((m_documentKindMask & (1 << definition.kindBit)) == 0)
            continue;
        const auto view = m_itemViewClasses.find(definition.dataType);
        const auto frame = m_itemFrameClasses.find(definition.dataType);
        auto* docTemplate = new mfc::CMultiDocTemplate(
            definition.resourceId, definition.docString, definition.documentClass,
            frame != m_itemFrameClasses.end() ? frame->second : KORVANA_RUNTIME_CLASS(CChildFrame),
            view != m_itemViewClasses.end() ? view->second : KORVANA_RUNTIME_CLASS(CItemSummaryView));
        AddDocTemplate(docTemplate);
        m_itemTemplates[definition.dataType] = docTemplate;
    }
    return true;
}

std::unique_ptr<CBaseFoodInterface> CUlvoApp::TakePendingDiskItem()
{
    return std::move(m_pendingDiskItem);
}

void CUlvoApp::SetPendingDiskItem(std::unique_ptr<CBaseFoodInterface> item)
{
    m_pendingDiskItem = std::move(item);
}

mfc::CDocTemplate* CUlvoApp::GetDocumentTemplate(int dataType) const
{
    const auto it = m_itemTemplates.find(dataType);
    return it == m_itemTemplates.end() ? nullptr : it->second;
}

std::string CUlvoApp::BuildDocumentPath(const CItemKey& key, const std::string& file) const
{
    std::string extension;
    if (const mfc::CDocTemplate* docTemplate = GetDocumentTemplate(key.GetDataType()))
        docTemplate->GetDocString(extension, mfc::CDocTemplate::filterExt);
    return itempath::BuildDocumentPath(key, file, extension);
}

CBaseFoodDocument* CUlvoApp::NewDocument(mfc::CDocTemplate* docTemplate)
{
    if (docTemplate == nullptr)
        return nullptr;
    auto* document = dynamic_cast<CBaseFoodDocument*>(docTemplate->OpenDocumentFile(std::string()));
    if (document == nullptr)
        return nullptr;
    document->SetNewItem(true);
    document->SetTitle(document->GetItemName());
    document->SetModifiedFlag(true);
    document->UpdateAllViews(nullptr);
    document->NotifyMainFrame();
    AutoOpenReports(document);
    return document;
}

CBaseFoodDocument* CUlvoApp::NewDocumentOfType(int dataType)
{
    static const std::map<int, const char*> actions = {{1, "open new ingredient document."},
                                                       {2, "open new recipe document."},
                                                       {3, "open new person document."},
                                                       {18, "open new label document."}};
    const auto action = actions.find(dataType);
    if (action != actions.end())
        GetErrorHandler().SetFailedAction(action->second);
    return NewDocument(GetDocumentTemplate(dataType));
}

int CUlvoApp::OpenSelectedItems(const std::vector<CItemKey>& keys, int dataType)
{
    if (m_openCommandRunning)
        return 0;
    m_openCommandRunning = true;
    static const std::map<int, const char*> actions = {{1, "open ingredient document."},
                                                       {2, "open recipe document."},
                                                       {3, "open person document."},
                                                       {18, "open label document."}};
    const auto action = actions.find(dataType);
    if (action != actions.end())
        GetErrorHandler().SetFailedAction(action->second);
    const mfc::CWaitCursor wait;
    int shown = 0;
    for (const CItemKey& key : keys) {
        if (ActivateOpenDocument(key.GetKey(), std::string()) != nullptr || OpenDocumentByKey(key) != nullptr)
            ++shown;
    }
    m_openCommandRunning = false;
    return shown;
}

CBaseFoodDocument* CUlvoApp::OpenDocumentByKey(const CItemKey& key, const std::string& file)
{
    if (file.empty()) {
        if (CBaseFoodDocument* open = ActivateOpenDocument(key.GetKey(), std::string()))
            return open;
    }
    mfc::CDocTemplate* docTemplate = GetDocumentTemplate(key.GetDataType());
    if (docTemplate == nullptr)
        return nullptr;
    return OpenDocumentByPath(BuildDocumentPath(key, file), docTemplate, file);
}

CBaseFoodDocument* CUlvoApp::OpenDocumentByPath(const std::string& path, mfc::CDocTemplate* docTemplate,
                                                const std::string& title)
{
    if (docTemplate == nullptr)
        return nullptr;
    const mfc::CWaitCursor wait;
    auto* document = dynamic_cast<CBaseFoodDocument*>(docTemplate->OpenDocumentFile(path));
    if (document == nullptr)
        return nullptr;
    if (!title.empty()) {
        document->SetDiskDocument(true);
        document->SetDiskFile(title);
    }
    document->SetTitle(document->GetItemName());
    document->UpdateAllViews(nullptr);
    document->UpdateFrameTitles();
    document->NotifyMainFrame();
    AutoOpenReports(document);
    return document;
}

void CUlvoApp::AutoOpenReports(CBaseFoodDocument* document)
{
    const CPreferences* preferences = GetPreferences();
    mfc::CMDIFrameWnd* frame = GetMainWindow();
    if (document == nullptr || preferences == nullptr || frame == nullptr)
        return;
    const int dataType = document->GetDocumentType();
    if (dataType != ulvo::kDataRecipe && dataType != ulvo::kDataPerson)
        return;
    // The reports the user marked to open with a document, in the list's
    // order, each after the command that opened the document has ended.
    CReportInfoList reports(GetApplicationType());
    reports.FromText(preferences->ReportInfoList);
    for (int i = 0; i < reports.GetCount(); ++i) {
        if (!reports.GetFlag(i, 0))
            continue;
        const int command =
            dataType == ulvo::kDataRecipe ? reports.GetRecipeCommand(i) : reports.GetPersonCommand(i);
        if (command > 0)
            mfc::PostCommand(frame, frame, command);
    }
}

CBaseFoodDocument* CUlvoApp::ActivateOpenDocument(long key, const std::string& path)
{
    for (mfc::CDocument* candidate : GetOpenDocuments()) {
        auto* document = dynamic_cast<CBaseFoodDocument*>(candidate);
        if (document == nullptr)
            continue;
        bool match = false;
        if (path.empty()) {
            match = key != -1 && document->GetBaseFood() != nullptr && !document->IsNewItem() &&
                    !document->IsDiskDocument() && document->GetBaseFood()->GetKey() == key;
        } else {
            match = itempath::SameDocumentPath(document->GetPathName(), path);
        }
        if (!match)
            continue;
        if (!document->GetViews().empty()) {
            if (auto* frame =
                    dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame())) {
                if (frame->isMaximized())
                    frame->showMaximized();
                else
                    frame->showNormal();
                frame->ActivateFrame(true);
            }
        }
        // The document's own path: the one asked for may differ in case.
        if (!document->GetPathName().empty())
            AddToRecentFileList(document->GetPathName());
        return document;
    }
    return nullptr;
}

bool CUlvoApp::IsItemStored(const CItemKey& key)
{
    // Ingredients, recipes and persons have their name row; other kinds (and
    // a database that cannot be asked) go the usual way.
    const int type = key.GetDataType();
    if (key.GetKey() <= 0 || (type != 1 && type != 2 && type != 3))
        return true;
    try {
        _ConnectionPtr connection = OpenDatabaseConnection(0);
        if (connection == nullptr) {
            GetErrorHandler().ClearAll();
            return true;
        }
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = ?", ado::adLockReadOnly,
            {ado::Variant::FromI4(key.GetKey())});
        std::int64_t count = 1;
        if (rs != nullptr && !rs->GetEndOfFile())
            rs->GetValue(L"N").ToInt64(count);
        return count > 0;
    } catch (const std::exception&) {
        return true;
    }
}

mfc::CDocument* CUlvoApp::OpenDocumentFile(const std::string& requested)
{
    // The path may be an entry of the recent-file list itself (File > 1 passes
    // it so), and a gone item takes its entry off that list below: everything
    // after that must read a copy, not the erased entry.
    const std::string path = requested;
    if (itempath::GetDiskDocumentFlags(path) != 0)
        return OpenDiskDocument(path);
    if (CBaseFoodDocument* open = ActivateOpenDocument(-1, path))
        return open;
    // An exchange file dropped on the window opens as a file document.
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == QStringLiteral("qvx") || suffix == QStringLiteral("xml"))
        return OpenDiskDocument(path);
    mfc::CDocTemplate* docTemplate = FindTemplateForPath(path);
    // An item deleted since its path was kept (a recent file) is said once to
    // be gone, instead of the failures of loading it one table after another.
    if (CItemKey key; docTemplate != nullptr && itempath::ReadItemKey(path, key) && !IsItemStored(key)) {
        const std::vector<std::string> recent = GetRecentFiles();
        const bool listed = std::find(recent.begin(), recent.end(), path) != recent.end();
        RemoveFromRecentFileList(path);
        MessageBox("\"" + RecentFileDisplayName(path) +
                       "\" is no longer in the database: it was deleted after it was last opened." +
                       (listed ? " It is taken off the list of recent files." : ""),
                   mfc::MB_OK | mfc::MB_ICONINFORMATION);
        return nullptr;
    }
    CBaseFoodDocument* document = OpenDocumentByPath(path, docTemplate);
    // An entry whose item cannot be opened any more leaves the list.
    if (document == nullptr && docTemplate != nullptr) {
        CItemKey key;
        if (itempath::ReadItemKey(path, key))
            RemoveFromRecentFileList(path);
    }
    return document;
}

namespace {

// Loads the food of an item read from a file; an item whose food is not in
// the database stays empty after a message. False when the user cancelled.
bool LoadItemFood(CFoodlistItem& item, _ConnectionPtr connection, CIProgressDisplay* progress)
{
    if (item.GetFood() != nullptr)
        return true;
    const std::string prefix = "While loading foodlist item : " + item.GetName() + " an error occurred : ";
    if (progress != nullptr) {
        progress->SetText("Loading : " + item.GetName());
        if (progress->IsCancelled())
            return false;
    }
    std::string error;
    const int loaded = item.LoadFromDB(item.GetAmount(), connection, error, nullptr);
    // A food the database does not have loads as nothing, with a warning:
    // the item stays empty either way.
    if (loaded != 0 || item.GetFood() == nullptr)
        mfc::AfxMessageBox(prefix + (error.empty() ? "the food was not found." : error), mfc::MB_ICONERROR);
    return true;
}

// The items of a label read from a file, without descending further.
bool LoadLabelItems(CLabelInterface& label, _ConnectionPtr connection, CIProgressDisplay* progress)
{
    for (int i = 0; i < label.GetLabelItemCount(); ++i) {
        CFoodlistItem* item = label.GetLabelItem(i);
        if (item == nullptr)
            continue;
        try {
            if (!LoadItemFood(*item, connection, progress))
                return false;
        } catch (const std::exception& exception) {
            mfc::AfxMessageBox("While loading foodlist item : " + item->GetName() +
                                   " an error occurred : " + exception.what(),
                               mfc::MB_ICONERROR);
            return false;
        }
    }
    return true;
}

// Loads the foods of the items of a foodlist read from a file, depth first.
bool LoadFoodlistItems(CFoodlist& foodlist, _ConnectionPtr connection, CIProgressDisplay* progress, int depth)
{
    for (int i = 0; i < foodlist.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = foodlist.GetFoodlistItem(i);
        if (item == nullptr)
            continue;
        const std::string prefix =
            "While loading foodlist item : " + item->GetName() + " an error occurred : ";
        try {
            if (!LoadItemFood(*item, connection, progress))
                return false;
            // A sub-recipe's items load the same way (a bounded depth keeps a
            // recipe that uses itself from looping).
            if (CBaseFoodInterface* food = item->GetFood();
                food != nullptr && food->IsFoodlist() && depth < 32) {
                if (CFoodlist* inner = food->GetFoodlist();
                    inner != nullptr && !LoadFoodlistItems(*inner, connection, progress, depth + 1))
                    return false;
            }
        } catch (const std::exception& exception) {
            mfc::AfxMessageBox(prefix + exception.what(), mfc::MB_ICONERROR);
            return false;
        }
    }
    return true;
}

} // namespace

CBaseFoodDocument* CUlvoApp::OpenDiskDocument(const std::string& path)
{
    const bool flagged = itempath::GetDiskDocumentFlags(path) != 0;
    const std::string file = itempath::DiskFileOfPath(path);
    if (!QFileInfo::exists(QString::fromStdString(file))) {
        mfc::AfxMessageBox(file + " does not exist.", mfc::MB_ICONWARNING);
        return nullptr;
    }
    CXMLImportExport reader;
    if (!reader.LoadFile(file, {"//recipe", "//ingredient", "//person", "//label", "//nutrientNode"}) ||
        reader.GetFirstItemType() <= 0) {
        // The reason Import gives too: the line, the character and what is wrong there.
        const std::string reason = reader.GetLastError();
        mfc::AfxMessageBox("Error reading " + file + "." + (reason.empty() ? "" : "\n\n" + reason),
                           mfc::MB_OK | mfc::MB_ICONERROR);
        return nullptr;
    }
    const long primaryKey = reader.GetFirstItemNumber("primaryKey");
    if (primaryKey < kFirstUserKey) {
        mfc::AfxMessageBox(
            "You cannot open an Ulvo item from a disk file.\nInstead choose Import from the Database menu",
            mfc::MB_ICONWARNING);
        return nullptr;
    }
    const int dataType = reader.GetFirstItemType();
    const CItemKey key(static_cast<int>(primaryKey), 1, dataType);
    const std::string itemPath = flagged ? path : BuildDocumentPath(key, file);
    if (CBaseFoodDocument* open = ActivateOpenDocument(-1, itemPath))
        return open;
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    if (connection == nullptr) {
        GetErrorHandler().DisplayError(1);
        return nullptr;
    }
    CIProgressDisplay* progress = BeginProgress("Opening File Document");
    m_diskItem = {true, primaryKey, static_cast<int>(reader.GetFirstItemNumber("ulvoCode")),
                  static_cast<int>(reader.GetFirstItemNumber("nutrientRefNum"))};
    reader.ReadNutrientTable(connection);
    std::unique_ptr<CBaseFoodInterface> item = reader.ReadFirstItem(connection);
    m_diskItem = {};
    CBaseFoodDocument* document = nullptr;
    if (item != nullptr) {
        if (dataType == kPersonType && !IsFeatureAvailable(0)) {
            EndProgress();
            mfc::AfxMessageBox("File contains document type not supported by this application",
                               mfc::MB_ICONERROR);
            return nullptr;
        }
        bool loaded = true;
        if (CFoodlist* foodlist = item->IsFoodlist() ? item->GetFoodlist() : nullptr)
            loaded = LoadFoodlistItems(*foodlist, connection, progress, 0);
        else if (auto* label = dynamic_cast<CLabelInterface*>(item.get()))
            loaded = LoadLabelItems(*label, connection, progress);
        if (!loaded) {
            EndProgress();
            return nullptr;
        }
        m_pendingDiskItem = std::move(item);
        document = OpenDocumentByKey(key, file);
        m_pendingDiskItem.reset();
    }
    EndProgress();
    return document;
}

void CUlvoApp::OnOpenFromFile()
{
    CFileDialog dialog(true, "qvx", std::string(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Ulvo Data Files (*.qvx)|*.qvx|XML Files(*.xml)|*.xml||", GetMainWidget());
    if (dialog.DoModal() != mfc::IDOK)
        return;
    OpenDiskDocument(dialog.GetPathName());
}

// ---- the recent-file list ---------------------------------------------------------------------

std::string CUlvoApp::RecentFileDatabase(const std::string& path) const
{
    // A file on disk is the same file whichever database is open.
    if (itempath::GetDiskDocumentFlags(path) != 0 || (m_serverName.empty() && m_databaseName.empty()))
        return std::string();
    if (m_serverName.empty())
        return "SQLite " + m_databaseName;
    const std::string port = m_serverPort.empty() ? std::string() : ":" + m_serverPort;
    return "PostgreSQL " + m_serverName + port + "/" + m_databaseName;
}

bool CUlvoApp::IsOfThisDatabase(std::size_t index) const
{
    const std::string& database = m_recentDatabases[index];
    return database.empty() || database == RecentFileDatabase(m_recentFiles[index]);
}

std::vector<std::string> CUlvoApp::GetRecentFiles() const
{
    std::vector<std::string> files;
    for (std::size_t i = 0; i < m_recentFiles.size(); ++i)
        if (IsOfThisDatabase(i))
            files.push_back(m_recentFiles[i]);
    return files;
}

void CUlvoApp::RefreshRecentFileNames()
{
    // Without a database open the names stay as they were listed.
    if (m_connected != 1)
        return;
    // The entries that name a stored ingredient, recipe or person under a
    // name, by their key.
    std::map<int, std::vector<std::size_t>> entries;
    for (std::size_t i = 0; i < m_recentFiles.size(); ++i) {
        const std::string& entry = m_recentFiles[i];
        CItemKey key;
        if (!IsOfThisDatabase(i) || itempath::GetDiskDocumentFlags(entry) != 0 ||
            std::count(entry.begin(), entry.end(), '|') != 3 || !itempath::ReadItemKey(entry, key))
            continue;
        const int type = key.GetDataType();
        if (key.GetKey() > 0 && (type == 1 || type == 2 || type == 3))
            entries[key.GetKey()].push_back(i);
    }
    if (entries.empty())
        return;
    std::map<int, std::string> stored;
    try {
        _ConnectionPtr connection = OpenDatabaseConnection(0);
        if (connection == nullptr) {
            GetErrorHandler().ClearAll();
            return;
        }
        std::wstring marks;
        std::vector<ado::Variant> keys;
        for (const auto& [key, indexes] : entries) {
            marks += marks.empty() ? L"?" : L", ?";
            keys.push_back(ado::Variant::FromI4(key));
        }
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection,
            L"SELECT PrimaryKey, Description FROM BaseFoodName WHERE PrimaryKey IN (" + marks + L")",
            ado::adLockReadOnly, keys);
        for (; rs != nullptr && !rs->GetEndOfFile(); rs->MoveNext()) {
            std::int64_t key = 0;
            rs->GetValue(L"PrimaryKey").ToInt64(key);
            stored[static_cast<int>(key)] = win::WideToUtf8(rs->GetValue(L"Description").String());
        }
    } catch (const std::exception&) {
        return;
    }
    bool renamed = false;
    for (const auto& [key, indexes] : entries) {
        const auto found = stored.find(key);
        if (found == stored.end() || found->second.empty())
            continue;
        for (const std::size_t i : indexes) {
            std::string& entry = m_recentFiles[i];
            if (itempath::ItemNameOfPath(entry) == found->second)
                continue;
            // The folder in front and the key behind stay; the name between
            // them is the stored one.
            const std::size_t bar = entry.find('|');
            const std::size_t slash = entry.find_last_of("/\\", bar);
            const std::string folder =
                slash == std::string::npos ? std::string() : entry.substr(0, slash + 1);
            entry = folder + itempath::StoredDocumentPath(entry.substr(bar + 1), found->second);
            renamed = true;
        }
    }
    if (renamed)
        StoreRecentFiles();
}

void CUlvoApp::LoadRecentFileList(int maximum)
{
    m_recentFileMaximum = maximum;
    m_recentFiles.clear();
    m_recentDatabases.clear();
    if (maximum <= 0 || m_preferences == nullptr || !m_preferences->HasFileName())
        return;
    for (int i = 1; i <= maximum; ++i) {
        std::string entry;
        m_preferences->ReadString(kRecentSection, "File" + std::to_string(i), entry, std::string());
        // The database the entry came from, beside it: an entry of an earlier
        // version has none and is taken for the database open now.
        std::string database;
        m_preferences->ReadString(kRecentSection, "Database" + std::to_string(i), database, std::string());
        if (database.empty())
            database = RecentFileDatabase(entry);
        // A list written twice over by earlier versions may name an item
        // twice: it is listed once.
        bool listed = false;
        for (std::size_t k = 0; k < m_recentFiles.size() && !listed; ++k)
            listed = m_recentDatabases[k] == database && itempath::SameDocumentPath(m_recentFiles[k], entry);
        if (!entry.empty() && !listed) {
            m_recentFiles.push_back(entry);
            m_recentDatabases.push_back(database);
        }
    }
}

void CUlvoApp::StoreRecentFiles()
{
    if (m_preferences == nullptr || !m_preferences->HasFileName())
        return;
    // The entries go to File1, File2, ... in their order, each with its
    // database beside it; one the file cannot take (a name its encoding has
    // no letter for) is refused with its reason and the next takes its
    // place, so that no slot keeps an older entry beside a later copy of it.
    int slot = 1;
    for (std::size_t i = 0; i < m_recentFiles.size() && slot <= m_recentFileMaximum; ++i) {
        const std::string& entry = m_recentFiles[i];
        const std::string number = std::to_string(slot);
        if (m_preferences->WriteString(kRecentSection, "File" + number, entry) == 1) {
            m_preferences->WriteString(kRecentSection, "Database" + number, m_recentDatabases[i]);
            ++slot;
            continue;
        }
        const std::string why = m_preferences->GetWriteFailure();
        if (std::find(m_recentRefused.begin(), m_recentRefused.end(), entry) != m_recentRefused.end())
            continue;
        m_recentRefused.push_back(entry);
        MessageBox("\"" + RecentFileDisplayName(entry) +
                       "\" is not kept in the list of recent files for the next start: " +
                       (why.empty()
                            ? "the settings file \"" + m_preferences->GetFileName() + "\" cannot be written."
                            : why),
                   mfc::MB_OK | mfc::MB_ICONINFORMATION);
    }
    for (; slot <= m_recentFileMaximum; ++slot) {
        m_preferences->WriteString(kRecentSection, "File" + std::to_string(slot), std::string());
        m_preferences->WriteString(kRecentSection, "Database" + std::to_string(slot), std::string());
    }
}

void CUlvoApp::AddToRecentFileList(const std::string& path)
{
    if (m_recentFileMaximum <= 0 || path.empty())
        return;
    RemoveRecentEntries(path);
    m_recentFiles.insert(m_recentFiles.begin(), path);
    m_recentDatabases.insert(m_recentDatabases.begin(), RecentFileDatabase(path));
    if (static_cast<int>(m_recentFiles.size()) > m_recentFileMaximum) {
        m_recentFiles.resize(static_cast<std::size_t>(m_recentFileMaximum));
        m_recentDatabases.resize(static_cast<std::size_t>(m_recentFileMaximum));
    }
    StoreRecentFiles();
}

bool CUlvoApp::RemoveRecentEntries(const std::string& path)
{
    // Only this database's entries: the same key in another database is
    // another item.
    bool removed = false;
    for (std::size_t i = m_recentFiles.size(); i-- > 0;) {
        if (IsOfThisDatabase(i) && itempath::SameDocumentPath(m_recentFiles[i], path)) {
            m_recentFiles.erase(m_recentFiles.begin() + static_cast<std::ptrdiff_t>(i));
            m_recentDatabases.erase(m_recentDatabases.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

void CUlvoApp::RemoveFromRecentFileList(const std::string& path)
{
    if (RemoveRecentEntries(path))
        StoreRecentFiles();
}

std::string CUlvoApp::RecentFileDisplayName(const std::string& path)
{
    std::string name;
    if (itempath::GetDiskDocumentFlags(path) != 0)
        name = QFileInfo(QString::fromStdString(itempath::DiskFileOfPath(path))).fileName().toStdString();
    else
        name = itempath::ItemNameOfPath(path);
    const QString text = QString::fromStdString(name);
    if (text.size() > 30)
        return (text.left(27) + QStringLiteral("...")).toStdString();
    return name;
}
