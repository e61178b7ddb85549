// What the user types and presses does what it says, on the real display, in
// the program put together as its executable puts it together, driven by
// keys only. A new user makes a recipe (name, Tab, servings), adds foods by
// name and by code with their measures typed in full — brown sugar, whose
// household measures are its own, lacks the tablespoon typed for it: the
// field keeps the text, marked, and Enter refuses it until a measure it has
// is typed. The selection dialog keeps the keyboard after its search-limit
// box, and Escape in the item dialog returns to the found rows without a new
// search. The keys the menus show (Ctrl+R, Ctrl+I, Ctrl+L; F3 and F4 on the
// recipe form's buttons; F1 in the item dialog and the recipe's sheet; Tab
// out of the notes) act.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/ReleaseFoods.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/StopShowDialogs.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/help/Help.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/TextLimit.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/analysis/RecipeReportWindow.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"
#include "reports/graphs/GraphReportCommands.h"
#include "reports/items/IngredientReport.h"
#include "reports/items/RecipeCardView.h"
#include "resources/resource.h"
#include "searchui/MoreSearchDialog.h"
#include "searchui/NutrientSearchDialog.h"
#include "searchui/SearchCommands.h"
#include "searchui/SearchUiSettings.h"
#include "searchui/SelectDocumentDlg.h"
#include "settings/Preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kBrownSugarCode = 19334;

// A part of the screen as the X server shows it (a dialog with the windows
// beside it), saved as SaveShot saves a window.
void SaveScreenArea(const QRect& area, const QString& name)
{
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    QScreen* screen = QGuiApplication::primaryScreen();
    if (folder.isEmpty() || screen == nullptr)
        return;
    QDir().mkpath(folder);
    screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

class KeysAndFocusJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(foods_.isValid());
        // The fixture's foods and, from the full release, brown sugar.
        ASSERT_EQ(korvana::test::MakeFoodsFolder(foods_.path(), {kBrownSugarCode}), "");
        // The environment puts the fixture's folder back when it goes.
        ::setenv("KORVANA_DATABASE_DIR", foods_.path().toLocal8Bit().constData(), 1);
        app_ = std::make_unique<CKorvanaApp>();
        app_->AddCommandTarget(std::make_unique<CSearchCommands>());
        InstallItemEditors(*app_);
        InstallLabelView(*app_);
        InstallRecipeReport(*app_);
        InstallIngredientReport(*app_);
        InstallAdditionalReports(*app_);
        app_->AddCommandTarget(std::make_unique<CGraphReportCommands>());
        app_->AddCommandTarget(std::make_unique<CRecipeCardCommands>());
        env_.dialogAction = [this](mfc::CDialog& dialog) { Answer(dialog); };
        ASSERT_TRUE(app_->InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 950);
        ASSERT_NO_FATAL_FAILURE(Activate());
        connection_ = app_->OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
    }

    void TearDown() override
    {
        if (app_ == nullptr)
            return;
        CloseAllPopups();
        steps_.clear();
        env_.dialogAction = {};
        env_.messageAnswer = mfc::IDNO;
        CloseJourneyProgram(*app_);
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " dialogs were expected but not shown";
    }

    void Activate() { TakeKeyboard(frame_); }

    // Every modal dialog takes the next step of the journey, once it holds
    // the keyboard.
    void Answer(mfc::CDialog& dialog)
    {
        QTest::qWait(150);
        ExpectControlsInside(&dialog);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return KeyTarget() != nullptr && KeyTarget()->window() == &dialog; }, 3000))
            << dialog.windowTitle().toStdString() << " does not have the keyboard";
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
            Press(Qt::Key_Escape);
            return;
        }
        const std::function<void(mfc::CDialog&)> step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
    }

    CRecipeDoc* ActiveRecipe() const { return dynamic_cast<CRecipeDoc*>(frame_->GetActiveDocument()); }

    CRecipeReportFormView* RecipeForm() const
    {
        QMdiSubWindow* window = frame_->MDIGetActive();
        return window != nullptr ? window->findChild<CRecipeReportFormView*>() : nullptr;
    }

    template <class Widget>
    Widget* InRecipeWindow(int id) const
    {
        QMdiSubWindow* window = frame_->MDIGetActive();
        return window != nullptr ? window->findChild<Widget*>(QString::number(id)) : nullptr;
    }

    // File > New > Recipe, the name, Tab to the servings, their number, Enter.
    void NewRecipe(const QString& name, const QString& servings)
    {
        steps_.push_back([=](mfc::CDialog& sheet) {
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Edit Recipe"));
            Press(Qt::Key_N, Qt::AltModifier);
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(name);
            Press(Qt::Key_Tab);
            auto* servingsEdit = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_RECIPE_INFO_SERVINGS"));
            ASSERT_NE(servingsEdit, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), servingsEdit) << "Tab from the name goes to the servings";
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(servings);
            SaveShot(&sheet, QStringLiteral("keys-new-recipe"));
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_F, Qt::AltModifier);
        Press(Qt::Key_N);
        Press(Qt::Key_R);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveRecipe() != nullptr; }, 5000));
        ASSERT_NO_FATAL_FAILURE(Activate());
    }

    // The recipe form's Search For box, by the keyboard: Tab round the
    // window until it has the focus.
    QLineEdit* FocusSearchFor()
    {
        auto* search = InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT);
        EXPECT_NE(search, nullptr);
        for (int tabs = 0; tabs < 12 && search != nullptr && QApplication::focusWidget() != search; ++tabs)
            Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), search) << "Tab does not reach Search For";
        return search;
    }

    // The selection dialog opened on a typed text lists what it found: the
    // first row is taken by Enter.
    void TakeFirstFound(const std::string& food)
    {
        steps_.push_back([=](mfc::CDialog& dialog) {
            auto* select = dynamic_cast<CSelectRecipeOrIngredientDialog*>(&dialog);
            ASSERT_NE(select, nullptr) << dialog.windowTitle().toStdString();
            ASSERT_GT(select->GetResultList().GetCount(), 0);
            CProxyBaseFood first;
            select->GetResultList().GetAt(0, first);
            EXPECT_EQ(first.GetName(), food);
            Press(Qt::Key_Return);
        });
    }

    CAppEnvironment env_;
    // The don't-show-again boxes, as the program installs them.
    CStopShowDialogsInstallation stopShowBoxes_;
    QTemporaryDir foods_;
    std::unique_ptr<CKorvanaApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
    std::deque<std::function<void(mfc::CDialog&)>> steps_;
};

// One food of the new user's recipe: found by the text typed into Search For
// (a name, or the food's code), its quantity and the measure typed letter by
// letter in full; refused: the food lacks the measure, and the measure typed
// afterwards is the one stored.
struct TypedFood
{
    QString search;
    std::string food;
    QString quantity;
    QString measure;
    bool refused;
    QString measureAfterwards;
};

