// The report groups of the task panel: which reports a kind of document
// offers, which of them the user chose to show (the rest are under
// "More..."), and the "More..." and "Configure..." entries.

#include "app/MainMenus.h"
#include "app/ReportsMenuExport.h"
#include "app/UlvoApp.h"
#include "app/UlvoDialog.h"
#include "app/UlvoDocument.h"
#include "app/UlvoMainFrame.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/resource.h"

#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStringList>
#include <QVBoxLayout>

#include <vector>

namespace {

std::vector<CUlvoMainFrame::ReportGroupsSource>& Sources()
{
    static std::vector<CUlvoMainFrame::ReportGroupsSource> sources;
    return sources;
}

CUlvoMainFrame::PopupRunner& Runner()
{
    static CUlvoMainFrame::PopupRunner runner;
    return runner;
}

struct RecipeReport
{
    int command;
    const char* name;
};
// The analysis reports of a recipe, in the order of the Reports menu.
const RecipeReport kRecipeReports[] = {
    {10032, "Label Display"},
    {10055, "Spreadsheet"},
    {10074, "Spreadsheet (Label Rounded)"},
    {10061, "Multi-Column"},
    {10059, "Single Nutrient"},
    {10057, "Bar Graph"},
    {10064, "Calories and Fats Pie Chart"},
    {10066, "Calories and Fats Bar Graph"},
    {10072, "MyPlate"},
};

constexpr const char* kSection = "TaskPanel";

// The settings entry of the reports a group hides, per kind of document.
std::string HiddenEntry(bool additional, int documentType)
{
    return std::string(additional ? "HiddenUdidReports" : "HiddenReports") + std::to_string(documentType);
}

void ApplyStoredSelection(CTaskPanelReportGroup& group, bool additional, int documentType)
{
    mfc::CWinApp* app = mfc::AfxGetApp();
    if (app == nullptr)
        return;
    const QStringList hidden =
        QString::fromStdString(app->GetProfileString(kSection, HiddenEntry(additional, documentType)))
            .split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (CTaskPanelReport& entry : group.entries)
        entry.selected = !hidden.contains(QString::fromStdString(entry.name));
}

void StoreSelection(const CTaskPanelReportGroup& group, bool additional, int documentType)
{
    QStringList hidden;
    for (const CTaskPanelReport& entry : group.entries)
        if (!entry.selected)
            hidden << QString::fromStdString(entry.name);
    if (mfc::CWinApp* app = mfc::AfxGetApp())
        app->WriteProfileString(kSection, HiddenEntry(additional, documentType),
                                hidden.join(QLatin1Char('|')).toStdString());
}

// The user's choice of the reports a group shows.
class CSelectTaskPanelItemsDialog : public CUlvoDialog
{
public:
    CSelectTaskPanelItemsDialog(CTaskPanelReportGroup& group, QWidget* parent)
        : CUlvoDialog(IDD_SELECT_TASK_PANEL_ITEMS, parent), m_group(group)
    {
    }
    bool OnInitDialog() override
    {
        CUlvoDialog::OnInitDialog();
        for (const CTaskPanelReport& entry : m_group.entries) {
            auto* item = new QListWidgetItem(QString::fromStdString(entry.name), m_list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(entry.selected ? Qt::Checked : Qt::Unchecked);
        }
        return true;
    }
    void OnOK() override
    {
        for (int i = 0; i < m_list->count() && i < static_cast<int>(m_group.entries.size()); ++i)
            m_group.entries[static_cast<std::size_t>(i)].selected =
                m_list->item(i)->checkState() == Qt::Checked;
        CUlvoDialog::OnOK();
    }

protected:
    void CreateControls() override
    {
        setWindowTitle(QStringLiteral("Configure"));
        auto* layout = new QVBoxLayout(this);
        auto* prompt = new QLabel(QStringLiteral("&Reports shown in the task panel:"), this);
        m_list = new QListWidget(this);
        mfc::SetDlgCtrlID(m_list, IDC_SELECT_TASK_PANEL_ITEMS_LIST, "IDC_SELECT_TASK_PANEL_ITEMS_LIST");
        prompt->setBuddy(m_list);
        m_list->setMinimumSize(fontMetrics().averageCharWidth() * 45, fontMetrics().lineSpacing() * 12);
        layout->addWidget(prompt);
        layout->addWidget(m_list, 1);
        layout->addLayout(mfc::MakeOkCancelRow(this));
    }

private:
    CTaskPanelReportGroup& m_group;
    QListWidget* m_list = nullptr;
};

} // namespace

void CUlvoMainFrame::AddReportGroupsSource(ReportGroupsSource source)
{
    Sources().push_back(std::move(source));
}

void CUlvoMainFrame::ClearReportGroupsSources()
{
    Sources().clear();
}

void CUlvoMainFrame::SetPopupRunner(PopupRunner runner)
{
    Runner() = std::move(runner);
}

CTaskPanelReportGroups CUlvoMainFrame::BuildReportGroups(int documentType)
{
    CTaskPanelReportGroups groups;
    if (documentType == 0)
        return groups;
    // The program's reports appear as their windows come: a command nobody
    // handles yet is not offered.
    if (documentType == 2) {
        for (const RecipeReport& report : kRecipeReports) {
            if (OnCmdMsg(report.command, mfc::CmdMsg::HasHandler, nullptr))
                groups.reports.entries.push_back({report.command, report.name, true});
        }
    }
    for (const ReportGroupsSource& source : Sources())
        source(documentType, groups);
    ApplyStoredSelection(groups.reports, false, documentType);
    ApplyStoredSelection(groups.additional, true, documentType);
    return groups;
}

void CUlvoMainFrame::ShowMorePopup(int moreCommand)
{
    const CTaskPanelReportGroup& group = moreCommand == CTaskPanel::kAdditionalMoreCommand
                                             ? m_reportGroups.additional
                                             : m_reportGroups.reports;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MorePopup"));
    for (const CTaskPanelReport& entry : group.More())
        menu.addAction(QString::fromStdString(entry.name))->setData(entry.commandId);
    if (menu.isEmpty())
        return;
    QAction* chosen = Runner() ? Runner()(menu) : menu.exec(QCursor::pos());
    if (chosen != nullptr)
        mfc::RouteCommand(this, chosen->data().toInt());
}

void CUlvoMainFrame::FillReportsMenu(CXTPControls& controls)
{
    CXTPControl* placeholder = controls.FindControl(shell::ID_REPORTS_PLACEHOLDER);
    if (placeholder == nullptr)
        return;
    shellmenus::ShowReportExportEntries(controls, shellmenus::IsFirstViewOfItsDocument(GetActiveView()));
    // What the menu listed the last time it opened goes first.
    for (int i = controls.GetCount() - 1; i >= 0; --i) {
        const int id = controls.GetAt(i)->GetID();
        const bool report =
            (id >= 10000 && id < 10100) || (id >= 33038 && id <= 33238) ||
            (id >= CTaskPanel::kReportsMoreCommand && id <= CTaskPanel::kAdditionalConfigureCommand);
        if (controls.GetAt(i)->IsTemporary() && report)
            controls.Remove(i);
    }
    const auto* active = dynamic_cast<const CUlvoDocument*>(GetActiveDocument());
    m_reportGroups = BuildReportGroups(active != nullptr ? active->GetDocumentType() : 0);
    const bool any = !m_reportGroups.reports.IsEmpty() || !m_reportGroups.additional.IsEmpty();
    placeholder->SetVisible(!any);
    const int start = controls.IndexOf(placeholder) + 1;
    int before = start;
    auto addGroup = [&](const CTaskPanelReportGroup& group, int image, int moreCommand,
                        int configureCommand) {
        if (group.IsEmpty())
            return;
        // A group after another one begins with a separator.
        const bool separate = before > start;
        std::vector<CXTPControl*> added;
        for (const CTaskPanelReport& entry : group.Shown()) {
            added.push_back(controls.Add(toolkit::xtpControlButton, entry.commandId,
                                         QString::fromStdString(entry.name), before, true));
            added.back()->SetIconId(image);
            ++before;
        }
        if (!group.More().empty()) {
            CXTPControl* more =
                controls.Add(toolkit::xtpControlPopup, moreCommand, QStringLiteral("More..."), before, true);
            ++before;
            added.push_back(more);
            for (const CTaskPanelReport& entry : group.More()) {
                more->GetCommandBar()->GetControls()->Add(toolkit::xtpControlButton, entry.commandId,
                                                          QString::fromStdString(entry.name), -1, true);
            }
        }
        added.push_back(controls.Add(toolkit::xtpControlButton, configureCommand,
                                     QStringLiteral("Configure..."), before, true));
        ++before;
        added.front()->SetBeginGroup(separate);
    };
    addGroup(m_reportGroups.reports, CTaskPanel::kReportsImage, CTaskPanel::kReportsMoreCommand,
             CTaskPanel::kReportsConfigureCommand);
    addGroup(m_reportGroups.additional, CTaskPanel::kUdidReportsImage, CTaskPanel::kAdditionalMoreCommand,
             CTaskPanel::kAdditionalConfigureCommand);
}

void CUlvoMainFrame::ConfigureReportGroup(int configureCommand)
{
    const bool additional = configureCommand == CTaskPanel::kAdditionalConfigureCommand;
    CTaskPanelReportGroup edited = additional ? m_reportGroups.additional : m_reportGroups.reports;
    CSelectTaskPanelItemsDialog dialog(edited, this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    StoreSelection(edited, additional, m_lastDocumentType);
    UpdateTaskPanel(m_lastDocumentType, true);
}
