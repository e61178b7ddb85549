// The application's commands that work on the database or on the program as
// a whole: deleting one item for the delete dialog, closing every document,
// choosing another connection file, and exporting a document's report
// sections as text.

#include "app/ExportFileDialog.h"
#include "app/ItemDocuments.h"
#include "app/ProgressDlg.h"
#include "app/SelectUDLFileDialog.h"
#include "app/SplashDialogs.h"
#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "app/UlvoView.h"
#include "foundation/errors/FailureText.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/Codes.h"
#include "foundation/util/FileHelpers.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ServerWait.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win/TextConversion.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QWidget>

#include <exception>
#include <string>

// ---- deleting one item ---------------------------------------------------------------------------

namespace {

// The kind of an item as the messages name it.
std::string KindOfItem(int dataType)
{
    switch (dataType) {
    case ulvo::kDataIngredient:
        return "Ingredient";
    case ulvo::kDataRecipe:
        return "Recipe";
    case ulvo::kDataPerson:
        return "Person";
    case ulvo::kDataLabel:
        return "Label";
    default:
        return "Item";
    }
}

} // namespace

bool CUlvoApp::DeleteDocument(_ConnectionPtr connection, const CItemKey& key, const std::string& name)
{
    if (connection == nullptr)
        return false;
    std::string error;
    bool began = false;
    // A holder of an earlier wait is none of this delete's.
    ado::TakeLastWaitHolder();
    try {
        connection->BeginTrans();
        began = true;
        int result = 1;
        switch (key.GetDataType()) {
        case ulvo::kDataIngredient:
            result = CPersist::DeleteIngredient(connection, key.GetKey(), error);
            break;
        case ulvo::kDataRecipe:
            result = CPersist::DeleteRecipe(connection, key.GetKey(), error);
            break;
        case ulvo::kDataPerson:
            result = CPersist::DeletePerson(connection, key.GetKey(), error);
            break;
        case ulvo::kDataLabel:
            result = CPersist::DeleteLabel(connection, key.GetKey(), error);
            break;
        default:
            error += "Items of data type " + std::to_string(key.GetDataType()) + " cannot be deleted.";
            break;
        }
        if (result == 0) {
            connection->CommitTrans();
            return true;
        }
        connection->RollbackTrans();
    } catch (const std::exception& failure) {
        error += std::string(" ") + failure.what();
        // Whatever part of the item went stays: the transaction is undone.
        if (began) {
            try {
                connection->RollbackTrans();
            } catch (...) {
                error += " (the transaction could not be rolled back)";
            }
        }
    }
    const std::string heldBy = win::WideToUtf8(ado::TakeLastWaitHolder());
    const std::string failure = error + "\n" + TraceADOErrors(connection);
    const std::string said = ServerWordsIn(failure);
    const std::string named = KindOfItem(key.GetDataType()) + " \"" +
                              (name.empty() ? "number " + std::to_string(key.GetKey()) : name) + "\"";
    std::string text = named + " was not deleted";
    const HeldBy holder = WhoHeldTheWrite(failure);
    const bool givenUp = ado::IsGivingUpLockWaits();
    const std::string session = heldBy.empty() ? std::string("another session") : heldBy;
    // The program that held the database file, where the system named it.
    const std::string program = heldBy.empty() ? std::string("another program") : heldBy;
    const std::string limit = std::to_string(ado::GetWaitLimits().commandSeconds) + " s";
    if (givenUp && holder == HeldBy::Session)
        text += ": the program was asked to end while " + session + " held the item.";
    else if (givenUp && holder == HeldBy::Program)
        text += ": the program was asked to end while " + program + " held the database file.";
    else if (holder == HeldBy::Session)
        text += ": " + session + " held the item for longer than the delete may wait (" + limit +
                "). Delete it again once it has let go.";
    else if (holder == HeldBy::Program)
        text += ": " + program +
                " held the database file for longer than the delete may wait. Delete it again in a moment.";
    else
        text += said.empty() ? "; the database gave no reason for it." : "; the details below say why.";
    text += "\nNothing of it was deleted.";
    // The progress box of the command is no part of the refusal: it is out
    // of the way while the refusal is up, and back for the items after it.
    CUlvoApp* app = GetUlvoApp();
    QWidget* progress = app != nullptr && app->m_progress != nullptr ? app->m_progress.get() : nullptr;
    const bool progressShown = progress != nullptr && progress->isVisible();
    if (progressShown)
        progress->hide();
    // After the program's sentence the database's words are the details, once.
    GetApplicationServices().ReportError("Delete document", text, said, 1);
    if (progressShown)
        progress->show();
    return false;
}

// ---- Close All -------------------------------------------------------------------------------------

int CUlvoApp::CloseAllDocuments(bool exiting)
{
    m_shuttingDown = 1;
    m_serverSilentInThisClose = false;
    const std::vector<mfc::CDocument*> open = GetOpenDocuments();
    // Every question is answered before any window closes: a Cancel, or a
    // save that failed, ends the command with every window still open (the
    // changes of a document answered No stay in it until it does close).
    for (mfc::CDocument* document : open) {
        if (!document->SaveModified()) {
            m_shuttingDown = 0;
            m_serverSilentInThisClose = false;
            return static_cast<int>(open.size());
        }
    }
    // Every question answered, an exit is under way: what waits from here on
    // (the windows' locks given up) is the close's, and the waiting window
    // says so, not that the windows keep their changes.
    if (exiting && !m_waitsLimited && !IsEndingWithoutAsking())
        LimitTheClosingWaits();
    for (mfc::CDocument* document : open) {
        // Its save question is answered: closing its frames asks no more.
        document->SetModifiedFlag(false);
        document->OnCloseDocument();
    }
    m_shuttingDown = 0;
    m_serverSilentInThisClose = false;
    return 0;
}

