#include "platform/mfc/PropertySheet.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <utility>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mfc {

KORVANA_IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
KORVANA_IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

// ---- CPropertyPage -----------------------------------------------------------

CPropertyPage::CPropertyPage(int templateId, const std::string& caption)
    : CDialog(templateId, nullptr), m_strCaption(caption)
{
    setWindowFlags(Qt::Widget);
}

CPropertyPage::~CPropertyPage()
{
    if (m_pSheet != nullptr) {
        m_pSheet->RemovePage(this);
    }
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

bool CPropertyPage::OnApply()
{
    OnOK();
    return true;
}

void CPropertyPage::SetModified(bool changed)
{
    m_bModified = changed;
    if (m_pSheet != nullptr) {
        if (QPushButton* apply = m_pSheet->GetButton(PSBTN_APPLYNOW)) {
            bool any = false;
            for (int i = 0; i < m_pSheet->GetPageCount(); ++i) {
                any = any || m_pSheet->GetPage(i)->IsModified();
            }
            apply->setEnabled(any);
        }
    }
}

void CPropertyPage::SetCaption(const std::string& caption)
{
    m_strCaption = caption;
    if (m_pSheet != nullptr) {
        m_pSheet->SetPageTitle(m_pSheet->GetPageIndex(this), caption);
    }
}

void CPropertyPage::keyPressEvent(QKeyEvent* event)
{
    // As a dialog of its own the page would take Enter for a default button
    // it does not have and Escape for closing itself, and the sheet's OK and
    // Cancel would never hear them.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QList<QPushButton*> buttons = findChildren<QPushButton*>();
        const bool ownDefault = std::any_of(buttons.begin(), buttons.end(), [](const QPushButton* button) {
            return button->isDefault() && button->isVisible();
        });
        if (!ownDefault) {
            event->ignore();
            return;
        }
    }
    CDialog::keyPressEvent(event);
}

bool CPropertyPage::EnsureCreated()
{
    if (IsWindowCreated()) {
        return true;
    }
    if (!CreateWindowOnce()) {
        return false;
    }
    OnInitDialog();
    return true;
}

// ---- CPropertySheet ----------------------------------------------------------

CPropertySheet::CPropertySheet(const std::string& caption, QWidget* parent, int selectPage)
    : CDialog(0, parent), m_nSelectPage(selectPage)
{
    setWindowTitle(QString::fromStdString(caption));
    BeginMessageMap();
    OnCommand(ID_APPLY_NOW, [this]() { OnApplyNow(); });
    OnCommand(ID_WIZBACK, [this]() { OnBack(); });
    OnCommand(ID_WIZNEXT, [this]() { OnNext(); });
    OnCommand(ID_WIZFINISH, [this]() { OnFinish(); });
}

CPropertySheet::~CPropertySheet()
{
    // The pages belong to their creators: take them out of the widget tree.
    for (CPropertyPage* page : m_pages) {
        if (page->parentWidget() != nullptr) {
            page->setParent(nullptr);
        }
        page->m_pSheet = nullptr;
    }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (page == nullptr) {
        return;
    }
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (m_stack != nullptr) {
        m_stack->addWidget(page);
        SyncNavigator();
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index < 0) {
        return;
    }
    m_pages.erase(m_pages.begin() + index);
    page->m_pSheet = nullptr;
    if (m_stack != nullptr && m_stack->indexOf(page) >= 0) {
        m_stack->removeWidget(page);
    }
    if (index == m_nActive) {
        m_nActive = -1;
        if (m_stack != nullptr && !m_pages.empty()) {
            SetActivePageWithoutLeaving(0);
        }
    } else if (index < m_nActive) {
        --m_nActive;
    }
    SyncNavigator();
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[static_cast<std::size_t>(i)] == page) {
            return i;
        }
    }
    return -1;
}

bool CPropertySheet::SetActivePage(int index)
{
    return ActivatePage(index, true);
}

bool CPropertySheet::SetActivePageWithoutLeaving(int index)
{
    return ActivatePage(index, false);
}

