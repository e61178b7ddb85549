// Recipes read from text files into a database built from the fixture's
// foods: the fields and their messages, the items resolved and weighed, the
// matching policies, and what stays written when a recipe fails or the user
// cancels.

#include "exchange/ImportText.h"
#include "exchange/ImportPolicy.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ProcedureCatalogue.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/MeasureMap.h"
#include "search/SearchParameters.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/ScopedProcedure.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringConverter>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

using korvana::test::BackendTest;

namespace {

// Runs the text importer over small recipe files and checks what it logs, counts and stores. The
// two plain tests cover the cutting of fields and lines alone; the others write a file, import it
// into a freshly built database and read the recipes back by name, mostly judging them by their
// weight in grams. The fixture keeps the last importer and records messages, summaries and
// questions through the installed callbacks, so a test must read one run's results before it
// starts the next. The races replace catalogue procedures for a while to place a second writer
// between two steps of an import.
constexpr int kGram = 8;
constexpr int kCup = 3;
constexpr int kServing = 31;
// One of this measure is the whole recipe, so weighing a quantity of 1 gives the total of its
// items.
constexpr int kWholeItem = 99;

TEST(ImportTextFields, CutFieldHonoursBarsAndTheLastField)
{
    // A cut takes the field and its comma off the front of the line, so that repeated calls walk
    // through it. When no field can be cut, the line is left as it was and the field stays empty,
    // which the importer reports as a missing field.
    const struct
    {
        const char* line;
        bool last;
        bool cut;
        const char* field;
        const char* rest;
    } cases[] = {
        {"|Pasta, Large|,P1,Flour", false, true, "Pasta, Large", "P1,Flour"},
        {"P1,Flour", false, true, "P1", "Flour"},
        {",x", false, true, "", "x"},
        {"||,x", false, true, "", "x"},
        {"|a|b|,x", false, true, "a|b", "x"},
        // A field opening with "|" without a closing one is missing.
        {"|open, no close,x", false, false, "", "|open, no close,x"},
        {"no comma", false, false, "", "no comma"},
        {"", false, false, "", ""},
        // The last field is the whole rest, bars at its ends removed.
        {"12/01/2025,more", true, true, "12/01/2025,more", ""},
        {"|a, b|", true, true, "a, b", ""},
        {"", true, true, "", ""},
    };
    for (const auto& c : cases) {
        std::string rest = c.line;
        std::string field;
        EXPECT_EQ(CImportText::CutField(rest, field, c.last), c.cut) << c.line;
        EXPECT_EQ(field, c.field) << c.line;
        EXPECT_EQ(rest, c.rest) << c.line;
    }
}

TEST(ImportTextFields, LinesEndAtCarriageReturnsLineFeedsOrBoth)
{
    // Traced: "\r\n" ends "a" as one break, the lone "\r" ends "b", the first "\n" ends "c", the
    // second ends an empty line that is still delivered, and "d" counts though nothing ends it.
    std::istringstream file("a\r\nb\rc\n\nd");
    std::vector<std::string> lines;
    std::string line;
    while (CImportText::ReadLine(file, line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

// Cancels when asked to confirm the status of the named recipe.
class CancellingDisplay : public CRecordingProgressDisplay
{
public:
    // The status is compared whole, line feed included: for "R2" only "Importing R2\n" cancels, so
    // a recipe called "R22" would pass.
    explicit CancellingDisplay(std::string recipe) : m_status("Importing " + recipe + "\n") {}
    bool ConfirmCancel(std::string text) override
    {
        // The comparison comes first because the next line moves the text away. The base class
        // still records the status, but its own answer is dropped in favour of this one.
        const bool cancel = text == m_status;
        CRecordingProgressDisplay::ConfirmCancel(std::move(text));
        return cancel;
    }

private:
    std::string m_status;
};

// Gives each test its own database with the fixture's foods, and swaps the process-wide measures,
// label option maker and import callbacks for the test's own. TearDown puts the callbacks and the
// maker back, since both outlive the fixture and the callbacks point into it.
class ImportText : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skipped backend leaves conn_ null, and TearDown takes that as the sign that nothing
        // was installed.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        // The tests with a second writer look procedures up in the catalogue by name and wrap
        // them, so registration has to be over before a test body starts.
        CPersist::RegisterDatabaseProcedures();
        search::RegisterSearchProcedures();
        std::string error;
        ASSERT_TRUE(vdk::LoadMeasureInfoList(conn_, error)) << error;
        measures_.Install(conn_);
        previousMaker_ = InstallLabelOptionMaker();
        CImportCallbacks callbacks;
        // The callbacks hold this fixture's address, so they may not stay installed after it is
        // gone.
        callbacks.message = [this](const std::string& text) { messages_.push_back(text); };
        callbacks.summary = [this](const CImportCounters& counters, const std::string& log) {
            summaries_.emplace_back(counters, log);
        };
        // The answers are used up from the front, one per question, and an empty queue answers No.
        // With {No, Cancel} the first question gets No, the second Cancel and a third would get No
        // again, so an unexpected question never replaces anything.
        callbacks.replaceQuestion = [this](const std::string& stored, const std::string& imported) {
            questions_.push_back(stored + " | " + imported);
            const int answer = answers_.empty() ? kReplaceNo : answers_.front();
            if (!answers_.empty())
                answers_.erase(answers_.begin());
            return answer;
        };
        // What was installed before is kept for TearDown to put back.
        previousCallbacks_ = CImportCallbacks::Install(std::move(callbacks));
        ASSERT_TRUE(folder_.isValid());
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown for a skipped test as well; without this check it would install
        // empty callbacks and an empty maker over the ones in place.
        if (conn_) {
            CImportCallbacks::Install(std::move(previousCallbacks_));
            CLabelOption::InstallMaker(std::move(previousMaker_));
            StoredMeasures::Uninstall();
            vdk::ClearMeasureInfoList();
        }
        // The importer was made with the connection, so it goes first, then the fixture's hold on
        // the connection, and only then the base class clears up.
        importer_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // Each call writes a new file, numbered by files_, so a second import in a test never
    // overwrites the file of the first. The folder and its files go with the fixture.
    std::string WriteFile(const std::string& text)
    {
        const std::string path =
            (folder_.path() + "/recipes" + QString::number(files_++) + ".txt").toStdString();
        // Binary mode keeps carriage returns, zero bytes and encoding marks exactly as the test
        // gives them. The stream is a temporary, closed at the end of this statement, so the file
        // is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Imports the text as a file; the importer is kept for its log and counters.
    CImportTextRecipe& Import(const std::string& text, int policy = kImportReplace, bool headings = false,
                              CIProgressDisplay* progress = nullptr)
    {
        // This destroys the importer of the call before, and with it the object an earlier
        // returned reference points to. Check the log and counters of one import before calling
        // Import again.
        importer_ = std::make_unique<CImportTextRecipe>(conn_, progress);
        // True means only that the file could be read: runs with failed lines, a cancelled run and
        // an empty file all return true here. A test that expects an unreadable file has to make
        // its own importer.
        EXPECT_TRUE(importer_->ImportFromFile(WriteFile(text), policy, headings));
        return *importer_;
    }

    // Reads importer_, so it speaks of the last import made through the fixture and not of an
    // importer a test holds in a local variable.
    std::string Log() const
    {
        std::string joined;
        for (const std::string& line : importer_->GetLog())
            joined += line + "\n";
        return joined;
    }

    // The statement has to name its result column N, as that is the column read back.
    long Count(const std::wstring& sql)
    {
        _RecordsetPtr rs = conn_->Query(sql);
        std::int64_t count = 0;
        rs->GetValue(L"N").ToInt64(count);
        return static_cast<long>(count);
    }
    long RecipeCount() { return Count(L"SELECT COUNT(*) AS N FROM Recipe"); }

    // The key of the stored item of that name; -1 when none.
    long KeyOf(const std::string& name)
    {
        // The name is bound as a parameter, so commas, quotes and accents need no care. The type
        // is not asked for, so an ingredient of that name is found as well as a recipe.
        _RecordsetPtr rs = conn_->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?",
                                        {ado::Variant::FromString(win::Utf8ToWide(name))});
        if (rs->GetEndOfFile())
            return -1;
        std::int64_t key = -1;
        rs->GetValue(L"PrimaryKey").ToInt64(key);
        return static_cast<long>(key);
    }

    // Reads the recipe back from the database rather than from the importer, so the checks see
    // what was really stored. Null means that no item has the name or that the item loaded is not
    // a recipe.
    std::unique_ptr<CRecipe> LoadRecipe(const std::string& name)
    {
        const long key = KeyOf(name);
        if (key < 0)
            return nullptr;
        CBaseFoodInterfaceFactory factory;
        // Starts at a value that is not success, so a load that never sets the status fails the
        // check below.
        int status = -1;
        auto food = factory.AllocAndLoadFromDB(CItemKey(static_cast<int>(key), 1, CRecipe::kDataType), false,
                                               conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        auto* recipe = dynamic_cast<CRecipe*>(food.get());
        if (recipe == nullptr)
            return nullptr;
        // Ownership changes hands only once the cast has succeeded. On the early return above,
        // food still owns the object and frees it; after this release the returned pointer is the
        // only owner.
        food.release();
        return std::unique_ptr<CRecipe>(recipe);
    }

    // Weighs the given quantity of a measure of the food. For the 250 g pasta of four servings,
    // one kWholeItem gives 250 and one kServing 62.5.
    static double Grams(CBaseFoodInterface& food, double quantity, int measure)
    {
        CNutrientFormatOption request(quantity, measure, 6, 1);
        return food.GetWeight(request);
    }

    _ConnectionPtr conn_;
    StoredMeasures measures_;
    CLabelOption::Maker previousMaker_;
    CImportCallbacks previousCallbacks_;
    std::vector<std::string> messages_;
    std::vector<std::pair<CImportCounters, std::string>> summaries_;
    std::vector<std::string> questions_;
    std::vector<int> answers_;
    QTemporaryDir folder_;
    int files_ = 0;
    std::unique_ptr<CImportTextRecipe> importer_;
};

// Flour (20081): 1 cup = 125 g. Apples (09003): 1 cup slices = 109 g.
// Butter (01001): 1 tbsp = 14.2 g.
TEST_P(ImportText, RecipesAreBuiltFromTheirLinesAndWeighAsRead)
{
    // The importer is made by hand because the file is a ready fixture and not text to be written.
    // It is still kept in importer_, which Log() reads.
    importer_ = std::make_unique<CImportTextRecipe>(conn_, nullptr);
    CImportTextRecipe& import = *importer_;
    ASSERT_TRUE(import.ImportFromFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                      kImportReplace, true));
    EXPECT_EQ(import.m_processedCount, 2) << Log();
    EXPECT_EQ(import.m_importedCount, 2) << Log();
    EXPECT_EQ(import.m_failedCount, 0) << Log();
    EXPECT_FALSE(import.WasCancelled());

    std::unique_ptr<CRecipe> pasta = LoadRecipe("Pasta, Large");
    ASSERT_NE(pasta, nullptr) << Log();
    EXPECT_EQ(pasta->GetUserCode(), "P1");
    ASSERT_EQ(pasta->GetFoodlistItemCount(), 1);
    CFoodlistItem* flour = pasta->GetFoodlistItem(0);
    EXPECT_EQ(flour->GetAmountMeasureKey(), kCup);
    EXPECT_DOUBLE_EQ(flour->GetAmountQuantity().GetValue(), 2);
    // Two cups of flour at 125 g each.
    EXPECT_DOUBLE_EQ(Grams(*pasta, 1, kWholeItem), 250);
    // Four counted servings of the 250 g.
    EXPECT_DOUBLE_EQ(Grams(*pasta, 1, kServing), 62.5);

    // An item found by name, continuing lines by code and by name alone,
    // a serving of 100 g, notes holding a comma, the dates of the file.
    std::unique_ptr<CRecipe> apple = LoadRecipe("Apple butter");
    ASSERT_NE(apple, nullptr) << Log();
    ASSERT_EQ(apple->GetFoodlistItemCount(), 3);
    const struct
    {
        int measure;
        double quantity;
        double grams;
    } items[] = {{0, 2, 218}, {0, 1, 14.2}, {0, 0.5, 7.1}};
    for (int i = 0; i < 3; ++i) {
        CFoodlistItem* item = apple->GetFoodlistItem(i);
        EXPECT_DOUBLE_EQ(item->GetAmountQuantity().GetValue(), items[i].quantity) << i;
        // Each item is weighed in the measure it was stored with, so a wrongly resolved measure
        // shows as a wrong weight: 2 cups of apple slices are 218 g, half a tablespoon of butter
        // 7.1 g.
        EXPECT_NEAR(Grams(*item, items[i].quantity, item->GetAmountMeasureKey()), items[i].grams, 1e-9) << i;
    }
    EXPECT_NEAR(Grams(*apple, 1, kWholeItem), 218 + 14.2 + 7.1, 1e-9);
    // This serving is given by weight, so it stays 100 g whatever the recipe's total of 239.3 g
    // is, unlike the counted servings of the pasta.
    EXPECT_NEAR(Grams(*apple, 1, kServing), 100, 1e-9);
    EXPECT_EQ(apple->GetNotes(), "Stir, then cool");
    // Their allergens are their items', as for recipes made in the windows:
    // the recipes themselves declare none of the major ones, so a recipe
    // contains a major allergen exactly when one of its items does (the
    // apple butter the butter's milk).
    for (CRecipe* recipe : {pasta.get(), apple.get()}) {
        for (int group = 401; group <= 408; ++group) {
            SCOPED_TRACE(recipe->GetName() + " " + std::to_string(group));
            // The qualified call asks for the recipe's own flag, past CRecipe's answer, which
            // takes the items into account. A flag written onto the recipe itself would stay
            // behind when the item that caused it is removed.
            EXPECT_FALSE(recipe->CBaseFood::GetGroupFlag(group));
            bool inAnItem = false;
            for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i) {
                // An item without a food adds no allergen.
                const CBaseFoodInterface* food = recipe->GetFoodlistItem(i)->GetFood();
                inAnItem = inAnItem || (food != nullptr && food->GetGroupFlag(group));
            }
            EXPECT_EQ(recipe->GetGroupFlag(group), inAnItem);
        }
    }
    // Keeps the loop above from passing on nothing: with no flag set anywhere, both sides would be
    // false for every group and still agree.
    EXPECT_TRUE(apple->GetGroupFlag(401));
    const SYSTEMTIME created = apple->GetCreateDate(true);
    const SYSTEMTIME modified = apple->GetModifyDate(true);
    // Only the day is compared; the file gives no time of day.
    EXPECT_EQ((std::vector<int>{created.wYear, created.wMonth, created.wDay}),
              (std::vector<int>{2024, 3, 2}));
    EXPECT_EQ((std::vector<int>{modified.wYear, modified.wMonth, modified.wDay}),
              (std::vector<int>{2024, 4, 5}));
}

TEST_P(ImportText, ShortAndBadLinesAreLoggedAndTheirRecipesDropped)
{
    // In these rows failed equals the number of log lines, not the number of lost recipes. The
    // eight-field line imports its recipe and still counts 1, and the missing measure counts 2 for
    // one recipe: the default it was given, then the failed build. A line whose recipe has no
    // usable name or code is not counted as processed at all.
    const struct
    {
        // A field that is not the last needs its comma. A line ending in "2" therefore lacks its
        // quantity, one ending in "2," gets past the quantity and lacks its measure, and one
        // ending in "cup," holds a whole item.
        const char* file;
        std::vector<std::string> log;
        std::vector<std::string> stored;
        long processed;
        long imported;
        long failed;
    } cases[] = {
        {"R,C1,Flour,,20081,,2,\n", {"Line 1 : Error Format invalid: Measure missing"}, {}, 1, 0, 1},
        {"R,C1,Flour,,20081,,2\n", {"Line 1 : Error Format invalid: Quantity missing"}, {}, 1, 0, 1},
        {"|R,C1,Flour,,20081,,2,cup,\n", {"Line 1 : Error Format invalid: Recipe name missing"}, {}, 0, 0, 1},
        // Eight fields: the item stays, the recipe's own fields are missing.
        {"R,C1,Flour,,20081,,2,cup,\n",
         {"Line 1 : Warning Format invalid: Serving size missing"},
         {"R"},
         1,
         1,
         1},
        {"R,C1,Flour,,20081,,,cup,,,,,,,,,\n",
         {"Line 1 : Item Flour is missing quantity. Default 1.0 added."},
         {"R"},
         1,
         1,
         1},
        {"R,C1,Flour,,20081,,2,,,,,,,,,,\n",
         {"Line 1 : Item Flour is missing measure. Default each added.",
          "R : Errors during import: Item \"Flour\" has no weight for the measure \"each\"."},
         {},
         1,
         0,
         2},
        {",,Flour,,20081,,2,cup,,,,,,,,,\n", {"Line 1 : Recipe name and user code missing."}, {}, 0, 0, 1},
        // A missing name is made from the code; empty lines hold nothing.
        {",C1,Flour,,20081,,2,cup,,,,,,,,,\n\n\n", {}, {"Missing Name User code = C1"}, 1, 1, 0},
        {"R,C1,,,,,2,cup,,,,,,,,,\n", {"Line 1 : Item name, user code and Ulvo Code missing."}, {}, 1, 0, 1},
        {"R,C1,Nothing,,,,2,cup,,,,,,,,,\n",
         {"R : Errors during import: Item \"Nothing\" was not found in the database."},
         {},
         1,
         0,
         1},
        {"R,C1,Flour,,20081,T,1,cup,,,,,,,,,\n",
         {"R : Errors during import: Item \"Flour\" is an ingredient in the database, the file says a "
          "recipe."},
         {},
         1,
         0,
         1},
        {"R,C1,Flour,,20081,,1,cup,,,,,,,,13/45/2024,\n",
         {"R : Errors during import: Creation date \"13/45/2024\" is not a date."},
         {},
         1,
         0,
         1},
        // A bad line drops its whole recipe; the next recipe goes on.
        {"R,C1,Flour,,20081,,2,cup,,,,,,,,,\nR,C1,Flour,,20081,,two,cup,\nS,C2,Flour,,20081,,1,cup,,,,,,,,,"
         "\n",
         {"Line 2 : Error Format invalid: Quantity is not a number: two"},
         {"S"},
         2,
         1,
         1},
    };
    for (const auto& c : cases) {
        // All rows share one database, so each must leave it without recipes; see the deletion at
        // the end of the loop.
        CImportTextRecipe& import = Import(c.file);
        EXPECT_EQ(import.GetLog(), c.log) << c.file;
        std::vector<std::string> stored;
        // Type 2 picks the recipes. The fixture's ingredients lie in the same table and are passed
        // over.
        for (_RecordsetPtr rs = conn_->Query(L"SELECT Description FROM BaseFoodName WHERE Type = 2");
             !rs->GetEndOfFile(); rs->MoveNext())
            stored.push_back(win::WideToUtf8(rs->GetValue(L"Description").String()));
        EXPECT_EQ(stored, c.stored) << c.file;
        EXPECT_EQ(import.m_processedCount, c.processed) << c.file;
        EXPECT_EQ(import.m_importedCount, c.imported) << c.file;
        EXPECT_EQ(import.m_failedCount, c.failed) << c.file;
        for (const std::string& name : stored) {
            if (name == "R") {
                // The notice's default amount: 1 cup of flour.
                std::unique_ptr<CRecipe> recipe = LoadRecipe(name);
                ASSERT_NE(recipe, nullptr);
                // The empty quantity field shows as ",,cup" in the line. That row gets the default
                // of 1 cup, 125 g; the other rows that store R ask for 2 cups, 250 g.
                const bool defaulted = std::string(c.file).find(",,cup") != std::string::npos;
                EXPECT_DOUBLE_EQ(Grams(*recipe, 1, kWholeItem), defaulted ? 125 : 250) << c.file;
            }
            std::string error;
            // Without this the next row's R would meet a stored recipe and be counted as updated
            // instead of imported.
            ASSERT_EQ(CPersist::DeleteRecipe(conn_, KeyOf(name), error), 0) << error;
        }
    }
}

TEST_P(ImportText, HeadingsAreSkippedAndAnEmptyFileChangesNothing)
{
    // An empty file is reported through the message callback and leaves both the log and the
    // counters untouched.
    CImportTextRecipe& empty = Import("", kImportReplace, true);
    EXPECT_EQ(messages_, std::vector<std::string>{"File is empty."});
    EXPECT_EQ(empty.m_processedCount, 0);
    EXPECT_TRUE(empty.GetLog().empty());
    EXPECT_EQ(RecipeCount(), 0);

    // Nothing to import is no success, with or without headings.
    for (const bool headings : {true, false}) {
        messages_.clear();
        // ImportTextFile answers whether the import did its work, so an empty file gives false
        // here, while ImportFromFile returned true for the same content above. Lines of nothing
        // but blanks count as empty too.
        EXPECT_FALSE(
            ImportTextFile(WriteFile(headings ? "" : "\r\n  \n"), conn_, kImportReplace, headings, nullptr))
            << headings;
        EXPECT_EQ(messages_, std::vector<std::string>{"File is empty."}) << headings;
    }

    CImportTextRecipe& headed =
        Import("Recipe name,User code,Item name\nR,C1,Flour,,20081,,2,\n", kImportReplace, true);
    EXPECT_EQ(headed.GetLog(), std::vector<std::string>{"Line 2 : Error Format invalid: Measure missing"});
    EXPECT_EQ(RecipeCount(), 0);
}

// A file is read as UTF-8 when it is UTF-8 and as Windows-1252 otherwise,
// the log saying so; control characters and numbers in other notations
// than decimal are refused with their line.
TEST_P(ImportText, EightBitFilesControlCharactersAndNumbers)
{
    const struct
    {
        // A std::string and not a plain pointer, because one row holds a zero byte, at which a C
        // string would end; that row also passes its length for the same reason.
        std::string file;
        // Positions count from 1: "S,C2,Fl" is seven characters long, so the 0x01 after it is at
        // position 8. The number checks refuse text that a C conversion would take, such as "0x10"
        // and "inf", and 1e400, which is beyond the range of a double.
        std::vector<std::string> log;
        std::vector<std::string> stored;
    } cases[] = {
        {"Cr\xE8me \x96 caf\xE9,C1,Flour,,20081,,2,cup,,,,,,,,,\n",
         {"The file is not UTF-8 text: it was read as Windows-1252."},
         {"Crème – café"}},
        {"Cr\xC3\xA8me,C1,Flour,,20081,,2,cup,,,,,,,,,\n", {}, {"Crème"}},
        {"\xEF\xBB\xBFR,C1,Flour,,20081,,2,cup,,,,,,,,,\n", {}, {"R"}},
        {std::string("Cr\0me,C1,Flour,,20081,,2,cup,,,,,,,,,\n", 36),
         {"Line 1 : Error Format invalid: control character 0x00 at position 3"},
         {}},
        {"R,C1,Flour,,20081,,2,cup,,,,,,,,,\nS,C2,Fl\x01our,,20081,,2,cup,,,,,,,,,\n",
         {"Line 2 : Error Format invalid: control character 0x01 at position 8"},
         {"R"}},
        {"R,C1,Flour,,20081,,0x10,cup,,,,,,,,,\n",
         {"Line 1 : Error Format invalid: Quantity is not a number: 0x10"},
         {}},
        {"R,C1,Flour,,20081,,inf,cup,,,,,,,,,\n",
         {"Line 1 : Error Format invalid: Quantity is not a number: inf"},
         {}},
        {"R,C1,Flour,,20081,,2,cup,1e400,,,,,,,,\n",
         {"Line 1 : Error Format invalid: Serving size is not a number: 1e400"},
         {}},
        {"R,C1,Flour,,20081,,2,cup,-4,,,,,,,,\n",
         {"Line 1 : Error Format invalid: Serving size is not above 0: -4"},
         {}},
        {"R,C1,Flour,,20081,,2,cup,0,T,,,,,,,\nS,C2,Flour,,20081,,2,cup,4,T,,,,,,,\n",
         {"Line 1 : Error Format invalid: Serving size is not above 0: 0"},
         {"S"}},
        {"R,C1,Flour,,20081,maybe,2,cup,,,,,,,,,\nS,C2,Flour,,20081,f,2,cup,,,,,,,,,\n",
         {"Line 1 : Error Format invalid: Is Recipe is neither T nor F: maybe"},
         {"S"}},
        {"R,C1,Flour,,20081,F,2,cup,4,T,,,,,,,\nR,C1,Sugar,,19335,yes,1,cup,,,,,,,,,\n",
         {"Line 2 : Error Format invalid: Is Recipe is neither T nor F: yes"},
         {}},
    };
    for (const auto& c : cases) {
        CImportTextRecipe& import = Import(c.file);
        EXPECT_EQ(import.GetLog(), c.log) << c.file;
        std::vector<std::string> stored;
        for (_RecordsetPtr rs = conn_->Query(L"SELECT Description FROM BaseFoodName WHERE Type = 2");
             !rs->GetEndOfFile(); rs->MoveNext())
            stored.push_back(win::WideToUtf8(rs->GetValue(L"Description").String()));
        // A refused line costs its own recipe and no other: S comes in after a bad R, while a bad
        // second line of R also takes back R's good first line.
        EXPECT_EQ(stored, c.stored) << c.file;
        for (const std::string& name : stored) {
            std::string error;
            ASSERT_EQ(CPersist::DeleteRecipe(conn_, KeyOf(name), error), 0) << error;
        }
    }
}

// A file is read as the settings file is: UTF-16 by its mark too; a file that
// is UTF-8 but for one byte is no text of one encoding, and is said with its
// line before anything of it is stored.
TEST_P(ImportText, AFileIsReadInItsEncodingOrSaidToBeOfNone)
{
    const std::string line = "Cr\xC3\xA8me,C1,Flour,,20081,,2,cup,,,,,,,,,\r\n";
    QStringEncoder wide(QStringConverter::Utf16BE);
    // The encoder writes no mark unless told to, so the big-endian mark FE FF is put in front by
    // hand. Without it nothing would tell the importer the byte order.
    const QByteArray utf16 = "\xFE\xFF" + QByteArray(wide.encode(QString::fromStdString(line)));
    CImportTextRecipe& import = Import(utf16.toStdString());
    EXPECT_TRUE(import.GetLog().empty()) << Log();
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Crème'"), 1);
    std::string error;
    ASSERT_EQ(CPersist::DeleteRecipe(conn_, KeyOf("Crème"), error), 0) << error;

    // Made apart from the fixture's helper, which expects every file to be readable.
    CImportTextRecipe mixed(conn_, nullptr);
    // The first line holds a valid two-byte "è" and the second a lone E9. Reading the whole as
    // Windows-1252 would garble the first name, so the file is refused, unlike the eight-bit file
    // of the test above, which has no valid UTF-8 letter beyond ASCII.
    const std::string path = WriteFile(line + "Ren\xE9,C2,Flour,,20081,,2,cup,,,,,,,,,\r\n");
    EXPECT_FALSE(mixed.ImportFromFile(path, kImportReplace, false));
    EXPECT_EQ(mixed.GetReadProblem(),
              "The file \"" + path +
                  "\" cannot be read as text: it is neither UTF-8 nor plainly Windows-1252: "
                  "it is UTF-8 text, but line 2 holds a byte (0xE9) that is no UTF-8; save "
                  "the file again as UTF-8 in a text editor.");
    // The first line alone was a good recipe; zero stored shows that the encoding is settled
    // before any recipe is written.
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Type = 2"), 0);
}

TEST_P(ImportText, ACancelKeepsTheRecipesWrittenBeforeAndNothingOfTheCurrentOne)
{
    // Stores R2 with 1 cup, 125 g, so that the cancelled replacement below has something it could
    // damage.
    Import("R2,C2,Flour,,20081,,1,cup,,,,,,,,,\n");
    const long stored = KeyOf("R2");
    ASSERT_GT(stored, 0) << Log();

    CancellingDisplay display("R2");
    // R1 is written, the cancel falls on R2, and R3 is never reached. R2's two lines make one
    // recipe, in the counters as well as in the final log line.
    CImportTextRecipe& import = Import("R1,C1,Flour,,20081,,1,cup,,,,,,,,,\n"
                                       "R2,C2,Flour,,20081,,2,cup,,,,,,,,,\n"
                                       "R2,C2,Butter,,1001,,1,tbsp,\n"
                                       "R3,C3,Flour,,20081,,3,cup,,,,,,,,,\n",
                                       kImportReplace, false, &display);
    EXPECT_TRUE(import.WasCancelled());
    EXPECT_EQ(import.m_importedCount, 1);
    // Every recipe of the file is counted once: the one stopped at and the
    // one after it were left out, and the log says so last.
    EXPECT_EQ(import.m_processedCount, 3);
    EXPECT_EQ(import.m_skippedCount, 2);
    ASSERT_FALSE(import.GetLog().empty());
    EXPECT_EQ(import.GetLog().back(),
              "The import was stopped at R2: that item and the 1 item after it were not "
              "imported (counted as skipped).");
    EXPECT_GT(KeyOf("R1"), 0);
    EXPECT_EQ(KeyOf("R3"), -1);
    std::unique_ptr<CRecipe> kept = LoadRecipe("R2");
    ASSERT_NE(kept, nullptr);
    // The same key and the old weight: R2 was neither deleted and stored anew nor given the 2 cups
    // or the butter of the file.
    EXPECT_EQ(kept->GetKey(), stored);
    EXPECT_EQ(kept->GetFoodlistItemCount(), 1);
    EXPECT_DOUBLE_EQ(Grams(*kept, 1, kWholeItem), 125);
}

TEST_P(ImportText, PoliciesDecideOverAStoredRecipeOfTheSameNameOrCode)
{
    const int replace = kImportReplace;
    const int leave = kImportLeave;
    const int recent = kImportMostRecent;
    // Every row starts from a stored soup of 1 cup, 125 g, last modified 06/01/2020, and imports 3
    // cups, 375 g. Under kImportMostRecent only a later date replaces it: 07/01/2021 does, while
    // 01/01/2000 and a missing date leave it.
    const struct
    {
        int policy;
        const char* line;   // {n} stands for the case's number
        const char* stored; // the name stored under the recipe's key afterwards
        double grams;       // its weight
        const char* log;
    } cases[] = {
        {replace, "Soup{n},S{n},Flour,,20081,,3,cup,,,,,,,,,", "Soup{n}", 375, ""},
        {leave, "Soup{n},S{n},Flour,,20081,,3,cup,,,,,,,,,", "Soup{n}", 125,
         "Soup{n} : Skipped; existing item of this name."},
        {recent, "Soup{n},S{n},Flour,,20081,,3,cup,,,,,,,,,01/01/2000", "Soup{n}", 125,
         "Soup{n} : Skipped; existing item of this name."},
        {recent, "Soup{n},S{n},Flour,,20081,,3,cup,,,,,,,,,", "Soup{n}", 125,
         "Soup{n} : Skipped; existing item of this name."},
        {recent, "Soup{n},S{n},Flour,,20081,,3,cup,,,,,,,,,07/01/2021", "Soup{n}", 375, ""},
        // Found by its user code, the recipe takes the file's name.
        {replace, "Broth{n},S{n},Flour,,20081,,3,cup,,,,,,,,,", "Broth{n}", 375, ""},
        // A replacement that cannot be built leaves the stored recipe as it was.
        {replace, "Soup{n},S{n},Nothing,,,,3,cup,,,,,,,,,", "Soup{n}", 125,
         "Soup{n} : Errors during import: Item \"Nothing\" was not found in the database."},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Gives each row its own names and codes, so that the rows do not meet each other's
        // recipes in the shared database.
        ++n;
        // Replaces every "{n}" in its own copy of the text. The search starts over after each
        // replacement and ends because the digits put in never form the mark again.
        auto numbered = [n](std::string text) {
            for (std::size_t at = text.find("{n}"); at != std::string::npos; at = text.find("{n}"))
                text.replace(at, 3, std::to_string(n));
            return text;
        };
        Import(numbered("Soup{n},S{n},Flour,,20081,,1,cup,,,,,,,,,06/01/2020\n"));
        const long key = KeyOf(numbered("Soup{n}"));
        ASSERT_GT(key, 0) << Log();
        // A recipe that uses the soup keeps it through a replacement.
        Import(numbered("Stew{n},T{n},Soup{n},S{n},,T,100,g,,,,,,,,,\n"));
        ASSERT_GT(KeyOf(numbered("Stew{n}")), 0) << Log();

        CImportTextRecipe& import = Import(numbered(c.line) + "\n", c.policy);
        // The stored recipe is there before: replaced, it counts as updated.
        EXPECT_EQ(import.m_importedCount, 0) << n;
        // The weight tells the outcome: 375 means that the file's recipe was written, 125 that the
        // stored one stayed.
        EXPECT_EQ(import.m_updatedCount, c.grams == 375 ? 1 : 0) << n;
        const std::string log = numbered(c.log);
        EXPECT_EQ(import.GetLog(), log.empty() ? std::vector<std::string>{} : std::vector<std::string>{log})
            << n;
        // The key has to survive a replacement, even one that changes the name to Broth, because
        // the stew refers to the soup by it.
        EXPECT_EQ(KeyOf(numbered(c.stored)), key) << n;
        std::unique_ptr<CRecipe> recipe = LoadRecipe(numbered(c.stored));
        ASSERT_NE(recipe, nullptr) << n;
        EXPECT_DOUBLE_EQ(Grams(*recipe, 1, kWholeItem), c.grams) << n;
        std::unique_ptr<CRecipe> stew = LoadRecipe(numbered("Stew{n}"));
        ASSERT_NE(stew, nullptr) << n;
        ASSERT_EQ(stew->GetFoodlistItemCount(), 1) << n;
        EXPECT_TRUE(stew->GetFoodlistItem(0)->HasData()) << n;
        // The stew takes 100 g of soup, an amount by weight, so it weighs 100 g whether its soup
        // was replaced or not; a lost reference would show here.
        EXPECT_DOUBLE_EQ(Grams(*stew, 1, kWholeItem), 100) << n;
    }
    // One soup and one stew per row: a replacement writes over the stored recipe and never adds a
    // second.
    EXPECT_EQ(RecipeCount(), 2 * n);
}

// A recipe a window holds is not replaced: it is skipped and named, and the
// stored recipe keeps its items.
TEST_P(ImportText, ARecipeOpenInAWindowIsSkippedAndNamed)
{
    Import("Soup,S1,Flour,,20081,,1,cup,,,,,,,,,\n");
    const long key = KeyOf("Soup");
    ASSERT_GT(key, 0) << Log();
    // Starts from a copy of the fixture's callbacks, so messages and questions are still recorded
    // while the window check is added.
    CImportCallbacks callbacks = CImportCallbacks::Get();
    // Only the stored soup, asked for by its key and the recipe type, is reported as open; any
    // other item counts as free.
    callbacks.openItem = [key](long asked, int dataType) {
        return asked == key && dataType == CImportTextRecipe::kDataType ? kItemOpenChanged : kItemNotOpen;
    };
    const CImportCallbacks before = CImportCallbacks::Install(callbacks);
    CImportTextRecipe& again = Import("Soup,S1,Flour,,20081,,3,cup,,,,,,,,,\n", kImportReplace);
    // Put back before the checks, so that the fixture's own set is in place again for the rest of
    // the test.
    CImportCallbacks::Install(before);
    EXPECT_EQ(again.GetLog(),
              std::vector<std::string>{"Soup : Skipped; it is open in a window with unsaved changes."});
    EXPECT_EQ(again.m_skippedCount, 1);
    EXPECT_EQ(again.m_updatedCount, 0);
    std::unique_ptr<CRecipe> kept = LoadRecipe("Soup");
    ASSERT_NE(kept, nullptr);
    // Still the 1 cup stored first, although the policy was to replace.
    EXPECT_DOUBLE_EQ(Grams(*kept, 1, kWholeItem), 125);
}

// Another writer (a second import of the same file, a save) stores the
// recipe a moment after the import looked for it and found none: the import
// meets that recipe as if it had been there before, replaced or left by the
// policy, and reports no error of its own ("already exists"); the recipe is
// stored once.
TEST_P(ImportText, ARecipeAnotherWriterStoresMeanwhileIsTheRecipeTheImportMeets)
{
    const struct
    {
        int policy;
        double grams; // the stored recipe's: the file's 3 cups, or the other writer's 1
        const char* log;
    } cases[] = {{kImportReplace, 375, ""}, {kImportLeave, 125, " : Skipped; existing item of this name."}};
    const ado::ProcedureDefinition original =
        *ado::ProcedureCatalogue::Instance().Find(L"spRET_SEARCH_DupeNameCheck");
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        const std::string name = "Raced soup " + std::to_string(++round);
        bool stored = false;
        ado::ProcedureDefinition stand = original;
        stand.body = [&](ado::ProcedureCall& call) {
            // The answer is taken before the other writer stores anything. The import therefore
            // goes on believing that the name is free, which is the moment this test is about.
            _RecordsetPtr answer = original.body(call);
            // The import's first look, before its transaction: the other
            // writer stores the recipe right after it.
            if (!stored && !ado::IsInTransaction(call.GetConnection()) &&
                call.InString(L"@strName") == win::Utf8ToWide(name)) {
                // Set before the second import and not after it: that import runs the same name
                // check for the same name and would otherwise start yet another one, without end.
                stored = true;
                // A local importer, so that importer_ and Log() keep speaking of the import under
                // test.
                CImportTextRecipe other(conn_, nullptr);
                EXPECT_TRUE(other.ImportFromFile(WriteFile(name + ",,Flour,,20081,,1,cup,,,,,,,,,\n"),
                                                 kImportReplace, false));
                EXPECT_EQ(other.m_importedCount, 1);
            }
            return answer;
        };
        {
            const korvana::test::ScopedProcedure raced(stand);
            Import(name + ",,Flour,,20081,,3,cup,,,,,,,,,\n", c.policy);
        }
        ASSERT_TRUE(stored);
        EXPECT_EQ(importer_->m_failedCount, 0) << Log();
        // Nothing counts as newly imported: the recipe was there by the time of writing, so it is
        // updated under replace and skipped under leave.
        EXPECT_EQ(importer_->m_importedCount, 0) << Log();
        EXPECT_EQ(importer_->m_updatedCount, c.policy == kImportReplace ? 1 : 0) << Log();
        EXPECT_EQ(Log(), *c.log == 0 ? std::string() : name + c.log + "\n");
        EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = '" +
                        win::Utf8ToWide(name) + L"'"),
                  1);
        std::unique_ptr<CRecipe> recipe = LoadRecipe(name);
        ASSERT_NE(recipe, nullptr);
        EXPECT_DOUBLE_EQ(Grams(*recipe, 1, kWholeItem), c.grams);
    }
}

