// The top pane of a person's window over a person built in code: the key
// figures in both unit systems and without a person, and the tabs choosing
// the section below with the search controls each tab needs. The window
// under it shows the table of the chosen tab, deletes on Clinical and
// rebuilds the tables its document's update names.

#include "reports/items/PersonReportForm.h"
#include "app/ItemDocuments.h"
#include "persons/Person.h"
#include "persons/PersonTrackingItem.h"
#include "persons/PersonTrackingList.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/records/LookupRecords.h"
#include "reports/items/PersonReportView.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/DisplayColsInfo.h"
#include "tests/persons/PersonsTestSupport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/support/ScopedDataHome.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;

namespace {

// The gender and activity names, for the length of a test.
class FormLookups
{
public:
    FormLookups()
    {
        vdk::AddGenderInfo(CGenderInfo(0, "Male"));
        vdk::AddActivityLevelInfo(CActivityLevelInfo(0, "Sedentary"));
        vdk::AddActivityLevelInfo(CActivityLevelInfo(1, "Low Active"));
    }
    ~FormLookups()
    {
        vdk::ClearGenderInfoList();
        vdk::ClearActivityLevelInfoList();
    }
};

std::unique_ptr<CPerson> Adult()
{
    auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
    person->CreateLists();
    person->SetFirstName("Ann");
    person->SetLastName("Lee");
    // Male, 30 years, 177 cm, 70 kg, low active.
    person->GetProfile().Set(-1, 30, 177, 70, 0, 1, 0);
    return person;
}

QString Text(const CPersonReportFormView& form, int id)
{
    return form.findChild<QLabel*>(QString::number(id))->text();
}

} // namespace

TEST(PersonReportForm, FiguresInBothUnitSystemsAndWithoutAPerson)
{
    FormLookups lookups;
    ReportPreferencesScope prefs;
    prefs.preferences.NumberOfDecimals = 1;
    const std::unique_ptr<CPerson> person = Adult();
    // 177 cm are 69.7 inches: whole inches, as the person's sheet shows them.
    const struct
    {
        int standard;
        const char* height;
        const char* weight;
    } cases[] = {
        {1, "177 cm", "70.0 kg"},
        {0, "5 ft. 9 in.", "154.3 lb."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        prefs.preferences.StandardOfMeasure = c.standard;
        CPersonReportFormView form;
        form.OnInitialUpdate(person.get());
        EXPECT_EQ(form.GetPaneTitle(), "Name: " + person->GetName());
        EXPECT_EQ(Text(form, items::IDC_PERSON_GENDER_TEXT), QStringLiteral("Male"));
        EXPECT_EQ(Text(form, items::IDC_PERSON_AGE_TEXT), QStringLiteral("30 Yrs."));
        EXPECT_EQ(Text(form, items::IDC_PERSON_HEIGHT_TEXT), QString::fromUtf8(c.height));
        EXPECT_EQ(Text(form, items::IDC_PERSON_WEIGHT_TEXT), QString::fromUtf8(c.weight));
        EXPECT_EQ(Text(form, items::IDC_PERSON_ACTIVITY_TEXT), QStringLiteral("Low Active"));
        EXPECT_EQ(Text(form, items::IDC_PERSON_BMI_TEXT), QStringLiteral("22.3"));
    }
    // Without a profile's weight and height there is no BMI.
    CPerson empty(CItemKey(2'000'301, 1, CPerson::kDataType));
    EXPECT_EQ(BuildPersonInfoTexts(empty, 1, 1).bmi, "N/A");
}

TEST(PersonReportForm, TabsChooseTheSectionAndTheSearchControls)
{
    ReportPreferencesScope prefs;
    CPersonReportFormView form;
    std::vector<int> shown;
    form.SetSectionRunner([&shown](int section) { shown.push_back(section); });
    form.OnInitialUpdate(nullptr);
    auto* tabs = form.findChild<QTabBar*>(QString::number(items::IDC_PERSON_TABS));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Clinical"));
    auto* search = form.findChild<QLineEdit*>(QString::number(items::IDC_PERSON_SEARCH_TEXT));
    auto* button = form.findChild<QPushButton*>(QString::number(items::IDC_PERSON_SEARCH));
    auto* more = form.findChild<QPushButton*>(QString::number(items::IDC_PERSON_MORE));
    const struct
    {
        int tab, section;
        bool searchShown, moreShown;
        const char* caption;
    } cases[] = {
        {1, 6, true, false, "&Search..."}, {2, 7, false, false, "Add..."}, {0, 5, true, true, "&Search..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        tabs->setCurrentIndex(c.tab);
        EXPECT_EQ(form.GetCurrentTab(), c.tab);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), c.section);
        EXPECT_EQ(!search->isHidden(), c.searchShown);
        EXPECT_EQ(!more->isHidden(), c.moreShown);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    }
    // Start-up shows the Diet table; each tab change asks once.
    EXPECT_EQ(shown, (std::vector<int>{5, 6, 7, 5}));
    search->setText(QStringLiteral("apple"));
    EXPECT_EQ(form.GetSearchText(), "apple");
    EXPECT_TRUE(button->isDefault());
}

