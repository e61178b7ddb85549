// Nothing printed is lost: growing texts push what follows and run over
// pages, texts that may not grow show that they were cut, repeated columns
// continue on pages beside, and a blank band takes no room. Checked on what
// is drawn and, where the tools are there, on the PDF itself.

#include "platform/ado/Connection.h"
#include "platform/reportengine/RecordingDevice.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportRenderer.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using korvana::test::SchemaTest;
using namespace reportengine;

namespace {

// A twip is 1/1440 inch, so at this resolution one device unit is one twip. The recorded positions
// can therefore be compared directly with the left, top, height and margin numbers in the report
// definitions below.
constexpr int kTwipDpi = 1440;

// A short page (3 inches) so that a long statement runs over pages.
const char* const kStatementReport = R"(<report name="Card" pageWidth="12240" pageHeight="4320" margin="360">
  <parameter name="ReportKey"/><parameter name="OwnerId"/>
  <table name="ReportLabel" alias="Label">
    <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
  </table>
  <table name="ReportImage" alias="Header">
    <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
    <link column="ImageEnum" value="1"/>
  </table>
  <area kind="pageHeader">
    <section name="Header" height="1000" suppressBlank="true">
      <text name="HeaderText" left="0" top="0" width="4000" height="300"> </text>
      <blob name="HeaderBitmap" field="Header.ImageData" left="4000" top="0" width="1000" height="1000"/>
    </section>
  </area>
  <area kind="reportFooter">
    <section name="Statements" height="1200">
      <text name="IngredientsCaption" left="0" top="0" width="11520" height="260" bold="true">Ingredients</text>
      <field name="IngredientStatement" canGrow="true" field="Label.IngredientStatement" left="0" top="260" width="11520" height="260"/>
      <text name="NotesCaption" left="0" top="600" width="11520" height="260" bold="true">Notes</text>
      <field name="Notes" field="Label.Notes" left="0" top="860" width="3000" height="260"/>
    </section>
  </area>
  <area kind="pageFooter">
    <section name="Footer" height="300">
      <field name="PageNofM" special="PageNofM" left="0" top="0" width="3000" height="300"/>
    </section>
  </area>
</report>)";

// Ingredient names of a 200-item recipe: about 2,000 characters.
std::string LongStatement()
{
    std::string statement;
    // The separator goes before each item but the first, giving "Ingredient1, Ingredient2" with
    // none left over at the end. No name holds a space, so a line can break only between names.
    for (int i = 1; i <= 200; ++i)
        statement += (i > 1 ? ", " : "") + std::string("Ingredient") + std::to_string(i);
    return statement;
}

// Splits on whitespace and commas alike and drops empty parts, so "Word1, Word2" gives two words
// wherever the lines were broken. Comparing two such lists shows a word that was lost, doubled or
// out of order, but not a missing comma.
QStringList Words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
}

// What was drawn, by page: pages[0] holds the texts of the first page. The sizes are those the
// renderer reports, which the tests compare with twips from the definitions.
struct Printed
{
    std::vector<std::vector<RecordedText>> pages;
    int pageWidth = 0;
    int pageHeight = 0;
};

// Paginates and draws with a renderer of its own, so a second call on the same report lays it out
// afresh and shows changes made in between.
Printed Print(CReport& report)
{
    CReportRenderer renderer(report);
    // The page count that bounds the loop below comes from this call.
    renderer.Paginate();
    Printed printed;
    printed.pageWidth = renderer.GetPageWidth();
    printed.pageHeight = renderer.GetPageHeight();
    CRecordingPaintDevice device(QSize(printed.pageWidth, printed.pageHeight), kTwipDpi);
    for (int page = 0; page < renderer.GetPageCount(); ++page) {
        QPainter painter(&device);
        renderer.RenderPage(painter, page, kTwipDpi);
        // The painter is ended before the page's texts are read, and the device moves on only
        // after that, so that the loop's page number and the device's page stay in step.
        painter.end();
        printed.pages.push_back(device.TextsOnPage(page));
        device.NewPage();
    }
    return printed;
}

