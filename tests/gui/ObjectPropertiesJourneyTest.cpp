// The object properties on a real display: the user opens a recipe's label
// settings from the recipe's Label Settings command, sets the panel's font
// size on the Object Properties page and presses Apply on the Label
// category: the two stored labels take the size, and one of them, opened
// again, shows its panel with it. The label preferences page, the
// preferences' object properties and the label groups page are looked at
// too.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "app/UlvoPropertySheetXTP.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foundation/types/MeasuredQuantity.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/PropertyGrid.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "settingsui/LabelPreferencePages.h"
#include "settingsui/LabelSettingsCommands.h"
#include "settingsui/LabelSettingsSheet.h"
#include "settingsui/ObjectPropertiesPages.h"
#include "settingsui/ObjectPropertyRows.h"

#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// A stored label named so, showing the recipe.
long StoreLabel(CKorvanaApp& app, _ConnectionPtr connection, const std::string& name, long recipeKey)
{
    std::unique_ptr<CBaseFoodInterface> item;
    // Key -1 stands in for a label that has no key yet; the real one is read after the save. 18 is
    // the label kind, the same number the test uses to open a stored label, and 2 below is the
    // recipe kind.
    EXPECT_EQ(app.LoadLabel(connection, CItemKey(-1, 1, 18), true, false, item), 0);
    auto* label = dynamic_cast<CLabelInterface*>(item.get());
    // The ASSERT macros cannot stand in a function that returns a value, so a wrong type is
    // reported as -1, which the caller's ASSERT_GT(..., 0) turns into a failure.
    if (label == nullptr)
        return -1;
    item->SetName(name);
    std::unique_ptr<CBaseFoodInterface> recipe;
    EXPECT_EQ(app.LoadRecipe(connection, CItemKey(recipeKey, 1, 2), false, false, recipe), 0);
    // The amount is read before the recipe is moved into the label item, because the move leaves
    // this pointer null.
    const CMeasuredQuantity amount = recipe->GetAmount();
    auto labelItem = std::make_unique<CLabelItem>(recipeKey, 1, 2, std::move(recipe));
    labelItem->CreateLists();
    // The recipe's own amount is taken over only when it is valid and the food can convert it;
    // otherwise the label item keeps the amount it already has. The scaling to the serving comes
    // after this choice.
    if (amount.IsValid() && labelItem->GetFood()->CanConvertAmount(amount))
        labelItem->SetAmount(amount);
    labelItem->ScaleToServing();
    // The label owns the item from here on, so everything set on it has to be set before this
    // line.
    label->AddLabelItem(std::move(labelItem));
    std::string error;
    EXPECT_EQ(item->SaveToDB(connection, error), 0) << error;
    return item->GetKey();
}

CLabelViewBase* ActiveLabelView(mfc::CMDIFrameWnd* frame)
{
    // Null when the active view is not a label view, so callers check the result before using it.
    return dynamic_cast<CLabelViewBase*>(frame->GetActiveView());
}

