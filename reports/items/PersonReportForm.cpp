/*
 * Lays out a form with a search row, a tab bar and a box of the person's figures, and passes
 * clicks on to callbacks set from outside. A tab change goes through OnTabChanged, which fits the
 * search row to the tab and asks the show-section callback for the matching section. The figures
 * come from BuildPersonInfoTexts by way of RefreshPersonInfo, which reads the person during the
 * call and does not store the pointer. OnInitialUpdate has to run before the tabs exist, and an
 * unset callback makes its action do nothing.
 */
#include "reports/items/PersonReportForm.h"

#include "foundation/text/DisplayText.h"
#include "persons/Person.h"
#include "platform/toolkit/DockingPanes.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/records/LookupRecords.h"
#include "reports/framework/ColumnProperties.h"
#include "settings/Preferences.h"

#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Any standard of measure other than this value is treated as US units.
constexpr int kMetric = 1;
// These are positions in the tab bar, so they must follow the order in which OnInitialUpdate adds
// the tabs.
constexpr int kDietTab = 0;
constexpr int kExercisesTab = 1;
constexpr int kClinicalTab = 2;

// Returns the same pointer in its own type, so a widget can be created and given its id within a
// member initializer.
template <typename Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CPersonInfoTexts BuildPersonInfoTexts(const CPerson& person, int standardOfMeasure, int decimals)
{
    const CPersonProfile& profile = person.GetProfile();
    CPersonInfoTexts texts;
    texts.gender = vdk::GetGenderInfo(profile.GetGender().GetRawValue()).GetName();
    texts.age = profile.GetAge().GetYearsText() + " Yrs.";
    texts.activity = vdk::GetActivityLevelInfo(profile.GetActivityLevel().GetValue()).GetName();
    std::string feet;
    std::string rest;
    // Metric height uses only the second part and drops the first; US height uses both, so parts 5
    // and 10 read "5 ft. 10 in.".
    if (standardOfMeasure == kMetric) {
        profile.GetHeight().GetTextParts(1, feet, rest);
        texts.height = rest + " cm";
    } else {
        profile.GetHeight().GetTextParts(0, feet, rest);
        texts.height = feet + " ft. " + rest + " in.";
    }
    texts.weight = FormatNumberText(profile.GetCurrentWeight().Get(standardOfMeasure == kMetric ? 1 : 0),
                                    decimals, false) +
                   (standardOfMeasure == kMetric ? " kg" : " lb.");
    const double bmi = profile.GetBMI();
    // A BMI of zero or less has no figure to show and reads "N/A".
    texts.bmi = bmi > 0 ? FormatNumberText(bmi, decimals, false) : std::string("N/A");
    return texts;
}

// The widgets start without a parent; the form takes ownership of them once their layouts are
// nested in the one installed on it.
CPersonReportFormView::CPersonReportFormView(QWidget* parent)
    : QWidget(parent),
      m_searchLabel(Named(new QLabel(QStringLiteral("Search For:")), items::IDC_PERSON_SEARCH_LABEL)),
      m_search(Named(new QLineEdit, items::IDC_PERSON_SEARCH_TEXT)),
      m_searchButton(Named(new QPushButton(QStringLiteral("&Search...")), items::IDC_PERSON_SEARCH)),
      m_more(Named(new QPushButton(QStringLiteral("&More...")), items::IDC_PERSON_MORE)),
      m_edit(Named(new QPushButton(QStringLiteral("Edi&t Person...")), items::IDC_PERSON_EDIT)),
      m_tabs(Named(new QTabBar, items::IDC_PERSON_TABS)),
      m_gender(Named(new QLabel, items::IDC_PERSON_GENDER_TEXT)),
      m_age(Named(new QLabel, items::IDC_PERSON_AGE_TEXT)),
      m_height(Named(new QLabel, items::IDC_PERSON_HEIGHT_TEXT)),
      m_weight(Named(new QLabel, items::IDC_PERSON_WEIGHT_TEXT)),
      m_activity(Named(new QLabel, items::IDC_PERSON_ACTIVITY_TEXT)),
      m_bmi(Named(new QLabel, items::IDC_PERSON_BMI_TEXT))
{
    setObjectName(QString::number(items::IDD_PERSON_REPORT_FORM));
    auto* search = new QHBoxLayout;
    search->addWidget(m_searchLabel);
    search->addWidget(m_search, 1);
    search->addWidget(m_searchButton);
    search->addWidget(m_more);
    search->addWidget(m_edit);
    // Without the search box (Clinical) the buttons keep their size.
    search->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(m_tabs);
    left->addStretch(1);

    auto* info = new QGroupBox(QStringLiteral("Person Info"));
    auto* figures = new QGridLayout(info);
    const struct
    {
        const char* caption;
        QLabel* value;
    } rows[] = {{"Gender:", m_gender},           {"Age:", m_age},
                {"Height:", m_height},           {"Weight:", m_weight},
                {"Activity Level:", m_activity}, {"BMI:", m_bmi}};
    // Fills three rows downwards, then a second pair of columns: "Activity Level:" has i = 4, so
    // its caption goes to row 1, column 2 and its value to column 3.
    for (int i = 0; i < 6; ++i) {
        figures->addWidget(new QLabel(QString::fromUtf8(rows[i].caption)), i % 3, (i / 3) * 2);
        figures->addWidget(rows[i].value, i % 3, (i / 3) * 2 + 1);
    }
    figures->setColumnStretch(1, 1);
    figures->setColumnStretch(3, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(info, 2);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_more, &QPushButton::clicked, this, [this] { OnMore(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditPerson(); });
    // A default button answers Enter by itself only in a dialog, so the search box passes Enter to
    // whichever button is marked default, trying Search first.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_searchButton->isDefault())
            OnSearch();
        else if (m_edit->isDefault())
            OnEditPerson();
    });
    // Stays disabled until SetEditPersonRunner supplies something to run.
    m_edit->setEnabled(false);
    // Typing makes Search the button Enter presses.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_searchButton->setDefault(true);
        m_edit->setDefault(false);
    });
}