TEST_F(KeysAndFocusJourney, ANewRecipesFoodsKeepTheMeasuresTypedInFullAndAMeasureTheFoodLacksIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Brown sugar fudge"), QStringLiteral("8")));
    CRecipeDoc* document = ActiveRecipe();
    ASSERT_NE(document, nullptr);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->GetName(), "Brown sugar fudge");
    CNutrientFormatOption whole(CMeasuredQuantity(1.0, CModifyFoodlistItemDialog::kWholeItemMeasure), 6, 1);
    EXPECT_DOUBLE_EQ(recipe->GetNumberOfServings(whole), 8);

    const TypedFood foods[] = {
        // A measure the food has, by its name and by its abbreviation.
        {"milk", "Milk, whole, 3.25% milkfat, with added vitamin D", "1 1/2", "tablespoon", false, {}},
        {"butter", "Butter, salted", "2", "tbsp", false, {}},
        // By code: brown sugar has no tablespoon; a measure of its own is
        // taken once typed.
        {"19334", "Sugars, brown", "3", "tablespoon", true, "cup packed"},
        // A start of a name; a key number.
        {"apples", "Apples, raw, with skin", "2", "med", false, {}},
        {"15076", "Fish, salmon, Atlantic, wild, raw", "4", "6", false, {}},
        // A key number the food has no measure of.
        {"almonds", "Nuts, almonds", "30", "3", true, "gram"},
    };
    const std::string expectedMeasure[] = {"tablespoon",       "tablespoon", "cup packed",
                                           "medium (3\" dia)", "ounce",      "gram"};
    int index = 0;
    for (const TypedFood& typed : foods) {
        SCOPED_TRACE(typed.search.toStdString());
        TakeFirstFound(typed.food);
        steps_.push_back([&](mfc::CDialog& dialog) {
            auto* modify = dynamic_cast<CModifyFoodlistItemDialog*>(&dialog);
            ASSERT_NE(modify, nullptr) << dialog.windowTitle().toStdString();
            auto* quantity = modify->findChild<QLineEdit*>(QStringLiteral("IDC_MFI_QUANTITY"));
            auto* measure = modify->findChild<QLineEdit*>(QStringLiteral("IDC_MFI_MEASURE"));
            ASSERT_EQ(QApplication::focusWidget(), quantity);
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(typed.quantity);
            Press(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), measure);
            Type(typed.measure);
            const QString shot = QStringLiteral("keys-measure-") + typed.search;
            if (typed.refused) {
                // The typed text stays, marked; nothing is chosen; Enter
                // refuses it and the keyboard stays in the field.
                EXPECT_EQ(measure->text(), typed.measure);
                EXPECT_TRUE(measure->property("measureNotFound").toBool());
                EXPECT_EQ(modify->GetMeasureList()->GetSelectedKey(), 0);
                SaveShot(modify, shot + QStringLiteral("-not-found"));
                SaveScreenArea(modify->frameGeometry().united(modify->GetMeasureList()->geometry()),
                               shot + QStringLiteral("-not-found-with-list"));
                const std::size_t before = env_.messages.size();
                Press(Qt::Key_Return);
                ASSERT_EQ(env_.messages.size(), before + 1) << "Enter took the measure";
                EXPECT_EQ(env_.messages.back(), "Measure is invalid.");
                EXPECT_TRUE(modify->isVisible());
                EXPECT_EQ(QApplication::focusWidget(), measure);
                Press(Qt::Key_A, Qt::ControlModifier);
                Type(typed.measureAfterwards);
            }
            EXPECT_FALSE(measure->property("measureNotFound").toBool());
            EXPECT_NE(modify->GetMeasureList()->GetSelectedKey(), 0);
            SaveShot(modify, shot);
            Press(Qt::Key_Return);
        });
        // The keyboard waits in Search For: from the new recipe's sheet on,
        // and after each food is added.
        auto* search = InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT);
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), search)
            << (index == 0 ? "the new recipe's window" : "the food was added")
            << ": the keyboard is elsewhere";
        Type(typed.search);
        EXPECT_EQ(search->text(), typed.search);
        Press(Qt::Key_Return);
        ASSERT_TRUE(steps_.empty()) << "the dialogs did not open";
        ASSERT_NO_FATAL_FAILURE(Activate());
        CFoodlist* list = recipe->GetFoodlist();
        ASSERT_EQ(list->GetFoodlistItemCount(), index + 1);
        CFoodlistItem* item = list->GetFoodlistItem(index);
        EXPECT_EQ(item->GetName(), typed.food);
        EXPECT_EQ(item->GetAmountQuantity().GetText(), typed.quantity.toStdString());
        EXPECT_EQ(GetMeasureName(item->GetAmountMeasureKey()), expectedMeasure[index]);
        ++index;
    }
    SaveShot(frame_, QStringLiteral("keys-recipe-items"));
}

TEST_F(KeysAndFocusJourney, TheSelectionDialogKeepsTheKeyboardAfterItsSearchLimitBoxAndEscapeStartsNoSearch)
{
    // Ten foods, four at most found by one search.
    app_->GetPreferences()->SearchLimit = 4;
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Brown sugar fudge"), QStringLiteral("8")));
    CRecipe* recipe = dynamic_cast<CRecipe*>(ActiveRecipe()->GetBaseFood());
    ASSERT_NE(recipe, nullptr);

    const auto limitBox = [this](mfc::CDialog& box) {
        EXPECT_EQ(box.GetDialogTemplateId(), IDD_STOPSHOW_OK);
        bool said = false;
        for (QLabel* label : box.findChildren<QLabel*>())
            said = said || label->text().contains(QStringLiteral("stopped after reaching 4 items"));
        EXPECT_TRUE(said) << "the search-limit box";
        SaveShot(&box, QStringLiteral("keys-search-limit"));
        Press(Qt::Key_Return);
    };
    CSelectRecipeOrIngredientDialog* shown = nullptr;
    QLineEdit* searchFor = nullptr;
    // Recipe > Search and Add > Name Only, Search For empty: every food, up
    // to the limit, and the box that says so.
    steps_.push_back(limitBox);
    steps_.push_back([&](mfc::CDialog& dialog) {
        shown = dynamic_cast<CSelectRecipeOrIngredientDialog*>(&dialog);
        ASSERT_NE(shown, nullptr) << dialog.windowTitle().toStdString();
        EXPECT_EQ(shown->GetResultList().GetCount(), 4);
        searchFor = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        ASSERT_NE(searchFor, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), searchFor) << "the keyboard is not in Search For";
        SaveShot(&dialog, QStringLiteral("keys-search-after-limit"));
        // Enter on the empty box searches again: the box again, and the
        // keyboard again where the user was.
        steps_.push_front(limitBox);
        Press(Qt::Key_Return);
        ASSERT_TRUE(steps_.size() == 2) << "Enter in Search For did not search";
        EXPECT_EQ(QApplication::focusWidget(), searchFor);
        Type(QStringLiteral("brown"));
        Press(Qt::Key_Return);
        ASSERT_EQ(shown->GetResultList().GetCount(), 1);
        Press(Qt::Key_Return);
    });
    // The item dialog: Escape goes back to the rows found, as they were.
    steps_.push_back([](mfc::CDialog& dialog) {
        ASSERT_NE(dynamic_cast<CModifyFoodlistItemDialog*>(&dialog), nullptr)
            << dialog.windowTitle().toStdString();
        Press(Qt::Key_Escape);
    });
    steps_.push_back([](mfc::CDialog& dialog) {
        auto* again = dynamic_cast<CSelectRecipeOrIngredientDialog*>(&dialog);
        ASSERT_NE(again, nullptr) << dialog.windowTitle().toStdString() << " instead of the found rows";
        ASSERT_EQ(again->GetResultList().GetCount(), 1);
        CProxyBaseFood food;
        again->GetResultList().GetAt(0, food);
        EXPECT_EQ(food.GetName(), "Sugars, brown");
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"))->text(),
                  QStringLiteral("brown"));
        SaveShot(&dialog, QStringLiteral("keys-search-back-from-escape"));
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_H);
    Press(Qt::Key_N);
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps left";
    EXPECT_EQ(recipe->GetFoodlist()->GetFoodlistItemCount(), 0);
}

