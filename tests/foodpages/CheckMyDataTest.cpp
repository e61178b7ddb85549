// Check My Data over the user's own foods of a throw-away database: which
// foods are listed, their order and re-sorting, cancelling part-way, the
// export, and the settings kept at close.

#include "editors/CheckComponentsDialog.h"
#include "editors/CheckDataCommands.h"
#include "tests/foodpages/EditorsFixture.h"

#include "app/MainMenus.h"
#include "search/SearchParameters.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <map>

using editors_test::EditorsDatabase;

namespace {

// Answers "has the user cancelled?" with yes from the given food on.
class ScriptedProgress : public CIProgressDisplay
{
public:
    // A negative cancelAt never cancels. The vector is borrowed, so it must outlive this object.
    explicit ScriptedProgress(int cancelAt, std::vector<std::string>* shown)
        : m_cancelAt(cancelAt), m_shown(shown)
    {
    }
    void SetText(std::string text) override { m_shown->push_back(std::move(text)); }
    // The text is recorded before the count is compared. With cancelAt 1 the first call sees 1 > 1
    // and goes on, the second sees 2 > 1 and cancels, so the food at which the run stops is in the
    // record too.
    bool ConfirmCancel(std::string text) override
    {
        SetText(std::move(text));
        return m_cancelAt >= 0 && static_cast<int>(m_shown->size()) > m_cancelAt;
    }

private:
    int m_cancelAt;
    std::vector<std::string>* m_shown;
};

class CheckMyDataTest : public EditorsDatabase
{
protected:
    // The database and the connection come from the base class, so its SetUp must run before any
    // food is saved.
    void SetUp() override
    {
        EditorsDatabase::SetUp();
        // A skip in the base SetUp returns from that function alone; without this test the code
        // below would go on and save foods without a usable database.
        if (IsSkipped())
            return;
        search::RegisterSearchProcedures();
        // Weights against their components (protein + water): 100 passes,
        // 107 is marginal (7 %), 150 fails (50 %), and the last has no weight
        // check at all but a failing fat check.
        Save("Passing bar", 100, {{1, 10}, {23, 90}, {17, 0}, {2, 0}, {111, 0}, {24, 0}});
        Save("Marginal bar", 107, {{1, 10}, {23, 90}, {17, 0}, {2, 0}, {111, 0}, {24, 0}});
        Save("Failing bar", 150, {{1, 10}, {23, 90}, {17, 0}, {2, 0}, {111, 0}, {24, 0}});
        // In percent, while the check functions themselves take a fraction such as 0.05.
        preferences_.CheckDataTolerence = 5;
        // The three foods carry all six weight components, so this setting does not change their
        // weight results.
        preferences_.MissingDataIsZeroWeight = 0;
        preferences_.CheckRecipeData = 0;
        // Expected texts such as "50.0" and "7.0" depend on one decimal.
        preferences_.NumberOfDecimals = 1;
    }
    void Save(const std::string& name, double grams, const std::map<int, double>& values)
    {
        auto food = NewIngredient(name, grams);
        for (const auto& [key, value] : values)
            food->SetNutrientValue(key, value);
        std::string error;
        // A failed assertion leaves Save alone, and SetUp goes on with the next food. Googletest
        // still skips the test body, because a fatal failure has been recorded.
        ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    }
    // The callbacks capture the fixture, so a dialog built from them must not outlive the test.
    CCheckComponentsServices Services(int cancelAt = -1)
    {
        CCheckComponentsServices services;
        services.openConnection = [this] { return conn_; };
        // The dialog works on the fixture's own object, which is how the tests can read the
        // settings back after DoModal.
        services.preferences = &preferences_;
        services.loadItem = [](_ConnectionPtr connection, const CItemKey& key, CIProgressDisplay* progress,
                               int& status) {
            CBaseFoodInterfaceFactory factory;
            return factory.AllocAndLoadFromDB(key, false, connection, status, progress);
        };
        // Stands in for the file chooser: it keeps the suggested name and answers with the path.
        // The path is read at the time of the call, so a test may set it after building the
        // dialog.
        services.chooseExportFile = [this](const std::string& name, QWidget*) {
            exportNames_.push_back(name);
            return exportPath_;
        };
        // cancelAt is copied, as the lambda outlives this call. Each call makes a new display, but
        // they all append to the same shown_.
        services.makeProgress = [this, cancelAt](QWidget*) -> std::unique_ptr<CIProgressDisplay> {
            return std::make_unique<ScriptedProgress>(cancelAt, &shown_);
        };
        return services;
    }
    // Reads the rows in their current order, so a comparison checks the sorting as well as the
    // content.
    static std::vector<std::string> Column(QTreeWidget* list, int column)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.push_back(list->topLevelItem(i)->text(column).toStdString());
        return texts;
    }

    // Not cleared between runs, so a count is meaningful just after the first run of a test.
    std::vector<std::string> shown_;
    std::vector<std::string> exportNames_;
    std::string exportPath_;
};

