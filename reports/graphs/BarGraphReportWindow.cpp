/*
 * Provides the option form docked above a bar-graph report and the frame that hosts it. A click on
 * a check box stores the choice in the shared preferences and then has the view refresh, so the
 * preferences, not the boxes, are what the report reads. OnUpdate works the other way and sets
 * boxes, legend and pane title from the preferences and the view. The frame first creates an empty
 * pane, and FillPane puts the form into it once a view is known.
 */
#include "reports/graphs/BarGraphReportWindow.h"

#include "foundation/services/ApplicationServices.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/graphs/BarGraphReport.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

KORVANA_IMPLEMENT_DYNCREATE(CBarGraphReportChildFrame, CReportChildFrame)

namespace {

CPreferences* WritablePreferences()
{
    // Null when the service's object is not a CPreferences; the click handlers then skip the store
    // and still refresh.
    return dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences());
}

QCheckBox* MakeCheckBox(int id, const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    // The decimal id serves as the object name, which GetCheckBox compares against.
    box->setObjectName(QString::number(id));
    return box;
}

// The legend's colours, in the order of its texts.
const std::array<QColor, 5> kLegendColors = {QColor(24, 162, 57), QColor(255, 255, 0), QColor(198, 12, 33),
                                             QColor(0, 0, 198), QColor(Qt::black)};

} // namespace

CBarGraphReportFormView::CBarGraphReportFormView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(IDD_BARGRAPH_REPORT_FORM));
    auto* rows = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    m_dietAdequacy = MakeCheckBox(IDC_SHOW_DIET_ADEQUACY, "Show Diet Adequacy", this);
    m_value = MakeCheckBox(IDC_SHOW_VALUE, "Show Value", this);
    m_rcmd = MakeCheckBox(IDC_SHOW_RCMD, "Show Rcmd", this);
    m_percentRcmd = MakeCheckBox(IDC_SHOW_PERCENT_RCMD, "Show %Rcmd", this);
    for (QCheckBox* box : {m_dietAdequacy, m_value, m_rcmd, m_percentRcmd})
        boxes->addWidget(box);
    boxes->addStretch(1);
    rows->addLayout(boxes);
    auto* legend = new QHBoxLayout;
    // Ids, swatch ids, texts and kLegendColors are matched by index, so a new or moved entry has
    // to change in all four.
    const int ids[] = {IDC_LEGEND_LIKELY, IDC_LEGEND_PROBABLY, IDC_LEGEND_NEEDS, IDC_LEGEND_NONE,
                       IDC_LEGEND_EAR};
    const int swatchIds[] = {IDC_SWATCH_LIKELY, IDC_SWATCH_PROBABLY, IDC_SWATCH_NEEDS, IDC_SWATCH_NONE,
                             IDC_SWATCH_EAR};
    const char* texts[] = {"Likely Adequate", "Probably needs improvement", "Needs Improvement",
                           "No Assesment", "EAR Standard"};
    for (std::size_t i = 0; i < m_legend.size(); ++i) {
        m_swatches[i] = new QWidget(this);
        m_swatches[i]->setObjectName(QString::number(swatchIds[i]));
        // Entry 4 is the EAR mark, 3 pixels wide like the black mark the drawer puts on a bar.
        m_swatches[i]->setFixedSize(i == 4 ? QSize(3, 12) : QSize(15, 8));
        m_swatches[i]->hide();
        legend->addWidget(m_swatches[i]);
        m_legend[i] = new QLabel(QString::fromUtf8(texts[i]), this);
        m_legend[i]->setObjectName(QString::number(ids[i]));
        m_legend[i]->hide();
        legend->addWidget(m_legend[i]);
    }
    legend->addStretch(1);
    rows->addLayout(legend);
    // Stays hidden until OnUpdate finds that the view's report supports diet adequacy.
    m_dietAdequacy->hide();
    // The clicked signal is not sent by setChecked, so OnUpdate can set the boxes without running
    // these handlers again.
    connect(m_dietAdequacy, &QCheckBox::clicked, this, [this] { OnShowDietAdequacy(); });
    connect(m_value, &QCheckBox::clicked, this, [this] { OnShowColumn(IDC_SHOW_VALUE); });
    connect(m_rcmd, &QCheckBox::clicked, this, [this] { OnShowColumn(IDC_SHOW_RCMD); });
    connect(m_percentRcmd, &QCheckBox::clicked, this, [this] { OnShowColumn(IDC_SHOW_PERCENT_RCMD); });
}

QCheckBox* CBarGraphReportFormView::GetCheckBox(int id) const
{
    for (QCheckBox* box : {m_dietAdequacy, m_value, m_rcmd, m_percentRcmd}) {
        if (box->objectName() == QString::number(id))
            return box;
    }
    // An id that belongs to none of the four boxes gives null.
    return nullptr;
}

void CBarGraphReportFormView::OnInitialUpdate()
{
    OnUpdate();
}

