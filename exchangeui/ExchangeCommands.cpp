/*
 * Runs the import and export commands of the exchange. Each command asks its questions first, then
 * opens the connection and reloads the lookup tables, and only then calls the reader or writer.
 * While that call runs, CExchangeWindows holds the process-wide callbacks and the message display,
 * and CProgressScope holds the application's shared progress window; both put things back in their
 * destructors. The import's summary is stored by a callback and shown once the progress window has
 * ended, after which the open documents are brought up to date.
 */
#include "exchangeui/ExchangeCommands.h"

#include "app/FileDialog.h"
#include "app/MainMenus.h"
#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "exchange/XMLImportExport.h"
#include "exchangeui/XMLImportDialogs.h"
#include "exchangeui/XMLImportInstructionsDlg.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QFileDialog>

#include <algorithm>
#include <cctype>

namespace {

// Every file the user chose, not only the first.
class CImportFileDialog : public CFileDialog
{
public:
    explicit CImportFileDialog(QWidget* parent)
        : CFileDialog(true, GetDefaultFileExtension(kFileTypeData), std::string(),
                      OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                      GetFileFilter(kFileTypeXml | kFileTypeData | kFileTypeText, 1), parent)
    {
        m_ofn.lpstrTitle = "Importing XML File";
    }

    // The chosen files as UTF-8 paths, in the order the Qt dialog returns them. OnImport reads
    // them after DoModal.
    std::vector<std::string> m_paths;

protected:
    void ReadControls(QFileDialog& dialog) override
    {
        // Cleared first, so that a second reading of the same dialog does not list its files
        // twice.
        m_paths.clear();
        for (const QString& file : dialog.selectedFiles())
            m_paths.push_back(file.toStdString());
    }
};

// The program's connection for an import or export; a failure is said.
_ConnectionPtr OpenExchangeConnection(const std::string& action)
{
    // The action completes the application's own message, as in "import the file". The result can
    // still be null, and each caller tests it before going on.
    if (CUlvoApp* app = GetUlvoApp())
        return app->OpenDatabaseConnectionOrTell(action);
    // Without an application object connection 0 is used as it is, and nothing is said here.
    return daxLayer::GetConnection(0);
}

// The parent for the dialogs and message boxes here. It falls back to the active window, which Qt
// gives as null when none of the program's windows has the focus.
QWidget* MainWidget()
{
    CUlvoApp* app = GetUlvoApp();
    QWidget* main = app != nullptr ? app->GetMainWidget() : nullptr;
    return main != nullptr ? main : QApplication::activeWindow();
}

// The extension in capitals without its dot, or an empty string. A dot counts only after the last
// slash: "/data/menu.qvx" gives "QVX", while in "/data.v2/menu" the dot at 5 lies before the slash
// at 8 and the result is empty.
std::string UpperExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // the bytes of a UTF-8 name can be where char is signed.
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// What items need of the database before they are read or written: its
// nutrients (user nutrients included), measures, products and suppliers, as
// they stand now (another user may have added some since the start).
bool LoadExchangeTables(const _ConnectionPtr& connection)
{
    std::string error;
    // The first load that fails ends the chain, so the lists after it are not read and the message
    // below carries that load's error.
    if (!vdk::LoadNutrientInfoList(connection, error, nullptr) ||
        !vdk::LoadMeasureInfoList(connection, error) || !vdk::LoadProductList(connection, error) ||
        !vdk::LoadSupplierList(connection, error)) {
        mfc::AfxMessageBox("The database's tables cannot be read: " + error, mfc::MB_OK | mfc::MB_ICONERROR,
                           MainWidget());
        return false;
    }
    // Reached only when all four lists have loaded, so the measure services are not installed
    // after a failed load.
    vdk::InstallMeasureServices();
    return true;
}

// Whether a window holds the stored item, and with unsaved changes: its
// document's item is the stored item of that key and data type.
EOpenItemState OpenItemState(long key, int dataType)
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return kItemNotOpen;
    EOpenItemState state = kItemNotOpen;
    for (mfc::CDocument* document : app->GetOpenDocuments()) {
        // A document of another kind gives null in the cast and is passed over below, as is a food
        // document without an item.
        auto* itemDocument = dynamic_cast<CBaseFoodDocument*>(document);
        const CBaseFoodInterface* item = itemDocument != nullptr ? itemDocument->GetBaseFood() : nullptr;
        // A new item's key is no stored item's yet.
        if (item == nullptr || item->HasTemporaryKey() || item->GetKey() != key ||
            item->GetDataType() != dataType)
            continue;
        // One changed window decides the answer at once. An unchanged one is only noted and the
        // search goes on, because a later window may hold the same item with unsaved changes.
        if (document->IsModified())
            return kItemOpenChanged;
        state = kItemOpen;
    }
    return state;
}

