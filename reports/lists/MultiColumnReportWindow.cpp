/*
 * Builds the option pane above a multi-column report and the frame that docks it. The frame
 * remembers the report view and, when the pane has to be filled, creates the form, links form and
 * view both ways and lets the form load its state. A click or a new group count goes into the user
 * settings first and then to the view, which rebuilds its columns. The form keeps its own copy of
 * the four switches, because a recommendation switch can show as off while its stored setting is
 * still on.
 */
#include "reports/lists/MultiColumnReportWindow.h"

#include "foundation/services/ApplicationServices.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/lists/MultiColumnReport.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

KORVANA_IMPLEMENT_DYNCREATE(CMultiColumnReportChildFrame, CReportChildFrame)

namespace {

// The values are also the indexes into m_switches.
enum Switch
{
    kPerServing = 0,
    kPer100g = 1,
    kRecommendation = 2,
    kPercent = 3
};

// Null when the application's preferences are not a CPreferences object. The handlers then store
// nothing but still ask the view for an update.
CPreferences* WritablePreferences()
{
    return dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences());
}

QCheckBox* MakeCheckBox(int id, const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    // The resource id in decimal becomes the object name, so a control can be looked up by its id.
    box->setObjectName(QString::number(id));
    return box;
}

// The switch's user setting.
int& SwitchSetting(CPreferences& prefs, int which)
{
    switch (which) {
    case kPerServing:
        return prefs.ShowPerServingCol;
    case kPer100g:
        return prefs.ShowPer100gCol;
    case kRecommendation:
        return prefs.ShowRecommendationCol;
    default:
        return prefs.ShowPercentRecommendationCol;
    }
}

// Only a stored 1 counts as on; 0 and any other number read as off.
bool SwitchValue(int which)
{
    const CPreferences& prefs = ReportPreferences();
    switch (which) {
    case kPerServing:
        return prefs.ShowPerServingCol == 1;
    case kPer100g:
        return prefs.ShowPer100gCol == 1;
    case kRecommendation:
        return prefs.ShowRecommendationCol == 1;
    default:
        return prefs.ShowPercentRecommendationCol == 1;
    }
}

// Changes are rebuilt under the wait cursor.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CMultiColumnReportFormView::CMultiColumnReportFormView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(IDD_MULTICOLUMN_REPORT_FORM));
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("Columns Count:"), this));
    m_count = new QSpinBox(this);
    m_count->setObjectName(QString::number(IDC_MULTICOL_COUNT_SPIN));
    // Set before valueChanged is connected: raising the minimum to 1 moves the box off its initial
    // 0, which would otherwise run OnGroupCount during construction.
    m_count->setRange(1, 6);
    if (auto* edit = m_count->findChild<QLineEdit*>())
        edit->setObjectName(QString::number(IDC_MULTICOL_COUNT_EDIT));
    row->addWidget(m_count);
    row->addSpacing(12);
    m_perServing = MakeCheckBox(IDC_MULTICOL_PER_SERVING, "Per Serving", this);
    m_per100g = MakeCheckBox(IDC_MULTICOL_PER_100G, "Per 100g", this);
    m_recommendation = MakeCheckBox(IDC_MULTICOL_RECOMMENDATION, "Recommendation Values for:", this);
    m_source = new QLabel(QStringLiteral("Undefined"), this);
    m_source->setObjectName(QString::number(IDC_MULTICOL_SOURCE_NAME));
    m_percent = MakeCheckBox(IDC_MULTICOL_PERCENT_RECOMMENDATION, "Recommendation Percents", this);
    row->addWidget(m_perServing);
    row->addWidget(m_per100g);
    row->addWidget(m_recommendation);
    row->addWidget(m_source);
    row->addWidget(m_percent);
    row->addStretch(1);
    // Shown only for reports with serving columns.
    m_perServing->hide();
    m_per100g->hide();
    // The check boxes use clicked, which setChecked does not emit. WriteSwitches can therefore set
    // them from code without storing settings or rebuilding the report.
    connect(m_perServing, &QCheckBox::clicked, this, [this] { OnServingSwitch(m_perServing); });
    connect(m_per100g, &QCheckBox::clicked, this, [this] { OnServingSwitch(m_per100g); });
    connect(m_recommendation, &QCheckBox::clicked, this,
            [this] { OnRecommendationSwitch(m_recommendation); });
    connect(m_percent, &QCheckBox::clicked, this, [this] { OnRecommendationSwitch(m_percent); });
    connect(m_count, &QSpinBox::valueChanged, this, [this](int value) { OnGroupCount(value); });
}

void CMultiColumnReportFormView::OnInitialUpdate()
{
    const bool hasSource = m_view != nullptr && m_view->HasRecommendationSource();
    m_switches[kPerServing] = SwitchValue(kPerServing);
    m_switches[kPer100g] = SwitchValue(kPer100g);
    // Without a recommendation source the box shows off, but the setting is left alone. A stored 1
    // shows as off here and comes back on in OnUpdate once a source exists.
    m_switches[kRecommendation] = hasSource && SwitchValue(kRecommendation);
    m_switches[kPercent] = hasSource && SwitchValue(kPercent);
    m_initialized = true;
    WriteSwitches();
    const bool serving = m_view != nullptr && m_view->ShowsServingColumns();
    m_perServing->setVisible(serving);
    m_per100g->setVisible(serving);
    RefreshRecommendationControls();
    // Unlike clicked, valueChanged is also emitted by setValue, so without the blocker loading the
    // count would write it back and rebuild the report. A stored count outside the range is shown
    // clamped, 9 as 6, and the setting keeps its value.
    const QSignalBlocker quiet(m_count);
    m_count->setValue(ReportPreferences().ReportColCount);
}

