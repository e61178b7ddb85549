// The recipe window's item rows: the keys and commands that add, modify,
// delete, preview and open items work on the selected rows, the document is
// marked modified and updated, and what the user expanded or collapsed, and
// the selected row, stay across the rebuild.

#include "app/ItemDocuments.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "labelgen/core/LabelProxy.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "printing/RecordingDC.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/framework/ReportSection.h"
#include "reports/framework/ReportSectionList.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/DisplayColsInfo.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// The measure key that typing "c" into the measure field has to give.
constexpr int kCup = 3;

// Each test starts with a saved and reloaded recipe in an open view. Its rows are 0 apples, 1
// milk, 2 the butter topping, and below that 3 butter and 4 sugar while the topping is expanded.
// Message boxes and dialogs are answered by the fixture, so no test waits for a user.
class RecipeWindowItems : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The base may skip the test, and then nothing below is created. TearDown still runs in
        // that case and finds empty pointers.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        std::unique_ptr<CRecipe> topping = stored.Make("Butter topping", {{kButter, 50}, {kSugar, 20}}, 35);
        // The topping has to be saved before the bowl is made, because the bowl refers to it by
        // its stored key. The key is passed as a negative number, which marks the item as a recipe
        // rather than a food.
        std::unique_ptr<CBaseFoodInterface> savedTopping = stored.SaveAndLoad(*topping);
        ASSERT_NE(savedTopping, nullptr);
        std::unique_ptr<CRecipe> recipe =
            stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}, {-savedTopping->GetKey(), 30}}, 175);
        std::unique_ptr<CBaseFoodInterface> loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        document = std::make_unique<CRecipeDoc>();
        // The unique_ptr owns the document. With the flag set, an MFC document would delete itself
        // when its last view goes, and it would then be deleted twice.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(loaded));
        view = std::make_unique<CRecipeItemsReportView>();
        document->AddView(view.get());
        // Set before the initial update, so the edit handler has its connection by the time the
        // rows are filled.
        view->GetItemsEditHandler().SetConnection(stored.conn);
        view->OnInitialUpdate();
        // Records each message text and replies with the current answer, which a test may change
        // between two key presses.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
        // Each dialog uses up one queued edit, so a test queues exactly as many as it expects to
        // open. With an empty queue the test fails, and a dialog of another type makes the cast
        // throw.
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            ASSERT_FALSE(edits.empty()) << "an unexpected dialog";
            auto edit = edits.front();
            edits.pop_front();
            edit(dynamic_cast<CModifyFoodlistItemDialog&>(dialog));
        });
    }
    // The handlers go first, since they capture this fixture or a test's local variables. Then the
    // view goes before the document it is attached to, and the stored recipes are closed last,
    // before the base cleans up.
    void TearDown() override
    {
        CFoodlistDocumentReportHandler::SetItemPreviewer({});
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        view.reset();
        document.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    CReportControl* Control() { return view->GetReportControl(); }
    CFoodlist& List() { return *document->GetBaseFood()->GetFoodlist(); }
    // The shown rows' first cells.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < Control()->GetRows()->GetCount(); ++i)
            rows.push_back(
                Control()->GetRows()->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(nullptr).toStdString());
        return rows;
    }
    // The number counts the rows shown at the moment, so the same item can have another number
    // once a sub-recipe is opened or closed.
    void Select(int row) { Control()->GetSelectedRows()->Select(Control()->GetRows()->GetAt(row)); }
    // Asks through the view's command routing, the way a menu item is updated, so the answer
    // depends on the current selection.
    bool Enabled(int command)
    {
        mfc::CCmdUI ui(command);
        view->OnCmdMsg(command, mfc::CmdMsg::Update, &ui);
        return ui.IsEnabled();
    }

    // Returns an edit for the queue that types into the two fields and presses OK. The lambda
    // keeps only the pointer to the quantity text, so that text must still exist when the dialog
    // opens; a string literal does.
    static std::function<void(CModifyFoodlistItemDialog&)> Enter(const char* quantity, char measure)
    {
        return [quantity, measure](CModifyFoodlistItemDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>("IDC_MFI_QUANTITY");
            edit->clear();
            QTest::keyClicks(edit, quantity);
            auto* measureEdit = dialog.findChild<QLineEdit*>("IDC_MFI_MEASURE");
            measureEdit->clear();
            QTest::keyClicks(measureEdit, std::string(1, measure).c_str());
            dialog.OnOK();
        };
    }
    static void Cancel(CModifyFoodlistItemDialog& dialog) { dialog.OnCancel(); }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    std::unique_ptr<CRecipeItemsReportView> view;
    // Answers for the coming dialogs, used from the front.
    std::deque<std::function<void(CModifyFoodlistItemDialog&)>> edits;
    std::vector<std::string> messages;
    int answer = mfc::IDYES;
};