// ---- the connection file -------------------------------------------------------------------------

int CUlvoApp::ChangeConnectionFile()
{
    if (m_preferences == nullptr)
        return 0;
    CloseSplashScreen();
    std::string path = m_preferences->UDLFilePathString;
    if (path.empty())
        path = GetProgramFolder() + m_preferences->DatabaseName + ".udl";
    for (;;) {
        CSelectUDLFileDialog dialog(true, ".udl", path,
                                    OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN,
                                    "UDL Files (*.udl)|*.udl|All Files|*.*||", GetMainWidget());
        if (dialog.DoModal() != mfc::IDOK)
            return 0;
        path = dialog.GetPathName();
        int answer = mfc::IDOK;
        int connected = 0;
        {
            CMessageDialog box;
            const bool shown = box.Show(GetMainWidget(), GetModuleBaseName(), false);
            if (shown) {
                box.SetText("Connecting to database...");
                QApplication::processEvents();
            }
            connected = ConnectWithConnectionFile(path, false, answer);
            if (shown)
                box.DestroyWindow();
        }
        if (connected != 0 && answer == mfc::IDOK) {
            // The INI file receives it with the machine settings at exit.
            m_preferences->UsesUDLFileConnection = 1;
            m_preferences->UDLFilePathString = path;
            // The held connection is the old database's, and so are its notices.
            m_sessionConnection.reset();
            StopListeningForStoredItems();
            ListenForStoredItems();
            MessageBox("The database connection has been changed.", mfc::MB_OK);
            return 1;
        }
    }
}

// ---- the report text export ------------------------------------------------------------------------

void CUlvoApp::SetReportViewClass(int dataType, const mfc::CRuntimeClass* viewClass)
{
    m_reportViewClasses[dataType] = viewClass;
}

CUlvoView* CUlvoApp::FindReportView(mfc::CDocument* document, int dataType) const
{
    if (document == nullptr)
        return nullptr;
    const auto registered = m_reportViewClasses.find(dataType);
    const mfc::CRuntimeClass* viewClass =
        registered != m_reportViewClasses.end() ? registered->second : nullptr;
    for (mfc::CView* view : document->GetViews()) {
        auto* report = dynamic_cast<CUlvoView*>(view);
        if (report == nullptr)
            continue;
        // Without a report view of its own a kind exports its main view.
        if (viewClass != nullptr ? view->IsKindOf(viewClass) : report->IsMainView())
            return report;
    }
    return nullptr;
}

int CUlvoApp::ExportReportText(mfc::CDocument* document)
{
    auto* item = dynamic_cast<CBaseFoodDocument*>(document);
    if (item == nullptr)
        return 0;
    const int dataType = item->GetDocumentType();
    if (dataType != ulvo::kDataIngredient && dataType != ulvo::kDataRecipe && dataType != ulvo::kDataPerson)
        return 0;
    const std::string filter = GetFileFilter(kFileTypeText, 0) + GetFileFilter(kFileTypeAll, 1);
    std::string name = MakeValidFileName(item->GetItemName(), '_');
    if (name.size() > 260)
        name.resize(260);
    // The dialog lists the document's report sections and the two
    // destinations; the sections ticked there are the view's export text.
    CExportFileDialog dialog(item, false, std::string(), name,
                             OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                             filter, GetMainWidget());
    dialog.m_ofn.lpstrTitle = "Export Report Sections";
    // The question about replacing a file names the file written, not the
    // one typed.
    dialog.UseSectionsExportPath(true);
    dialog.SetProfileSelector(m_profileSelector);
    if (dialog.DoModal() != mfc::IDOK)
        return 0;
    const int destinations = dialog.GetExportFlags();
    if (destinations == 0)
        return 0;
    std::string text;
    if (CUlvoView* view = FindReportView(item, dataType)) {
        view->AppendExportText(text, 0);
        if (!text.empty())
            text += "\r\n";
    }
    int done = 0;
    if ((destinations & CExportFileDialog::kExportToClipboard) != 0 && CopyTextToClipboard(text))
        done |= CExportFileDialog::kExportToClipboard;
    if ((destinations & CExportFileDialog::kExportToFile) != 0) {
        // Success is told only when the file was written.
        if (CUlvoView::WriteTextFile(dialog.GetTargetPath(), text)) {
            done |= CExportFileDialog::kExportToFile;
            mfc::AfxMessageBox("Export completed successfully", mfc::MB_ICONINFORMATION, GetMainWidget());
        }
    }
    return done;
}

bool CUlvoApp::CopyTextToClipboard(const std::string& text)
{
    if (mfc::SetClipboardText(text))
        return true;
    mfc::AfxMessageBox("Failed to copy data to clipboard.", mfc::MB_ICONWARNING);
    return false;
}