TEST(ObjectPropertiesJourney, PanelFontSizeAppliedToStoredLabelsShowsWhenOneIsOpened)
{
    // On any other Qt platform the test stops here, before the program is started.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Declared before the program object and so destroyed after it: the dialog and message hooks
    // stay in place for the program's whole life.
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CLabelSettingsCommands>());
    InstallLabelView(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1000);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const long recipe =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipe, 0);
    // Two labels of the same recipe, so that Apply has more than one to reach; the second is the
    // one opened afterwards.
    const long first = StoreLabel(app, connection, "Apple Butter Jar", recipe);
    const long second = StoreLabel(app, connection, "Apple Butter Tub", recipe);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    // The recipe's label, and its settings from the recipe's command.
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL));
    QTest::qWait(200);
    frame->MDIGetActive()->showMaximized();
    // Set by the dialog handler and compared after the command returns.
    int fontSize = 0;
    env.messageAnswer = mfc::IDYES;
    // Emptied so that the messages at 0 and 1 below are the ones this command gives.
    env.messages.clear();
    // A failed ASSERT in this handler leaves only the handler, not the test; the checks after the
    // command still run.
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->SetActivePage(4));
        auto* page = dynamic_cast<CLabelSettingsObjectPropertiesXTP*>(sheet->GetPage(4));
        ASSERT_NE(page, nullptr);
        QTest::qWait(100);
        CXTPPropertyGrid& grid = *page->GetGrid();
        page->SelectObjectCategory(kLabelObjectLabel);
        QTest::qWait(100);
        auto* size = dynamic_cast<CXTPPropertyGridItemNumber*>(grid.FindItem(objectrows::kRowPanelFontSize));
        ASSERT_NE(size, nullptr);
        // The new size always differs from the present one, so an Apply that does nothing cannot
        // pass: a panel at 14 gets 15, one at 12 gets 14.
        fontSize = size->GetNumber() == 14 ? 15 : 14;
        size->OnValueChanged(QString::number(fontSize));
        grid.Refresh();
        QTest::qWait(100);
        SaveShot(sheet, QStringLiteral("object-properties-label"));
        ExpectControlsInside(sheet);
        // The Apply button of the Label category, on screen in its row.
        CXTPPropertyGridItem* apply = nullptr;
        // The search goes through the children of the Label category alone, so an Apply row with
        // the same ID under another category is not taken for it.
        for (int i = 0; i < grid.GetCategories()->GetCount(); ++i)
            if (grid.GetCategories()->GetAt(i)->GetID() == kLabelObjectLabel)
                apply = grid.GetCategories()->GetAt(i)->GetChilds()->FindItem(objectrows::kRowApplyOne);
        ASSERT_NE(apply, nullptr);
        apply->Select();
        grid.Refresh();
        QTest::qWait(100);
        auto* row = dynamic_cast<CCustomItemButton*>(apply);
        ASSERT_NE(row, nullptr);
        // The row is selected and its button shown before the button is asked for; the click needs
        // a real widget on screen.
        row->ShowButton();
        QTest::qWait(100);
        ASSERT_NE(row->GetButton(), nullptr);
        EXPECT_EQ(row->GetButton()->text(), QStringLiteral("Apply"));
        QTest::mouseClick(row->GetButton(), Qt::LeftButton);
    };
    // The handler has to run within this call, since it is taken away on the next line.
    ASSERT_TRUE(mfc::RouteCommand(frame, ID_RECIPE_LABEL_SETTINGS));
    env.dialogAction = nullptr;
    QTest::qWait(200);
    // Guards the two indexed reads below; further messages are allowed.
    ASSERT_GE(env.messages.size(), 2u);
    EXPECT_EQ(env.messages[0],
              "This will apply the current Label settings to all existing labels.\n\nProceed "
              "with applying the changes?");
    // A search from position 0 that must match at 0 is a prefix test, so the rest of the message
    // may vary.
    EXPECT_EQ(env.messages[1].rfind("Settings have been applied.", 0), 0u) << env.messages[1];
    auto* recipeDocument = dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument());
    ASSERT_NE(recipeDocument, nullptr);
    // Apply also changes the open recipe's own label and leaves it unsaved, which is why the flag
    // is cleared at the end.
    EXPECT_TRUE(recipeDocument->IsModified());
    EXPECT_EQ(recipeDocument->GetLabelProxy()->GetIntegerOption(objectrows::kPanelFontSizeOption), fontSize);

    // One of the stored labels, opened: its panel has the new size.
    ASSERT_NE(app.OpenDocumentByKey(CItemKey(second, 1, 18)), nullptr);
    QTest::qWait(300);
    CLabelViewBase* view = ActiveLabelView(frame);
    ASSERT_NE(view, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(200);
    ASSERT_NE(view->GetLabelInterface(), nullptr);
    // This label was closed while Apply ran, so the size comes from its stored form and not from a
    // view that was already open.
    EXPECT_EQ(view->GetLabelInterface()->GetIntegerOption(objectrows::kPanelFontSizeOption), fontSize);
    SaveShot(frame, QStringLiteral("object-properties-applied-label"));

    // The label document's settings with its groups page.
    {
        CLabelDocumentLabelPropertySheetXTP groupsSheet(view->GetLabelInterface(), nullptr);
        groupsSheet.AddPages(true);
        env.dialogAction = [&](mfc::CDialog&) {
            // The first page, Advanced Label Settings' general grid over the
            // recipe list: the grid shows its rows.
            auto* advanced = dynamic_cast<CLabelSettingsAdvancedXTP*>(groupsSheet.GetPage(0));
            ASSERT_NE(advanced, nullptr);
            QTest::qWait(150);
            SaveShot(&groupsSheet, QStringLiteral("label-advanced-page"));
            ExpectControlsInside(&groupsSheet);
            // The rows of the first three categories (General and the two
            // countries') stand whole in the grid, not behind its scroll bar,
            // and the help under the grid is inside the sheet.
            auto* rows = advanced->GetGrid()->findChild<QTreeView*>();
            ASSERT_NE(rows, nullptr);
            // Row rectangles from visualRect are in viewport coordinates, so they compare directly
            // with this one. A row under a collapsed category gives a null rectangle, which is
            // never contained, and fails as well.
            const QRect shown = rows->viewport()->rect();
            // The grid's place is mapped into the sheet's coordinates first, as its own position
            // is relative to its parent.
            const QRect grid(advanced->GetGrid()->mapTo(&groupsSheet, QPoint(0, 0)),
                             advanced->GetGrid()->size());
            EXPECT_TRUE(groupsSheet.rect().contains(grid)) << "the grid runs out of the sheet";
            for (int category = 0; category < 3 && category < rows->model()->rowCount(); ++category) {
                const QModelIndex parent = rows->model()->index(category, 0);
                for (int row = 0; row < rows->model()->rowCount(parent); ++row) {
                    const QModelIndex index = rows->model()->index(row, 0, parent);
                    EXPECT_TRUE(shown.contains(rows->visualRect(index)))
                        << index.data().toString().toStdString() << " is out of sight";
                }
            }
            ASSERT_TRUE(groupsSheet.SetActivePage(5));
            ASSERT_NE(dynamic_cast<CAdvancedLabelGroupsPageXTP*>(groupsSheet.GetPage(5)), nullptr);
            QTest::qWait(150);
            SaveShot(&groupsSheet, QStringLiteral("label-groups-page"));
            ExpectControlsInside(&groupsSheet);
            // Cancel ends the modal loop, letting DoModal below return.
            groupsSheet.PressButton(mfc::PSBTN_CANCEL);
        };
        groupsSheet.DoModal();
    }

    // The preferences' label pages in a plain sheet.
    {
        // The pages work on a copy, which is declared first so that it outlives them.
        std::unique_ptr<CPreferences> copy = app.GetPreferences()->Clone();
        CUlvoPropertySheetXTP preferences("Korvana Preferences Sheet", nullptr);
        CKorLabelPref labelPage(copy.get());
        CLabelSettingsObjectPropertiesPreferenceXTP objectPage(copy.get());
        preferences.AddPage(&labelPage);
        preferences.AddPage(&objectPage);
        env.dialogAction = [&](mfc::CDialog&) {
            QTest::qWait(150);
            SaveShot(&preferences, QStringLiteral("label-preferences-page"));
            ExpectControlsInside(&preferences);
            ASSERT_TRUE(preferences.SetActivePage(1));
            // The categories are opened so that the picture and the control check cover their
            // rows.
            objectPage.OnExpandAll();
            QTest::qWait(150);
            SaveShot(&preferences, QStringLiteral("label-object-preferences-page"));
            ExpectControlsInside(&preferences);
            preferences.PressButton(mfc::PSBTN_CANCEL);
        };
        preferences.DoModal();
        // The handler refers to the sheet and page of this block, so it must not outlive them.
        env.dialogAction = nullptr;
        // The pages are locals declared after the sheet and are destroyed before it; they are
        // taken out first so that the sheet holds no pointer to a destroyed page.
        preferences.RemovePage(&objectPage);
        preferences.RemovePage(&labelPage);
    }
    // The headline is read only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline;

    connection.reset();
    recipeDocument->SetModifiedFlag(false);
    // The answer to messages is still Yes here; with the flags cleared, no document counts as
    // changed when the program exits.
    for (mfc::CDocument* document : app.GetOpenDocuments())
        document->SetModifiedFlag(false);
    ExitJourneyProgram(app, frame);
}

} // namespace
