// The line sections of a document report: the update road that rebuilds
// the one text column only for exactly the column hint, one row per line,
// and the allergen statement text of stored and made statements.

#include "app/ItemDocuments.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/AuditItem.h"
#include "foodmodel/AuditList.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DateText.h"
#include "labelgen/core/LabelProxy.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using reports_test::ReportPreferencesScope;

namespace {

// Gives the section handlers under test the parent they are constructed with. It hands out its own
// document handler and creates no sections, so a handler can be driven alone.
class NoDocument : public CDocumentReportHandler
{
public:
    // Points into this object, so a NoDocument has to outlive every handler built on it; the tests
    // declare it before the handler, which is then destroyed first.
    CReportDocumentHandler* GetDocumentHandler() override { return &document; }
    CReportSection* CreateSection(int) override { return nullptr; }
    CReportDocumentHandler document;
};

// Takes its text from a field that the test fills, and counts the calls of UpdateColumns while
// still passing them on, so column rebuilds can be told apart from plain refills of the rows.
class FixedParagraph : public CParagraphReportHandler
{
public:
    using CParagraphReportHandler::CParagraphReportHandler;
    // Returns the field itself, so lines assigned after Attach are the ones the next Update reads.
    std::vector<std::string>& GetLines() override { return lines; }
    void UpdateColumns(CXTPReportControl* control) override
    {
        // Counted before the base class does its work, so the number stands for calls, whatever
        // the base then does with the columns.
        ++columnRebuilds;
        CParagraphReportHandler::UpdateColumns(control);
    }
    std::vector<std::string> lines;
    int columnRebuilds = 0;
};

// Reads the records rather than the visible rows, and only the first item of each, since a
// paragraph has one column. The result is in record order and can be compared directly with the
// handler's lines.
std::vector<std::string> Cells(CXTPReportControl& control)
{
    std::vector<std::string> cells;
    for (int i = 0; i < control.GetRecords()->GetCount(); ++i)
        cells.push_back(control.GetRecords()->GetAt(i)->GetItem(0)->GetCaption(nullptr).toStdString());
    return cells;
}

} // namespace

// Runs several hints through one handler and one control, so what an earlier update built is still
// there for the next. The order of the cases matters: the first one creates the column that the
// other three expect to find.
TEST(ParagraphSections, OnlyTheExactColumnHintRebuildsTheColumn)
{
    ReportPreferencesScope prefs;
    NoDocument document;
    FixedParagraph handler(&document);
    CXTPReportControl control;
    handler.Attach(&control, nullptr, nullptr);
    handler.lines = {"Sugar, butter,", "milk."};
    struct Case
    {
        std::uint32_t hint;
        int columnRebuilds;
    };
    // A running total, because the handler's counter is not reset between cases: it becomes 1 with
    // the first hint and has to stay 1 for the other three.
    int expectedRebuilds = 0;
    // The second case adds a bit to the column hint and expects no rebuild, which pins that the
    // hint is compared as a whole value and not tested as a mask.
    for (const Case c : {Case{kUpdateColumnsHint, 1}, Case{kUpdateColumnsHint | 1U, 0}, Case{0, 0},
                         Case{kFoodlistItemEditHint, 0}}) {
        SCOPED_TRACE(c.hint);
        handler.Update(c.hint);
        expectedRebuilds += c.columnRebuilds;
        EXPECT_EQ(handler.columnRebuilds, expectedRebuilds);
        EXPECT_EQ(control.GetColumns()->GetCount(), 1);
        // Checked after every hint: rows are refilled even when the column is left alone, and
        // repeated updates must replace the two rows, not add to them.
        EXPECT_EQ(Cells(control), handler.lines);
    }
    // No lines: no column and no rows.
    handler.lines.clear();
    // The column hint is needed here, since a plain update would not touch the column left from
    // the loop.
    handler.Update(kUpdateColumnsHint);
    EXPECT_EQ(control.GetColumns()->GetCount(), 0);
    EXPECT_EQ(control.GetRecords()->GetCount(), 0);
}