// Matches the whole text, so "Ingredients" is not found in a line that merely starts with it. The
// first match wins, and null means none. The pointer leads into the caller's vector and is good
// only while that vector lives and is unchanged.
const RecordedText* Find(const std::vector<RecordedText>& texts, const QString& text)
{
    const auto found =
        std::find_if(texts.begin(), texts.end(), [&](const RecordedText& t) { return t.text == text; });
    return found == texts.end() ? nullptr : &*found;
}

// The words of a PDF's text; a failure, and empty, when pdftotext is missing.
QString PdfText(CReport& report, const QTemporaryDir& folder)
{
    // A missing tool is recorded as a failure but does not stop the test. The empty result lets
    // callers skip their PDF checks, so the checks on the drawn texts still count.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        ADD_FAILURE() << "pdftotext is not installed (tools/install-deps installs it)";
        return QString();
    }
    // The file lies in the caller's temporary folder and goes when that folder object is
    // destroyed, which is why the folder is handed in.
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    CReportRenderer renderer(report);
    std::string error;
    EXPECT_TRUE(renderer.RenderToPdf(pdf.toStdString(), error)) << error;
    // Kept for a look when shots are asked for.
    const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    if (!shots.isEmpty()) {
        // A parameterized test's name has a slash and its parameter after it. Only the part before
        // the slash is kept, as a slash cannot stand in a file name. QFile::copy does not
        // overwrite, so a copy already there under that name stays.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QFile::copy(pdf, shots + QChar('/') + QString::fromUtf8(test->name()).section(QChar('/'), 0, 0) +
                             QStringLiteral(".pdf"));
    }
    QProcess process;
    // The dash as output name makes pdftotext write to its standard output, which is read once the
    // process has ended.
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

class ReportGrowthTest : public SchemaTest
{
protected:
    // Builds a report from its definition and fills it: the tables are logged on and both
    // parameters set before the data is read. Gives null if the definition cannot be parsed, so
    // callers assert on the result. A failed read is recorded but still returns the report.
    std::unique_ptr<CReport> Open(const char* xml, int reportKey)
    {
        std::string error;
        auto report = CReport::FromText(xml, "Report.xml", error);
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one. The null check below does the leaving instead.
        EXPECT_TRUE(report) << error;
        if (!report)
            return report;
        report->LogOnReportTables(conn_);
        report->GetParameterByName("ReportKey")->AddCurrentValue(reportKey);
        report->GetParameterByName("OwnerId")->AddCurrentValue(1);
        EXPECT_TRUE(report->ReadData(error)) << error;
        return report;
    }
    // The owner is always 1, the same value that Open passes as OwnerId; the two must agree for
    // the report's link to find the row.
    void AddLabel(int reportKey, const std::string& statement, const std::string& notes)
    {
        conn_->Execute(L"INSERT INTO ReportLabel (ReportKey, OwnerId, IngredientStatement, Notes) "
                       L"VALUES (?, 1, ?, ?)",
                       {ado::Variant::FromI4(reportKey), ado::Variant::FromUtf8(statement),
                        ado::Variant::FromUtf8(notes)});
    }
};

