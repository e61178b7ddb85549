// The text blocks of the report sections that read report controls, yields,
// groups, HACCP points and audit trails, against texts worked out by hand
// (CR LF line breaks).

#include "foodmodel/AuditItem.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "persons/Person.h"
#include "platform/toolkit/ReportControl.h"
#include "printing/export/ReportTextExport.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "refdata/records/HACCPInfo.h"
#include "settings/Preferences.h"
#include "tests/printing/ReportFixture.h"
#include "tests/support/SourceTree.h"

#include <QFile>

#include <functional>

using namespace report_test;

namespace {

StoredFood Butter()
{
    StoredFood butter;
    butter.name = "Butter";
    return butter;
}

// The file is opened without the text flag, so its CR LF pairs reach the comparison unchanged on
// every platform. A file that cannot be opened fails the test under its name, and the function
// still returns, with an empty string.
std::string Golden(const char* name)
{
    QFile file(QString::fromStdString(korvana::test::SourcePath("/tests/printing/golden/")) +
               QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// Collects what the error dialog would show; the display is put back after.
class ShownErrors
{
public:
    ShownErrors()
    {
        // The display keeps this object's address. That is why copying is deleted, and why the
        // destructor has to replace the display before messages is gone.
        GetApplicationServices().GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& shown) { messages.push_back(shown.message); });
    }
    ~ShownErrors() { GetApplicationServices().GetErrorHandler().SetDisplay({}); }
    ShownErrors(const ShownErrors&) = delete;
    ShownErrors& operator=(const ShownErrors&) = delete;

    std::vector<std::string> messages;
};

// Items are added in column order, so the name falls under column 0 and the amount under column 1.
// Nothing here deletes the record: each caller hands it straight to a control or to a parent
// record's child list.
CXTPReportRecord* Row(const char* name, const char* amount)
{
    auto* record = new CXTPReportRecord;
    record->AddItem(new CXTPReportRecordItemText(name));
    record->AddItem(new CXTPReportRecordItemText(amount));
    return record;
}

TEST(SectionTableText, CaptionsThenRowsWithChildRowsIndented)
{
    CXTPReportControl control;
    control.AddColumn(new CXTPReportColumn(0, "Name", 80));
    control.AddColumn(new CXTPReportColumn(1, "Amount", 60));
    CXTPReportRecord* flour = control.AddRecord(Row("Flour", "200 g"));
    flour->GetChilds()->Add(Row("Wheat", "190 g"));
    control.AddRecord(Row("Butter", "50 g"));
    // Populate builds the rows from the records, so it follows the last added record, and
    // expanding follows it because it works on those rows.
    control.Populate();
    control.ExpandAll();

    std::unique_ptr<CMemoryIngredient> butter = MakeIngredient(2'000'020, Butter());
    // These sections take their text from the control and the captions, so an ingredient serves as
    // the recipe here and no preferences are given. Nothing of Butter's own data appears in the
    // expected texts; the Butter row comes from the control.
    const CExportRecipeReport recipe(*butter, nullptr);
    auto person = std::make_unique<CPerson>(CItemKey(2'000'101, 1, CPerson::kDataType));
    const CExportPersonReport personReport(*person, nullptr);
    using Text = std::function<std::string(const std::string&, CXTPReportControl*, char)>;
    // The methods share one shape but belong to two report classes. Wrapping each in a lambda lets
    // one set of expectations run over them all, and the title tells which section failed.
    const struct
    {
        const char* title;
        Text text;
    } sections[] = {
        {"Foodlist", [&](auto& c, auto* r, char s) { return recipe.GetFoodlistText(c, r, s); }},
        {"Recipe Items", [&](auto& c, auto* r, char s) { return recipe.GetRecipeItemsText(c, r, s); }},
        {"Person - Diet", [&](auto& c, auto* r, char s) { return personReport.GetDietText(c, r, s); }},
        {"Person - Exercises",
         [&](auto& c, auto* r, char s) { return personReport.GetExercisesText(c, r, s); }},
        {"Person - Clinical",
         [&](auto& c, auto* r, char s) { return personReport.GetClinicalText(c, r, s); }},
    };
    for (const auto& section : sections) {
        const std::string title = std::string(section.title) + "\r\n";
        // The caption string is written as it was passed, while the separator character only joins
        // the cells of the rows; a caller therefore has to use the same character in both. A child
        // row gets four spaces before its first cell, as in "    Wheat", and two empty lines close
        // the section.
        EXPECT_EQ(section.text("Name\tAmount", &control, '\t'),
                  title + "Name\tAmount\r\nFlour\t200 g\r\n    Wheat\t190 g\r\nButter\t50 g\r\n\r\n\r\n")
            << section.title;
        EXPECT_EQ(section.text("Name,Amount", &control, ','),
                  title + "Name,Amount\r\nFlour,200 g\r\n    Wheat,190 g\r\nButter,50 g\r\n\r\n\r\n")
            << section.title;
        // A section without a control still writes its frame.
        EXPECT_EQ(section.text("Name", nullptr, '\t'), title + "Name\r\n\r\n\r\n") << section.title;
    }
}

// Butter as purchased (80 % cooked yield, 5 % refuse, a serving of 30 g, a
// whole item without gram weight, 3.2 per 8 ounces) and baked (90 %, refuse
// unknown, no measures, no cost).
class YieldsTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The yield list is shared by the whole process, so it is emptied before the test's own
        // entry goes in and again in TearDown. Entry 2 supplies the heading "Baked" for the
        // property initialized with 2 below, while yield 1 is headed by the food's own name.
        vdk::ClearYieldInfoList();
        vdk::AddYieldInfo(CYieldInfo(2, "Baked"));
        butter_ = MakeIngredient(2'000'020, Butter());
        CBaseFoodProperty* purchased = butter_->GetPropertyByYieldKey(1);
        purchased->SetCookedYield(CCookedYield(80, 5));
        purchased->AddMeasure(1, 31, 30, true, false);
        // A gram weight of -1 means that none is known, just as -1 does for the refuse of the
        // baked yield.
        purchased->AddMeasure(1, 99, -1, true, false);
        CCost cost;
        // Amount, measure and price: this cost is printed as "3.2 per 8 ounce".
        cost.Set(8, 6, 3.2);
        purchased->SetCost(cost);
        auto baked = std::make_unique<CBaseFoodProperty>();
        baked->Initialize(2);
        baked->SetCookedYield(CCookedYield(90, -1));
        // If the property is refused, the fatal failure in SetUp keeps the test body from running
        // on a food with one yield.
        ASSERT_TRUE(butter_->AddProperty(baked));
        prefs_.NumberOfDecimals = 1;
    }
    void TearDown() override { vdk::ClearYieldInfoList(); }

    // Declared first, so it is in place before SetUp runs and is destroyed after butter_ and
    // prefs_.
    ShippedMeasuresScope measures_;
    CPreferences prefs_;
    std::unique_ptr<CMemoryIngredient> butter_;
};