// The windows that answer the exchange's questions while a command runs; the
// callbacks held before come back afterwards.
class CExchangeWindows
{
public:
    // Installs the callbacks and the message display for the lifetime of this object. What was
    // there before is kept in the members, so objects of this class must end in the reverse order
    // of their creation.
    CExchangeWindows()
    {
        CImportCallbacks callbacks;
        callbacks.replaceQuestion = [](const std::string& database, const std::string& imported) {
            CXMLReplaceItemDlg dialog(MainWidget());
            dialog.m_databaseItemText = database;
            dialog.m_importedItemText = imported;
            return dialog.DoModal();
        };
        // The summary waits until the progress window has gone.
        callbacks.summary = [this](const CImportCounters& counters, const std::string& log) {
            m_summaryPending = true;
            m_counters = counters;
            m_log = log;
        };
        callbacks.message = [](const std::string& text) {
            mfc::AfxMessageBox(text, mfc::MB_OK | mfc::MB_ICONINFORMATION, MainWidget());
        };
        callbacks.openItem = OpenItemState;
        // Install hands back the callbacks that were in force, which the destructor needs to
        // restore them.
        m_before = CImportCallbacks::Install(std::move(callbacks));
        // What the file reader and the search report (a file that does not
        // parse, with its line) goes to a message box as well.
        auto& services = GetApplicationServices();
        // Read before the new display is set; the other way round the destructor would put back
        // the display installed here.
        m_messageBefore = services.GetMessageDisplay();
        services.SetMessageDisplay([](const std::string& text) {
            mfc::AfxMessageBox(text, mfc::MB_OK | mfc::MB_ICONWARNING, MainWidget());
        });
    }
    ~CExchangeWindows()
    {
        GetApplicationServices().SetMessageDisplay(m_messageBefore);
        CImportCallbacks::Install(std::move(m_before));
    }
    // Not copyable: the summary callback holds this object's address, and a copy's destructor
    // would restore the earlier callbacks a second time.
    CExchangeWindows(const CExchangeWindows&) = delete;
    CExchangeWindows& operator=(const CExchangeWindows&) = delete;

    // To be called after the progress scope has closed. It does nothing when the import delivered
    // no summary, and the flag is cleared before the dialog opens, so one summary is shown once.
    void ShowPendingSummary()
    {
        if (!m_summaryPending)
            return;
        m_summaryPending = false;
        CXMLImportSummaryDlg dialog(MainWidget());
        dialog.m_counters = m_counters;
        dialog.m_logText = m_log;
        dialog.DoModal();
    }

private:
    bool m_summaryPending = false;
    // Own copies of the counters and the log, since the callback receives references and the
    // dialog is shown only after the import has returned.
    CImportCounters m_counters;
    std::string m_log;
    CImportCallbacks m_before;
    CApplicationServices::MessageFunction m_messageBefore;
};