TEST_P(CheckMyDataTest, WeightCheckListsTheFoodsThatDoNotPassAndSortsThem)
{
    CCheckWeightComponentDlg dialog(nullptr, Services());
    // The lambda plays the user while the dialog is open. It is set before DoModal and has to
    // close the dialog itself with EndDialog.
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        auto* exportButton = dialog.findChild<QPushButton*>("IDC_CHECK_EXPORT");
        EXPECT_FALSE(exportButton->isEnabled());
        // OnOK runs the check and leaves the dialog open, so it can be called again with other
        // settings.
        dialog.OnOK();
        QTreeWidget* list = dialog.GetList();
        // Largest difference first; the weight difference is relative to the estimate.
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Failing bar", "Marginal bar"}));
        // |150 - 100| / 100 gives 50.0 and |107 - 100| / 100 gives 7.0. Divided by the actual
        // weight, the first would be 33.3.
        EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"50.0", "7.0"}));
        EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"150.0", "107.0"}));
        EXPECT_TRUE(exportButton->isEnabled());
        // A picture is saved only when the variable names a folder; the checks do not depend on
        // it.
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/check-components.png"));
        // Three texts for two rows, since a food that passes is shown as well. This has to be read
        // before the next OnOK adds more.
        EXPECT_EQ(shown_.size(), 3u) << "every food of the user's was shown on the progress";
        dialog.OnHeaderClicked(0);
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Marginal bar", "Failing bar"}))
            << "another column keeps the direction (descending)";
        // A second click on the same column turns the direction round, here to ascending.
        dialog.OnHeaderClicked(0);
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Failing bar", "Marginal bar"}));
        // The ascending direction now carries over to the new column, so 107.0 comes first.
        dialog.OnHeaderClicked(2);
        EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"107.0", "150.0"}));

        // A tolerance of 10 % lets the marginal bar pass.
        dialog.findChild<QLineEdit*>("IDC_CHECK_TOLERANCE")->setText("10");
        // A new run replaces the old rows. 7 % lies below 10 %, while 50 % is beyond twice the
        // tolerance and stays listed.
        dialog.OnOK();
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Failing bar"}));
        dialog.findChild<QLineEdit*>("IDC_CHECK_TOLERANCE")->setText("60");
        dialog.OnOK();
        EXPECT_EQ(list->topLevelItemCount(), 0);
        EXPECT_FALSE(exportButton->isEnabled());
        // Closing with IDCANCEL still stores the settings, as the check after DoModal shows.
        dialog.EndDialog(mfc::IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(preferences_.CheckDataTolerence, 60) << "the settings are kept at close";
    EXPECT_EQ(preferences_.MissingDataIsZeroWeight, 0);
}

// "0.01" typed into the tolerance: the point is refused in words beside
// the edit (it became "001", 1 %, without a word), and a run's outcome line
// appears without the window growing.
TEST_P(CheckMyDataTest, ARefusedToleranceKeyIsSaidAndTheOutcomeMovesNothing)
{
    CCheckWeightComponentDlg dialog(nullptr, Services());
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        auto* tolerance = dialog.findChild<QLineEdit*>("IDC_CHECK_TOLERANCE");
        auto* hint = dialog.findChild<QLabel*>("ToleranceHint");
        ASSERT_NE(tolerance, nullptr);
        ASSERT_NE(hint, nullptr);
        const QString plain = hint->text();
        tolerance->setFocus();
        // The first key then replaces the stored tolerance instead of joining it, which the exact
        // text "001" below relies on.
        tolerance->selectAll();
        QTest::keyClicks(tolerance, QStringLiteral("0"));
        EXPECT_EQ(hint->text(), plain) << "a taken key says nothing";
        QTest::keyClicks(tolerance, QStringLiteral(".01"));
        EXPECT_EQ(tolerance->text(), QStringLiteral("001"));
        // Read after "0" and "1" were taken following the refused point, so the message has to
        // outlast later good keys.
        EXPECT_NE(hint->text().indexOf(QStringLiteral("\u201c.\u201d is not taken")), -1)
            << hint->text().toStdString();
        const QSize before = dialog.size();
        tolerance->setText(QStringLiteral("60")); // every item passes: the outcome line says so
        dialog.OnOK();
        auto* outcome = dialog.findChild<QLabel*>("CheckOutcome");
        ASSERT_NE(outcome, nullptr);
        EXPECT_TRUE(outcome->isVisible());
        // Lets pending layout work happen first; otherwise a growth still waiting in the event
        // queue would escape the comparison.
        QApplication::processEvents();
        EXPECT_EQ(dialog.size(), before);
        dialog.EndDialog(mfc::IDCANCEL);
    });
    dialog.DoModal();
}

