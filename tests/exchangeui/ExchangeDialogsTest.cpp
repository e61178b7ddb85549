// The import and export instructions, the replace question, the import
// summary and the replace, merge or add question, driven as the user does.

#include "exchangeui/XMLImportDialogs.h"
#include "exchangeui/XMLImportInstructionsDlg.h"

#include "exchange/ImportPolicy.h"

#include "app/FileDialog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/SystemEnd.h"
#include "resources/resource.h"
#include "tests/support/CapturedErrors.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Looks a control up by object name and by type, so a control of another class under the same name
// counts as missing. The check does not end the test: it notes the failure with the name and still
// returns null, so callers that use the result straight away rely on the name being right.
template <typename T>
T* Find(QWidget* dialog, const char* name)
{
    T* control = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// A picture of the window to look at, when KORVANA_GUI_SHOTS names a folder.
void Shot(QWidget* window, const char* name)
{
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    // With the variable unset nothing is grabbed. The result of save is not looked at, so a folder
    // that cannot be written to does not fail a test.
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Returns void because ASSERT_NE needs that. A missing button ends this helper alone, and the
// calling action goes on with its next step.
void Click(QWidget* dialog, const char* name)
{
    QAbstractButton* button = Find<QAbstractButton>(dialog, name);
    ASSERT_NE(button, nullptr);
    // The click lands 6 pixels from the left edge at half height, where a check box or radio
    // button has its indicator. Qt takes clicks on the indicator and its label, so the centre of a
    // wide control with a short text could miss.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Runs the dialog modally with the action driving it; answers its result.
class Runner
{
public:
    // The action is called from inside DoModal, while the dialog's controls exist, and DoModal's
    // result then depends on what the action pressed. The hooks are set through free functions and
    // not per dialog, so a Runner must stand before DoModal is called and two must not overlap:
    // the first to end clears the hooks of the other.
    explicit Runner(std::function<void(mfc::CDialog&)> action)
    {
        mfc::SetDialogRunner([action](mfc::CDialog& dialog) { action(dialog); });
        // Message boxes are answered Yes at once and their texts kept in order, so a test can
        // compare them after the dialog has closed. The handler holds this object's address, which
        // is why the destructor has to take it out again.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDYES;
        });
    }
    ~Runner()
    {
        // The action usually refers to local variables of the test, so it must not stay installed
        // once they are gone.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        // The constructor does not set this one. An action may install it while its dialog is
        // open, as the save test of the import summary does, and it is cleared here for that case.
        SetFileDialogRunner({});
    }
    // A copy would clear the hooks at its own end while the first object still needs them, and the
    // handler would go on filling the first object's messages.
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;
    std::vector<std::string> messages;
};

// Runs the dialog once per row: the action makes the row's clicks, notes what is enabled and
// presses OK, and the members are read after DoModal. For "by type, recipes and labels" the three
// clicks give which 1 and the kinds 1, 0, 1, 0.
TEST(ImportInstructions, TypeChoicesEnableOkAndGiveTheKindsTaken)
{
    struct Case
    {
        const char* what;
        bool textMode;
        std::vector<const char*> clicks;
        bool okEnabled;
        bool typesEnabled;
        // The values the dialog's members should hold after OK. In the rows, which is 0 for all
        // items and 1 for by type. They are not compared when OK stays disabled.
        int which, recipes, ingredients, labels, persons;
    };
    const std::vector<Case> cases{
        // Opens at all items, whatever was preset; persons are not opened here.
        {"all items", false, {}, true, false, 0, 1, 1, 1, 0},
        {"by type, nothing checked", false, {"IDC_IMPORT_BY_TYPE"}, false, true, 1, 0, 0, 0, 0},
        {"by type, ingredients",
         false,
         {"IDC_IMPORT_BY_TYPE", "IDC_IMPORT_INGREDIENTS"},
         true,
         true,
         1,
         0,
         1,
         0,
         0},
        {"by type, recipes and labels",
         false,
         {"IDC_IMPORT_BY_TYPE", "IDC_IMPORT_RECIPES", "IDC_IMPORT_LABELS"},
         true,
         true,
         1,
         1,
         0,
         1,
         0},
        {"back to all items",
         false,
         {"IDC_IMPORT_BY_TYPE", "IDC_IMPORT_ALL_ITEMS"},
         true,
         false,
         0,
         1,
         1,
         1,
         0},
        // A text file holds recipes only.
        {"text mode", true, {}, true, false, 0, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both start at the opposite of what the first row expects, so an action that did not run
        // would show there as a failure.
        bool okEnabled = false;
        bool typesEnabled = true;
        Runner runner([&](mfc::CDialog& dialog) {
            for (const char* name : c.clicks)
                Click(&dialog, name);
            // Read after the row's clicks and before OK is pressed, since the dialog may be gone
            // afterwards.
            okEnabled = Find<QPushButton>(&dialog, "IDOK")->isEnabled();
            if (c.textMode)
                Shot(&dialog, "import-instructions-text");
            typesEnabled = Find<QCheckBox>(&dialog, "IDC_IMPORT_INGREDIENTS")->isEnabled();
            // isVisibleTo asks whether the control would show if the dialog did, so the answer
            // does not depend on the dialog being on screen.
            EXPECT_EQ(Find<QCheckBox>(&dialog, "IDC_IMPORT_FIRST_LINE_HEADINGS")->isVisibleTo(&dialog),
                      c.textMode);
            EXPECT_FALSE(Find<QCheckBox>(&dialog, "IDC_IMPORT_PERSONS")->isVisibleTo(&dialog));
            // In text mode the choice between all items and by type is closed, and the recipes box
            // stands checked without a click.
            EXPECT_EQ(Find<QRadioButton>(&dialog, "IDC_IMPORT_ALL_ITEMS")->isEnabled(), !c.textMode);
            if (c.textMode) {
                EXPECT_TRUE(Find<QCheckBox>(&dialog, "IDC_IMPORT_RECIPES")->isChecked());
            }
            // Pressed in the disabled row too, where the click has no effect and DoModal has to
            // come back as cancelled.
            Click(&dialog, "IDOK");
        });
        CXMLImportInstructionsDlg dialog(c.textMode);
        dialog.SetFileName("/tmp/items.qvx");
        // Preset to by type on purpose: the first row makes no click and still expects 0, which
        // shows that opening resets this member. The policy 2 set beside it must come through
        // unchanged, as no row clicks a policy.
        dialog.m_which = 1;
        dialog.m_policy = 2;
        const int result = dialog.DoModal();
        EXPECT_EQ(okEnabled, c.okEnabled);
        EXPECT_EQ(typesEnabled, c.typesEnabled);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Instructions for /tmp/items.qvx"));
        if (!c.okEnabled) {
            // OK cannot be pressed: the dialog is left open and ends cancelled.
            EXPECT_EQ(result, mfc::IDCANCEL);
            // After a cancel the members are not compared, so the rest of the pass is left out.
            continue;
        }
        ASSERT_EQ(result, mfc::IDOK);
        EXPECT_EQ(dialog.m_which, c.which);
        EXPECT_EQ(dialog.m_policy, 2);
        EXPECT_EQ(dialog.m_recipes, c.recipes);
        EXPECT_EQ(dialog.m_ingredients, c.ingredients);
        EXPECT_EQ(dialog.m_labels, c.labels);
        EXPECT_EQ(dialog.m_persons, c.persons);
    }
}

TEST(ImportInstructions, ThePolicyChosenIsReadBack)
{
    // The position in this array is the policy value expected back: replace 0, leave 1, recent 2,
    // ask 3. Changing the order here changes what the test demands.
    const char* const names[4] = {"IDC_IMPORT_POLICY_REPLACE", "IDC_IMPORT_POLICY_LEAVE",
                                  "IDC_IMPORT_POLICY_RECENT", "IDC_IMPORT_POLICY_ASK"};
    for (int policy = 0; policy < 4; ++policy) {
        Runner runner([&](mfc::CDialog& dialog) {
            // The preset shows first.
            EXPECT_TRUE(Find<QRadioButton>(&dialog, "IDC_IMPORT_POLICY_REPLACE")->isChecked());
            // In the first pass this clicks the button that is already checked. A radio button
            // stays checked then, so 0 is still read back.
            Click(&dialog, names[policy]);
            Click(&dialog, "IDOK");
        });
        CXMLImportInstructionsDlg dialog(false);
        // Set anew in each pass, because the action expects the replace button to be the one
        // checked on opening.
        dialog.m_policy = 0;
        ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
        EXPECT_EQ(dialog.m_policy, policy);
    }
}

// Follows the kinds clicked through two forms: the bits handed to the group chooser while the
// dialog is open, and the list of types in the criteria after OK. Recipes give bit 2 and type 2,
// ingredients with labels give 12 and the types 1 and 18, and all user items give both together: 2
// + 12 = 14 and 2, 1, 18.
TEST(ExportInstructions, KindsAndGroupsBecomeTheSearchCriteria)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> clicks;
        int bits;
        std::vector<int> types;
        int orSearch;
    };
    const std::vector<Case> cases{
        {"all user items", {}, 14, {2, 1, 18}, 0},
        {"recipes only", {"IDC_IMPORT_BY_TYPE", "IDC_IMPORT_RECIPES"}, 2, {2}, 0},
        {"ingredients and labels, any group",
         {"IDC_IMPORT_BY_TYPE", "IDC_IMPORT_INGREDIENTS", "IDC_IMPORT_LABELS", "IDC_EXPORT_ANY_GROUP"},
         12,
         {1, 18},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> chooserBits;
        CExportUserItemsDlg::GroupChooser before =
            CExportUserItemsDlg::InstallGroupChooser([&](QWidget*, int bits, CLongVector& groups) {
                chooserBits.push_back(bits);
                // Emptied first so that the answer is exactly the two groups, whatever the vector
                // held on the way in.
                groups.RemoveAll();
                groups.Add(5001);
                groups.Add(5002);
                return true;
            });
        // No row expects -1, so a value the action did not set cannot pass for a right one.
        int bits = -1;
        Runner runner([&](mfc::CDialog& dialog) {
            // The action gets the base class, but GetTypeBits is called on the export dialog. The
            // cast to a reference throws if some other dialog is run.
            auto& form = dynamic_cast<CExportUserItemsDlg&>(dialog);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Instructions"));
            // The export dialog uses the same control names as the import one, with a wording of
            // its own, and hides the policy choice.
            EXPECT_EQ(Find<QRadioButton>(&dialog, "IDC_IMPORT_ALL_ITEMS")->text(),
                      QStringLiteral("Export &all user items in the database."));
            EXPECT_FALSE(Find<QRadioButton>(&dialog, "IDC_IMPORT_POLICY_ASK")->isVisibleTo(&dialog));
            for (const char* name : c.clicks)
                Click(&dialog, name);
            // Taken after the clicks and before the chooser is opened, so that it can be compared
            // with the bits the chooser was given.
            bits = form.GetTypeBits();
            Click(&dialog, "IDC_EXPORT_SELECT_GROUPS");
            Shot(&dialog, "export-instructions-groups");
            EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_EXPORT_GROUPS_TEXT")->text(),
                      QStringLiteral("Group 5001, Group 5002"));
            Click(&dialog, "IDOK");
        });
        CExportUserItemsDlg dialog;
        ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
        CExportUserItemsDlg::InstallGroupChooser(std::move(before));
        EXPECT_EQ(bits, c.bits);
        // Compares the whole list, so it also shows that one click on the select button asked the
        // chooser exactly once.
        EXPECT_EQ(chooserBits, std::vector<int>{c.bits});
        std::vector<int> types;
        // Copied into a plain vector so that one comparison covers the number of types, their
        // values and their order.
        for (int i = 0; i < dialog.m_criteria.GetItemTypes().GetCount(); ++i)
            types.push_back(dialog.m_criteria.GetItemTypes().GetAt(i));
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(dialog.m_criteria.GetIncludedGroups().GetCount(), 2);
        // 1 in the row that clicks the any group button, 0 in the others. The mode and the limit
        // below are the same in all three rows, whatever was clicked.
        EXPECT_EQ(dialog.m_criteria.GetORSearch(), c.orSearch);
        EXPECT_EQ(dialog.m_criteria.GetMode(), 5);
        EXPECT_EQ(dialog.m_criteria.GetSearchLimit(), 1000000);
    }
}

