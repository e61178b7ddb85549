#pragma once
// The window of the multi-column report: the report fills the frame, and an
// option pane docked at the top sets the number of column groups (1 to 6)
// and switches the per-serving, per-100 g, recommendation and percent
// columns. Every change is stored in the user's settings at once and
// rebuilds the report.

#include "reports/framework/ReportChildFrame.h"

#include <QWidget>

class IMultiColumnReportView;
class QCheckBox;
class QLabel;
class QSpinBox;

class CMultiColumnReportFormView : public QWidget
{
public:
    explicit CMultiColumnReportFormView(QWidget* parent = nullptr);
    void SetReportView(IMultiColumnReportView* view) { m_view = view; }
    // The switches and the group count from the settings into the controls.
    void OnInitialUpdate();
    // After a change of the report: the recommendation switches reloaded,
    // the recommendation controls shown or hidden, the controls refreshed.
    void OnUpdate();
    bool IsInitialized() const { return m_initialized; }

private:
    void OnServingSwitch(QCheckBox* box);
    void OnRecommendationSwitch(QCheckBox* box);
    void OnGroupCount(int value);
    void RefreshRecommendationControls();
    void WriteSwitches();

    IMultiColumnReportView* m_view = nullptr;
    QSpinBox* m_count = nullptr;
    QCheckBox* m_perServing = nullptr;
    QCheckBox* m_per100g = nullptr;
    QCheckBox* m_recommendation = nullptr;
    QCheckBox* m_percent = nullptr;
    QLabel* m_source = nullptr;
    bool m_switches[4] = {true, true, false, false};
    bool m_initialized = false;
};

class CMultiColumnReportView;

class CMultiColumnReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CMultiColumnReportChildFrame)
public:
    CReportControlView* GetDockedView() override;
    void CreatePanes() override;
    bool FillPane(CXTPDockingPane* pane) override;
    // Only the close button is taken away: the pane may be hidden, floated
    // and docked elsewhere.
    int GetPaneOptions(int) const override;
    CMultiColumnReportFormView* GetFormView() const { return m_form; }
    // The view is ready: the option pane is shown and linked with it.
    void ShowOptions(CMultiColumnReportView* view);

private:
    CMultiColumnReportView* m_view = nullptr;
    CMultiColumnReportFormView* m_form = nullptr;
};
