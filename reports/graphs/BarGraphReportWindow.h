#pragma once
// The window of the bar-graph report: the report fills the frame and an
// option pane docked at the top turns the value, recommendation and percent
// columns on and off (and, where diet adequacy is offered, shows its legend).

#include "reports/framework/ReportChildFrame.h"
#include "resources/resource.h"

#include <QWidget>

#include <array>

class CBarGraphReportView;
class QCheckBox;
class QLabel;

class CBarGraphReportFormView : public QWidget
{
public:
    explicit CBarGraphReportFormView(QWidget* parent = nullptr);
    void SetReportView(CBarGraphReportView* view) { m_view = view; }
    void SetPane(CXTPDockingPane* pane) { m_pane = pane; }
    // Flags from the preferences into the check boxes.
    void OnInitialUpdate();
    // Pane title, legend and check boxes after a change.
    void OnUpdate();
    QCheckBox* GetCheckBox(int id) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnShowDietAdequacy();
    void OnShowColumn(int id);
    bool ShowsLegend() const;

    CBarGraphReportView* m_view = nullptr;
    CXTPDockingPane* m_pane = nullptr;
    QCheckBox* m_dietAdequacy = nullptr;
    QCheckBox* m_value = nullptr;
    QCheckBox* m_rcmd = nullptr;
    QCheckBox* m_percentRcmd = nullptr;
    std::array<QLabel*, 5> m_legend{};
    std::array<QWidget*, 5> m_swatches{};
};

class CBarGraphReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CBarGraphReportChildFrame)
public:
    CReportControlView* GetDockedView() override;
    void CreatePanes() override;
    bool FillPane(CXTPDockingPane* pane) override;
    CBarGraphReportFormView* GetFormView() const { return m_form; }
    // The view is ready: the option pane is shown and filled for it.
    void ShowOptions(CBarGraphReportView* view);

private:
    CBarGraphReportView* m_view = nullptr;
    CBarGraphReportFormView* m_form = nullptr;
};

// The frame of a graph report without options.
class CGraphReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CGraphReportChildFrame)
public:
    CReportControlView* GetDockedView() override;
};