TEST(PersonReportView, TheTabsShowTheirTablesAndDeleteWorksOnClinicalEntries)
{
    ReportPreferencesScope prefs;
    // Switching tabs writes the tables' columns: to the test's own file.
    const korvana::test::ScopedDataHome home;
    const QString layouts = QString::fromStdString(CReportControlView::LayoutFilePath());
    CClinicalDisplayColsInfo& shown = prefs.preferences.ClinicalDisplayColsInfo;
    ASSERT_TRUE(shown.FromString(LoadResourceString(IDS_DEFAULT_CLINICAL_COLS_INFO_STRING)));
    std::unique_ptr<CPerson> person = Adult();
    for (const auto& [day, notes] : {std::pair{1, "Fasting"}, std::pair{5, "After lunch"}}) {
        auto entry = std::make_unique<CPersonTrackingItem>();
        entry->SetCreateDate(persons_test::Utc(2024, 3, day));
        entry->SetNotes(notes);
        ASSERT_TRUE(person->GetTrackingList()->Add(std::move(entry)));
    }
    CPersonDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(person));
    CPersonReportView view;
    CPersonReportFormView form;
    view.SetFormView(&form);
    document.AddView(&view);
    view.OnInitialUpdate();
    CReportControl* own = view.GetReportControl();
    auto* tabs = form.findChild<QTabBar*>(QString::number(items::IDC_PERSON_TABS));
    ASSERT_NE(tabs, nullptr);

    // The Diet tab shows the window's own list, the diet's table.
    EXPECT_EQ(view.GetShownSection(), 5);
    EXPECT_EQ(view.GetReportControl(), own);
    EXPECT_EQ(own, view.GetDietControl());
    tabs->setCurrentIndex(2);
    EXPECT_EQ(view.GetShownSection(), 7);
    CReportControl* clinical = view.GetReportControl();
    ASSERT_NE(clinical, own);
    ASSERT_EQ(clinical->GetRows()->GetCount(), 2);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(view.GetShownSection(), 6);
    EXPECT_NE(view.GetReportControl(), clinical);
    EXPECT_FALSE(view.DeleteForCurrentTab());

    // Back on Clinical: Delete asks and removes the selected entry.
    tabs->setCurrentIndex(2);
    ASSERT_EQ(view.GetReportControl(), clinical);
    clinical->GetRows()->GetAt(0)->SetSelected(true);
    int asked = 0;
    mfc::SetMessageBoxHandler([&asked](mfc::MessageBoxRequest&) {
        ++asked;
        return mfc::IDYES;
    });
    const bool deleted = view.DeleteForCurrentTab();
    mfc::SetMessageBoxHandler({});
    EXPECT_TRUE(deleted);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view.GetPersonReportHandler().GetPerson()->GetTrackingList()->GetCount(), 1);
    EXPECT_TRUE(document.IsModified());

    // An entry added elsewhere shows once the document tells its views
    // that the clinical entries changed (hint 4).
    CPerson* shownPerson = view.GetPersonReportHandler().GetPerson();
    auto entry = std::make_unique<CPersonTrackingItem>();
    entry->SetCreateDate(persons_test::Utc(2024, 3, 9));
    entry->SetNotes("Evening");
    ASSERT_TRUE(shownPerson->GetTrackingList()->Add(std::move(entry)));
    EXPECT_EQ(clinical->GetRows()->GetCount(), 1);
    document.UpdateAllViews(nullptr, 4);
    EXPECT_EQ(view.GetReportControl(), clinical);
    EXPECT_EQ(clinical->GetRows()->GetCount(), 2);
    document.RemoveView(&view);
    QFile::remove(layouts);
}