// The statement of a 200-item recipe grows, runs over pages without losing
// a word or running into the footer, and pushes the notes below its end; the
// notes, which may not grow, end with an ellipsis where they were cut.
TEST_P(ReportGrowthTest, GrowingStatementRunsOverPagesAndPushesWhatFollows)
{
    const std::string statement = LongStatement();
    // 200 names of 10 letters, 492 digits and 199 separators of two characters make 2,890
    // characters. This guards the premise of the test: a shortened statement might fit one page
    // and prove nothing.
    ASSERT_GT(statement.size(), 1900u);
    const std::string notes = "Keep refrigerated below four degrees and use within three days of opening";
    AddLabel(3, statement, notes);
    auto report = Open(kStatementReport, 3);
    ASSERT_TRUE(report);
    const Printed printed = Print(*report);
    ASSERT_GT(printed.pages.size(), 1u);

    QString drawn;
    double statementBottom = 0;
    int statementPage = 0;
    // The footer is 300 high and stands on the bottom margin of 360, so on a page of 4320 its top
    // is at 3660.
    const int footerTop = printed.pageHeight - 360 - 300;
    for (std::size_t page = 0; page < printed.pages.size(); ++page) {
        for (const RecordedText& text : printed.pages[page]) {
            // Each line of the statement begins with an item name, which tells its lines from the
            // other texts. The caption "Ingredients" shares the prefix and is left out by its full
            // text.
            if (text.text.startsWith(QStringLiteral("Ingredient")) &&
                text.text != QStringLiteral("Ingredients")) {
                // The added space keeps the last name of one line from joining the first name of
                // the next.
                drawn += text.text + QStringLiteral(" ");
                // Overwritten by each line, so after the loops the position and page are those of
                // the line drawn last.
                statementBottom = text.origin.y();
                statementPage = static_cast<int>(page);
            }
            // The page number is the one text that belongs in the footer, so it is exempt from the
            // limit.
            if (!text.text.startsWith(QStringLiteral("Page "))) {
                EXPECT_LT(text.origin.y(), footerTop) << text.text.toStdString() << " on page " << page;
            }
        }
        EXPECT_NE(Find(printed.pages[page],
                       QStringLiteral("Page %1 of %2").arg(page + 1).arg(printed.pages.size())),
                  nullptr);
    }
    // Compared in order over all pages together, so a name dropped or repeated at a page break
    // fails here.
    EXPECT_EQ(Words(drawn), Words(QString::fromStdString(statement)));

    // The notes follow the statement's last line on its page.
    const RecordedText* caption = Find(printed.pages[static_cast<std::size_t>(statementPage)], "Notes");
    // The caption is sought only on the page where the statement ended, and the check is fatal
    // because the pointer is used next.
    ASSERT_NE(caption, nullptr);
    EXPECT_GT(caption->origin.y(), statementBottom);
    // Without this flag the test would pass if the notes were not drawn at all, since the checks
    // inside the loop would never run.
    bool cut = false;
    for (const RecordedText& text : printed.pages[static_cast<std::size_t>(statementPage)]) {
        if (text.text.startsWith(QStringLiteral("Keep"))) {
            cut = true;
            // U+2026 is the single ellipsis character, not three dots. The length check after it
            // makes sure that text was really dropped, not just an ellipsis added.
            EXPECT_TRUE(text.text.endsWith(QChar(0x2026))) << text.text.toStdString();
            EXPECT_LT(text.text.size(), static_cast<int>(notes.size()));
        }
    }
    EXPECT_TRUE(cut);

    QTemporaryDir folder;
    const QString pdf = PdfText(*report, folder);
    if (!pdf.isEmpty()) {
        // The comma in "Ingredient1," tells it from "Ingredient10,"; the last item has no comma
        // after it. The three names sample the start, middle and end of the statement.
        for (const char* word : {"Ingredient1,", "Ingredient100,", "Ingredient200", "Notes", "Keep"})
            EXPECT_TRUE(pdf.contains(QLatin1String(word))) << word;
        EXPECT_TRUE(pdf.contains(QChar(0x2026)));
    }
}

// A growing field far taller than a page, in each area a definition may put
// it: the field runs on over pages from where each page stopped, every word
// once, and the page count follows the content; the rows follow it, under
// their captions on every page they run on to.
std::string TallReport(const std::string& area)
{
    // The field starts one line high and may grow, so its final height comes from the statement
    // alone.
    const std::string tall =
        R"(<section name="Tall" height="600">
      <text name="TallCaption" left="0" top="0" width="11520" height="260" bold="true">Statement</text>
      <field name="TallField" canGrow="true" field="Label.IngredientStatement" left="0" top="280" width="11520" height="260"/>
    </section>)";
    // Puts the tall section after the area's own sections, and leaves out an area that would have
    // none. For "pageHeader" the page header holds just the tall section and no report header is
    // written; for "pageFooter" the tall section follows the page number.
    const auto areaText = [&](const std::string& kind, const std::string& sections) {
        const std::string all = sections + (kind == area ? tall : std::string());
        return all.empty() ? std::string() : "<area kind=\"" + kind + "\">" + all + "</area>";
    };
    return R"(<report name="Tall" pageWidth="12240" pageHeight="4320" margin="360">
  <parameter name="ReportKey"/><parameter name="OwnerId"/>
  <table name="ReportLabel" alias="Label">
    <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
  </table>
  <table name="ReportDetails" alias="Details" detail="true" order="RowOrder">
    <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
  </table>)" +
           areaText("reportHeader", "") + areaText("pageHeader", "") +
           areaText("groupHeader", R"(<section name="Captions" height="300" repeatOnEachPage="true">
      <text name="RowCaption" left="0" top="0" width="3000" height="280" bold="true">Caption</text></section>)") +
           areaText("detail", R"(<section name="Row" height="260">
      <field name="Component" field="Details.Component" left="0" top="0" width="3000" height="260"/></section>)") +
           areaText("reportFooter", "") + areaText("pageFooter", R"(<section name="Footer" height="300">
      <field name="PageNofM" special="PageNofM" left="6000" top="0" width="3000" height="300"/></section>)") +
           "</report>";
}

