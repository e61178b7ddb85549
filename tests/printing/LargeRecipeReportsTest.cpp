// Every report that comes with the program, printed to PDF for a recipe of
// 200 ingredients with long names, a 2,000-character ingredient statement and
// 40 nutrient columns: nothing is cut, every name, statement word and column
// reaches the paper.

#include "platform/ado/Connection.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportRenderer.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using korvana::test::SchemaTest;

namespace {

// Insert writes this key and the owner below into each row, and Print passes the same pair to the
// report's parameters. The two must agree, or the report looks for other rows.
constexpr int kKey = 3'000'001;
constexpr int kOwner = 4;
constexpr int kItems = 200;
// The stored ColumnCount, the heading row and the detail rows share this number, so a change here
// keeps them in step.
constexpr int kColumns = 40;

// The number follows "Food" without a blank, so Food17 reads as one word that CountWords can look
// for; the tail makes the name long.
std::string FoodName(int item)
{
    return "Food" + std::to_string(item) +
           " Beverages, V8 SPLASH Smoothies, Peach Mango, with added vitamin C";
}

// The 200 items joined by commas come to 1,690 characters. Each salt phrase adds 24, so 13 of them
// end the second loop at 2,002. They carry no number and leave the count of the Item words alone.
std::string Statement()
{
    std::string statement;
    for (int item = 1; item <= kItems; ++item)
        statement += (item > 1 ? ", " : "") + std::string("Item") + std::to_string(item);
    // Sub-ingredients make it as long as a real one.
    while (statement.size() < 2000)
        statement += ", Salt (Sodium Chloride)";
    return statement;
}

class LargeRecipeReports : public SchemaTest
{
protected:
    // Adds one row for the recipe. Table and field names are joined into the SQL text as they
    // stand, while the values are bound to the question marks.
    void Insert(const std::wstring& table, const std::vector<std::pair<std::wstring, ado::Variant>>& fields)
    {
        // Key and owner lead in the names, the marks and the values alike, and the loop adds one
        // entry to each per field, because a value is bound by its position. One extra field gives
        // three names, three marks and three values.
        std::wstring names = L"ReportKey, OwnerId";
        std::wstring marks = L"?, ?";
        std::vector<ado::Variant> values = {ado::Variant::FromI4(kKey), ado::Variant::FromI4(kOwner)};
        for (const auto& [name, value] : fields) {
            names += L", " + name;
            marks += L", ?";
            values.push_back(value);
        }
        conn_->Execute(L"INSERT INTO " + table + L" (" + names + L") VALUES (" + marks + L")", values);
    }
    // Writes one document, one label and one heading row, then 200 detail rows and 40 analysis
    // rows. A test can pass a longer statement and leave the rest unchanged.
    void FillTables(const std::string& statement = Statement())
    {
        using ado::Variant;
        // The name ends in the words the first test looks for, so a title cut at its end is
        // noticed.
        Insert(L"ReportDocumentRecipe",
               {{L"Name", Variant::FromUtf8("Harvest Vegetable and Grain Soup with Roasted Peppers, Kale, "
                                            "Chickpeas and Ancient Grains (Restaurant Batch of 200 Items)")},
                {L"ServingSize", Variant::FromUtf8("Number of Servings: 400  (250 g per serving)")},
                {L"Weight", Variant::FromUtf8("Weight: 100000.00 g")}});
        Insert(L"ReportLabel", {{L"IngredientStatement", Variant::FromUtf8(statement)},
                                {L"AllergenStatement",
                                 Variant::FromUtf8("Contains: Milk, Egg, Wheat, Soy, Tree Nuts (Almond)")},
                                {L"NutrientContentClaim", Variant::FromUtf8("Good source of fiber")},
                                {L"Notes", Variant::FromUtf8("Keep refrigerated.")}});
        std::vector<std::pair<std::wstring, Variant>> headings = {
            {L"ColumnCount", Variant::FromI4(kColumns)}};
        // CountWords wants the number straight after the prefix, so Nutr1 here is not mistaken for
        // the Nutrient1 of the analysis rows.
        for (int c = 1; c <= kColumns; ++c)
            headings.push_back(
                {L"Col" + std::to_wstring(c), Variant::FromUtf8("Nutr" + std::to_string(c) + " (mg)")});
        Insert(L"ReportHeader", headings);
        for (int item = 1; item <= kItems; ++item) {
            std::vector<std::pair<std::wstring, Variant>> row = {
                {L"RowOrder", Variant::FromI4(item)}, {L"Component", Variant::FromUtf8(FoodName(item))}};
            // A cell holds its column's number and a half, so 40.5 comes from the last column
            // alone and shows that its values were printed.
            for (int c = 1; c <= kColumns; ++c)
                row.push_back({L"Col" + std::to_wstring(c), Variant::FromUtf8(std::to_string(c) + ".5")});
            Insert(L"ReportDetails", row);
        }
        // The tests count the Nutrient words against a 40 of their own, not against kColumns;
        // change both together.
        for (int n = 1; n <= 40; ++n) {
            Insert(L"ReportAnalysis",
                   {{L"NutrientKey", Variant::FromI4(n)},
                    {L"Description", Variant::FromUtf8("Nutrient" + std::to_string(n) + ", total (mg)")},
                    {L"DisplayValue", Variant::FromUtf8("12.5")},
                    {L"Per100gValue", Variant::FromUtf8("5.0")},
                    {L"LabelValue", Variant::FromUtf8("10")},
                    {L"LabelPercent", Variant::FromUtf8("4%")},
                    {L"RDI", Variant::FromUtf8("300")},
                    {L"PercentRDI", Variant::FromUtf8("4%")}});
        }
    }
    // The PDF's text; empty (and a failure) when the report takes more
    // pages than most.
    QString Print(const std::string& name, const QTemporaryDir& folder, int most = 1000)
    {
        std::string error;
        auto report =
            reportengine::CReport::Open(":/reports/AdditionalReports/Recipe/" + name + ".xml", error);
        // An ASSERT cannot leave a function that returns a value, so the failure is recorded and a
        // null report is then left by hand.
        EXPECT_TRUE(report) << error;
        if (!report)
            return QString();
        // The connection and the parameters below have to be in place before ReadData fetches the
        // rows.
        report->LogOnReportTables(conn_);
        // A parameter the report does not have is passed over. ReportKey gets kKey, OwnerId gets
        // kOwner and DocumentType gets 2.
        for (const char* parameter : {"ReportKey", "OwnerId", "DocumentType"}) {
            if (auto* field = report->GetParameterByName(parameter))
                field->AddCurrentValue(std::string(parameter) == "ReportKey" ? kKey
                                       : std::string(parameter) == "OwnerId" ? kOwner
                                                                             : 2);
        }
        if (auto* days = report->GetParameterByName("NumberOfDays"))
            days->AddCurrentValue(QStringLiteral("1"));
        EXPECT_TRUE(report->ReadData(error)) << error;
        const QString pdf = folder.filePath(QString::fromStdString(name) + QStringLiteral(".pdf"));
        reportengine::CReportRenderer renderer(*report);
        renderer.Paginate();
        pages_ = renderer.GetPageCount();
        // The count is known once Paginate has run, so a layout with too many pages stops here,
        // before a PDF is written and read back.
        if (pages_ > most) {
            ADD_FAILURE() << name << " takes " << pages_ << " pages";
            return QString();
        }
        EXPECT_TRUE(renderer.RenderToPdf(pdf.toStdString(), error)) << error;
        // When this variable names a folder, a copy of the PDF is kept there; the temporary folder
        // is deleted at the end of the test.
        const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        if (!shots.isEmpty())
            QFile::copy(pdf, shots + QStringLiteral("/large-") + QString::fromStdString(name) +
                                 QStringLiteral(".pdf"));
        // The dash sends the text to standard output, where a form feed ends each page.
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(process.waitForFinished(120000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    int pages_ = 0;
    // Counts how many of the numbers 1 to last occur at least once, not how often. The word
    // boundaries keep Item1 from being found in Item10, and a word printed twice still counts as
    // one.
    static int CountWords(const QString& text, const QString& prefix, int last)
    {
        int found = 0;
        for (int n = 1; n <= last; ++n) {
            const QRegularExpression word(QStringLiteral("\\b%1%2\\b").arg(prefix).arg(n));
            found += word.match(text).hasMatch() ? 1 : 0;
        }
        return found;
    }
};

TEST_P(LargeRecipeReports, EveryReportPrintsEverythingOfALargeRecipe)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        FAIL() << "pdftotext is not installed (tools/install-deps installs it)";
    FillTables();
    QTemporaryDir folder;
    // The recipe's name stands whole at the top of each.
    for (const char* name : {"Analysis", "Nutrition Card", "Recipe Spreadsheet", "Profile Comparison",
                             "ProteinQuality", "Nutrient by Ingredient"}) {
        SCOPED_TRACE(name);
        // Line breaks become single blanks, so a phrase that wraps in the PDF still matches.
        const QString text = Print(name, folder).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("(Restaurant Batch of 200 Items)")));
        if (std::string(name) == "Analysis" || std::string(name) == "Nutrition Card") {
            EXPECT_EQ(CountWords(text, QStringLiteral("Item"), kItems), kItems);
            EXPECT_TRUE(text.contains(QStringLiteral("Tree Nuts (Almond)")));
            EXPECT_TRUE(text.contains(QStringLiteral("Keep refrigerated.")));
        }
        if (std::string(name) != "Recipe Spreadsheet" && std::string(name) != "Nutrient by Ingredient") {
            EXPECT_EQ(CountWords(text, QStringLiteral("Nutrient"), 40), 40);
        }
        if (std::string(name) == "Recipe Spreadsheet") {
            EXPECT_EQ(CountWords(text, QStringLiteral("Food"), kItems), kItems);
            EXPECT_EQ(CountWords(text, QStringLiteral("Nutr"), kColumns), kColumns);
            EXPECT_TRUE(text.contains(QStringLiteral("40.5")));
        }
    }
}

// A statement of 20,000 characters on the reports that print it: the
// statement stands once and runs on over a few pages, each word printed once;
// the nutrients stand under their captions on every page.
TEST_P(LargeRecipeReports, AVeryLongStatementPrintsEachWordOnceOnFewPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        FAIL() << "pdftotext is not installed (tools/install-deps installs it)";
    std::vector<std::string> words;
    std::string statement;
    for (int item = 1; item <= kItems; ++item)
        words.push_back("Item" + std::to_string(item));
    // Parts 1 to 200 go into the items, as in "Item1 (Part1)"; later ones are appended. Since a
    // word in the middle can change, the statement is rebuilt on each pass. It ends with Part1922
    // at 20,003 characters.
    for (int part = 1; statement.size() < 20000; ++part) {
        const std::string word = "Part" + std::to_string(part);
        if (part <= kItems)
            words[static_cast<std::size_t>(part - 1)] += " (" + word + ")";
        else
            words.push_back(word);
        statement.clear();
        for (const std::string& w : words)
            statement += (statement.empty() ? "" : ", ") + w;
    }
    ASSERT_GE(statement.size(), 20000u);
    FillTables(statement);
    QTemporaryDir folder;
    const QStringList statementWords = QString::fromStdString(statement).split(
        QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), Qt::SkipEmptyParts);
    // The card's statement column holds well over 1,500 characters a page,
    // the analysis' full width over 3,000.
    for (const auto& [name, perPage] :
         {std::pair<const char*, int>{"Nutrition Card", 1500}, {"Analysis", 3000}}) {
        SCOPED_TRACE(name);
        // For 20,003 characters this allows 2 + 13 = 15 pages of the card and 2 + 6 = 8 of the
        // analysis.
        const int most = 2 + static_cast<int>(statement.size()) / perPage;
        // The text is not simplified here, because that would turn the form feeds needed below
        // into blanks.
        const QString text = Print(name, folder, most);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_LE(pages_, most);
        EXPECT_GE(pages_, 3);
        // Looking up a word that was not printed yields 0, so a lost word and a doubled one both
        // differ from 1.
        std::map<QString, int> printed;
        for (const QString& word :
             text.split(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), Qt::SkipEmptyParts))
            ++printed[word];
        for (const QString& word : statementWords)
            EXPECT_EQ(printed[word], 1) << word.toStdString();
        // The caption must not come back on the pages where the statement runs on.
        EXPECT_EQ(printed[QStringLiteral("Ingredients")], 1);
        EXPECT_EQ(CountWords(text, QStringLiteral("Nutrient"), 40), 40);
        // A page without nutrient rows needs no caption, so it is passed over.
        for (const QString& page : text.split(QLatin1Char('\f'))) {
            if (page.contains(QStringLiteral(", total (mg)"))) {
                EXPECT_TRUE(page.contains(QStringLiteral("% DV"))) << page.left(200).toStdString();
            }
        }
    }
}

KORVANA_ON_BOTH_BACKENDS(LargeRecipeReports);

} // namespace
