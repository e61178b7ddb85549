#pragma once
// Frames: the MDI main window (a QMainWindow over a QMdiArea) and the child
// frames of documents (QMdiSubWindow). Frames route commands: the main frame
// asks its active child frame (the active view, its document, the child frame
// itself), then itself, then the application. Menu and toolbar actions carry
// command ids; their states come from the update handlers on the route.

#include "platform/mfc/CmdTarget.h"

#include <QMainWindow>
#include <QMdiSubWindow>

#include <string>
#include <vector>

class QKeyEvent;
class QMdiArea;
class QMenu;

namespace mfc {

class CDocument;
class CView;
struct CCreateContext;

class CFrameWnd : public CCmdTarget
{
    KORVANA_DECLARE_DYNAMIC(CFrameWnd)
public:
    // The frame's window.
    virtual QWidget* GetFrameWidget() = 0;

    virtual CView* GetActiveView() const { return m_pActiveView; }
    virtual void SetActiveView(CView* view);
    virtual CDocument* GetActiveDocument() const;

    std::string GetWindowText();
    void SetWindowText(const std::string& text);

    // The action runs the command along this frame's route; UpdateCommandActions
    // gives every connected action its state.
    void ConnectCommand(QAction* action, int id);
    // States of the menu's actions are computed each time it opens.
    void ConnectMenu(QMenu* menu);
    void UpdateCommandActions();
    // Runs the command along this frame's route after the current event.
    void PostCommand(int id);

protected:
    std::vector<QAction*> m_commandActions;

private:
    CView* m_pActiveView = nullptr;
};

class CMDIFrameWnd;

class CMDIChildWnd : public QMdiSubWindow, public CFrameWnd
{
    KORVANA_DECLARE_DYNAMIC(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    QWidget* GetFrameWidget() override { return this; }
    // Creates the context's view inside the frame and attaches it to the
    // document; false when the view cannot be created.
    virtual bool LoadFrame(int resourceId, CCreateContext* context);
    virtual void ActivateFrame(bool show = true);
    CMDIFrameWnd* GetMDIFrame() const;
    int GetResourceId() const { return m_nIDResource; }

    // The view and its document, then the frame's own maps.
    bool OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui) override;

protected:
    // A document may refuse: then the frame stays open.
    void closeEvent(QCloseEvent* event) override;

private:
    int m_nIDResource = 0;
    QMetaObject::Connection m_activation;
};

class CMDIFrameWnd : public QMainWindow, public CFrameWnd
{
    KORVANA_DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // The main window's own accelerator table (resource id; 0 none).
    void LoadAccelTable(int id) { m_nIDAccelTable = id; }
    // The id of the table in force: the active child frame's template id when
    // a table of that id exists, else the main window's; 0 when none exists.
    int GetActiveAccelTableId() const;
    // A key pressed in the main window or its child frames, before the focused
    // control: a key of the active accelerator table runs its command along
    // the route (when the command is enabled) and is consumed.
    virtual bool PreTranslateMessage(QKeyEvent* event);

    QWidget* GetFrameWidget() override { return this; }
    QMdiArea* MDIClient() const { return m_mdiArea; }
    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* child);
    std::vector<CMDIChildWnd*> GetChildFrames() const;
    // Places a new child frame in the client area.
    void AddChildFrame(CMDIChildWnd* child);

    CView* GetActiveView() const override;
    CDocument* GetActiveDocument() const override;

    // The active child frame, then the main frame's own maps, then the
    // application.
    bool OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui) override;

    // The program's title, which starts the caption. The rest follows the
    // active child frame: " - " and its document's title, or " - [" and the
    // child's caption "]" while that child is maximised; nothing without one.
    // A frame whose title is empty keeps whatever caption it was given.
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_strTitle; }
    // Sets the caption from the title and the active child frame now.
    void OnUpdateFrameTitle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Child frames change their captions and states in bursts (and the MDI
    // area writes its own caption for a maximised child): the caption is set
    // once those have settled.
    void ScheduleFrameTitle();

    QMdiArea* m_mdiArea;
    int m_nIDAccelTable = 0;
    std::string m_strTitle;
    bool m_titlePending = false;
};

} // namespace mfc
