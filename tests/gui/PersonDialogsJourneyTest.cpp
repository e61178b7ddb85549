// The person windows on a real display, over the program's own database.
// The product opens no person documents from its menus, so the person sheet
// is hosted on the main window as the editors host it: the user goes to
// Recommendations, overrides the calories (the calorie-dependent nutrients
// follow), sets the source of calories and confirms; the person is stored
// and read back with the overrides. Then a day of clinical values is typed
// on the three pages of "Modify Clinical Item", and an exercise entry is
// made with "Create Exercise", its activity found in "Select Activity".

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"

#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/text/DateText.h"
#include "persons/ExerciseListItem.h"
#include "persons/ExerciseLog.h"
#include "persons/Person.h"
#include "persons/PersonTrackingItem.h"
#include "personsui/ClinicalItemDialog.h"
#include "personsui/ExerciseItemDialog.h"
#include "personsui/PersonRecommendationsPage.h"
#include "personsui/SelectActivityDialog.h"
#include "personsui/SourceOfCaloriesDialog.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the person windows as modal dialogs inside one test. Before a dialog's DoModal the test
// stores a callback in env.dialogAction; the callback receives the open dialog, fills its controls
// and presses OK, and only then does DoModal return and the checks on the model objects begin. A
// dialog opened from within another one arrives at the same callback, which tells them apart by
// dynamic_cast. The order of the parts matters: the person is saved first, and its new key then
// identifies the exercise log.
constexpr int kEnergy = 0;
constexpr int kCarbohydrate = 2;
// Position in the list's column collection, not a nutrient key like the two constants above.
constexpr int kOverrideColumn = 2;

