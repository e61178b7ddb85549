// Help > Information: the database's version record on both backends, the
// memory and date texts, and what the dialog shows without a database or
// without a version record.

#include "ShellTestSupport.h"

#include "app/InformationDialog.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <map>

namespace {

// Checks the Information dialog at two levels. The plain tests feed fixed numbers and dates to its
// static text functions. The fixture tests run the whole dialog against a test database and read
// back its labels. Shown() ties the fixture together: it hands the dialog a connection source and
// two names, lets a dialog runner copy the label texts and press IDOK, and returns the texts by
// control name. Message boxes are answered by a handler that collects their text in messages,
// which the tests compare as well.
TEST(InformationTexts, MemoryIsShownInMegabytesWithTheAvailableShare)
{
    // 2 to the power 20 bytes. The share is available over total: 256 of 1024 gives 25.0 %, 1 of 3
    // gives 33.3 %. The double space and the trailing space belong to the expected text.
    const double megabyte = 1048576.0;
    const struct
    {
        double total, available;
        const char* totalText;
        const char* availableText;
    } cases[] = {
        {1024 * megabyte, 256 * megabyte, "Total Physical Memory: 1024 MBytes",
         "Available Physical Memory: 256.00 MBytes  (25.0 %) "},
        {16000 * megabyte, 0, "Total Physical Memory: 16000 MBytes",
         "Available Physical Memory: 0.00 MBytes  (0.0 %) "},
        {3 * megabyte, megabyte, "Total Physical Memory: 3 MBytes",
         "Available Physical Memory: 1.00 MBytes  (33.3 %) "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CInformationDialog::TotalMemoryText(c.total), c.totalText);
        EXPECT_EQ(CInformationDialog::AvailableMemoryText(c.available, c.total), c.availableText);
    }
    // The real machine's figures differ from run to run, so just their bounds are checked.
    double total = 0;
    double available = 0;
    ASSERT_TRUE(CInformationDialog::ReadMemoryStatus(total, available));
    EXPECT_GT(total, 0);
    EXPECT_GT(available, 0);
    EXPECT_LE(available, total);
}

TEST(InformationTexts, ContentDateIsMonthDayYearOrNothing)
{
    // 1900 is the first year that gives a text. Earlier years, a zero date, month 13 and 29
    // February of a non-leap year give an empty one.
    const struct
    {
        WORD year, month, day;
        const char* text;
    } cases[] = {
        {2016, 5, 1, "05/01/2016"},
        {1999, 12, 31, "12/31/1999"},
        {1900, 1, 1, "01/01/1900"},
        {1899, 12, 31, ""},
        {0, 0, 0, ""},
        {2016, 13, 1, ""},
        {2015, 2, 29, ""},
    };
    for (const auto& c : cases) {
        SYSTEMTIME date;
        date.wYear = c.year;
        date.wMonth = c.month;
        date.wDay = c.day;
        EXPECT_EQ(CInformationDialog::ContentDateText(date), c.text)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

class InformationDialogTest : public korvana::test::SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // Set after the base set-up and cleared in TearDown, because the handler captures this
        // fixture.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    void TearDown() override
    {
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        SchemaTest::TearDown();
    }
    // The texts the dialog shows, by control name.
    std::map<std::string, std::string> Shown(bool connected)
    {
        std::map<std::string, std::string> texts;
        CInformationDialog dialog;
        // A null connection stands for a program without a database; the dialog gets it through
        // the same callback.
        _ConnectionPtr connection = connected ? conn_ : nullptr;
        dialog.SetDatabase([connection] { return connection; }, "Korvana.db", "localhost:5432");
        // Runs inside DoModal, so the labels are read while the dialog is filled. Clicking IDOK is
        // what makes DoModal return IDOK below.
        mfc::SetDialogRunner([&texts](mfc::CDialog& shown) {
            for (QLabel* label :
                 shown.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^IDC_INFO_"))))
                texts[label->objectName().toStdString()] = label->text().toStdString();
            if (auto* close = shown.findChild<QPushButton*>(QStringLiteral("IDOK")))
                close->click();
        });
        EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
        EXPECT_EQ(dialog.windowTitle(), "Information");
        return texts;
    }
    std::vector<std::string> messages;
};

TEST_P(InformationDialogTest, ShowsTheVersionRecordTheProgramAndTheSystem)
{
    // Dates are stored as days since 30 December 1899: 1 May 2016 is 42491, and the half day makes
    // it noon. The time of day must not show in the date text.
    const double noon = QDate(1899, 12, 30).daysTo(QDate(2016, 5, 1)) + 0.5;
    conn_->Execute(L"INSERT INTO UDatabaseVersion (StructureVersion, NutrientVersion, NutrientDate) "
                   L"VALUES ('9.4.2', 'USDA SR28', ?)",
                   {ado::Variant::FromDate(noon)});
    std::map<std::string, std::string> texts = Shown(true);
    EXPECT_EQ(texts["IDC_INFO_DATABASE_NAME"], "Korvana.db");
    EXPECT_EQ(texts["IDC_INFO_SERVER_NAME"], "localhost:5432");
    EXPECT_EQ(texts["IDC_INFO_STRUCTURE_VERSION"], "9.4.2");
    EXPECT_EQ(texts["IDC_INFO_CONTENT_VERSION"], "USDA SR28");
    EXPECT_EQ(texts["IDC_INFO_CONTENT_DATE"], "05/01/2016");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(QString::fromStdString(texts["IDC_INFO_PROGRAM_VERSION"]))
                    .hasMatch())
        << "three parts: " << texts["IDC_INFO_PROGRAM_VERSION"];
    EXPECT_FALSE(texts["IDC_INFO_OPERATING_SYSTEM"].empty());
    // Finding the prefix at position 0 means the text starts with it; the figures after it depend
    // on the machine.
    EXPECT_EQ(texts["IDC_INFO_TOTAL_MEMORY"].rfind("Total Physical Memory: ", 0), 0u);
    EXPECT_EQ(texts["IDC_INFO_AVAILABLE_MEMORY"].rfind("Available Physical Memory: ", 0), 0u);
    EXPECT_EQ(messages, std::vector<std::string>{});
}

TEST_P(InformationDialogTest, AMissingRecordIsToldAndAMissingDatabaseLeavesItsFieldsEmpty)
{
    // No version row was inserted, so the read finds nothing: one message, "0" for both versions
    // and no date.
    std::map<std::string, std::string> texts = Shown(true);
    EXPECT_EQ(messages, std::vector<std::string>{"Failed to read database version information"});
    EXPECT_EQ(texts["IDC_INFO_STRUCTURE_VERSION"], "0");
    EXPECT_EQ(texts["IDC_INFO_CONTENT_VERSION"], "0");
    EXPECT_EQ(texts["IDC_INFO_CONTENT_DATE"], "");

    // Messages pile up across calls of Shown, so the first run's must go before the second is
    // checked.
    messages.clear();
    texts = Shown(false);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(texts["IDC_INFO_STRUCTURE_VERSION"], "");
    EXPECT_EQ(texts["IDC_INFO_CONTENT_VERSION"], "");
    EXPECT_FALSE(texts["IDC_INFO_PROGRAM_VERSION"].empty());
}

KORVANA_ON_BOTH_BACKENDS(InformationDialogTest);

} // namespace
