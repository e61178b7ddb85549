// The person document's rows in the report tables: the document row with
// the analysed days, age, height, weight and body-mass index as the report
// shows them, on both database engines.

#include "persons/Person.h"
#include "printing/export/PersonFieldProvider.h"
#include "printing/transfer/AdditionalReportDataXfer.h"
#include "printing/transfer/PersonReportDataXfer.h"
#include "tests/printing/ReportFixture.h"

using namespace report_test;

namespace {

struct AgeCase
{
    double years;
    const char* text;
};

// Ages below one year are given in months: 0.5 times 12 is 6. The case of 2.5 keeps two decimals,
// while 30.7 loses its fraction instead of rounding to 31.
TEST(PersonReportTexts, AgeAndHeight)
{
    for (const AgeCase& c : std::vector<AgeCase>{
             {0.5, "6 mo."}, {0.05, "1 mo."}, {2.5, "2.50 yrs."}, {30.7, "30 yrs."}, {1, "1.00 yrs."}})
        EXPECT_EQ(PersonAgeText(c.years), c.text) << c.years;
    // 170 cm is 66.9 inches, or 5 feet and 6.9 inches; the fraction is dropped, not rounded up to
    // 7.
    EXPECT_EQ(PersonHeightText(170, 0), "5 ft. 6 in.");
    EXPECT_EQ(PersonHeightText(170, 1), "170 cm.");
    // A height of -1 means none is known: the number is left out and the unit stays.
    EXPECT_EQ(PersonHeightText(-1, 1), " cm.");
}

class PersonReportTransferTest : public ReportTablesTest
{
protected:
    void SetUp() override
    {
        // The kinds are registered after the base is set up and restored before it is torn down,
        // so later tests find the earlier registrations again.
        ReportTablesTest::SetUp();
        previousKinds_ = CPersonDietLog::RegisterKinds();
    }
    void TearDown() override
    {
        CPersonDietLog::RestoreKinds(previousKinds_);
        ReportTablesTest::TearDown();
    }

    // Makes a person with that many days in the log, none of them holding food. The names come
    // from an array of seven, so days must not exceed 7.
    std::unique_ptr<CPerson> MakeAnna(int days)
    {
        auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
        EXPECT_TRUE(person->CreateLists());
        person->MakeUserItem();
        person->SetFirstName("Anna");
        person->GetProfile().Set(-1, 30.7, 170, 62.5, 1, 2, 0);
        static const char* const kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                            "Friday", "Saturday", "Sunday"};
        for (int day = 0; day < days; ++day) {
            SYSTEMTIME date{};
            date.wYear = 2025;
            date.wMonth = 6;
            // The first date is a Monday, so dates and day names advance together.
            date.wDay = static_cast<WORD>(2 + day);
            date.wHour = 12;
            EXPECT_NE(person->AddDay(kDays[day], date), nullptr);
        }
        return person;
    }

    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousKinds_;

    // Transfers the person and reads the row back, its fields joined by bars. Unless exactly one
    // row is found, the text gives the number of rows, so the comparison fails and shows it.
    std::string DocumentRow(CPerson& person, int standard)
    {
        CExportOptions options;
        options.Precision = 1;
        options.NoDataText = "--";
        // The expected rows show the choice: 1 gives centimetres and kilograms, 0 feet, inches and
        // pounds.
        options.DisplayOption.StandardOfMeasure = standard;
        CExportPersonAnalysis provider(person, options, 0);
        CPersonReportDataXfer document;
        std::string error;
        // The key is the same on each call, so a repeated transfer has to replace the earlier row
        // for one row to remain.
        EXPECT_TRUE(CSingleNutrientAdditionalReportDataXfer(document).Transfer(conn_, 3, 2'000'303, kOwner,
                                                                               provider, error));
        const std::vector<std::string> rows =
            Rows(L"ReportDocumentPerson", 2'000'303,
                 {L"Name", L"GenderKey", L"Age", L"Height", L"Weight", L"ActivityLevelKey", L"BMI"});
        return rows.size() == 1 ? rows.front() : "<" + std::to_string(rows.size()) + " rows>";
    }
};

TEST_P(PersonReportTransferTest, DocumentRowNamesTheAnalysedDays)
{
    std::unique_ptr<CPerson> anna = MakeAnna(7);
    CFoodlist& log = *anna->GetDietLog();
    // Marks the first count days as analysed and clears the mark on the others, so calls do not
    // build on each other.
    auto include = [&log](int count) {
        for (int day = 0; day < log.GetFoodlistItemCount(); ++day)
            log.GetFoodlistItem(day)->SetIncludedInAnalysis(day < count);
    };
    include(7);
    // The body-mass index is 62.5 / (1.7 * 1.7) = 21.63, shown with one decimal. In pounds the
    // weight below is 137.8.
    EXPECT_EQ(DocumentRow(*anna, 1), "Anna | All Days|1|30 yrs.|170 cm.|62.5 kg.|2|21.6");
    include(3);
    EXPECT_EQ(DocumentRow(*anna, 0), "Anna | 3 of 7 Days|1|30 yrs.|5 ft. 6 in.|137.8 lb.|2|21.6");
    include(1);
    EXPECT_EQ(DocumentRow(*anna, 1), "Anna | Monday|1|30 yrs.|170 cm.|62.5 kg.|2|21.6");
    // With days in the log but none chosen, the name stands alone; the empty log below still reads
    // "All Days".
    include(0);
    EXPECT_EQ(DocumentRow(*anna, 1), "Anna|1|30 yrs.|170 cm.|62.5 kg.|2|21.6");

    std::unique_ptr<CPerson> noDays = MakeAnna(0);
    // The weight of -1 is unknown, so both it and the index that needs it show the no-data text.
    noDays->GetProfile().Set(-1, 1.5, 80, -1, 0, 0, 0);
    EXPECT_EQ(DocumentRow(*noDays, 1), "Anna | All Days|0|1.50 yrs.|80 cm.|-- kg.|0|--");
}

TEST_P(PersonReportTransferTest, SpreadsheetOfAnEmptyLogHasNoDetailRows)
{
    std::unique_ptr<CPerson> anna = MakeAnna(2);
    CExportOptions options;
    options.FieldKeys.Add(12002);
    CExportPersonAnalysis provider(*anna, options, 0);
    CPersonReportDataXfer document;
    std::string error;
    ASSERT_TRUE(
        CSpreadsheetAdditionalReportDataXfer(document).Transfer(conn_, 1, 2'000'301, kOwner, provider, error))
        << error;
    // Days without food give no detail rows, yet the heading and document rows are still written.
    EXPECT_EQ(Count(L"ReportDetails", 2'000'301), 0);
    EXPECT_EQ(Count(L"ReportHeader", 2'000'301), 1);
    EXPECT_EQ(Count(L"ReportDocumentPerson", 2'000'301), 1);
}

KORVANA_ON_BOTH_BACKENDS(PersonReportTransferTest);

} // namespace