// Types into a box as the user does: select, delete, type.
void Type(QWidget* window, const char* name, const QString& text)
{
    // The control is looked up by its resource name. A failed assertion leaves only this helper,
    // and the caller carries on with the failure recorded.
    auto* box = Control<QLineEdit>(window, name);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    // Key events pass through the box's validator and its edit signals, which setText would
    // bypass. Without the selection and Delete, the new text would be added to whatever the box
    // already held.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Types the text into the override cell of the nutrient's row and presses Enter.
void EnterOverride(CPersonRecommendationsPage& page, int key, const QString& text)
{
    CRecommendationsListReportCtrl* list = page.GetList();
    CXTPReportRow* row = list->FindRow(key);
    ASSERT_NE(row, nullptr) << key;
    ASSERT_TRUE(list->StartEdit(row, list->GetColumns()->GetAt(kOverrideColumn))) << key;
    // A widget released with deleteLater stays a child of the viewport until this event is
    // delivered. Delivering it now keeps an editor from an earlier edit out of the search below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QLineEdit*> edits = list->viewport()->findChildren<QLineEdit*>();
    // Hidden line edits are dropped, so the one left must be the editor StartEdit has just opened.
    edits.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
    ASSERT_EQ(edits.size(), 1);
    edits.front()->selectAll();
    QTest::keyClick(edits.front(), Qt::Key_Delete);
    QTest::keyClicks(edits.front(), text);
    QTest::keyClick(edits.front(), Qt::Key_Return);
    // Runs whatever the Return key queued, then delivers the deferred deletions, so that a later
    // call starts without this editor.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One person object lives through the whole test. The clinical entry and the exercise are separate
// objects that their dialogs write into.
TEST(PersonDialogsJourney, RecommendationsClinicalValuesAndExercise)
{
    // The xcb platform plugin needs an X11 display, so a run under another plugin stops here,
    // before the program starts.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    // InitInstance may fail without leaving a message, so front() is called only when the list has
    // one.
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    // Answers yes to the question the calorie override raises; the carbohydrate check depends on
    // that answer.
    env.messageAnswer = mfc::IDYES;

    // ---- the person sheet's Recommendations ---------------------------------------------
    // A new person as the item factory makes one (its lists share its key).
    const auto previousKind = CPerson::RegisterKind();
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CPerson::kDataType);
    // The earlier registration goes back as soon as the person is made, so CPerson's own one is in
    // force only for the CreateNew call.
    CBaseFoodInterfaceFactory::RegisterKind(CPerson::kDataType, previousKind);
    // The cast only looks at the object: made keeps ownership and must outlive the person
    // reference, which is used until the exercise log is built.
    auto* created = dynamic_cast<CPerson*>(made.get());
    ASSERT_NE(created, nullptr);
    CPerson& person = *created;
    person.SetName("Lovelace, Ada");
    person.SetFirstName("Ada");
    person.SetLastName("Lovelace");
    // A woman of 30, 177 cm and 70 kg, low active.
    person.GetProfile().Set(-1, 30, 177, 70, 1, 1, 0);
    // Both calculated values are read before any override exists. They are the baseline for the
    // scaling check, which divides by energy, hence the test for a positive value.
    const double energy = person.GetRecommendationValue(kEnergy, CPerson::kCalculatedOnly);
    const double carbohydrate = person.GetRecommendationValue(kCarbohydrate, CPerson::kCalculatedOnly);
    ASSERT_GT(energy, 0);
    bool sourceShown = false;
    // The windows on the stack go before the main window that parents them.
    {
        CPersonFormPropertySheetXTP sheet(&person, IDS_PERSON_INFORMATION, CPersonPropertySheetXTP::kEditMode,
                                          false, frame);
        sheet.setWindowTitle(QStringLiteral("Edit Person"));
        // Called once for the sheet and again, while that call is still running, for the dialog
        // its button opens. It holds a reference to sheet, which dies with this block, so it has
        // to be replaced before another dialog is run.
        env.dialogAction = [&](mfc::CDialog& dialog) {
            if (auto* source = dynamic_cast<CSourceOfCaloriesDialog*>(&dialog)) {
                sourceShown = true;
                ASSERT_TRUE(QTest::qWaitForWindowExposed(source));
                Show(source, QStringLiteral("person-source-of-calories"));
                Control<QPushButton>(source, "IDOK")->click();
                return;
            }
            ASSERT_EQ(&dialog, &sheet);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
            CPersonRecommendationsPage* page = nullptr;
            // The page is found by its type, so the test does not depend on the order of the
            // sheet's pages.
            for (int i = 0; i < sheet.GetPageCount() && page == nullptr; ++i) {
                if (auto* found = dynamic_cast<CPersonRecommendationsPage*>(sheet.GetPage(i))) {
                    ASSERT_TRUE(sheet.SetActivePage(i));
                    page = found;
                }
            }
            ASSERT_NE(page, nullptr);
            QTest::qWait(100);
            Show(&sheet, QStringLiteral("person-recommendations"));
            EnterOverride(*page, kEnergy, QStringLiteral("2000"));
            // The override is already in the person when the cell edit ends, before OK is pressed
            // on the sheet.
            EXPECT_EQ(person.GetRecommendationOverride(kEnergy), 2000);
            // Opens CSourceOfCaloriesDialog, which the first branch of this callback confirms.
            QTest::mouseClick(Control<QPushButton>(page, "IDC_PERSON_RECOMMENDATIONS_SOURCE_OF_CALORIES"),
                              Qt::LeftButton);
            Show(&sheet, QStringLiteral("person-recommendations-overridden"));
            sheet.PressButton(mfc::PSBTN_OK);
        };
        ASSERT_EQ(sheet.DoModal(), mfc::IDOK);
    }
    EXPECT_TRUE(sourceShown);
    // Comparing the whole list also proves that the question came exactly once and that no other
    // message appeared.
    EXPECT_EQ(env.messages, std::vector<std::string>{
                                "Calories changed. Do you wish to update the Calorie dependent nutrients?"});
    const double overridden = person.GetRecommendationOverride(kCarbohydrate);
    // The override should be the calculated value scaled by the calorie ratio. With 2500
    // calculated calories and 340 of carbohydrate, for instance, 340 * 2000 / 2500 gives 272, and
    // the 2 percent margin allows 6.8 either way.
    EXPECT_NEAR(overridden, carbohydrate * 2000 / energy, carbohydrate * 0.02) << "the carbohydrate follows";

    std::string error;
    ASSERT_EQ(person.SaveToDB(connection, error), 0) << error;
    ASSERT_GE(person.GetKey(), 2000000);
    // A second object with the same key starts without the overrides, so the values checked below
    // can only come from the database.
    CPerson stored(CItemKey(person.GetKey(), 1, CPerson::kDataType));
    stored.CreateLists();
    ASSERT_EQ(stored.LoadRecommendations(connection, error), 0) << error;
    EXPECT_EQ(stored.GetRecommendationOverride(kEnergy), 2000);
    EXPECT_NEAR(stored.GetRecommendationOverride(kCarbohydrate), overridden, 1e-6);

    // ---- Modify Clinical Item ----------------------------------------------------------
    app.GetPreferences()->StandardOfMeasure = 0;
    CPersonTrackingItem entry;
    // Removes the calorie question, so that the later check for an empty list covers this dialog
    // alone.
    env.messages.clear();
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* clinical = dynamic_cast<CModifyClinicalItemDialog*>(&dialog);
        ASSERT_NE(clinical, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clinical));
        Control<QDateEdit>(clinical, "IDC_CLINICAL_DATE")->setDate(QDate(2026, 3, 9));
        Type(clinical, "IDC_CLINICAL_WEIGHT", QStringLiteral("150"));
        Type(clinical, "IDC_CLINICAL_BP_SYSTOLIC", QStringLiteral("120"));
        Type(clinical, "IDC_CLINICAL_BP_DIASTOLIC", QStringLiteral("80"));
        // This box is a QPlainTextEdit, which Type cannot find because it looks for a QLineEdit.
        Control<QPlainTextEdit>(clinical, "IDC_CLINICAL_MEDICATIONS")
            ->setPlainText(QStringLiteral("Metformin"));
        Show(clinical, QStringLiteral("person-clinical-weight"));
        // The page is brought up before typing, because its boxes must be visible to take the
        // focus and the keys.
        ASSERT_TRUE(clinical->GetSheet()->SetActivePage(1));
        Type(clinical, "IDC_CLINICAL_GLUCOSE_VENOUS", QStringLiteral("95.5"));
        Show(clinical, QStringLiteral("person-clinical-glucose"));
        ASSERT_TRUE(clinical->GetSheet()->SetActivePage(2));
        Type(clinical, "IDC_CLINICAL_SODIUM", QStringLiteral("140"));
        Show(clinical, QStringLiteral("person-clinical-other"));
        QTest::mouseClick(Control<QPushButton>(clinical, "IDOK"), Qt::LeftButton);
    };
    {
        CModifyClinicalItemDialog clinical(&entry, frame, app.GetPreferences());
        ASSERT_EQ(clinical.DoModal(), mfc::IDOK);
    }
    // 150 / 2.204622 is about 68.039, and the margin absorbs the rounding of the conversion.
    EXPECT_NEAR(entry.GetWeight(), 150 / 2.204622, 1e-3) << "pounds typed, kilograms kept";
    EXPECT_EQ(entry.GetBPSystolic(), 120);
    EXPECT_EQ(entry.GetBPDiastolic(), 80);
    EXPECT_EQ(entry.GetMedications(), "Metformin");
    EXPECT_EQ(entry.GetGlucoseVenous(), 95.5);
    EXPECT_EQ(entry.GetSodium(), 140);
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();

    // ---- Create Exercise with Select Activity ------------------------------------------------
    CExerciseLog log(CItemKey(person.GetKey(), -1, CExerciseLog::kDataType));
    // Two days are added so that picking the second one in the dialog can be told from leaving the
    // first.
    for (const auto& [key, name] : {std::pair{2000701L, "Day 1"}, std::pair{2000702L, "Day 2"}}) {
        std::unique_ptr<CExerciseListItem> day = log.CreateDay(key, name, CurrentUtcSystemTime());
        ASSERT_TRUE(log.AddItem(day, 0, -1));
    }
    // The test owns the exercise; the dialog works on a plain pointer to it, so the results can be
    // read after the dialog is gone.
    std::unique_ptr<CExerciseListItem> exercise = CExerciseDayItemFactory().CreateItem();
    ASSERT_NE(exercise, nullptr);
    bool pickerShown = false;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        if (auto* picker = dynamic_cast<CSelectActivityDialog*>(&dialog)) {
            pickerShown = true;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
            Show(picker, QStringLiteral("person-select-activity"));
            // No row is clicked, so OK takes the activity the picker has already selected for the
            // search text.
            QTest::mouseClick(Control<QPushButton>(picker, "IDOK"), Qt::LeftButton);
            return;
        }
        auto* create = dynamic_cast<CModifyExerciseItemDialog*>(&dialog);
        ASSERT_NE(create, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(create));
        EXPECT_EQ(create->windowTitle(), QStringLiteral("Create Exercise"));
        Type(create, "IDC_EXERCISE_SEARCH_TEXT", QStringLiteral("yoga"));
        // The search opens the picker, which this same callback confirms in its first branch.
        QTest::mouseClick(Control<QPushButton>(create, "IDC_EXERCISE_SEARCH"), Qt::LeftButton);
        Type(create, "IDC_EXERCISE_HOURS", QStringLiteral("1"));
        Type(create, "IDC_EXERCISE_MINUTES", QStringLiteral("30"));
        // Index 1 is the second day added, with key 2000702.
        Control<QComboBox>(create, "IDC_EXERCISE_DAY")->setCurrentIndex(1);
        Show(create, QStringLiteral("person-create-exercise"));
        QTest::mouseClick(Control<QPushButton>(create, "IDOK"), Qt::LeftButton);
    };
    {
        CModifyExerciseItemDialog create(exercise.get(), &log, false, frame);
        ASSERT_EQ(create.DoModal(), mfc::IDOK);
    }
    EXPECT_TRUE(pickerShown);
    EXPECT_EQ(exercise->GetItemKey().GetKey(), 2150) << "Yoga, Hatha";
    EXPECT_EQ(exercise->GetMETs(), 2.5);
    // One hour and 30 minutes are kept as 1 * 60 + 30 = 90 minutes.
    EXPECT_EQ(exercise->GetDuration(), 90);
    EXPECT_EQ(exercise->GetDayKey(), 2000702);
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline;

    // The test lets go of its connection before the program shuts down.
    connection.reset();
    // The pointer is fetched before the exit command, because the window is deleted by hand
    // afterwards.
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    // Cleared so that ExitInstance does not find a pointer to the deleted window.
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

} // namespace
