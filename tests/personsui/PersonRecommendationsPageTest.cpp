// The "Recommendations" page over a throw-away database: the calculated
// values beside the overrides, overrides typed into the list (a changed
// energy asks to carry the energy-derived ones along) that reach the stored
// person, the row colours, the read-only page, deleting all overrides and the
// source-of-calories dialog it opens.

#include "personsui/PersonRecommendationsPage.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "foundation/text/DisplayText.h"
#include "persons/Person.h"
#include "personsui/SourceOfCaloriesDialog.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientSelection.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keys under which both the list's FindRow and the person's recommendation calls address a
// nutrient.
constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kCarbohydrate = 2;
constexpr int kSodium = 60;
constexpr int kFatCalories = 1004;
constexpr int kPersonKey = 2000700;
constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kOverrideColumn = 2;

// Holds what the tests share: the connection, the person, the preferences handed to the page, and
// a record of the message boxes with the answer to give them. The message box handler, the dialog
// runner and the nutrient lists live outside the fixture, so TearDown has to reset them.
class PersonRecommendationsPageTest : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The base class may have skipped the test, and its return does not end this method.
        // Without this check the steps below would still try to connect and build a database.
        if (IsSkipped())
            return;
        conn_ = Connect();
        // Comes first because the nutrient lists and the row inserted below all need the tables it
        // creates.
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        std::string error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadNutrientCategoryInfoList(conn_, error, nullptr)) << error;
        // Gives the person's key an entry in BaseFoodName; the recommendations are later saved and
        // loaded under the same key.
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, ?)",
                       {ado::Variant::FromI4(kPersonKey), ado::Variant::FromString(L"Lovelace, Ada"),
                        ado::Variant::FromI2(3)});
        person_ = NewPerson();
        preferences_.ShowAllNutrients = 1;
        preferences_.ShowNutrientCategories = 1;
        preferences_.NumberOfDecimals = 1;
        // A typed value this close to the calculated one, in percent, is not kept as an override;
        // the sodium check relies on it.
        preferences_.PercentOverrideTolerance = 1;
        // Answers message boxes without a user and keeps their texts in order. answer_ is read
        // when a box appears, so a test can change the reply between two clicks.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return answer_;
        });
    }
    void TearDown() override
    {
        // The handlers go first, since the message box handler captures this fixture and must not
        // outlive it. The connection is released before the base class tears down its part.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        vdk::ClearNutrientCategoryInfoList();
        vdk::ClearNutrientInfoList();
        conn_.reset();
        BackendTest::TearDown();
    }

    // Each call gives a fresh person with the same key and no overrides. That also makes it the
    // target for loading back what another one has saved.
    static std::unique_ptr<CPerson> NewPerson()
    {
        auto person = std::make_unique<CPerson>(CItemKey(kPersonKey, 1, CPerson::kDataType));
        person->CreateLists();
        person->SetKey(kPersonKey);
        // A woman of 30, 177 cm and 70 kg, low active.
        person->GetProfile().Set(-1, 30, 177, 70, 1, 1, 0);
        return person;
    }

    // Opens the page on the fixture's person and preferences. Both are passed as plain pointers,
    // so settings a test needs at creation must be made before this call, and the page must not
    // outlive the fixture.
    std::unique_ptr<CPersonRecommendationsPage> Open(bool readOnly = false)
    {
        auto page = std::make_unique<CPersonRecommendationsPage>(readOnly, person_.get(), &preferences_);
        EXPECT_TRUE(page->EnsureCreated());
        page->show();
        return page;
    }

    // Returns null when the key has no row. The tests that dereference the result directly do so
    // for rows they expect in the list.
    static CXTPReportRecordItem* Cell(CPersonRecommendationsPage& page, int key, int column)
    {
        CXTPReportRow* row = page.GetList()->FindRow(key);
        return row != nullptr ? row->GetRecord()->GetItem(column) : nullptr;
    }
    static QString Text(CPersonRecommendationsPage& page, int key, int column)
    {
        // A missing row gets a text of its own, so it cannot pass for an empty override cell.
        CXTPReportRecordItem* item = Cell(page, key, column);
        return item != nullptr ? item->GetCaption(nullptr) : QStringLiteral("<no row>");
    }
    QString Number(double value) const
    {
        // Formats with the same number of decimals the page is given, so expected texts follow the
        // preference instead of being fixed here.
        return QString::fromStdString(FormatNumberText(value, preferences_.NumberOfDecimals, false));
    }

    // Types the text into the override cell and presses Enter, as the user does.
    static void Enter(CPersonRecommendationsPage& page, int key, const QString& text)
    {
        CRecommendationsListReportCtrl* list = page.GetList();
        CXTPReportRow* row = list->FindRow(key);
        ASSERT_NE(row, nullptr) << key;
        ASSERT_TRUE(list->StartEdit(row, list->GetColumns()->GetAt(kOverrideColumn))) << key;
        // Delivers deletions still pending, so that an editor closed earlier is not found beside
        // the one just opened.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QLineEdit*> edits = list->viewport()->findChildren<QLineEdit*>();
        // An editor that is hidden but not yet destroyed does not count; exactly one visible edit
        // must remain.
        edits.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
        ASSERT_EQ(edits.size(), 1);
        // Empties the cell before typing, whatever it showed. With an empty text nothing is typed
        // afterwards, so Enter commits an empty cell, which is how the tests remove an override.
        edits.front()->selectAll();
        QTest::keyClick(edits.front(), Qt::Key_Delete);
        QTest::keyClicks(edits.front(), text);
        QTest::keyClick(edits.front(), Qt::Key_Return);
        // Work posted by the commit, and what that work posts in turn, gets a chance to run before
        // the caller looks at the person or the cells.
        QApplication::processEvents();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    _ConnectionPtr conn_;
    std::unique_ptr<CPerson> person_;
    CPreferences preferences_;
    std::vector<std::string> messages_;
    // The reply to message boxes; Yes unless a test changes it.
    int answer_ = mfc::IDYES;
};

