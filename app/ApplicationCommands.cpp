// The application's own commands that act on the program rather than on one
// document: the rule that greys what needs the database when the program
// started without one, Advanced Labels mode and its menu entries, editing the
// active item in its sheet (on the page last left), and help.

#include "app/AuditTrailDialogs.h"
#include "app/DocumentMenus.h"
#include "app/InformationDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoDialogHandler.h"
#include "app/UlvoMainFrame.h"
#include "app/UlvoView.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/Codes.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/RuntimeClass.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QPointer>

namespace {

constexpr int kNewPersonCommand = 32771;
constexpr int kDeleteFirstCommand = 32879;
constexpr int kDeleteLastCommand = 32882;
constexpr int kRecentFilesLast = 57631;
constexpr int kEditPersonCommand = 32792;

// The Advanced Labels entry of each menu, found by a neighbour the menu
// always holds.
struct AdvancedLabelsEntry
{
    int neighbour;
    int id;
    const char* caption;
};
// Each row serves one menu: new, open and delete. In a caption, & marks the access key and the
// text after the tab is the shortcut shown.
const AdvancedLabelsEntry kAdvancedLabelsEntries[] = {
    {shell::ID_NEW_RECIPE, shell::ID_NEW_ADVANCED_LABEL, "Advanced &Labels...\tCtrl+Shift+L"},
    {shell::ID_OPEN_RECIPE, shell::ID_OPEN_ADVANCED_LABEL, "Advanced &Labels...\tCtrl+L"},
    {shell::ID_DELETE_RECIPE, shell::ID_DELETE_ADVANCED_LABEL, "Advanced &Labels..."},
};

} // namespace

// The list is built once, on the first call, and sorted because OnCmdMsg looks ids up with a
// binary search. New ids can therefore be added in any order, as long as that happens before the
// sort.
const std::vector<int>& CKorvanaApp::ConnectedCommands()
{
    static const std::vector<int> ids = [] {
        std::vector<int> list = {kNewPersonCommand,
                                 shell::ID_NEW_RECIPE,
                                 shell::ID_NEW_INGREDIENT,
                                 shell::ID_NEW_ADVANCED_LABEL,
                                 shell::ID_OPEN_RECIPE,
                                 shell::ID_OPEN_INGREDIENT,
                                 shell::ID_OPEN_ADVANCED_LABEL,
                                 shell::ID_OPEN_FROM_FILE,
                                 shell::ID_NUTRIENTS_TO_VIEW,
                                 shell::ID_DATABASE_MODIFY,
                                 shell::ID_SEARCH_AND_REPLACE,
                                 shell::ID_IMPORT,
                                 shell::ID_EXPORT_ALL,
                                 ID_ADVANCED_LABELS_MODE,
                                 shell::ID_FAT_FORMULATOR,
                                 shell::ID_CHECK_WEIGHT,
                                 shell::ID_CHECK_CALORIES,
                                 shell::ID_CHECK_FAT};
        // Both ends belong to the range, so 32879 to 32882 adds four ids; the recent-file range
        // below works the same way.
        for (int id = kDeleteFirstCommand; id <= kDeleteLastCommand; ++id)
            list.push_back(id);
        for (int id = shell::ID_FILE_MRU_FIRST; id <= kRecentFilesLast; ++id)
            list.push_back(id);
        std::sort(list.begin(), list.end());
        return list;
    }();
    return ids;
}

bool CKorvanaApp::OnCmdMsg(int id, mfc::CmdMsg kind, mfc::CCmdUI* ui)
{
    // Without the database these commands have nothing to work on, whoever
    // handles them.
    if (IsConnected() == 0 && kind != mfc::CmdMsg::HasHandler &&
        std::binary_search(ConnectedCommands().begin(), ConnectedCommands().end(), id)) {
        if (kind == mfc::CmdMsg::Update && ui != nullptr)
            ui->Enable(false);
        // Returning true claims the message, so the base class never sees it: an update greys the
        // entry and an execute does nothing. A HasHandler question skips this block and gets the
        // base's answer.
        return true;
    }
    return CUlvoApp::OnCmdMsg(id, kind, ui);
}

