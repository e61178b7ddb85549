// "Modify Day" and "Modify Meal" on their own: the date written in a day's
// name follows the picker, an empty name is refused, and a meal is moved to
// the day chosen in the list.

#include "personsui/DayMealDialogs.h"

#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "persons/PersonIntake.h"
#include "platform/mfc/MessageBox.h"
#include "tests/persons/PersonsTestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using persons_test::MakePerson;
using persons_test::Utc;

namespace {

// Looks a control up by object name and type, and reports the name when there is no such control.
template <typename T>
T* Find(QWidget* dialog, const char* name)
{
    T* control = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Drives dialogs for as long as it lives: the action runs in place of the user, and message boxes
// are answered with OK and recorded. It has to be created before DoModal is called. The destructor
// takes both handlers out again, so a test that ends early leaves nothing installed.
class Runner
{
public:
    explicit Runner(std::function<void(mfc::CDialog&)> action)
    {
        // The action is copied into the handler because the constructor's parameter is gone by the
        // time a dialog runs.
        mfc::SetDialogRunner([action](mfc::CDialog& dialog) { action(dialog); });
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    ~Runner()
    {
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
    }
    // The message handler holds this object's address, so a copy would not receive the messages.
    // Deleting the copy operations also rules out moving.
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;
    // Public so that tests can read the texts after DoModal, in the order in which they were
    // shown.
    std::vector<std::string> messages;
};

// Saves a picture of the window under the given name when the environment variable names a folder,
// and does nothing otherwise.
void Shot(QWidget* window, const char* name)
{
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

TEST(ModifyDayDialog, TheDateInTheNameFollowsThePicker)
{
    // The name given to the dialog and the name expected after OK; the new date is the same for
    // each case.
    struct Case
    {
        const char* what;
        std::string name;
        std::string after;
    };
    const std::vector<Case> cases{
        {"date in parentheses", "Day 3 (5/14/2012)", "Day 3 (5/20/2012)"},
        {"no date in the name, trailing blanks", "Picnic  ", "Picnic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runner runner([](mfc::CDialog& dialog) {
            // The name is not touched by hand. In the first case the change from the 14th to the
            // 20th has to reach the text in parentheses by itself.
            Find<QDateEdit>(&dialog, "IDC_MODIFY_DAY_DATE")->setDate(QDate(2012, 5, 20));
            Shot(&dialog, "modify-day");
            QTest::mouseClick(Find<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
        });
        // The date in the first name is the one passed here, May 14, so name and picker agree at
        // the start. The second name has no date to replace and merely loses its trailing blanks.
        CModifyDayDialog dialog(c.name, Utc(2012, 5, 14, 9));
        ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
        EXPECT_EQ(dialog.m_name, c.after);
        EXPECT_EQ(dialog.m_date.wYear, 2012);
        EXPECT_EQ(dialog.m_date.wMonth, 5);
        EXPECT_EQ(dialog.m_date.wDay, 20);
    }
}

// Three blanks count as a name although they show nothing; what is refused is a text of length
// zero.
TEST(ModifyDayDialog, OnlyAnEmptyNameIsRefused)
{
    for (const std::string& name : {std::string(), std::string("   ")}) {
        bool stayedOpen = false;
        Runner runner([&](mfc::CDialog& dialog) {
            QTest::mouseClick(Find<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
            // A modal result of -1 means that OK did not close the dialog. It then has to be
            // cancelled, so that the refused case also ends with a closed dialog.
            stayedOpen = dialog.GetModalResult() == -1;
            if (stayedOpen)
                QTest::mouseClick(Find<QPushButton>(&dialog, "IDCANCEL"), Qt::LeftButton);
        });
        CModifyDayDialog dialog(name, Utc(2012, 5, 14));
        dialog.DoModal();
        // The empty name keeps the dialog open with one message; the blank name closes it with
        // none.
        EXPECT_EQ(stayedOpen, name.empty()) << '"' << name << '"';
        EXPECT_EQ(runner.messages.size(), name.empty() ? 1u : 0u);
        if (name.empty()) {
            EXPECT_EQ(runner.messages.front(), "Name is Empty");
        }
    }
}

TEST(ModifyMealDialog, TheMealMovesToTheChosenDay)
{
    // Declared first and therefore destroyed last, so the scope outlasts the person and the log
    // built under it.
    const persons_test::DietLogKindsScope kinds;
    auto person = MakePerson();
    ASSERT_NE(person, nullptr);
    CPersonDietLog& log = *person->GetDietLog();
    std::vector<int> keys;
    for (const char* name : {"Monday", "Tuesday"}) {
        auto day = log.CreateIntake(-1, name, Utc(2024, 5, 6, 12));
        ASSERT_NE(day, nullptr);
        // The keys are read back from the days and not assumed, and before the day is handed to
        // the log: keys[0] is Monday, keys[1] Tuesday.
        keys.push_back(day->GetIntakeKey());
        ASSERT_TRUE(log.AddFoodlistItem(day, 0, -1));
    }
    CPersonIntakeItem entry(2000900, 1, CPersonIntakeItem::kDataType);
    // The meal starts on Tuesday, the second day, so that a choice which merely fell on the first
    // row would be noticed.
    entry.SetIntakeKey(keys[1]);
    Runner runner([&](mfc::CDialog& dialog) {
        auto* days = Find<QComboBox>(&dialog, "IDC_MODIFY_MEAL_DAY");
        EXPECT_EQ(days->count(), 2);
        // The day the meal belongs to is chosen first.
        EXPECT_EQ(days->currentText(), QStringLiteral("Tuesday"));
        EXPECT_EQ(Find<QLabel>(&dialog, "IDC_MODIFY_MEAL_KEY")->text(), QString::number(keys[1]));
        Shot(&dialog, "modify-meal");
        // Row 0 is Monday; after OK the entry has to carry keys[0].
        days->setCurrentIndex(0);
        QTest::mouseClick(Find<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
    });
    CModifyMealDialog dialog(&entry, &log);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(entry.GetIntakeKey(), keys[0]);
    EXPECT_EQ(dialog.m_dayText, "Monday");
}

TEST(ModifyMealDialog, ALogWithoutDaysOffersDayOneUnderANewKey)
{
    auto person = MakePerson();
    ASSERT_NE(person, nullptr);
    CPersonIntakeItem entry(2000901, 1, CPersonIntakeItem::kDataType);
    // This key belongs to no day, so the key checked after OK must come from the day offered by
    // the dialog.
    entry.SetIntakeKey(-5);
    Runner runner([&](mfc::CDialog& dialog) {
        auto* days = Find<QComboBox>(&dialog, "IDC_MODIFY_MEAL_DAY");
        // The list has one row although the log has no days.
        ASSERT_EQ(days->count(), 1);
        EXPECT_EQ(days->currentText(), QStringLiteral("Day 1"));
        QTest::mouseClick(Find<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
    });
    CModifyMealDialog dialog(&entry, person->GetDietLog());
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_GE(entry.GetIntakeKey(), 2000000);

    // Without a log nothing can be chosen and nothing changes.
    Runner none([&](mfc::CDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(&dialog, "IDC_MODIFY_MEAL_DAY")->count(), 0);
        QTest::mouseClick(Find<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
    });
    const int before = entry.GetIntakeKey();
    // The second runner has replaced the first one, which is still alive, and therefore drives
    // this dialog.
    CModifyMealDialog withoutLog(&entry, nullptr);
    ASSERT_EQ(withoutLog.DoModal(), mfc::IDOK);
    // OK is accepted with nothing to choose from, and the entry keeps the key it got from the
    // dialog before.
    EXPECT_EQ(entry.GetIntakeKey(), before);
}

} // namespace