TEST_F(KeysAndFocusJourney, SearchForHasTheKeyboardAsSoonAsANewRecipeShowsAndWheneverItsWindowComesBack)
{
    // The first letters typed right after the sheet's OK are the food's.
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Fudge"), QStringLiteral("8")));
    auto* fudge = InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT);
    ASSERT_NE(fudge, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), fudge);
    Type(QStringLiteral("mil"));
    EXPECT_EQ(fudge->text(), QStringLiteral("mil"));
    SaveShot(frame_, QStringLiteral("keys-new-recipe-search-for"));
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Toffee"), QStringLiteral("4")));
    auto* toffee = InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT);
    ASSERT_NE(toffee, nullptr);
    ASSERT_NE(toffee, fudge);
    EXPECT_EQ(fudge->text(), QStringLiteral("mil"));

    // The first window brought back through the Window menu: Search For has
    // the keyboard again, with what was typed there.
    ASSERT_NO_FATAL_FAILURE(Activate());
    Press(Qt::Key_W, Qt::AltModifier);
    QMenu* windows = OpenPopup();
    ASSERT_NE(windows, nullptr);
    const QStringList entries = Entries(windows);
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const QString& text) {
        return text.startsWith(u'&') && text.contains(QStringLiteral("Fudge"));
    });
    ASSERT_NE(entry, entries.end()) << entries.join(u'|').toStdString();
    Press(static_cast<Qt::Key>(Qt::Key_0 + entry->mid(1, 1).toInt()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT) == fudge; }, 3000));
    ASSERT_NO_FATAL_FAILURE(Activate());
    EXPECT_EQ(QApplication::focusWidget(), fudge);
    Type(QStringLiteral("k"));
    EXPECT_EQ(fudge->text(), QStringLiteral("milk"));
    EXPECT_TRUE(toffee->text().isEmpty());
}

// However a recipe window comes forward (made by File > New while other
// recipes are open, opened by File > Open, brought back by the Window menu,
// Ctrl+Tab or a click on its title bar), the first letters typed go into its
// Search For, and into no other window's.
TEST_F(KeysAndFocusJourney, EveryRecipeWindowThatComesForwardTakesTheTypingInItsSearchFor)
{
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection_,
                               kImportReplace, true, nullptr));
    env_.messages.clear();
    std::vector<QPointer<QLineEdit>> boxes;
    // The window in front takes what is typed at once; every other box keeps
    // what it held.
    const auto typedInFront = [&](const QString& letters, const char* how) {
        SCOPED_TRACE(how);
        auto* search = InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT);
        ASSERT_NE(search, nullptr);
        std::vector<QString> others;
        for (const QPointer<QLineEdit>& box : boxes)
            others.push_back(box != nullptr ? box->text() : QString());
        const QString before = search->text();
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, search) << "the keyboard is in "
                                   << (focused != nullptr ? focused->metaObject()->className() : "nothing")
                                   << " "
                                   << (focused != nullptr ? focused->objectName().toStdString()
                                                          : std::string());
        Type(letters);
        EXPECT_EQ(search->text(), before + letters);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i] != nullptr && boxes[i] != search) {
                EXPECT_EQ(boxes[i]->text(), others[i]) << "typed into another window";
            }
        }
        if (std::find(boxes.begin(), boxes.end(), search) == boxes.end())
            boxes.emplace_back(search);
    };

    // File > New > Recipe, the first time and with one and two recipe
    // windows open.
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Fudge"), QStringLiteral("8")));
    typedInFront(QStringLiteral("mil"), "the first new recipe");
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Toffee"), QStringLiteral("4")));
    typedInFront(QStringLiteral("but"), "a second new recipe");
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Brittle"), QStringLiteral("6")));
    typedInFront(QStringLiteral("alm"), "a third new recipe");
    SaveShot(frame_, QStringLiteral("keys-third-new-recipe"));

    // File > Open > Recipe, by its name.
    steps_.push_back([](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Recipe"));
        Type(QStringLiteral("Apple butter"));
        Press(Qt::Key_Return);
        QTest::qWait(200);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_O);
    Press(Qt::Key_R);
    ASSERT_TRUE(steps_.empty()) << "File > Open > Recipe did not open its dialog";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ActiveRecipe() != nullptr && ActiveRecipe()->GetItemName() == "Apple butter"; }, 5000));
    ASSERT_NO_FATAL_FAILURE(Activate());
    typedInFront(QStringLiteral("sug"), "a recipe opened");

    // Window > the second recipe, by its number.
    Press(Qt::Key_W, Qt::AltModifier);
    QMenu* windows = OpenPopup();
    ASSERT_NE(windows, nullptr);
    const QStringList entries = Entries(windows);
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const QString& text) {
        return text.startsWith(u'&') && text.contains(QStringLiteral("Toffee"));
    });
    ASSERT_NE(entry, entries.end()) << entries.join(u'|').toStdString();
    Press(static_cast<Qt::Key>(Qt::Key_0 + entry->mid(1, 1).toInt()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT) == boxes[1]; }, 3000));
    ASSERT_NO_FATAL_FAILURE(Activate());
    typedInFront(QStringLiteral("ter"), "the Window menu");

    // Ctrl+Tab to the next window.
    QMdiSubWindow* before = frame_->MDIGetActive();
    Press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->MDIGetActive() != before; }, 3000));
    ASSERT_NO_FATAL_FAILURE(Activate());
    typedInFront(QStringLiteral("k"), "Ctrl+Tab");

    // A click on the title bar of a recipe window behind.
    QMdiSubWindow* behind = nullptr;
    for (QMdiSubWindow* window : frame_->MDIClient()->subWindowList()) {
        if (window != frame_->MDIGetActive() &&
            window->findChild<QLineEdit*>(QString::number(IDC_RECIPE_FORM_SEARCH_TEXT)) != nullptr)
            behind = window;
    }
    ASSERT_NE(behind, nullptr);
    const int titleHeight = behind->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, behind);
    QTest::mouseClick(behind, Qt::LeftButton, {}, QPoint(behind->width() / 2, titleHeight / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->MDIGetActive() == behind; }, 3000));
    ASSERT_NO_FATAL_FAILURE(Activate());
    typedInFront(QStringLiteral("y"), "a click on the title bar");
    SaveShot(frame_, QStringLiteral("keys-recipe-clicked-forward"));
}

