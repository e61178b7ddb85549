// Finding a food on the real display: the Open Ingredient dialog over a
// database with SR28 chicken foods; "chicken breast" and Search list the
// chicken breast foods, a nutrient search for more than 20 g protein
// (nutrient chosen in the nutrient selection dialog) refines the list, and
// the chosen row comes back to the caller. Every selection dialog is shown
// once more for a look at its picture.

#include "GuiShots.h"
#include "MenuKeys.h"
#include "tests/support/SourceTree.h"

#include "tests/support/TestDatabase.h"

#include "app/StopShowDialogs.h"
#include "database/DatabaseBuilder.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "search/SearchParameters.h"
#include "searchui/MoreSearchDialog.h"
#include "searchui/NutrientSearchDialog.h"
#include "searchui/NutrientSelectionDialog.h"
#include "searchui/NutrientsToViewDialog.h"
#include "searchui/SearchUiSettings.h"
#include "searchui/SelectDocumentDlg.h"
#include "searchui/SelectGroupsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

using korvana::test::Backend;
using korvana::test::TestDatabase;

// The dialog the modal loop now shows, once it is on the screen.
template <class Dialog>
Dialog* ActiveDialog()
{
    for (int i = 0; i < 100; ++i) {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* found = dynamic_cast<Dialog*>(dialog);
                found != nullptr && QTest::qWaitForWindowExposed(dialog))
                return found;
        }
        QTest::qWait(20);
    }
    return nullptr;
}

// Runs the step once the next modal dialog has opened.
void WhenShown(std::function<void()> step)
{
    QTimer::singleShot(0, qApp, std::move(step));
}

void Click(QWidget* parent, const char* name)
{
    auto* button = parent->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The picture once the window system has shown the last change; every
// button shown stands at least at the size its text needs (the Groups
// buttons of Nutrient Search were squeezed to slivers).
void Shot(QWidget* window, const QString& name)
{
    window->repaint();
    QTest::qWait(200);
    SaveShot(window, name);
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        const QSize needed = button->minimumSizeHint();
        EXPECT_TRUE(button->width() >= needed.width() && button->height() >= needed.height())
            << name.toStdString() << ": \"" << button->text().toStdString() << "\" is " << button->width()
            << "x" << button->height() << ", needs " << needed.width() << "x" << needed.height();
    }
}

std::vector<int> ItemKeys(CSelectBaseFoodDialog* dialog)
{
    std::vector<int> keys;
    CSelectBaseFoodTreeReportControl* tree = dialog->GetTreeControl();
    for (int i = 0; i < tree->GetRowCount(); ++i) {
        CXTPReportRow* row = tree->GetRows()->GetAt(i);
        if (row->GetTreeDepth() == 0)
            keys.push_back(tree->GetRowItemData(row)->GetKey());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

class SearchDialogsJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        db_ = std::make_unique<TestDatabase>(Backend::SQLite);
        conn_ = db_->Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/searchui"));
        CPersist::RegisterDatabaseProcedures();
        search::RegisterSearchProcedures();
        std::string error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadNutrientCategoryInfoList(conn_, error, nullptr)) << error;
        savedConnection_ = daxLayer::GetConnectionString(0);
        daxLayer::SetConnectionString(0, db_->ConnectionString());
        saved_ = searchui::Remembered();
        // The program's icon theme, as its start-up sets it.
        theme_ = QIcon::themeName();
        QIcon::setThemeName(QStringLiteral("breeze"));
    }
    void TearDown() override
    {
        searchui::Remembered() = saved_;
        QIcon::setThemeName(theme_);
        daxLayer::SetConnectionString(0, savedConnection_);
        vdk::ClearNutrientInfoList();
        vdk::ClearNutrientCategoryInfoList();
        conn_.reset();
        db_.reset();
    }

    std::unique_ptr<TestDatabase> db_;
    _ConnectionPtr conn_;
    std::wstring savedConnection_;
    searchui::RememberedSearch saved_;
    QString theme_;
};