TEST_P(ReportGrowthTest, AFieldTallerThanAPageRunsOnOnceAndTheReportEnds)
{
    constexpr int kRows = 20;
    std::string statement;
    // Stops at the first word that brings the text to 20,000 characters, which is Word2111. The
    // numbers make every word unique, so one printed twice or missing can be told by name.
    for (int word = 1; statement.size() < 20000; ++word)
        statement += (word > 1 ? ", " : "") + std::string("Word") + std::to_string(word);
    AddLabel(7, statement, "");
    for (int row = 1; row <= kRows; ++row)
        conn_->Execute(
            L"INSERT INTO ReportDetails (ReportKey, OwnerId, RowOrder, Component) VALUES (7, 1, ?, ?)",
            {ado::Variant::FromI4(row), ado::Variant::FromUtf8("Row" + std::to_string(row))});
    // The same rows serve every area; only the definition changes, and each turn reads them into a
    // new report.
    for (const char* area : {"reportHeader", "pageHeader", "groupHeader", "reportFooter", "pageFooter"}) {
        // Adds the area's name to any failure inside this turn of the loop.
        SCOPED_TRACE(area);
        std::string error;
        auto report = CReport::FromText(TallReport(area), "Tall.xml", error);
        ASSERT_TRUE(report) << error;
        report->LogOnReportTables(conn_);
        report->GetParameterByName("ReportKey")->AddCurrentValue(7);
        report->GetParameterByName("OwnerId")->AddCurrentValue(1);
        ASSERT_TRUE(report->ReadData(error)) << error;
        CReportRenderer renderer(*report);
        renderer.Paginate();
        // At least a third of each page's height is body, so a field of n
        // lines and the rows take a few pages more than their height.
        const int pages = renderer.GetPageCount();
        // Checked before anything is drawn, so a page count out of all proportion ends the test
        // here instead of drawing those pages first.
        ASSERT_LT(pages, 100) << "the pages do not follow the content";
        const Printed printed = Print(*report);
        QString words;
        int lines = 0;
        std::map<QString, int> rows;
        for (std::size_t page = 0; page < printed.pages.size(); ++page) {
            // The page height stands for "no row on this page". Any row found lowers it, and the
            // caption check below is made only when that happened.
            double firstRow = printed.pageHeight;
            const RecordedText* caption = Find(printed.pages[page], "Caption");
            for (const RecordedText& text : printed.pages[page]) {
                // The limit here is the bottom margin, at 4320 - 360 = 3960, and not the footer's
                // top, because the tall field may itself stand in the footer.
                EXPECT_LT(text.origin.y(), printed.pageHeight - 360) << text.text.toStdString();
                // Each drawn piece of the statement counts as one line, and that count feeds the
                // page limit below.
                if (text.text.startsWith(QStringLiteral("Word"))) {
                    words += text.text + QLatin1Char(' ');
                    ++lines;
                }
                if (text.text.startsWith(QStringLiteral("Row"))) {
                    ++rows[text.text];
                    firstRow = std::min(firstRow, text.origin.y());
                }
            }
            // Rows on a page stand under their captions.
            if (firstRow < printed.pageHeight) {
                ASSERT_NE(caption, nullptr) << "page " << page;
                EXPECT_LT(caption->origin.y(), firstRow) << "page " << page;
            }
        }
        EXPECT_EQ(Words(words), Words(QString::fromStdString(statement)));
        // Allows one page for every five lines and rows, rounded down, plus two: 100 lines and 20
        // rows may take up to 26 pages. Nearly empty pages would break this limit even if every
        // word were printed.
        EXPECT_LE(pages, (lines + kRows) / 5 + 2) << lines << " lines";
        // Twenty different names and then a count of one for each: together they show that no row
        // was lost or repeated at a page break.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
        for (const auto& [row, count] : rows)
            EXPECT_EQ(count, 1) << row.toStdString();
    }
}