// The dialog the next step expects, answered with Escape once seen.
template <class Dialog>
std::function<void(mfc::CDialog&)> SeenAndClosed(const QString& title, bool* seen)
{
    return [title, seen](mfc::CDialog& dialog) {
        EXPECT_NE(dynamic_cast<Dialog*>(&dialog), nullptr) << dialog.windowTitle().toStdString();
        EXPECT_EQ(dialog.windowTitle(), title);
        *seen = true;
        Press(Qt::Key_Escape);
    };
}

TEST_F(KeysAndFocusJourney, TheKeysBesideTheMenuEntriesAndOnTheRecipeWindowAct)
{
    // File > Open shows each entry's key.
    app_->GetPreferences()->ShowAdvancedLabel = 1;
    Press(Qt::Key_F, Qt::AltModifier);
    QMenu* file = OpenPopup();
    ASSERT_NE(file, nullptr);
    Press(Qt::Key_O);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenPopup() != file; }, 3000));
    QMenu* open = OpenPopup();
    EXPECT_EQ(Entries(open),
              QStringList({QStringLiteral("&Recipe...\tCtrl+R"), QStringLiteral("&Ingredient...\tCtrl+I"),
                           QStringLiteral("Advanced &Labels...\tCtrl+L")}));
    SaveShot(open, QStringLiteral("keys-file-open-menu"));
    CloseAllPopups();
    ASSERT_NO_FATAL_FAILURE(Activate());

    // Each key opens its dialog, with no window open and over a recipe.
    const struct
    {
        Qt::Key key;
        const char* title;
    } openKeys[] = {{Qt::Key_R, "Open Recipe"}, {Qt::Key_I, "Open Ingredient"}, {Qt::Key_L, "Open Label"}};
    for (const bool overRecipe : {false, true}) {
        if (overRecipe) {
            ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Shortbread"), QStringLiteral("12")));
        }
        for (const auto& k : openKeys) {
            SCOPED_TRACE(k.title);
            bool seen = false;
            steps_.push_back(SeenAndClosed<COpenDocumentDlg>(QString::fromLatin1(k.title), &seen));
            Press(k.key, Qt::ControlModifier);
            EXPECT_TRUE(seen) << "Ctrl+" << QKeySequence(k.key).toString().toStdString() << " does nothing";
            steps_.clear();
            ASSERT_NO_FATAL_FAILURE(Activate());
        }
    }

    // F3, F4 and F5 on each of the recipe form's buttons.
    for (const int id : {IDC_RECIPE_FORM_SEARCH, IDC_RECIPE_FORM_MORE, IDC_RECIPE_FORM_EDIT_RECIPE}) {
        auto* button = InRecipeWindow<QPushButton>(id);
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->text().toStdString());
        for (const Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5}) {
            ASSERT_NE(FocusSearchFor(), nullptr);
            for (int tabs = 0; tabs < 6 && QApplication::focusWidget() != button; ++tabs)
                Press(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), button) << "Tab does not reach the button";
            bool seen = false;
            if (key == Qt::Key_F3)
                steps_.push_back(
                    SeenAndClosed<CMoreSearchDialog>(QStringLiteral("More Search Options"), &seen));
            else if (key == Qt::Key_F5)
                steps_.push_back(
                    SeenAndClosed<CNutrientSearchDialog>(QStringLiteral("Nutrient Search"), &seen));
            else
                steps_.push_back(SeenAndClosed<CSelectRecipeOrIngredientDialog>(
                    QStringLiteral("Select Recipe or Ingredient"), &seen));
            Press(key);
            EXPECT_TRUE(seen) << QKeySequence(key).toString().toStdString() << " does nothing";
            EXPECT_TRUE(steps_.empty());
            steps_.clear();
            ASSERT_NO_FATAL_FAILURE(Activate());
        }
    }

    // Tab leaves the notes (nothing typed there by mistake); Shift+Tab comes
    // back.
    auto* notes = InRecipeWindow<QPlainTextEdit>(IDC_RECIPE_NOTES);
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(FocusSearchFor(), nullptr);
    for (int tabs = 0; tabs < 12 && QApplication::focusWidget() != notes; ++tabs)
        Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), notes) << "Tab does not reach the notes";
    Type(QStringLiteral("Chill"));
    Press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), notes) << "Tab stays in the notes";
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Chill"));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), notes) << "Shift+Tab does not come back";
    EXPECT_EQ(ActiveRecipe()->GetBaseFood()->GetNotes(), "Chill");
    // Ctrl+Tab leaves the notes for the next window, adding nothing to them.
    QMdiSubWindow* first = frame_->MDIGetActive();
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Shortbread rounds"), QStringLiteral("24")));
    auto* secondNotes = InRecipeWindow<QPlainTextEdit>(IDC_RECIPE_NOTES);
    ASSERT_NE(secondNotes, nullptr);
    ASSERT_NE(FocusSearchFor(), nullptr);
    for (int tabs = 0; tabs < 12 && QApplication::focusWidget() != secondNotes; ++tabs)
        Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), secondNotes);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->MDIGetActive() == first; }, 2000))
        << "Ctrl+Tab stays in the notes";
    EXPECT_TRUE(secondNotes->toPlainText().isEmpty());
    ASSERT_NO_FATAL_FAILURE(Activate());

    // F1 in the item dialog and in the recipe's sheet: the help of the
    // window, then the keyboard back where it was.
    const auto helpShows = [](mfc::CDialog& dialog, int topic) {
        QWidget* focus = QApplication::focusWidget();
        Press(Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return help::GetHelpWindow() != nullptr && help::GetHelpWindow()->isVisible(); }, 3000))
            << "F1 does nothing";
        EXPECT_EQ(help::GetHelpWindow()->GetShownTopic(), topic);
        EXPECT_FALSE(help::GetHelpWindow()->GetTopicText().isEmpty());
        SaveShot(help::GetHelpWindow(), QStringLiteral("keys-help-%1").arg(topic));
        help::GetHelpWindow()->close();
        TakeKeyboard(&dialog);
        EXPECT_EQ(QApplication::focusWidget(), focus);
    };
    TakeFirstFound("Butter, salted");
    steps_.push_back([&](mfc::CDialog& dialog) {
        helpShows(dialog, IDD_MODIFY_FOODLIST_ITEM);
        Press(Qt::Key_Escape);
    });
    steps_.push_back([](mfc::CDialog& dialog) {
        Press(Qt::Key_Escape);
        (void)dialog;
    });
    QLineEdit* search = FocusSearchFor();
    ASSERT_NE(search, nullptr);
    Type(QStringLiteral("butter"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(steps_.empty());
    steps_.clear();
    ASSERT_NO_FATAL_FAILURE(Activate());
    steps_.push_back([&](mfc::CDialog& dialog) {
        helpShows(dialog, IDD_RECIPE_INFO_PAGE);
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_E);
    EXPECT_TRUE(steps_.empty());
}

} // namespace

namespace {

// The window's document windows and their titles, in the order of the
// window list.
QStringList WindowTitles(CUlvoMainFrame* frame)
{
    QStringList titles;
    for (mfc::CMDIChildWnd* child : frame->GetChildFrames()) {
        if (child->isVisible())
            titles << child->windowTitle();
    }
    return titles;
}

// The window's part of the class (dynamic_cast: the class has no meta-object
// of its own).
template <class Part>
Part* PartOf(QWidget* window)
{
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (auto* part = dynamic_cast<Part*>(child))
            return part;
    }
    return nullptr;
}

} // namespace