TEST(ExportInstructions, ClearEmptiesTheGroupsAndSelectWaitsForItsChooser)
{
    // An empty chooser is installed before the dialog is made, and the select button must then be
    // disabled. The earlier chooser is put back at the end.
    CExportUserItemsDlg::GroupChooser before = CExportUserItemsDlg::InstallGroupChooser({});
    Runner runner([&](mfc::CDialog& dialog) {
        EXPECT_FALSE(Find<QPushButton>(&dialog, "IDC_EXPORT_SELECT_GROUPS")->isEnabled());
        // No group was chosen before this, so the click also shows that clearing an empty choice
        // does no harm: the field is empty and OK still gives criteria without groups.
        Click(&dialog, "IDC_EXPORT_CLEAR_GROUPS");
        EXPECT_TRUE(Find<QLineEdit>(&dialog, "IDC_EXPORT_GROUPS_TEXT")->text().isEmpty());
        Click(&dialog, "IDOK");
    });
    CExportUserItemsDlg dialog;
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(dialog.m_criteria.GetIncludedGroups().GetCount(), 0);
    CExportUserItemsDlg::InstallGroupChooser(std::move(before));
}

TEST(ReplaceItemQuestion, EachButtonAnswersItsId)
{
    // Pairs a button's object name with the value DoModal must return for it. A new dialog is run
    // for each pair, since any of the buttons closes it.
    const std::vector<std::pair<const char*, int>> buttons{{"IDYES", kReplaceYes},
                                                           {"IDNO", kReplaceNo},
                                                           {"IDC_REPLACE_YES_TO_ALL", kReplaceYesToAll},
                                                           {"IDC_REPLACE_NO_TO_ALL", kReplaceNoToAll},
                                                           {"IDCANCEL", kReplaceCancel}};
    for (const auto& [name, answer] : buttons) {
        SCOPED_TRACE(name);
        Runner runner([&](mfc::CDialog& dialog) {
            EXPECT_EQ(Find<QLabel>(&dialog, "IDC_REPLACE_DATABASE_ITEM")->text(),
                      QStringLiteral("Oat drink\nlast modified 12/01/2026"));
            EXPECT_EQ(Find<QLabel>(&dialog, "IDC_REPLACE_IMPORTED_ITEM")->text(),
                      QStringLiteral("Oat drink\nlast modified not available."));
            Shot(&dialog, "replace-item");
            Click(&dialog, name);
        });
        CXMLReplaceItemDlg dialog;
        // The texts are set between construction and DoModal, and the labels must show them by the
        // time the action runs, line break included.
        dialog.m_databaseItemText = "Oat drink\nlast modified 12/01/2026";
        dialog.m_importedItemText = "Oat drink\nlast modified not available.";
        EXPECT_EQ(dialog.DoModal(), answer);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Replace Database Item"));
    }
}

