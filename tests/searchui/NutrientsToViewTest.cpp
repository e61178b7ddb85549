// The Nutrients to View dialog: editing marks the list and its file, saving
// writes the nutrient-list file, leaving with changes asks and No keeps them
// in the temporary file; and the options page base around its grid.

#include "SearchUiFixture.h"

#include "app/FileDialog.h"
#include "app/KorvanaApp.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/toolkit/PropertyGrid.h"
#include "resources/resource.h"
#include "searchui/NutrientsToViewDialog.h"
#include "searchui/SearchCommands.h"
#include "searchui/UlvoOptionsPage.h"
#include "settings/PreferenceFile.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using searchui::test::SearchUiTest;

// The dialog with its nested dialogs replaced: Edit appends the keys given.
class TestNutrientsToView : public CNutrientsToViewDialog
{
public:
    using CNutrientsToViewDialog::CNutrientsToViewDialog;
    // Set before OnEdit or OnNew, which reach EditSelection.
    std::vector<int> added;
    std::string browsed;
    // The real file dialogs, which the test's file-dialog runner answers.
    bool fileDialogs = false;

protected:
    // Returning true stands for OK in the nested dialog. The keys are appended after those already
    // there, so they land outside a primary section that was full before.
    bool EditSelection(CNutrientSelection& selection, int&) override
    {
        for (int key : added)
            selection.AddNutrient(key);
        return true;
    }
    bool BrowseForFile(bool open, std::string& path) override
    {
        if (fileDialogs)
            return CNutrientsToViewDialog::BrowseForFile(open, path);
        path = browsed;
        return !browsed.empty();
    }
};

// Gives each test a temporary folder that serves as program folder, user data folder and home of
// the chosen list file, so a test can tell by reading files where a list was written. The dialog
// tests edit, save and leave through scripted actions, then compare the shown file name, the
// messages and the exact file contents. The preferences, the program folder and the environment
// are shared by the whole process, so SetUp keeps or overrides them and TearDown puts them back.
class NutrientsToView : public SearchUiTest
{
protected:
    void SetUp() override
    {
        SearchUiTest::SetUp();
        // Nothing has been saved yet when the backend is skipped. TearDown makes the same check,
        // as otherwise it would overwrite the real preferences with the empty savedPrefs_.
        if (IsSkipped())
            return;
        SetProgramFolderOverride(folder_.path().toStdString() + "/");
        // The user's data folder: the user's own lists are saved there.
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        // An unset variable is kept apart from an empty one, so TearDown can unset it again
        // instead of setting it to an empty text.
        savedDataHome_ = dataHome != nullptr ? std::optional<std::string>(dataHome) : std::nullopt;
        ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        savedPrefs_ = searchui::Preferences();
        // The file does not exist at this point; a test that finds it later knows that the dialog
        // wrote it.
        searchui::Preferences().SelectedNutrientsToViewFileName = Path("view.nut");
        searchui::Preferences().NutrientFilesFolderPath.clear();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            searchui::Preferences() = savedPrefs_;
            SetProgramFolderOverride("");
            if (savedDataHome_)
                ::setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
            else
                ::unsetenv("XDG_DATA_HOME");
        }
        SearchUiTest::TearDown();
    }
    std::string Path(const char* name) const { return (folder_.path() + "/" + name).toStdString(); }
    static std::string Read(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        // The marker tells a file that was not written from one that was written empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
    }

    QTemporaryDir folder_;
    CPreferences savedPrefs_;
    std::optional<std::string> savedDataHome_;
};

TEST_P(NutrientsToView, EditMarksTheFileAndSaveWritesIt)
{
    CNutrientSelection list(true);
    for (int key : {0, 1, 2})
        list.AddNutrient(key);
    // All three keys are primary, so the file starts with "[3]". The 17 added by the edit comes
    // after them and leaves that count as it is.
    list.SetPrimaryCount(3);
    std::string shownAfterEdit;
    std::string shownAfterSave;
    bool saveAfterEdit = false;
    bool saveAfterSave = true;
    actions[IDD_NUTRIENTS_TO_VIEW] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<TestNutrientsToView&>(d);
        dialog.added = {17};
        dialog.OnEdit();
        shownAfterEdit = dialog.GetCurrentFile();
        saveAfterEdit = d.findChild<QPushButton*>(QStringLiteral("IDC_NTV_SAVE"))->isEnabled();
        dialog.OnSave();
        shownAfterSave = dialog.GetCurrentFile();
        saveAfterSave = d.findChild<QPushButton*>(QStringLiteral("IDC_NTV_SAVE"))->isEnabled();
        // OK comes after a save, so it must close without a question; the one message expected is
        // the one from saving.
        dialog.OnOK();
    };
    TestNutrientsToView dialog(list);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(shownAfterEdit, Path("view.nut") + "*");
    EXPECT_TRUE(saveAfterEdit);
    EXPECT_EQ(shownAfterSave, Path("view.nut") + "*") << "the shown name keeps its mark";
    EXPECT_FALSE(saveAfterSave);
    EXPECT_EQ(Read(Path("view.nut")), "[3]\r\n0\r\n1\r\n2\r\n17\r\n");
    EXPECT_EQ(messages, std::vector<std::string>{"Nutrients to view saved successfully."})
        << "OK after saving asks nothing";
    EXPECT_FALSE(dialog.IsSavedToTemporaryFile());
}