TEST_F(SearchDialogsJourney, ChickenBreastRefinedByProteinIsChosen)
{
    const std::vector<int> chickenBreast = {5057, 5060, 5062, 5064, 5314, 5327, 5342, 7933};
    const std::vector<int> proteinRich = {5057, 5060, 5062, 5064, 5314, 5342};
    std::vector<int> searched;
    std::vector<int> refined;
    int chosenKey = -1;

    WhenShown([&] {
        auto* open = ActiveDialog<CSelectBaseFoodDialog>();
        ASSERT_NE(open, nullptr);
        ExpectControlsInside(open);
        auto* edit = open->findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        QTest::keyClicks(edit, QStringLiteral("chicken breast"));
        Click(open, "IDC_SELECT_SEARCH");
        searched = ItemKeys(open);
        Shot(open, QStringLiteral("open-ingredient-chicken-breast"));

        // F5: the nutrient search, its nutrient chosen in the selection dialog.
        WhenShown([&] {
            auto* nutrientSearch = ActiveDialog<CNutrientSearchDialog>();
            ASSERT_NE(nutrientSearch, nullptr);
            WhenShown([&] {
                auto* selection = ActiveDialog<CNutrientSelectionDialog>();
                ASSERT_NE(selection, nullptr);
                const auto protein =
                    selection->GetAvailableList()->findItems(QStringLiteral("Protein"), Qt::MatchExactly);
                ASSERT_EQ(protein.size(), 1);
                protein.front()->setSelected(true);
                Click(selection, "IDC_NUTSEL_ADD");
                Shot(selection, QStringLiteral("nutrient-selection"));
                ExpectControlsInside(selection);
                Click(selection, "IDC_NUTSEL_OK");
            });
            Click(nutrientSearch, "IDC_NUTSEARCH_SELECT_NUTRIENTS");
            CXTPReportControl* grid = nutrientSearch->GetGrid();
            ASSERT_EQ(grid->GetRows()->GetCount(), 1);
            // What the grid's drop-down and in-place edit commit: "> 20".
            CXTPReportRecord* row = grid->GetRows()->GetAt(0)->GetRecord();
            row->GetItem(1)->OnEditChanged(QStringLiteral(">"));
            row->GetItem(2)->OnEditChanged(QStringLiteral("20"));
            grid->viewport()->update();
            Shot(nutrientSearch, QStringLiteral("nutrient-search"));
            ExpectControlsInside(nutrientSearch);
            Click(nutrientSearch, "IDOK");
        });
        QTest::keyClick(open, Qt::Key_F5);
        refined = ItemKeys(open);
        Shot(open, QStringLiteral("open-ingredient-protein-over-20"));
        open->GetTreeControl()->SelectRow(0);
        chosenKey =
            open->GetTreeControl()->GetRowItemData(open->GetTreeControl()->GetRows()->GetAt(0))->GetKey();
        Click(open, "IDOK");
    });
    const std::vector<CItemKey> chosen = RunOpenDocumentDialog(kKindIngredient, nullptr);

    EXPECT_EQ(searched, chickenBreast);
    EXPECT_EQ(refined, proteinRich);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].GetKey(), chosenKey);
    EXPECT_EQ(chosen[0].GetYieldKey(), 1);
    EXPECT_EQ(chosen[0].GetDataType(), 1);
}

// A search that finds nothing says so in its don't-show-again box, which
// opens unticked however the search was started: Search clicked, Enter in
// the text (and F11, Gov. code, on letters where it searches).
TEST_F(SearchDialogsJourney, NoItemsFoundOpensWithItsBoxUnticked)
{
    // The program's boxes, as it installs them.
    const CStopShowDialogsInstallation boxes;
    const std::vector<std::string> stopped = GetApplicationServices().GetStoppedMessages();
    std::vector<bool> ticked;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<CStopShowOKInfoMessageDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("looked").toBool())
            return;
        box->setProperty("looked", true);
        EXPECT_EQ(box->GetMessageText(), "No Items Found");
        QTest::qWait(200);
        auto* check = box->findChild<QCheckBox*>(QStringLiteral("IDC_DONT_SHOW_AGAIN"));
        ASSERT_NE(check, nullptr);
        ticked.push_back(check->isChecked());
        if (ticked.size() == 1)
            SaveShot(box, QStringLiteral("no-items-found"));
        Click(box, "IDOK");
    });
    look.start();
    WhenShown([&] {
        auto* open = ActiveDialog<CSelectBaseFoodDialog>();
        ASSERT_NE(open, nullptr);
        auto* edit = open->findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        QTest::keyClicks(edit, QStringLiteral("no such food"));
        Click(open, "IDC_SELECT_SEARCH");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(open, Qt::Key_F11);
        Click(open, "IDCANCEL");
    });
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    look.stop();
    // Search clicked and Enter each find nothing; F11 on letters may be
    // refused before it searches. Every box that opened was unticked.
    EXPECT_GE(ticked.size(), 2u);
    EXPECT_EQ(std::count(ticked.begin(), ticked.end(), true), 0);
    GetApplicationServices().GetStoppedMessages() = stopped;
}