TEST(ReplaceMergeAddQuestion, EachButtonAnswersItsChoice)
{
    // Here the answers are plain numbers from 2 to 5, with 2 for cancel, so a change to the
    // dialog's result values has to be matched in this table.
    const std::vector<std::pair<const char*, int>> buttons{
        {"IDC_REPLACE_DAY", 3}, {"IDC_MERGE_DAY", 4}, {"IDC_ADD_DAY", 5}, {"IDCANCEL", 2}};
    for (const auto& [name, answer] : buttons) {
        SCOPED_TRACE(name);
        Runner runner([&](mfc::CDialog& dialog) {
            EXPECT_EQ(Find<QLabel>(&dialog, "IDC_REPLACE_MERGE_ADD_TEXT")->text(),
                      QStringLiteral("Day 1 already exists. What would you like to do?"));
            Shot(&dialog, "replace-merge-add");
            Click(&dialog, name);
        });
        // The text ends in a carriage return and line feed, yet the label must show it without
        // them: the trailing line break is dropped for display.
        CReplaceMergeAddDialog dialog("Day 1 already exists. What would you like to do?\r\n");
        EXPECT_EQ(dialog.DoModal(), answer);
    }
}

TEST(ImportSummary, ShowsTheCountersAndSavesTheLog)
{
    // Declared before the Runner and the dialog, so the folder and the log in it last until the
    // checks are done. It is deleted with its contents when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("ImportLog.txt"));
    std::string shownSummary;
    QString shownLog;
    Runner runner([&](mfc::CDialog& dialog) {
        shownSummary = Find<QLabel>(&dialog, "IDC_IMPORT_SUMMARY_TEXT")->text().toStdString();
        shownLog = Find<QPlainTextEdit>(&dialog, "IDC_IMPORT_LOG")->toPlainText();
        Shot(&dialog, "import-summary-offscreen");
        // Saved into a file, then into a folder that does not exist.
        for (const QString& chosen : {path, folder.filePath(QStringLiteral("missing/ImportLog.txt"))}) {
            // Installed again in each pass, before the save button is clicked, because the click
            // runs the file dialog at once. The path is captured by value, so the runner does not
            // depend on the loop variable.
            SetFileDialogRunner([chosen](CFileDialog& file, QFileDialog& shown) {
                EXPECT_EQ(file.GetDefaultExt(), "txt");
                // Takes what follows the last slash of the proposed path, so the suggested name is
                // checked without its folder. If nothing were selected, value(0) would give an
                // empty string and the check would fail.
                EXPECT_EQ(shown.selectedFiles().value(0).section(QLatin1Char('/'), -1),
                          QStringLiteral("ImportLog.txt"));
                shown.selectFile(chosen);
                return mfc::IDOK;
            });
            Click(&dialog, "IDC_IMPORT_SAVE_LOG");
            // The dialog stays open.
            EXPECT_TRUE(dialog.isVisible());
        }
        Click(&dialog, "IDOK");
    });
    CXMLImportSummaryDlg dialog;
    // Updated and skipped are left alone and must show as 0. The summary is made from these
    // counters, not by counting lines of the log text set below.
    dialog.m_counters.processed = 3;
    dialog.m_counters.imported = 2;
    dialog.m_counters.failed = 1;
    dialog.m_logText = "Soup : Error: the item cannot be read.\r\n";
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    const std::string summary =
        "Import Summary:\n\tTotal Items: 3\n\tSuccessfully imported: 2\n\tUpdated: 0\n"
        "\tSkipped: 0\n\tErrors on import: 1\n\t";
    // The log's carriage returns are gone in the window, where lines end in a line feed alone. The
    // file read further down has both characters again, with one line break added between the
    // summary and the log.
    EXPECT_EQ(shownSummary, summary);
    EXPECT_EQ(shownLog, QStringLiteral("Soup : Error: the item cannot be read.\n"));
    // The failure names the file and why.
    EXPECT_EQ(runner.messages,
              (std::vector<std::string>{"Log file saved successfully.",
                                        "Error saving file.\n" +
                                            folder.filePath("missing/ImportLog.txt").toStdString() +
                                            " could not be written: its folder does not exist."}));
    // Opened without the text flag, so Qt does not translate line ends and the bytes are compared
    // as they were written.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Written as text: every line ends in a carriage return and a line feed.
    EXPECT_EQ(written.readAll().toStdString(),
              "Import Summary:\r\n\tTotal Items: 3\r\n\tSuccessfully imported: 2\r\n\tUpdated: 0\r\n"
              "\tSkipped: 0\r\n\tErrors on import: 1\r\n\t\r\nSoup : Error: the item cannot be read.\r\n");
}

} // namespace