TEST_P(NutrientsToView, LeavingWithChangesAsks)
{
    CNutrientSelection list(true);
    list.AddNutrient(1);
    // Cancel keeps the dialog open; No keeps the list in the temporary file.
    int afterCancel = -2;
    actions[IDD_NUTRIENTS_TO_VIEW] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<TestNutrientsToView&>(d);
        dialog.added = {0};
        dialog.OnEdit();
        messageAnswer = mfc::IDCANCEL;
        dialog.OnOK();
        afterCancel = dialog.GetModalResult();
        messageAnswer = mfc::IDNO;
        dialog.OnOK();
    };
    TestNutrientsToView dialog(list);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(afterCancel, -1);
    EXPECT_EQ(messages, (std::vector<std::string>{"Would you like to save your changes?",
                                                  "Would you like to save your changes?"}));
    EXPECT_TRUE(dialog.IsSavedToTemporaryFile());
    // Kept in the user's data folder, not in the program's.
    EXPECT_EQ(dialog.GetCurrentFile(), Path("data/Korvana/TempNutrientList.nut"));
    // No primary count was set for this list, so the file has no bracketed first line: just key 1
    // and the added 0.
    EXPECT_EQ(Read(Path("data/Korvana/TempNutrientList.nut")), "1\r\n0\r\n");
    EXPECT_EQ(Read(Path("TempNutrientList.nut")), "(missing)");
    EXPECT_EQ(Read(Path("view.nut")), "(missing)");

    // A new list cannot be confirmed before Save As names its file.
    bool okAfterNew = true;
    actions[IDD_NUTRIENTS_TO_VIEW] = [&](mfc::CDialog& d) {
        auto& next = static_cast<TestNutrientsToView&>(d);
        next.added = {2};
        next.OnNew();
        okAfterNew = d.findChild<QPushButton*>(QStringLiteral("IDC_NTV_OK"))->isEnabled();
        // The name is given after the OK button has been checked, so the check sees a new list
        // that has no file yet. The saved file holds 2 alone, without the 1 of the list passed in.
        next.browsed = Path("new.nut");
        next.OnSaveAs();
        next.OnOK();
    };
    TestNutrientsToView second(list);
    ASSERT_EQ(second.DoModal(), mfc::IDOK);
    EXPECT_FALSE(okAfterNew);
    EXPECT_EQ(second.GetCurrentFile(), Path("new.nut"));
    EXPECT_EQ(Read(Path("new.nut")), "2\r\n");
}

// The user's lists go to the user's data folder: Save As and Select start
// there (made on first use), or in the folder the machine setting names; the
// program's folder is not the user's to write.
TEST_P(NutrientsToView, SaveAsAndSelectStartInTheUsersFolder)
{
    CNutrientSelection list(true);
    list.AddNutrient(1);
    // An empty setting leads to NutrientFiles under the user's data folder; a setting of "shared"
    // is taken as the folder itself.
    const struct
    {
        std::string machineSetting;
        std::string folder;
    } cases[] = {{"", Path("data/Korvana/NutrientFiles")}, {Path("shared"), Path("shared")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        searchui::Preferences().NutrientFilesFolderPath = c.machineSetting;
        std::vector<std::string> startedIn;
        // Answers both Save As and Select. Select picks the mine.nut that Save As has just
        // written, and the two entries in startedIn show that both began in the same folder.
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            startedIn.push_back(shown.directory().absolutePath().toStdString());
            shown.selectFile(shown.directory().filePath(QStringLiteral("mine.nut")));
            return mfc::IDOK;
        });
        actions[IDD_NUTRIENTS_TO_VIEW] = [&](mfc::CDialog& d) {
            auto& dialog = static_cast<TestNutrientsToView&>(d);
            dialog.fileDialogs = true;
            dialog.added = {0};
            dialog.OnNew();
            dialog.OnSaveAs();
            dialog.OnSelect();
            dialog.OnOK();
        };
        TestNutrientsToView dialog(list);
        messages.clear();
        EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
        // The runner refers to startedIn, which ends with this pass of the loop, so it has to be
        // removed before then.
        SetFileDialogRunner({});
        EXPECT_EQ(startedIn, (std::vector<std::string>{c.folder, c.folder}));
        EXPECT_EQ(dialog.GetCurrentFile(), c.folder + "/mine.nut");
        EXPECT_EQ(Read(c.folder + "/mine.nut"), "0\r\n");
        EXPECT_EQ(messages, std::vector<std::string>{"Nutrients to view saved successfully."});
    }
    EXPECT_EQ(Read(Path("NutrientFiles/mine.nut")), "(missing)");
}

