// The Save As dialogs against a database on both backends: the name of the
// new item is checked before the dialog closes, a name the database already
// holds is refused with the dialog left open, and the name is handed back
// without the blanks around it.

#include "EditorsFixture.h"

#include "app/ValidationError.h"
#include "editors/FoodPageServices.h"
#include "editors/ItemNameValidation.h"
#include "editors/SaveAsDialogs.h"
#include "foodmodel/Ingredient.h"
#include "foundation/dataaccess/Connections.h"
#include "resources/resource.h"
#include "tests/support/OwnPostgresServer.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

using namespace editors_test;

namespace {

class SaveAsDialogs : public EditorDatabase
{
protected:
    void SetUp() override
    {
        EditorDatabase::SetUp();
        if (IsSkipped())
            return;
        Item(2000001, L"Lemon Cake", 2);
        Item(2000002, L"Lemon Tart", 2, 7, 9);
        Item(2000003, L"O'Brien", 3);
        conn_->Execute(L"INSERT INTO Person (PrimaryKey, FirstName, LastName) VALUES (2000003, ?, ?)",
                       {ado::Variant::FromString(L"Pat"), ado::Variant::FromString(L"O'Brien")});
    }

    static QLineEdit* Edit(mfc::CDialog& dialog, int id)
    {
        return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
    }
    static QPushButton* Save(mfc::CDialog& dialog)
    {
        return qobject_cast<QPushButton*>(dialog.GetDlgItem(mfc::IDOK));
    }
};

// When KORVANA_GUI_SHOTS names a folder: the message as an error box shows
// it, saved there to be looked at.
void SaveBoxShot(const std::string& text, const QString& name)
{
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    if (folder.isEmpty())
        return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Korvana Pro"), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.show();
    if (QTest::qWaitForWindowExposed(&box)) {
        QTest::qWait(200);
        QDir().mkpath(folder);
        box.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

} // namespace

TEST_P(SaveAsDialogs, ANameTheSameSupplierAndProductHoldIsRefusedAndTheDialogStaysOpen)
{
    struct Case
    {
        const char* typed;
        int supplier;
        int product;
        int result;
        const char* handedBack;
    };
    const Case cases[] = {
        {"Lemon Cake", -1, -1, -1, ""},
        {"lemon cake", -1, -1, -1, ""},
        // Another supplier's and product's item of that name is no obstacle.
        {"Lemon Tart", -1, -1, mfc::IDOK, "Lemon Tart"},
        {"Lemon Tart", 7, 9, -1, ""},
        {"  Lemon Pie  ", -1, -1, mfc::IDOK, "Lemon Pie"},
        // Wildcards are letters like any other.
        {"Lemon%", -1, -1, mfc::IDOK, "Lemon%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        env_->messages.clear();
        CBaseFoodSaveAsDialog dialog("Lemon Cake", c.supplier, c.product, IDD_SAVE_AS_NAME, nullptr);
        const int result = RunModal<CBaseFoodSaveAsDialog>(dialog, [&](CBaseFoodSaveAsDialog& d) {
            Edit(d, IDC_SAVE_AS_NAME)->setText(QString::fromUtf8(c.typed));
            QTest::mouseClick(Save(d), Qt::LeftButton);
        });
        // A dialog the step leaves open ends as cancelled.
        EXPECT_EQ(result, c.result == -1 ? mfc::IDCANCEL : c.result);
        if (c.result == -1) {
            ASSERT_EQ(env_->messages.size(), 1u);
            EXPECT_EQ(env_->messages.front(), "There is already a document with the same name.");
            EXPECT_EQ(env_->styles.front() & 0xF0u, static_cast<unsigned>(mfc::MB_ICONWARNING));
        } else {
            EXPECT_TRUE(env_->messages.empty());
            EXPECT_EQ(dialog.GetNewName(), c.handedBack);
            EXPECT_EQ(dialog.GetExistingItemKey(), -1);
        }
    }
}

TEST_P(SaveAsDialogs, SaveWaitsForANameAndTheEditTakesSixtyCharacters)
{
    CBaseFoodSaveAsDialog dialog("", -1, -1, IDD_SAVE_AS_NAME, nullptr);
    RunModal<CBaseFoodSaveAsDialog>(dialog, [&](CBaseFoodSaveAsDialog& d) {
        QLineEdit* name = Edit(d, IDC_SAVE_AS_NAME);
        EXPECT_FALSE(Save(d)->isEnabled());
        QTest::keyClicks(name, QStringLiteral("   "));
        EXPECT_FALSE(Save(d)->isEnabled());
        QTest::keyClicks(name, QStringLiteral("x"));
        EXPECT_TRUE(Save(d)->isEnabled());
        name->clear();
        QTest::keyClicks(name, QString(61, QLatin1Char('a')));
        EXPECT_EQ(name->text().size(), 60);
        // Cancel runs no check, even on a duplicate.
        name->setText(QStringLiteral("Lemon Cake"));
        d.OnCancel();
    });
    EXPECT_EQ(dialog.GetModalResult(), mfc::IDCANCEL);
    EXPECT_TRUE(env_->messages.empty());
}

TEST_P(SaveAsDialogs, APersonIsComparedByBothNamesAsTyped)
{
    struct Case
    {
        const char* first;
        const char* last;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "Enter a first and/or last name"},
        {"  ", " ", "Enter a first and/or last name"},
        {"pat", "o'brien", "There is already a person with the same name."},
        {"Pat", "O%", nullptr},
        {"", "O'Brien", nullptr},
        {"Pat", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "|" + c.last);
        env_->messages.clear();
        CPersonSaveAsDialog dialog("Pat", "O'Brien", -1, -1, nullptr);
        const int result = RunModal<CPersonSaveAsDialog>(dialog, [&](CPersonSaveAsDialog& d) {
            Edit(d, IDC_SAVE_AS_FIRST_NAME)->setText(QString::fromUtf8(c.first));
            Edit(d, IDC_SAVE_AS_LAST_NAME)->setText(QString::fromUtf8(c.last));
            QTest::mouseClick(Save(d), Qt::LeftButton);
        });
        if (c.message != nullptr) {
            EXPECT_EQ(result, mfc::IDCANCEL);
            ASSERT_EQ(env_->messages.size(), 1u);
            EXPECT_EQ(env_->messages.front(), c.message);
        } else {
            EXPECT_EQ(result, mfc::IDOK);
            EXPECT_TRUE(env_->messages.empty());
            EXPECT_EQ(dialog.GetFirstName(), c.first);
            EXPECT_EQ(dialog.GetLastName(), c.last);
        }
    }
}

TEST_P(SaveAsDialogs, ACheckThatCannotRunIsSaidAsSuchAndNeverTakenForADuplicate)
{
    conn_->Execute(L"DROP TABLE Person", {});
    CPersonSaveAsDialog dialog("Ann", "Lee", -1, -1, nullptr);
    const int result = RunModal<CPersonSaveAsDialog>(
        dialog, [&](CPersonSaveAsDialog& d) { QTest::mouseClick(Save(d), Qt::LeftButton); });
    EXPECT_EQ(result, mfc::IDCANCEL);
    ASSERT_EQ(env_->messages.size(), 1u);
    EXPECT_EQ(env_->messages.front().rfind("The name could not be checked against the database.", 0), 0u)
        << env_->messages.front();
    EXPECT_EQ(env_->messages.front().find('\t'), std::string::npos) << env_->messages.front();
    SaveBoxShot(env_->messages.front(), QStringLiteral("name-check-failed-") +
                                            QString::fromStdString(korvana::test::BackendName(GetParam())));
    EXPECT_EQ(env_->styles.front() & 0xF0u, static_cast<unsigned>(mfc::MB_ICONERROR));
}

KORVANA_ON_BOTH_BACKENDS(SaveAsDialogs);

// The server goes away while the dialog is open and comes back: the check
// that could not run says so in plain lines, and the next Save checks the
// name on the connection opened again, without the dialog being closed.
class SaveAsThroughAnOutage : public korvana::test::OnOwnPostgresServer<SaveAsDialogs>
{
};

TEST_P(SaveAsThroughAnOutage, TheNameIsCheckedAgainOnceTheServerIsBack)
{
    // A check run before the outage, as the user's first attempt.
    CBaseFoodSaveAsDialog dialog("Lemon Cake", -1, -1, IDD_SAVE_AS_NAME, nullptr);
    std::vector<std::string> during;
    const int result = RunModal<CBaseFoodSaveAsDialog>(dialog, [&](CBaseFoodSaveAsDialog& d) {
        QTest::mouseClick(Save(d), Qt::LeftButton);
        ASSERT_EQ(env_->messages,
                  std::vector<std::string>{"There is already a document with the same name."});
        Edit(d, IDC_SAVE_AS_NAME)->setText(QStringLiteral("Lemon Pie"));
        env_->messages.clear();
        ASSERT_TRUE(server_->Stop()) << server_->Problem();
        QTest::mouseClick(Save(d), Qt::LeftButton);
        during = env_->messages;
        ASSERT_TRUE(server_->Start()) << server_->Problem();
        env_->messages.clear();
        QTest::mouseClick(Save(d), Qt::LeftButton);
    });
    ASSERT_EQ(during.size(), 1u);
    SaveBoxShot(during.front(), QStringLiteral("name-check-unreachable"));
    EXPECT_EQ(during.front().rfind("The name could not be checked against the database: the database server "
                                   "cannot be reached.",
                                   0),
              0u)
        << during.front();
    // Lines of text, not columns: no tab, no line of the data layer's error count.
    EXPECT_EQ(during.front().find('\t'), std::string::npos) << during.front();
    EXPECT_EQ(during.front().find("ADO Errors"), std::string::npos) << during.front();
    EXPECT_EQ(result, mfc::IDOK) << (env_->messages.empty() ? "" : env_->messages.front());
    EXPECT_TRUE(env_->messages.empty());
    EXPECT_EQ(dialog.GetNewName(), "Lemon Pie");
}

// A new name on an item's Ingredient or Recipe page is checked against the
// database as the page is left: with the server gone during the check, the
// page says the outage as every command says it, and keeps the user there.
TEST_P(SaveAsThroughAnOutage, ANameCheckedOnAPageSaysTheOutage)
{
    Item(2000010, L"Lemon Tart", 1);
    _ConnectionPtr held = Connect();
    // The pages' connection is the one held, whatever the test ends on.
    struct Held
    {
        CFoodPageServices& services = GetFoodPageServices();
        std::function<_ConnectionPtr()> opened = services.openConnection;
        ~Held() { services.openConnection = opened; }
    } pages;
    pages.services.openConnection = [held] { return held; };
    CIngredient ingredient(-1, 1, 1);
    ingredient.SetName("Lemon Tart");
    std::string name = "Lemon Curd";
    CValidationError error;
    EXPECT_TRUE(ValidateItemName(name, ingredient, error)) << error.text;
    ASSERT_TRUE(server_->Stop()) << server_->Problem();
    name = "Lemon Drizzle";
    error = CValidationError();
    const bool checked = ValidateItemName(name, ingredient, error);
    ASSERT_TRUE(server_->Start()) << server_->Problem();
    EXPECT_FALSE(checked);
    EXPECT_EQ(error.controlId, IDC_INFO_NAME);
    EXPECT_EQ(error.text, "The name could not be checked against the database. " +
                              daxLayer::DescribeDatabaseUnavailable());
    SaveBoxShot(error.text, QStringLiteral("page-name-check-unreachable"));
}

INSTANTIATE_TEST_SUITE_P(Server, SaveAsThroughAnOutage, ::testing::Values(korvana::test::Backend::PostgreSQL),
                         korvana::test::BackendParamName);