// Items skipped (already as the file has them, or open in a window),
// shipped foods kept as the release has them, items imported under a new
// key and what the import did besides (a killed copy's lock freed, a user
// code removed) stand under headings of their own, not under "Errors reported:" beside "Errors on import: 0".
TEST(ImportSummary, SkippedAndKeptItemsStandApartFromTheErrors)
{
    QString errors;
    std::map<QString, QString> apart; // box name -> its text, "" where hidden
    Runner runner([&](mfc::CDialog& dialog) {
        errors = Find<QPlainTextEdit>(&dialog, "IDC_IMPORT_LOG")->toPlainText();
        for (const QString& name : {QStringLiteral("ImportSkipped"), QStringLiteral("ImportKept"),
                                    QStringLiteral("ImportRekeyed"), QStringLiteral("ImportNotes")}) {
            auto* box = dialog.findChild<QPlainTextEdit*>(name + QStringLiteral("Log"));
            auto* label = dialog.findChild<QLabel*>(name + QStringLiteral("Label"));
            // A failed assertion leaves the action before OK is clicked. DoModal then does not
            // return IDOK, and the test stops there as well.
            ASSERT_NE(box, nullptr) << name.toStdString();
            ASSERT_NE(label, nullptr) << name.toStdString();
            // A heading must be shown or hidden together with its box, so no heading stands over
            // nothing.
            EXPECT_EQ(label->isVisibleTo(&dialog), box->isVisibleTo(&dialog)) << name.toStdString();
            // A hidden box counts as empty even if it holds text, so a message put where the user
            // cannot see it fails the comparison below.
            apart[name] = box->isVisibleTo(&dialog) ? box->toPlainText() : QString();
        }
        Shot(&dialog, "import-summary-skipped");
        Click(&dialog, "IDOK");
    });
    CXMLImportSummaryDlg dialog;
    // The numbers fit the log below: 3 skipped are the two skipped lines and the kept one, and
    // with 1 imported that makes 4 processed. The seven lines of the log must then be spread over
    // five boxes by their wording.
    dialog.m_counters.processed = 4;
    dialog.m_counters.skipped = 3;
    dialog.m_counters.imported = 1;
    dialog.m_counters.keptShipped = 1;
    dialog.m_logText =
        "Apple butter : Already in the database as the file has it; nothing to update.\r\n"
        "Pasta : Skipped; it is open in a window.\r\n"
        "Fish, tuna, light, canned in oil, drained solids : Kept as the release has it (one of "
        "the shipped items, which every user and every recipe shares): it still declares Fish.\r\n"
        "Oat bar : Imported under the new key 2000123; this database holds another item under the key "
        "3100001.\r\n"
        "alice's copy ended without closing \"Syrup base\": the item is free again.\r\n"
        "Syrup mix : Duplicate user code 'SY-1' was removed: \"Syrup base\" holds it\r\n"
        "Soup : Error: the item cannot be read.\r\n";
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    // Trimmed because a line break at the end does not matter here. The other four boxes are
    // compared exactly, with a line feed between lines and none at the end.
    EXPECT_EQ(errors.trimmed(), QStringLiteral("Soup : Error: the item cannot be read."));
    EXPECT_EQ(apart[QStringLiteral("ImportRekeyed")],
              QStringLiteral("Oat bar : Imported under the new key 2000123; this database holds another item "
                             "under the key 3100001."));
    // Two kinds of line share this box: one that begins with no item name and one that does. They
    // keep the order they had in the log.
    EXPECT_EQ(apart[QStringLiteral("ImportNotes")],
              QStringLiteral("alice's copy ended without closing \"Syrup base\": the item is free again.\n"
                             "Syrup mix : Duplicate user code 'SY-1' was removed: \"Syrup base\" holds it"));
    EXPECT_EQ(apart[QStringLiteral("ImportSkipped")],
              QStringLiteral("Apple butter : Already in the database as the file has it; nothing to "
                             "update.\nPasta : Skipped; it is open in a window."));
    EXPECT_EQ(apart[QStringLiteral("ImportKept")],
              QStringLiteral("Fish, tuna, light, canned in oil, drained solids : Kept as the release has it "
                             "(one of the shipped items, which every user and every recipe shares): it still "
                             "declares Fish."));
}

