// The "Medical" and "Weight Gain/Loss" pages on their own: texts that reach
// the person as they are typed and keep their limit, and the weight plan
// with its checks in both unit systems.

#include "personsui/PersonMedicalPage.h"
#include "personsui/PersonWeightGainLossPage.h"

#include "persons/Person.h"
#include "settings/Preferences.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The object name and the type T must both match, since findChild filters on the two together. A
// miss is recorded as a test failure that names the control.
template <typename T>
T* Find(QWidget* page, const char* name)
{
    T* control = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Builds the person these tests start from: complete enough for both pages, with the lists created
// before anything is set, and with no weight plan yet.
std::unique_ptr<CPerson> NewPerson()
{
    auto person = std::make_unique<CPerson>(CItemKey(2000700, 1, 3));
    person->CreateLists();
    person->SetKey(2000700);
    person->SetNutrientRefNum(2000700);
    person->SetName("Lovelace, Ada");
    person->SetFirstName("Ada");
    person->SetLastName("Lovelace");
    CPersonProfile& profile = person->GetProfile();
    profile.GetAge().Set(30);
    profile.SetGender(1);
    profile.SetActivityLevel(1);
    profile.GetHeight().Set(170, 1);
    // Unit 0 is pounds and unit 1 kilograms. 200 lb is about 90.72 kg, which lies between the 180
    // lb and the 95 kg planned below, so the first plan counts as a loss and the second as a gain.
    profile.GetCurrentWeight().Set(200, 0);
    return person;
}

TEST(PersonMedicalPage, TextsReachThePersonAndKeepTheirLimit)
{
    auto person = NewPerson();
    // Set before the page is created, so that the first check shows the page filling its controls
    // from the person.
    person->SetAllergies("Peanuts");
    CPersonMedicalPage page(false, person.get());
    ASSERT_TRUE(page.EnsureCreated());
    page.show();
    auto* allergies = Find<QPlainTextEdit>(&page, "IDC_PERSON_ALLERGIES");
    EXPECT_EQ(allergies->toPlainText(), QStringLiteral("Peanuts"));
    allergies->setFocus();
    // Keys are inserted at the cursor, and a freshly filled edit has it at the start; without this
    // move the text would become ", sesamePeanuts".
    allergies->moveCursor(QTextCursor::End);
    QTest::keyClicks(allergies, QStringLiteral(", sesame"));
    EXPECT_EQ(person->GetAllergies(), "Peanuts, sesame");

    auto* physicians = Find<QPlainTextEdit>(&page, "IDC_PERSON_PHYSICIAN_NAMES");
    // Fills the control exactly to its limit of 500 characters, so that the one key typed next is
    // the 501st. It has to be refused in the control and in the person alike.
    physicians->setPlainText(QString(500, QLatin1Char('p')));
    physicians->setFocus();
    physicians->moveCursor(QTextCursor::End);
    QTest::keyClicks(physicians, QStringLiteral("q"));
    EXPECT_EQ(physicians->toPlainText(), QString(500, QLatin1Char('p')));
    EXPECT_EQ(person->GetPhysicianNames(), std::string(500, 'p'));
    // Saves a picture of the page when the variable names a folder. The result of the save is not
    // checked, so it has no effect on the outcome of the test.
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
        page.grab().save(folder + QStringLiteral("/person-medical.png"));

    // A second page on the same person, opened with the read-only flag set: its edits must be
    // disabled.
    CPersonMedicalPage readOnly(true, person.get());
    ASSERT_TRUE(readOnly.EnsureCreated());
    EXPECT_FALSE(Find<QPlainTextEdit>(&readOnly, "IDC_PERSON_DIETARY_RESTRICTIONS")->isEnabled());
}

// Runs one table of plans through the page. Each case gets its own person, preferences and page,
// so a plan stored by one case cannot show up in the next.
TEST(PersonWeightGainLossPage, PlansAreCheckedAndStoredInTheDisplayUnit)
{
    struct Case
    {
        const char* what;
        // Goes into StandardOfMeasure: 0 shows and reads pounds, 1 kilograms.
        int units;
        QString desired;
        QString perWeek;
        bool valid;
        // The control id that the error must carry. It is compared for refused plans alone; the 0
        // in the accepted cases is not looked at.
        int control;
        std::string message;
        // Expected in kilograms whichever unit was typed: 180 lb is stored as 81.65 kg and 1.5 lb
        // as 0.68 kg. A value of -1 means that none is set.
        double desiredKg;
        double perWeekKg;
        bool gain;
    };
    // Both half-filled plans give this text; they differ in the control reported, which is the one
    // left empty: 1256 for the amount, 1239 for the desired weight.
    const std::string both =
        "Please enter a value for BOTH Desired Weight and the Amount Per Week (or clear both "
        "fields to remove any weight gain/loss adjustment)";
    // A half-filled plan stores neither value. An amount over the limit, such as 2.1 lb against 2
    // or 0.95 kg against .909, still leaves the desired weight stored while the amount stays
    // unset.
    const std::vector<Case> cases{
        {"a loss plan in pounds", 0, QStringLiteral("180"), QStringLiteral("1.5"), true, 0, "", 81.65, 0.68,
         false},
        {"a gain plan in kilograms", 1, QStringLiteral("95"), QStringLiteral("0.5"), true, 0, "", 95, 0.5,
         true},
        {"no plan", 0, QString(), QString(), true, 0, "", -1, -1, false},
        {"no amount", 0, QStringLiteral("180"), QString(), false, 1256, both, -1, -1, false},
        {"no desired weight", 0, QString(), QStringLiteral("1"), false, 1239, both, -1, -1, false},
        {"too much in pounds", 0, QStringLiteral("180"), QStringLiteral("2.1"), false, 1256,
         "Per week weight gain / loss must be less than or equal to 2 pounds per week.", 81.65, -1, false},
        {"too much in kilograms", 1, QStringLiteral("80"), QStringLiteral("0.95"), false, 1256,
         "Per week weight gain / loss must be less than or equal to .909 kilograms per week.", 80, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto person = NewPerson();
        CPreferences preferences;
        preferences.StandardOfMeasure = c.units;
        CPersonWeightGainLossPage page(false, person.get(), &preferences);
        ASSERT_TRUE(page.EnsureCreated());
        page.show();
        EXPECT_EQ(Find<QLabel>(&page, "IDC_PERSON_PER_WEEK_UNIT")->text(),
                  c.units == 1 ? QStringLiteral("kg") : QStringLiteral("lb."));
        // The whole texts at once: typed, each keystroke would be checked and
        // stored on its way.
        Find<QLineEdit>(&page, "IDC_PERSON_DESIRED_WEIGHT")->setText(c.desired);
        Find<QLineEdit>(&page, "IDC_PERSON_WEIGHT_PER_WEEK")->setText(c.perWeek);
        CValidationError error;
        EXPECT_EQ(page.ValidatePageData(error), c.valid) << person->GetErrorText();
        EXPECT_EQ(error.text, c.message);
        if (!c.valid) {
            EXPECT_EQ(error.controlId, c.control);
        }
        const CPersonProfile& profile = person->GetProfile();
        // The table is rounded to two decimals, so 0.005 covers the rest: 180 lb is 81.647 kg,
        // written there as 81.65.
        EXPECT_NEAR(profile.GetDesiredWeight().Get(1), c.desiredKg, 0.005);
        EXPECT_NEAR(profile.GetGainLossWeight().Get(1), c.perWeekKg, 0.005);
        EXPECT_EQ(profile.IsGain(), c.gain);
    }
}

// The page is given a pointer to the preferences, so a unit changed while it stays open has to
// show once the page becomes active again.
TEST(PersonWeightGainLossPage, ComingBackShowsTheUnitsChosenMeanwhile)
{
    auto person = NewPerson();
    person->GetProfile().GetDesiredWeight().Set(180, 0);
    person->GetProfile().GetGainLossWeight().Set(1.5, 0);
    CPreferences preferences;
    preferences.StandardOfMeasure = 0;
    CPersonWeightGainLossPage page(false, person.get(), &preferences);
    ASSERT_TRUE(page.EnsureCreated());
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_PERSON_DESIRED_WEIGHT")->text(), QStringLiteral("180.00"));
    preferences.StandardOfMeasure = 1;
    // Stands for the user returning to the page. The stored plan is unchanged and only its display
    // is converted: 180.00 lb becomes 81.65 kg, and 1.5 lb becomes 0.68 kg.
    page.OnSetActive();
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_PERSON_DESIRED_WEIGHT")->text(), QStringLiteral("81.65"));
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_PERSON_WEIGHT_PER_WEEK")->text(), QStringLiteral("0.68"));
    EXPECT_EQ(Find<QLabel>(&page, "IDC_PERSON_DESIRED_WEIGHT_UNIT")->text(), QStringLiteral("kg"));
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
        page.grab().save(folder + QStringLiteral("/person-weight.png"));
}

} // namespace
