#pragma once
// Property sheets and pages. A page is a dialog shown inside its sheet; its
// controls are built and initialised when it is first activated. Leaving a
// page asks OnKillActive (false keeps it), entering asks OnSetActive. OK and
// Apply ask the active page to be left and then every initialised page to
// apply; Cancel ends the sheet. In wizard mode the sheet shows Back, Next and
// Finish (or a disabled Finish) as the pages ask; a page's OnWizardBack and
// OnWizardNext answer 0 for the neighbouring page, -1 to stay, or the
// template id of the page to go to.
//
// The pages are chosen through tabs, a tree or a list beside them.

#include "platform/mfc/Dialog.h"

#include <string>
#include <vector>

class QAbstractItemView;
class QDialogButtonBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;

namespace mfc {

class CPropertySheet;

// Wizard buttons.
constexpr unsigned PSWIZB_BACK = 0x1;
constexpr unsigned PSWIZB_NEXT = 0x2;
constexpr unsigned PSWIZB_FINISH = 0x4;
constexpr unsigned PSWIZB_DISABLEDFINISH = 0x8;

// Buttons a program can press.
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;

// Ids of the sheet's own buttons.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;

class CPropertyPage : public CDialog
{
    KORVANA_DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(int templateId = 0, const std::string& caption = std::string());
    ~CPropertyPage() override;

    // Base: true.
    virtual bool OnSetActive();
    // Base: UpdateData(true).
    virtual bool OnKillActive();
    // Base: OnOK, true.
    virtual bool OnApply();
    // Base: nothing (a page does not end its sheet).
    void OnOK() override {}
    void OnCancel() override {}
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    virtual bool OnWizardFinish() { return true; }

    void SetModified(bool changed = true);
    bool IsModified() const { return m_bModified; }
    const std::string& GetCaption() const { return m_strCaption; }
    void SetCaption(const std::string& caption);
    CPropertySheet* GetParentSheet() const { return m_pSheet; }
    // Builds and initialises the page once.
    bool EnsureCreated();

protected:
    // Enter and Escape in a page are its sheet's: OK (unless the page has a
    // default button of its own) and Cancel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CPropertySheet;
    std::string m_strCaption;
    bool m_bModified = false;
    CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CDialog
{
    KORVANA_DECLARE_DYNAMIC(CPropertySheet)
public:
    enum class Navigator
    {
        Tabs,
        Tree,
        List
    };

    explicit CPropertySheet(const std::string& caption = std::string(), QWidget* parent = nullptr,
                            int selectPage = 0);
    ~CPropertySheet() override;

    // The page is not owned.
    void AddPage(CPropertyPage* page);
    // Takes the page out of the sheet (the active page moves to the first).
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    int GetActiveIndex() const { return m_nActive; }
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    // Leaves the active page (which may refuse) and activates the other; false
    // when the change did not happen.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    // Activates the page without asking the active one to be left.
    bool SetActivePageWithoutLeaving(int index);
    // The first page built on that template; false when none.
    bool SetActivePageById(int templateId);

    void SetWizardMode(bool hasFinish = true);
    bool IsWizard() const { return m_bWizard; }
    bool HasFinishButton() const { return m_bWizardFinish; }
    void SetWizardButtons(unsigned flags);
    unsigned GetWizardButtons() const { return m_wizardButtons; }
    // Hides the Apply button.
    void SetNoApplyButton(bool noApply = true) { m_bNoApply = noApply; }
    void SetNavigator(Navigator navigator, int width = 175);
    Navigator GetNavigator() const { return m_navigator; }
    void SetPageTitle(int index, const std::string& text);
    std::string GetPageTitle(int index) const;

    // Presses one of the sheet's buttons (PSBTN_...), as the user would.
    void PressButton(int button);
    // The button widgets, for layouts and tests; null when the mode has none.
    QPushButton* GetButton(int button) const;

    // Builds the navigator and activates the first page.
    bool OnInitDialog() override;
    // Without modal loop: the sheet as a child window of the parent.
    bool Create(int templateId = 0, QWidget* parent = nullptr) override;

protected:
    // After a page became active (the caption and navigator show it).
    virtual void UpdateCaption() {}
    // The page navigator (tree or list); null with tabs.
    QWidget* GetNavigatorWidget() const;
    void CreateControls() override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool ActivatePage(int index, bool askActive);
    void OnBack();
    void OnNext();
    void OnFinish();
    void OnApplyNow();
    bool ApplyAll();
    void SyncNavigator();
    void UpdateButtonStates();
    void FitNavigatorWidth(QAbstractItemView* navigator) const;

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    int m_nSelectPage;
    bool m_bWizard = false;
    bool m_bWizardFinish = false;
    bool m_bNoApply = false;
    unsigned m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    Navigator m_navigator = Navigator::Tabs;
    int m_navigatorWidth = 175;
    bool m_bSyncing = false;

    QStackedWidget* m_stack = nullptr;
    QTabBar* m_tabs = nullptr;
    QTreeWidget* m_tree = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_buttons[6] = {};
};

} // namespace mfc
