// Supplement facts and the fat formulator on a real display, over the
// program's own database.
//
// The user shows a stored recipe as its label, opens Settings from the label
// view, makes the label a Supplement Facts panel, lists two vitamins on
// "Supplement Nutrients" and makes the recipe's herbal sub-recipe of three
// ingredients a proprietary blend on "Supplement Dietary Ingredients"; OK and
// save. The label view shows the panel, and the stored label renders with
// korvana-label: with the two vitamins alone exactly as the same element
// array given to the tool in a fixture, and with the blend and its three
// ingredients once the blend is added.
//
// Tools > Fat Formulator...: the user picks the lean, fat and water items
// of a dairy blend, stores it under a name, types the target fat and creates
// the blend, which opens as a new ingredient document that File > Save stores.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/CheckBoxTreeCtrl.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoDocument.h"
#include "app/UlvoMainFrame.h"
#include "editors/AllergensPage.h"
#include "editors/BlendDialog.h"
#include "editors/CheckDataCommands.h"
#include "editors/FatFormulatorDialog.h"
#include "editors/FoodEditorSheets.h"
#include "editors/SupplementFactsPages.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/PropertyGrid.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/items/IngredientReport.h"
#include "searchui/NutrientSelectionDialog.h"
#include "searchui/SelectBaseFoodDialog.h"
#include "settings/Preferences.h"
#include "settingsui/GeneralLabelSettings.h"
#include "settingsui/LabelSettingsCommands.h"
#include "settingsui/LabelSettingsSheet.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// These keys must stay in step with the literals in kFixture: the tool's supplement array names
// nutrients 37 and 34, and its labelType is 7. Changing one side alone makes the stored label and
// the fixture's label differ.
constexpr int kVitaminB6 = 34;
constexpr int kVitaminC = 37;
constexpr int kSupplementFacts = 7;

// Apples, broccoli and almonds make the herbal blend; the supplement is the
// blend with sugar, one serving.
const char kRecipes[] =
    "Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,Quantity,Measure,Serving size,"
    "Serving size is number of servings,Volume unit,Volume amount,Volume gram weight,Notes,Ingredient "
    "statement,"
    "Creation date,Modified date\n"
    "Herbal Blend,HB1,|Apples, raw, with skin|,,9003,,30,gram,1,T,,,,,,,\n"
    "Herbal Blend,HB1,|Broccoli, raw|,,11090,,20,gram,\n"
    "Herbal Blend,HB1,|Nuts, almonds|,,12061,,10,gram,\n"
    "Vitamin Supplement,VS1,Herbal Blend,HB1,,T,60,gram,1,T,,,,,,,\n"
    "Vitamin Supplement,VS1,|Sugars, granulated|,,19335,,5,gram,\n";

// The same foods and amounts for the label tool, which takes foods only.
const char kFixture[] =
    R"({"country": 0, "labelType": 7, "items": [{"name": "Vitamin Supplement", "recipe": {)"
    R"("items": [{"food": 9003, "grams": 30}, {"food": 11090, "grams": 20}, )"
    R"({"food": 12061, "grams": 10}, {"food": 19335, "grams": 5}], "servings": 1}}], )"
    R"("supplement": [{"kind": 1, "nutrient": 37}, {"kind": 1, "nutrient": 34}]})";

// Searches depth first and returns the first action whose text is exactly equal, mnemonic
// ampersand and trailing dots included, so "Fat Formulator" would not find "&Fat Formulator...".
// An action that opens a submenu is tested itself before its submenu is entered. Null means no
// match at any depth.
QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu() != nullptr)
            if (QAction* inner = FindAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

// The panel's texts as korvana-label draws them.
std::string RenderText(const QStringList& arguments)
{
    // The tool runs as a separate process, so it sees just what has been written to the database
    // file. Callers that render a recipe must save the document first.
    QProcess tool;
    tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
               QStringList{QStringLiteral("render")} + arguments + QStringList{QStringLiteral("--text")});
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string. After a timeout or a bad exit code the output so far is
    // still returned, and the test goes on with a recorded failure.
    EXPECT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput().toStdString();
}

// Settings from the label view's context menu; the sheet and the dialogs it
// opens go to the step.
void RunSettings(CLabelViewBase* view, const std::function<void(mfc::CDialog&)>& step)
{
    // The caller owns the menu. It has to outlive the trigger below, since the action found in it
    // is the one that is run.
    std::unique_ptr<QMenu> menu(view->CreateContextMenu());
    QAction* settings = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("&Settings..."))
            settings = action;
    // A fatal failure here leaves this helper and not the test that called it, so the caller goes
    // on with the settings unchanged. Tests therefore check the label, or a flag set by the step,
    // after the call.
    ASSERT_NE(settings, nullptr);
    // The runner receives each dialog opened while the command runs, nested ones too. When the
    // step clicks a button on a settings page that opens a second dialog, the step is entered
    // again with that dialog before the click returns, so it must tell by type which dialog it was
    // given.
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(100);
        step(dialog);
    });
    settings->trigger();
    // The runner holds references to this call's locals and to the caller's step, so it is taken
    // away as soon as the command has returned. Left in place, it would refer to objects that no
    // longer exist when the next dialog opens.
    mfc::SetDialogRunner({});
    QTest::qWait(200);
}

