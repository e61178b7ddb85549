// A person's report over a person built in code (the program opens no
// person documents): the client layouts, the medical headings, the personal
// line in both unit systems, the weight goals, the exercise days with their
// Average row, the clinical columns the preferences check and the entry a
// selected row finds, the sections the handler makes and the audit trail
// kept out while it is not shown; the selected sections export through the
// handler.

#include "reports/items/PersonReport.h"
#include "app/ItemDocuments.h"
#include "persons/ExerciseLog.h"
#include "persons/Person.h"
#include "persons/PersonTrackingItem.h"
#include "persons/PersonTrackingList.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/records/LookupRecords.h"
#include "reports/framework/ClinicalListColumns.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/items/PersonAnalysisSections.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/DisplayColsInfo.h"
#include "tests/persons/PersonsTestSupport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;

namespace {

// Keeps the text and drops the heading flag, so comparisons made through it say nothing about
// which lines are headings.
std::vector<std::string> Texts(const std::vector<CPersonReportLine>& lines)
{
    std::vector<std::string> texts;
    for (const CPersonReportLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

// Keeps the order and any repeats of the list it is given.
CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

// The gender and activity names, for the length of a test.
class PersonLookups
{
public:
    // The names go into lists shared by the program, and only the ids used below are added:
    // genders 0 and 1, activity levels 0 and 3.
    PersonLookups()
    {
        vdk::AddGenderInfo(CGenderInfo(0, "Male"));
        vdk::AddGenderInfo(CGenderInfo(1, "Female"));
        vdk::AddActivityLevelInfo(CActivityLevelInfo(0, "Sedentary"));
        vdk::AddActivityLevelInfo(CActivityLevelInfo(3, "Very Active"));
    }
    // Empties both lists entirely, including entries another owner may have added, so two such
    // objects must not overlap in time.
    ~PersonLookups()
    {
        vdk::ClearGenderInfoList();
        vdk::ClearActivityLevelInfoList();
    }
};

} // namespace

// The left and right columns come out equally long, a single blank filling the gaps, so that line
// n of both can share a row. With an address the contacts go to the right from the second row;
// without one they follow the name on the left.
TEST(PersonReportLines, ClientLayouts)
{
    struct Case
    {
        const char* what;
        std::function<void(CPerson&)> fill;
        std::vector<std::string> left, right;
    };
    // In the full address the city, state and ZIP code share one line, giving five lines on the
    // left. The right column has one contact, which stands beside the first address line, and four
    // blanks.
    const Case cases[] = {
        {"name only", [](CPerson&) {}, {"Ann Lee"}, {" "}},
        {"one address line and a phone",
         [](CPerson& p) {
             p.SetAddressLine1("12 Elm St");
             p.SetPhone("555-0100");
         },
         {"Ann Lee", "12 Elm St"},
         {" ", "Phone: 555-0100"}},
        {"contacts without address",
         [](CPerson& p) {
             // The labels are padded to seven characters, "Fax:" with three blanks and "Phone:"
             // and "Email:" with one, so the values line up.
             p.SetPhone("555-0100");
             p.SetFax("555-0101");
             p.SetEmail("ann@example.org");
         },
         {"Ann Lee", "Phone: 555-0100", "Fax:   555-0101", "Email: ann@example.org"},
         {" ", " ", " ", " "}},
        {"state alone as the place", [](CPerson& p) { p.SetState("OR"); }, {"Ann Lee", "OR"}, {" ", " "}},
        {"full address",
         [](CPerson& p) {
             p.SetAddressLine1("12 Elm St");
             p.SetAddressLine2("Apt 3");
             p.SetCity("Salem");
             p.SetState("OR");
             p.SetZIPCode("97301");
             p.SetCountry("USA");
             p.SetEmail("ann@example.org");
         },
         {"Ann Lee", "12 Elm St", "Apt 3", "Salem OR 97301", "USA"},
         {" ", "Email: ann@example.org", " ", " ", " "}},
    };
    for (const Case& c : cases) {
        // A new person for each case, so fields filled by one cannot leak into the next.
        CPerson person(CItemKey(-1, 1, 3));
        person.SetFirstName("Ann");
        person.SetLastName("Lee");
        c.fill(person);
        const CPersonReportLines lines = BuildPersonClientLines(person);
        EXPECT_EQ(Texts(lines.left), c.left) << c.what;
        EXPECT_EQ(Texts(lines.right), c.right) << c.what;
    }
}

// Each field given adds three lines: a blank, the heading and the text. The order is that of the
// report and not of the setters: the physician is set after the allergies and still comes first.
TEST(PersonReportLines, MedicalHeadingsOnlyForFieldsGiven)
{
    CPerson person(CItemKey(-1, 1, 3));
    person.SetAllergies("Peanuts");
    CPersonReportLines lines = BuildPersonMedicalLines(person);
    // Compares whole lines and not just their texts, so this is where the heading flag is checked:
    // set for "Allergies", clear for the blank and for the text.
    EXPECT_EQ(lines.left,
              (std::vector<CPersonReportLine>{{" ", false}, {"Allergies", true}, {"Peanuts", false}}));
    person.SetPhysicianNames("Dr. Ortiz");
    person.SetDietaryRestrictions("Low sodium");
    lines = BuildPersonMedicalLines(person);
    // Three fields of three lines each make nine lines.
    EXPECT_EQ(Texts(lines.left),
              (std::vector<std::string>{" ", "Physician Name(s)", "Dr. Ortiz", " ", "Allergies", "Peanuts",
                                        " ", "Dietary Restrictions", "Low sodium"}));
    // Medical lines use the left column alone, so no blanks are added on the right to match it.
    EXPECT_TRUE(lines.right.empty());
}

TEST(PersonReportLines, PersonalLineInBothUnitSystems)
{
    // Must live through the loop, because the gender and activity words in the expected lines come
    // from these lists.
    const PersonLookups lookups;
    const struct
    {
        // The profile takes centimetres and kilograms whatever the unit system; standard only
        // changes how they are written. In the second case 152.4 cm are 60 inches, or 5 ft., and
        // 45.359237 kg are 100.0 lb. The BMI still comes from the metric values: 45.359 / 1.524^2
        // = 19.5.
        double years, centimetres, kilograms;
        int gender, activity, standard;
        const char* line;
    } cases[] = {
        // Below 5 years the age has two decimals; BMI 16 / 1 m^2.
        {3.5, 100, 16, 1, 0, 1, "Female    3.50 Yrs.    100 cm    16.0 kg    Sedentary    BMI: 16.0"},
        // 5 ft 0 in: no inch part, two blanks between "ft." and "in.".
        {30, 152.4, 45.359237, 0, 3, 0,
         "Male    30 Yrs.    5 ft.  in.    100.0 lb.    Very Active    BMI: 19.5"},
        // Under two years there is no BMI.
        {1.5, 80, 11, 0, 0, 1, "Male    1.50 Yrs.    80 cm    11.0 kg    Sedentary    BMI: "},
    };
    for (const auto& c : cases) {
        CPerson person(CItemKey(-1, 1, 3));
        person.GetProfile().Set(-1, c.years, c.centimetres, c.kilograms, c.gender, c.activity, 0);
        const CPersonReportLines lines = BuildPersonalLines(person, c.standard, 1);
        // The whole profile is one line on the left, so a second line would fail the comparison as
        // well.
        EXPECT_EQ(Texts(lines.left), std::vector<std::string>{c.line});
        EXPECT_TRUE(lines.right.empty());
    }
}

// Without goals both sides still get a line, "N\A" with a backslash, so the section is not left
// blank.
TEST(PersonReportLines, WeightGoalsOrNotAvailable)
{
    CPerson person(CItemKey(-1, 1, 3));
    CPersonReportLines lines = BuildPersonWeightGainLossLines(person, 1, 1);
    EXPECT_EQ(Texts(lines.left), std::vector<std::string>{"N\\A"});
    EXPECT_EQ(Texts(lines.right), std::vector<std::string>{"N\\A"});
    CWeightValue desired;
    // The second argument is the unit system of the number, 1 for metric: the 70 comes back as
    // 70.0 kg in the metric lines and as 154.3 lb. in the others.
    desired.Set(70, 1);
    CWeightValue weekly;
    weekly.Set(0.5, 1);
    person.GetProfile().SetDesiredWeight(desired);
    person.GetProfile().SetGainLossWeight(weekly);
    lines = BuildPersonWeightGainLossLines(person, 1, 1);
    EXPECT_EQ(Texts(lines.left), std::vector<std::string>{"DesiredWeight: 70.0 kg"});
    EXPECT_EQ(Texts(lines.right), std::vector<std::string>{"Gain/Loss per Week: 0.5 kg"});
    // Same profile, other unit system: the weight is converted while the line is built and the
    // stored goal stays as it was.
    lines = BuildPersonWeightGainLossLines(person, 0, 1);
    EXPECT_EQ(Texts(lines.left), std::vector<std::string>{"DesiredWeight: 154.3 lb."});
}

TEST(PersonReportHandler, MakesThePersonsOwnSectionsAndGatesTheAudit)
{
    ReportPreferencesScope prefs;
    CPersonReportHandler handler;
    const struct
    {
        // The title is not the heading of the export: section 2 has an empty one here and yet
        // exports under "Person - Client" in a later test. Section 4 has a single blank, which
        // differs from an empty title.
        int id;
        const char* title;
    } made[] = {{2, ""},
                {3, ""},
                {4, " "},
                {9, "Weight Gain/Loss"},
                {10, "Groups"},
                {11, "Notes"},
                {12, "Audit"},
                {8, "Recommendations"},
                {13, "Spreadsheet"},
                {14, "Multi-Column"},
                {5, "Diet"}};
    for (const auto& m : made) {
        // CreateSection makes a new section that belongs to the caller, hence the unique_ptr.
        // Sections obtained through GetSectionList() are not deleted by these tests.
        std::unique_ptr<CReportSection> section(handler.CreateSection(m.id));
        ASSERT_NE(section, nullptr) << m.id;
        EXPECT_EQ(section->GetTitle(), m.title);
    }
    for (const int id : {1, 71})
        EXPECT_EQ(std::unique_ptr<CReportSection>(handler.CreateSection(id)), nullptr) << id;

    // Made before the choice is stored and used after it, so IsSelected has to look at the
    // preferences on each call and not at a copy taken when the section was made.
    std::unique_ptr<CReportSection> audit(handler.CreateSection(12));
    CReportSectionChoice choice;
    choice.Ordered = Ids({2, 3, 4, 9, 10, 11, 12});
    // 12 is selected throughout, so the change of answer below can come from ShowAuditTrail alone.
    choice.Selected = Ids({2, 12});
    prefs.preferences.SetReportSectionList(3, 1, choice);
    for (const int shown : {1, 0}) {
        prefs.preferences.ShowAuditTrail = shown;
        EXPECT_EQ(audit->IsSelected(0), shown == 1);
    }
}

TEST(PersonReportHandler, TheSelectedSectionsExportAndFillTheirControls)
{
    ReportPreferencesScope prefs;
    prefs.preferences.StandardOfMeasure = 1;
    CReportSectionChoice choice;
    // 4, 11 and 12 are listed without being selected. Section 4 is the one checked for absence,
    // through its heading "Person - Personal".
    choice.Ordered = Ids({2, 3, 4, 9, 11, 12});
    choice.Selected = Ids({2, 3, 9});
    prefs.preferences.SetReportSectionList(3, 1, choice);
    // CreateLists is not called here: the client, medical and weight sections need none of the
    // person's lists.
    auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, 3));
    person->SetFirstName("Ann");
    person->SetLastName("Lee");
    person->SetAddressLine1("12 Elm St");
    person->SetPhone("555-0100");
    person->SetAllergies("Peanuts");
    CPersonDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(person));
    CPersonReportHandler handler;
    handler.GetPersonDocumentHandler().SetDocument(&document);

    // The null pointers and the empty rectangle show that an export needs no drawing surface. The
    // call also builds the selected sections' controls, so the control checks below must come
    // after it.
    const std::string text = handler.GetExportText(nullptr, RECT{0, 0, 0, 0}, nullptr, 0);
    for (const char* expected :
         {"Person - Client", "12 Elm St", "Person - Medical", "Peanuts", "Person - Weight Gain/Loss"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Person - Personal"), std::string::npos) << text;

    // The client section's control holds the two columns built for the run.
    auto* client = dynamic_cast<CReportControlSection*>(handler.GetSectionList().FindSection(2));
    ASSERT_NE(client, nullptr);
    CReportControl* control = client->GetReportControl();
    ASSERT_NE(control, nullptr);
    // Two rows: the name beside a blank, then the street beside the phone number. Item 1 of a
    // record is the right column.
    ASSERT_EQ(control->GetRecords()->GetCount(), 2);
    EXPECT_EQ(control->GetRecords()->GetAt(1)->GetItem(1)->GetCaption(nullptr),
              QStringLiteral("Phone: 555-0100"));
    auto* goals = dynamic_cast<CReportControlSection*>(handler.GetSectionList().FindSection(9));
    ASSERT_NE(goals, nullptr);
    // No weight goals were set for this person, so the first cell holds the not available text.
    EXPECT_EQ(goals->GetReportControl()->GetRecords()->GetAt(0)->GetItem(0)->GetCaption(nullptr),
              QStringLiteral("N\\A"));
}

// Each pass builds a person with two exercise days, exports once and then reads the control that
// the export filled. The days are parent rows with their exercises as children, and the Average
// row stands last.
TEST(PersonReportHandler, ExercisesListTheDaysAndTheirAverage)
{
    ReportPreferencesScope prefs;
    CReportSectionChoice choice;
    choice.Ordered = Ids({6});
    choice.Selected = Ids({6});
    prefs.preferences.SetReportSectionList(3, 1, choice);
    // The durations add up to 75 minutes over two days, or 37.5, and the half minute is dropped,
    // giving 0:37. With 0 METs the minutes are still in the log, but the average shows "0" without
    // a decimal and "--" for the time.
    const struct
    {
        double mets;
        const char* averageMets;
        const char* averageDuration;
    } cases[] = {
        // Two days of 4 METs, 30 and 45 minutes: 37 a day (whole minutes).
        {4.0, "4.0", "0:37"},
        // Nothing burned above rest: no duration.
        {0.0, "0", "--"},
    };
    for (const auto& c : cases) {
        auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, 3));
        ASSERT_TRUE(person->CreateLists());
        person->GetProfile().Set(-1, 30, 170, 70, 1, 1, 0);
        // The log belongs to the person and is filled before the person moves into the document.
        CExerciseLog* log = person->GetExerciseLog();
        ASSERT_NE(log, nullptr);
        // Different day keys make two day rows. With one shared key both exercises would belong to
        // the same day, and the average would have nothing to divide.
        for (const auto& [day, minutes] : {std::pair{2'000'700, 30}, std::pair{2'000'701, 45}}) {
            std::unique_ptr<CExerciseListItem> item =
                persons_test::MakeActivityItem(2'000'501, "Rowing", c.mets, minutes);
            item->SetDayKey(day);
            ASSERT_TRUE(log->AddItem(item, 0, -1));
        }
        ASSERT_EQ(log->GetItemCount(), 2);
        CPersonDoc document;
        document.m_bAutoDelete = false;
        document.SetBaseFood(std::move(person));
        CPersonReportHandler handler;
        handler.GetPersonDocumentHandler().SetDocument(&document);

        const std::string text = handler.GetExportText(nullptr, RECT{0, 0, 0, 0}, nullptr, 0);
        for (const char* expected : {"Person - Exercises", "Item Name\tMETs\tDuration", "Average"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        auto* section = dynamic_cast<CReportControlSection*>(handler.GetSectionList().FindSection(6));
        ASSERT_NE(section, nullptr);
        CReportControl* control = section->GetReportControl();
        // The control has six columns; the text above names the first three of them.
        ASSERT_EQ(control->GetColumns()->GetCount(), 6);
        EXPECT_EQ(control->GetColumns()->GetAt(0)->GetCaption(), QStringLiteral("Item Name"));
        ASSERT_EQ(control->GetRecords()->GetCount(), 3) << "two days and the Average row";
        // The exercise is a child of its day, so the record count above covers days and the
        // average but not the exercises.
        ASSERT_EQ(control->GetRecords()->GetAt(0)->GetChilds()->GetCount(), 1);
        EXPECT_EQ(control->GetRecords()->GetAt(0)->GetChilds()->GetAt(0)->GetItem(0)->GetCaption(nullptr),
                  QStringLiteral("Rowing"));
        // Records count from 0: the two days are 0 and 1, and the average follows them.
        CXTPReportRecord* average = control->GetRecords()->GetAt(2);
        EXPECT_EQ(average->GetItem(0)->GetCaption(nullptr), QStringLiteral("Average"));
        EXPECT_EQ(average->GetItem(1)->GetCaption(nullptr), QString::fromUtf8(c.averageMets));
        EXPECT_EQ(average->GetItem(2)->GetCaption(nullptr), QString::fromUtf8(c.averageDuration));
    }
}

TEST(PersonReportHandler, ClinicalColumnsFollowTheCheckedDisplayListAndRowsTheEntries)
{
    // Every caption string of the display list names the column of its entry.
    const CClinicalDisplayColsInfo list;
    // A round trip over the whole list: column to caption string and back to the same column. Two
    // columns sharing a caption string would fail for one of them.
    for (int column = 0; column < CClinicalDisplayColsInfo::kColumnCount; ++column)
        EXPECT_EQ(ClinicalEntryOfStringId(list.GetColumnStringId(column)), column) << column;
    EXPECT_EQ(ClinicalEntryOfStringId(58624), -1) << "a message, not a column";

    ReportPreferencesScope prefs;
    CReportSectionChoice choice;
    choice.Ordered = Ids({7});
    choice.Selected = Ids({7});
    prefs.preferences.SetReportSectionList(3, 1, choice);
    CClinicalDisplayColsInfo& shown = prefs.preferences.ClinicalDisplayColsInfo;
    // The default layout is loaded first so that the list has its entries before SetChecked
    // changes their marks.
    ASSERT_TRUE(shown.FromString(LoadResourceString(IDS_DEFAULT_CLINICAL_COLS_INFO_STRING)));
    ASSERT_GT(shown.GetCount(), 3);
    // The first case checks two columns and the second none. The empty case shows that the number
    // of rows does not depend on the number of columns.
    const struct
    {
        std::vector<int> checked;
        int columns;
    } cases[] = {{{kClinicalColumnModifyDate, kClinicalColumnNotes}, 2}, {{}, 0}};
    for (const auto& c : cases) {
        // The list belongs to the preferences and outlives a pass of the loop, so the marks of the
        // default layout or of the pass before must be cleared first.
        for (int column = 0; column < CClinicalDisplayColsInfo::kColumnCount; ++column)
            shown.SetChecked(column, 0);
        for (const int column : c.checked)
            shown.SetChecked(column, 1);
        auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, 3));
        ASSERT_TRUE(person->CreateLists());
        for (const char* notes : {"Fasting", "After lunch"}) {
            auto entry = std::make_unique<CPersonTrackingItem>();
            entry->SetNotes(notes);
            ASSERT_TRUE(person->GetTrackingList()->Add(std::move(entry)));
        }
        CPersonDoc document;
        document.m_bAutoDelete = false;
        document.SetBaseFood(std::move(person));
        CPersonReportHandler handler;
        handler.GetPersonDocumentHandler().SetDocument(&document);
        // The text is not needed here. The call is made because exporting fills the section's
        // control with its columns and records.
        handler.GetExportText(nullptr, RECT{0, 0, 0, 0}, nullptr, 0);
        auto* section = dynamic_cast<CReportControlSection*>(handler.GetSectionList().FindSection(7));
        ASSERT_NE(section, nullptr);
        CReportControl* control = section->GetReportControl();
        ASSERT_EQ(control->GetColumns()->GetCount(), c.columns);
        // The rows come whether or not a column shows them.
        ASSERT_EQ(control->GetRecords()->GetCount(), 2);
        // With no columns the records have no cells to read, so the cell checks are limited to the
        // first case. There Notes is the second column, after the modify date.
        if (c.columns == 2) {
            EXPECT_EQ(control->GetColumns()->GetAt(1)->GetCaption(), QStringLiteral("Notes"));
            EXPECT_EQ(control->GetRecords()->GetAt(1)->GetItem(1)->GetCaption(nullptr),
                      QStringLiteral("After lunch"));
            // The test sets no date, so the exact text is unknown to it and only the presence of
            // one is checked.
            EXPECT_FALSE(control->GetRecords()->GetAt(0)->GetItem(0)->GetCaption(nullptr).isEmpty());
        }
    }
}