// The shared progress window for the length of a command.
class CProgressScope
{
public:
    explicit CProgressScope(const std::string& caption)
    {
        // Without an application there is no progress window, and Get then returns null to the
        // importer or exporter.
        if (CUlvoApp* app = GetUlvoApp())
            m_progress = app->BeginProgress(caption);
    }
    ~CProgressScope()
    {
        // A window that was begun proves that the application existed, so its pointer is not
        // tested again here.
        if (m_progress != nullptr)
            GetUlvoApp()->EndProgress();
    }
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;
    CIProgressDisplay* Get() const { return m_progress; }

private:
    CIProgressDisplay* m_progress = nullptr;
};

} // namespace

CExchangeCommands::CExchangeCommands()
{
    BeginMessageMap();
    OnCommand(shell::ID_IMPORT, [this] { OnImport(); });
    OnCommand(shell::ID_EXPORT_ALL, [this] { OnExportAll(); });
    // Both work on the program's own database.
    const auto connected = [](mfc::CCmdUI* ui) { ui->Enable(!daxLayer::GetConnectionString(0).empty()); };
    // The connection string is read each time the handler runs, not once at construction, so the
    // commands follow the database as it is opened or closed.
    OnUpdateCommandUI(shell::ID_IMPORT, connected);
    OnUpdateCommandUI(shell::ID_EXPORT_ALL, connected);
}

// Takes the chosen files one by one, each with its own instructions. The result of ImportFile is
// not used, so a file that was cancelled or failed does not keep the next from being offered.
void CExchangeCommands::OnImport()
{
    CImportFileDialog files(MainWidget());
    if (files.DoModal() != mfc::IDOK)
        return;
    for (const std::string& path : files.m_paths)
        ImportFile(path);
}

bool CExchangeCommands::ImportFile(const std::string& path)
{
    const std::string extension = UpperExtension(path);
    // Decides which instructions the dialog asks for and which importer runs below.
    const bool textMode = extension == "TXT";
    CUlvoApp* app = GetUlvoApp();
    CPreferences* preferences = app != nullptr ? app->GetPreferences() : nullptr;

    CXMLImportInstructionsDlg instructions(textMode, MainWidget());
    instructions.SetFileName(path);
    // The stored policy is brought into 0 to 3 before the dialog sees it: a stored 7 becomes 3 and
    // a stored -1 becomes 0. Without preferences the dialog starts at 0.
    instructions.m_policy = preferences != nullptr ? std::clamp(preferences->XMLImportOverwrite, 0, 3) : 0;
    if (instructions.DoModal() != mfc::IDOK)
        return false;
    // The choices are remembered as soon as the instructions are confirmed, whatever becomes of
    // the import itself.
    if (preferences != nullptr) {
        preferences->XMLImportAllItems = instructions.m_which;
        preferences->XMLImportOverwrite = instructions.m_policy;
    }
    // The extension is already in capitals here, so "menu.Xml" passes. A file of another kind ends
    // here, before the database is opened.
    if (!textMode && extension != "XML" && extension != "QVX") {
        mfc::AfxMessageBox("Error reading " + path + ".", mfc::MB_OK | mfc::MB_ICONERROR, MainWidget());
        return false;
    }
    _ConnectionPtr connection = OpenExchangeConnection("import the file");
    if (!connection || !LoadExchangeTables(connection))
        return false;

    // Declared outside the block below so that it outlives the progress window and still holds the
    // summary afterwards.
    CExchangeWindows windows;
    CXMLImportTypes types;
    types.recipes = instructions.m_recipes != 0;
    types.ingredients = instructions.m_ingredients != 0;
    types.labels = instructions.m_labels != 0;
    types.persons = instructions.m_persons != 0;
    // Without an application the two defaults differ: person documents count as unsupported and
    // label documents as supported. Both exports use the same rule.
    types.personDocumentsSupported = app != nullptr && app->SupportsPersonDocuments();
    types.labelDocumentsSupported = app == nullptr || app->SupportsLabelDocuments();
    bool imported = false;
    {
        // The braces end the progress window as soon as the importer returns. Without them it
        // would still be up while the summary dialog is shown.
        const CProgressScope progress("Importing XML File");
        // The text importer gets the policy and the headings choice but not the types, so the
        // types chosen in the dialog matter to XML and QVX files only.
        imported = textMode ? ImportTextFile(path, connection, instructions.m_policy,
                                             instructions.m_firstLineHeadings != 0, progress.Get())
                            : ImportXMLFile(path, connection, instructions.m_policy, types, progress.Get());
    }
    windows.ShowPendingSummary();
    // The items it replaced are shown as they are stored now.
    if (app != nullptr)
        app->BringDocumentsUpToDate();
    // The summary and the refresh above run for either result, so a false return does not mean
    // that they were left out.
    return imported;
}

