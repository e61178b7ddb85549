// The "Personal" page on its own, outside the person sheet: what it
// shows of a person, the unit switch, the edits that reach the person at
// once and the faults told when the user leaves the page, with the name
// checked against the items of a real database.

#include "personsui/PersonInfoPageXTP.h"

#include "foundation/persist/DatabaseProcedures.h"
#include "persons/Person.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/LookupLists.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using korvana::test::SchemaTest;

namespace {

// Looks a control up by object name and type, and reports the name when it is missing.
template <typename T>
T* Find(QWidget* page, const char* name)
{
    T* control = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Replaces the box's text as typing does.
void Type(QWidget* page, const char* name, const QString& text)
{
    auto* edit = Find<QLineEdit>(page, name);
    edit->setFocus();
    edit->selectAll();
    // Deleting first means that an empty text leaves the box cleared, which the cases without
    // height or weight rely on.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Sets up what the page draws on: the gender and activity lists, a stored item whose name is
// taken, and a person with a name and an age but no height or weight. The lookup lists are shared
// by the whole program and have to be filled and cleared around each test.
class PersonInfoPage : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // The base class may have skipped the test; its return does not end this method, so it has
        // to be asked here before the connection is used.
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        for (const char* name : {"Male", "Female", "Pregnant", "Lactating"}) {
            CGenderInfo gender;
            // The current count serves as the key, so starting from an empty list "Male" gets 0
            // and "Female" gets 1.
            gender.SetKey(vdk::GetGenderInfoCount());
            gender.SetName(name);
            vdk::AddGenderInfo(gender);
        }
        int level = 0;
        for (const char* name : {"Sedentary", "Low Active", "Active", "Very Active"}) {
            CActivityLevelInfo activity;
            // Keys count from 0 here too, which gives "Low Active" the key 1.
            activity.SetKey(level++);
            activity.SetName(name);
            vdk::AddActivityLevelInfo(activity);
        }
        // The key differs from that of the person below, so a clash with this name is a clash with
        // another item and not with the person itself.
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, ?)",
                       {ado::Variant::FromI4(2000500), ado::Variant::FromString(L"Grace Hopper"),
                        ado::Variant::FromI2(3)});
        person = std::make_unique<CPerson>(CItemKey(2000501, 1, 3));
        person->CreateLists();
        person->SetFirstName("Ada");
        person->SetLastName("Lovelace");
        person->GetProfile().GetAge().Set(30);
        // 0 is the English setting, with pounds, feet and inches.
        preferences.StandardOfMeasure = 0;
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }

    void TearDown() override
    {
        mfc::SetMessageBoxHandler({});
        // Without clearing, the next SetUp would go on counting and give "Male" the key 4.
        vdk::ClearGenderInfoList();
        vdk::ClearActivityLevelInfoList();
        SchemaTest::TearDown();
    }

    // Creates the page with its controls but does not show it; tests that click or ask about
    // visibility call show themselves. The check is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    std::unique_ptr<CPersonInfoPageXTP> Open(bool readOnly = false)
    {
        auto page = std::make_unique<CPersonInfoPageXTP>(readOnly, person.get(), conn_, &preferences);
        EXPECT_TRUE(page->EnsureCreated());
        return page;
    }

    // Pages receive plain pointers to the person and the preferences. The tests keep their pages
    // in local variables, so these go before the fixture's members do.
    std::unique_ptr<CPerson> person;
    CPreferences preferences;
    std::vector<std::string> messages;
};

TEST_P(PersonInfoPage, ANewPersonStartsFemaleAndLowActive)
{
    auto page = Open();
    EXPECT_EQ(Find<QComboBox>(page.get(), "IDC_PERSON_GENDER")->currentText(), QStringLiteral("Female"));
    EXPECT_EQ(Find<QComboBox>(page.get(), "IDC_PERSON_ACTIVITY_LEVEL")->currentText(),
              QStringLiteral("Low Active"));
    // The starting choices are written to the person when the page opens, not just shown in the
    // lists.
    EXPECT_EQ(person->GetProfile().GetGender().GetRawValue(), 1);
    EXPECT_EQ(person->GetProfile().GetActivityLevel().GetRawValue(), 1);
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_FIRST_NAME")->text(), QStringLiteral("Ada"));
}

