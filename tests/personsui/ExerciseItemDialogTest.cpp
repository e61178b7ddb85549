// "Create Exercise" / "Modify Exercise" over the fixture database's
// activities: the activity found with the picker and loaded into the entry,
// hours and minutes with their 24-hour limit, the day chosen, and an entry
// shown again for modifying.

#include "personsui/ExerciseItemDialog.h"
#include "personsui/SelectActivityDialog.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/text/DateText.h"
#include "persons/ExerciseListItem.h"
#include "persons/ExerciseLog.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "search/SearchParameters.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Builds the fixture database for each test and registers the procedures that the activity search
// goes through. The message boxes are recorded, because the 24-hour limit reports itself that way.
class ExerciseItemDialogTest : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The base class may have skipped the test; its return does not end this method, so the
        // connection must not be opened before asking.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        // Both registrations come before the first dialog, since the search button already runs a
        // query.
        CPersist::RegisterDatabaseProcedures();
        search::RegisterSearchProcedures();
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return mfc::IDOK;
        });
    }
    void TearDown() override
    {
        // The handlers capture this fixture and are removed before it is destroyed.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        conn_.reset();
        BackendTest::TearDown();
    }

    // Runs the dialog; the picker, when it opens, picks the first activity found.
    int Run(CExerciseListItem& entry, CExerciseLog* log, bool modify,
            const std::function<void(CModifyExerciseItemDialog&)>& body)
    {
        // One runner serves two dialogs. When the body clicks the search button, the picker opens
        // inside that click and the runner is entered a second time. The pointer cast tells the
        // picker apart; what remains must be the exercise dialog, or the reference cast throws.
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            if (auto* picker = dynamic_cast<CSelectActivityDialog*>(&dialog)) {
                // Accepts the row that the picker has chosen by itself.
                picker->findChild<QPushButton*>("IDOK")->click();
                return;
            }
            body(dynamic_cast<CModifyExerciseItemDialog&>(dialog));
        });
        // The modify flag decides the title and the text of the OK button, as the tests check.
        CModifyExerciseItemDialog dialog(&entry, log, modify, nullptr, conn_);
        const int answer = dialog.DoModal();
        mfc::SetDialogRunner({});
        return answer;
    }

    // Looks a control up by object name and type, reporting the name when it is missing.
    template <typename T>
    static T* Find(QWidget* window, const char* name)
    {
        T* control = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Replaces the text by key events, so the dialog reacts after the deletion and after each
    // character. The 24-hour check below depends on this.
    static void Type(QWidget* window, const char* name, const QString& text)
    {
        auto* box = Find<QLineEdit>(window, name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    _ConnectionPtr conn_;
    std::vector<std::string> messages_;
};

// Goes through a whole entry: search, duration, limit, day and OK, then opens the finished entry
// again. The second dialog shows what the first one left in the entry.
TEST_P(ExerciseItemDialogTest, AnActivityFoundTimedAndPlacedOnADay)
{
    CExerciseLog log(CItemKey(2000101, -1, CExerciseLog::kDataType));
    // Fixed day keys let the test tell by number which day was chosen in the end.
    for (const auto& [key, name] : {std::pair{2000701L, "Day 1"}, std::pair{2000702L, "Day 2"}}) {
        std::unique_ptr<CExerciseListItem> day = log.CreateDay(key, name, CurrentUtcSystemTime());
        ASSERT_TRUE(log.AddItem(day, 0, -1));
    }
    std::unique_ptr<CExerciseListItem> entry = CExerciseDayItemFactory().CreateItem();
    ASSERT_NE(entry, nullptr);
    const int answer = Run(*entry, &log, false, [&](CModifyExerciseItemDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Exercise"));
        auto* ok = Find<QPushButton>(&dialog, "IDOK");
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        // OK stays disabled until the entry has both an activity and a valid duration.
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(&dialog, "IDC_EXERCISE_HOURS")->isEnabled()) << "no activity yet";
        auto* days = Find<QComboBox>(&dialog, "IDC_EXERCISE_DAY");
        ASSERT_EQ(days->count(), 2);
        EXPECT_EQ(days->itemText(1), QStringLiteral("Day 2"));

        Type(&dialog, "IDC_EXERCISE_SEARCH_TEXT", QStringLiteral("yoga"));
        // Typing a search text makes the search button the default, so the Enter key searches at
        // that point and does not close the dialog.
        EXPECT_TRUE(Find<QPushButton>(&dialog, "IDC_EXERCISE_SEARCH")->isDefault());
        // The picker opens and closes within this click, so the full activity name is already in
        // the box on the next line.
        Find<QPushButton>(&dialog, "IDC_EXERCISE_SEARCH")->click();
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_EXERCISE_SEARCH_TEXT")->text(),
                  QStringLiteral("Yoga, Hatha"));
        EXPECT_TRUE(Find<QLineEdit>(&dialog, "IDC_EXERCISE_HOURS")->isEnabled());

        Type(&dialog, "IDC_EXERCISE_HOURS", QStringLiteral("1"));
        Type(&dialog, "IDC_EXERCISE_MINUTES", QStringLiteral("30"));
        // 1 hour and 30 minutes are 90 minutes. The entry is updated while typing, before OK is
        // clicked.
        EXPECT_EQ(entry->GetDuration(), 90);
        EXPECT_TRUE(ok->isEnabled());
        // With a complete entry the default moves from the search button to OK.
        EXPECT_TRUE(ok->isDefault());
        // 25 hours: the "5" is told off and taken back ("2" stays), and the
        // entry has no valid duration until the next good keystroke.
        Type(&dialog, "IDC_EXERCISE_HOURS", QStringLiteral("25"));
        // "2" is accepted and "5" would make 25 hours. Comparing the whole list also proves that
        // the warning came once.
        EXPECT_EQ(messages_,
                  std::vector<std::string>{"An exercise activity cannot be longer than 24 hours."});
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_EXERCISE_HOURS")->text(), QStringLiteral("2"));
        // The box shows a valid 2 again, yet the duration is -1 and OK is disabled, because taking
        // the character back does not recalculate.
        EXPECT_EQ(entry->GetDuration(), -1);
        EXPECT_FALSE(ok->isEnabled());
        Type(&dialog, "IDC_EXERCISE_MINUTES", QStringLiteral("45"));
        // Typing minutes recalculates from both boxes: 2 times 60 plus 45 is 165.
        EXPECT_EQ(entry->GetDuration(), 165);
        // Row 1 is "Day 2", whose key 2000702 is expected in the entry after OK.
        days->setCurrentIndex(1);
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/create-exercise.png"));
        ok->click();
    });
    ASSERT_EQ(answer, mfc::IDOK);
    // Key, type and METs come from the activity that was picked; the test typed nothing but
    // "yoga".
    EXPECT_EQ(entry->GetItemKey().GetKey(), 2150);
    EXPECT_EQ(entry->GetItemKey().GetDataType(), 6);
    EXPECT_EQ(entry->GetMETs(), 2.5);
    EXPECT_EQ(entry->GetDuration(), 165);
    EXPECT_EQ(entry->GetDayKey(), 2000702);

    // Shown again for modifying: the activity, 2 hours 45 and its day.
    messages_.clear();
    Run(*entry, &log, true, [&](CModifyExerciseItemDialog& dialog) {
        // The title and the button text differ from the first run because of the modify flag.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Exercise"));
        EXPECT_EQ(Find<QPushButton>(&dialog, "IDOK")->text(), QStringLiteral("Modify"));
        // The entry is complete from the start, so OK is enabled without a keystroke.
        EXPECT_TRUE(Find<QPushButton>(&dialog, "IDOK")->isEnabled());
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_EXERCISE_SEARCH_TEXT")->text(),
                  QStringLiteral("Yoga, Hatha"));
        // 165 minutes are split again: 165 / 60 gives 2 hours, and 45 minutes remain.
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_EXERCISE_HOURS")->text(), QStringLiteral("2"));
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_EXERCISE_MINUTES")->text(), QStringLiteral("45"));
        EXPECT_EQ(Find<QComboBox>(&dialog, "IDC_EXERCISE_DAY")->currentText(), QStringLiteral("Day 2"));
        Find<QPushButton>(&dialog, "IDCANCEL")->click();
    });
    // Filling the boxes from the entry must not set off the 24-hour warning.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// A log without days still has to offer a day to put the exercise on.
TEST_P(ExerciseItemDialogTest, AnEmptyLogOffersADayOne)
{
    CExerciseLog log(CItemKey(2000101, -1, CExerciseLog::kDataType));
    std::unique_ptr<CExerciseListItem> entry = CExerciseDayItemFactory().CreateItem();
    Run(*entry, &log, false, [&](CModifyExerciseItemDialog& dialog) {
        auto* days = Find<QComboBox>(&dialog, "IDC_EXERCISE_DAY");
        ASSERT_EQ(days->count(), 1);
        EXPECT_EQ(days->itemText(0), QStringLiteral("Day 1"));
        // The row carries the day's key as its data. Missing data would convert to 0, so this also
        // proves that a key is attached.
        EXPECT_GE(days->itemData(0).toLongLong(), 2000000);
        EXPECT_TRUE(days->isVisible());
        Find<QPushButton>(&dialog, "IDCANCEL")->click();
    });
}

// Instantiates the parameterised tests above; without it they would not be run.
KORVANA_ON_BOTH_BACKENDS(ExerciseItemDialogTest);

} // namespace