// A colour as the settings hold it (0x00BBGGRR).
unsigned Rgb(const QColor& color)
{
    // Red goes into the lowest byte: red 0x56, green 0x34 and blue 0x12 give 0x123456, the form in
    // which the preferences are compared below.
    return static_cast<unsigned>(color.red() | color.green() << 8 | color.blue() << 16);
}

const char* const kCaloriesQuestion =
    "Calories changed. Do you wish to update the Calorie dependent nutrients?";

// One long path through a single page: energy first, then sodium in accepted, refused and filtered
// forms, then saving and loading, and finally clearing. The steps build on each other, so the
// overrides left by one are the starting point of the next.
TEST_P(PersonRecommendationsPageTest, TypedOverridesFollowTheEnergyAndReachTheStoredPerson)
{
    auto page = Open();
    const double energy = person_->GetRecommendationValue(kEnergy, CPerson::kCalculatedOnly);
    ASSERT_GT(energy, 0);
    EXPECT_EQ(Text(*page, kEnergy, kValueColumn), Number(energy));
    EXPECT_EQ(Text(*page, kEnergy, kOverrideColumn), QString());
    EXPECT_EQ(page->GetList()->GetColumns()->GetAt(kNameColumn)->GetCaption(), QStringLiteral("Nutrients"));
    // Cost and gram weight are never listed.
    EXPECT_EQ(page->GetList()->FindRow(1000), nullptr);
    EXPECT_EQ(page->GetList()->FindRow(1001), nullptr);
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
        page->grab().save(folder + QStringLiteral("/person-recommendations.png"));

    // Taken before the energy is typed, as the base for the proportion checked below.
    const double carbohydrateBefore =
        person_->GetRecommendationValue(kCarbohydrate, CPerson::kCalculatedOnly);
    Enter(*page, kEnergy, QStringLiteral("2000"));
    EXPECT_EQ(person_->GetRecommendationOverride(kEnergy), 2000);
    EXPECT_EQ(messages_, std::vector<std::string>{kCaloriesQuestion});
    // Yes: the energy-derived nutrients are overridden in proportion.
    const double carbohydrate = person_->GetRecommendationOverride(kCarbohydrate);
    // The override must be scaled by the energy ratio. If the calculated energy were 2500, the
    // factor would be 2000 / 2500 = 0.8, and 300 of carbohydrate would become 240, give or take 2
    // percent of 300, which is 6.
    EXPECT_NEAR(carbohydrate, carbohydrateBefore * 2000 / energy, carbohydrateBefore * 0.02);
    EXPECT_EQ(Text(*page, kCarbohydrate, kOverrideColumn), Number(carbohydrate));
    EXPECT_TRUE(page->IsModified());
    // Starts a new record, so that the next comparison sees just the boxes raised from here on.
    messages_.clear();

    // The calculated value itself lies within the tolerance: nothing stored,
    // and an unchanged energy asks nothing.
    const double sodium = person_->GetRecommendationValue(kSodium, CPerson::kCalculatedOnly);
    ASSERT_GT(sodium, 0);
    // QString::number writes six significant digits, so the typed value may differ slightly from
    // the calculated one; the tolerance absorbs that.
    Enter(*page, kSodium, QString::number(sodium));
    // A negative value means that no override is set; a stored one would come back as typed.
    EXPECT_LT(person_->GetRecommendationOverride(kSodium), 0);
    Enter(*page, kSodium, QStringLiteral("1 1/2"));
    // A whole number and a fraction are read together: 1 + 1/2 = 1.5.
    EXPECT_EQ(person_->GetRecommendationOverride(kSodium), 1.5);
    EXPECT_EQ(Text(*page, kSodium, kOverrideColumn), Number(1.5));
    // A text that is no quantity is refused with the reason, kept until
    // Escape, and never reaches the person or the cell; letters are not
    // even taken.
    Enter(*page, kSodium, QStringLiteral("1 1/"));
    EXPECT_EQ(messages_, std::vector<std::string>{"The value is invalid.\n\n\"1 1/\" is not a number."});
    // The refused text leaves its editor open, so it is looked up here with the same filter for
    // visible edits that Enter uses.
    QList<QLineEdit*> open = page->GetList()->viewport()->findChildren<QLineEdit*>();
    open.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.front()->text(), QStringLiteral("1 1/"));
    // Abandons the refused edit. The cell and the person must still hold the 1.5 entered before
    // it.
    QTest::keyClick(open.front(), Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages_.clear();
    EXPECT_EQ(person_->GetRecommendationOverride(kSodium), 1.5);
    EXPECT_EQ(Text(*page, kSodium, kOverrideColumn), Number(1.5));
    Enter(*page, kSodium, QStringLiteral("2x5"));
    // The x is dropped as it is typed, so the editor holds 25 when Enter commits it.
    EXPECT_EQ(person_->GetRecommendationOverride(kSodium), 25);
    // Puts 1.5 back, the value expected after loading.
    Enter(*page, kSodium, QStringLiteral("1 1/2"));
    // The text after the check is evaluated only if the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    std::string error;
    // Zero means success; otherwise error holds the reason, which is printed with the failure.
    ASSERT_EQ(person_->SaveRecommendations(conn_, error), 0) << error;
    // This person starts without overrides, so the values compared next can only have come from
    // the database.
    auto stored = NewPerson();
    ASSERT_EQ(stored->LoadRecommendations(conn_, error), 0) << error;
    EXPECT_EQ(stored->GetRecommendationOverride(kEnergy), 2000);
    EXPECT_EQ(stored->GetRecommendationOverride(kSodium), 1.5);
    EXPECT_NEAR(stored->GetRecommendationOverride(kCarbohydrate), carbohydrate, 1e-6);

    // Clearing the cell removes the override; the energy back to calculated
    // asks again, and No leaves the others.
    answer_ = mfc::IDNO;
    // Sodium is cleared as well but raises no question, so the single message expected below
    // belongs to the energy.
    Enter(*page, kSodium, QString());
    Enter(*page, kEnergy, QString());
    EXPECT_LT(person_->GetRecommendationOverride(kSodium), 0);
    EXPECT_LT(person_->GetRecommendationOverride(kEnergy), 0);
    EXPECT_EQ(messages_, std::vector<std::string>{kCaloriesQuestion});
    // With No as the answer, carbohydrate keeps the amount scaled to 2000 although the energy
    // override itself is gone.
    EXPECT_NEAR(person_->GetRecommendationOverride(kCarbohydrate), carbohydrate, 1e-6);
}