// A band left out where it is blank gives its room to the body; filled, it
// stands on every page.
TEST_P(ReportGrowthTest, BlankBandTakesNoRoom)
{
    AddLabel(4, "Water, salt", "");
    auto report = Open(kStatementReport, 4);
    ASSERT_TRUE(report);
    // Prints anew at each call, so it sees the text changed below. A missing caption gives -1,
    // which fails both lower limits instead of passing as a small position.
    const auto captionTop = [&] {
        const Printed printed = Print(*report);
        const RecordedText* caption = Find(printed.pages.at(0), "Ingredients");
        return caption == nullptr ? -1.0 : caption->origin.y();
    };
    const double bare = captionTop();
    // With the band left out, the caption stands just under the top margin, between 360 and 660.
    // Had the band kept its height of 1000, the caption could not be above 1360.
    EXPECT_GT(bare, 360);
    EXPECT_LT(bare, 360 + 300);

    std::string error;
    CReportObject* text =
        CReport::FindReportObject(report->FindArea(kPageHeaderArea), kTextObject, "HeaderText", error);
    ASSERT_NE(text, nullptr) << error;
    // Only the text object changes and the data is not read again; the band now has something to
    // show, and the next print must give it its full height.
    text->SetText("Ulvo Kitchens");
    EXPECT_GT(captionTop(), 360 + 1000);
}

// Ingredient rows with 25 nutrient columns on a landscape page: every column
// is printed once, on pages beside the first, each repeating the names; the
// long names wrap and their rows grow.
const char* const kColumnsReport =
    R"(<report name="Sheet" pageWidth="12240" pageHeight="15840" margin="720" orientation="landscape">
  <parameter name="ReportKey"/><parameter name="OwnerId"/>
  <table name="ReportDetails" alias="Details" detail="true" order="RowOrder">
    <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
  </table>
  <table name="ReportHeader" alias="Headings">
    <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
  </table>
  <area kind="pageHeader">
    <section name="Columns" height="500">
      <text name="IngredientCaption" left="0" top="0" width="3600" height="480" size="8" bold="true">Ingredient</text>
      <field name="Heading" field="Headings.Col" repeat="Headings.ColumnCount" canGrow="true" left="3600" top="0" width="1080" height="480" size="8" bold="true" align="right"/>
    </section>
  </area>
  <area kind="detail">
    <section name="Ingredient" height="260">
      <field name="Component" canGrow="true" field="Details.Component" left="0" top="0" width="3600" height="260" size="8"/>
      <field name="Value" field="Details.Col" repeat="Headings.ColumnCount" left="3600" top="0" width="1080" height="260" size="8" align="right"/>
    </section>
  </area>
</report>)";

