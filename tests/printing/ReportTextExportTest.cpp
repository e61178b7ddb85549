// The text blocks of report sections equal the files written by hand from
// the layout the sections promise (CR LF line breaks, tab separators).

#include "printing/export/ReportTextExport.h"
#include "persons/Person.h"
#include "settings/Preferences.h"
#include "tests/printing/ReportFixture.h"
#include "tests/support/SourceTree.h"

#include <QFile>

using namespace report_test;

namespace {

// Reads a golden file as raw bytes. It is opened without QIODevice::Text, because text mode would
// turn the CR LF pairs into LF and the line breaks could no longer be compared. A file that cannot
// be opened fails the test with its name and yields an empty string, so the caller's comparison
// still runs.
std::string Golden(const char* name)
{
    QFile file(QString::fromStdString(korvana::test::SourcePath("/tests/printing/golden/")) +
               QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// The empty braces zero the fields not set below, so minutes and seconds are 0. The day of the
// week also stays 0; it is not worked out from the date.
SYSTEMTIME Noon(int year, int month, int day)
{
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    date.wHour = 12;
    return date;
}

// Gives null when the lists cannot be created, so callers assert on the pointer first. The
// hand-written person files are compared with text made from these values: a change here needs the
// same change there.
std::unique_ptr<CPerson> MakeAda()
{
    auto person = std::make_unique<CPerson>(CItemKey(2'000'101, 1, CPerson::kDataType));
    if (!person->CreateLists())
        return nullptr;
    person->MakeUserItem();
    person->SetFirstName("Ada");
    person->SetLastName("Lovelace");
    person->SetUserCode("P-17");
    person->SetCreateDate(Noon(2025, 3, 4));
    person->SetModifyDate(Noon(2025, 4, 5));
    person->GetProfile().Set(-1, 30, 170, 62.5, 1, 2, 0);
    CWeightValue desired;
    desired.Set(60, 1);
    person->GetProfile().SetDesiredWeight(desired);
    CWeightValue rate;
    rate.Set(0.5, 1);
    person->GetProfile().SetGainLossWeight(rate);
    // The rate above is stored as a positive 0.5; this flag carries the direction, and with false
    // the text reads "Loss at a rate of".
    person->GetProfile().SetGain(false);
    person->SetAddressLine1("12 Mill Lane");
    person->SetCity("Leeds");
    person->SetState("West Yorkshire");
    person->SetZIPCode("LS1 4AP");
    person->SetCountry("UK");
    person->SetPhone("555-0100");
    person->SetEmail("ada@example.org");
    person->SetBirthDate(Noon(1985, 12, 10));
    person->SetPhysicianNames("Dr. Babbage");
    person->SetAllergies("Peanuts");
    person->SetDietaryRestrictions("Low sodium");
    person->SetNotes("Walks daily.");
    return person;
}

TEST(PersonReportText, BlocksInMetricUnitsEqualTheHandWrittenFile)
{
    std::unique_ptr<CPerson> ada = MakeAda();
    ASSERT_NE(ada, nullptr);
    CPreferences prefs;
    prefs.NumberOfDecimals = 1;
    prefs.StandardOfMeasure = 1;
    const CExportPersonReport report(*ada, &prefs);
    // One comparison covers five blocks, joined in the order in which the file holds them. The
    // notes block takes no separator.
    EXPECT_EQ(report.GetPersonalText('\t') + report.GetClientText('\t') + report.GetMedicalText('\t') +
                  report.GetWeightGainLossText('\t') + report.GetNotesText(),
              Golden("person-metric.txt"));
}

TEST(PersonReportText, BlocksInPoundsAndFeetEqualTheHandWrittenFile)
{
    std::unique_ptr<CPerson> ada = MakeAda();
    ASSERT_NE(ada, nullptr);
    CPreferences prefs;
    prefs.NumberOfDecimals = 1;
    prefs.StandardOfMeasure = 0;
    const CExportPersonReport report(*ada, &prefs);
    // The stored figures are the same as in the metric test and only StandardOfMeasure differs, so
    // the differing units come from the report and not from the person.
    EXPECT_EQ(report.GetPersonalText('\t') + report.GetWeightGainLossText('\t'),
              Golden("person-imperial.txt"));
}

TEST(PersonReportText, UnknownValuesReadUndefined)
{
    std::unique_ptr<CPerson> ada = MakeAda();
    ASSERT_NE(ada, nullptr);
    // The same figures as in MakeAda except the fifth, 7 instead of 1. StandardOfMeasure 2 below
    // is likewise a value that the two tests above do not use.
    ada->GetProfile().Set(-1, 30, 170, 62.5, 7, 2, 0);
    CPreferences prefs;
    prefs.NumberOfDecimals = 1;
    prefs.StandardOfMeasure = 2;
    const CExportPersonReport report(*ada, &prefs);
    const std::string personal = report.GetPersonalText(',');
    // The expected lines include their CR LF, so "Undefined" must be the whole value, with no
    // number or unit after it.
    for (const char* line :
         {"Gender:,Undefined\r\n", "Height:,Undefined\r\n", "Current Weight:,Undefined\r\n"})
        EXPECT_NE(personal.find(line), std::string::npos) << line;
    // The stored rate of 0.5 does not show through: with an unknown unit the number reads 0.
    EXPECT_NE(report.GetWeightGainLossText(',').find("Loss at a rate of 0 Undefined per week\r\n"),
              std::string::npos);
}

// A value that holds the separator, a quote or a line break stays one field
// of its line: enclosed in quotes, a quote inside doubled.
TEST(PersonReportText, AValueHoldingTheSeparatorAQuoteOrALineBreakStaysOneField)
{
    std::unique_ptr<CPerson> ada = MakeAda();
    ASSERT_NE(ada, nullptr);
    ada->SetCity("Leeds\tNorth");
    ada->SetEmail("\"ada\"@example.org");
    ada->SetAllergies("Peanuts,\r\nshellfish");
    CPreferences prefs;
    const CExportPersonReport report(*ada, &prefs);
    const std::string client = report.GetClientText('\t');
    // The CR LF in front ties the label to the start of a line, and the one behind shows that the
    // field ends with its closing quote.
    EXPECT_NE(client.find("\r\nCity:\t\"Leeds\tNorth\"\r\n"), std::string::npos) << client;
    // The value has two quotes of its own. Each is doubled and the whole is enclosed, which gives
    // three quotes before ada and two after it.
    EXPECT_NE(client.find("\r\nEmail:\t\"\"\"ada\"\"@example.org\"\r\n"), std::string::npos) << client;
    // A value with nothing to protect is written without quotes.
    EXPECT_NE(client.find("\r\nCountry:\tUK\r\n"), std::string::npos) << client;
    // With a tab as separator the comma in the value needs no quotes; the line break alone calls
    // for them.
    EXPECT_NE(report.GetMedicalText('\t').find("\r\nAllergies:\t\"Peanuts,\r\nshellfish\"\r\n"),
              std::string::npos);
    EXPECT_NE(report.GetMedicalText(',').find("\r\nAllergies:,\"Peanuts,\r\nshellfish\"\r\n"),
              std::string::npos);
}

// The empty subclass gives these tests a suite name of their own, so the macro at the end can
// choose the database for them alone.
class RecipeReportTextTest : public ReportTablesTest
{
};

TEST_P(RecipeReportTextTest, SectionsEqualTheHandWrittenFile)
{
    // Four servings: the nutrients are those of one (62.5 g).
    recipe_->GetPropertyByYieldKey(1)->AddMeasure(4, CRecipe::kServingMeasure, -1, false, false);
    recipe_->SetPreparationTime("20 min");
    recipe_->SetCookTime("15 min");
    recipe_->SetCookTemperature("180 C");
    recipe_->SetCookMethod("Bake");
    recipe_->SetPanSize("Shallow tray");
    recipe_->SetPreparationInstructions("Cream the butter, then fold in the flour.");
    CPreferences prefs;
    prefs.NumberOfDecimals = 1;
    prefs.ShowFrench = 1;
    prefs.ShowSpanish = 0;
    const CExportRecipeReport report(*recipe_, &prefs);
    EXPECT_EQ(report.GetNutrientsText({kFat, kProtein}, '\t') + report.GetPreparationMethodText() +
                  report.GetNotesText() + report.GetAllergenStatementText() +
                  report.GetNutrientContentClaimsSectionText(),
              Golden("recipe-sections.txt"));
}

TEST_P(RecipeReportTextTest, InfoBlocksEqualTheHandWrittenFiles)
{
    CPreferences prefs;
    prefs.NumberOfDecimals = 1;
    // The dates below have different day and month numbers, so an exchange of the two would show:
    // 4 March 2025 reads 04.03.2025 in this format.
    prefs.DateFormat = "%d.%m.%Y";
    // A user's own ingredient: creation and modification dates, no maker's code.
    StoredFood stored;
    stored.name = "Cultured Butter";
    stored.grams = 227;
    std::unique_ptr<CMemoryIngredient> butter = MakeIngredient(2'000'020, stored);
    butter->SetCommonName("Butter, salted");
    butter->SetUserCode("B-227");
    butter->SetCreateDate(Noon(2025, 3, 4));
    butter->SetModifyDate(Noon(2025, 4, 5));
    EXPECT_EQ(CExportIngredientReport(*butter, &prefs).GetIngredientInfoText(),
              Golden("ingredient-info.txt"));

    // Four servings of 250 g; the cost line only when costs are shown.
    recipe_->GetPropertyByYieldKey(1)->AddMeasure(4, CRecipe::kServingMeasure, -1, false, false);
    recipe_->SetCommonName("Scottish shortbread");
    recipe_->SetUserCode("R-12");
    prefs.ShowCost = 0;
    EXPECT_EQ(CExportRecipeReport(*recipe_, &prefs).GetRecipeInfoText(), Golden("recipe-info.txt"));
    // An ingredient has no recipe block.
    EXPECT_EQ(CExportRecipeReport(*butter, &prefs).GetRecipeInfoText(), "");
}

// The texts are made from the items in memory and read no database: the
// fixture's one database (a file) is only where they are built.
KORVANA_ON_FILE_ONLY(RecipeReportTextTest);

} // namespace
