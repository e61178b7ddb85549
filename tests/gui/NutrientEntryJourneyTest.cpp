// The journey of a user's own ingredient through the nutrients page, on a
// real X server: values typed for a serving of 30 g are stored, come back
// per 100 g after reopening, and a recipe that uses the ingredient shows
// the same amounts per serving on the recipe's nutrients page as in the
// label tool's rows. The editor sheets are stood in for by a plain sheet.

#include "GuiShots.h"
#include "database/DatabaseBuilder.h"
#include "editors/NutrientsPage.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace {

// The first two are measure keys, the rest nutrient keys. A nutrient key means the same thing in
// the page's list, in the stored food and in the label tool's output, which is what lets the test
// compare the three.
constexpr int kGrams = 8;
constexpr int kServing = 31;
constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kTotalFat = 17;
constexpr int kSodium = 60;
constexpr int kKilojoules = 129;

// Gives the test a freshly built SQLite database and sets up the process-wide state the page
// depends on: lookup lists, installed measures and the label option maker. TearDown has to undo
// that state, since it would otherwise outlive the fixture.
class NutrientEntryJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clicks, focus and window exposure go through an X server here, so another Qt platform
        // ends the setup before a database is created.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        db_ = std::make_unique<korvana::test::TestDatabase>(korvana::test::Backend::SQLite);
        conn_ = db_->Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn_);
        // The maker being replaced is kept so that TearDown can put it back for whatever runs next
        // in the process.
        previousMaker_ = InstallLabelOptionMaker();
        std::string error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadNutrientCategoryInfoList(conn_, error, nullptr)) << error;
        preferences_.ShowAllNutrients = 1;
        // Two decimals are why the cell texts expected below read "3.00" or "200.00"; changing
        // this breaks those comparisons.
        preferences_.NutrientDecimals = 2;
        preferences_.LabelRule = 1;
    }
    void TearDown() override
    {
        mfc::SetDialogRunner({});
        vdk::ClearNutrientCategoryInfoList();
        vdk::ClearNutrientInfoList();
        CLabelOption::InstallMaker(std::move(previousMaker_));
        StoredMeasures::Uninstall();
        // The connection goes before the database object that handed it out.
        conn_.reset();
        db_.reset();
    }

    // The page in a sheet on screen; the body drives it, then OK.
    void InSheet(CBaseFoodNutrientsPageXTP& page, const char* shot, const std::function<void()>& body)
    {
        page.SetPreferences(&preferences_);
        mfc::CPropertySheet sheet("Edit Ingredient");
        sheet.AddPage(&page);
        // The runner drives the sheet while DoModal is in progress, so no person has to close it.
        // An ASSERT that fails inside body leaves just body: the shot is still taken and OK still
        // pressed, and the test continues after InSheet.
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
            body();
            QTest::qWait(50);
            SaveShot(&sheet, QString::fromLatin1(shot));
            ExpectControlsInside(&page);
            sheet.PressButton(mfc::PSBTN_OK);
        });
        sheet.DoModal();
        // The runner holds references to the local sheet and to body, so it must not stay
        // installed once this function returns.
        mfc::SetDialogRunner({});
    }
    // Clicks the cell, types the text and presses Enter, as a user does.
    static void Type(CBaseFoodNutrientsPageXTP& page, int key, int column, const QString& text)
    {
        CNutrientsListReportCtrlXTP* list = page.GetList();
        CXTPReportRow* row = list->FindRow(key);
        ASSERT_NE(row, nullptr) << key;
        // Scrolling comes before the rectangle is taken, because the click needs the cell's
        // position inside the visible viewport.
        list->EnsureVisible(row);
        const QRect cell = list->GetCellRect(row, list->GetColumns()->GetAt(column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // Processing events does not by itself guarantee that objects queued with deleteLater are
        // gone. Flushing them here keeps an earlier cell's editor out of the search below; hidden
        // editors are filtered out as well.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QLineEdit*> edits = list->viewport()->findChildren<QLineEdit*>();
        edits.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
        if (edits.isEmpty()) {
            // A click on a cell that was not current only makes it current.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            edits = list->viewport()->findChildren<QLineEdit*>();
            edits.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
        }
        ASSERT_EQ(edits.size(), 1) << key;
        // Selecting everything makes the typed text replace the old value instead of being added
        // to it.
        edits.front()->selectAll();
        QTest::keyClicks(edits.front(), text);
        QTest::keyClick(edits.front(), Qt::Key_Return);
        QTest::qWait(20);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A missing row gives an empty string, so the caller's comparison fails with a readable
    // message instead of dereferencing null.
    static QString Cell(CBaseFoodNutrientsPageXTP& page, int key, int column)
    {
        CXTPReportRow* row = page.GetList()->FindRow(key);
        return row != nullptr ? row->GetRecord()->GetItem(column)->GetCaption(nullptr) : QString();
    }
    std::unique_ptr<CBaseFoodInterface> Load(int key, int dataType)
    {
        CBaseFoodInterfaceFactory factory;
        // Starting from -1 makes a status the factory never sets count as a failure, as 0 means
        // loaded.
        int status = -1;
        auto food = factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, conn_, status, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // here and reported to the caller as null.
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return status == 0 ? std::move(food) : nullptr;
    }
    // The label tool's rows of the stored recipe: nutrient key -> amount per
    // serving before rounding.
    std::map<int, double> LabelRows(int recipeKey)
    {
        const QString connection = QString::fromStdWString(db_->ConnectionString());
        // 12 is the length of "Data Source=", so start points at the path, which runs to the next
        // semicolon. In "Data Source=/tmp/a.db;" that is 9 characters from offset 12.
        const qsizetype start = connection.indexOf(QStringLiteral("Data Source=")) + 12;
        QProcess tool;
        // The tool is a separate process that opens the database by its path, so the recipe must
        // already be saved when this is called.
        tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
                   {QStringLiteral("render"), QStringLiteral("--database"),
                    connection.mid(start, connection.indexOf(u';', start) - start),
                    QStringLiteral("--recipe"), QString::number(recipeKey), QStringLiteral("--rows")});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        std::map<int, double> rows;
        for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
            // Fields are separated by tabs: the first is the nutrient key, the third the amount.
            // Lines with fewer than three fields are skipped.
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() >= 3)
                rows[fields[0].toInt()] = fields[2].toDouble();
        }
        return rows;
    }

    std::unique_ptr<korvana::test::TestDatabase> db_;
    _ConnectionPtr conn_;
    StoredMeasures measures_;
    CPreferences preferences_;
    CLabelOption::Maker previousMaker_;
};