// May be called again for another person: the tabs are added only once, while the figures and the
// shown section are refreshed each time. A null person is allowed.
void CPersonReportFormView::OnInitialUpdate(const CPerson* person)
{
    RefreshPersonInfo(person);
    if (m_tabs->count() == 0) {
        // Adding the first tab makes it current and would emit currentChanged; blocking that
        // leaves the single OnTabChanged call below to show the section.
        const QSignalBlocker quiet(m_tabs);
        for (const char* tab : {"Diet", "Exercises", "Clinical"})
            m_tabs->addTab(QString::fromUtf8(tab));
        // A pane lower than the form would squeeze the tabs away.
        m_tabs->setMinimumHeight(m_tabs->sizeHint().height());
        setMinimumHeight(layout()->sizeHint().height());
    }
    OnTabChanged(m_tabs->currentIndex());
}

// An empty runner disables the button again.
void CPersonReportFormView::SetEditPersonRunner(std::function<void()> runner)
{
    m_editPerson = std::move(runner);
    m_edit->setEnabled(static_cast<bool>(m_editPerson));
}

void CPersonReportFormView::ClearAndFocusSearch()
{
    m_search->clear();
    if (m_search->isVisible())
        m_search->setFocus();
}

void CPersonReportFormView::FocusSearch()
{
    // Tests visibility relative to the form, so focus can be requested before the form itself is
    // on screen; only a search box hidden by the tab is refused.
    if (!m_search->isVisibleTo(this))
        return;
    m_search->setFocus(Qt::OtherFocusReason);
}

// The runner receives the tab index, not a section id. On the Clinical tab the same button reads
// "Add...".
void CPersonReportFormView::OnSearch()
{
    if (m_searchRunner)
        m_searchRunner(GetCurrentTab());
}

void CPersonReportFormView::OnMore()
{
    if (GetCurrentTab() == kDietTab && m_moreRunner)
        m_moreRunner();
}

void CPersonReportFormView::OnEditPerson()
{
    if (m_editPerson)
        m_editPerson();
    // Enter no longer starts a search after this until the text changes again.
    m_searchButton->setDefault(false);
}

// With a null person the title is just "Name: " and the figures are blank. The title is kept in
// m_title even while there is no pane to show it.
void CPersonReportFormView::RefreshPersonInfo(const CPerson* person)
{
    m_title = "Name: " + (person != nullptr ? person->GetName() : std::string());
    if (m_pane != nullptr)
        m_pane->SetTitle(QString::fromStdString(m_title));
    const CPreferences& preferences = ReportPreferences();
    const CPersonInfoTexts texts =
        person != nullptr
            ? BuildPersonInfoTexts(*person, preferences.StandardOfMeasure, preferences.NumberOfDecimals)
            : CPersonInfoTexts{};
    m_gender->setText(QString::fromStdString(texts.gender));
    m_age->setText(QString::fromStdString(texts.age));
    m_height->setText(QString::fromStdString(texts.height));
    m_weight->setText(QString::fromStdString(texts.weight));
    m_activity->setText(QString::fromStdString(texts.activity));
    m_bmi->setText(QString::fromStdString(texts.bmi));
}

void CPersonReportFormView::OnTabChanged(int tab)
{
    // Clinical entries are added through their dialog: no text to search for.
    const bool searches = tab != kClinicalTab;
    m_searchLabel->setVisible(searches);
    m_search->setVisible(searches);
    m_more->setVisible(tab == kDietTab);
    m_searchButton->setText(searches ? QStringLiteral("&Search...") : QStringLiteral("Add..."));
    // The range check keeps out -1, the index of an empty tab bar, which GetSectionForTab would
    // otherwise turn into the diet section.
    if (m_showSection && tab >= kDietTab && tab <= kClinicalTab)
        m_showSection(GetSectionForTab(tab));
    update();
}

int CPersonReportFormView::GetCurrentTab() const
{
    return m_tabs->currentIndex();
}

// Any index other than Exercises or Clinical gives the diet section, so callers check the range
// first where that matters.
int CPersonReportFormView::GetSectionForTab(int tab)
{
    return tab == kExercisesTab ? 6 : tab == kClinicalTab ? 7 : kPersonDietSection;
}

std::string CPersonReportFormView::GetSearchText() const
{
    return m_search->text().toStdString();
}
