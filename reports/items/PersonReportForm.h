#pragma once
// The top pane of a person's window: the tabs that choose the table below
// (Diet, Exercises, Clinical), the search box with its buttons and the
// person's key figures (gender, age, height, weight, activity level, BMI).

#include <QWidget>

#include <functional>
#include <string>

class CPerson;
class CXTPDockingPane;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

constexpr int kPersonDietSection = 5;

namespace items {
// The pane and its controls.
constexpr int IDD_PERSON_REPORT_FORM = 13121;
constexpr int IDC_PERSON_SEARCH_LABEL = 1392;
constexpr int IDC_PERSON_SEARCH_TEXT = 1235;
constexpr int IDC_PERSON_EDIT = 1510;
constexpr int IDC_PERSON_SEARCH = 1009;
constexpr int IDC_PERSON_MORE = 1010;
constexpr int IDC_PERSON_TABS = 1293;
constexpr int IDC_PERSON_GENDER_TEXT = 1175;
constexpr int IDC_PERSON_AGE_TEXT = 1173;
constexpr int IDC_PERSON_HEIGHT_TEXT = 1177;
constexpr int IDC_PERSON_WEIGHT_TEXT = 1168;
constexpr int IDC_PERSON_ACTIVITY_TEXT = 1115;
constexpr int IDC_PERSON_BMI_TEXT = 1116;
} // namespace items

// The figures as the pane writes them, in the unit system of the standard
// of measure (1 metric) with the given decimals.
struct CPersonInfoTexts
{
    std::string gender, age, height, weight, activity, bmi;
};
CPersonInfoTexts BuildPersonInfoTexts(const CPerson& person, int standardOfMeasure, int decimals);

class CPersonReportFormView : public QWidget
{
public:
    explicit CPersonReportFormView(QWidget* parent = nullptr);
    // Called with the section the new tab shows: 5, 6 or 7.
    void SetSectionRunner(std::function<void(int)> runner) { m_showSection = std::move(runner); }
    // What Search (with the tab), More and Edit Person run; Edit Person is
    // offered only with a runner.
    void SetSearchRunner(std::function<void(int tab)> runner) { m_searchRunner = std::move(runner); }
    void SetMoreRunner(std::function<void()> runner) { m_moreRunner = std::move(runner); }
    void SetEditPersonRunner(std::function<void()> runner);
    // The pane whose caption is "Name: " and the person's name.
    void SetPane(CXTPDockingPane* pane) { m_pane = pane; }
    void ClearAndFocusSearch();
    // The search box takes the keyboard (when the tab shows it), its text
    // as it was.
    void FocusSearch();
    // Search, More and Edit Person as their buttons run them.
    void OnSearch();
    void OnMore();
    void OnEditPerson();
    // The tabs and the figures of the person (none: empty figures).
    void OnInitialUpdate(const CPerson* person);
    // The figures and the pane's title again, from the person as it is now.
    void RefreshPersonInfo(const CPerson* person);
    // The search box, the More button and the Search button's caption
    // follow the tab; the view is asked to show the tab's section.
    void OnTabChanged(int tab);
    int GetCurrentTab() const;
    // 5, 6 or 7 for the tabs Diet, Exercises and Clinical.
    static int GetSectionForTab(int tab);
    std::string GetSearchText() const;
    // "Name: " and the person's name.
    std::string GetPaneTitle() const { return m_title; }

private:
    QLabel* m_searchLabel;
    QLineEdit* m_search;
    QPushButton* m_searchButton;
    QPushButton* m_more;
    QPushButton* m_edit;
    QTabBar* m_tabs;
    QLabel* m_gender;
    QLabel* m_age;
    QLabel* m_height;
    QLabel* m_weight;
    QLabel* m_activity;
    QLabel* m_bmi;
    std::string m_title;
    std::function<void(int)> m_showSection;
    std::function<void(int)> m_searchRunner;
    std::function<void()> m_moreRunner;
    std::function<void()> m_editPerson;
    CXTPDockingPane* m_pane = nullptr;
};