// The user types the text and presses Enter, and types on while the search
// runs: the box that says nothing was found opens with the keyboard on OK,
// so the space of the next word closes it and never ticks "Don't show this
// again" behind the user's back.
TEST_F(SearchDialogsJourney, NoItemsFoundTakesTheKeysOnItsOKButton)
{
    const CStopShowDialogsInstallation boxes;
    const std::vector<std::string> stopped = GetApplicationServices().GetStoppedMessages();
    QString focused;
    bool ticked = false;
    bool closedByTheSpace = false;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<CStopShowOKInfoMessageDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("looked").toBool())
            return;
        box->setProperty("looked", true);
        // The window system gives the box the keyboard.
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(box));
        SaveShot(box, QStringLiteral("no-items-found-keys"));
        focused =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
        Type(QStringLiteral(" "));
        auto* check = box->findChild<QCheckBox*>(QStringLiteral("IDC_DONT_SHOW_AGAIN"));
        ASSERT_NE(check, nullptr);
        ticked = check->isChecked();
        closedByTheSpace = box->GetModalResult() == mfc::IDOK;
        if (!closedByTheSpace)
            Click(box, "IDOK");
    });
    look.start();
    WhenShown([&] {
        auto* open = ActiveDialog<CSelectBaseFoodDialog>();
        ASSERT_NE(open, nullptr);
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(open));
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        Type(QStringLiteral("no such food"));
        Press(Qt::Key_Return);
        Click(open, "IDCANCEL");
    });
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    look.stop();
    EXPECT_EQ(focused, QStringLiteral("IDOK"));
    EXPECT_FALSE(ticked);
    EXPECT_TRUE(closedByTheSpace);
    EXPECT_EQ(GetApplicationServices().GetStoppedMessages(), stopped)
        << "the message is still shown next time";
    GetApplicationServices().GetStoppedMessages() = stopped;
}

TEST_F(SearchDialogsJourney, EverySelectionDialogFitsItsWindow)
{
    // A user recipe for the delete dialog to list.
    conn_->Execute(
        L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, UlvoCode, USDACode, Type, "
        L"ProductKey, SupplierKey) VALUES (2000001, 2000001, 'Chicken breast with broccoli', -1, -1, 2, 0, "
        L"0)",
        {});
    const struct
    {
        const char* name;
        std::function<void()> run;
    } dialogs[] = {
        {"delete-recipes", [] { RunDeleteDocumentDialog(kKindRecipe, nullptr); }},
        {"open-label", [] { RunOpenDocumentDialog(kKindLabel, nullptr); }},
        {"more-search",
         [] {
             CMoreSearchDialog dialog("chicken", kKindRecipe | kKindIngredient, nullptr, kKindRecipe);
             dialog.DoModal();
         }},
        {"select-groups",
         [] {
             CSelectGroupsDialog dialog(kKindIngredient, CLongVector(), nullptr);
             dialog.DoModal();
         }},
        {"nutrients-to-view",
         [] {
             CNutrientSelection selection(true);
             for (int key : {0, 1, 2, 3})
                 selection.AddNutrient(key);
             selection.SetPrimaryCount(1);
             CNutrientsToViewDialog dialog(selection, nullptr);
             dialog.DoModal();
         }},
        {"nutrient-selection-by-category",
         [] {
             CNutrientSelection selection;
             for (int key : {0, 1, 2})
                 selection.AddNutrient(key);
             CNutrientSelectionDialog dialog(selection, 1, 1, nullptr);
             dialog.DoModal();
         }},
    };
    for (const auto& entry : dialogs) {
        SCOPED_TRACE(entry.name);
        const QString name = QString::fromLatin1(entry.name);
        WhenShown([name] {
            auto* dialog = ActiveDialog<QDialog>();
            ASSERT_NE(dialog, nullptr);
            QTest::qWait(50);
            ExpectControlsInside(dialog);
            Shot(dialog, name);
            dialog->reject();
        });
        entry.run();
    }
}

} // namespace