TEST_P(PersonRecommendationsPageTest, RowColoursAndTheReadOnlyPage)
{
    // Decides the colour of the protein row, so it is set before the page builds its list.
    person_->GetProfile().SetCalcProteinByWeight(true);
    preferences_.MultiColCategoryHeadingTextColor = 0x123456;
    preferences_.MultiColCategoryHeadingBkgrndColor = 0x654321;
    {
        // The surrounding block destroys this page before the profile changes and a second page is
        // opened on the same person.
        auto page = Open();
        EXPECT_EQ(Rgb(Cell(*page, kFatCalories, kNameColumn)->GetTextColor()),
                  CPersonRecommendationsPage::kFatColor);
        EXPECT_EQ(Rgb(Cell(*page, kCarbohydrate, kNameColumn)->GetTextColor()),
                  CPersonRecommendationsPage::kCaloriesColor);
        // Protein worked out from body weight does not depend on the energy, so its row keeps the
        // plain colour 0 instead of the one for energy-derived nutrients.
        EXPECT_EQ(Rgb(Cell(*page, kProtein, kNameColumn)->GetTextColor()), 0u) << "protein by weight";
        EXPECT_EQ(Rgb(Cell(*page, kSodium, kNameColumn)->GetTextColor()), 0u);
        EXPECT_TRUE(Cell(*page, kSodium, kOverrideColumn)->IsEditable());
        EXPECT_FALSE(Cell(*page, kSodium, kValueColumn)->IsEditable());
        // Heading rows: the settings' colours in every column.
        const int heading = page->GetNutrientKeys().GetAt(0);
        // The keys list headings and nutrients together in one sequence. With categories switched
        // on the first is a heading, and heading keys lie at 60001 or above, clear of the nutrient
        // keys used here.
        ASSERT_GE(heading, 60001);
        for (int column : {kNameColumn, kValueColumn, kOverrideColumn}) {
            // Text and background differ, and so do the bytes within each, so swapped colours or
            // swapped red and blue would both be noticed.
            EXPECT_EQ(Rgb(Cell(*page, heading, column)->GetTextColor()), 0x123456u) << column;
            EXPECT_EQ(Rgb(Cell(*page, heading, column)->GetBackgroundColor()), 0x654321u) << column;
        }
    }
    person_->GetProfile().SetCalcProteinByWeight(false);
    auto page = Open(true);
    // The same row as on the first page, now calculated from energy and therefore in the other
    // colour.
    EXPECT_EQ(Rgb(Cell(*page, kProtein, kNameColumn)->GetTextColor()),
              CPersonRecommendationsPage::kCaloriesColor);
    EXPECT_FALSE(page->findChild<QPushButton*>("IDC_PERSON_RECOMMENDATIONS_DELETE_OVERRIDES")->isVisible());
    // Goes through all keys, headings included, so no row of the read-only page may have an
    // editable override.
    for (int i = 0; i < page->GetNutrientKeys().GetCount(); ++i)
        EXPECT_FALSE(Cell(*page, page->GetNutrientKeys().GetAt(i), kOverrideColumn)->IsEditable()) << i;
}