// The first-column texts of the apple and milk items, as the rows show them.
const std::string kApples = "Apples, raw, with skin";
const std::string kWholeMilk = "Milk, whole, 3.25% milkfat, with added vitamin D";

// Opens the dialog twice with the Enter key, first cancelled and then confirmed, with the topping
// collapsed beforehand so that the rebuild has a state to preserve.
TEST_P(RecipeWindowItems, EnterModifiesTheSelectedItemAndTheCollapsedSubRecipeStaysCollapsed)
{
    // First fill: the sub-recipe is open.
    ASSERT_EQ(Control()->GetRows()->GetCount(), 5);
    EXPECT_FALSE(Enabled(ID_FOODLIST_MODIFY_ITEM)) << "nothing selected";
    // Hides the butter and sugar rows, leaving three of the five.
    Control()->GetRows()->GetAt(2)->SetExpanded(false);
    ASSERT_EQ(Rows(), (std::vector<std::string>{kApples, kWholeMilk, "Butter topping"}));
    Select(1);
    EXPECT_TRUE(Enabled(ID_FOODLIST_MODIFY_ITEM));
    // Kept to show that cancelling leaves the very same object in the list. After the confirmed
    // edit the item is fetched anew and this pointer is not used again.
    CFoodlistItem* milk = List().GetFoodlistItem(1);

    // Cancel leaves the item exactly as it was and the document unmodified.
    edits = {Cancel};
    QTest::keyClick(Control(), Qt::Key_Return);
    // The used-up queue proves that the key really opened the dialog; without this check the
    // unchanged item would prove nothing.
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(List().GetFoodlistItem(1), milk);
    EXPECT_DOUBLE_EQ(milk->GetAmountQuantity().GetValue(), 120);
    EXPECT_FALSE(document->IsModified());

    // Read before the edit, to show that the item now at position 1 still has the same identity in
    // the list.
    const int milkKey = milk->GetFoodlistItemKey();
    edits = {Enter("1 1/2", 'c')};
    QTest::keyClick(Control(), Qt::Key_Return);
    EXPECT_TRUE(edits.empty());
    CFoodlistItem* edited = List().GetFoodlistItem(1);
    EXPECT_EQ(edited->GetFoodlistItemKey(), milkKey);
    // The quantity keeps the text as it was typed, a fraction and not 1.5.
    EXPECT_EQ(edited->GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_EQ(edited->GetAmountMeasureKey(), kCup);
    EXPECT_TRUE(document->IsModified());
    // The rebuilt rows: the topping still collapsed, the milk row selected.
    EXPECT_EQ(Rows(), (std::vector<std::string>{kApples, kWholeMilk, "Butter topping"}));
    ASSERT_EQ(Control()->GetSelectedRows()->GetCount(), 1);
    EXPECT_EQ(Control()->GetSelectedRows()->GetAt(0)->GetIndex(), 1);
    EXPECT_TRUE(messages.empty());
}

// Goes through both states, since a rebuild that simply opened or closed everything would pass one
// of them.
TEST_P(RecipeWindowItems, AnUpdateKeepsTheOpenedRowsAndTheSelectedPosition)
{
    Control()->GetRows()->GetAt(2)->SetExpanded(false);
    Select(2);
    // The null sender means that no view is left out of the update. The topping has to stay
    // closed, which gives 3 rows and not 5.
    document->UpdateAllViews(nullptr, 0);
    EXPECT_EQ(Control()->GetRows()->GetCount(), 3);
    Control()->GetRows()->GetAt(2)->SetExpanded(true);
    // Row 4 exists only while the topping is open, so keeping this selection needs the expansion
    // to be restored as well.
    Select(4);
    document->UpdateAllViews(nullptr, 0);
    EXPECT_EQ(Control()->GetRows()->GetCount(), 5);
    ASSERT_EQ(Control()->GetSelectedRows()->GetCount(), 1);
    EXPECT_EQ(Control()->GetSelectedRows()->GetAt(0)->GetIndex(), 4);
}

// Presses Delete twice on one selection, answering no and then yes.
TEST_P(RecipeWindowItems, DeleteAsksAndRemovesTheSelectedItem)
{
    Select(0);
    answer = mfc::IDNO;
    QTest::keyClick(Control(), Qt::Key_Delete);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0], LoadResourceString(IDS_FOODLIST_DELETE_ITEMS));
    EXPECT_EQ(List().GetFoodlistItemCount(), 3);
    EXPECT_FALSE(document->IsModified());

    answer = mfc::IDYES;
    // The row is not selected again, so this also shows that the refused delete left the selection
    // in place.
    QTest::keyClick(Control(), Qt::Key_Delete);
    EXPECT_EQ(List().GetFoodlistItemCount(), 2);
    EXPECT_TRUE(document->IsModified());
    // The apples are gone, so the milk moves up to the first row.
    EXPECT_EQ(Rows().front(), kWholeMilk);
}