void CKorvanaApp::OnAdvancedLabelsMode()
{
    CPreferences* preferences = GetPreferences();
    if (!SupportsLabelDocuments() || preferences == nullptr)
        return;
    // Any non-zero value counts as on and becomes 0; 0 becomes 1.
    preferences->ShowAdvancedLabel = preferences->ShowAdvancedLabel != 0 ? 0 : 1;
    if (auto* frame = dynamic_cast<CUlvoMainFrame*>(GetMainWindow())) {
        // The task panel is rebuilt for the type of the active document, or for type 0 when there
        // is none of this class.
        const auto* active = dynamic_cast<const CUlvoDocument*>(GetActiveDocument());
        frame->UpdateTaskPanel(active != nullptr ? active->GetDocumentType() : 0, true);
    }
}

void CKorvanaApp::ApplyAdvancedLabelsRule(CXTPControls& controls) const
{
    // Missing preferences count as the mode being off, so entries already in the menu are removed.
    const bool shown = GetPreferences() != nullptr && GetPreferences()->GetShowAdvancedLabel() != 0;
    for (const AdvancedLabelsEntry& entry : kAdvancedLabelsEntries) {
        // A menu without the neighbour is not the one this row belongs to and is left alone.
        if (controls.FindControl(entry.neighbour) == nullptr)
            continue;
        // Looking for the entry first makes the rule repeatable: a second run neither adds it
        // twice nor removes one that is absent.
        CXTPControl* present = controls.FindControl(entry.id);
        if (shown && present == nullptr)
            controls.Add(toolkit::xtpControlButton, entry.id, QString::fromUtf8(entry.caption));
        else if (!shown && present != nullptr)
            controls.Remove(present);
    }
}

void CKorvanaApp::OnHelpTopics()
{
    // The active window answers with the topic of its template; without one
    // the contents open.
    if (mfc::CView* view = GetActiveView();
        view != nullptr && view->OnCmdMsg(ID_HELP_CONTEXT, mfc::CmdMsg::HasHandler, nullptr)) {
        // Execute is sent only after the view has said it handles the command; otherwise control
        // goes on to the general help below.
        view->OnCmdMsg(ID_HELP_CONTEXT, mfc::CmdMsg::Execute, nullptr);
        return;
    }
    // A view of another class, or no view at all, gives context 0.
    const auto* ulvoView = dynamic_cast<const CUlvoView*>(GetActiveView());
    ShowHelp(ulvoView != nullptr ? ulvoView->GetHelpContextId() : 0);
}

// ---- the base's operations ---------------------------------------------------------------

mfc::CView* CUlvoApp::GetActiveView() const
{
    // Each step may give null, for no main window or no open child window, and the null is passed
    // on. GetActiveDocument relies on this and takes the document from the view found here.
    mfc::CMDIFrameWnd* frame = GetMainWindow();
    mfc::CMDIChildWnd* child = frame != nullptr ? frame->MDIGetActive() : nullptr;
    return child != nullptr ? child->GetActiveView() : nullptr;
}