TEST_F(NutrientEntryJourney, ValuesTypedPerServingReachTheDatabaseAndTheLabel)
{
    // A new ingredient whose values stand for its serving of 30 g.
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> bar = factory.CreateNew(1);
    bar->SetName("Granola bar");
    bar->SetNutrientListWeight(30);
    // The page works on bar through a raw pointer, so bar has to outlive it.
    CIngredientNutrientsPageXTP page(false, 0, bar.get());
    InSheet(page, "nutrient-entry-typed", [&] {
        const int value = page.GetList()->GetValueColumn();
        Type(page, kProtein, value, QStringLiteral("3"));
        Type(page, kTotalFat, value, QStringLiteral("4.5"));
        // Energy itself is never typed: 418.4 kJ / 4.184 gives the 100.00 kcal checked further
        // down.
        Type(page, kKilojoules, value, QStringLiteral("418.4"));
        // Sodium is entered as a percentage. Half the daily value comes to 1200 per 30 g, which
        // implies a daily value of 2400 and gives the 4000 per 100 g expected after reopening.
        Type(page, kSodium, page.GetList()->GetPercentDVColumn(), QStringLiteral("50"));
        // Letters and signs never reach the cell: the cell says why and
        // keeps the text as typed until the user mends or leaves it.
        std::vector<std::string> shown;
        // Answers the message box in code, since an open one would wait for a user, and keeps its
        // text for the check below.
        mfc::SetMessageBoxHandler([&shown](mfc::MessageBoxRequest& request) {
            shown.push_back(request.text);
            return mfc::IDOK;
        });
        Type(page, kProtein, value, QStringLiteral("-x"));
        mfc::SetMessageBoxHandler({});
        EXPECT_EQ(shown, std::vector<std::string>{"The value is invalid.\n\n\"-x\" is not a number."});
        QList<QLineEdit*> open = page.GetList()->viewport()->findChildren<QLineEdit*>();
        open.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open.front()->text(), QStringLiteral("-x"));
        // Escape drops the rejected text, so the cell shows the earlier 3.00 again and no editor
        // is open when InSheet presses OK.
        QTest::keyClick(open.front(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(Cell(page, kProtein, value), QStringLiteral("3.00"));
        EXPECT_EQ(Cell(page, kEnergy, value), QStringLiteral("100.00"));
    });
    std::string error;
    ASSERT_EQ(bar->SaveToDB(conn_, error), 0) << error;

    // Reopened: the values per 100 g of what was typed per 30 g.
    std::unique_ptr<CBaseFoodInterface> reopened = Load(bar->GetKey(), 1);
    ASSERT_NE(reopened, nullptr);
    CNutrientFormatOption per100g(100.0, kGrams, 1, CNutrientFormatOption::kStoredElseComputed);
    // Each amount is scaled by 100 / 30: protein 3 becomes 10, fat 4.5 becomes 15, energy 100
    // becomes 333.33. Energy and sodium get a wider tolerance because they were derived from
    // another unit or a percentage.
    EXPECT_NEAR(reopened->GetNutrientValue(kProtein, per100g), 10, 1e-6);
    EXPECT_NEAR(reopened->GetNutrientValue(kTotalFat, per100g), 15, 1e-6);
    EXPECT_NEAR(reopened->GetNutrientValue(kEnergy, per100g), 1000.0 / 3, 1e-3);
    EXPECT_NEAR(reopened->GetNutrientValue(kSodium, per100g), 4000, 1e-3);

    // A recipe of two servings of the bar (60 g), one serving of 60 g.
    std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
    // Ownership moves from the general food pointer to one of the recipe type, which the calls
    // below need.
    auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
    ASSERT_NE(recipe, nullptr);
    recipe->SetName("Double granola");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe->AddProperty(yield);
    recipe->AddMeasure(CBaseFoodMeasure(1, kServing, 60, true, true));
    std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(Load(bar->GetKey(), 1));
    ASSERT_NE(item, nullptr);
    item->SetAmount(CMeasuredQuantity(60, kGrams));
    ASSERT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;

    // The page is given the recipe as read back from the database, so it and the label tool both
    // start from stored data.
    std::unique_ptr<CBaseFoodInterface> stored = Load(recipe->GetKey(), CRecipe::kDataType);
    ASSERT_NE(stored, nullptr);
    const std::map<int, double> rows = LabelRows(recipe->GetKey());
    CRecipeNutrientsPageXTP recipePage(false, 0, stored.get(), 1);
    InSheet(recipePage, "nutrient-entry-recipe", [&] {
        const int value = recipePage.GetList()->GetValueColumn();
        // The 60 g serving holds 0.6 of the values per 100 g: 10 gives 6, 15 gives 9, 333.33 gives
        // 200 and 4000 gives 2400. These are whole numbers, so the two-decimal text can also be
        // held against the tool's unrounded amount.
        const std::map<int, QString> expected{{kProtein, QStringLiteral("6.00")},
                                              {kTotalFat, QStringLiteral("9.00")},
                                              {kEnergy, QStringLiteral("200.00")},
                                              {kSodium, QStringLiteral("2400.00")}};
        for (const auto& [key, text] : expected) {
            SCOPED_TRACE(key);
            EXPECT_EQ(Cell(recipePage, key, value), text);
            // Checked first because at() throws for a missing key.
            ASSERT_TRUE(rows.count(key) == 1) << "the label shows no row for the nutrient";
            EXPECT_NEAR(rows.at(key), text.toDouble(), 1e-6);
        }
    });
}

} // namespace