TEST_F(KeysAndFocusJourney, EscapeAndEnterInAnIngredientWindowCloseNothingOfItAndKeepWhatWasTyped)
{
    // Ctrl+I, the food's name, Enter to search and Enter to open the food found.
    steps_.push_back([](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Ingredient"));
        Type(QStringLiteral("Sugars, brown"));
        Press(Qt::Key_Return);
        QTest::qWait(200);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(steps_.empty()) << "Ctrl+I did not open the dialog";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return frame_->MDIGetActive() != nullptr &&
                   PartOf<CIngredientReportFormView>(frame_->MDIGetActive()) != nullptr;
        },
        5000));
    ASSERT_NO_FATAL_FAILURE(Activate());
    QMdiSubWindow* window = frame_->MDIGetActive();
    auto* form = PartOf<CIngredientReportFormView>(window);
    mfc::CPropertySheet* sheet = form->GetSheet();
    ASSERT_NE(sheet, nullptr);
    auto* document = dynamic_cast<CBaseFoodDocument*>(frame_->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetItemName(), "Sugars, brown");
    // The common name: a field whose every key is a change of the document.
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_COMMON_NAME"));
    ASSERT_NE(name, nullptr);
    const QString before = name->text();
    ASSERT_TRUE(name->isVisible());
    name->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), name);
    const auto whole = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(sheet->isVisible()) << "the sheet went";
        ASSERT_NE(sheet->GetActivePage(), nullptr);
        EXPECT_TRUE(sheet->GetActivePage()->isVisible()) << "the page went";
        EXPECT_TRUE(name->isVisible());
    };

    // Fresh, then after a change: the sheet, its pages and the text stay.
    Press(Qt::Key_Escape);
    whole("Escape");
    Press(Qt::Key_Return);
    whole("Enter");
    EXPECT_FALSE(document->IsModified());
    Press(Qt::Key_End);
    Type(QStringLiteral(" dark"));
    Press(Qt::Key_Escape);
    whole("Escape after a change");
    EXPECT_EQ(name->text(), before + QStringLiteral(" dark"));
    Press(Qt::Key_Return);
    whole("Enter after a change");
    EXPECT_EQ(name->text(), before + QStringLiteral(" dark"));
    EXPECT_TRUE(document->IsModified());
    SaveShot(frame_, QStringLiteral("keys-ingredient-after-escape"));
    // Ctrl+W asks about the change the user still sees; Cancel keeps it all.
    env_.messageAnswer = mfc::IDCANCEL;
    env_.messages.clear();
    Press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(env_.messages.size(), 1u);
    EXPECT_EQ(env_.messages.front(), "Save changes to Ingredient: Sugars, brown?");
    whole("Ctrl+W cancelled");
    EXPECT_EQ(name->text(), before + QStringLiteral(" dark"));
    env_.messageAnswer = mfc::IDNO;
}

TEST_F(KeysAndFocusJourney, HelpFromEditRecipeShowsInFrontOfItUsableAndStaysWhenItCloses)
{
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Shortbread"), QStringLiteral("12")));
    if (help::CHelpWindow* open = help::GetHelpWindow())
        open->close();
    QPointer<help::CHelpWindow> helpWindow;
    steps_.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Recipe"));
        Press(Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return help::GetHelpWindow() != nullptr && help::GetHelpWindow()->isVisible(); }, 3000))
            << "F1 does nothing";
        helpWindow = help::GetHelpWindow();
        EXPECT_EQ(helpWindow->GetShownTopic(), IDD_RECIPE_INFO_PAGE);
        // In front of the dialog: the window system keeps a window over the
        // one it belongs to, and a modal dialog lets its own windows be used.
        ASSERT_NE(helpWindow->windowHandle(), nullptr);
        EXPECT_EQ(helpWindow->windowHandle()->transientParent(), dialog.windowHandle())
            << "the help belongs to another window than the dialog";
        EXPECT_EQ(helpWindow->parentWidget(), &dialog);
        // Whole on the screen.
        const QRect screen = helpWindow->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(helpWindow->frameGeometry()))
            << helpWindow->frameGeometry().x() << "," << helpWindow->frameGeometry().y() << " "
            << helpWindow->frameGeometry().width() << "x" << helpWindow->frameGeometry().height();
        // Usable: a click on a topic shows it.
        auto* topics = helpWindow->findChild<QListWidget*>(QStringLiteral("HelpTopics"));
        ASSERT_NE(topics, nullptr);
        QListWidgetItem* other = topics->item(0);
        QTest::mouseClick(topics->viewport(), Qt::LeftButton, {}, topics->visualItemRect(other).center());
        EXPECT_EQ(helpWindow->GetShownTopic(), other->data(Qt::UserRole).toInt());
        SaveScreenArea(dialog.frameGeometry().united(helpWindow->frameGeometry()),
                       QStringLiteral("keys-help-over-edit-recipe"));
        TakeKeyboard(&dialog);
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_E);
    ASSERT_TRUE(steps_.empty());
    // The dialog gone, the help stays open, now the program window's.
    ASSERT_FALSE(helpWindow.isNull()) << "the help went with the dialog";
    EXPECT_TRUE(helpWindow->isVisible());
    EXPECT_EQ(helpWindow->parentWidget(), frame_);
    // Escape in the help closes it, and only it.
    TakeKeyboard(helpWindow);
    Press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return helpWindow.isNull() || !helpWindow->isVisible(); }, 2000))
        << "Escape leaves the help open";
    EXPECT_TRUE(frame_->isVisible());
    if (!helpWindow.isNull())
        helpWindow->close();
}

