// The shell's group pages, Information and Windows dialogs on a real
// display. The user makes a new recipe, puts it in the "Recipes" group on the
// sheet's Groups page and saves it: the stored recipe is in that group. With
// two windows open, Window > Windows... closes one and brings the other
// forward; Help > Information shows the database's version record; the
// Skins and Styles dialog turns the program dark at once and OK keeps it.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"

#include "app/BaseFoodGroupsPageXTP.h"
#include "app/GroupTreeCtrls.h"
#include "app/InformationDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ShellToolsCommands.h"
#include "app/SkinSelectionDialog.h"
#include "app/UlvoMainFrame.h"
#include "app/WindowWindowsDialog.h"
#include "editors/FoodEditorSheets.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"
#include "searchui/SelectBaseFoodDialog.h"
#include "settings/Preferences.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The SQL must name its column N. A null recordset or one without rows leaves -1, which every
// caller's check rejects, so a missing record shows up as a failed test and not as a plausible
// key.
long QueryLong(_ConnectionPtr connection, const std::wstring& sql)
{
    _RecordsetPtr rs = connection->Execute(sql, nullptr, 0);
    std::int64_t value = -1;
    if (rs != nullptr && !rs->GetEndOfFile())
        rs->GetValue(L"N").ToInt64(value);
    return static_cast<long>(value);
}

// An ASSERT that fails here leaves only this function, so the caller carries on with its next
// step. The short wait keeps events running after the window is exposed, so that painting can
// settle before the picture is saved.
void Look(QWidget* window, const QString& name)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(120);
    ExpectControlsInside(window);
    SaveShot(window, name);
}

// Members are destroyed in reverse order, so env, declared first, outlives app. The frame is a
// plain pointer that TearDown deletes by hand.
class ShellToolsJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests grab pixels from a screen, so another Qt platform plugin stops them here. A
        // failed ASSERT in SetUp skips the test body, but TearDown still runs.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        InstallItemEditors(app);
        app.AddCommandTarget(std::make_unique<CShellToolsCommands>());
        ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
        frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        connection = app.OpenDatabaseConnection(0);
        ASSERT_NE(connection, nullptr);
    }
    void TearDown() override
    {
        connection.reset();
        // The stored action is a lambda that captures the test body's locals by reference. Those
        // are gone by now, so it must be dropped before the exit command, which could otherwise
        // call it through a dialog.
        env.dialogAction = {};
        // The frame is still null when SetUp stopped early, and then there is no window to exit or
        // delete.
        if (frame != nullptr) {
            env.messageAnswer = mfc::IDNO;
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            // The application would otherwise keep a pointer to the deleted frame while
            // ExitInstance runs.
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
        // The skin, the preview function and the last active pages are not members of this
        // fixture, so they are reset here to keep one test's choices from reaching the next.
        XTPSkinManager()->UnloadSkin();
        CSelectBaseFoodDialog::SetPreviewFunction({});
        ForgetLastActivePages();
    }
    std::vector<CBaseFoodDocument*> OpenDocuments() const
    {
        std::vector<CBaseFoodDocument*> documents;
        // Documents of other kinds fail the cast and are left out. The pointers returned are
        // borrowed from the application.
        for (mfc::CDocument* document : app.GetOpenDocuments())
            if (auto* item = dynamic_cast<CBaseFoodDocument*>(document))
                documents.push_back(item);
        return documents;
    }

    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
};

} // namespace