void CMultiColumnReportFormView::OnUpdate()
{
    // Until OnInitialUpdate has run, the switches hold nothing worth showing.
    if (!m_initialized)
        return;
    update();
    const bool hasSource = m_view != nullptr && m_view->HasRecommendationSource();
    // The source may have come or gone since the last update, so both recommendation switches are
    // worked out again from the settings. The serving switches do not depend on it and stay as
    // they are.
    m_switches[kRecommendation] = hasSource && SwitchValue(kRecommendation);
    m_switches[kPercent] = hasSource && SwitchValue(kPercent);
    RefreshRecommendationControls();
    WriteSwitches();
}

void CMultiColumnReportFormView::WriteSwitches()
{
    m_perServing->setChecked(m_switches[kPerServing]);
    m_per100g->setChecked(m_switches[kPer100g]);
    m_recommendation->setChecked(m_switches[kRecommendation]);
    m_percent->setChecked(m_switches[kPercent]);
}

void CMultiColumnReportFormView::RefreshRecommendationControls()
{
    const bool shown = m_view != nullptr && m_view->ShowsRecommendationControls();
    m_recommendation->setVisible(shown);
    m_percent->setVisible(shown);
    m_source->setVisible(shown);
    if (shown)
        m_source->setText(QString::fromStdString(m_view->GetRecommendationSourceName()));
}

void CMultiColumnReportFormView::OnServingSwitch(QCheckBox* box)
{
    const int which = box == m_perServing ? kPerServing : kPer100g;
    // Qt has already toggled the box when clicked arrives, so isChecked gives the new state.
    m_switches[which] = box->isChecked();
    const WaitCursor wait;
    if (CPreferences* prefs = WritablePreferences())
        SwitchSetting(*prefs, which) = m_switches[which] ? 1 : 0;
    if (m_view != nullptr)
        m_view->UpdateReport(static_cast<long>(kUpdateColumnsHint));
}

void CMultiColumnReportFormView::OnRecommendationSwitch(QCheckBox* box)
{
    const bool percent = box == m_percent;
    const int which = percent ? kPercent : kRecommendation;
    m_switches[which] = box->isChecked();
    // Only turning a switch on needs a source; turning it off goes straight through. The question
    // comes before the wait cursor is set, since the user may have to answer it.
    if (m_switches[which] &&
        (m_view == nullptr || !m_view->EnsureRecommendationSource(percent ? "Percent Recommendation Column"
                                                                          : "Recommendation Column"))) {
        // Declined: the switch goes off again and the report stays as it was.
        m_switches[which] = false;
        RefreshRecommendationControls();
        WriteSwitches();
        return;
    }
    const WaitCursor wait;
    // A source chosen just now changes the name shown beside the switch.
    RefreshRecommendationControls();
    // The setting must be stored before UpdateReport, because a handler that takes its switches
    // from the settings reads them while rebuilding.
    if (CPreferences* prefs = WritablePreferences())
        SwitchSetting(*prefs, which) = m_switches[which] ? 1 : 0;
    if (m_view != nullptr)
        m_view->UpdateReport(static_cast<long>(kUpdateColumnsHint));
}

void CMultiColumnReportFormView::OnGroupCount(int value)
{
    if (value < 1 || value > 6)
        return;
    const WaitCursor wait;
    if (CPreferences* prefs = WritablePreferences())
        prefs->ReportColCount = value;
    if (m_view != nullptr)
        m_view->UpdateReport(static_cast<long>(kUpdateColumnsHint));
}

// ---------------------------------------------------------------- frame

CReportControlView* CMultiColumnReportChildFrame::GetDockedView()
{
    // Before ShowOptions has named a view, the frame falls back on its active view, which gives
    // null if it is of another kind.
    return m_view != nullptr ? m_view : dynamic_cast<CReportControlView*>(GetActiveView());
}

void CMultiColumnReportChildFrame::CreatePanes()
{
    GetDockingPaneManager()
        ->CreatePane(IDD_MULTICOLUMN_REPORT_FORM, 95, toolkit::xtpPaneDockTop)
        ->SetOptions(GetPaneOptions(0));
}

int CMultiColumnReportChildFrame::GetPaneOptions(int) const
{
    return toolkit::xtpPaneNoCloseable;
}

void CMultiColumnReportChildFrame::ShowOptions(CMultiColumnReportView* view)
{
    // Stored before the pane is shown, so that FillPane finds this view even when it is not the
    // active one. A pane that already has its form is not shown again.
    m_view = view;
    CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(IDD_MULTICOLUMN_REPORT_FORM);
    if (pane != nullptr && pane->GetChild() == nullptr)
        GetDockingPaneManager()->ShowPane(pane);
}

bool CMultiColumnReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    // Other panes need nothing from here and count as handled; false is kept for the option pane
    // when there is no report view to serve.
    if (pane->GetID() != IDD_MULTICOLUMN_REPORT_FORM)
        return true;
    CMultiColumnReportView* view =
        m_view != nullptr ? m_view : dynamic_cast<CMultiColumnReportView*>(GetActiveView());
    if (view == nullptr)
        return false;
    m_form = new CMultiColumnReportFormView;
    pane->SetOptions(GetPaneOptions(0));
    // Both links must be in place before OnInitialUpdate, which asks the view for its source and
    // for the controls to show. With no view it would hide the serving and recommendation boxes.
    m_form->SetReportView(view);
    view->SetFormView(m_form);
    pane->Attach(m_form);
    m_form->OnInitialUpdate();
    return true;
}