// File > New > Recipe, F1 in Edit Recipe and a click in the help, back to the
// sheet and OK: the new recipe's Search For has the keyboard, not the help
// that stays open beside it.
TEST_F(KeysAndFocusJourney, OKInANewRecipesSheetAfterAClickInItsHelpGivesTheKeyboardToSearchFor)
{
    if (help::CHelpWindow* open = help::GetHelpWindow())
        open->close();
    QPointer<help::CHelpWindow> helpWindow;
    steps_.push_back([&](mfc::CDialog& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Edit Recipe"));
        Press(Qt::Key_N, Qt::AltModifier);
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("Gingerbread"));
        Press(Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return help::GetHelpWindow() != nullptr && help::GetHelpWindow()->isVisible(); }, 3000))
            << "F1 does nothing";
        helpWindow = help::GetHelpWindow();
        // A click in the help: the window system gives it the keyboard.
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(helpWindow));
        auto* topics = helpWindow->findChild<QListWidget*>(QStringLiteral("HelpTopics"));
        ASSERT_NE(topics, nullptr);
        QTest::mouseClick(topics->viewport(), Qt::LeftButton, {},
                          topics->visualItemRect(topics->item(0)).center());
        // Back in the sheet, OK.
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(&sheet));
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_N);
    Press(Qt::Key_R);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveRecipe() != nullptr; }, 5000));
    ASSERT_TRUE(steps_.empty()) << "Edit Recipe did not open";
    EXPECT_EQ(ActiveRecipe()->GetBaseFood()->GetName(), "Gingerbread");
    auto* search = InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT);
    ASSERT_NE(search, nullptr);
    // No window manager runs here: the program gives the keyboard back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame_; }, 3000))
        << "the keyboard is in "
        << (QApplication::activeWindow() != nullptr
                ? QApplication::activeWindow()->windowTitle().toStdString()
                : std::string("no window"));
    EXPECT_EQ(QApplication::focusWidget(), search);
    Type(QStringLiteral("mil"));
    EXPECT_EQ(search->text(), QStringLiteral("mil"));
    SaveShot(frame_, QStringLiteral("keys-new-recipe-after-help-search-for"));
    // The help stays open, the program window's now.
    ASSERT_FALSE(helpWindow.isNull());
    EXPECT_TRUE(helpWindow->isVisible());
    helpWindow->close();
}

// F1 opens the help whole on the screen, its frame (the window manager's
// title bar and borders) included: beside the program's window wherever that
// stands, and beside Edit Recipe; the frame as the window system shows it
// once the window is up.
TEST_F(KeysAndFocusJourney, HelpOpensWithItsWholeFrameOnTheScreenFromTheMainWindowAndFromADialog)
{
    const QRect screen = frame_->screen()->availableGeometry();
    const auto helpOnScreen = [&](QWidget& from, const QString& shot) {
        if (help::CHelpWindow* open = help::GetHelpWindow())
            open->close();
        QTest::qWait(50);
        ASSERT_EQ(help::GetHelpWindow(), nullptr);
        TakeKeyboard(&from);
        Press(Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return help::GetHelpWindow() != nullptr && help::GetHelpWindow()->isVisible(); }, 3000))
            << "F1 does nothing";
        help::CHelpWindow* helpWindow = help::GetHelpWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(helpWindow));
        // The window manager puts its frame round the window after mapping it.
        QTest::qWait(400);
        const QRect placed = helpWindow->frameGeometry();
        EXPECT_TRUE(screen.contains(placed))
            << "the help's frame at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
            << placed.height() << " on a screen " << screen.width() << "x" << screen.height();
        EXPECT_TRUE(placed.contains(helpWindow->geometry()));
        SaveScreenArea(screen, shot);
    };

    // The program's window where it stands, at the right and at the left of
    // the screen: the help goes to the side with room, or to the screen's
    // edge when neither side has room enough.
    const struct
    {
        QRect main;
        const char* shot;
    } places[] = {{QRect(0, 0, 1400, 950), "keys-help-main-left"},
                  {QRect(screen.width() - 1000, 0, 1000, 900), "keys-help-main-right"},
                  {QRect(300, 40, 1000, 800), "keys-help-main-middle"}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.shot);
        // Where its frame stands, as the user drags it.
        frame_->resize(place.main.size());
        frame_->move(place.main.topLeft());
        QTest::qWait(300);
        ASSERT_NO_FATAL_FAILURE(helpOnScreen(*frame_, QString::fromLatin1(place.shot)));
    }

    // From Edit Recipe, over a recipe window.
    help::GetHelpWindow()->close();
    frame_->move(places[0].main.topLeft());
    QTest::qWait(300);
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Shortbread"), QStringLiteral("12")));
    steps_.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Recipe"));
        helpOnScreen(dialog, QStringLiteral("keys-help-from-edit-recipe"));
        ASSERT_NE(help::GetHelpWindow(), nullptr);
        EXPECT_EQ(help::GetHelpWindow()->parentWidget(), &dialog);
        TakeKeyboard(&dialog);
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_E);
    ASSERT_TRUE(steps_.empty()) << "Edit Recipe did not open";
    // Handed on to the program's window when the dialog goes, it stays
    // where it was, whole.
    help::CHelpWindow* helpWindow = help::GetHelpWindow();
    ASSERT_NE(helpWindow, nullptr);
    QTest::qWait(400);
    EXPECT_EQ(helpWindow->parentWidget(), frame_);
    EXPECT_TRUE(screen.contains(helpWindow->frameGeometry()))
        << helpWindow->frameGeometry().x() << "," << helpWindow->frameGeometry().y();
    helpWindow->close();
}

// File > Exit and File > Close All ask about each changed recipe in the
// program's own question box; Escape in the box is Cancel and ends the
// command with every window open.
TEST_F(KeysAndFocusJourney, EscapeInTheRealSaveQuestionOfExitOrCloseAllClosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Fudge"), QStringLiteral("8")));
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Toffee"), QStringLiteral("4")));
    const int windows = static_cast<int>(frame_->GetChildFrames().size());
    // The real box, as the user sees it, until the journey ends.
    struct RealBoxes
    {
        CAppEnvironment& env;
        RealBoxes(CAppEnvironment& environment) : env(environment) { mfc::SetMessageBoxHandler({}); }
        ~RealBoxes()
        {
            mfc::SetMessageBoxHandler([recorded = &env](mfc::MessageBoxRequest& request) {
                recorded->messages.push_back(request.text);
                return recorded->messageAnswer;
            });
        }
    } realBoxes(env_);
    QStringList asked;
    QString shot;
    QTimer answer;
    answer.setInterval(100);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || KeyTarget() == nullptr || KeyTarget()->window() != box)
            return;
        answer.stop();
        asked << box->text();
        QTest::qWait(300);
        SaveScreenArea(box->frameGeometry(), shot);
        Press(Qt::Key_Escape);
    });
    const struct
    {
        const char* entry;
        const char* shot;
    } commands[] = {{"E&xit", "keys-exit-save-question"}, {"Close A&ll", "keys-close-all-save-question"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.shot);
        asked.clear();
        shot = QString::fromLatin1(command.shot);
        answer.start();
        ASSERT_NO_FATAL_FAILURE(Activate());
        Press(Qt::Key_F, Qt::AltModifier);
        QMenu* file = OpenPopup();
        ASSERT_NE(file, nullptr);
        QAction* entry = nullptr;
        for (QAction* action : file->actions()) {
            if (action->text() == QString::fromLatin1(command.entry))
                entry = action;
        }
        ASSERT_NE(entry, nullptr) << Entries(file).join(u'|').toStdString();
        file->setActiveAction(entry);
        Press(Qt::Key_Return);
        // The menu's command runs once its popup has gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000)) << "no question";
        answer.stop();
        QTest::qWait(200);
        EXPECT_EQ(asked, QStringList({QStringLiteral("Save changes to Recipe: Fudge?")}));
        EXPECT_TRUE(frame_->isVisible());
        EXPECT_EQ(static_cast<int>(frame_->GetChildFrames().size()), windows);
        EXPECT_EQ(app_->CountOpenDocuments(), 2);
    }
}