TEST_P(ReportGrowthTest, EveryRepeatedColumnIsPrintedOnPagesBeside)
{
    // Stored as ColumnCount, the field that both the headings and the values name as their repeat,
    // so the two run over the same number of columns.
    constexpr int kColumns = 25;
    std::wstring columns = L"ReportKey, OwnerId, ColumnCount";
    std::wstring marks = L"?, ?, ?";
    std::vector<ado::Variant> headings = {ado::Variant::FromI4(6), ado::Variant::FromI4(1),
                                          ado::Variant::FromI4(kColumns)};
    // Column names, placeholders and values grow in step and must stay equal in number and order:
    // three fixed ones and 25 repeated make 28 of each.
    for (int c = 1; c <= kColumns; ++c) {
        columns += L", Col" + std::to_wstring(c);
        marks += L", ?";
        headings.push_back(ado::Variant::FromUtf8("Nutrient" + std::to_string(c) + " (mg)"));
    }
    conn_->Execute(L"INSERT INTO ReportHeader (" + columns + L") VALUES (" + marks + L")", headings);
    const std::string longName =
        "Beverages, V8 SPLASH Smoothies, Peach Mango, with added sugar and vitamin C";
    // The long name goes to the middle row, so that there is a row below it to be pushed down.
    for (int row = 1; row <= 3; ++row) {
        std::vector<ado::Variant> values = {
            ado::Variant::FromI4(6), ado::Variant::FromI4(1), ado::Variant::FromI4(row),
            ado::Variant::FromUtf8(row == 2 ? longName : "Row" + std::to_string(row))};
        std::wstring names = L"ReportKey, OwnerId, RowOrder, Component";
        std::wstring params = L"?, ?, ?, ?";
        for (int c = 1; c <= kColumns; ++c) {
            names += L", Col" + std::to_wstring(c);
            params += L", ?";
            // Each value names its row and column, such as "v2.13", so one that is lost or printed
            // twice can be traced to its cell.
            values.push_back(ado::Variant::FromUtf8("v" + std::to_string(row) + "." + std::to_string(c)));
        }
        conn_->Execute(L"INSERT INTO ReportDetails (" + names + L") VALUES (" + params + L")", values);
    }
    auto report = Open(kColumnsReport, 6);
    ASSERT_TRUE(report);
    const Printed printed = Print(*report);
    // Landscape swaps the sides of the 12240 by 15840 page. Without the margins 14400 are left,
    // and without the names 10800, which is room for ten columns of 1080. The 25 columns thus
    // split into 10, 10 and 5.
    ASSERT_EQ(printed.pageWidth, 15840);
    // 10 columns of 1080 twips fit right of the names: 25 take three pages.
    ASSERT_EQ(printed.pages.size(), 3u);
    std::map<QString, int> seen;
    for (const auto& page : printed.pages) {
        // The caption and the row names do not repeat by column, so they must appear again on each
        // of the pages beside.
        EXPECT_NE(Find(page, "Ingredient"), nullptr);
        EXPECT_NE(Find(page, "Row3"), nullptr);
        for (const RecordedText& text : page) {
            ++seen[text.text];
            EXPECT_GE(text.origin.x(), 720);
            EXPECT_LE(text.origin.x(), 15840 - 720);
        }
    }
    for (int c = 1; c <= kColumns; ++c) {
        // A heading may be drawn whole or wrapped, with "(mg)" on a line of its own, so both forms
        // of its first line are counted and must add up to one. Looking up a text that was never
        // drawn gives zero, so a missing column fails here too.
        EXPECT_EQ(seen[QStringLiteral("Nutrient%1").arg(c)] + seen[QStringLiteral("Nutrient%1 (mg)").arg(c)],
                  1)
            << c;
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(seen[QStringLiteral("v%1.%2").arg(row).arg(c)], 1) << row << "." << c;
    }
    // The long name wraps and pushes the next row down, on every page.
    QString name;
    double lastLine = 0;
    for (const RecordedText& text : printed.pages[0]) {
        // Collects the wrapped lines by their being parts of the long name. Empty texts are shut
        // out because every string contains the empty one.
        if (QString::fromStdString(longName).contains(text.text) && !text.text.isEmpty() &&
            text.text != QStringLiteral("v")) {
            name += text.text + QStringLiteral(" ");
            lastLine = std::max(lastLine, text.origin.y());
        }
    }
    EXPECT_EQ(Words(name), Words(QString::fromStdString(longName)));
    // Row3 must start below the lowest line of the wrapped name, which shows that the row above
    // grew and the two do not overlap.
    EXPECT_GT(Find(printed.pages[0], "Row3")->origin.y(), lastLine);

    QTemporaryDir folder;
    const QString pdf = PdfText(*report, folder);
    if (!pdf.isEmpty()) {
        // Looks for the values of the last row, which stands below the grown one, across all the
        // columns and so on all three pages.
        for (int c = 1; c <= kColumns; ++c)
            EXPECT_TRUE(pdf.contains(QStringLiteral("v3.%1").arg(c))) << c;
    }
}

// Tests written with TEST_P run only once their fixture is instantiated with parameters. This is
// done once for the fixture, so a further TEST_P on it needs no line of its own.
KORVANA_ON_BOTH_BACKENDS(ReportGrowthTest);

} // namespace