void CExchangeCommands::OnExportAll()
{
    CUlvoApp* app = GetUlvoApp();
    CExportUserItemsDlg choice(MainWidget());
    if (choice.DoModal() != mfc::IDOK)
        return;
    // Choice 0 is the export of all documents, and it alone asks for a second confirmation.
    if (choice.m_which == 0 &&
        mfc::AfxMessageBox(
            "Exporting all documents could take awhile depending on the number of records to be "
            "exported. Are you sure you wish to continue?",
            mfc::MB_YESNO | mfc::MB_ICONQUESTION, MainWidget()) != mfc::IDYES)
        return;
    // The same preference that ImportFile writes, so the last choice made in either command is the
    // one remembered.
    if (app != nullptr && app->GetPreferences() != nullptr)
        app->GetPreferences()->XMLImportAllItems = choice.m_which;

    // The proposed name is built from the current time, converted from UTC to local time.
    CFileDialog file(false, GetDefaultFileExtension(kFileTypeData),
                     DefaultExportFileName(UTCToLocalSystemTime(CurrentUtcSystemTime())),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, GetFileFilter(kFileTypeXml | kFileTypeData, 1),
                     MainWidget());
    if (file.DoModal() != mfc::IDOK)
        return;
    // Opened only once the file is named, so cancelling any of the dialogs above touches no
    // connection.
    _ConnectionPtr connection = OpenExchangeConnection("export the items");
    if (!connection || !LoadExchangeTables(connection))
        return;

    const mfc::CWaitCursor wait;
    // Wanted here for its message boxes; the export does not ask for a pending summary. It is
    // destroyed before the wait cursor, being declared after it.
    const CExchangeWindows windows;
    CXMLImportTypes types;
    types.personDocumentsSupported = app != nullptr && app->SupportsPersonDocuments();
    types.labelDocumentsSupported = app == nullptr || app->SupportsLabelDocuments();
    {
        const CProgressScope progress("Exporting...");
        ExportUserItems(file.GetPathName(), choice.m_criteria, connection, progress.Get(), types);
    }
}

// Goes straight to the file dialog, without the instructions and the confirmation of OnExportAll,
// because the caller has already fixed the items.
bool CExchangeCommands::ExportSelectedItems(const CProxyBaseFoodList& items)
{
    CUlvoApp* app = GetUlvoApp();
    CFileDialog file(false, GetDefaultFileExtension(kFileTypeData),
                     DefaultExportFileName(UTCToLocalSystemTime(CurrentUtcSystemTime())),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, GetFileFilter(kFileTypeXml | kFileTypeData, 1),
                     MainWidget());
    if (file.DoModal() != mfc::IDOK)
        return false;
    _ConnectionPtr connection = OpenExchangeConnection("export the items");
    if (!connection || !LoadExchangeTables(connection))
        return false;
    const mfc::CWaitCursor wait;
    const CExchangeWindows windows;
    CXMLImportTypes types;
    types.personDocumentsSupported = app != nullptr && app->SupportsPersonDocuments();
    types.labelDocumentsSupported = app == nullptr || app->SupportsLabelDocuments();
    // Declared last and so destroyed first: the progress window ends after ExportItems has
    // returned, and then the callbacks and the cursor are restored.
    const CProgressScope progress("Exporting...");
    return ExportItems(file.GetPathName(), items, connection, progress.Get(), types);
}