TEST_F(KeysAndFocusJourney, NamesShowAsTypedAndEveryWindowKeepsItsKindAfterEditRecipe)
{
    const QString name = QStringLiteral("Tom & Jerry \"Fudge\"");
    ASSERT_NO_FATAL_FAILURE(NewRecipe(name, QStringLiteral("8")));
    CRecipeDoc* document = ActiveRecipe();
    ASSERT_NE(document, nullptr);
    QMdiSubWindow* recipeWindow = frame_->MDIGetActive();
    // The recipe's report windows, the pie chart among them, from its
    // Reports menu.
    QMenu* reports = nullptr;
    for (QAction* action : frame_->menuBar()->actions()) {
        if (action->text() == QStringLiteral("Re&ports"))
            reports = action->menu();
    }
    ASSERT_NE(reports, nullptr);
    // As opening it shows it.
    emit reports->aboutToShow();
    int opened = 0;
    for (QAction* action : reports->actions()) {
        if (action->isSeparator() || !action->isEnabled() || action->menu() != nullptr ||
            action->text().endsWith(QStringLiteral("...")))
            continue;
        static_cast<mfc::CMDIChildWnd*>(recipeWindow)->ActivateFrame(true);
        QApplication::processEvents();
        const int before = WindowTitles(frame_).size();
        action->trigger();
        QTest::qWait(150);
        opened += WindowTitles(frame_).size() > before ? 1 : 0;
    }
    ASSERT_GE(opened, 3);
    const QStringList before = WindowTitles(frame_);
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const QString& title) {
        return title.startsWith(QStringLiteral("Calories and Fats Pie Chart: "));
    })) << before.join(u'|').toStdString();

    // Edit Recipe > OK with a change.
    static_cast<mfc::CMDIChildWnd*>(recipeWindow)->ActivateFrame(true);
    ASSERT_NO_FATAL_FAILURE(Activate());
    steps_.push_back([](mfc::CDialog& sheet) {
        auto* servings = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_RECIPE_INFO_SERVINGS"));
        ASSERT_NE(servings, nullptr);
        servings->setFocus();
        Press(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("10"));
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_E);
    ASSERT_TRUE(steps_.empty());
    QTest::qWait(200);
    ASSERT_TRUE(document->IsModified());
    // Every window keeps "<kind>: <name>" and marks the change.
    const QStringList after = WindowTitles(frame_);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].toStdString());
        const QString kind = before[i].left(before[i].indexOf(QStringLiteral(": ")));
        EXPECT_FALSE(kind.isEmpty());
        EXPECT_TRUE(after[i].startsWith(kind + QStringLiteral(": "))) << "the kind went";
        EXPECT_TRUE(after[i].contains(name));
        EXPECT_TRUE(after[i].endsWith(QStringLiteral(" *"))) << "no mark of the change";
    }
    SaveShot(frame_, QStringLiteral("keys-titles-after-edit-recipe"));

    // The task panel lists the name as typed: no "&" taken for a mnemonic.
    CXTPTaskPanelGroup* documents = frame_->GetTaskPanel()->FindGroup(CTaskPanel::kDocumentsGroup);
    ASSERT_NE(documents, nullptr);
    QToolButton* link = nullptr;
    for (QToolButton* button : frame_->GetTaskPanel()->findChildren<QToolButton*>()) {
        if (button->text().contains(QStringLiteral("Jerry")))
            link = button;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(QKeySequence::mnemonic(link->text()).isEmpty()) << link->text().toStdString();
    EXPECT_EQ(link->text(), QStringLiteral("Tom && Jerry \"Fudge\""));
    SaveShot(frame_->GetTaskPanel(), QStringLiteral("keys-task-panel-ampersand"));
    // So does the Window menu.
    ASSERT_NO_FATAL_FAILURE(Activate());
    Press(Qt::Key_W, Qt::AltModifier);
    QMenu* windowMenu = OpenPopup();
    ASSERT_NE(windowMenu, nullptr);
    bool listed = false;
    for (QAction* action : windowMenu->actions())
        listed = listed || action->text().endsWith(QStringLiteral("Recipe: Tom && Jerry \"Fudge\" *"));
    EXPECT_TRUE(listed) << Entries(windowMenu).join(u'|').toStdString();
    CloseAllPopups();
}

TEST_F(KeysAndFocusJourney, TheRecipeNameBeepsPastItsLimitAndSaysTheLimit)
{
    steps_.push_back([](mfc::CDialog& sheet) {
        auto* name = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME"));
        ASSERT_NE(name, nullptr);
        Press(Qt::Key_N, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), name);
        Press(Qt::Key_A, Qt::ControlModifier);
        const int beeps = mfc::BeepsSoFar();
        Type(QString(60, QLatin1Char('a')));
        EXPECT_EQ(mfc::BeepsSoFar(), beeps) << "a beep within the limit";
        Type(QStringLiteral("bc"));
        EXPECT_EQ(mfc::BeepsSoFar(), beeps + 2) << "no sign of the characters dropped";
        EXPECT_EQ(name->text(), QString(60, QLatin1Char('a')));
        EXPECT_TRUE(mfc::TextLimitToolTip(name).contains(QStringLiteral("At most 60 characters")))
            << mfc::TextLimitToolTip(name).toStdString();
        // A paste that does not fit beeps too.
        Press(Qt::Key_Backspace);
        QApplication::clipboard()->setText(QStringLiteral("xyz"));
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(mfc::BeepsSoFar(), beeps + 3);
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_N);
    Press(Qt::Key_R);
    EXPECT_TRUE(steps_.empty());
}