TEST_P(PersonRecommendationsPageTest, ShowAllDeleteOverridesAndSourceOfCalories)
{
    // With this off, the list is limited to the nutrients in the selection, here three of them.
    preferences_.ShowAllNutrients = 0;
    CNutrientSelection selection;
    for (int key : {kEnergy, kProtein, kSodium})
        selection.AddNutrient(key);
    // Gives the delete button something to remove; set before the page is created so that the list
    // starts with it.
    person_->SetRecommendationOverride(kSodium, 1500, 0);
    auto page = std::make_unique<CPersonRecommendationsPage>(false, person_.get(), &preferences_);
    // The selection has to be in place before EnsureCreated, which is why this test does not use
    // Open.
    page->SetNutrientSelection(&selection);
    ASSERT_TRUE(page->EnsureCreated());
    page->show();
    EXPECT_EQ(page->GetList()->FindRow(kCarbohydrate), nullptr);
    EXPECT_NE(page->GetList()->FindRow(kSodium), nullptr);
    auto* showAll = page->findChild<QCheckBox*>("IDC_PERSON_RECOMMENDATIONS_SHOW_ALL");
    showAll->click();
    EXPECT_NE(page->GetList()->FindRow(kCarbohydrate), nullptr);
    // The check box changes the shared preference as well as the list.
    EXPECT_EQ(preferences_.ShowAllNutrients, 1);

    auto* remove = page->findChild<QPushButton*>("IDC_PERSON_RECOMMENDATIONS_DELETE_OVERRIDES");
    answer_ = mfc::IDNO;
    remove->click();
    // No leaves the override in place; the second click, answered with Yes, removes it.
    EXPECT_EQ(person_->GetRecommendationOverride(kSodium), 1500);
    answer_ = mfc::IDYES;
    remove->click();
    EXPECT_LT(person_->GetRecommendationOverride(kSodium), 0);
    EXPECT_EQ(Text(*page, kSodium, kOverrideColumn), QString());
    // Both clicks ask, whichever answer they get.
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_.front(),
              "Are you sure you want to delete all overrides?\nThis operation cannot be undone!");

    // The dialog's split goes into the profile; protein from energy turns
    // its row blue.
    person_->GetProfile().SetCalcProteinByWeight(true);
    // Takes the place of the user in the dialog. It is called while the click below is being
    // handled, so the locals it captures by reference are still alive.
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        ASSERT_NE(dynamic_cast<CSourceOfCaloriesDialog*>(&dialog), nullptr);
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/person-source-of-calories.png"));
        const auto set = [&](const char* name, const QString& text) {
            dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
        };
        // The profile was set to protein by weight just above, so one click switches it off. The
        // shares entered next are consistent: 20 + 50 + 30 = 100, and the fats 10 + 12 + 8 add up
        // to the 30.
        dialog.findChild<QCheckBox*>("IDC_SOC_PROTEIN_BY_WEIGHT")->click();
        set("IDC_SOC_PROTEIN", QStringLiteral("20"));
        set("IDC_SOC_CARBOHYDRATE", QStringLiteral("50"));
        set("IDC_SOC_FAT", QStringLiteral("30"));
        set("IDC_SOC_SATURATED", QStringLiteral("10"));
        set("IDC_SOC_MONO", QStringLiteral("12"));
        set("IDC_SOC_POLY", QStringLiteral("8"));
        // Accepts the dialog; the values are then checked in the profile and not in its controls.
        dialog.findChild<QPushButton*>("IDOK")->click();
    });
    page->findChild<QPushButton*>("IDC_PERSON_RECOMMENDATIONS_SOURCE_OF_CALORIES")->click();
    mfc::SetDialogRunner({});
    const CEnergyDistribution& split = person_->GetProfile().GetEnergyDistribution();
    EXPECT_EQ(split.GetProtein(), 20);
    EXPECT_EQ(split.GetCarbohydrate(), 50);
    EXPECT_EQ(split.GetMonounsaturatedFat(), 12);
    EXPECT_EQ(split.GetPolyunsaturatedFat(), 8);
    EXPECT_FALSE(person_->GetProfile().GetCalcProteinByWeight());
    // The page is still the one opened earlier, so it must recolour the row by itself after the
    // dialog closes.
    EXPECT_EQ(Rgb(Cell(*page, kProtein, kNameColumn)->GetTextColor()),
              CPersonRecommendationsPage::kCaloriesColor);
}

// TEST_P bodies run only through an instantiation, which this supplies for the tests above.
KORVANA_ON_BOTH_BACKENDS(PersonRecommendationsPageTest);

} // namespace