// Follows one selected row from the control to its entry and on to the delete question. The lookup
// must work without a date cell, since the single column shown holds the notes.
TEST(PersonReportHandler, TheSelectedClinicalRowFindsItsEntryWhateverColumnStandsFirst)
{
    ReportPreferencesScope prefs;
    CReportSectionChoice choice;
    choice.Ordered = Ids({7});
    choice.Selected = Ids({7});
    prefs.preferences.SetReportSectionList(3, 1, choice);
    CClinicalDisplayColsInfo& shown = prefs.preferences.ClinicalDisplayColsInfo;
    ASSERT_TRUE(shown.FromString(LoadResourceString(IDS_DEFAULT_CLINICAL_COLS_INFO_STRING)));
    // Notes alone: no date column to carry the entry's day.
    for (int column = 0; column < CClinicalDisplayColsInfo::kColumnCount; ++column)
        shown.SetChecked(column, column == kClinicalColumnNotes ? 1 : 0);
    auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, 3));
    ASSERT_TRUE(person->CreateLists());
    for (const auto& [day, notes] : {std::pair{1, "Fasting"}, std::pair{5, "After lunch"}}) {
        auto entry = std::make_unique<CPersonTrackingItem>();
        entry->SetCreateDate(persons_test::Utc(2024, 3, day));
        entry->SetNotes(notes);
        ASSERT_TRUE(person->GetTrackingList()->Add(std::move(entry)));
    }
    CPersonDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(person));
    CPersonReportHandler handler;
    handler.GetPersonDocumentHandler().SetDocument(&document);
    // Without this export the control would have no rows to select.
    handler.GetExportText(nullptr, RECT{0, 0, 0, 0}, nullptr, 0);
    auto* section = dynamic_cast<CReportControlSection*>(handler.GetSectionList().FindSection(7));
    ASSERT_NE(section, nullptr);
    CReportControl* control = section->GetReportControl();
    ASSERT_EQ(control->GetRows()->GetCount(), 2);
    // With no row selected the answer is -1, which cannot be mistaken for the first entry, 0.
    EXPECT_EQ(handler.FindSelectedTrackingEntry(control), -1);
    // The second row is chosen on purpose: a lookup that fell back to the first entry would give 0
    // and fail.
    control->GetRows()->GetAt(1)->SetSelected(true);
    ASSERT_EQ(handler.FindSelectedTrackingEntry(control), 1);

    // No keeps the entry; Yes deletes it and changes the document.
    int answer = mfc::IDNO;
    int asked = 0;
    // answer is captured by reference, so the same handler says No to the first question and Yes
    // to the second once the variable has changed.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest&) {
        ++asked;
        return answer;
    });
    // A refusal must leave no trace: two entries, an unmodified document and the row still
    // selected, which the second call relies on.
    EXPECT_FALSE(handler.DeleteClinicalEntry(control));
    EXPECT_EQ(handler.GetPerson()->GetTrackingList()->GetCount(), 2);
    EXPECT_FALSE(document.IsModified());
    answer = mfc::IDYES;
    EXPECT_TRUE(handler.DeleteClinicalEntry(control));
    // Removed before the locals it refers to go out of scope. asked is then 2, one question for
    // each delete.
    mfc::SetMessageBoxHandler({});
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(handler.GetPerson()->GetTrackingList()->GetCount(), 1);
    // The count alone would not show which entry went. "Fasting", the row not selected, must be
    // the one left.
    EXPECT_EQ(handler.GetPerson()->GetTrackingList()->GetAt(0)->GetNotes(), "Fasting");
    EXPECT_TRUE(document.IsModified());
}

