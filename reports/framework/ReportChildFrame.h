#pragma once
// The window of a report view with docking panes beside the report (a
// recipe's form and notes, a graph's options): the concrete frames create
// their panes and attach the panes' windows. While a print preview is open
// the panes are put away so that the preview has the whole window.

#include "app/UlvoMainFrame.h"
#include "platform/toolkit/DockingPanes.h"

#include <QDockWidget>

#include <memory>

class CReportControlView;
class QMainWindow;

// The pane options outside and during print preview: not closable, not
// hideable, not floatable, not dockable; the same but closable.
constexpr int kReportPaneOptions = toolkit::xtpPaneNoCloseable | toolkit::xtpPaneNoHideable |
                                   toolkit::xtpPaneNoFloatable | toolkit::xtpPaneNoDockable;
constexpr int kReportPreviewPaneOptions = kReportPaneOptions & ~toolkit::xtpPaneNoCloseable;

class CReportChildFrame : public CChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CReportChildFrame)
public:
    CReportChildFrame();
    ~CReportChildFrame() override;

    // The view inside a pane site, the panes created, the pane theme set.
    bool LoadFrame(int resourceId, mfc::CCreateContext* context) override;

    // The report view whose placement is kept; none here.
    virtual CReportControlView* GetDockedView() { return nullptr; }
    virtual void CreatePanes() {}
    // Attaches the pane's window; true when done.
    virtual bool FillPane(CXTPDockingPane*) { return false; }
    virtual int GetPaneOptions(int) const { return kReportPaneOptions; }
    virtual int GetPreviewPaneOptions() const { return kReportPreviewPaneOptions; }

    CXTPDockingPaneManager* GetDockingPaneManager() const { return m_panes.get(); }
    // Preview: every pane closable and closed; afterwards open again with
    // the usual options.
    void PutPanesAway();
    void BringPanesBack();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SaveDockedPlacement();

    QMainWindow* m_site = nullptr;
    std::unique_ptr<CXTPDockingPaneManager> m_panes;
};