// Sets the same stored texts for every case and varies only the switches, so each difference in
// the expected text comes from a switch. The main statements of the shown languages come first,
// one per line, then a blank line, then the additional ones.
TEST(ParagraphSections, AllergenStatementTextOfStoredAndMadeStatements)
{
    struct Case
    {
        const char* name;
        // The two stored flags choose, separately for the main and the additional statement,
        // between the stored text and one made from the recipe's items.
        bool storedMain, storedAdditional, french, spanish, upperCase;
        std::string expected;
    };
    // In the first case Spanish is on but its stored text has no additional part, so the part
    // after the blank line holds English alone. In the last case the texts are stored too, but
    // both flags are off and the made statements are empty, so nothing is left, not even a line
    // break.
    const std::vector<Case> cases = {
        {"French off, Spanish on", true, true, false, true, false,
         "Contains milk.\r\nContiene leche.\r\n\r\nMay contain nuts."},
        {"both languages", true, true, true, true, false,
         "Contains milk.\r\nContient lait.\r\nContiene leche.\r\n\r\nMay contain nuts.\r\nPeut contenir "
         "noix."},
        {"upper case", true, true, false, false, true, "CONTAINS MILK.\r\n\r\nMAY CONTAIN NUTS."},
        // Made statements of a recipe without items are empty: no blank line.
        {"stored main only", true, false, false, false, false, "Contains milk."},
        {"nothing stored", false, false, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportPreferencesScope prefs;
        prefs.preferences.ShowFrench = c.french ? 1 : 0;
        prefs.preferences.ShowSpanish = c.spanish ? 1 : 0;
        prefs.preferences.AllergenStmtForceUpperCase = c.upperCase ? 1 : 0;
        CRecipe recipe(-1, 1, CRecipe::kDataType);
        CAllergenStatementInfo stored;
        // The part before the bar is the main statement and the part after it the additional one.
        // The second argument is the language: 1 English, 2 French, 3 Spanish.
        stored.SetAllergenStatement("Contains milk.|May contain nuts.", 1);
        stored.SetAllergenStatement("Contient lait.|Peut contenir noix.", 2);
        // No "|": the whole text is the main statement, no additional one.
        stored.SetAllergenStatement("Contiene leche.", 3);
        recipe.SetAllergenStatementInfo(stored);
        recipe.SetUseStaticAllergenStatement(c.storedMain);
        recipe.SetUseStaticAdditionalAllergenStatement(c.storedAdditional);
        EXPECT_EQ(BuildAllergenStatementsText(recipe), c.expected);
        // The recipe's name is not the report's to print here: a "|" in it
        // changes nothing.
        recipe.SetName("Oil | canola \"x\", y");
        EXPECT_EQ(BuildAllergenStatementsText(recipe), c.expected);
    }
}

// French has an alternate name as well but is switched off, so its block has to be missing
// completely, with only one blank line between the English and the Spanish block.
TEST(ParagraphSections, IngredientStatementBlocksFollowTheLanguageSwitches)
{
    ReportPreferencesScope prefs;
    prefs.preferences.ShowFrench = 0;
    prefs.preferences.ShowSpanish = 1;
    CRecipe recipe(-1, 1, CRecipe::kDataType);
    // This is a local copy, so the names reach the recipe only through the
    // SetIngredientStatementInfo call below.
    CIngredientStatementInfo info = recipe.GetIngredientStatementInfo();
    info.SetAltName("Apple bowl", 1);
    info.SetAltName("Bol de pommes", 2);
    info.SetAltName("Tazon de manzana", 3);
    recipe.SetIngredientStatementInfo(info);
    std::string english;
    std::string spanish;
    // The statement texts are taken from the recipe instead of being written out, so the test pins
    // the headings, the order and the line breaks around them and not the wording of the
    // statements.
    recipe.GetIngredientStatementText(english, 1, false, false, false, true);
    recipe.GetIngredientStatementText(spanish, 3, false, false, false, true);
    EXPECT_EQ(CIngredientStatementReportHandler::BuildStatementText(recipe),
              "English Alt. Name: Apple bowl\r\n" + english +
                  "\r\n\r\nSpanish Alt. Name: Tazon de manzana\r\n" + spanish);
}

namespace {

// Supplies the formatting an audit list needs with a fixed date format, so the expected dates do
// not depend on the machine's settings.
class PlainAuditList : public CAuditList
{
public:
    std::string GetDateFormat() const override { return "%m/%d/%Y"; }
    std::string FormatDateTime(const SYSTEMTIME& time, const std::string& format) const override
    {
        return FormatDate(time, format);
    }
    std::unique_ptr<CAuditList> CreateNew() const override { return std::make_unique<PlainAuditList>(); }
};

// Seconds, milliseconds and the day of the week stay zero through the value initialisation. The
// numbers are cast without a range check, so callers have to pass a real date and time.
SYSTEMTIME Utc(int year, int month, int day, int hour, int minute)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    return time;
}

} // namespace