TEST_F(ShellToolsJourney, ARecipeIsGroupedOnItsSheetAndTheWindowsAndInformationDialogsShowTheProgram)
{
    int sheets = 0;
    // The action has to be in place before the command is routed, because the dialog opens and is
    // answered inside RouteCommand. Dialogs other than the recipe sheet are simply accepted, and
    // only the sheet is counted.
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        if (sheet == nullptr) {
            dialog.OnOK();
            return;
        }
        ++sheets;
        ASSERT_TRUE(sheet->SetActivePageById(IDD_ITEM_GROUPS_PAGE));
        auto* page = dynamic_cast<CRecipeGroupsPageXTP*>(sheet->GetActivePage());
        ASSERT_NE(page, nullptr);
        CSelectGroupsTreeCtrl* tree = page->GetTree();
        EXPECT_EQ(tree->FindItemByKey(CBaseFoodGroupsPageXTP::kAllergenRootKey), nullptr);
        EXPECT_EQ(tree->FindItemByKey(12), nullptr) << "the ingredients' group is not offered to recipes";
        QTreeWidgetItem* recipes = tree->FindItemByKey(10);
        ASSERT_NE(recipes, nullptr);
        // visualItemRect gives viewport coordinates, so a row scrolled out of view would put the
        // click outside the visible tree.
        tree->scrollToItem(recipes);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(recipes).center());
        EXPECT_TRUE(tree->IsKeyChecked(10));
        Look(sheet, QStringLiteral("recipe-sheet-groups"));
        QTest::mouseClick(sheet->GetButton(mfc::PSBTN_OK), Qt::LeftButton);
    };
    mfc::RouteCommand(frame, shell::ID_NEW_RECIPE);
    ASSERT_EQ(sheets, 1);
    // The size is checked first because front() on an empty vector is undefined.
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CBaseFoodDocument* document = OpenDocuments().front();
    // Yes must be set before the child window closes, since the question about saving is answered
    // during close().
    env.messageAnswer = mfc::IDYES;
    auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->close());
    // Objects released with deleteLater wait for an event loop to take them, so their deletion is
    // forced here before the database is read.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(100);
    const long key =
        QueryLong(connection,
                  L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'New Recipe'");
    ASSERT_GE(key, 2000000);
    // The expected 10 is the same key that was clicked in the tree, so this ties the check mark on
    // the sheet to the stored row.
    EXPECT_EQ(QueryLong(connection, L"SELECT GroupKey AS N FROM BaseFoodGroup WHERE PrimaryKey = " +
                                        std::to_wstring(key)),
              10);

    // Two windows: the recipe and a food of the maker.
    const long food = QueryLong(connection, L"SELECT MIN(PrimaryKey) AS N FROM BaseFoodName WHERE Type = 1");
    ASSERT_GT(food, 0);
    // The last argument matches the Type used in the queries, 2 for the recipe and 1 for the food.
    ASSERT_NE(app.OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2)), nullptr);
    ASSERT_NE(app.OpenDocumentByKey(CItemKey(static_cast<int>(food), 1, 1)), nullptr);
    ASSERT_EQ(frame->GetChildFrames().size(), 2u);
    // The recipe was opened first, so it is expected at the front of the child frames.
    mfc::CMDIChildWnd* recipeWindow = frame->GetChildFrames().front();
    env.messageAnswer = mfc::IDNO;
    int windowsShown = 0;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* windows = dynamic_cast<CWindowWindowsDialog*>(&dialog);
        ASSERT_NE(windows, nullptr);
        ++windowsShown;
        QListWidget* list = windows->GetList();
        ASSERT_EQ(list->count(), 2);
        Look(windows, QStringLiteral("windows-dialog"));
        // Row 1 is taken to be the food. The title check after the close confirms that the row
        // left over is the recipe.
        list->item(1)->setSelected(true);
        QTest::mouseClick(windows->findChild<QPushButton*>(QStringLiteral("IDC_WINDOWS_CLOSE_WINDOWS")),
                          Qt::LeftButton);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), recipeWindow->windowTitle());
        list->setCurrentRow(0);
        QTest::mouseClick(windows->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    mfc::RouteCommand(frame, shell::ID_WINDOWS_DIALOG);
    // The checks inside the action run only if the dialog opened, so the count proves that they
    // did.
    EXPECT_EQ(windowsShown, 1);
    EXPECT_EQ(frame->GetChildFrames().size(), 1u);
    EXPECT_EQ(frame->MDIGetActive(), recipeWindow);

    std::string structure;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* information = dynamic_cast<CInformationDialog*>(&dialog);
        ASSERT_NE(information, nullptr);
        structure = information->findChild<QLabel*>(QStringLiteral("IDC_INFO_STRUCTURE_VERSION"))
                        ->text()
                        .toStdString();
        Look(information, QStringLiteral("information-dialog"));
        QTest::mouseClick(information->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    mfc::RouteCommand(frame, shell::ID_INFORMATION);
    // rfind with position 0 tests for a prefix: "9.4.1" gives 0, while "19.4.1" gives npos. The
    // text stays empty if the dialog never opened, and that fails too.
    EXPECT_EQ(structure.rfind("9.4.", 0), 0u) << structure;
}

// The task panel theme in use is the one radio of its group checked (a
// first start showed none: its theme was never stored).
static void ExpectOneTaskPanelTheme(CSkinSelectionPropertyPage& skins, const char* theme)
{
    QStringList checked;
    for (QRadioButton* radio : skins.findChildren<QRadioButton*>())
        if (radio->objectName().startsWith(QStringLiteral("IDC_SKINS_THEME")) && radio->isChecked())
            checked << radio->text();
    // Comparing whole lists fails when no radio is checked and also when two are.
    EXPECT_EQ(checked, QStringList{QString::fromLatin1(theme)});
}

TEST_F(ShellToolsJourney, TheProgramTurnsDarkAsSoonAsTheSchemeIsChosenAndOKKeepsIt)
{
    // Read before anything changes, so that the later comparison proves the window did not start
    // out dark.
    const QColor before = frame->palette().color(QPalette::Window);
    bool shown = false;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* skins = dynamic_cast<CSkinSelectionPropertyPage*>(&dialog);
        ASSERT_NE(skins, nullptr);
        shown = true;
        Look(skins, QStringLiteral("skins-and-style"));
        ExpectOneTaskPanelTheme(*skins, "Native WinXP");
        const QList<QListWidgetItem*> fusion =
            skins->GetList()->findItems(QStringLiteral("Fusion"), Qt::MatchExactly);
        ASSERT_EQ(fusion.size(), 1);
        skins->GetList()->setCurrentItem(fusion.front());
        QComboBox* colors = skins->GetColorCombo();
        const int dark = colors->findText(QStringLiteral("Dark"));
        ASSERT_GE(dark, 0);
        colors->setCurrentIndex(dark);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is emitted by hand.
        emit colors->activated(dark);
        QApplication::processEvents();
        EXPECT_EQ(frame->palette().color(QPalette::Window), QColor("#353535"))
            << "applied while the dialog is open";
        Look(skins, QStringLiteral("skins-and-style-dark"));
        QTest::mouseClick(skins->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    mfc::RouteCommand(frame, shell::ID_SKINS_AND_STYLES);
    ASSERT_TRUE(shown);
    Look(frame, QStringLiteral("main-window-dark"));
    const QImage picture = GrabFromScreen(frame);
    ASSERT_FALSE(picture.isNull());
    // The menu bar turned dark on the screen (right of its last menu).
    QWidget* menus = frame->menuBar();
    const QPoint empty = menus->mapTo(frame, QPoint(menus->width() - 20, menus->height() / 2));
    // The dark window colour #353535 has a grey value of 53, well below the middle value of 128.
    EXPECT_LT(qGray(picture.pixel(empty)), 128);
    EXPECT_NE(before, QColor("#353535"));
    CPreferences* preferences = app.GetPreferences();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(QString::fromStdString(preferences->SkinResourcePath).endsWith("Fusion.cjstyles"))
        << preferences->SkinResourcePath;
    EXPECT_EQ(preferences->SkinIniFilePath, "NormalDark.ini");

    // Opened again, it shows the look in use: Fusion in its dark colours.
    shown = false;
    // This replaces the earlier action, which would otherwise choose the dark scheme again and
    // hide a look that was not kept.
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* skins = dynamic_cast<CSkinSelectionPropertyPage*>(&dialog);
        ASSERT_NE(skins, nullptr);
        shown = true;
        Look(skins, QStringLiteral("skins-and-style-reopened"));
        ASSERT_EQ(skins->GetList()->selectedItems().size(), 1);
        EXPECT_EQ(skins->GetList()->selectedItems().front()->text(), QStringLiteral("Fusion"));
        EXPECT_EQ(skins->GetColorCombo()->currentText(), QStringLiteral("Dark"));
        ExpectOneTaskPanelTheme(*skins, "Native WinXP");
        // Cancel ends the dialog, as this second visit only reads what it shows.
        QTest::mouseClick(skins->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    };
    mfc::RouteCommand(frame, shell::ID_SKINS_AND_STYLES);
    EXPECT_TRUE(shown);
}
