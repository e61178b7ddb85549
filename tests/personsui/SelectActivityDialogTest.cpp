// "Select Activity" over the fixture database's activities: what a search
// lists and counts, the buttons after a search that finds nothing, picking
// by Enter and by double click, and the exported list.

#include "personsui/SelectActivityDialog.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "search/SearchParameters.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens the dialog against a freshly built database and lets a test act as its user through Run.
// Messages raised on the way are kept so that a test can check that there were none.
class SelectActivityDialogTest : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        // Both registrations come before any dialog is opened, since opening it already runs a
        // search.
        CPersist::RegisterDatabaseProcedures();
        search::RegisterSearchProcedures();
        // Boxes are answered with OK at once, so none of them waits for a user; their texts are
        // kept for the checks.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return mfc::IDOK;
        });
    }
    void TearDown() override
    {
        // The message box handler captures this fixture, so it is removed before the fixture goes
        // away.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        conn_.reset();
        BackendTest::TearDown();
    }

    // Runs the dialog with body in place of the user and returns the modal result. The body must
    // close the dialog itself, by a pick or by Cancel. The selected key is copied out when the
    // caller asks for it.
    int Run(const std::string& text, const std::function<void(CSelectActivityDialog&)>& body,
            CItemKey* picked = nullptr)
    {
        // The runner refers to body by reference, so it is removed again before this method
        // returns. Any other dialog arriving here would make the cast throw.
        mfc::SetDialogRunner(
            [&](mfc::CDialog& dialog) { body(dynamic_cast<CSelectActivityDialog&>(dialog)); });
        CSelectActivityDialog dialog(text, nullptr, conn_);
        const int answer = dialog.DoModal();
        mfc::SetDialogRunner({});
        // Read after DoModal, when the pick is settled, and before the local dialog is destroyed.
        if (picked != nullptr)
            *picked = dialog.GetSelectedItemKey();
        return answer;
    }

    // Collects the first column in row order, so an index in the result is also a row number in
    // the list.
    static QStringList Names(CSelectActivityDialog& dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.GetList()->GetRows()->GetCount(); ++i)
            names << dialog.GetList()->GetRows()->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(nullptr);
        return names;
    }
    // Replaces the text and presses the button, as a user would for a new search in the open
    // dialog.
    static void Search(CSelectActivityDialog& dialog, const QString& text)
    {
        auto* edit = dialog.findChild<QLineEdit*>("IDC_ACTIVITY_SEARCH_TEXT");
        edit->setText(text);
        dialog.findChild<QPushButton*>("IDC_ACTIVITY_SEARCH")->click();
    }

    _ConnectionPtr conn_;
    std::vector<std::string> messages_;
};