// Another user's import replaces the stored recipe at the moment this import
// replaces it too: this import waits for the other one's transaction and then
// replaces the recipe the other stored. It used to fail with "unable to delete
// existing item", the file's recipe not stored.
TEST_P(ImportText, TwoImportsReplacingOneRecipeAtOnceBothReplaceIt)
{
    // Found by its user code, which holds no name against other writers.
    Import("Soup,S1,Flour,,20081,,1,cup,,,,,,,,,\n");
    const long key = KeyOf("Soup");
    ASSERT_GT(key, 0) << Log();
    const std::string theirFile = WriteFile("Soup,S1,Flour,,20081,,2,cup,,,,,,,,,\n");
    const ado::ProcedureDefinition original =
        *ado::ProcedureCatalogue::Instance().Find(L"spRET_SEARCH_DupeNameCheck");
    const ado::ProcedureDefinition originalKey =
        *ado::ProcedureCatalogue::Instance().Find(L"spRET_SEARCH_DupePKCheck");
    const std::thread::id ours = std::this_thread::get_id();
    std::thread other;
    std::promise<void> midway;
    bool midwaySet = false;
    CImportCounters theirs;
    ado::ProcedureDefinition standKey = originalKey;
    // Runs in this import's thread at its first key check outside a transaction. It starts the
    // other import once, as joinable() is true from then on, and waits until that import is inside
    // its own transaction. The answer was taken before, so this import goes on with what it saw
    // earlier.
    standKey.body = [&](ado::ProcedureCall& call) {
        _RecordsetPtr answer = originalKey.body(call);
        if (std::this_thread::get_id() == ours && !other.joinable() &&
            !ado::IsInTransaction(call.GetConnection())) {
            // After this import's first look, the other import starts and
            // is held inside its transaction for a moment.
            other = std::thread([&] {
                // A connection of its own: the other import needs a separate transaction for this
                // one to wait on.
                CImportTextRecipe import(Connect(), nullptr);
                import.ImportFromFile(theirFile, kImportReplace, false);
                theirs = import.GetCounters();
                // If the other import ends without reaching the name check, for instance because
                // it failed, the waiting thread is still let go and the test fails on its counters
                // instead of hanging.
                if (!midwaySet)
                    midway.set_value();
            });
            midway.get_future().wait();
        }
        return answer;
    };
    ado::ProcedureDefinition stand = original;
    stand.body = [&](ado::ProcedureCall& call) {
        _RecordsetPtr answer = original.body(call);
        // The other import's name check as it stores its recipe.
        if (std::this_thread::get_id() != ours && ado::IsInTransaction(call.GetConnection()) && !midwaySet &&
            call.InString(L"@strName") == L"Soup") {
            // The flag comes before the promise so that the end of the thread finds it set and
            // leaves the promise alone.
            midwaySet = true;
            midway.set_value();
            // Keeps the transaction open after the waiting import has been let go, so that it
            // reaches its own replacement while the other is not yet committed.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return answer;
    };
    {
        const korvana::test::ScopedProcedure raced(stand);
        const korvana::test::ScopedProcedure racedKey(standKey);
        Import("Soup,S1,Flour,,20081,,3,cup,,,,,,,,,\n", kImportReplace);
    }
    ASSERT_TRUE(other.joinable());
    // The other thread writes its counters into theirs, so they may be read only after this join.
    other.join();
    EXPECT_EQ(theirs.failed, 0);
    EXPECT_EQ(theirs.updated, 1);
    EXPECT_EQ(importer_->m_failedCount, 0) << Log();
    EXPECT_EQ(importer_->m_updatedCount, 1) << Log();
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Soup'"), 1);
    EXPECT_EQ(KeyOf("Soup"), key);
    std::unique_ptr<CRecipe> recipe = LoadRecipe("Soup");
    ASSERT_NE(recipe, nullptr);
    // The 3 cups of this import and not the other's 2: it wrote last, after waiting, over the same
    // key.
    EXPECT_DOUBLE_EQ(Grams(*recipe, 1, kWholeItem), 375);
}

TEST_P(ImportText, ARecipeThatWouldContainItselfIsRefusedAndTheStoredOneStays)
{
    Import("Soup,S1,Flour,,20081,,1,cup,4,T,,,,,,,\n");
    const long key = KeyOf("Soup");
    ASSERT_GT(key, 0) << Log();

    // Replacing the soup by one that holds the stored soup would make it hold itself.
    CImportTextRecipe& again =
        Import("Soup,S1,Flour,,20081,,1,cup,4,T,,,,,,,\nSoup,S1,Soup,S1,,T,1,serving,,,,,,,,,\n");
    EXPECT_EQ(again.m_failedCount, 1) << Log();
    EXPECT_NE(Log().find("Soup : Errors during import: Invalid Recipe - the recipe \"Soup\" contains itself "
                         "(through \"Soup\")."),
              std::string::npos)
        << Log();
    EXPECT_EQ(KeyOf("Soup"), key);
    std::unique_ptr<CRecipe> soup = LoadRecipe("Soup");
    ASSERT_NE(soup, nullptr);
    ASSERT_EQ(soup->GetFoodlistItemCount(), 1);
    // The refusal comes before the stored recipe is touched: still one item, still 125 g.
    EXPECT_DOUBLE_EQ(Grams(*soup, 1, kWholeItem), 125);

    // Nor through a recipe that holds the soup.
    CImportTextRecipe& stew = Import("Stew,S2,Soup,S1,,T,1,serving,2,T,,,,,,,\n");
    EXPECT_EQ(stew.m_importedCount, 1) << Log();
    CImportTextRecipe& through = Import("Soup,S1,Stew,S2,,T,1,serving,4,T,,,,,,,\n");
    EXPECT_EQ(through.m_failedCount, 1) << Log();
    EXPECT_NE(Log().find("contains itself (through \"Stew\" > \"Soup\")."), std::string::npos) << Log();
    soup = LoadRecipe("Soup");
    ASSERT_NE(soup, nullptr);
    EXPECT_EQ(soup->GetFoodlistItemCount(), 1);
}

TEST_P(ImportText, NumbersNoRecipeCanHoldAreRefusedWithAMessage)
{
    // All four numbers are readable, so they pass the line checks and are refused only when the
    // recipe is built, which is why the messages name the recipe and not a line. 1e308 cups of 125
    // g would overflow a double; 99999999999 cups would not, and are refused all the same.
    CImportTextRecipe& import = Import("Big,B1,Flour,,20081,,1e308,cup,4,T,,,,,,,\n"
                                       "Huge,H1,Flour,,20081,,99999999999,cup,4,T,,,,,,,\n"
                                       "Portions,P1,Flour,,20081,,2,cup,1e308,T,,,,,,,\n"
                                       "Heavy,P2,Flour,,20081,,2,cup,1e308,F,,,,,,,\n");
    EXPECT_EQ(import.m_failedCount, 4) << Log();
    for (const char* line : {"Big : Errors during import: Item \"Flour\": the amount is not valid.",
                             "Huge : Errors during import: Item \"Flour\": the amount is not valid.",
                             "Portions : Errors during import: The serving size 1e+308 is not valid.",
                             "Heavy : Errors during import: The serving size 1e+308 is not valid."})
        EXPECT_NE(Log().find(line), std::string::npos) << line << "\n" << Log();
    EXPECT_EQ(RecipeCount(), 0);
}

TEST_P(ImportText, ARecipeNamedLikeAnIngredientIsNeverWrittenOverIt)
{
    // The bars keep the comma inside the name. It is the name of one of the fixture's ingredients,
    // and even the replace policy must not turn an ingredient into a recipe.
    CImportTextRecipe& replaced = Import("|Butter, salted|,B1,Flour,,20081,,1,cup,,,,,,,,,\n");
    EXPECT_EQ(replaced.GetLog(),
              std::vector<std::string>{"Butter, salted : Error: duplicates name of a different item type."});
    // Under leave the same clash is an ordinary skip, as for any stored item of that name.
    CImportTextRecipe& left = Import("|Butter, salted|,B1,Flour,,20081,,1,cup,,,,,,,,,\n", kImportLeave);
    EXPECT_EQ(left.m_skippedCount, 1);
    EXPECT_EQ(RecipeCount(), 0);
    // The ingredient is still there, once, and still an ingredient.
    EXPECT_EQ(
        Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Butter, salted' AND Type = 1"),
        1);
}

TEST_P(ImportText, AskPutsTheQuestionOncePerRecipeAndYesToAllHoldsForTheFile)
{
    Import("A,A1,Flour,,20081,,1,cup,,,,,,,,,06/01/2020\n"
           "B,B1,Flour,,20081,,1,cup,,,,,,,,,06/01/2020\n"
           "C,C1,Flour,,20081,,1,cup,,,,,,,,,06/01/2020\n");
    ASSERT_EQ(RecipeCount(), 3) << Log();

    // One answer for two stored recipes: B must be replaced without a question of its own, and A's
    // second line must not ask again.
    answers_ = {kReplaceYesToAll};
    Import("A,A1,Flour,,20081,,2,cup,,,,,,,,,07/01/2021\n"
           "A,A1,Butter,,1001,,1,tbsp,\n"
           "B,B1,Flour,,20081,,2,cup,,,,,,,,,\n",
           kImportAsk);
    EXPECT_EQ(questions_,
              std::vector<std::string>{"A\nlast modified 06/01/2020 | A\nlast modified 07/01/2021"});
    // 2 cups of flour at 125 g and 1 tablespoon of butter at 14.2 g make 264.2 g.
    EXPECT_NEAR(Grams(*LoadRecipe("A"), 1, kWholeItem), 264.2, 1e-9);
    EXPECT_DOUBLE_EQ(Grams(*LoadRecipe("B"), 1, kWholeItem), 250);

    // No keeps A; Cancel stops at B, which stays, and C and D (of two
    // lines) are never reached.
    questions_.clear();
    // Yes to all held for the earlier file only, so this import asks again: No for A, Cancel for
    // B. The queue is then empty, and a third question would show in the count below.
    answers_ = {kReplaceNo, kReplaceCancel};
    CImportTextRecipe& import = Import("A,A1,Flour,,20081,,3,cup,,,,,,,,,\n"
                                       "B,B1,Flour,,20081,,3,cup,,,,,,,,,\n"
                                       "C,C1,Flour,,20081,,3,cup,,,,,,,,,\n"
                                       "D,D1,Flour,,20081,,3,cup,,,,,,,,,\n"
                                       "D,D1,Butter,,1001,,1,tbsp,\n",
                                       kImportAsk);
    EXPECT_EQ(questions_.size(), 2u);
    EXPECT_TRUE(import.WasCancelled());
    // A skipped, and B, C and D not reached: the four recipes of the file.
    EXPECT_EQ(import.m_processedCount, 4);
    // A by the answer No, B by the cancel, C and D because they were never reached. The closing
    // log line speaks of B and the two after it, as A had been dealt with before.
    EXPECT_EQ(import.m_skippedCount, 4);
    ASSERT_FALSE(import.GetLog().empty());
    EXPECT_EQ(import.GetLog().back(),
              "The import was stopped at B: that item and the 2 items after it were not "
              "imported (counted as skipped).");
    EXPECT_EQ(KeyOf("D"), -1);
    // The weights left by the earlier imports: A and B from the second file, C from the first,
    // none of them the 375 g of this file.
    EXPECT_NEAR(Grams(*LoadRecipe("A"), 1, kWholeItem), 264.2, 1e-9);
    EXPECT_DOUBLE_EQ(Grams(*LoadRecipe("B"), 1, kWholeItem), 250);
    EXPECT_DOUBLE_EQ(Grams(*LoadRecipe("C"), 1, kWholeItem), 125);
}

TEST_P(ImportText, TheFileImportShowsItsSummaryOrSaysTheFileIsMissing)
{
    const std::string missing = (folder_.path() + "/none.txt").toStdString();
    // A missing file ends the run before any counting, so there is a message and no summary.
    EXPECT_FALSE(ImportTextFile(missing, conn_, kImportReplace, false, nullptr));
    EXPECT_EQ(messages_, std::vector<std::string>{"Error reading " + missing + ". File does not exist."});
    EXPECT_TRUE(summaries_.empty());

    CImportCounters counters;
    // The warning counts among the errors of the summary, yet it left its
    // recipe whole and every recipe came in: the run succeeds.
    EXPECT_TRUE(ImportTextFile(WriteFile("R,C1,Flour,,20081,,2,cup,\nS,C2,Flour,,20081,,1,cup,,,,,,,,,\n"),
                               conn_, kImportReplace, false, nullptr, &counters));
    ASSERT_EQ(summaries_.size(), 1u);
    EXPECT_EQ(summaries_[0].first.processed, 2);
    EXPECT_EQ(summaries_[0].first.imported, 2);
    EXPECT_EQ(summaries_[0].first.failed, 1);
    // Each log line ends in a carriage return and a line feed, the last one too, as JoinImportLog
    // writes them.
    EXPECT_EQ(summaries_[0].second, "Line 1 : Warning Format invalid: Serving size missing\r\n");
    EXPECT_EQ(counters.imported, 2);

    // Nothing but a failed line still shows its log.
    EXPECT_FALSE(
        ImportTextFile(WriteFile(",,Flour,,20081,,2,cup,\n"), conn_, kImportReplace, false, nullptr));
    // The summaries of both runs pile up in the fixture, so the second run's is at index 1.
    ASSERT_EQ(summaries_.size(), 2u);
    // A line without name and code belongs to no recipe, so nothing was processed, and the summary
    // still has to appear because of its log.
    EXPECT_EQ(summaries_[1].first.processed, 0);
    EXPECT_EQ(summaries_[1].second, "Line 1 : Recipe name and user code missing.\r\n");
}

TEST_P(ImportText, KorvanaDbImportsATextFileOfRecipes)
{
    QProcess tool;
    // The tool is a process of its own and shares only the database with this test, so the
    // callbacks and lists set up by the fixture do not reach it. It gets the database by its
    // connection string and the policy as a word.
    tool.start(QString::fromStdString(korvana::test::DbToolPath()),
               {QStringLiteral("import"),
                QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt")),
                QString::fromStdWString(Database().ConnectionString()), QStringLiteral("--policy"),
                QStringLiteral("leave"), QStringLiteral("--headings")});
    // Waits up to two minutes. It is also false when the tool could not be started, so the exit
    // code is read only after a real run.
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString output = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitCode(), 0) << output.toStdString() << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(output.contains("Total Items: 2")) << output.toStdString();
    EXPECT_TRUE(output.contains("Successfully imported: 2")) << output.toStdString();
    // Read back through the fixture's own connection, which shows that the tool had committed its
    // work before it ended.
    std::unique_ptr<CRecipe> pasta = LoadRecipe("Pasta, Large");
    ASSERT_NE(pasta, nullptr);
    EXPECT_DOUBLE_EQ(Grams(*pasta, 1, kWholeItem), 250);
    EXPECT_NEAR(Grams(*LoadRecipe("Apple butter"), 1, kWholeItem), 218 + 14.2 + 7.1, 1e-9);

    // Without the headings choice the headings line is a recipe line that
    // fails; under "leave" the stored recipes stay.
    tool.start(QString::fromStdString(korvana::test::DbToolPath()),
               {QStringLiteral("import"),
                QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt")),
                QString::fromStdWString(Database().ConnectionString()), QStringLiteral("--policy"),
                QStringLiteral("leave")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString again = QString::fromUtf8(tool.readAllStandardOutput());
    // Exit code 1 tells a script that something failed, here the headings line, even though the
    // skipped recipes alone would be no error.
    EXPECT_EQ(tool.exitCode(), 1) << again.toStdString();
    EXPECT_TRUE(again.contains("Pasta, Large : Skipped; existing item of this name.")) << again.toStdString();
    EXPECT_TRUE(again.contains("Skipped: 2")) << again.toStdString();
    // Neither the second run nor its failed line added a recipe to the two of the first.
    EXPECT_EQ(RecipeCount(), 2);

    // A file whose only notice is a warning imports its recipe: exit 0.
    const QString warned = QString::fromStdString(WriteFile("Warned,W1,Flour,,20081,,2,cup,\n"));
    tool.start(QString::fromStdString(korvana::test::DbToolPath()),
               {QStringLiteral("import"), warned, QString::fromStdWString(Database().ConnectionString()),
                QStringLiteral("--policy"), QStringLiteral("leave")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString warnings = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitCode(), 0) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains("Successfully imported: 1")) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains("Import log:\nLine 1 : Warning Format invalid: Serving size missing"))
        << warnings.toStdString();
    EXPECT_GT(KeyOf("Warned"), 0);

    // Item types belong to exchange files, --headings to text files.
    const QString recipes =
        QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"));
    const QString database = QString::fromStdWString(Database().ConnectionString());
    // Each call joins a file of one kind with an option of the other. Exit code 2 sets such a
    // wrong command apart from the 1 of an import that ran and failed.
    for (const QStringList& misuse :
         {QStringList{"import", recipes, database, "--policy", "leave", "recipes"},
          QStringList{"import", folder_.filePath("items.qvx"), database, "--policy", "leave",
                      "--headings"}}) {
        tool.start(QString::fromStdString(korvana::test::DbToolPath()), misuse);
        ASSERT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitCode(), 2) << misuse.join(' ').toStdString();
    }
}

// Tests written with TEST_P run only once they are instantiated. The field and line tests at the
// top are plain ones, as they need no database.
KORVANA_ON_BOTH_BACKENDS(ImportText);

} // namespace
