// The report groups of the main window: which reports the active document
// offers in the task panel and the Reports menu, "More..." for the others,
// "Configure..." to choose, and the additional reports' commands.

#include "app/MainMenus.h"
#include "app/ReportsGroups.h"
#include "app/ReportsMenuExport.h"
#include "app/SelectTaskPanelItemsDialog.h"
#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "app/UlvoMainFrame.h"
#include "foundation/types/Codes.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/resource.h"

#include <QCursor>
#include <QMenu>

namespace {

// One runner shared by all frames, made on first use and empty until set; while it is empty,
// ShowMorePopup opens the menu itself.
CUlvoMainFrame::PopupRunner& Runner()
{
    static CUlvoMainFrame::PopupRunner runner;
    return runner;
}

// Unlike the popup's runner this one has no fallback: while it is empty, an additional report's
// command finds its path and then does nothing.
CUlvoMainFrame::AdditionalReportRunner& ReportRunner()
{
    static CUlvoMainFrame::AdditionalReportRunner runner;
    return runner;
}

} // namespace

void CUlvoMainFrame::SetPopupRunner(PopupRunner runner)
{
    Runner() = std::move(runner);
}

void CUlvoMainFrame::SetAdditionalReportRunner(AdditionalReportRunner runner)
{
    ReportRunner() = std::move(runner);
}

// Makes the groups on the first request for a document type and returns the same object until
// ReloadReportsGroups. The caller gets a borrowed pointer, null for other types and for persons
// when the application does not support their documents.
CReportsGroups* CUlvoMainFrame::GetReportsGroups(int documentType)
{
    CUlvoApp* app = GetUlvoApp();
    std::unique_ptr<CReportsGroups>* groups =
        documentType == ulvo::kDataRecipe ? &m_recipeGroups
        : documentType == ulvo::kDataPerson && app != nullptr && app->SupportsPersonDocuments()
            ? &m_personGroups
            : nullptr;
    if (groups == nullptr)
        return nullptr;
    if (*groups == nullptr) {
        // The program's reports appear as their windows come: a command
        // nobody handles yet is not offered (the table's indices stay).
        *groups = std::make_unique<CReportsGroups>(
            documentType, nullptr, [this](int id) { return OnCmdMsg(id, mfc::CmdMsg::HasHandler, nullptr); });
        (*groups)->Load();
    }
    return groups->get();
}

void CUlvoMainFrame::ReloadReportsGroups()
{
    // This points into one of the two objects freed below, so it is cleared with them; until it is
    // set again, the report commands find no groups.
    m_currentGroups = nullptr;
    m_recipeGroups.reset();
    m_personGroups.reset();
}

// Returns the key of the report, which RunAdditionalReportCommand passes on as a path, or an empty
// string if there is none. With showError false a caller can ask without a message box.
std::string CUlvoMainFrame::FindAdditionalReport(int commandId, bool showError)
{
    const int index = commandId - CReportsPlusGroup::kFirstCommand;
    CReportsGroups* groups = m_currentGroups;
    const CMenuData* entry = nullptr;
    // The index is checked before the lookup: with two reports, kFirstCommand + 2 gives index 2
    // and is refused.
    if (groups != nullptr && index >= 0 && index < groups->GetPlus().GetReportCount())
        entry = groups->GetPlus().FindByCommand(commandId);
    if (entry == nullptr) {
        if (showError)
            mfc::AfxMessageBox("Report index error", mfc::MB_OK);
        return std::string();
    }
    return entry->m_key;
}

void CUlvoMainFrame::RunAdditionalReportCommand(int commandId)
{
    // A failed lookup has already shown its message, so an empty path just ends the command.
    const std::string path = FindAdditionalReport(commandId, true);
    if (!path.empty() && ReportRunner())
        ReportRunner()(path);
}

void CUlvoMainFrame::ShowMorePopup(int moreCommand)
{
    m_moreCommand = moreCommand;
    if (m_currentGroups == nullptr)
        return;
    // The cast gives both branches the common base type, so the reference binds to the group
    // itself. Any command but kAdditionalMoreCommand means the original group.
    const CReportsConfigurableGroup& group =
        moreCommand == CTaskPanel::kAdditionalMoreCommand
            ? static_cast<CReportsConfigurableGroup&>(m_currentGroups->GetPlus())
            : m_currentGroups->GetOriginal();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MorePopup"));
    menu.setToolTipsVisible(true);
    for (const CMenuData* entry : group.GetHiddenList().Entries()) {
        QAction* action = menu.addAction(QString::fromStdString(entry->m_name));
        action->setData(entry->m_commandId);
        action->setToolTip(QString::fromStdString(MarkupToRichText(entry->GetMarkupText())));
    }
    if (menu.isEmpty())
        return;
    QAction* chosen = Runner() ? Runner()(menu) : menu.exec(QCursor::pos());
    // A dismissed menu gives null. The chosen action belongs to the local menu, so its command id
    // must be read before this method returns.
    if (chosen != nullptr)
        mfc::RouteCommand(this, chosen->data().toInt());
}