// Runs the dialog three times with the same picked key: Enter on a row, a double click, and
// Cancel. Each run overwrites the key, so the last also shows that nothing of the earlier picks
// remains.
TEST_P(SelectActivityDialogTest, SearchesCountAndPickByEnterOrDoubleClick)
{
    CItemKey picked;
    int rowsOpened = 0;
    const int answer = Run(
        "bicycling",
        [&](CSelectActivityDialog& dialog) {
            // Opening searches for the text given.
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Activity"));
            const QStringList names = Names(dialog);
            // Carried out of the lambda and checked after the dialog has closed.
            rowsOpened = static_cast<int>(names.size());
            EXPECT_TRUE(names.contains(QStringLiteral("Bicycling, general")))
                << names.join(u'|').toStdString();
            EXPECT_TRUE(names.contains(QStringLiteral("Bicycling, stationary, general")));
            // An activity that exists in the database but does not match, which shows that the
            // list is filtered.
            EXPECT_FALSE(names.contains(QStringLiteral("Yoga, Hatha")));
            // The label must agree with the rows shown: five rows would read "Total Items = 5".
            EXPECT_EQ(dialog.findChild<QLabel*>("IDC_ACTIVITY_COUNT")->text(),
                      QStringLiteral("Total Items = %1").arg(names.size()));
            if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
                dialog.grab().save(folder + QStringLiteral("/select-activity.png"));

            // Nothing found: Select and Print List off, Search the default.
            Search(dialog, QStringLiteral("zzzzqq"));
            EXPECT_EQ(dialog.GetList()->GetRows()->GetCount(), 0);
            EXPECT_EQ(dialog.findChild<QLabel*>("IDC_ACTIVITY_COUNT")->text(),
                      QStringLiteral("Total Items = 0"));
            EXPECT_FALSE(dialog.findChild<QPushButton*>("IDOK")->isEnabled());
            EXPECT_FALSE(dialog.findChild<QPushButton*>("IDC_ACTIVITY_PRINT_LIST")->isEnabled());
            EXPECT_TRUE(dialog.findChild<QPushButton*>("IDC_ACTIVITY_SEARCH")->isDefault());

            // Enter in the list picks the selected (first) row.
            Search(dialog, QStringLiteral("yoga"));
            // A single match leaves no doubt about which row Enter will pick. The search also has
            // to recover from the empty result before it.
            ASSERT_EQ(Names(dialog), QStringList{QStringLiteral("Yoga, Hatha")});
            EXPECT_EQ(dialog.GetList()->GetRows()->GetAt(0)->GetRecord()->GetItem(1)->GetCaption(nullptr),
                      QStringLiteral("2.5"));
            // With a row to pick, Select is the default button again instead of Search.
            EXPECT_TRUE(dialog.findChild<QPushButton*>("IDOK")->isDefault());
            dialog.GetList()->setFocus();
            // The key is sent to the list itself, so this checks the list's handling of Enter,
            // which must close the dialog with OK.
            QTest::keyClick(dialog.GetList(), Qt::Key_Return);
        },
        &picked);
    EXPECT_EQ(answer, mfc::IDOK);
    // A lower bound and not an exact count, so further matching activities do not break the test.
    EXPECT_GE(rowsOpened, 5);
    EXPECT_EQ(picked.GetKey(), 2150);
    EXPECT_EQ(picked.GetYieldKey(), 1);
    EXPECT_EQ(picked.GetDataType(), 6);
    // front() is evaluated only when the check fails, so the empty list is not touched.
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    // A double click picks the row clicked.
    ASSERT_EQ(Run(
                  "walking",
                  [&](CSelectActivityDialog& dialog) {
                      const QStringList names = Names(dialog);
                      // Found by its full name; indexOf gives -1 if it is absent, which the next
                      // check turns into a failure listing the names shown.
                      const int row = static_cast<int>(names.indexOf(QStringLiteral(
                          "Walking, 3.5 mph, level, brisk, firm surface, walking for exercise")));
                      ASSERT_GE(row, 0) << names.join(u'|').toStdString();
                      // visualRect answers in viewport coordinates, so the double click is sent to
                      // the viewport and not to the list widget.
                      const QRect cell =
                          dialog.GetList()->visualRect(dialog.GetList()->model()->index(row, 0));
                      QTest::mouseDClick(dialog.GetList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                                         cell.center());
                  },
                  &picked),
              mfc::IDOK);
    // Differs from the 2150 of the first run, so the key cannot be left over from it.
    EXPECT_EQ(picked.GetKey(), 17190);

    // Cancel picks nothing.
    Run(
        "walking", [](CSelectActivityDialog& dialog) { dialog.findChild<QPushButton*>("IDCANCEL")->click(); },
        &picked);
    // A key of -1 with data type 0 is the empty selection. The variable held 17190 before, so
    // Cancel really delivered this.
    EXPECT_EQ(picked.GetKey(), -1);
    EXPECT_EQ(picked.GetDataType(), 0);
}

// Exports from the open dialog and reads the file after it has closed, checking the line count,
// the header and two values.
TEST_P(SelectActivityDialogTest, TheExportedListHasAHeaderAndALinePerActivity)
{
    // Removes the folder and the exported file when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("activities.txt"));
    Run("push ups", [&](CSelectActivityDialog& dialog) {
        ASSERT_EQ(dialog.GetList()->GetRows()->GetCount(), 2);
        std::string error;
        EXPECT_TRUE(dialog.ExportList(path.toStdString(), error)) << error;
        // The export needs no pick, so the dialog is left by Cancel.
        dialog.findChild<QPushButton*>("IDCANCEL")->click();
    });
    QFile file(path);
    // Opened without text mode, so line ends are read exactly as written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // One header line and the two activities found make three line ends, which means the last line
    // is terminated too.
    EXPECT_EQ(text.count("\r\n"), 3);
    EXPECT_TRUE(text.startsWith("Name\tMETs\r\n")) << text.toStdString();
    EXPECT_TRUE(
        text.contains("Calisthenics (e.g., push ups, sit ups, pull-ups, jumping jacks), vigorous effort\t8"))
        << text.toStdString();
    // Matches from the end of the name to the line end, so the value must follow one tab and be
    // the last thing on its line.
    EXPECT_TRUE(text.contains("lunges), moderate effort\t3.8\r\n")) << text.toStdString();
}

// Instantiates the tests above, which as TEST_P would not run by themselves.
KORVANA_ON_BOTH_BACKENDS(SelectActivityDialogTest);

} // namespace