mfc::CDocument* CUlvoApp::GetActiveDocument() const
{
    mfc::CView* view = GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

void CUlvoApp::ShowHelp(int contextId)
{
    CUlvoDialogHandler handler(contextId, -1);
    handler.ShowHelp();
}

// Runs the installed sheet on the item it is given and returns 1 only when the user confirms. A
// missing runner and a cancelled sheet both give 0, so callers treat them alike.
int CUlvoApp::RunEditSheet(int dataType, CBaseFoodInterface& item, bool newItem, int page)
{
    if (!m_editSheetRunner)
        return 0;
    // Ingredients and persons each have their own remembered page; every other type, labels
    // included, shares the recipe's.
    int* last = dataType == ulvo::kDataIngredient ? &m_lastIngredientPage
                : dataType == ulvo::kDataPerson   ? &m_lastPersonPage
                                                  : &m_lastRecipePage;
    // The remembered page is used only for an existing item opened with page -1: if the last page
    // was 3, the position starts at 3. A new item or an explicit page starts with position 0, and
    // an explicit page is passed on separately.
    int position = page == -1 && !newItem ? *last : 0;
    const bool confirmed = m_editSheetRunner(dataType, item, newItem, page == -1 ? -1 : page, position);
    *last = position;
    return confirmed ? 1 : 0;
}

void CUlvoApp::CloseDocumentViewsOfClass(mfc::CDocument& document, const std::string& viewClass)
{
    const mfc::CRuntimeClass* wanted = mfc::CRuntimeClass::FromName(viewClass);
    // An unknown class name closes nothing.
    if (wanted == nullptr)
        return;
    // The windows first, then closed: closing changes the document's views.
    std::vector<QPointer<mfc::CMDIChildWnd>> frames;
    for (mfc::CView* view : document.GetViews()) {
        if (view->IsKindOf(wanted)) {
            if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(view->GetParentFrame()))
                frames.emplace_back(frame);
        }
    }
    for (const QPointer<mfc::CMDIChildWnd>& frame : frames) {
        // A QPointer turns null when its window is destroyed, so a frame that went away while an
        // earlier one was closing is skipped.
        if (frame != nullptr)
            frame->close();
    }
}

// The sheet works on a clone, and the document's item is overwritten only after the user confirms.
// Until then a cancel costs nothing, and the result is 1 only when the changes have reached the
// document.
int CUlvoApp::EditActiveItem(int dataType, int page)
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetActiveDocument());
    // The type must match the command, so a recipe command does nothing while an ingredient is in
    // front.
    if (document == nullptr || document->GetDocumentType() != dataType || document->GetBaseFood() == nullptr)
        return 0;
    std::unique_ptr<CBaseFoodInterface> copy = document->GetBaseFood()->Clone();
    if (copy == nullptr) {
        mfc::AfxMessageBox("Failed to load object.", mfc::MB_ICONERROR);
        return 0;
    }
    if (RunEditSheet(dataType, *copy, false, page) == 0)
        return 0;
    // If copying back fails, the document is neither marked as modified nor are its views updated.
    if (!document->GetBaseFood()->CopyFrom(*copy))
        return 0;
    // A recipe that compares with nothing any more has no MyPlate to show:
    // its open MyPlate windows close rather than keep the old comparison.
    int compareKind = 0;
    // For an item that is not a recipe the cast gives null and no window closes. The comparison is
    // read from the edited copy, which has just been written to the document.
    if (const auto* recipe = dynamic_cast<const CRecipe*>(copy.get());
        recipe != nullptr && !recipe->GetCompareType(compareKind))
        CloseDocumentViewsOfClass(*document, "CRecipeMyPyramidReportView");
    document->SetModifiedFlag(true);
    // A null sender means that no view is left out of the update, not even the active one.
    document->UpdateAllViews(nullptr, 0x10000000, nullptr);
    document->NotifyMainFrame();
    return 1;
}

// ---- the map ------------------------------------------------------------------------------

