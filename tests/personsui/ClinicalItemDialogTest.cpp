// "Modify Clinical Item" over a throw-away database: a new entry filled on
// its three pages reaches the stored clinical record, weights follow the
// unit setting both ways, numeric boxes refuse letters, cleared boxes are
// "not measured", and Cancel leaves the entry alone.

#include "personsui/ClinicalItemDialog.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "persons/PersonTrackingList.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The clinical record is saved and loaded under this key, so SetUp inserts a named row with the
// same key first.
constexpr long kPersonKey = 2000800;

// Gives the tests a freshly built database, a preferences object they can switch between units,
// and a record of the message boxes shown. Dialogs are not operated by a user: Run installs a
// callback that acts on the dialog while DoModal is running.
class ClinicalItemDialogTest : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base class returns from the base SetUp alone, so it has to be asked for
        // here before a connection is opened.
        if (IsSkipped())
            return;
        conn_ = Connect();
        // The tables have to exist before the row below can be inserted.
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, ?)",
                       {ado::Variant::FromI4(kPersonKey), ado::Variant::FromString(L"Hopper, Grace"),
                        ado::Variant::FromI2(3)});
        // Answers OK to each message box and keeps its text, so that a test can check that nothing
        // was complained about. The handler captures this fixture, which is why TearDown takes it
        // out again.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return mfc::IDOK;
        });
    }
    void TearDown() override
    {
        // Both handlers are set through free functions and would outlast the fixture, leaving the
        // next test with a dangling capture.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        conn_.reset();
        BackendTest::TearDown();
    }

    // Runs the dialog on the entry with the body in place of the user.
    int Run(CPersonTrackingItem& entry, const std::function<void(CModifyClinicalItemDialog&)>& body)
    {
        // The lambda refers to the caller's body by reference, which holds because the runner is
        // removed before Run returns. The cast to a reference throws if a dialog of another type
        // is opened, so an unexpected dialog cannot pass unnoticed.
        mfc::SetDialogRunner(
            [&](mfc::CDialog& dialog) { body(dynamic_cast<CModifyClinicalItemDialog&>(dialog)); });
        CModifyClinicalItemDialog dialog(&entry, nullptr, &preferences_);
        // DoModal returns once the body has closed the dialog through one of its buttons; the
        // answer tells which one.
        const int answer = dialog.DoModal();
        mfc::SetDialogRunner({});
        return answer;
    }

    // Looks a control up by object name and type. A missing control is reported with its name,
    // since the pointer alone would not tell which one was wanted.
    template <typename T>
    static T* Find(QWidget* window, const char* name)
    {
        T* control = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Sends key events in place of setText, so each character has to get past the box's own input
    // rules. The old text is selected and deleted first; with an empty text the box is simply left
    // cleared.
    static void Type(QWidget* window, const char* name, const QString& text)
    {
        auto* box = Find<QLineEdit>(window, name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    _ConnectionPtr conn_;
    CPreferences preferences_;
    std::vector<std::string> messages_;
};

// Follows one entry through the dialog, the database and two further dialogs. The later steps
// build on the values left by the earlier ones, so their order matters.
TEST_P(ClinicalItemDialogTest, ANewEntryFilledOnAllPagesIsStoredAndShownAgain)
{
    // 0 shows weights in pounds, 1 in kilograms. The entry itself holds kilograms in both cases.
    preferences_.StandardOfMeasure = 0;
    auto entry = std::make_unique<CPersonTrackingItem>();
    // The dialog works on the entry through a pointer, so the results are read from the same
    // object after OK.
    const int answer = Run(*entry, [&](CModifyClinicalItemDialog& dialog) {
        // A new entry: today, nothing measured, pounds.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Clinical Item"));
        EXPECT_EQ(Find<QDateEdit>(&dialog, "IDC_CLINICAL_DATE")->date(),
                  QDateTime::currentDateTimeUtc().date());
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_CLINICAL_WEIGHT")->text(), QString());
        EXPECT_EQ(Find<QLabel>(&dialog, "IDC_CLINICAL_WEIGHT_UNIT")->text(), QStringLiteral("lb."));
        Find<QDateEdit>(&dialog, "IDC_CLINICAL_DATE")->setDate(QDate(2026, 3, 9));
        Type(&dialog, "IDC_CLINICAL_WEIGHT", QStringLiteral("150"));
        Type(&dialog, "IDC_CLINICAL_BP_SYSTOLIC", QStringLiteral("120"));
        // The "x" is refused and the digits around it stay, which gives 80.
        Type(&dialog, "IDC_CLINICAL_BP_DIASTOLIC", QStringLiteral("8x0"));
        Find<QPlainTextEdit>(&dialog, "IDC_CLINICAL_MEDICATIONS")->setPlainText(QStringLiteral("Metformin"));
        Find<QPlainTextEdit>(&dialog, "IDC_CLINICAL_NOTES")->setPlainText(QStringLiteral("Fasting"));
        // A picture is saved when the environment variable names a folder; otherwise the step is
        // passed over.
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/modify-clinical-item.png"));
        // Leaving a page stores it; the others are filled in their turn.
        ASSERT_TRUE(dialog.GetSheet()->SetActivePage(1));
        // The letter is dropped and the decimal point is kept, so "9a5.5" arrives as 95.5.
        Type(&dialog, "IDC_CLINICAL_GLUCOSE_VENOUS", QStringLiteral("9a5.5"));
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_CLINICAL_GLUCOSE_VENOUS")->text(), QStringLiteral("95.5"));
        Type(&dialog, "IDC_CLINICAL_MCV", QStringLiteral("88"));
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/modify-clinical-item-glucose.png"));
        ASSERT_TRUE(dialog.GetSheet()->SetActivePage(2));
        // A comma is taken as the decimal separator: "1,1" is stored as 1.1.
        Type(&dialog, "IDC_CLINICAL_CREATININE", QStringLiteral("1,1"));
        Type(&dialog, "IDC_CLINICAL_SODIUM", QStringLiteral("140"));
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/modify-clinical-item-other.png"));
        // The third page is still the active one, so OK has to store it as well.
        Find<QPushButton>(&dialog, "IDOK")->click();
    });
    ASSERT_EQ(answer, mfc::IDOK);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // 150 lb times 0.45359237 is 68.039 kg; the tolerance leaves room for rounding to two
    // decimals.
    EXPECT_NEAR(entry->GetWeight(), 68.04, 0.005);
    EXPECT_EQ(entry->GetBPSystolic(), 120);
    EXPECT_EQ(entry->GetBPDiastolic(), 80);
    EXPECT_EQ(entry->GetGlucoseVenous(), 95.5);
    EXPECT_EQ(entry->GetMCV(), 88);
    EXPECT_DOUBLE_EQ(entry->GetCreatinine(), 1.1);
    EXPECT_EQ(entry->GetSodium(), 140);
    // This box was left empty on a page that was visited, and the value stays at not measured.
    EXPECT_EQ(entry->GetHgbA1c(), -1);

    CPersonTrackingList record(kPersonKey);
    // The list takes over the entry here; from now on it has to be read through the list.
    ASSERT_TRUE(record.Add(std::move(entry)));
    std::string error;
    // 0 means success for saving as well as for loading; the error text explains a failure.
    ASSERT_EQ(record.SaveToDB(conn_, error), 0) << error;
    CPersonTrackingList stored(kPersonKey);
    ASSERT_EQ(stored.LoadFromDB(conn_, error, nullptr), 0) << error;
    ASSERT_EQ(stored.GetCount(), 1);
    // A reference into the loaded list, so the dialogs below edit the list's own entry, and the
    // list has to outlive them.
    CPersonTrackingItem& again = *stored.GetAt(0);
    EXPECT_EQ(again.GetCreateDate().wDay, 9);
    EXPECT_EQ(again.GetMedications(), "Metformin");

    // Shown again in Metric: kilograms with two decimals, pressures without.
    preferences_.StandardOfMeasure = 1;
    Run(again, [&](CModifyClinicalItemDialog& dialog) {
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_CLINICAL_WEIGHT")->text(), QStringLiteral("68.04"));
        EXPECT_EQ(Find<QLabel>(&dialog, "IDC_CLINICAL_WEIGHT_UNIT")->text(), QStringLiteral("kg"));
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_CLINICAL_BP_SYSTOLIC")->text(), QStringLiteral("120"));
        EXPECT_EQ(Find<QDateEdit>(&dialog, "IDC_CLINICAL_DATE")->date(), QDate(2026, 3, 9));
        // A weight of 0 and a cleared box are not measured.
        Type(&dialog, "IDC_CLINICAL_WEIGHT", QStringLiteral("0"));
        // Changing the page stores the weight of 0 typed on the first page.
        ASSERT_TRUE(dialog.GetSheet()->SetActivePage(1));
        // Entered as 95.5 and now shown with two decimals, because the text is made from the
        // stored number and not from what was typed.
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_CLINICAL_GLUCOSE_VENOUS")->text(), QStringLiteral("95.50"));
        Type(&dialog, "IDC_CLINICAL_GLUCOSE_VENOUS", QString());
        Find<QPushButton>(&dialog, "IDOK")->click();
    });
    EXPECT_EQ(again.GetWeight(), -1);
    EXPECT_EQ(again.GetGlucoseVenous(), -1);
    // A value that was shown but not edited survives being read from the box and stored again.
    EXPECT_EQ(again.GetMCV(), 88);

    // Cancel on pages never visited leaves the entry as it was.
    const auto before = again.Clone();
    EXPECT_EQ(Run(again,
                  [&](CModifyClinicalItemDialog& dialog) {
                      // Typed on the first page without changing the page, so nothing has stored
                      // the 150 when Cancel is clicked.
                      Type(&dialog, "IDC_CLINICAL_BP_SYSTOLIC", QStringLiteral("150"));
                      Find<QPushButton>(&dialog, "IDCANCEL")->click();
                  }),
              mfc::IDCANCEL);
    // The systolic pressure is still the 120 that the clone recorded.
    EXPECT_EQ(again.GetBPSystolic(), before->GetBPSystolic());
}

// Instantiates the parameterised tests above; without it they would not be run.
KORVANA_ON_BOTH_BACKENDS(ClinicalItemDialogTest);

} // namespace