bool CPropertySheet::ActivatePage(int index, bool askActive)
{
    CPropertyPage* page = GetPage(index);
    if (page == nullptr) {
        return false;
    }
    if (index == m_nActive) {
        return true;
    }
    if (m_stack == nullptr) {
        // Before the window exists: the page shown first.
        m_nSelectPage = index;
        return true;
    }
    if (CPropertyPage* active = GetActivePage(); askActive && active != nullptr && !active->OnKillActive()) {
        SyncNavigator();
        // A click on the navigator changes its current line before it
        // selects the line clicked: the refusal came in between, and the
        // shown page's title is highlighted again once the click is over.
        QTimer::singleShot(0, this, [this] { SyncNavigator(); });
        return false;
    }
    const int previous = m_nActive;
    page->EnsureCreated();
    m_nActive = index;
    m_stack->setCurrentWidget(page);
    if (!page->OnSetActive()) {
        m_nActive = previous;
        if (CPropertyPage* back = GetPage(previous)) {
            m_stack->setCurrentWidget(back);
        }
        SyncNavigator();
        return false;
    }
    SyncNavigator();
    UpdateButtonStates();
    UpdateCaption();
    return true;
}

bool CPropertySheet::SetActivePageById(int templateId)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i)->GetDialogTemplateId() == templateId) {
            return SetActivePage(i);
        }
    }
    return false;
}

void CPropertySheet::SetWizardMode(bool hasFinish)
{
    m_bWizard = true;
    m_bWizardFinish = hasFinish;
}

void CPropertySheet::SetWizardButtons(unsigned flags)
{
    m_wizardButtons = flags;
    UpdateButtonStates();
}

void CPropertySheet::SetNavigator(Navigator navigator, int width)
{
    m_navigator = navigator;
    m_navigatorWidth = width;
}

void CPropertySheet::SetPageTitle(int index, const std::string& text)
{
    CPropertyPage* page = GetPage(index);
    if (page == nullptr) {
        return;
    }
    page->m_strCaption = text;
    SyncNavigator();
}

std::string CPropertySheet::GetPageTitle(int index) const
{
    CPropertyPage* page = GetPage(index);
    return page != nullptr ? page->GetCaption() : std::string();
}

QPushButton* CPropertySheet::GetButton(int button) const
{
    return button >= 0 && button < 6 ? m_buttons[button] : nullptr;
}

void CPropertySheet::PressButton(int button)
{
    switch (button) {
    case PSBTN_BACK:
        OnBack();
        break;
    case PSBTN_NEXT:
        OnNext();
        break;
    case PSBTN_FINISH:
        OnFinish();
        break;
    case PSBTN_OK:
        OnOK();
        break;
    case PSBTN_APPLYNOW:
        OnApplyNow();
        break;
    case PSBTN_CANCEL:
        OnCancel();
        break;
    default:
        break;
    }
}

void CPropertySheet::CreateControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* pageColumn = new QVBoxLayout;
    m_stack = new QStackedWidget(this);
    if (m_navigator == Navigator::Tabs && !m_bWizard) {
        m_tabs = new QTabBar(this);
        m_tabs->setExpanding(false);
        pageColumn->addWidget(m_tabs);
        connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
            if (!m_bSyncing) {
                SetActivePage(index);
            }
        });
    } else if (m_navigator == Navigator::Tree) {
        m_tree = new QTreeWidget(this);
        m_tree->setHeaderHidden(true);
        m_tree->setRootIsDecorated(false);
        m_tree->setFixedWidth(m_navigatorWidth);
        body->addWidget(m_tree);
        connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            if (!m_bSyncing && item != nullptr) {
                SetActivePage(m_tree->indexOfTopLevelItem(item));
            }
        });
    } else if (m_navigator == Navigator::List) {
        m_list = new QListWidget(this);
        m_list->setFixedWidth(m_navigatorWidth);
        body->addWidget(m_list);
        connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!m_bSyncing) {
                SetActivePage(row);
            }
        });
    }
    pageColumn->addWidget(m_stack, 1);
    body->addLayout(pageColumn, 1);
    outer->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto makeButton = [this, buttons](int index, const char* text, int id, const char* name) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setAutoDefault(false);
        SetDlgCtrlID(button, id, name);
        buttons->addWidget(button);
        m_buttons[index] = button;
    };
    if (m_bWizard) {
        makeButton(PSBTN_BACK, "< &Back", ID_WIZBACK, "ID_WIZBACK");
        makeButton(PSBTN_NEXT, "&Next >", ID_WIZNEXT, "ID_WIZNEXT");
        makeButton(PSBTN_FINISH, "Finish", ID_WIZFINISH, "ID_WIZFINISH");
        makeButton(PSBTN_CANCEL, "Cancel", IDCANCEL, "IDCANCEL");
    } else {
        makeButton(PSBTN_OK, "OK", IDOK, "IDOK");
        makeButton(PSBTN_CANCEL, "Cancel", IDCANCEL, "IDCANCEL");
        if (!m_bNoApply) {
            makeButton(PSBTN_APPLYNOW, "&Apply", ID_APPLY_NOW, "ID_APPLY_NOW");
            m_buttons[PSBTN_APPLYNOW]->setEnabled(false);
        }
        m_buttons[PSBTN_OK]->setDefault(true);
    }
    outer->addLayout(buttons);

    for (CPropertyPage* page : m_pages) {
        m_stack->addWidget(page);
    }
}