// Runs the two sections that lay nutrients out in groups side by side through the same steps and
// compares their cells, their captions and the beginning of their export.
TEST(PersonReportHandler, RecommendationsAndMultiColumnPrintAndExportTheirGroups)
{
    ReportPreferencesScope prefs;
    // Two groups side by side, each with a name and one value column, because the recommendation
    // is shown and its percentage is not. An empty column parts the groups: 2 + 1 + 2 = 5 cells in
    // a row.
    prefs.preferences.ReportColCount = 2;
    prefs.preferences.ShowRecommendationCol = 1;
    prefs.preferences.ShowPercentRecommendationCol = 0;
    CReportSectionChoice choice;
    choice.Ordered = Ids({2, 8, 14});
    choice.Selected = Ids({8, 14});
    prefs.preferences.SetReportSectionList(3, 1, choice);
    auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
    ASSERT_TRUE(person->CreateLists());
    person->SetFirstName("Ann");
    person->SetLastName("Lee");
    // Fixed recommendations for nutrients 1 and 60, so the expected cells 56.0 and 1500.0 do not
    // depend on the person's profile, which is left unset.
    ASSERT_TRUE(person->SetRecommendationOverride(1, 56, 0));
    ASSERT_TRUE(person->SetRecommendationOverride(60, 1500, 0));
    CPersonDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(person));
    CPersonReportHandler handler;
    handler.GetPersonDocumentHandler().SetDocument(&document);
    QWidget parent;

    // Energy, protein, fat and sodium: two groups of two rows each.
    const struct
    {
        int id;
        const char* exportStart;
        std::vector<std::string> cells; // of the second row
    } cases[] = {
        {8, "Recommendations\r\nNutrients\tRcmd\t\tNutrients\tRcmd\r\n", {"", "56.0", "", "", "1500.0"}},
        // An incomplete profile: the diet's values alone; no diet, no data.
        {14, "Multi-Column\r\nNutrients\t", {"", "--", "", "", "--"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The cast also gives null when no section was made, so the one assertion below covers a
        // missing section and one of another kind.
        auto* section = dynamic_cast<CPersonMultiColumnKindReportSection*>(
            handler.GetSectionList().CreateSectionControls(c.id, handler, &parent));
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->IsSelected(0));
        // The keys have to be set before the columns and records are rebuilt, since the row count
        // follows from them: four nutrients in two groups make two rows.
        section->GetMultiColumnHandler().SetNutrientKeys(std::vector<int>{0, 1, 17, 60});
        section->UpdateColumns();
        section->UpdateRecords();
        CReportControl* control = section->GetReportControl();
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->isHeaderHidden());
        EXPECT_TRUE(section->PrintsCaptions());
        ASSERT_EQ(control->GetRecords()->GetCount(), 2);
        CXTPReportRecord* row = control->GetRecords()->GetAt(1);
        ASSERT_EQ(row->GetItemCount(), static_cast<int>(c.cells.size()));
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(row->GetItem(static_cast<int>(i))->GetCaption(nullptr).toStdString(), c.cells[i]) << i;
        // Counts the name and the value but not the empty column between the groups, so it is 2
        // although the row has five cells.
        EXPECT_EQ(section->GetMultiColumnHandler().GetColumnsPerGroup(), 2);
        EXPECT_EQ(section->GetExportText(0).rfind(c.exportStart, 0), 0u) << section->GetExportText(0);
    }
    // Unselected, they stay out of the report's text.
    choice.Selected = Ids({2});
    // The sections made in the loop are asked again without being rebuilt, so storing the new
    // choice is enough to change their answer.
    prefs.preferences.SetReportSectionList(3, 1, choice);
    for (const int id : {8, 14})
        EXPECT_FALSE(handler.GetSectionList().FindSection(id)->IsSelected(0)) << id;
}