TEST_F(YieldsTextTest, EachPartShowsAloneOrTogether)
{
    const CExportIngredientReport report(*butter_, &prefs_);
    // The first flag selects yields and measures, the second costs, and the title follows the
    // choice. With both off the result is empty, without even the title and closing lines that an
    // empty section elsewhere still writes.
    EXPECT_EQ(report.GetYieldsMeasuresCostsText(true, true), Golden("yields-measures-costs.txt"));
    // The baked yield has no cost but keeps its heading and its "Cost: " line, including the
    // trailing space.
    EXPECT_EQ(report.GetYieldsMeasuresCostsText(false, true),
              "Costs\r\nButter\r\n    Cost: 3.2 per 8 ounce\r\nBaked\r\n    Cost: \r\n\r\n\r\n");
    const std::string yields = report.GetYieldsMeasuresCostsText(true, false);
    // Everything before the first "Butter" is the title line, so this checks the title without
    // repeating the whole block.
    EXPECT_EQ(yields.substr(0, yields.find("Butter")), "Yields And Measures\r\n");
    EXPECT_EQ(yields.find("Cost:"), std::string::npos);
    EXPECT_NE(yields.find("        % Refuse: %\r\n"), std::string::npos) << "unknown refuse";
    EXPECT_EQ(report.GetYieldsMeasuresCostsText(false, false), "");
}

TEST(AuditSectionText, TheTrailsEntriesWithoutABreakOfTheirOwn)
{
    std::unique_ptr<CMemoryIngredient> butter = MakeIngredient(2'000'020, Butter());
    const CExportIngredientReport report(*butter, nullptr);
    // The report is made before the trail exists and is used again after the entries are added, so
    // the text has to be read from the food at each call.
    EXPECT_EQ(report.GetAuditText(), "Audit\r\n\r\n\r\n") << "no trail";
    butter->GetAuditHandler().SetAuditList(new foodmodel_test::CTestAuditList);
    for (const char* comment : {"Checked salt", "New supplier"}) {
        CAuditItem entry;
        entry.SetFullText(" - 03/04/2025 - host\\ann");
        entry.SetComment(comment);
        butter->GetAuditHandler().AddAuditItem(entry);
    }
    // An entry's line is its full text, then " - ", then its comment, in the order added. The full
    // text brings its own leading " - ", which is why the lines start with one.
    EXPECT_EQ(report.GetAuditText(), "Audit\r\n - 03/04/2025 - host\\ann - Checked salt\r\n"
                                     " - 03/04/2025 - host\\ann - New supplier\r\n\r\n\r\n");
}

TEST(GroupsSectionText, WithoutAConnectionTheFailureStandsInTheGroups)
{
    ShownErrors shown;
    std::unique_ptr<CMemoryIngredient> butter = MakeIngredient(2'000'020, Butter());
    butter->SetInGroup(2'000'500, true);
    EXPECT_EQ(CExportIngredientReport(*butter, nullptr).GetGroupsText(),
              "Groups\r\nFailed to load groups.\r\n\r\n\r\n");
    // This person is put in no group and still gets the failure line, so a missing connection is
    // not taken for an empty list of groups. Each of the two reports shows one message, which
    // makes the count of two below.
    auto person = std::make_unique<CPerson>(CItemKey(2'000'101, 1, CPerson::kDataType));
    EXPECT_EQ(CExportPersonReport(*person, nullptr).GetGroupsText('\t'),
              "Person - Groups\r\nFailed to load groups.\r\n\r\n\r\n");
    ASSERT_EQ(shown.messages.size(), 2u);
    EXPECT_EQ(shown.messages[0], "Failed to open the database connection.");
}