QWidget* CPropertySheet::GetNavigatorWidget() const
{
    if (m_tree != nullptr) {
        return m_tree;
    }
    return m_list;
}

bool CPropertySheet::OnInitDialog()
{
    m_nActive = -1;
    SyncNavigator();
    int first = m_nSelectPage;
    if (GetPage(first) == nullptr) {
        first = 0;
    }
    if (GetPage(first) != nullptr) {
        SetActivePage(first);
    }
    UpdateButtonStates();
    // Ctrl+Tab and Ctrl+Page Down go to the next page, with Shift or Page Up
    // to the one before, round at the ends, from wherever the keyboard is in
    // the sheet. Only a sheet of its own window: inside a document's window
    // the keys go through the documents. Once per sheet, as it may be shown
    // again.
    static const char* const kPageCycle = "PropertySheetPageCycle";
    if (!m_bWizard && isWindow() && findChild<QShortcut*>(QLatin1String(kPageCycle)) == nullptr) {
        const std::pair<QKeySequence, int> cycles[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
            {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
            {QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1},
            {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
        for (const auto& [key, step] : cycles) {
            auto* cycle = new QShortcut(key, this);
            cycle->setObjectName(QLatin1String(kPageCycle));
            cycle->setContext(Qt::WidgetWithChildrenShortcut);
            connect(cycle, &QShortcut::activated, this, [this, step = step] {
                const int count = GetPageCount();
                if (count > 1 && m_nActive >= 0) {
                    SetActivePage((m_nActive + step + count) % count);
                }
            });
        }
    }
    // The sheet opens with the keyboard in its page, on the first field a
    // user tabs to, unless the page chose a field itself: the navigator comes
    // first in the focus chain, and typing there only moves between pages.
    // A sheet inside another window leaves that window's focus alone.
    if (CPropertyPage* page = GetActivePage(); page != nullptr && isWindow()) {
        QWidget* focused = focusWidget();
        if (focused == nullptr || !page->isAncestorOf(focused)) {
            if (QWidget* first = FirstTabStop(page)) {
                first->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    return true;
}

bool CPropertySheet::Create(int templateId, QWidget* parent)
{
    setWindowFlags(Qt::Widget);
    return CDialog::Create(templateId, parent);
}

void CPropertySheet::SyncNavigator()
{
    m_bSyncing = true;
    if (m_tabs != nullptr) {
        while (m_tabs->count() > GetPageCount()) {
            m_tabs->removeTab(m_tabs->count() - 1);
        }
        for (int i = 0; i < GetPageCount(); ++i) {
            const QString title = QString::fromStdString(GetPageTitle(i));
            if (i < m_tabs->count()) {
                m_tabs->setTabText(i, title);
            } else {
                m_tabs->addTab(title);
            }
        }
        m_tabs->setCurrentIndex(m_nActive);
    }
    if (m_tree != nullptr) {
        while (m_tree->topLevelItemCount() < GetPageCount()) {
            m_tree->addTopLevelItem(new QTreeWidgetItem);
        }
        for (int i = 0; i < GetPageCount(); ++i) {
            m_tree->topLevelItem(i)->setText(0, QString::fromStdString(GetPageTitle(i)));
        }
        m_tree->setCurrentItem(m_nActive >= 0 ? m_tree->topLevelItem(m_nActive) : nullptr);
        FitNavigatorWidth(m_tree);
    }
    if (m_list != nullptr) {
        while (m_list->count() < GetPageCount()) {
            m_list->addItem(QString());
        }
        for (int i = 0; i < GetPageCount(); ++i) {
            m_list->item(i)->setText(QString::fromStdString(GetPageTitle(i)));
        }
        m_list->setCurrentRow(m_nActive);
        FitNavigatorWidth(m_list);
    }
    m_bSyncing = false;
}

// The navigator keeps its configured width unless a page title needs more: a
// long title ("Supplement Dietary Ingredients") must be read whole, never cut
// or scrolled sideways.
void CPropertySheet::FitNavigatorWidth(QAbstractItemView* navigator) const
{
    const int scrollBar = navigator->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, navigator);
    const int needed = navigator->sizeHintForColumn(0) + 2 * navigator->frameWidth() + scrollBar + 4;
    navigator->setFixedWidth(std::max(m_navigatorWidth, needed));
}

void CPropertySheet::UpdateButtonStates()
{
    if (!m_bWizard || m_buttons[PSBTN_BACK] == nullptr) {
        return;
    }
    m_buttons[PSBTN_BACK]->setEnabled((m_wizardButtons & PSWIZB_BACK) != 0);
    m_buttons[PSBTN_NEXT]->setEnabled((m_wizardButtons & PSWIZB_NEXT) != 0);
    const bool finish = (m_wizardButtons & PSWIZB_FINISH) != 0;
    if (m_bWizardFinish) {
        m_buttons[PSBTN_FINISH]->setVisible(true);
        m_buttons[PSBTN_FINISH]->setEnabled(finish);
        m_buttons[PSBTN_NEXT]->setVisible(true);
    } else {
        // Without a Finish button of its own the wizard shows Finish in place
        // of Next when a page asks for it.
        const bool showFinish = finish || (m_wizardButtons & PSWIZB_DISABLEDFINISH) != 0;
        m_buttons[PSBTN_FINISH]->setVisible(showFinish);
        m_buttons[PSBTN_FINISH]->setEnabled(finish);
        m_buttons[PSBTN_NEXT]->setVisible(!showFinish);
    }
}

void CPropertySheet::OnBack()
{
    CPropertyPage* page = GetActivePage();
    if (page == nullptr) {
        return;
    }
    const int target = page->OnWizardBack();
    if (target == -1) {
        return;
    }
    if (target == 0) {
        SetActivePage(m_nActive - 1);
    } else {
        SetActivePageById(target);
    }
}

void CPropertySheet::OnNext()
{
    CPropertyPage* page = GetActivePage();
    if (page == nullptr) {
        return;
    }
    const int target = page->OnWizardNext();
    if (target == -1) {
        return;
    }
    if (target == 0) {
        SetActivePage(m_nActive + 1);
    } else {
        SetActivePageById(target);
    }
}

void CPropertySheet::OnFinish()
{
    CPropertyPage* page = GetActivePage();
    if (page != nullptr && !page->OnWizardFinish()) {
        return;
    }
    EndDialog(ID_WIZFINISH);
}

bool CPropertySheet::ApplyAll()
{
    for (CPropertyPage* page : m_pages) {
        if (!page->IsWindowCreated()) {
            continue;
        }
        if (!page->OnApply()) {
            SetActivePage(page);
            return false;
        }
    }
    for (CPropertyPage* page : m_pages) {
        page->SetModified(false);
    }
    return true;
}

void CPropertySheet::OnApplyNow()
{
    if (CPropertyPage* active = GetActivePage(); active != nullptr && !active->OnKillActive()) {
        return;
    }
    ApplyAll();
}

void CPropertySheet::OnOK()
{
    if (m_bWizard) {
        OnFinish();
        return;
    }
    if (CPropertyPage* active = GetActivePage(); active != nullptr && !active->OnKillActive()) {
        return;
    }
    if (!ApplyAll()) {
        return;
    }
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages) {
        if (page->IsWindowCreated()) {
            page->OnCancel();
        }
    }
    EndDialog(IDCANCEL);
}

} // namespace mfc
