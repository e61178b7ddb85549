// The "Client" page on its own: address texts held to their lengths with
// their warnings, and the birth date with its year check.

#include "personsui/PersonClientPage.h"

#include "persons/Person.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Looks a control up by object name and type, and reports the name when there is no such control.
template <typename T>
T* Find(QWidget* page, const char* name)
{
    T* control = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Holds a person in memory, without a database, and records the message boxes. The pages work on
// this person directly, so the tests read the results from it and need no OK button.
class PersonClientPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        person = std::make_unique<CPerson>(CItemKey(2000800, 1, 3));
        person->CreateLists();
        person->SetCity("Lyon");
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    // The handler captures this fixture and must not outlast it.
    void TearDown() override { mfc::SetMessageBoxHandler({}); }

    // The pages get a plain pointer to this person. They are local to the tests and so are
    // destroyed before the fixture lets go of it.
    std::unique_ptr<CPerson> person;
    std::vector<std::string> messages;
};

TEST_F(PersonClientPage, TextsReachThePersonAndKeepTheirLimits)
{
    // One character below the limit, so the next keystroke is the last one accepted.
    person->SetAddressLine2(std::string(243, 'a'));
    CPersonClientPage page(false, person.get());
    // The controls have to be created before they can be looked up, and no sheet is there to do
    // it.
    ASSERT_TRUE(page.EnsureCreated());
    page.show();
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_PERSON_CITY")->text(), QStringLiteral("Lyon"));

    // The 244th character is taken, the 245th refused with its warning.
    auto* line2 = Find<QPlainTextEdit>(&page, "IDC_PERSON_ADDRESS_LINE2");
    line2->setFocus();
    // Without this the new character would go in at the start of the text, and the comparison
    // below expects it at the end.
    line2->moveCursor(QTextCursor::End);
    QTest::keyClicks(line2, QStringLiteral("b"));
    EXPECT_EQ(person->GetAddressLine2(), std::string(243, 'a') + "b");
    EXPECT_TRUE(messages.empty());
    QTest::keyClicks(line2, QStringLiteral("c"));
    // The limit is reported once, for the refused character alone.
    EXPECT_EQ(messages,
              std::vector<std::string>{"Address line 2 can only hold 3 lines of up to 80 characters"});
    // The box and the person must agree: the refused "c" is in neither of them.
    EXPECT_EQ(line2->toPlainText().toStdString(), std::string(243, 'a') + "b");
    EXPECT_EQ(person->GetAddressLine2(), std::string(243, 'a') + "b");

    // A one-line box takes no more than its length.
    auto* zip = Find<QLineEdit>(&page, "IDC_PERSON_ZIP_CODE");
    zip->setFocus();
    QTest::keyClicks(zip, QString(25, QLatin1Char('9')));
    // Of the 25 digits typed, the first 20 are kept.
    EXPECT_EQ(person->GetZIPCode(), std::string(20, '9'));
    auto* email = Find<QLineEdit>(&page, "IDC_PERSON_EMAIL");
    email->setFocus();
    QTest::keyClicks(email, QStringLiteral("ann@example.org"));
    EXPECT_EQ(person->GetEmail(), "ann@example.org");
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
        page.grab().save(folder + QStringLiteral("/person-client.png"));

    // A second page on the same person, this time read-only: text boxes and lists alike are
    // disabled.
    CPersonClientPage readOnly(true, person.get());
    ASSERT_TRUE(readOnly.EnsureCreated());
    EXPECT_FALSE(Find<QLineEdit>(&readOnly, "IDC_PERSON_CITY")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(&readOnly, "IDC_PERSON_BIRTH_MONTH")->isEnabled());
}

TEST_F(PersonClientPage, TheBirthDateTakesYearsFrom1900ToThisYear)
{
    // Taken from the clock, so that the upper limit of the check is met in whichever year the test
    // runs.
    const int thisYear = QDate::currentDate().year();
    // Whether a warning appears and whether the date is stored are separate expectations: an empty
    // year gives no warning and still stores nothing.
    struct Case
    {
        const char* what;
        QString year;
        bool valid;
        int storedYear; // 0: the stored date stays
    };
    const std::vector<Case> cases{
        {"1899", QStringLiteral("1899"), false, 0},
        {"next year", QString::number(thisYear + 1), false, 0},
        {"1900", QStringLiteral("1900"), true, 1900},
        {"this year", QString::number(thisYear), true, thisYear},
        {"empty", QString(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SYSTEMTIME stored{};
        // A date with a year and a day but no month. The month of 0 also serves as a mark: if it
        // is still there at the end, the stored date was left alone.
        stored.wYear = 1980;
        stored.wMonth = 0;
        stored.wDay = 5;
        // Set again for each case, because the valid cases overwrite the person's birth date.
        person->SetBirthDate(stored);
        CPersonClientPage page(false, person.get());
        ASSERT_TRUE(page.EnsureCreated());
        // A stored month of 0 shows no month.
        EXPECT_EQ(Find<QComboBox>(&page, "IDC_PERSON_BIRTH_MONTH")->currentIndex(), -1);
        EXPECT_EQ(Find<QLineEdit>(&page, "IDC_PERSON_BIRTH_YEAR")->text(), QStringLiteral("1980"));
        // The rows count from 0, so row 1 is February and row 27 is the 28th.
        Find<QComboBox>(&page, "IDC_PERSON_BIRTH_MONTH")->setCurrentIndex(1);
        Find<QComboBox>(&page, "IDC_PERSON_BIRTH_DAY")->setCurrentIndex(27);
        Find<QLineEdit>(&page, "IDC_PERSON_BIRTH_YEAR")->setText(c.year);
        messages.clear();
        // Stands for leaving the year box. It is called directly because setText moves no focus.
        page.OnYearEditDone();
        // The years 1899 and next year bring a warning; 1900, this year and the empty box do not.
        EXPECT_EQ(messages.empty(), c.valid);
        const SYSTEMTIME birth = person->GetBirthDate();
        if (c.storedYear == 0) {
            EXPECT_EQ(birth.wYear, 1980);
            // The month and day chosen above have not reached the person either: the date is
            // stored as a whole or not at all.
            EXPECT_EQ(birth.wMonth, 0);
        } else {
            EXPECT_EQ(birth.wYear, c.storedYear);
            EXPECT_EQ(birth.wMonth, 2);
            EXPECT_EQ(birth.wDay, 28);
        }
    }
}

} // namespace