bool CBarGraphReportFormView::ShowsLegend() const
{
    // The view is set after construction and its handler may be null, so either can be absent
    // here.
    CBarGraphReportHandler* handler = m_view != nullptr ? m_view->GetReportHandler() : nullptr;
    return handler != nullptr && handler->IsDietAdequacyAvailable();
}

void CBarGraphReportFormView::OnUpdate()
{
    const CPreferences& prefs = ReportPreferences();
    // Schedules a repaint, because the legend's colours are painted in paintEvent and would
    // otherwise keep their old state.
    update();
    if (m_pane != nullptr && m_view != nullptr)
        m_pane->SetTitle(QString::fromStdString(m_view->GetPaneTitle()));
    const bool available = ShowsLegend();
    m_dietAdequacy->setVisible(available);
    // The texts need both the feature and the preference, while the check box above needs the
    // feature alone, so that it can be switched back on.
    for (QLabel* label : m_legend)
        label->setVisible(available && prefs.ShowDietAdequacy == 1);
    m_dietAdequacy->setChecked(prefs.ShowDietAdequacy == 1);
    m_value->setChecked(prefs.ShowValueCol != 0);
    m_rcmd->setChecked(prefs.ShowRcmdCol != 0);
    m_percentRcmd->setChecked(prefs.ShowPercentRcmdCol != 0);
}

void CBarGraphReportFormView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The same condition as for the legend texts, so colours and texts appear together.
    if (!ShowsLegend() || ReportPreferences().ShowDietAdequacy != 1)
        return;
    QPainter painter(this);
    for (std::size_t i = 0; i < m_swatches.size(); ++i)
        painter.fillRect(m_swatches[i]->geometry(), kLegendColors[i]);
}

void CBarGraphReportFormView::OnShowDietAdequacy()
{
    if (CPreferences* prefs = WritablePreferences())
        prefs->ShowDietAdequacy = m_dietAdequacy->isChecked() ? 1 : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs after the preference is stored, since it sets the box from the preference again.
    OnUpdate();
    // Hint 0 is enough, because the view's OnUpdate adds the column flag itself.
    if (m_view != nullptr)
        m_view->OnUpdate(nullptr, 0, nullptr);
    QApplication::restoreOverrideCursor();
}

void CBarGraphReportFormView::OnShowColumn(int id)
{
    if (CPreferences* prefs = WritablePreferences()) {
        // The last branch takes any id other than the first two as the percent column.
        if (id == IDC_SHOW_VALUE)
            prefs->ShowValueCol = m_value->isChecked() ? 1 : 0;
        else if (id == IDC_SHOW_RCMD)
            prefs->ShowRcmdCol = m_rcmd->isChecked() ? 1 : 0;
        else
            prefs->ShowPercentRcmdCol = m_percentRcmd->isChecked() ? 1 : 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_view != nullptr)
        m_view->OnUpdate(nullptr, static_cast<long>(kUpdateColumnsHint), nullptr);
    // Qt stacks override cursors, so this has to pair with the call above on every path.
    QApplication::restoreOverrideCursor();
}

CReportControlView* CBarGraphReportChildFrame::GetDockedView()
{
    // Null when there is no active view or it is of another type.
    return dynamic_cast<CReportControlView*>(GetActiveView());
}

void CBarGraphReportChildFrame::CreatePanes()
{
    GetDockingPaneManager()
        ->CreatePane(IDD_BARGRAPH_REPORT_FORM, 90, toolkit::xtpPaneDockTop)
        ->SetOptions(GetPaneOptions(0));
}

void CBarGraphReportChildFrame::ShowOptions(CBarGraphReportView* view)
{
    // Stored before the pane is shown, because FillPane prefers this view to the active one, which
    // may not be set yet.
    m_view = view;
    CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(IDD_BARGRAPH_REPORT_FORM);
    // A pane that already holds a form is left as it is.
    if (pane != nullptr && pane->GetChild() == nullptr)
        GetDockingPaneManager()->ShowPane(pane);
}

bool CBarGraphReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    // Other panes are reported as handled without putting anything in them.
    if (pane->GetID() != IDD_BARGRAPH_REPORT_FORM)
        return true;
    CBarGraphReportView* view =
        m_view != nullptr ? m_view : dynamic_cast<CBarGraphReportView*>(GetActiveView());
    // Nothing has been created at this point, so the pane stays empty and a later ShowOptions can
    // fill it.
    if (view == nullptr)
        return false;
    m_form = new CBarGraphReportFormView;
    // View and pane are set before OnInitialUpdate, which reads both for the title and the legend.
    m_form->SetReportView(view);
    m_form->SetPane(pane);
    pane->Attach(m_form);
    m_form->OnInitialUpdate();
    return true;
}

KORVANA_IMPLEMENT_DYNCREATE(CGraphReportChildFrame, CReportChildFrame)

CReportControlView* CGraphReportChildFrame::GetDockedView()
{
    // Same lookup as in the bar-graph frame; this class adds no option pane here.
    return dynamic_cast<CReportControlView*>(GetActiveView());
}
