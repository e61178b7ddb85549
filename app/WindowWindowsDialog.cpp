#include "app/WindowWindowsDialog.h"

#include "app/UlvoApp.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CWindowWindowsDialog::CWindowWindowsDialog(QWidget* parent, mfc::CMDIFrameWnd* frame)
    : mfc::CDialog(IDD_WINDOW_WINDOWS, parent), m_frame(frame)
{
    setWindowTitle(QStringLiteral("Windows"));
}

mfc::CMDIFrameWnd* CWindowWindowsDialog::Frame() const
{
    if (m_frame != nullptr)
        return m_frame;
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->GetMainWindow() : nullptr;
}

void CWindowWindowsDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    KORVANA_SET_ID(m_list, IDC_WINDOWS_LIST);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 220, 120).size());
    column->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    m_activate = new QPushButton(QStringLiteral("Activate"), this);
    mfc::SetDlgCtrlID(m_activate, mfc::IDOK, "IDOK");
    m_close = new QPushButton(QStringLiteral("Close"), this);
    mfc::SetDlgCtrlID(m_close, mfc::IDCANCEL, "IDCANCEL");
    m_close->setDefault(true);
    m_closeWindows = new QPushButton(QStringLiteral("Close Window(s)"), this);
    KORVANA_SET_ID(m_closeWindows, IDC_WINDOWS_CLOSE_WINDOWS);
    buttons->addWidget(m_activate);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addWidget(m_closeWindows);
    column->addLayout(buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(m_closeWindows, &QPushButton::clicked, this, [this] { OnCloseWindows(); });
}

bool CWindowWindowsDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    FillList();
    UpdateButtons();
    return true;
}

void CWindowWindowsDialog::FillList()
{
    m_list->clear();
    m_windows.clear();
    if (mfc::CMDIFrameWnd* frame = Frame()) {
        for (mfc::CMDIChildWnd* child : frame->GetChildFrames()) {
            if (child == nullptr || child->isHidden())
                continue;
            m_windows.emplace_back(child);
            m_list->addItem(child->windowTitle());
        }
    }
    if (m_list->count() == 0) {
        EndDialog(mfc::IDOK);
        // Before the dialog runs, ending it only takes once its loop started.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                EndDialog(mfc::IDOK);
        });
    }
}

void CWindowWindowsDialog::UpdateButtons()
{
    const int selected = static_cast<int>(m_list->selectedItems().size());
    m_activate->setEnabled(selected == 1);
    m_closeWindows->setEnabled(selected >= 1);
    // Enter activates the one window chosen; with none or several it closes
    // the list.
    m_activate->setDefault(selected == 1);
    m_close->setDefault(selected != 1);
}

void CWindowWindowsDialog::OnOK()
{
    const int row = m_list->currentRow();
    if (row >= 0 && row < static_cast<int>(m_windows.size()))
        m_chosen = m_windows[static_cast<std::size_t>(row)];
    EndDialog(mfc::IDOK);
    if (m_chosen)
        m_chosen->ActivateFrame(true);
}

void CWindowWindowsDialog::OnCloseWindows()
{
    std::vector<QPointer<mfc::CMDIChildWnd>> closing;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected() && row < static_cast<int>(m_windows.size()))
            closing.push_back(m_windows[static_cast<std::size_t>(row)]);
    }
    for (const QPointer<mfc::CMDIChildWnd>& window : closing) {
        if (window)
            window->close();
    }
    // Closed windows go when the event loop deletes them.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FillList();
    UpdateButtons();
}