// Finds a page by its class and not by a fixed index, so added or reordered pages do not matter. A
// missing page records a failure and gives null; because ADD_FAILURE does not stop the test,
// callers must still check the pointer before use.
template <typename Page>
Page* ShowPage(CLabelSettingsSheetXTP& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (auto* page = dynamic_cast<Page*>(sheet.GetPage(i))) {
            EXPECT_TRUE(sheet.SetActivePage(i));
            QTest::qWait(100);
            return page;
        }
    }
    ADD_FAILURE() << "no such page";
    return nullptr;
}

// Reduces each element to its type flag and nutrient key, in the order the label holds them.
// Comparing the resulting vector therefore checks the order of the elements as well as their
// number and content.
std::vector<std::pair<int, int>> Elements(CLabelInterface* label)
{
    std::vector<std::pair<int, int>> elements;
    CSupplementElementArray& items = label->GetLabelOption()->GetSupplementElementArray();
    for (int i = 0; i < items.GetCount(); ++i)
        elements.emplace_back(items.GetAt(i)->GetSupplementTypeFlag(),
                              items.GetAt(i)->GetItemKey().GetNutrientKey());
    return elements;
}

// Starts the whole application for each test, on a real window, with the label view, item editors
// and ingredient report installed, and keeps a database connection of its own for imports and
// queries. The tests drive the program through frame_ and look at the result through connection_
// and the label tool.
class SupplementJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests need real windows under X11. With another platform plugin, such as offscreen,
        // SetUp stops here and the test body is not run.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The command targets and views are registered before InitInstance, so that they are in
        // place when the main window comes up.
        app_.AddCommandTarget(std::make_unique<CLabelSettingsCommands>());
        app_.AddCommandTarget(std::make_unique<CCheckDataCommands>());
        InstallLabelView(app_);
        InstallItemEditors(app_);
        // An ingredient opens in its window with the edit sheet beside the
        // report, as in the program.
        InstallIngredientReport(app_);
        // The failure text takes the first message gathered by the environment, and the check for
        // an empty list is needed because startup can fail without leaving one.
        ASSERT_TRUE(app_.InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_.GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 1000);
        connection_ = app_.OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
    }
    void TearDown() override
    {
        // The test's own connection is let go first, before the application shuts down. GoogleTest
        // calls TearDown even when SetUp failed part way, so the connection may be null here, and
        // resetting it is then harmless.
        connection_.reset();
        // The frame is null when SetUp stopped before the main window was found. Otherwise the
        // exit command runs while the frame still exists, then the frame is deleted, and the
        // application's pointer to it is cleared so that ExitInstance does not meet a dangling
        // window.
        if (frame_ != nullptr) {
            mfc::RouteCommand(frame_, shell::ID_APP_EXIT);
            delete frame_;
            app_.m_pMainWnd = nullptr;
        }
        app_.ExitInstance();
    }

    // The order of declaration matters: env_ is built before app_ and destroyed after it, so the
    // environment is there for the application's whole life. connection_ comes last and would be
    // the first to go, though TearDown has already released it.
    CAppEnvironment env_;
    CKorvanaApp app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
};