// The rows under the topping belong to another recipe, so the keys must not change them from this
// window.
TEST_P(RecipeWindowItems, AnItemOfTheSubRecipeOffersToOpenItAndChangesNothing)
{
    Select(3); // the topping's butter
    answer = mfc::IDNO;
    // No edit is queued, so an opened dialog would fail the test; a question naming the sub-recipe
    // has to appear instead.
    QTest::keyClick(Control(), Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_NE(messages[0].find("Butter topping"), std::string::npos) << messages[0];
    QTest::keyClick(Control(), Qt::Key_Delete);
    // The count covers the bowl's own three items, so it also shows that the topping itself was
    // not deleted in place of its butter.
    EXPECT_EQ(List().GetFoodlistItemCount(), 3);
    EXPECT_FALSE(document->IsModified());
}

// The previewer is replaced by one that records the keys, and the key is pressed once without a
// selection and once with the topping selected.
TEST_P(RecipeWindowItems, F2PreviewsTheSelectedItem)
{
    std::vector<CItemKey> previewed;
    // Captures a local vector by reference, so it must not outlive this test; TearDown removes it.
    CFoodlistDocumentReportHandler::SetItemPreviewer(
        [&](const CItemKey& key, QWidget*) { previewed.push_back(key); });
    QTest::keyClick(Control(), Qt::Key_F2);
    EXPECT_TRUE(previewed.empty()) << "nothing selected";
    Select(2);
    QTest::keyClick(Control(), Qt::Key_F2);
    ASSERT_EQ(previewed.size(), 1U);
    // The topping is an item that is itself a recipe, so its key has to carry data type 2 along
    // with the item's own key.
    EXPECT_EQ(previewed[0].GetDataType(), 2);
    EXPECT_EQ(previewed[0].GetKey(), List().GetFoodlistItem(2)->GetKey());
}

// Starts with the topping closed, so a wrongly opened parent shows up as 5 rows instead of 3.
TEST_P(RecipeWindowItems, SelectingAnItemRowOpensItsParentsOnlyWhenTheRowIsFound)
{
    CReportControl* control = Control();
    CFoodlistDocumentReportHandler& edit = view->GetItemsEditHandler();
    control->GetRows()->GetAt(2)->SetExpanded(false);
    ASSERT_EQ(control->GetRows()->GetCount(), 3);
    // A key no row carries: the rows stay as they were, nothing selected.
    EXPECT_FALSE(edit.SelectItemRow(control, 1234567));
    EXPECT_EQ(control->GetRows()->GetCount(), 3);
    EXPECT_EQ(control->GetSelectedRows()->GetCount(), 0);
    // The topping's sugar: its parent opens and its row is the selected one.
    int index = -1;
    CFoodlistItem* topping = List().GetFoodlistItem(2);
    CFoodlistItem* sugar = topping->GetFoodlist()->GetFoodlistItem(1);
    // Makes sure first that the sugar can be found from the top list, through the topping.
    // Otherwise a failed selection below could be the fault of the lookup.
    ASSERT_NE(List().FindFoodlistItem(sugar->GetFoodlistItemKey(), index, true), nullptr);
    EXPECT_TRUE(edit.SelectItemRow(control, sugar->GetFoodlistItemKey()));
    EXPECT_EQ(control->GetRows()->GetCount(), 5);
    ASSERT_EQ(control->GetSelectedRows()->GetCount(), 1);
    EXPECT_EQ(edit.GetSelectedItem(control, 0), sugar);
    // The focus has to move with the selection, so that the keyboard goes on from the same row.
    EXPECT_EQ(control->GetFocusedRow(), control->GetSelectedRows()->GetAt(0));
    EXPECT_EQ(edit.GetTreeView().GetExpansionState().GetToken(), -1);
}

// Sets each mode on the one sub-recipe list that the window and the printed section share, then
// compares both with the same expected rows.
TEST_P(RecipeWindowItems, TheSubRecipesDisplayModeDecidesItsRowsInTheWindowAndInPrint)
{
    const std::string salted = "Butter, salted";
    const std::string sugar = "Sugars, granulated";
    // Mode 0 shows the sub-recipe's name and its items, mode 1 only the items, mode 2 only the
    // name. Just mode 0 has an open row above its items, so it alone prints a tree sign.
    const struct
    {
        int mode;
        std::vector<std::string> rows;
        int signs; // tree signs printed
    } cases[] = {
        {0, {kApples, kWholeMilk, "Butter topping", salted, sugar}, 1},
        {1, {kApples, kWholeMilk, salted, sugar}, 0},
        {2, {kApples, kWholeMilk, "Butter topping"}, 0},
    };
    CFoodlist* topping = List().GetFoodlistItem(2)->GetFoodlist();
    ASSERT_NE(topping, nullptr);
    CReportSectionList sections;
    // Created from the view's own document handler, so the section reads the same recipe as the
    // window and a changed mode reaches both.
    CReportSection* printed =
        sections.CreateSectionControls(kRecipeFoodlistSection, *view->GetDocumentReportHandler(), view.get());
    ASSERT_NE(printed, nullptr);
    CReportControl* printedControl = dynamic_cast<CReportControlSection&>(*printed).GetReportControl();
    ASSERT_NE(printedControl, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        topping->SetDisplayMode(c.mode);
        view->OnUpdate(nullptr, 0, nullptr);
        EXPECT_EQ(Rows(), c.rows);
        // Changing the mode does not refresh the printed section by itself; it has its own control
        // and needs its own update.
        printed->Refresh(kUpdateColumnsHint);
        std::vector<std::string> printedRows;
        for (int i = 0; i < printedControl->GetRows()->GetCount(); ++i)
            printedRows.push_back(printedControl->GetRows()
                                      ->GetAt(i)
                                      ->GetRecord()
                                      ->GetItem(0)
                                      ->GetCaption(nullptr)
                                      .toStdString());
        EXPECT_EQ(printedRows, c.rows);

        // On paper the sub-recipe's open row carries its sign, in front of
        // its name.
        CRecordingDC dc(8.5, 11, 100);
        // The print job and the device context are set up before the section draws, so the
        // recorded positions are in the page's mapping.
        CReportsPrinter mapping(&prefs->preferences);
        mapping.BeginPrintJob(0, 1.0, true, true, 1);
        mapping.OnPrepareDC(dc);
        printed->BeginPrinting(&dc, nullptr, 800, nullptr);
        mfc::CPrintInfo info;
        info.m_nCurPage = 1;
        RECT rect{0, 0, 800, 1000};
        int result = -1;
        // The few rows fit on one page, so the section has to report that it is finished.
        EXPECT_EQ(printed->PrintSectionPage(dc, info, rect, false, 0, result, nullptr), kSectionDoneWithPage);
        std::vector<QRectF> signs;
        for (const auto& shape : dc.GetDevice().GetShapes()) {
            // Images are what the signs are recorded as, so counting them counts the signs.
            if (shape.kind == reportengine::RecordedShape::Image)
                signs.push_back(shape.bounds);
        }
        ASSERT_EQ(static_cast<int>(signs.size()), c.signs);
        for (const auto& text : dc.GetDevice().GetTexts()) {
            // Without a sign there is no position to compare, so modes 1 and 2 are checked by the
            // count alone.
            if (text.text.toStdString() != "Butter topping" || signs.empty())
                continue;
            // The sign ends left of the name and stands at its height. With a sign 10 high and the
            // text origin at y 100, its top must be above 100 and its bottom below 90, so it
            // cannot belong to the row above.
            EXPECT_LT(signs[0].right(), text.origin.x());
            EXPECT_LT(signs[0].top(), text.origin.y());
            EXPECT_GT(signs[0].bottom(), text.origin.y() - signs[0].height());
        }
    }
    topping->SetDisplayMode(0);
}

// The window shows the item columns the user chose in Display Columns, in
// their order, before the nutrient columns.
TEST_P(RecipeWindowItems, TheItemColumnsAreTheOnesTheUserChose)
{
    // Reads the control anew at each call, so it shows the columns as the latest update left them.
    const auto captions = [this] {
        std::vector<std::string> shown;
        CXTPReportColumns* columns = Control()->GetColumns();
        for (int i = 0; i < columns->GetCount(); ++i)
            shown.push_back(columns->GetAt(i)->GetCaption().toStdString());
        return shown;
    };
    // A reference into the preferences, so the new choice is what the view reads; the copy below
    // is taken to put the old choice back.
    CPrimaryDisplayColsInfo& chosen = prefs->preferences.PrimaryDisplayColsInfo;
    const CPrimaryDisplayColsInfo before = chosen;
    // Name, % weight and comments, in that order; the other 19 columns,
    // quantity and measure among them, off.
    ASSERT_TRUE(chosen.FromString("0,6,9,1,2,3,4,5,7,8,10,11,12,13,14,15,16,17,18,19,20,21: "
                                  "T, F, F, F, F, F, T, F, F, T, F, F, F, F, F, F, F, F, F, F, F, F;"));
    // The flags in the text above go by column id and not by place in the order. T stands at 0, 6
    // and 9, and those ids are shown; read by place, they would have picked columns 0, 4 and 8.
    view->OnUpdate(nullptr, 0, nullptr);
    std::vector<std::string> shown = captions();
    // Guards the range below, which would run past the end with fewer than three columns.
    ASSERT_GE(shown.size(), 3u);
    const auto caption = [&chosen](int id) { return GetEntryCaption(chosen.GetColumnStringId(id)); };
    // Only the first three are compared, because the nutrient columns follow them.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
              (std::vector<std::string>{caption(0), caption(6), caption(9)}));
    for (const int hidden : {1, 2})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), caption(hidden)), 0) << caption(hidden);
    // The rows keep their names in the first column.
    EXPECT_EQ(Rows().front(), kApples);

    chosen = before;
    view->OnUpdate(nullptr, 0, nullptr);
}

// A TEST_P body runs only through an instantiation; this one runs every test above against each of
// the two backends.
KORVANA_ON_BOTH_BACKENDS(RecipeWindowItems);

} // namespace