namespace {

// The letters of the controls shown in the window and of the menu bar's
// titles: every other Alt+letter is one nobody has.
std::set<QString> LettersInUse(QWidget* window, QMenuBar* menuBar)
{
    std::set<QString> letters;
    const auto add = [&](const QString& text) {
        if (const QKeySequence mnemonic = QKeySequence::mnemonic(text); !mnemonic.isEmpty())
            letters.insert(QKeySequence(mnemonic[0].key()).toString().toUpper());
    };
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            add(button->text());
        else if (auto* label = qobject_cast<QLabel*>(control))
            add(label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            add(group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(control))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    if (menuBar != nullptr)
        for (QAction* title : menuBar->actions())
            add(title->text());
    return letters;
}

} // namespace

TEST_F(KeysAndFocusJourney, AnAltLetterNoControlHasTypesNothingIntoTheFieldWithTheKeyboard)
{
    // The ingredient window's quantity and the Edit Recipe sheet's name.
    steps_.push_back([](mfc::CDialog&) {
        Type(QStringLiteral("Sugars, brown"));
        Press(Qt::Key_Return);
        QTest::qWait(200);
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(steps_.empty()) << "Ctrl+I did not open the dialog";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return frame_->MDIGetActive() != nullptr &&
                   PartOf<CIngredientReportFormView>(frame_->MDIGetActive()) != nullptr;
        },
        5000));
    ASSERT_NO_FATAL_FAILURE(Activate());
    QMdiSubWindow* window = frame_->MDIGetActive();
    auto* document = dynamic_cast<CBaseFoodDocument*>(frame_->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    // The window opens on the page last left: its first page holds the quantity.
    mfc::CPropertySheet* sheet = PartOf<CIngredientReportFormView>(window)->GetSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(0);
    QApplication::processEvents();
    auto* quantity = window->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY"));
    ASSERT_NE(quantity, nullptr);
    ASSERT_TRUE(quantity->isVisible());
    quantity->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_End);
    const QString before = quantity->text();
    const std::set<QString> used = LettersInUse(window, frame_->menuBar());
    int tried = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (used.count(QString(QLatin1Char(letter))) > 0)
            continue;
        SCOPED_TRACE(std::string("Alt+") + letter);
        ++tried;
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::AltModifier),
              Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier)}) {
            Press(static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), modifiers);
            EXPECT_EQ(QApplication::focusWidget(), quantity);
            EXPECT_EQ(quantity->text(), before);
        }
    }
    ASSERT_GT(tried, 0) << "every letter is in use in the ingredient window";
    EXPECT_FALSE(document->IsModified());
    // A letter that is typed as text without Alt still is.
    Type(QStringLiteral("0"));
    EXPECT_EQ(quantity->text(), before + QStringLiteral("0"));
}

TEST_F(KeysAndFocusJourney, EditRecipesServingsTakeTheNumberAfterTheirLetterAndOKGivesTheKeyboardBack)
{
    ASSERT_NO_FATAL_FAILURE(NewRecipe(QStringLiteral("Fudge"), QStringLiteral("8")));
    CRecipeDoc* document = ActiveRecipe();
    ASSERT_NE(document, nullptr);
    auto* search = InRecipeWindow<QLineEdit>(IDC_RECIPE_FORM_SEARCH_TEXT);
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), search);
    Type(QStringLiteral("mi"));
    steps_.push_back([](mfc::CDialog& sheet) {
        auto* servings = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_RECIPE_INFO_SERVINGS"));
        ASSERT_NE(servings, nullptr);
        // From elsewhere in the sheet, the caption's letter: the box takes
        // the number typed next in place of the old one.
        auto* name = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME"));
        ASSERT_NE(name, nullptr);
        name->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), servings);
        Type(QStringLiteral("10"));
        EXPECT_EQ(servings->text(), QStringLiteral("10"));
        EXPECT_EQ(name->text(), QStringLiteral("Fudge"));
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    Press(Qt::Key_E);
    ASSERT_TRUE(steps_.empty()) << "Alt+R, E did not open Edit Recipe";
    QTest::qWait(200);
    EXPECT_NEAR(
        dynamic_cast<CRecipe&>(*document->GetBaseFood()).GetNumberOfServings(CNutrientFormatOption::kPlain),
        10, 1e-9);
    // The window back in front (as the window manager brings it), the
    // keyboard is where it was when the sheet opened.
    ASSERT_NO_FATAL_FAILURE(Activate());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, search) << (focus != nullptr ? focus->metaObject()->className() : "nowhere") << " "
                             << (focus != nullptr ? focus->objectName().toStdString() : "");
    Type(QStringLiteral("lk"));
    EXPECT_EQ(search->text(), QStringLiteral("milk"));

    // So from every control of the recipe window Tab reaches: OK in the
    // sheet, and the keyboard is back on the control.
    QMdiSubWindow* window = frame_->MDIGetActive();
    ASSERT_NE(window, nullptr);
    std::vector<QPointer<QWidget>> stops;
    for (int tabs = 0; tabs < 30; ++tabs) {
        QWidget* at = QApplication::focusWidget();
        if (at == nullptr || !window->isAncestorOf(at) ||
            std::find(stops.begin(), stops.end(), at) != stops.end())
            break;
        stops.emplace_back(at);
        Press(Qt::Key_Tab);
    }
    ASSERT_GT(stops.size(), 2u);
    for (const QPointer<QWidget>& stop : stops) {
        ASSERT_FALSE(stop.isNull());
        const std::string name =
            std::string(stop->metaObject()->className()) + " " + stop->objectName().toStdString();
        SCOPED_TRACE(name);
        stop->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), stop.data());
        steps_.push_back([](mfc::CDialog&) { Press(Qt::Key_Return); });
        Press(Qt::Key_R, Qt::AltModifier);
        Press(Qt::Key_E);
        ASSERT_TRUE(steps_.empty()) << "Alt+R, E did not open Edit Recipe";
        QTest::qWait(150);
        ASSERT_NO_FATAL_FAILURE(Activate());
        QWidget* back = QApplication::focusWidget();
        EXPECT_EQ(back, stop.data()) << "the keyboard went to "
                                     << (back != nullptr ? back->metaObject()->className() : "nowhere") << " "
                                     << (back != nullptr ? back->objectName().toStdString() : "");
    }

    // And from each of the recipe's report windows, the label's among them.
    QMenu* reports = nullptr;
    for (QAction* action : frame_->menuBar()->actions()) {
        if (action->text() == QStringLiteral("Re&ports"))
            reports = action->menu();
    }
    ASSERT_NE(reports, nullptr);
    emit reports->aboutToShow();
    QStringList entries;
    for (QAction* action : reports->actions()) {
        if (!action->isSeparator() && action->isEnabled() && action->menu() == nullptr &&
            !action->text().endsWith(QStringLiteral("...")))
            entries << action->text();
    }
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        static_cast<mfc::CMDIChildWnd*>(window)->ActivateFrame(true);
        QApplication::processEvents();
        emit reports->aboutToShow();
        QAction* open = nullptr;
        for (QAction* action : reports->actions())
            open = action->text() == entry ? action : open;
        ASSERT_NE(open, nullptr);
        open->trigger();
        QTest::qWait(200);
        ASSERT_NO_FATAL_FAILURE(Activate());
        QPointer<QWidget> before = QApplication::focusWidget();
        if (before.isNull() || before == frame_->MDIGetActive() ||
            !frame_->MDIGetActive()->isAncestorOf(before))
            continue;
        steps_.push_back([](mfc::CDialog&) { Press(Qt::Key_Return); });
        Press(Qt::Key_R, Qt::AltModifier);
        Press(Qt::Key_E);
        ASSERT_TRUE(steps_.empty()) << "Alt+R, E did not open Edit Recipe";
        QTest::qWait(150);
        ASSERT_NO_FATAL_FAILURE(Activate());
        QWidget* back = QApplication::focusWidget();
        EXPECT_EQ(back, before.data())
            << "the keyboard went to " << (back != nullptr ? back->metaObject()->className() : "nowhere")
            << " from " << (before.isNull() ? "a control that went" : before->metaObject()->className());
    }
}