void CUlvoMainFrame::FillReportsMenu(CXTPControls& controls)
{
    // The placeholder marks the menu to fill and the place where the reports go; a menu without it
    // is left untouched.
    CXTPControl* placeholder = controls.FindControl(shell::ID_REPORTS_PLACEHOLDER);
    if (placeholder == nullptr)
        return;
    shellmenus::ShowReportExportEntries(controls, shellmenus::IsFirstViewOfItsDocument(GetActiveView()));
    // What the menu listed the last time it opened goes first.
    for (int i = controls.GetCount() - 1; i >= 0; --i) {
        // Going from the last control down keeps the indices still to be visited valid after a
        // removal.
        const int id = controls.GetAt(i)->GetID();
        const bool report =
            (id >= 10000 && id < 10100) ||
            (id >= CReportsPlusGroup::kFirstCommand && id <= CReportsPlusGroup::kLastCommand) ||
            (id >= CTaskPanel::kReportsMoreCommand && id <= CTaskPanel::kAdditionalConfigureCommand);
        // Both conditions are needed: a permanent entry stays even if its id lies in one of the
        // ranges, and so does a temporary one that is not a report's.
        if (controls.GetAt(i)->IsTemporary() && report)
            controls.Remove(i);
    }
    const auto* active = dynamic_cast<const CUlvoDocument*>(GetActiveDocument());
    // Besides filling this menu, this decides which groups FindAdditionalReport, ShowMorePopup and
    // ConfigureReportGroup work on.
    m_currentGroups = GetReportsGroups(active != nullptr ? active->GetDocumentType() : 0);
    placeholder->SetVisible(m_currentGroups == nullptr);
    if (m_currentGroups == nullptr)
        return;
    // Each control added takes the next place after the placeholder. With the placeholder at 4,
    // three shown reports and Configure... take 5 to 8, and the second group starts at 9; as 9 >
    // 5, it gets the separator.
    const int start = controls.IndexOf(placeholder) + 1;
    int before = start;
    // More... and Configure... of each group keep their letters whatever
    // reports the groups list (the reports take the letters left): without
    // them the second group's Configure... was left with its "." for a letter.
    auto addGroup = [&](const CReportsConfigurableGroup& group, int moreCommand, int configureCommand,
                        const QString& moreText, const QString& configureText) {
        // The second group begins with a separator.
        const bool separate = before > start;
        std::vector<CXTPControl*> added;
        for (const CMenuData* entry : group.GetShownList().Entries()) {
            added.push_back(controls.Add(toolkit::xtpControlButton, entry->m_commandId,
                                         QString::fromStdString(entry->m_name), before++, true));
            added.back()->SetIconId(group.GetItemImageId());
        }
        if (group.GetHiddenCount() > 0) {
            // The popup takes one place in this menu; its hidden reports go into its own bar and
            // do not move the insert position.
            CXTPControl* more = controls.Add(toolkit::xtpControlPopup, moreCommand, moreText, before++, true);
            added.push_back(more);
            for (const CMenuData* entry : group.GetHiddenList().Entries()) {
                more->GetCommandBar()->GetControls()->Add(toolkit::xtpControlButton, entry->m_commandId,
                                                          QString::fromStdString(entry->m_name), -1, true);
            }
        }
        added.push_back(
            controls.Add(toolkit::xtpControlButton, configureCommand, configureText, before++, true));
        // Configure... is added whatever the lists hold, so there is a first control even for a
        // group with no reports.
        added.front()->SetBeginGroup(separate);
    };
    // Recipe Card, Export Report and Export Analysis hold C, X and A.
    addGroup(m_currentGroups->GetOriginal(), CTaskPanel::kReportsMoreCommand,
             CTaskPanel::kReportsConfigureCommand, QStringLiteral("&More..."),
             QStringLiteral("Co&nfigure..."));
    addGroup(m_currentGroups->GetPlus(), CTaskPanel::kAdditionalMoreCommand,
             CTaskPanel::kAdditionalConfigureCommand, QStringLiteral("M&ore..."),
             QStringLiteral("Confi&gure..."));
}

void CUlvoMainFrame::ConfigureReportGroup(int configureCommand)
{
    if (m_currentGroups == nullptr)
        return;
    const bool plus = configureCommand == CTaskPanel::kAdditionalConfigureCommand;
    const int documentType = m_currentGroups->GetDocumentType();
    // The reference is held while the dialog is open, so the groups must not be reloaded until it
    // has closed.
    CReportsConfigurableGroup& live =
        plus ? static_cast<CReportsConfigurableGroup&>(m_currentGroups->GetPlus())
             : m_currentGroups->GetOriginal();
    // The dialog edits a copy of the same concrete kind as the live group, so that Cancel leaves
    // the live selection and the stored one as they were.
    std::unique_ptr<CReportsConfigurableGroup> copy;
    if (plus)
        copy = std::make_unique<CReportsPlusGroup>(documentType, live.GetDocObj().GetPreferences());
    else
        copy = std::make_unique<CReportsOriginalGroup>(documentType, live.GetDocObj().GetPreferences());
    copy->CopyFrom(live);
    CSelectTaskPanelItemsDialog dialog(*copy, this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    // The accepted choice goes into the live group first, because the save and the panel's update
    // both work from it. The Reports menu needs no call here: FillReportsMenu lists the groups
    // anew.
    live.CopyFrom(*copy);
    live.SaveSelection();
    UpdateTaskPanel(m_lastDocumentType, true);
}