TEST_F(SupplementJourney, TwoVitaminsAndABlendOfThreeRenderAsTheToolRendersThem)
{
    QTemporaryDir dir;
    const QString recipes = dir.filePath(QStringLiteral("recipes.txt"));
    {
        // The inner block closes the file, and so flushes it, before the import opens it by name.
        // Without it the import could read an empty or partial file.
        QFile file(recipes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRecipes);
    }
    std::vector<std::string> log;
    ASSERT_TRUE(
        ImportTextFile(recipes.toStdString(), connection_, kImportReplace, true, nullptr, nullptr, &log))
        << (log.empty() ? std::string() : log.front());
    // Type 2 in BaseFoodName marks recipes, and the same 2 is passed in the item key and to
    // OpenSelectedItems below. The import assigns the key, so it is looked up by the recipe's
    // name.
    const long recipe = QueryKey(
        connection_,
        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Vitamin Supplement'");
    ASSERT_GT(recipe, 0);
    ASSERT_EQ(app_.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    ASSERT_TRUE(mfc::RouteCommand(frame_, labelview::ID_VIEW_RECIPE_LABEL));
    QTest::qWait(200);
    auto* view = dynamic_cast<CLabelProxyView*>(frame_->GetActiveView());
    ASSERT_NE(view, nullptr);
    frame_->MDIGetActive()->showMaximized();

    // A Supplement Facts label with two vitamins.
    bool selectionShown = false;
    // This step is entered twice. First it gets the settings sheet; its click on the nutrients
    // button then opens the selection dialog, which comes back here and takes the first branch.
    // That branch must finish and press its own OK before the outer click returns and the sheet
    // can be confirmed.
    RunSettings(view, [&](mfc::CDialog& dialog) {
        if (auto* selection = dynamic_cast<CSupplementNutrientsSelectionDialog*>(&dialog)) {
            // The panel's own nutrients out, the two vitamins in.
            selectionShown = true;
            QTest::mouseClick(Control<QPushButton>(selection, "IDC_NUTSEL_REMOVE_ALL"), Qt::LeftButton);
            auto* available = Control<QListWidget>(selection, "IDC_NUTSEL_AVAILABLE");
            int picked = 0;
            // Each row is set either way, which also drops a selection the list may have had. The
            // count is of matching names, so the check for 2 fails both when a vitamin is missing
            // and when a name is listed twice.
            for (int row = 0; row < available->count(); ++row) {
                const QString text = available->item(row)->text();
                const bool wanted =
                    text == QStringLiteral("Vitamin C") || text == QStringLiteral("Vitamin B6");
                available->item(row)->setSelected(wanted);
                picked += wanted ? 1 : 0;
            }
            EXPECT_EQ(picked, 2);
            QTest::mouseClick(Control<QPushButton>(selection, "IDC_NUTSEL_ADD"), Qt::LeftButton);
            Show(selection, QStringLiteral("supplement-nutrient-selection"));
            QTest::mouseClick(Control<QPushButton>(selection, "IDC_NUTSEL_OK"), Qt::LeftButton);
            return;
        }
        auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        // The sheet opens where it was last left; the user goes to General.
        ASSERT_TRUE(sheet->SetActivePage(0));
        auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet->GetPage(0));
        ASSERT_NE(general, nullptr);
        // Category "Supplement Facts" offers the supplement panels.
        CXTPPropertyGridItem* category = general->GetGrid()->FindItem(labelsettings::kRowCategory);
        ASSERT_NE(category, nullptr);
        // The category is set before the type row is read, because the category decides which
        // label types that row offers. Looking for type 7 first could find nothing.
        category->OnValueChanged(QStringLiteral("Supplement Facts"));
        CXTPPropertyGridItem* type = general->GetGrid()->FindItem(labelsettings::kRowLabelType);
        ASSERT_NE(type, nullptr);
        // The type is found by its number and then passed on by whatever text the row gives it, so
        // a change in the panel's wording does not break the test. A result below zero means the
        // row does not offer type 7.
        const int index = type->GetConstraints()->FindConstraintByData(kSupplementFacts);
        ASSERT_GE(index, 0);
        type->OnValueChanged(type->GetConstraints()->GetAt(index)->GetText());
        auto* page = ShowPage<CSupplementFactsStandardNutrientsPageXTP>(*sheet);
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(Control<QPushButton>(page, "IDC_SUPPLEMENT_NUTRIENTS"), Qt::LeftButton);
        QTest::qWait(100);
        Show(sheet, QStringLiteral("supplement-nutrients"));
        sheet->PressButton(mfc::PSBTN_OK);
    });
    // If the button had opened nothing, the checks inside the selection branch would have been
    // skipped without a failure. The flag turns that into one.
    EXPECT_TRUE(selectionShown);
    CLabelInterface* label = view->GetLabelInterface();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetLabelType(), kSupplementFacts);
    // Vitamin C is expected first although its key, 37, is higher than 34 for B6. This is the
    // order of the fixture's supplement array, and the text comparison below depends on both sides
    // having it.
    EXPECT_EQ(Elements(label), (std::vector<std::pair<int, int>>{{kSupplementStandard, kVitaminC},
                                                                 {kSupplementStandard, kVitaminB6}}));
    ASSERT_TRUE(mfc::RouteCommand(frame_, shell::ID_FILE_SAVE));

    // The stored label renders as the tool renders the same foods and elements.
    const QString database = QString::fromStdString(env_.DefaultDatabase());
    const QString fixture = dir.filePath(QStringLiteral("supplement.json"));
    {
        QFile file(fixture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFixture);
    }
    const std::string stored = RenderText(
        {QStringLiteral("--database"), database, QStringLiteral("--recipe"), QString::number(recipe)});
    // The fixture lists the foods without the sub-recipe. The supplement's 60 g of Herbal Blend
    // are 30 + 20 + 10 g of its three foods, and with 5 g of sugar both sides come to 65 g in one
    // serving. The database is passed here too, because the fixture names its foods by key alone.
    const std::string given = RenderText({fixture, QStringLiteral("--database"), database});
    EXPECT_NE(stored.find("Supplement Facts"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Vitamin C"), std::string::npos) << stored;
    // The whole text must be equal. The two searches before it keep the comparison from passing on
    // two empty outputs or on two labels of another kind.
    EXPECT_EQ(stored, given);

    // The herbal sub-recipe becomes a proprietary blend.
    bool blendsShown = false;
    // Again entered twice, with the sheet first and then, from within its button click, with the
    // blend dialog. The two vitamins set earlier stay on the label, and the blend is added to
    // them.
    RunSettings(view, [&](mfc::CDialog& dialog) {
        if (auto* blends = dynamic_cast<CBlendDialog*>(&dialog)) {
            blendsShown = true;
            CXTPReportRecords* top = blends->GetReport()->GetRecords();
            // The tree has a single root and its children are the items looked through. The
            // sub-recipe is found by the caption in column 1, so its place among the children does
            // not matter.
            ASSERT_EQ(top->GetCount(), 1);
            CXTPReportRecord* herbal = nullptr;
            for (int i = 0; i < top->GetAt(0)->GetChilds()->GetCount(); ++i) {
                CXTPReportRecord* record = top->GetAt(0)->GetChilds()->GetAt(i);
                if (record->GetItem(1)->GetCaption(nullptr) == QStringLiteral("Herbal Blend"))
                    herbal = record;
            }
            ASSERT_NE(herbal, nullptr);
            // Calls the dialog's check handler with the record, where a user would click the check
            // box in the row.
            blends->OnItemChecked(herbal);
            Show(blends, QStringLiteral("supplement-blend-items"));
            QTest::mouseClick(Control<QPushButton>(blends, "IDOK"), Qt::LeftButton);
            return;
        }
        auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        auto* page = ShowPage<CSupplementFactsOtherNutrientsPageXTP>(*sheet);
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(Control<QPushButton>(page, "IDC_SUPPLEMENT_BLENDS"), Qt::LeftButton);
        QTest::qWait(100);
        Show(sheet, QStringLiteral("supplement-dietary-ingredients"));
        sheet->PressButton(mfc::PSBTN_OK);
    });
    EXPECT_TRUE(blendsShown);
    // The label is fetched again after the sheet has closed, and the pointer from before is not
    // reused, so the test does not rely on the settings having edited the same object.
    label = view->GetLabelInterface();
    const std::vector<std::pair<int, int>> elements = Elements(label);
    // The size is a fatal check because the next line reads the third element. The blend is
    // expected after the two vitamins, at index 2.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[2].first, kSupplementBlend);
    ASSERT_TRUE(mfc::RouteCommand(frame_, shell::ID_FILE_SAVE));
    QTest::qWait(200);
    Show(frame_, QStringLiteral("supplement-label-view"));

    const std::string withBlend = RenderText(
        {QStringLiteral("--database"), database, QStringLiteral("--recipe"), QString::number(recipe)});
    for (const char* text : {"Herbal Blend", "Apples", "Broccoli", "almonds", "Vitamin C", "Vitamin B6"})
        EXPECT_NE(withBlend.find(text), std::string::npos) << text << "\n" << withBlend;
    // Reading the front of the list is sound here, since GoogleTest evaluates the streamed message
    // only when the check fails, which means the list is not empty.
    EXPECT_TRUE(env_.errors.empty()) << env_.errors.front().headline << " " << env_.errors.front().details;
}

TEST_F(SupplementJourney, TheFatFormulatorMakesADairyBlendAndOpensItAsANewIngredient)
{
    // The fixture's blends name foods it does not hold: the user starts afresh.
    connection_->Execute(L"DELETE FROM FatFormulatorItems");
    // Presets dairy, so the dialog must open with that button checked without a click. The same
    // preference is read again after the blend is made, to see that the dialog has kept it.
    app_.GetPreferences()->FatFormulatorMeatOrDairy = CFatFormulator::kDairy;
    // The window caption decides what is searched for. A picker with a caption not listed here
    // makes at() throw, so a renamed dialog does not go unnoticed.
    const std::map<std::string, QString> searches = {{"Select lean item", QStringLiteral("milk")},
                                                     {"Select fat item", QStringLiteral("butter")},
                                                     {"Select water item", QStringLiteral("water")}};
    std::vector<std::string> pickers;
    // No fraction can be negative, so the values show whether the formulator was reached at all.
    // If it was not, the later check that the fat item's fraction is above 0.5 fails.
    double leanFat = -1;
    double fatFat = -1;
    // One handler serves three kinds of dialog. The formulator's own clicks open the pickers and
    // the naming dialog, each of which comes back into this handler and is closed before the click
    // returns, so the formulator part at the end reads as a plain sequence. The outer locals are
    // captured by reference and outlive the command that runs it.
    env_.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (auto* picker = dynamic_cast<CSelectBaseFoodDialog*>(&dialog)) {
            const std::string caption = picker->windowTitle().toStdString();
            pickers.push_back(caption);
            auto* edit = Control<QLineEdit>(picker, "IDC_SELECT_SEARCH_TEXT");
            edit->clear();
            QTest::keyClicks(edit, searches.at(caption));
            QTest::mouseClick(Control<QPushButton>(picker, "IDC_SELECT_SEARCH"), Qt::LeftButton);
            // Takes the first hit of the search. Which food that was is checked later by key in
            // the stored blend: 1077 for milk, 1001 for butter and 14555 for water.
            picker->GetTreeControl()->SelectRow(0);
            if (pickers.size() == 1)
                Show(picker, QStringLiteral("fat-formulator-select-item"));
            QTest::mouseClick(Control<QPushButton>(picker, "IDOK"), Qt::LeftButton);
            return;
        }
        if (auto* add = dynamic_cast<CMeatFormulatorAdd*>(&dialog)) {
            QTest::keyClicks(Control<QLineEdit>(add, "IDC_CREATE_BLEND_NAME"), QStringLiteral("Cream base"));
            Show(add, QStringLiteral("fat-formulator-create-new-blend"));
            QTest::mouseClick(Control<QPushButton>(add, "IDOK"), Qt::LeftButton);
            return;
        }
        auto* formulator = dynamic_cast<CFatFormulator*>(&dialog);
        ASSERT_NE(formulator, nullptr);
        EXPECT_TRUE(Control<QRadioButton>(formulator, "IDC_FF_DAIRY")->isChecked());
        QTest::mouseClick(Control<QPushButton>(formulator, "IDC_FF_CHANGE_LEAN"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(formulator, "IDC_FF_CHANGE_FAT"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(formulator, "IDC_FF_CHANGE_WATER"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(formulator, "IDC_FF_ADD"), Qt::LeftButton);
        // A target a blend reaches, then one none reaches (the message comes,
        // the lean item's values go), and Tab: the dialog keeps its size and
        // place, and Create its spot; and so back.
        auto* target = Control<QLineEdit>(formulator, "IDC_FF_TARGET");
        auto* create = Control<QPushButton>(formulator, "IDOK");
        auto* message = Control<QLabel>(formulator, "IDC_FF_MESSAGE");
        QTest::keyClicks(target, QStringLiteral("10"));
        QTest::qWait(100);
        EXPECT_FALSE(message->isVisible());
        // The reference position is taken once the pickers are closed and a reachable target has
        // been typed, with no message showing. Both rounds of the loop are measured against it.
        const QRect placed = formulator->frameGeometry();
        const QPoint createAt = create->mapTo(formulator, QPoint());
        for (const char* typed : {"99", "10"}) {
            SCOPED_TRACE(typed);
            target->setFocus();
            // Selecting the old text makes the typed digits replace it. Without this, 99 typed
            // after 10 would give 1099. The focus is set first because Tab has moved it away at
            // the end of the round before.
            target->selectAll();
            QTest::keyClicks(target, QString::fromLatin1(typed));
            EXPECT_EQ(message->isVisible(), std::string(typed) == "99");
            QTest::keyClick(target, Qt::Key_Tab);
            QTest::qWait(100);
            if (std::string(typed) == "99")
                Show(formulator, QStringLiteral("fat-formulator-target-out-of-reach"));
            EXPECT_EQ(formulator->frameGeometry(), placed);
            EXPECT_EQ(create->mapTo(formulator, QPoint()), createAt);
        }
        Show(formulator, QStringLiteral("fat-formulator"));
        // The three weights make up 100: 10.00 of butter, 8.10 of milk and 81.90 of water. The
        // shares 0.10 and 0.081 come back below, where the fat of the finished ingredient is
        // worked out.
        EXPECT_EQ(Control<QLabel>(formulator, "IDC_FF_FAT_WEIGHT")->text(), QStringLiteral("10.00"));
        EXPECT_EQ(Control<QLabel>(formulator, "IDC_FF_LEAN_WEIGHT")->text(), QStringLiteral("8.10"));
        EXPECT_EQ(Control<QLabel>(formulator, "IDC_FF_WATER_WEIGHT")->text(), QStringLiteral("81.90"));
        // The fractions are read while the dialog is still open, as the OK click ends it. They
        // feed the expected fat value after the command has returned.
        leanFat = formulator->GetItemFatFraction(CFatFormulator::kLean);
        fatFat = formulator->GetItemFatFraction(CFatFormulator::kFat);
        QTest::mouseClick(Control<QPushButton>(formulator, "IDOK"), Qt::LeftButton);
    };

    // Tools > Fat Formulator..., as the user opens it.
    QMenu* tools = nullptr;
    for (QAction* action : frame_->menuBar()->actions())
        if (action->text() == QStringLiteral("&Tools"))
            tools = action->menu();
    ASSERT_NE(tools, nullptr);
    QAction* entry = FindAction(tools, QStringLiteral("&Fat Formulator..."));
    ASSERT_NE(entry, nullptr);
    // The menu is really shown once, so the enabled state is read as it stands in an open menu.
    // The check matters because triggering a disabled QAction does nothing and the handler would
    // simply not run.
    tools->popup(frame_->mapToGlobal(QPoint(60, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tools));
    EXPECT_TRUE(entry->isEnabled());
    tools->close();
    entry->trigger();
    QTest::qWait(200);

    // The list shows that three pickers came, in this order, and that each Change button opened
    // the one for its own item.
    EXPECT_EQ(pickers,
              (std::vector<std::string>{"Select lean item", "Select fat item", "Select water item"}));
    // The blend is stored by the Add button, apart from the ingredient made by OK. The query
    // counts rows, so 1 also says that the name was not stored twice.
    EXPECT_EQ(QueryKey(connection_, L"SELECT COUNT(*) AS N FROM FatFormulatorItems WHERE FatBlendName = "
                                    L"'Cream base' AND FatBlendType = TRUE AND LowFatItemId = 1077 AND "
                                    L"HighFatItemId = 1001 AND WaterItemId = 14555"),
              1);
    auto* document = dynamic_cast<CBaseFoodDocument*>(frame_->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetBaseFood(), nullptr);
    EXPECT_EQ(document->GetBaseFood()->GetDataType(), 1);
    // The new ingredient exists only in memory at this point: it is new, has unsaved changes and
    // belongs to no file. The first two of these must turn false after the save below.
    EXPECT_TRUE(document->IsNewItem());
    EXPECT_TRUE(document->IsModified());
    EXPECT_FALSE(document->IsDiskDocument()) << "saving stores it in the database";
    const std::string name = document->GetBaseFood()->GetName();
    // A reverse search limited to position 0 tests whether the name begins with this text. What
    // follows the prefix is left open, and the full name is kept for comparison with the title and
    // the stored item.
    EXPECT_EQ(name.rfind("Cream base Blend ", 0), 0u) << name;
    CNutrientFormatOption request(1.0, 99, 6, 1);
    const double fat = document->GetBaseFood()->GetNutrientValuePerGram(17, request);
    // A tenth butter, the milk's solids and water.
    ASSERT_GT(fatFat, 0.5);
    // The water's share of 0.819 brings no fat, so two terms are enough. The values are per gram,
    // as are the fractions read from the dialog.
    EXPECT_NEAR(fat, 0.10 * fatFat + 0.081 * leanFat, 1e-9);
    EXPECT_EQ(app_.GetPreferences()->FatFormulatorMeatOrDairy, CFatFormulator::kDairy);
    EXPECT_FALSE(app_.HasPendingDiskItem());
    EXPECT_EQ(frame_->MDIGetActive()->windowTitle().toStdString(), "Ingredient: " + name + " *")
        << "no file in the title";
    Show(frame_, QStringLiteral("fat-formulator-new-ingredient"));

    // The blend declares what its foods declare, not what a recipe without
    // rows reads as (every major allergen held): its Allergens page, as the
    // user turns to it, ticks exactly those.
    std::set<int> declared;
    // Builds the expected set as the union over the three foods: a group counts as soon as one of
    // them declares it. The foods are loaded by the keys found in the stored blend, so the
    // expectation does not depend on the blend's own flags.
    for (const long food : {1077L, 1001L, 14555L}) {
        int loaded = -1;
        std::unique_ptr<CBaseFoodInterface> item = CBaseFoodInterfaceFactory().AllocAndLoadFromDB(
            CItemKey(static_cast<int>(food), 1, 1), false, connection_, loaded, nullptr);
        ASSERT_NE(item, nullptr) << food;
        for (int group = 401; group <= 413; ++group)
            if (item->GetGroupFlag(group))
                declared.insert(group);
    }
    EXPECT_EQ(declared.count(401), 1u) << "milk and butter declare Milk";
    // If the foods declared all the groups, a blend that wrongly ticked everything would pass the
    // comparisons below. With fewer than 8 of the 13 groups declared, at least five must be seen
    // unticked.
    ASSERT_LT(declared.size(), 8u) << "the foods leave some major allergens undeclared";
    auto* reportView = dynamic_cast<CIngredientReportView*>(frame_->GetActiveView());
    ASSERT_NE(reportView, nullptr);
    CIngredientReportFormView* form = reportView->GetIngredientFormView();
    ASSERT_NE(form, nullptr);
    CIngredientFormPropertySheet* sheet = form->GetSheet();
    ASSERT_NE(sheet, nullptr);
    auto* pages = sheet->findChild<QListWidget*>();
    ASSERT_NE(pages, nullptr);
    int allergensPage = -1;
    // The page is looked for by class, and its index is then used as the row in the sheet's page
    // list. That rests on both having the same order, which the check of the active index confirms
    // after the click.
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (dynamic_cast<CAllergensGroupsPageXTP*>(sheet->GetPage(i)) != nullptr)
            allergensPage = i;
    ASSERT_GE(allergensPage, 0);
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                      pages->visualItemRect(pages->item(allergensPage)).center());
    QTest::qWait(200);
    ASSERT_EQ(sheet->GetActiveIndex(), allergensPage);
    auto* tree =
        sheet->GetPage(allergensPage)->findChild<CCheckBoxTreeCtrl*>(QStringLiteral("IDC_ALLERGENS_TREE"));
    ASSERT_NE(tree, nullptr);
    // Compares both ways: a declared group must be ticked and an undeclared one must not be.
    for (int group = 401; group <= 413; ++group)
        EXPECT_EQ(tree->IsKeyChecked(group), declared.count(group) != 0) << "Allergens page, group " << group;
    Show(frame_, QStringLiteral("fat-formulator-new-ingredient-allergens"));

    // File > Save asks for the name (proposing the blend's) and stores it.
    std::vector<int> saveDialogs;
    // Replaces the formulator's handler, which would fail on a dialog it does not know. The save
    // dialog is accepted unchanged, so the proposed name is the one stored, and the list of ids
    // shows that exactly one dialog came.
    env_.dialogAction = [&](mfc::CDialog& dialog) {
        saveDialogs.push_back(dialog.GetDialogTemplateId());
        dialog.OnOK();
    };
    ASSERT_TRUE(mfc::RouteCommand(frame_, shell::ID_FILE_SAVE));
    EXPECT_EQ(saveDialogs.size(), 1u);
    EXPECT_FALSE(document->IsNewItem());
    EXPECT_FALSE(document->IsModified());
    // The save gives the ingredient a key of 2000000 or more, well away from those of the foods it
    // was made of, such as 14555. The query after it looks for that key under type 1, ingredients.
    EXPECT_GE(document->GetBaseFood()->GetKey(), 2000000);
    EXPECT_EQ(
        QueryKey(connection_, L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Type = 1 AND PrimaryKey = " +
                                  std::to_wstring(document->GetBaseFood()->GetKey())),
        1);
    int status = -1;
    // Loads a second, separate object from the database, so that the checks below look at what was
    // written and not at the document still in memory.
    std::unique_ptr<CBaseFoodInterface> stored = CBaseFoodInterfaceFactory().AllocAndLoadFromDB(
        document->GetBaseFood()->GetItemKey(), false, connection_, status, nullptr);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetName(), name);
    // The tolerance is wider than the 1e-9 used for the value in memory, which leaves room for
    // small rounding on the way through the database.
    EXPECT_NEAR(stored->GetNutrientValuePerGram(17, request), fat, 1e-6) << "stored as made";
    for (int group = 401; group <= 413; ++group)
        EXPECT_EQ(stored->GetGroupFlag(group), declared.count(group) != 0) << "stored, group " << group;
    EXPECT_TRUE(env_.errors.empty()) << env_.errors.front().headline << " " << env_.errors.front().details;
}

} // namespace

// A toddler label made Supplement Facts on the General page prints each
// vitamin's and mineral's amount so that it agrees with its %DV (the toddler
// options set no supplement decimals: iron read "1 mg" beside 5 %), and the
// stored label's check finds no lines that contradict each other. Back to
// Nutrition Facts, the label is a toddler label again; Canada offers no
// Supplement Facts and the Category row says why.
TEST_F(SupplementJourney, AToddlerLabelToSupplementFactsAndBackKeepsItsKindAndAgreeingAmounts)
{
    QTemporaryDir dir;
    const QString recipes = dir.filePath(QStringLiteral("recipes.txt"));
    {
        QFile file(recipes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,Quantity,Measure,"
                   "Serving size,Serving size is number of servings,Volume unit,Volume amount,Volume gram "
                   "weight,Notes,Ingredient statement,Creation date,Modified date\n"
                   "Toddler Snack,TS1,|Nuts, almonds|,,12061,,20,gram,1,T,,,,,,,\n"
                   "Toddler Snack,TS1,|Broccoli, raw|,,11090,,10,gram,\n");
    }
    std::vector<std::string> log;
    ASSERT_TRUE(
        ImportTextFile(recipes.toStdString(), connection_, kImportReplace, true, nullptr, nullptr, &log))
        << (log.empty() ? std::string() : log.front());
    const long recipe = QueryKey(
        connection_,
        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Toddler Snack'");
    ASSERT_GT(recipe, 0);
    ASSERT_EQ(app_.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    ASSERT_TRUE(mfc::RouteCommand(frame_, labelview::ID_VIEW_RECIPE_LABEL));
    QTest::qWait(200);
    auto* view = dynamic_cast<CLabelProxyView*>(frame_->GetActiveView());
    ASSERT_NE(view, nullptr);
    frame_->MDIGetActive()->showMaximized();

    // Opens the settings, goes to the General page and hands sheet and grid to the step. The step
    // must end the sheet itself with OK or Cancel. No other dialog is expected here: the cast
    // would be null and the check would fail.
    const auto onGeneral = [&](const std::function<void(CLabelSettingsSheetXTP&, CXTPPropertyGrid&)>& step) {
        RunSettings(view, [&](mfc::CDialog& dialog) {
            auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(sheet->SetActivePage(0));
            auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet->GetPage(0));
            ASSERT_NE(general, nullptr);
            step(*sheet, *general->GetGrid());
        });
    };
    // Sets a row by the number behind a choice and not by its wording. A row that does not offer
    // the value fails here, but that ends just this helper; the step goes on to press its button,
    // and the label check after it shows the effect.
    const auto choose = [](CXTPPropertyGrid& grid, int id, int value) {
        CXTPPropertyGridItem* row = grid.FindItem(id);
        ASSERT_NE(row, nullptr);
        const int index = row->GetConstraints()->FindConstraintByData(value);
        ASSERT_GE(index, 0) << "row " << id << " offers " << value;
        row->OnValueChanged(row->GetConstraints()->GetAt(index)->GetText());
    };
    constexpr int kToddlers = 2;
    onGeneral([&](CLabelSettingsSheetXTP& sheet, CXTPPropertyGrid& grid) {
        choose(grid, labelsettings::kRowLabelType, kToddlers);
        sheet.PressButton(mfc::PSBTN_OK);
    });
    CLabelInterface* label = view->GetLabelInterface();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetLabelType(), kToddlers);
    onGeneral([&](CLabelSettingsSheetXTP& sheet, CXTPPropertyGrid& grid) {
        // In the category row 1 stands for Supplement Facts and 0 for Nutrition Facts. The label
        // type row is left alone on purpose: changing the category has to move the label from type
        // 2 to type 7 by itself.
        choose(grid, labelsettings::kRowCategory, 1);
        sheet.PressButton(mfc::PSBTN_OK);
    });
    label = view->GetLabelInterface();
    ASSERT_EQ(label->GetLabelType(), kSupplementFacts);
    ASSERT_TRUE(mfc::RouteCommand(frame_, shell::ID_FILE_SAVE));
    QTest::qWait(200);
    Show(frame_, QStringLiteral("supplement-from-toddler-label-view"));

    // 0.815 mg of iron is 5 % of 18 mg: 0.82 mg, not 1 mg (6 %) nor 0.8 mg (4 %).
    const QString database = QString::fromStdString(env_.DefaultDatabase());
    // RenderText is not used because this run adds the check option and needs the error output as
    // well, where the complaints about contradicting lines would appear.
    QProcess tool;
    tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
               {QStringLiteral("render"), QStringLiteral("--database"), database, QStringLiteral("--recipe"),
                QString::number(recipe), QStringLiteral("--text"), QStringLiteral("--check")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    const std::string out = tool.readAllStandardOutput().toStdString();
    const std::string err = tool.readAllStandardError().toStdString();
    EXPECT_EQ(err.find("contradict"), std::string::npos) << err;
    // Tabs separate name, amount and percentage. Unrounded, 0.815 / 18 is 4.53 % and 0.82 / 18 is
    // 4.56 %, which both round to 5, while 1 / 18 is 5.56 % and 0.8 / 18 is 4.44 %. Two decimals
    // are therefore needed for the amount to agree with its %DV.
    EXPECT_NE(out.find("Iron\t0.82 mg\t5%"), std::string::npos) << out;

    // Back to Nutrition Facts: the toddler label it was.
    onGeneral([&](CLabelSettingsSheetXTP& sheet, CXTPPropertyGrid& grid) {
        choose(grid, labelsettings::kRowCategory, 0);
        CXTPPropertyGridItem* type = grid.FindItem(labelsettings::kRowLabelType);
        ASSERT_NE(type, nullptr);
        // Read before OK is pressed: the type row must already show the toddler label as soon as
        // the category is switched back, without the user choosing it again. The label itself is
        // checked after the sheet closes.
        EXPECT_EQ(static_cast<CXTPPropertyGridItemEnum*>(type)->GetEnum(), kToddlers);
        Show(&sheet, QStringLiteral("label-settings-back-from-supplement"));
        sheet.PressButton(mfc::PSBTN_OK);
    });
    label = view->GetLabelInterface();
    EXPECT_EQ(label->GetLabelType(), kToddlers);

    // Canada: Nutrition Facts alone, and the row says why.
    onGeneral([&](CLabelSettingsSheetXTP& sheet, CXTPPropertyGrid& grid) {
        choose(grid, labelsettings::kRowCountry, 1);
        CXTPPropertyGridItem* category = grid.FindItem(labelsettings::kRowCategory);
        ASSERT_NE(category, nullptr);
        // With the country set to 1, a single category is left to choose, and it is this count
        // that shows Supplement Facts is gone.
        EXPECT_EQ(category->GetConstraints()->GetCount(), 1);
        // The row has to be selected in a focused grid before its explanation can be expected on
        // screen.
        grid.setFocus();
        category->Select();
        QTest::qWait(100);
        const QString words = QStringLiteral("Canada's labelling rules give no such panel");
        bool shown = false;
        // Looks through the labels of the whole sheet, so the place of the explanation may change.
        // Hidden labels do not count, because the text has to be in front of the user.
        for (QLabel* text : sheet.findChildren<QLabel*>())
            shown = shown || (text->isVisible() && text->text().contains(words));
        EXPECT_TRUE(shown) << "the dialog shows why";
        Show(&sheet, QStringLiteral("label-settings-canada-no-supplement"));
        // Cancel drops the change of country, so the look at the Canadian choices is not applied
        // to the label.
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_TRUE(env_.errors.empty()) << env_.errors.front().headline << " " << env_.errors.front().details;
}