void CKorvanaApp::InstallApplicationCommands()
{
    // The handlers look up the active view and document when they run, not when they are
    // installed, so one installation serves whichever window is in front.
    OnCommand(ID_ADVANCED_LABELS_MODE, [this] { OnAdvancedLabelsMode(); });
    OnUpdateCommandUI(ID_ADVANCED_LABELS_MODE, [this](mfc::CCmdUI* ui) {
        ui->Enable(IsConnected() != 0);
        // Without preferences the entry shows no tick, matching ApplyAdvancedLabelsRule, which
        // then hides the label entries.
        ui->SetCheck(GetPreferences() != nullptr && GetPreferences()->GetShowAdvancedLabel() != 0 ? 1 : 0);
    });
    OnCommand(shell::ID_HELP_TOPICS, [this] { OnHelpTopics(); });
    OnCommand(shell::ID_INFORMATION, [this] {
        CInformationDialog dialog(GetMainWidget());
        dialog.DoModal();
    });
    OnUpdateCommandUI(shell::ID_HELP_TOPICS, [](mfc::CCmdUI* ui) { ui->Enable(true); });
    // Editing the active item in its sheet, on the page last left.
    OnCommand(ID_EDIT_RECIPE, [this] { EditActiveItem(2, -1); });
    OnUpdateCommandUI(ID_EDIT_RECIPE, [this](mfc::CCmdUI* ui) {
        const auto* view = dynamic_cast<const CUlvoView*>(GetActiveView());
        const auto* document = dynamic_cast<const CRecipeDoc*>(GetActiveDocument());
        // EditActiveItem can do nothing without an edit sheet runner, so the entry is greyed then.
        // Print preview greys it too, but a view that is not a CUlvoView does not count as being
        // in preview.
        ui->Enable(document != nullptr && HasEditSheetRunner() &&
                   (view == nullptr || !view->IsInPrintPreview()));
    });
    // The report sections of the active document as text: from the toolbar
    // while its main view is in front, from the Reports menu always.
    OnCommand(shell::ID_EXPORT_REPORT, [this] {
        const auto* view = dynamic_cast<const CUlvoView*>(GetActiveView());
        if (view != nullptr && view->IsMainView())
            ExportReportText(GetActiveDocument());
    });
    OnUpdateCommandUI(shell::ID_EXPORT_REPORT,
                      [this](mfc::CCmdUI* ui) { ui->Enable(GetActiveDocument() != nullptr); });
    // The Label menu's Settings: the label settings of the active recipe or
    // label document.
    OnCommand(shell::ID_LABEL_MENU_SETTINGS, [this] { OnLabelSettings(); });
    OnUpdateCommandUI(shell::ID_LABEL_MENU_SETTINGS, [this](mfc::CCmdUI* ui) {
        const auto* view = dynamic_cast<const CUlvoView*>(GetActiveView());
        const auto* document = dynamic_cast<const CBaseFoodDocument*>(GetActiveDocument());
        // Recipes and labels share this entry; other types grey it, as does print preview.
        ui->Enable(document != nullptr &&
                   (document->GetDocumentType() == ulvo::kDataRecipe ||
                    document->GetDocumentType() == ulvo::kDataLabel) &&
                   (view == nullptr || !view->IsInPrintPreview()));
    });
    OnCommand(shell::ID_EXPORT_REPORT_SECTIONS, [this] { ExportReportText(GetActiveDocument()); });
    OnUpdateCommandUI(kEditPersonCommand, [](mfc::CCmdUI* ui) { ui->Enable(false); });
    // A label's audit trail in its list; the other kinds show theirs in
    // their report views.
    OnCommand(ID_AUDIT_TRAIL, [this] {
        auto* document = dynamic_cast<CBaseFoodDocument*>(GetActiveDocument());
        // The handler tests the document for itself because the dialog below takes the item by
        // reference and needs one to exist.
        if (document == nullptr || document->GetBaseFood() == nullptr ||
            document->GetDocumentType() != ulvo::kDataLabel)
            return;
        CLabelViewAuditTrailDialog dialog(*document->GetBaseFood(), GetMainWidget());
        dialog.DoModal();
    });
    OnUpdateCommandUI(ID_AUDIT_TRAIL, [this](mfc::CCmdUI* ui) {
        auto* document = dynamic_cast<CBaseFoodDocument*>(GetActiveDocument());
        // The item is tested only after the document, since the evaluation stops at the first
        // condition that fails.
        ui->Enable(IsAuditTrailEnabled() && document != nullptr && document->GetBaseFood() != nullptr &&
                   document->GetDocumentType() == ulvo::kDataLabel);
    });
}