// Updates twice: first with the column hint and no audit list, then with hint 0 and two entries.
// The second update relies on the columns that the first one built.
TEST(ParagraphSections, TheAuditTrailHasFourColumnsAndOneRowPerEntry)
{
    ReportPreferencesScope prefs;
    CRecipeDoc document;
    // An MFC document with this flag set deletes itself when its last view goes; this one lives on
    // the stack and must not be deleted.
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::make_unique<CRecipe>(-1, 1, CRecipe::kDataType));
    NoDocument report;
    // The audit handler is given only the report, so this is its way to the document and the
    // recipe's audit trail. It has to be set before the first update.
    report.document.SetDocument(&document);
    CAuditReportHandler handler(&report);
    CXTPReportControl control;
    handler.Attach(&control, nullptr, nullptr);
    // Without an audit list: the columns and no rows.
    handler.Update(&control, kUpdateColumnsHint);
    // Has to stop the test on failure, because the loop below reads the columns by index.
    ASSERT_EQ(control.GetColumns()->GetCount(), 4);
    std::vector<std::string> captions;
    for (int i = 0; i < 4; ++i)
        captions.push_back(handler.GetColumnProperties(i)->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Date", "Time", "Owner", "Comment"}));
    EXPECT_EQ(control.GetRecords()->GetCount(), 0);

    auto list = std::make_unique<PlainAuditList>();
    const std::vector<std::tuple<SYSTEMTIME, std::string, std::string>> entries = {
        {Utc(2024, 3, 5, 14, 7), "Dana", "Created"}, {Utc(2024, 11, 20, 9, 30), "Lee", "Milk raised"}};
    for (const auto& [when, owner, comment] : entries) {
        CAuditItem entry;
        entry.SetModifyDate(when);
        entry.SetOwnerName(owner);
        entry.SetComment(comment);
        list->Add(entry);
    }
    // The unique_ptr gives up the list here and will no longer delete it; the audit handler
    // receives the raw pointer.
    document.GetBaseFood()->GetAuditHandler().SetAuditList(list.release());
    handler.Update(&control, 0);
    ASSERT_EQ(control.GetRecords()->GetCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const auto& [when, owner, comment] = entries[static_cast<std::size_t>(row)];
        // Entries hold UTC and the report shows local time. The expected text goes through the
        // same conversion, so the test holds in any time zone: 14:07 UTC reads 09:07 AM where
        // local time is five hours behind.
        const SYSTEMTIME local = UTCToLocalSystemTime(when);
        CXTPReportRecord* record = control.GetRecords()->GetAt(row);
        ASSERT_EQ(record->GetItemCount(), 4);
        EXPECT_EQ(record->GetItem(0)->GetCaption(nullptr).toStdString(), FormatDate(local, "%m/%d/%Y"));
        EXPECT_EQ(record->GetItem(1)->GetCaption(nullptr).toStdString(), FormatDate(local, "%I:%M %p"));
        EXPECT_EQ(record->GetItem(2)->GetCaption(nullptr).toStdString(), owner);
        EXPECT_EQ(record->GetItem(3)->GetCaption(nullptr).toStdString(), comment);
        // Every column sorts by the entry's date.
        EXPECT_EQ(record->GetItem(3)->GetSortPriority(), SystemTimeToSortKey(when));
    }
}
