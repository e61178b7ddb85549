#pragma once
// Window > Windows...: every open document window in a list; "Activate"
// brings the chosen one forward, "Close Window(s)" closes the chosen ones
// (each asks about unsaved changes as closing it otherwise would). The dialog
// ends by itself once no window is left.

#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"

#include <QPointer>

#include <vector>

class QListWidget;
class QPushButton;

class CWindowWindowsDialog : public mfc::CDialog
{
public:
    // The windows of the frame; the application's main frame when none is given.
    explicit CWindowWindowsDialog(QWidget* parent = nullptr, mfc::CMDIFrameWnd* frame = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCloseWindows();
    void UpdateButtons();
    // Lists the visible windows; ends the dialog when there is none.
    void FillList();

    QListWidget* GetList() const { return m_list; }
    // The window Activate chose; null before.
    mfc::CMDIChildWnd* GetChosenWindow() const { return m_chosen; }

protected:
    void CreateControls() override;

private:
    mfc::CMDIFrameWnd* Frame() const;

    mfc::CMDIFrameWnd* m_frame;
    std::vector<QPointer<mfc::CMDIChildWnd>> m_windows;
    QPointer<mfc::CMDIChildWnd> m_chosen;
    QListWidget* m_list = nullptr;
    QPushButton* m_activate = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_closeWindows = nullptr;
};