TEST_P(PersonInfoPage, TheUnitSwitchRewritesWeightAndHeight)
{
    // 70 inches in English units, that is 5 times 12 plus 10.
    person->GetProfile().GetHeight().Set(70, 0);
    auto page = Open();
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_HEIGHT_FEET")->text(), QStringLiteral("5"));
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_HEIGHT_INCHES")->text(), QStringLiteral("10"));
    Type(page.get(), "IDC_PERSON_CURRENT_WEIGHT", QStringLiteral("150"));
    // Each edit reaches the person at once.
    EXPECT_NEAR(person->GetProfile().GetCurrentWeight().Get(0), 150, 1e-9);

    // A child control does not count as visible before its window is shown, and the checks on the
    // feet box ask for that.
    page->show();
    // The click goes near the left edge, onto the button's circle. A radio button reacts on its
    // circle and text, and the middle of a wide control may lie beside them.
    QTest::mouseClick(Find<QRadioButton>(page.get(), "IDC_PERSON_UNITS_METRIC"), Qt::LeftButton,
                      Qt::NoModifier, QPoint(6, 6));
    EXPECT_EQ(page->GetUnits(), CPersonInfoPageXTP::kMetric);
    // The switch is written to the preferences as well, not merely kept in the page.
    EXPECT_EQ(preferences.StandardOfMeasure, 1);
    // 150 lb times 0.45359237 is 68.039 kg, shown with two decimals.
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_CURRENT_WEIGHT")->text(), QStringLiteral("68.04"));
    // Centimetres need one box: the feet box is hidden, and the inches box takes over the whole
    // height.
    EXPECT_FALSE(Find<QLineEdit>(page.get(), "IDC_PERSON_HEIGHT_FEET")->isVisible());
    // 70 times 2.54 is 177.8, and the box shows the whole centimetres cut off, not rounded to 178.
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_HEIGHT_INCHES")->text(), QStringLiteral("177"));
    EXPECT_EQ(Find<QLabel>(page.get(), "IDC_PERSON_HEIGHT_UNIT_FIRST")->text(), QStringLiteral("cm"));
    EXPECT_EQ(Find<QLabel>(page.get(), "IDC_PERSON_WEIGHT_UNIT")->text(), QStringLiteral("kg"));
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
        page->grab().save(folder + QStringLiteral("/person-info-metric.png"));

    QTest::mouseClick(Find<QRadioButton>(page.get(), "IDC_PERSON_UNITS_ENGLISH"), Qt::LeftButton,
                      Qt::NoModifier, QPoint(6, 6));
    // Typed as "150" and now written by the page, hence the two decimals.
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_CURRENT_WEIGHT")->text(), QStringLiteral("150.00"));
    EXPECT_TRUE(Find<QLineEdit>(page.get(), "IDC_PERSON_HEIGHT_FEET")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_HEIGHT_FEET")->text(), QStringLiteral("5"));
    // The height is back at 70 inches, although the 177 cm that were shown make just 69.7.
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_HEIGHT_INCHES")->text(), QStringLiteral("10"));
    EXPECT_EQ(Find<QLabel>(page.get(), "IDC_PERSON_WEIGHT_UNIT")->text(), QStringLiteral("lb."));
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
        page->grab().save(folder + QStringLiteral("/person-info-english.png"));
}

// Each case starts from a person that passes, spoils one thing and expects the fault to be named
// with its control. The same fault then has to stop the user from leaving the page.
TEST_P(PersonInfoPage, FaultsAreToldInOrderWhenTheUserLeaves)
{
    struct Case
    {
        const char* what;
        const char* control;
        QString text;
        // The numeric id that the page reports, whereas control above is the object name used for
        // typing.
        int failingControl;
        std::string message;
    };
    const std::vector<Case> cases{
        {"name of another item", "IDC_PERSON_FIRST_NAME", QStringLiteral("Grace"), IDC_PERSON_FIRST_NAME,
         "There is already a document with that name."},
        {"age above 200", "IDC_PERSON_AGE", QStringLiteral("250"), IDC_PERSON_AGE, "Age is invalid."},
        {"no height", "IDC_PERSON_HEIGHT_FEET", QString(), IDC_PERSON_HEIGHT_FEET, "Height is invalid."},
        {"no weight", "IDC_PERSON_CURRENT_WEIGHT", QString(), IDC_PERSON_CURRENT_WEIGHT,
         "Weight is invalid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The person is shared by the cases and edits reach it at once, so the values are set
        // afresh each time.
        person->SetFirstName("Ada");
        // "Hopper" is set before the page opens. "Ada Hopper" is still free; typing "Grace" then
        // completes the name that is already stored.
        person->SetLastName(c.failingControl == IDC_PERSON_FIRST_NAME ? "Hopper" : "Lovelace");
        person->GetProfile().GetAge().Set(30);
        person->GetProfile().GetHeight().Set(70, 0);
        person->GetProfile().GetCurrentWeight().Set(150, 0);
        auto page = Open();
        CValidationError valid;
        // Proves that the page was valid before the edit, so the failure below comes from the edit
        // alone.
        EXPECT_TRUE(page->ValidatePageData(valid)) << valid.text;
        // Clearing the feet box alone would leave a height of 10 inches, so both boxes are emptied
        // for this case.
        if (c.failingControl == IDC_PERSON_HEIGHT_FEET)
            Type(page.get(), "IDC_PERSON_HEIGHT_INCHES", QString());
        Type(page.get(), c.control, c.text);
        CValidationError error;
        EXPECT_FALSE(page->ValidatePageData(error));
        EXPECT_EQ(error.controlId, c.failingControl);
        EXPECT_EQ(error.text, c.message);
        messages.clear();
        // A false result keeps the user on the page. ValidatePageData returns the fault to its
        // caller, while this call also shows it, once and with the same text.
        EXPECT_FALSE(page->OnKillActive());
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
}

// There are two limits for names: one checked when a name box is left, which puts the old names
// back, and one for the full name when the page is validated, which leaves the texts in place.
TEST_P(PersonInfoPage, NamesAndUserCodesKeepTheirLimits)
{
    auto page = Open();
    page->show();
    // 40 + 25 characters are refused when the box is left: both come back.
    Type(page.get(), "IDC_PERSON_FIRST_NAME", QString(40, QLatin1Char('a')));
    Type(page.get(), "IDC_PERSON_LAST_NAME", QString(25, QLatin1Char('b')));
    // Stands for leaving the name box. The two lengths are judged together, so the 25 character
    // last name goes back as well.
    page->OnNameEditDone();
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_LAST_NAME")->text(), QStringLiteral("Lovelace"));
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_FIRST_NAME")->text(), QStringLiteral("Ada"));
    // 30 + 30 pass the box, and the full name with its blank fails the page.
    Type(page.get(), "IDC_PERSON_FIRST_NAME", QString(30, QLatin1Char('a')));
    Type(page.get(), "IDC_PERSON_LAST_NAME", QString(30, QLatin1Char('b')));
    page->OnNameEditDone();
    // 30 and 30 make 60, which is still accepted here, so the typed text stays.
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_LAST_NAME")->text(), QString(30, QLatin1Char('b')));
    CValidationError error;
    EXPECT_FALSE(page->ValidatePageData(error));
    // With the blank between them the names come to 30 + 1 + 30 = 61 characters.
    EXPECT_EQ(error.text, "The name is too long, must be less than 60 characters.");

    // A 41st character typed into the user code is taken back.
    Type(page.get(), "IDC_PERSON_USER_CODE", QString(40, QLatin1Char('c')));
    // Typed directly and not through the helper, which would delete the 40 characters first.
    QTest::keyClicks(Find<QLineEdit>(page.get(), "IDC_PERSON_USER_CODE"), QStringLiteral("d"));
    EXPECT_EQ(Find<QLineEdit>(page.get(), "IDC_PERSON_USER_CODE")->text(), QString(40, QLatin1Char('c')));
}

// The person has no names here, and SetUp gave it no height or weight. A page that cannot be
// edited must still validate, or the user could not leave it.
TEST_P(PersonInfoPage, AReadOnlyPageTakesNothing)
{
    person->SetFirstName("");
    person->SetLastName("");
    auto page = Open(true);
    // The lookup asks for a plain QWidget, so the name alone decides and the type of the control
    // does not matter.
    for (const char* name : {"IDC_PERSON_FIRST_NAME", "IDC_PERSON_AGE", "IDC_PERSON_CURRENT_WEIGHT",
                             "IDC_PERSON_HEIGHT_FEET", "IDC_PERSON_USER_CODE"})
        EXPECT_FALSE(Find<QWidget>(page.get(), name)->isEnabled()) << name;
    EXPECT_FALSE(Find<QComboBox>(page.get(), "IDC_PERSON_GENDER")->isEnabled());
    CValidationError error;
    EXPECT_TRUE(page->ValidatePageData(error));
}

// Instantiates the parameterised tests above; without it they would not be run.
KORVANA_ON_BOTH_BACKENDS(PersonInfoPage);

} // namespace