// The program takes the file the dialog names, reads it back and keeps its
// list; a file that cannot be read leaves the old list and says so.
TEST_P(NutrientsToView, TheProgramTakesTheChosenFile)
{
    // The application object installs its settings in the services and
    // leaves them there: the services get theirs back when the test ends.
    struct ServicesSettings
    {
        IPreferences* saved = GetApplicationServices().GetPreferences();
        ~ServicesSettings() { GetApplicationServices().SetPreferences(saved); }
    } restore;
    // Declared after restore and therefore destroyed before it, so the services get their old
    // settings back once the application object is gone.
    CKorvanaApp app;
    app.SetPreferences(std::make_unique<CPreferences>());
    {
        // The inner block closes the file, which writes its buffer out before the program reads
        // it. "[1]" makes the first key, 17, primary; 0 follows outside the section.
        QFile file(QString::fromStdString(Path("chosen.nut")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[1]\r\n17\r\n0\r\n");
    }
    std::string target = Path("chosen.nut");
    // The action refers to target, so changing target later sends the second dialog to the missing
    // file without a new action.
    actions[IDD_NUTRIENTS_TO_VIEW] = [&](mfc::CDialog& d) {
        static_cast<CNutrientsToViewDialog&>(d).SetCurrentFile(target);
        d.OnOK();
    };
    CNutrientsToViewDialog dialog(app.GetNutrientsToView());
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_TRUE(ApplyNutrientsToView(app, dialog));
    EXPECT_EQ(app.GetPreferences()->SelectedNutrientsToViewFileName, Path("chosen.nut"));
    ASSERT_EQ(app.GetNutrientsToView().GetCount(), 2);
    EXPECT_EQ(app.GetNutrientsToView().GetNutrientKey(0), 17);
    EXPECT_EQ(app.GetNutrientsToView().GetPrimaryCount(), 1);

    target = Path("missing.nut");
    CNutrientsToViewDialog missing(app.GetNutrientsToView());
    // The dialog itself accepts a name that cannot be read; the failure shows up when the program
    // applies it.
    ASSERT_EQ(missing.DoModal(), mfc::IDOK);
    EXPECT_FALSE(ApplyNutrientsToView(app, missing));
    EXPECT_EQ(app.GetNutrientsToView().GetCount(), 2) << "the old list stays";
    EXPECT_EQ(messages, std::vector<std::string>{"Failed to load nutrients file."});
}

// Counts the calls the page base makes to its fill and save hooks, and lets a test choose whether
// saving succeeds.
class CountingOptionsPage : public CUlvoOptionsPageXTP
{
public:
    CountingOptionsPage() : CUlvoOptionsPageXTP(0, 0) {}
    void OnGridRefreshed() override
    {
        ++fills;
        // One category is added per fill. After two fills a count of 1 proves that the grid was
        // emptied in between; without that it would be 2.
        GetGrid()->AddCategory(QStringLiteral("Nutrients"));
    }
    bool SavePage() override
    {
        ++saves;
        return saveResult;
    }
    int fills = 0;
    int saves = 0;
    bool saveResult = true;
};

TEST_P(NutrientsToView, OptionsPageFillsItsGridAndSavesOnLeaving)
{
    CountingOptionsPage page;
    page.RefreshGrid();
    EXPECT_EQ(page.fills, 0) << "no grid before the page exists";
    // Creating the page makes the grid and fills it once, which is why the count goes from 0 to 1
    // without a call to RefreshGrid.
    ASSERT_TRUE(page.EnsureCreated());
    ASSERT_NE(page.GetGrid(), nullptr);
    EXPECT_EQ(page.fills, 1);
    page.RefreshGrid();
    EXPECT_EQ(page.fills, 2);
    EXPECT_EQ(page.GetGrid()->GetCategories()->GetCount(), 1) << "the refill empties the grid first";
    page.OnKillActive();
    EXPECT_EQ(page.saves, 1);
    // Leaving the page has already saved once without a message, so the single message expected
    // comes from this failing save on OK.
    page.saveResult = false;
    page.OnOK();
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown problem occurred saving page."});
}

KORVANA_ON_BOTH_BACKENDS(NutrientsToView);

} // namespace