class StoredSectionTextTest : public ReportTablesTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since it prepares the tables and the conn_ and recipe_ that
        // the tests use.
        ReportTablesTest::SetUp();
        CPersist::RegisterDatabaseProcedures();
    }
};

TEST_P(StoredSectionTextTest, GroupsByNameAndAMissingGroupByItsFailure)
{
    ShownErrors shown;
    std::string error;
    // The groups are made with key -1 and get their real keys when saved, so GetKey is only useful
    // after SaveToDB has returned 0.
    CBaseFoodGroupInfo bakery(-1, "Bakery", false, 1);
    ASSERT_EQ(bakery.SaveToDB(conn_, error), 0) << error;
    CBaseFoodGroupInfo dairy(-1, "Dairy", false, 2);
    ASSERT_EQ(dairy.SaveToDB(conn_, error), 0) << error;

    // The eight allergens a recipe is stored "free of", as every database
    // ships them: they have a statement of their own, not a groups line.
    const char* const allergens[] = {"Milk",      "Eggs",    "Fish",  "Crustacean Shellfish",
                                     "Tree Nuts", "Peanuts", "Wheat", "Soybeans"};
    // The keys are fixed, 401 for Milk up to 408 for Soybeans, so the rows are inserted directly
    // instead of being saved as new groups.
    for (int i = 0; i < 8; ++i)
        conn_->Execute(
            L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (?, ?, ?, ?)",
            {ado::Variant::FromI4(401 + i), ado::Variant::FromUtf8(allergens[i]),
             ado::Variant::FromBool(false), ado::Variant::FromI2(CBaseFoodGroupInfo::kAllergenGroupType)});

    CExportRecipeReport report(*recipe_, nullptr);
    report.SetConnection(conn_);
    EXPECT_EQ(report.GetGroupsText(), "Groups\r\n\r\n\r\n") << "no groups";
    recipe_->SetInGroup(dairy.GetKey(), true);
    recipe_->SetInGroup(1'999'999, true);
    recipe_->SetInGroup(bakery.GetKey(), true);
    // The lines follow the order in which the groups were set, not the alphabet: Dairy stands
    // before Bakery. A key without a row puts its error text in its own place and the groups after
    // it are still written.
    EXPECT_EQ(report.GetGroupsText(),
              "Groups\r\nDairy\r\nError Loading Group Info with id:1999999\r\nBakery\r\n\r\n\r\n");
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0], "Error Loading Group Info with id:1999999");

    auto person = std::make_unique<CPerson>(CItemKey(2'000'101, 1, CPerson::kDataType));
    ASSERT_TRUE(person->CreateLists());
    person->SetInGroup(dairy.GetKey(), true);
    CExportPersonReport personReport(*person, nullptr);
    personReport.SetConnection(conn_);
    EXPECT_EQ(personReport.GetGroupsText('\t'), "Person - Groups\r\nDairy\r\n\r\n\r\n");
}

TEST_P(StoredSectionTextTest, HACCPPointsUnderTheirHeadings)
{
    std::string error;
    CHACCPInfo receiving(-1, "Receiving", true, 1);
    ASSERT_EQ(receiving.SaveToDB(conn_, error), 0) << error;
    CHACCPInfo check(-1, "Check temperature", false, 1);
    // The parent's key exists only once the heading is saved, so Receiving has to be stored before
    // its points.
    check.SetParentKey(receiving.GetKey());
    ASSERT_EQ(check.SaveToDB(conn_, error), 0) << error;
    CHACCPInfo label(-1, "Label stock", false, 1);
    label.SetParentKey(receiving.GetKey());
    ASSERT_EQ(label.SaveToDB(conn_, error), 0) << error;
    CHACCPInfo wash(-1, "Wash hands", false, 1);
    ASSERT_EQ(wash.SaveToDB(conn_, error), 0) << error;

    CExportRecipeReport report(*recipe_, nullptr);
    report.SetConnection(conn_);
    EXPECT_EQ(report.GetHACCPText(), "HACCPs\r\n\r\n\r\n") << "no points";
    CSelectedHACCPsList& points = recipe_->GetSelectedHACCPsList();
    points.SetHACCPHeadingLevel(1);
    // The points are added as check, wash, label, but label is printed beside check because both
    // belong to Receiving. An empty line ends that heading's points, and Wash hands, which has no
    // parent, follows without a heading.
    points.Add(check.GetKey());
    points.Add(wash.GetKey());
    points.Add(label.GetKey());
    EXPECT_EQ(report.GetHACCPText(),
              "HACCPs\r\nReceiving : \r\nCheck temperature\r\nLabel stock\r\n\r\nWash hands\r\n\r\n\r\n");
}

KORVANA_ON_BOTH_BACKENDS(StoredSectionTextTest);

} // namespace