TEST_P(CheckMyDataTest, CancelKeepsTheRowsFoundSoFar)
{
    // The foods come in search order; cancelling at the second leaves at most one row.
    CCheckWeightComponentDlg dialog(nullptr, Services(1));
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        dialog.OnOK();
        // The third food is never reached.
        EXPECT_EQ(shown_.size(), 2u);
        // Not an exact count, because the first food found may be the one that passes.
        EXPECT_LE(dialog.GetList()->topLevelItemCount(), 1);
        dialog.EndDialog(mfc::IDCANCEL);
    });
    dialog.DoModal();
}

TEST_P(CheckMyDataTest, ExportWritesEveryRowAndColumn)
{
    QTemporaryDir folder;
    // Without a path set here the chooser callback would return an empty string.
    exportPath_ = (folder.path() + "/Weight Components.txt").toStdString();
    CCheckWeightComponentDlg dialog(nullptr, Services());
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        dialog.OnOK();
        // Qt ignores click() on a disabled button, so this also needs the run before it to have
        // found rows.
        dialog.findChild<QPushButton*>("IDC_CHECK_EXPORT")->click();
        dialog.EndDialog(mfc::IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(exportNames_, (std::vector<std::string>{"Weight Components"}));
    QFile file(QString::fromStdString(exportPath_));
    // Text mode turns "\r\n" into "\n" on reading, so one expected text fits every platform.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Names are quoted, fields are separated by tabs, and rows keep the order of the list. After
    // the name come the difference, the actual and the estimated weight, then the six components.
    // A zero is written as "0", without the decimal.
    EXPECT_EQ(file.readAll().toStdString(),
              std::string("\"Failing bar\"\t50.0\t150.0\t100.0\t10.0\t0\t0\t90.0\t0\t0\n"
                          "\"Marginal bar\"\t7.0\t107.0\t100.0\t10.0\t0\t0\t90.0\t0\t0\n"));

    // A file that cannot be written is told, not passed over.
    exportPath_ = (folder.path() + "/no such folder/x.txt").toStdString();
    CCheckWeightComponentDlg again(nullptr, Services());
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        again.OnOK();
        again.OnExport();
        again.EndDialog(mfc::IDCANCEL);
    });
    again.DoModal();
    // Exactly one message also proves that the successful export above reported nothing.
    ASSERT_EQ(messages_.size(), 1u);
    // rfind with position 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(messages_[0].rfind(exportPath_ + " could not be written: ", 0), 0u) << messages_[0];
}

TEST_P(CheckMyDataTest, FatAndCalorieDialogsUseTheirOwnSettings)
{
    // Opposite values, so a dialog that read the other one's setting would show the wrong box
    // state.
    preferences_.MissingDataIsZeroFat = 1;
    preferences_.MissingDataIsZeroCalories = 0;
    {
        CCheckFatComponentDlg fat(nullptr, Services());
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            EXPECT_TRUE(fat.findChild<QCheckBox*>("IDC_CHECK_MISSING_AS_ZERO")->isChecked());
            EXPECT_EQ(fat.GetList()->headerItem()->text(2), QStringLiteral("Actual Fat(g)"));
            fat.OnOK();
            // Fat 0 against fatty acids counted as 0 passes everywhere.
            EXPECT_EQ(fat.GetList()->topLevelItemCount(), 0);
            // Changed after the run and not run again, so the new value can reach the preferences
            // only through closing.
            fat.findChild<QCheckBox*>("IDC_CHECK_MISSING_AS_ZERO")->setChecked(false);
            fat.EndDialog(mfc::IDCANCEL);
        });
        fat.DoModal();
    }
    EXPECT_EQ(preferences_.MissingDataIsZeroFat, 0);
    // Closing the fat dialog must leave the calorie setting alone.
    EXPECT_EQ(preferences_.MissingDataIsZeroCalories, 0);
    CCheckCalorieComponentDlg calories(nullptr, Services());
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        EXPECT_FALSE(calories.findChild<QCheckBox*>("IDC_CHECK_MISSING_AS_ZERO")->isChecked());
        calories.OnOK();
        // No energy stored: every food fails against its 40 kcal of protein.
        EXPECT_EQ(calories.GetList()->topLevelItemCount(), 3);
        calories.EndDialog(mfc::IDCANCEL);
    });
    calories.DoModal();
}

// A plain TEST, as asking about commands needs no database.
TEST(CheckDataCommands, HandleTheThreeMenuCommands)
{
    CCheckDataCommands commands;
    for (int id : {shell::ID_CHECK_WEIGHT, shell::ID_CHECK_CALORIES, shell::ID_CHECK_FAT})
        EXPECT_TRUE(commands.OnCmdMsg(id, mfc::CmdMsg::HasHandler, nullptr)) << id;
    EXPECT_FALSE(commands.OnCmdMsg(shell::ID_CHECK_FOR_UPDATES, mfc::CmdMsg::HasHandler, nullptr));
}

// Googletest runs TEST_P cases only for an instantiated suite, so the tests above depend on this
// line.
KORVANA_ON_BOTH_BACKENDS(CheckMyDataTest);

} // namespace