// An import the system ended (a signal, a logout): its summary, which nobody
// sees, is written to the error stream with what it reports, where the
// import stopped and the item it left included. Before, only "[dialog]
// Import Summary (324), cancelled".
TEST(ImportSummary, AnEndTheSystemAskedForWritesWhatTheSummaryReports)
{
    CXMLImportSummaryDlg dialog;
    dialog.m_counters.processed = 2;
    dialog.m_counters.imported = 1;
    dialog.m_counters.skipped = 1;
    // Uses the text the import itself gives for a stop, so the check at the end follows that
    // wording through to the error stream.
    dialog.m_logText = ImportStoppedText("Oat Bar", 0) + "\r\n";
    std::string written;
    {
        // The capture and the system end last for this block. The text is read while the capture
        // still stands, and the checks run after both are gone. No Runner is set, so DoModal has
        // to return cancelled by itself.
        korvana::test::CapturedErrors errors;
        const mfc::CSystemEnd end;
        EXPECT_EQ(dialog.DoModal(), mfc::IDCANCEL);
        written = errors.Text();
    }
    EXPECT_NE(written.find("Import Summary (" + std::to_string(IDD_XML_IMPORT_SUMMARY) + "), cancelled"),
              std::string::npos)
        << written;
    // The written lines begin with two spaces, where the summary shown in the window has a tab.
    EXPECT_NE(written.find("  Successfully imported: 1"), std::string::npos) << written;
    EXPECT_NE(written.find("  The import was stopped at Oat Bar: that item was not imported"),
              std::string::npos)
        << written;
}
