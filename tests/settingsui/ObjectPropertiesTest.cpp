// The object properties of a label page: the rows each kind of object gets
// in either page, the read-only couplings, saving that stops at the first
// invalid entry, the buttons that write the stored labels the user may
// change (in one transaction, nothing on No or on cancel) and make an
// object's settings the default, and the label preferences and label
// groups pages.

#include "settingsui/LabelLayoutApply.h"
#include "settingsui/LabelPreferencePages.h"
#include "settingsui/LabelSettingsSheet.h"
#include "settingsui/ObjectPropertiesPages.h"
#include "settingsui/ObjectPropertyRows.h"
#include "tests/support/SourceTree.h"

#include "app/UlvoPropertySheetXTP.h"
#include "app/ValidationError.h"
#include "database/DatabaseBuilder.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/ProgressDisplay.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelpage/LabelPageLayoutList.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace objectrows;

// The ids of the rows below the item, depth first.
void CollectIds(CXTPPropertyGridItem& item, std::vector<int>& ids)
{
    // Each id goes in before the ids beneath it, so a sub-category such as kCategorySize stands in
    // the list directly ahead of its own rows. The expected lists in the tests depend on this
    // order.
    for (int i = 0; i < item.GetChilds()->GetCount(); ++i) {
        CXTPPropertyGridItem* child = item.GetChilds()->GetAt(i);
        ids.push_back(child->GetID());
        CollectIds(*child, ids);
    }
}

// A missing category gives an empty list instead of a failure. The table of expected rows uses
// this: an empty list there means that the page has no category for the object at all.
std::vector<int> IdsOf(CXTPPropertyGridItem* category)
{
    std::vector<int> ids;
    if (category != nullptr)
        CollectIds(*category, ids);
    return ids;
}

// A category's id is the type number of its label object, so the kLabelObject constants serve as
// the search key. The result is null when the page leaves the object out.
CXTPPropertyGridItem* CategoryOf(CXTPPropertyGrid& grid, int id)
{
    for (int i = 0; i < grid.GetCategories()->GetCount(); ++i)
        if (grid.GetCategories()->GetAt(i)->GetID() == id)
            return grid.GetCategories()->GetAt(i);
    return nullptr;
}

// Finds a row in the category of one object. For a row inside a sub-category the tests first fetch
// the sub-category here, such as kCategorySize, and then search its children. The result is null
// without the category, and most callers use it unchecked because their page is known to have the
// row.
CXTPPropertyGridItem* RowOf(CXTPPropertyGrid& grid, int type, int id)
{
    CXTPPropertyGridItem* category = CategoryOf(grid, type);
    return category != nullptr ? category->GetChilds()->FindItem(id) : nullptr;
}

// A progress window whose user asks to cancel at once and confirms it.
class CCancellingProgress : public CRecordingProgressDisplay
{
public:
    CCancellingProgress() { SetCancelAnswer(true); }
    bool IsCancelled() override { return true; }
};

// Runs the settings pages against a freshly built database with process-wide state replaced: the
// option maker, the preferences, the message box handler and the host for stored labels. SetUp
// saves what it replaces and TearDown puts it back, so a test that changes one of these midway
// needs no cleanup of its own for the next test. The host's callbacks read the fixture's fields
// when they are called, which lets a test change the answer, the permissions or the progress
// between two runs.
class ObjectProperties : public korvana::test::BackendTest
{
protected:
    // The key of the label being edited. The items that the tests store have other keys, so a
    // change to a stored row comes from the apply and not from saving this label.
    static constexpr long kLabelKey = 2'000'777;

    void SetUp() override
    {
        BackendTest::SetUp();
        // The base class may skip the test. Returning here leaves installed_ false, which tells
        // TearDown that there is nothing to put back.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        std::string error;
        ASSERT_TRUE(vdk::LoadMeasureInfoList(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        // The maker being replaced is kept for TearDown. No ASSERT stands between this line and
        // the saving of the preferences and the host, so the one flag set next covers all three.
        previousMaker_ = InstallLabelOptionMaker();
        installed_ = true;
        previousPreferences_ = GetApplicationServices().GetPreferences();
        GetApplicationServices().SetPreferences(&preferences_);
        // Takes the place of the real message box: it records the text and returns whatever
        // answer_ holds at that moment. A test can therefore answer No in one run and Yes in the
        // next without installing another handler.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return answer_;
        });
        savedHost_ = GetStoredLabelHost();
        // The callbacks supply, in this order, the connection, the scope that says whose labels
        // may be changed, and the progress window. They capture the fixture, so they must be gone
        // before it is destroyed.
        GetStoredLabelHost() = {[this] { return conn_; },
                                [this](_ConnectionPtr) {
                                    CStoredLabelScope scope;
                                    // The scope names no session. A lock is then recognised as the
                                    // user's own by the name, which the apply test checks with a
                                    // lock held by 'ME '.
                                    scope.userName = "me";
                                    scope.permission = [this](long key) {
                                        // A key without an entry gets permission 2, which is
                                        // enough to change a label. The apply test enters 1 for
                                        // one label and expects that label to be left alone.
                                        const auto found = permissions_.find(key);
                                        return found != permissions_.end() ? found->second : 2;
                                    };
                                    return scope;
                                },
                                [this] { return progress_; }, [] {}};
        label_ = std::make_unique<CLabel>(kLabelKey, 0, CLabel::kDataType);
        label_->CreateLists();
        label_->SetName("Granola");
        // release() gives up ownership, here and for the layout list below, so the label is
        // responsible for both objects from then on.
        label_->SetLabelOption(CreateLabelOption(0, 1).release());
        auto layout = std::make_unique<CLabelPageLayoutList>();
        layout->CreateDefaultLayout(0);
        label_->SetPageLayoutList(layout.release());
        label_->RebuildNutrientRows();
    }
    void TearDown() override
    {
        // Both handlers are lambdas over the fixture or over locals of a test. They are removed
        // first so that nothing can call into objects that no longer exist.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        // The label goes before the tables are cleared and the maker is exchanged, so it does not
        // outlive the set-up it was built with.
        label_.reset();
        // If SetUp ended early, the saved members still hold their initial empty values. Restoring
        // those would overwrite the real maker, host and preferences with nothing.
        if (installed_) {
            GetStoredLabelHost() = savedHost_;
            GetApplicationServices().SetPreferences(previousPreferences_);
            CLabelOption::InstallMaker(previousMaker_);
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            vdk::ClearNutrientInfoList();
            vdk::ClearMeasureInfoList();
        }
        // The host that handed out this connection has been put back by now. The fixture's own
        // reference is dropped before the base class tears down.
        conn_.reset();
        BackendTest::TearDown();
    }

    // A stored item with a layout row for the title and the panel.
    void StoreItem(long key, int dataType)
    {
        // The data type decides whether an apply considers the item at all. The tests pass 18 for
        // labels and 2 for a recipe, whose rows must stay untouched.
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, ?)",
                       {ado::Variant::FromI4(static_cast<std::int32_t>(key)),
                        ado::Variant::FromString(L"Item " + std::to_wstring(key)),
                        ado::Variant::FromI4(dataType)});
        // Position and size are all 9 and the font is called 'Old', values that the edited label
        // does not use. Any write to one of these rows therefore shows up as a difference in
        // LayoutRows.
        for (int type : {1, 2})
            conn_->Execute(L"INSERT INTO LabelPageLayout (PrimaryKey, LabelObjectType, LabelObjectTop, "
                           L"LabelObjectLeft, LabelObjectWidth, LabelObjectHeight, HideLabelObject, "
                           L"HideLabelObjectFrame, AutoSizeHeight, LabelObjectFont) "
                           L"VALUES (?, ?, 9, 9, 9, 9, ?, ?, ?, 'Old,9,400,0')",
                           {ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromI4(type),
                            ado::Variant::FromBool(false), ado::Variant::FromBool(false),
                            ado::Variant::FromBool(false)});
    }

    // Every stored layout row, as texts by key and type.
    std::map<std::pair<long, int>, std::string> LayoutRows()
    {
        // The tests take this map before and after an action and compare the two. A row as
        // StoreItem writes it reads "9.000000;9.000000;9.000000;9.000000;Old,9,400,0": top, left,
        // width, height and font. The hide and automatic height columns are not part of the text,
        // so a change to them alone would go unnoticed here.
        std::map<std::pair<long, int>, std::string> rows;
        _RecordsetPtr rs =
            conn_->Query(L"SELECT PrimaryKey, LabelObjectType, LabelObjectTop, LabelObjectLeft, "
                         L"LabelObjectWidth, LabelObjectHeight, LabelObjectFont FROM LabelPageLayout");
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::int64_t key = 0, type = 0;
            rs->GetValue(L"PrimaryKey").ToInt64(key);
            rs->GetValue(L"LabelObjectType").ToInt64(type);
            std::string text;
            for (const wchar_t* column :
                 {L"LabelObjectTop", L"LabelObjectLeft", L"LabelObjectWidth", L"LabelObjectHeight"}) {
                double value = 0;
                rs->GetValue(column).ToDouble(value);
                // std::to_string writes six decimals, so 1.75 becomes "1.750000". An expected text
                // has to be built with the same function and in the same column order.
                text += std::to_string(value) + ";";
            }
            text += win::WideToUtf8(rs->GetValue(L"LabelObjectFont").String());
            rows[{static_cast<long>(key), static_cast<int>(type)}] = text;
        }
        return rows;
    }

    // Runs the label's recipe sheet on the Object Properties page.
    int RunObjectPage(
        const std::function<void(CLabelSettingsSheetXTP&, CLabelSettingsObjectPropertiesXTP&)>& step,
        bool documentSheet = false, bool groups = false)
    {
        // The sheet lives only as long as this call. The references passed to the step, and every
        // grid row reached through them, must not be kept after it returns.
        std::unique_ptr<CLabelSettingsSheetXTP> sheet;
        if (documentSheet)
            sheet = std::make_unique<CLabelDocumentLabelPropertySheetXTP>(label_.get());
        else
            sheet = std::make_unique<CRecipeDocumentLabelPropertySheetXTP>(label_.get());
        sheet->AddPages(groups);
        // The runner stands in for the message loop and is called from within DoModal below. The
        // step has to bring the sheet to an end itself, either by pressing a button or through an
        // action on the page that closes the sheet when it succeeds.
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            if (!sheet->SetActivePage(4)) {
                // ADD_FAILURE records the failure without leaving the function, so Cancel can
                // still be pressed and the sheet does not stay open.
                ADD_FAILURE() << "no page 4";
                sheet->PressButton(mfc::PSBTN_CANCEL);
                return;
            }
            // The position alone does not prove which page this is. The cast catches a change in
            // the page order before a step works on the wrong page.
            auto* page = dynamic_cast<CLabelSettingsObjectPropertiesXTP*>(sheet->GetPage(4));
            if (page == nullptr) {
                ADD_FAILURE() << "page 4 is not the object properties";
                sheet->PressButton(mfc::PSBTN_CANCEL);
                return;
            }
            step(*sheet, *page);
        });
        // Returns the id with which the sheet closed. Tests compare it with IDOK or IDCANCEL to
        // tell a saved sheet from an abandoned one.
        return sheet->DoModal();
    }

    _ConnectionPtr conn_;
    std::unique_ptr<CLabel> label_;
    // Installed as the application's preferences for the length of a test, so what a page writes
    // to the preferences can be read here directly.
    CPreferences preferences_;
    IPreferences* previousPreferences_ = nullptr;
    CLabelOption::Maker previousMaker_;
    CStoredLabelHost savedHost_;
    // Set once the global state has been replaced; TearDown restores that state only then.
    bool installed_ = false;
    // Grows with each message box. Tests that count messages clear it just before the action they
    // are interested in.
    std::vector<std::string> messages_;
    int answer_ = mfc::IDYES;
    // Exceptions to the default permission of 2, by the key of the label.
    std::map<long, int> permissions_;
    // Not owned. A test points it at a local progress object and sets it back to null after the
    // run, before that object goes out of scope.
    CIProgressDisplay* progress_ = nullptr;
};

// Compares the complete list of ids for each kind of object, so a row that is missing, added or
// moved fails the test. The same table is then used on the preferences page, where rows that need
// an actual label are absent.
TEST_P(ObjectProperties, RowsFollowTheObjectKindAndThePage)
{
    // Ids, depth first, of each object's category on the label's page (with
    // the label) and on the preferences page (without one).
    const std::vector<int> text{kRowFont,   kRowShow,           kRowDrawFrame,     kCategorySize, kRowWidth,
                                kRowHeight, kRowAutoSizeHeight, kCategoryLocation, kRowTop,       kRowLeft};
    // These two rows close each object's category on the label's page. The preferences page has
    // neither, since what it edits is the default itself.
    const std::vector<int> buttons{kRowApplyOne, kRowMakeDefault};
    // The first list is taken by value, so the shared text list stays unchanged and can be used
    // again for the next case.
    const auto with = [](std::vector<int> ids, const std::vector<int>& more) {
        ids.insert(ids.end(), more.begin(), more.end());
        return ids;
    };
    const struct
    {
        int type;
        // The lists differ in both directions. The panel's font size, logical width and
        // percentages need a label, while the upper case rows, the two percent row and the picture
        // file are offered on the preferences page instead.
        std::vector<int> labelPage, preferencePage;
    } cases[] = {
        {kLabelObjectTitle, with(text, buttons), text},
        {kLabelObjectLabel,
         with({kRowShow, kRowPanelFontSize, kCategorySize, kRowAutoCalculateSize, kRowWidth, kRowLogicalWidth,
               kRowHeight, kRowWrapTextPercent, kRowMainColumnPercent, kRowAreaPercent, kCategoryLocation,
               kRowTop, kRowLeft},
              buttons),
         {kRowShow, kCategorySize, kRowWidth, kRowHeight, kCategoryLocation, kRowTop, kRowLeft}},
        {kLabelObjectIngredientStatement,
         with(text, buttons),
         {kRowFont, kRowShow, kRowDrawFrame, kRowLessThan2Percent, kRowIngredientUpperCase, kCategorySize,
          kRowWidth, kRowHeight, kRowAutoSizeHeight, kCategoryLocation, kRowTop, kRowLeft}},
        {kLabelObjectAllergenStatement,
         with(text, buttons),
         {kRowFont, kRowShow, kRowDrawFrame, kRowAllergenUpperCase, kCategorySize, kRowWidth, kRowHeight,
          kRowAutoSizeHeight, kCategoryLocation, kRowTop, kRowLeft}},
        {kLabelObjectAdditionalAllergenStatement,
         with(text, buttons),
         {kRowFont, kRowShow, kRowDrawFrame, kRowAdditionalAllergenUpperCase, kCategorySize, kRowWidth,
          kRowHeight, kRowAutoSizeHeight, kCategoryLocation, kRowTop, kRowLeft}},
        {kLabelObjectBitmap2,
         with({kRowShow, kCategorySize, kRowWidth, kRowHeight, kCategoryLocation, kRowTop, kRowLeft},
              buttons),
         {kRowShow, kRowBitmapFile, kCategorySize, kRowWidth, kRowHeight, kCategoryLocation, kRowTop,
          kRowLeft}},
        // A bar code without starting sizes shows only the scale.
        {kLabelObjectBarcode,
         with({kRowShow, kRowDrawFrame, kCategoryBarcodeSize, kRowScale, kCategoryMargins, kRowMarginLeft,
               kRowMarginRight, kRowMarginTop, kRowMarginBottom, kCategoryLocation, kRowTop, kRowLeft},
              buttons),
         {}},
    };
    EXPECT_EQ(
        RunObjectPage([&](CLabelSettingsSheetXTP& sheet, CLabelSettingsObjectPropertiesXTP& page) {
            CXTPPropertyGrid& grid = *page.GetGrid();
            // Eleven objects and the "Apply All Settings" category.
            ASSERT_EQ(grid.GetCategories()->GetCount(), 12);
            EXPECT_EQ(grid.GetCategories()->GetAt(11)->GetCaption(), QStringLiteral("Apply All Settings"));
            EXPECT_EQ(grid.GetCategories()->GetAt(1)->GetCaption(), QStringLiteral("Label"));
            for (const auto& c : cases)
                EXPECT_EQ(IdsOf(CategoryOf(grid, c.type)), c.labelPage) << c.type;
            // The panel's rows show the label's values, the button its text.
            EXPECT_EQ(RowOf(grid, kLabelObjectLabel, kRowPanelFontSize)->GetValue(), QStringLiteral("18"));
            // The loop below also runs over the last category, "Apply All Settings", which must be
            // closed like the other objects.
            page.SelectObjectCategory(kLabelObjectTitle);
            // Asked for the title: its category alone is open and chosen.
            for (int i = 0; i < grid.GetCategories()->GetCount(); ++i) {
                CXTPPropertyGridItem* category = grid.GetCategories()->GetAt(i);
                EXPECT_EQ(category->IsExpanded(), category->GetID() == kLabelObjectTitle) << i;
            }
            EXPECT_EQ(grid.GetSelectedItem(), CategoryOf(grid, kLabelObjectTitle));
            auto* apply = dynamic_cast<CCustomItemButton*>(RowOf(grid, kLabelObjectTitle, kRowApplyOne));
            ASSERT_NE(apply, nullptr);
            EXPECT_EQ(apply->GetCaption(), QStringLiteral("Apply settings for Title"));
            // The button widget is made on demand and may still be absent after this call, so its
            // text is checked only when there is one. The row's caption, checked above, does not
            // depend on the widget.
            apply->ShowButton();
            if (apply->GetButton() != nullptr) {
                EXPECT_EQ(apply->GetButton()->text(), QStringLiteral("Apply"));
            }
            sheet.PressButton(mfc::PSBTN_CANCEL);
        }),
        mfc::IDCANCEL);

    CUlvoPropertySheetXTP sheet("Preferences", nullptr);
    CLabelSettingsObjectPropertiesPreferenceXTP page(&preferences_);
    sheet.AddPage(&page);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        // The label's page had 12 categories. Without the bar code and the category that applies
        // all settings, 10 remain.
        CXTPPropertyGrid& grid = *page.GetGrid();
        // No bar code and no buttons.
        ASSERT_EQ(grid.GetCategories()->GetCount(), 10);
        for (const auto& c : cases)
            EXPECT_EQ(IdsOf(CategoryOf(grid, c.type)), c.preferencePage) << c.type;
        // The expand button expands everything, then collapses it again.
        EXPECT_FALSE(page.GetExpandButton()->isHidden());
        EXPECT_EQ(page.GetExpandButton()->text(), QStringLiteral("Expand All Items"));
        page.OnExpandAll();
        EXPECT_TRUE(RowOf(grid, kLabelObjectTitle, kCategorySize)->IsExpanded());
        EXPECT_EQ(page.GetExpandButton()->text(), QStringLiteral("Collapse All Items"));
        // The same handler works both ways. After the first call expanded everything, including
        // the sub-categories, this one collapses it all.
        page.OnExpandAll();
        EXPECT_FALSE(CategoryOf(grid, kLabelObjectTitle)->IsExpanded());
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    sheet.DoModal();
    // The page is declared after the sheet and so is destroyed first. Taking it out here keeps the
    // sheet from holding a pointer to a page that is gone.
    sheet.RemovePage(&page);
}

TEST_P(ObjectProperties, AutomaticSizesMakeTheirRowsReadOnly)
{
    // The panel starts with the automatic size off and the title with its automatic height on, so
    // the test sees one switch being turned on and off and another that is already on when the
    // page opens.
    label_->SetProgramCalculatesLabelSize(false);
    label_->GetPageLayoutList()->FindByType(kLabelObjectTitle)->SetAutoSizeHeight(true);
    RunObjectPage([&](CLabelSettingsSheetXTP& sheet, CLabelSettingsObjectPropertiesXTP& page) {
        CXTPPropertyGrid& grid = *page.GetGrid();
        CXTPPropertyGridItem* size = RowOf(grid, kLabelObjectLabel, kCategorySize);
        // The rows that the program fills in when it computes the panel size. The switch itself is
        // not among them, as it has to stay editable to be turned off again.
        const std::vector<int> computed{
            kRowWidth,      kRowHeight, kRowLogicalWidth, kRowWrapTextPercent, kRowMainColumnPercent,
            kRowAreaPercent};
        auto* automatic =
            dynamic_cast<CXTPPropertyGridItemBool*>(size->GetChilds()->FindItem(kRowAutoCalculateSize));
        ASSERT_NE(automatic, nullptr);
        // The order matters: ending with false leaves the switch off, and this is the value the
        // label must hold after OK.
        for (const bool on : {true, false}) {
            // The change is handed over as text, the way the grid reports an edit, so the bool is
            // first turned into the row's own wording for it.
            automatic->OnValueChanged(automatic->GetValueText(on));
            for (const int id : computed)
                EXPECT_EQ(size->GetChilds()->FindItem(id)->GetReadOnly(), on) << id << " " << on;
        }
        // The title opens with its height computed; clearing the switch frees it.
        CXTPPropertyGridItem* titleSize = RowOf(grid, kLabelObjectTitle, kCategorySize);
        EXPECT_TRUE(titleSize->GetChilds()->FindItem(kRowHeight)->GetReadOnly());
        auto* autoHeight =
            dynamic_cast<CXTPPropertyGridItemBool*>(titleSize->GetChilds()->FindItem(kRowAutoSizeHeight));
        autoHeight->OnValueChanged(autoHeight->GetValueText(false));
        EXPECT_FALSE(titleSize->GetChilds()->FindItem(kRowHeight)->GetReadOnly());
        // Expanding a category opens its sub-categories as well.
        CXTPPropertyGridItem* panel = CategoryOf(grid, kLabelObjectLabel);
        // Both levels are collapsed beforehand. If the sub-category is open afterwards, only
        // expanding its parent can have opened it.
        panel->Collapse();
        size->Collapse();
        panel->Expand();
        EXPECT_TRUE(size->IsExpanded());
        sheet.PressButton(mfc::PSBTN_OK);
    });
    // The rows reached the label and the entries on OK.
    EXPECT_FALSE(label_->GetProgramCalculatesLabelSize());
    EXPECT_FALSE(label_->GetPageLayoutList()->FindByType(kLabelObjectTitle)->GetAutoSizeHeight());
}

TEST_P(ObjectProperties, SavingStopsAtTheFirstInvalidEntryAndPointsAtIt)
{
    // Kept from before the sheet opens, to show later that a save which fails at the title does
    // not get as far as the panel.
    const CLabelObjectRect panelBefore =
        label_->GetPageLayoutList()->FindByType(kLabelObjectLabel)->GetRect();
    int result = RunObjectPage([&](CLabelSettingsSheetXTP& sheet, CLabelSettingsObjectPropertiesXTP& page) {
        CXTPPropertyGrid& grid = *page.GetGrid();
        auto* left = dynamic_cast<CXTPPropertyGridItemDouble*>(
            RowOf(grid, kLabelObjectTitle, kCategoryLocation)->GetChilds()->FindItem(kRowLeft));
        ASSERT_NE(left, nullptr);
        // Below the smallest value allowed, which is 0. The title's category comes before the
        // panel's, so this is the first invalid entry a save meets.
        left->SetDouble(-1.0);
        // A valid change in a later category. It must not reach the label while the title is
        // invalid, but must arrive with the final OK.
        dynamic_cast<CXTPPropertyGridItemDouble*>(
            RowOf(grid, kLabelObjectLabel, kCategorySize)->GetChilds()->FindItem(kRowWidth))
            ->SetDouble(3.25);
        // Validation fills in the text that the user will see and selects the offending row, and
        // it leaves the label's entries alone.
        CValidationError error;
        EXPECT_FALSE(page.ValidatePageData(error));
        EXPECT_EQ(error.text, "Enter a value of 0 or more for Left (inches) of the Title object.");
        EXPECT_EQ(grid.GetSelectedItem(), left);
        // Checking wrote nothing.
        EXPECT_EQ(label_->GetPageLayoutList()->FindByType(kLabelObjectTitle)->GetLeft(),
                  CLabelPageLayout(kLabelObjectTitle).GetLeft());
        // OK keeps the sheet on the page with the row chosen.
        messages_.clear();
        // OK runs the same validation, so exactly one message appears, with the text found above,
        // and the sheet stays open for a correction.
        sheet.PressButton(mfc::PSBTN_OK);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_.front(), error.text);
        EXPECT_EQ(sheet.GetActiveIndex(), 4);
        // A save regardless stops at the title: the panel keeps its size.
        EXPECT_FALSE(page.SaveProperties());
        // SaveProperties writes as it goes: the title's entry already holds -1.0 when the save
        // gives up, while the panel after it is untouched. Callers therefore validate first.
        EXPECT_EQ(label_->GetPageLayoutList()->FindByType(kLabelObjectTitle)->GetLeft(), -1.0);
        EXPECT_EQ(label_->GetPageLayoutList()->FindByType(kLabelObjectLabel)->GetRect(), panelBefore);
        // Takes the -1.0 from the save above out of the entry again. The row is then set to a
        // different number, 0.5, so the final check proves that the value came from the row and
        // not from this line.
        label_->GetPageLayoutList()->FindByType(kLabelObjectTitle)->SetLeft(0.25);
        left->SetDouble(0.5);
        sheet.PressButton(mfc::PSBTN_OK);
    });
    EXPECT_EQ(result, mfc::IDOK);
    EXPECT_EQ(label_->GetPageLayoutList()->FindByType(kLabelObjectTitle)->GetLeft(), 0.5);
    EXPECT_EQ(label_->GetPageLayoutList()->FindByType(kLabelObjectLabel)->GetWidth(), 3.25);
}

TEST_P(ObjectProperties, ApplyWritesOnlyTheLabelsTheUserMayChange)
{
    // The last key lies below the range of the others. That label has no lock and the default
    // permission, so its key alone must keep it from being changed.
    constexpr long kMine = 2'000'801, kOther = 2'000'802, kLocked = 2'000'803, kReadOnly = 2'000'804,
                   kRecipe = 2'000'805, kShipped = 1'900'001;
    for (const long key : {kMine, kOther, kLocked, kReadOnly, kShipped})
        StoreItem(key, 18);
    StoreItem(kRecipe, 2);
    // A lock held by another user excludes the label. The second lock below is held by 'ME ',
    // which counts as the user "me" despite the capitals and the trailing blank, so that label is
    // still written.
    conn_->Execute(
        L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType) VALUES (?, 'someone', 'x', 18)",
        {ado::Variant::FromI4(static_cast<std::int32_t>(kLocked))});
    conn_->Execute(
        L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType) VALUES (?, 'ME ', 'x', 18)",
        {ado::Variant::FromI4(static_cast<std::int32_t>(kOther))});
    // Without an entry the other labels get 2, so this is the one label that is refused because of
    // its permission.
    permissions_[kReadOnly] = 1;
    const auto before = LayoutRows();
    const std::vector<long> changed{kMine, kOther};

    // No, a cancelled progress and a failure leave every stored row; No
    // leaves the label's own entries as well.
    const auto editTitle = [](CLabelSettingsObjectPropertiesXTP& page) {
        auto* top = dynamic_cast<CXTPPropertyGridItemDouble*>(
            RowOf(*page.GetGrid(), kLabelObjectTitle, kCategoryLocation)->GetChilds()->FindItem(kRowTop));
        top->SetDouble(1.75);
    };
    answer_ = mfc::IDNO;
    RunObjectPage([&](CLabelSettingsSheetXTP& sheet, CLabelSettingsObjectPropertiesXTP& page) {
        editTitle(page);
        // The argument is the caption of the object whose settings are applied. False means that
        // nothing was applied and that the sheet is still open, so the step goes on to press
        // Cancel.
        EXPECT_FALSE(page.ApplyToStoredLabels("Title"));
        EXPECT_NE(label_->GetPageLayoutList()->FindByType(kLabelObjectTitle)->GetTop(), 1.75);
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_EQ(LayoutRows(), before);
    answer_ = mfc::IDYES;
    // The question is answered Yes this time, so the apply begins and is then stopped through the
    // progress window. The stored rows must come out as they were, as after No.
    CCancellingProgress cancelling;
    progress_ = &cancelling;
    RunObjectPage([&](CLabelSettingsSheetXTP& sheet, CLabelSettingsObjectPropertiesXTP& page) {
        editTitle(page);
        EXPECT_FALSE(page.ApplyToStoredLabels("Title"));
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    progress_ = nullptr;
    EXPECT_EQ(LayoutRows(), before);
    // Cancel gave the label its entries back.
    EXPECT_NE(label_->GetPageLayoutList()->FindByType(kLabelObjectTitle)->GetTop(), 1.75);

    // Apply on the title: the title rows of the labels the user may change.
    messages_.clear();
    CRecordingProgressDisplay recording;
    progress_ = &recording;
    // No button is pressed in this step. A successful apply closes the sheet itself with the
    // result of OK, and this also saves the edit to the label.
    EXPECT_EQ(RunObjectPage([&](CLabelSettingsSheetXTP&, CLabelSettingsObjectPropertiesXTP& page) {
                  editTitle(page);
                  EXPECT_TRUE(page.ApplyToStoredLabels("Title"));
              }),
              mfc::IDOK);
    progress_ = nullptr;
    // The question and then the report. The two labels changed are kMine and kOther; the three
    // left are kLocked, kReadOnly and kShipped. The recipe is not a label and appears in neither
    // number.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0],
              "This will apply the current Title settings to all existing labels.\n\nProceed with "
              "applying the changes?");
    EXPECT_EQ(messages_[1],
              "Settings have been applied.\n\n2 labels were changed. 3 labels were left as stored: "
              "you may not change them or another user has them open.");
    EXPECT_FALSE(recording.GetTexts().empty());
    const CLabelPageLayout& title = *label_->GetPageLayoutList()->FindByType(kLabelObjectTitle);
    EXPECT_EQ(title.GetTop(), 1.75);
    const auto after = LayoutRows();
    // Goes through the rows as they were before, and at() throws if one of them has disappeared.
    // Only the title rows of the two changed labels may differ; the panel rows of those same
    // labels must be as before.
    for (const auto& [row, text] : before) {
        const bool written = row.second == kLabelObjectTitle &&
                             std::find(changed.begin(), changed.end(), row.first) != changed.end();
        if (!written) {
            EXPECT_EQ(after.at(row), text) << row.first << " " << row.second;
            continue;
        }
        // Built like the text in LayoutRows, so it begins with "1.750000;". All five values come
        // from the label's title entry, since an apply carries the whole entry and not just the
        // edited top.
        EXPECT_EQ(after.at(row), std::to_string(title.GetTop()) + ";" + std::to_string(title.GetLeft()) +
                                     ";" + std::to_string(title.GetWidth()) + ";" +
                                     std::to_string(title.GetHeight()) + ";" + title.GetFont())
            << row.first;
    }
}

// Another copy of the program may have a label open under the same user: a
// label counts as the applying user's own only when this run holds its lock.
TEST_P(ObjectProperties, ApplyLeavesTheLabelsAnotherCopyOfTheProgramHasOpen)
{
    // Compared as a whole with the SessionId of each lock. The same text stands in the first case
    // below, which makes that lock the one held by this run.
    const std::string run = "host|boot|4100|1";
    // Each case is one stored label with the lock it has, if any, and whether the apply may write
    // it. A null user means that no lock row is stored, while a null run stores a lock whose
    // SessionId is null.
    const struct
    {
        long key;
        const char* user;
        const char* run; // nullptr: a lock that names no run
        bool written;
    } labels[] = {
        {2'000'811, "ME ", "host|boot|4100|1", true},      // this run, the name spelt otherwise
        {2'000'812, "me", "host|boot|4200|1", false},      // another copy, the same user
        {2'000'813, "someone", "host|boot|4300|1", false}, // another login
        {2'000'814, "me", nullptr, false},                 // the user, with no run named
        {2'000'815, nullptr, nullptr, true},               // open nowhere
    };
    for (const auto& label : labels) {
        StoreItem(label.key, 18);
        if (label.user != nullptr)
            conn_->Execute(L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, SessionId, "
                           L"LoginName) VALUES (?, ?, 'x', 18, ?, ?)",
                           {ado::Variant::FromI4(static_cast<std::int32_t>(label.key)),
                            ado::Variant::FromUtf8(label.user),
                            label.run != nullptr ? ado::Variant::FromUtf8(label.run) : ado::Variant::Null(),
                            ado::Variant::FromUtf8(std::string("login_") + label.user)});
    }
    const auto before = LayoutRows();
    // A bare entry with its starting values and a new top. The apply function is called directly
    // here, without a sheet, a label or a question to answer.
    CLabelPageLayout title(kLabelObjectTitle);
    title.SetTop(1.75);
    CStoredLabelScope scope;
    scope.userName = "me";
    scope.session = run;
    CStoredLabelApplyResult result;
    // Zero means success. The null progress shows that an apply can run without a progress window,
    // and the entry is passed as a list because one call can carry several objects.
    ASSERT_EQ(ApplyLayoutToStoredLabels(conn_, {&title}, scope, nullptr, result), 0) << result.error;
    const auto after = LayoutRows();
    for (const auto& label : labels) {
        // A title row has to change exactly when the case says so. The panel row is checked for
        // each label as well, because only the title was handed to the apply.
        EXPECT_EQ(after.at({label.key, kLabelObjectTitle}) != before.at({label.key, kLabelObjectTitle}),
                  label.written)
            << label.key;
        EXPECT_EQ(after.at({label.key, kLabelObjectLabel}), before.at({label.key, kLabelObjectLabel}))
            << label.key;
    }
    // Written are the label locked by this run and the one open nowhere. The other three have a
    // lock that this run cannot claim and are counted as skipped.
    EXPECT_EQ(result.changed, 2);
    EXPECT_EQ(result.skipped, 3);
}

TEST_P(ObjectProperties, ApplyAllCarriesThePanelFontSizeAndFailsWhole)
{
    constexpr long kFirst = 2'000'811, kSecond = 2'000'812;
    for (const long key : {kFirst, kSecond}) {
        // These labels need stored options besides their layout rows, because the panel font size
        // is kept with the options. SaveToDB reports success with 0.
        StoreItem(key, 18);
        std::string error;
        ASSERT_EQ(CreateLabelOption(0, 1)->SaveToDB(conn_, key, error), 0) << error;
    }
    const auto before = LayoutRows();
    // Reads the font size back from the database instead of from an object in memory. The rules
    // stored with the label are loaded first, since the country and the type decide which kind of
    // option object has to be created to read the rest.
    const auto storedFontSize = [this](long key) {
        int country = 0, type = 1;
        std::string error;
        CLabelOption::GetMaker().loadRules(conn_, key, country, type, error);
        std::unique_ptr<CLabelOption> option = CLabelOption::GetMaker().create(country, type);
        option->LoadFromDB(conn_, key, error);
        // 3036 is the option behind the panel font size row: the label returns the row's new
        // number under the same id after the apply.
        return dynamic_cast<CLabelOptionStore*>(option.get())->GetIntegerOption(3036);
    };
    // Without a connection nothing is written and the sheet stays open.
    GetStoredLabelHost().connection = [] { return _ConnectionPtr(); };
    RunObjectPage([&](CLabelSettingsSheetXTP& sheet, CLabelSettingsObjectPropertiesXTP& page) {
        EXPECT_FALSE(page.ApplyToStoredLabels(std::string()));
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    GetStoredLabelHost().connection = [this] { return conn_; };
    EXPECT_EQ(LayoutRows(), before);

    messages_.clear();
    EXPECT_EQ(RunObjectPage([&](CLabelSettingsSheetXTP&, CLabelSettingsObjectPropertiesXTP& page) {
                  auto* size = dynamic_cast<CXTPPropertyGridItemNumber*>(
                      RowOf(*page.GetGrid(), kLabelObjectLabel, kRowPanelFontSize));
                  ASSERT_NE(size, nullptr);
                  // The row accepts 13 to 18. The 14 set below lies within that range and differs
                  // from the 18 that a new label shows, so finding it in a stored label proves
                  // that it was carried over.
                  EXPECT_EQ(size->GetSpinMinimum(), 13);
                  EXPECT_EQ(size->GetSpinMaximum(), 18);
                  size->SetNumber(14);
                  // Called without an object name, the apply takes in all objects, and its
                  // question speaks of the Object Properties settings instead of a single object.
                  EXPECT_TRUE(page.ApplyToStoredLabels(std::string()));
              }),
              mfc::IDOK);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.front(), "This will apply the current Object Properties settings to all existing "
                                 "labels.\n\nProceed with applying the changes?");
    EXPECT_EQ(label_->GetIntegerOption(3036), 14);
    // Each label is checked in both places that an apply to all objects writes: the font size in
    // its options and the layout rows of the panel and the title.
    for (const long key : {kFirst, kSecond}) {
        EXPECT_EQ(storedFontSize(key), 14) << key;
        EXPECT_NE(LayoutRows().at({key, kLabelObjectLabel}), before.at({key, kLabelObjectLabel}));
        EXPECT_NE(LayoutRows().at({key, kLabelObjectTitle}), before.at({key, kLabelObjectTitle}));
    }
}

TEST_P(ObjectProperties, SetDefaultReplacesTheDefaultEntryAndSurvivesStoring)
{
    // With No as the answer MakeDefault returns false and the preferences remain without any
    // default layout, so there is no half-made default to clean up.
    answer_ = mfc::IDNO;
    RunObjectPage([&](CLabelSettingsSheetXTP& sheet, CLabelSettingsObjectPropertiesXTP& page) {
        EXPECT_FALSE(page.MakeDefault("Label"));
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_TRUE(preferences_.GetDefaultLabelLayout().empty());
    answer_ = mfc::IDYES;
    messages_.clear();
    // As with a successful apply, the sheet closes by itself with the result of OK, and the new
    // height reaches the label too.
    EXPECT_EQ(
        RunObjectPage([&](CLabelSettingsSheetXTP&, CLabelSettingsObjectPropertiesXTP& page) {
            dynamic_cast<CXTPPropertyGridItemDouble*>(
                RowOf(*page.GetGrid(), kLabelObjectLabel, kCategorySize)->GetChilds()->FindItem(kRowHeight))
                ->SetDouble(4.5);
            EXPECT_TRUE(page.MakeDefault("Label"));
        }),
        mfc::IDOK);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], "Settings have been set as default.");
    const CLabelPageLayout& panel = *label_->GetPageLayoutList()->FindByType(kLabelObjectLabel);
    EXPECT_EQ(panel.GetHeight(), 4.5);
    // Every object has a default, the panel the label's.
    EXPECT_EQ(preferences_.GetDefaultLabelLayout().size(), 11u);

    // Stored with the user's settings and read back: new labels start from it.
    std::string error;
    // Unlike SaveToDB, the save and the load of the default layout report success with 1. Both
    // calls have to use the same user key, here 7.
    ASSERT_EQ(preferences_.SaveDefaultLabelLayout(conn_, 7, error), 1) << error;
    // A fresh object, so that whatever it holds after loading must have come from the database.
    CPreferences reread;
    ASSERT_EQ(reread.LoadDefaultLabelLayout(conn_, 7, error), 1) << error;
    const std::unique_ptr<CLabelPageLayoutList> defaults = BuildDefaultPageLayoutList(reread);
    ASSERT_EQ(defaults->GetCount(), 11);
    EXPECT_EQ(defaults->FindByType(kLabelObjectLabel)->GetRect(), panel.GetRect());
    // Only the panel was made the default. The title keeps the rectangle of a newly created entry,
    // although it is stored along with the others.
    EXPECT_EQ(defaults->FindByType(kLabelObjectTitle)->GetRect(),
              CLabelPageLayout(kLabelObjectTitle).GetRect());

    // The preferences page edits that layout and writes it back on OK.
    CUlvoPropertySheetXTP sheet("Preferences", nullptr);
    // The page works on the preferences just read back and not on the fixture's, so the 4.5 it
    // shows has been through the database.
    CLabelSettingsObjectPropertiesPreferenceXTP page(&reread);
    sheet.AddPage(&page);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        auto* height = dynamic_cast<CXTPPropertyGridItemDouble*>(
            RowOf(*page.GetGrid(), kLabelObjectLabel, kCategorySize)->GetChilds()->FindItem(kRowHeight));
        EXPECT_DOUBLE_EQ(height->GetDouble(), 4.5);
        height->SetDouble(5.0);
        // This switch is not part of the layout but a preference of its own. The matching switch
        // for the additional allergen statement is compared afterwards, to show that the two are
        // saved separately.
        auto* upper = dynamic_cast<CXTPPropertyGridItemBool*>(
            RowOf(*page.GetGrid(), kLabelObjectAllergenStatement, kRowAllergenUpperCase));
        upper->SetBool(true);
        sheet.PressButton(mfc::PSBTN_OK);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
    EXPECT_EQ(BuildDefaultPageLayoutList(reread)->FindByType(kLabelObjectLabel)->GetHeight(), 5.0);
    EXPECT_EQ(reread.AllergenStmtForceUpperCase, 1);
    EXPECT_EQ(reread.AdditionalAllergenStmtForceUpperCase, preferences_.AdditionalAllergenStmtForceUpperCase);
}

TEST_P(ObjectProperties, PictureFileRowSizesThePictureOrEmptiesItself)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // At 96 dots per inch this picture is 2 inches wide and 1 inch high: 192 / 96 and 96 / 96. Qt
    // stores the resolution in dots per metre, and 3780 * 0.0254 is about 96.
    QImage picture(192, 96, QImage::Format_RGB32);
    picture.setDotsPerMeterX(3780); // 96 dots per inch
    picture.setDotsPerMeterY(3780);
    picture.fill(Qt::white);
    const QString path = folder.filePath("logo.bmp");
    ASSERT_TRUE(picture.save(path));
    CUlvoPropertySheetXTP sheet("Preferences", nullptr);
    CLabelSettingsObjectPropertiesPreferenceXTP page(&preferences_);
    sheet.AddPage(&page);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        CXTPPropertyGridItem* file = RowOf(*page.GetGrid(), kLabelObjectBitmap1, kRowBitmapFile);
        ASSERT_NE(file, nullptr);
        CXTPPropertyGridItem* size = RowOf(*page.GetGrid(), kLabelObjectBitmap1, kCategorySize);
        auto* width = dynamic_cast<CXTPPropertyGridItemDouble*>(size->GetChilds()->FindItem(kRowWidth));
        // Entering a file name makes the page read the picture and set the size rows from it. The
        // test asks only for a width above zero, not for an exact number.
        file->OnValueChanged(path);
        EXPECT_GT(width->GetDouble(), 0.0);
        const double sized = width->GetDouble();
        messages_.clear();
        // A file that cannot be read gives one message and empties the row, but the size taken
        // from the previous picture stays.
        file->OnValueChanged(folder.filePath("missing.bmp"));
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_.front(), "File not found or an unexpected error occurred");
        EXPECT_TRUE(file->GetValue().isEmpty());
        EXPECT_EQ(width->GetDouble(), sized);
        messages_.clear();
        // Clearing the row is a valid entry, unlike a file that is missing, so no message may
        // appear.
        file->OnValueChanged(QString());
        EXPECT_TRUE(messages_.empty());
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    sheet.DoModal();
    sheet.RemovePage(&page);
}

TEST_P(ObjectProperties, LabelPreferencesWriteTheirRowsOnOkOnly)
{
    // Primary rule 0 together with rule 8 is a supplement type, which the category row has to
    // recognise when the page opens. The copy below is taken after these assignments, so it
    // matches what the page starts from.
    preferences_.LabelPrimaryRule = 0;
    preferences_.LabelRule = 8;
    preferences_.HorizontalExportResolution = 300;
    const CPreferences before = preferences_;
    // Builds a new sheet and page for each run, so the second run starts from the stored
    // preferences and not from rows left over from the first. The step edits the rows and then the
    // given button closes the sheet.
    const auto run = [&](int button, const std::function<void(CKorLabelPref&)>& step) {
        CUlvoPropertySheetXTP sheet("Preferences", nullptr);
        CKorLabelPref page(&preferences_);
        sheet.AddPage(&page);
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            step(page);
            sheet.PressButton(button);
        });
        sheet.DoModal();
        sheet.RemovePage(&page);
    };
    run(mfc::PSBTN_CANCEL, [](CKorLabelPref& page) {
        CXTPPropertyGrid& grid = *page.GetGrid();
        ASSERT_EQ(grid.GetCategories()->GetCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(grid.GetCategories()->GetAt(i)->IsExpanded());
        EXPECT_EQ(page.GetExpandButton()->text(), QStringLiteral("Collapse All Items"));
        // A supplement type puts the category on Supplement Facts.
        EXPECT_EQ(static_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(4))->GetEnum(), 1);
        auto* dpi =
            dynamic_cast<CXTPPropertyGridItemNumber*>(grid.FindItem(CKorLabelPref::kRowHorizontalDpi));
        ASSERT_NE(dpi, nullptr);
        EXPECT_EQ(dpi->GetSpinMinimum(), 72);
        EXPECT_EQ(dpi->GetSpinMaximum(), 2400);
        // A valid change that is thrown away by Cancel. The comparison after the run fails if the
        // page writes to the preferences before OK.
        dpi->SetNumber(600);
    });
    EXPECT_TRUE(preferences_.IsEqual(before));
    run(mfc::PSBTN_OK, [](CKorLabelPref& page) {
        CXTPPropertyGrid& grid = *page.GetGrid();
        CXTPPropertyGridItem* country = grid.FindItem(2);
        // The row takes the text of a choice, so the choice is looked up by its data value 1 and
        // its text is passed on. Changing the country also rebuilds the choices of the category
        // row.
        country->OnValueChanged(
            country->GetConstraints()->GetAt(country->GetConstraints()->FindConstraintByData(1))->GetText());
        // Canada: nutrition facts only.
        CXTPPropertyGridItem* category = grid.FindItem(4);
        ASSERT_EQ(category->GetConstraints()->GetCount(), 1);
        EXPECT_EQ(static_cast<CXTPPropertyGridItemEnum*>(category)->GetEnum(), 0);
        dynamic_cast<CXTPPropertyGridItemNumber*>(grid.FindItem(CKorLabelPref::kRowVerticalDpi))
            ->SetNumber(150);
        dynamic_cast<CXTPPropertyGridItemBool*>(grid.FindItem(CKorLabelPref::kRowShowSpanish))
            ->SetBool(false);
    });
    EXPECT_EQ(preferences_.LabelPrimaryRule, 1);
    // The supplement rule 8 was not offered for the new country, so the rule moved to 1 along with
    // it, though the test never set it directly.
    EXPECT_EQ(preferences_.LabelRule, 1);
    EXPECT_EQ(preferences_.VerticalExportResolution, 150);
    EXPECT_EQ(preferences_.ShowSpanish, 0);
    EXPECT_EQ(preferences_.LabelCategoryRule, before.LabelCategoryRule);
}

TEST_P(ObjectProperties, GroupsPageStandsAfterObjectPropertiesOnALabelDocumentsSheet)
{
    CLabelDocumentLabelPropertySheetXTP sheet(label_.get());
    // With groups the sheet has 9 pages and without them 8. The groups page takes index 5,
    // directly after the object properties at 4, and moves the pages behind it up by one.
    sheet.AddPages(true);
    ASSERT_EQ(sheet.GetPageCount(), 9);
    auto* groups = dynamic_cast<CAdvancedLabelGroupsPageXTP*>(sheet.GetPage(5));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->GetBaseFood(), label_->GetFood());
    EXPECT_EQ(groups->GetGroupTypes().GetCount(), 2);
    EXPECT_TRUE(groups->RefreshPage());
    EXPECT_EQ(sheet.GetPage(6)->GetDialogTemplateId(), 31);
    CLabelDocumentLabelPropertySheetXTP without(label_.get());
    without.AddPages(false);
    EXPECT_EQ(without.GetPageCount(), 8);
}

// The button is centred on the value area. For an area that is 200 wide and starts at 100 the
// middle is 200, and a quarter of the width reaches 25 to each side: from 175 to 225, which is 51
// pixels with both ends counted.
TEST(ObjectPropertyButtons, ButtonCoversTheMiddleQuarterOfTheValueOrItsText)
{
    const struct
    {
        QRect value;
        // The width of the caption. At 80 it is wider than the quarter and reaches 40 to each side
        // of the middle, from 160 to 240. At 0 the quarter decides, and in an area only 7 wide one
        // pixel is left.
        int text;
        QRect button;
    } cases[] = {{QRect(100, 10, 200, 20), 0, QRect(175, 10, 51, 20)},
                 {QRect(0, 0, 7, 5), 0, QRect(3, 0, 1, 5)},
                 // A wider text widens the button about the same middle...
                 {QRect(100, 10, 200, 20), 80, QRect(160, 10, 81, 20)},
                 // ...but never beyond the value area.
                 {QRect(100, 10, 200, 20), 500, QRect(100, 10, 200, 20)}};
    for (const auto& c : cases)
        EXPECT_EQ(CCustomItemGridApplySelectedLabelPrefs::ButtonRect(c.value, c.text), c.button)
            << c.value.width() << " " << c.text;
}

// Layout entries keep their font as text, so merely opening and saving the font row must not alter
// it. The samples include a face name with a blank in it and both 0 and 1 in the last field.
TEST(ObjectPropertyFonts, EntryFontTextsSurviveTheFontRow)
{
    for (const char* text : {"Arial,12,400,0", "Arial,9,700,1", "Liberation Serif,14,400,1"})
        EXPECT_EQ(LayoutFontToText(LayoutFontFromText(text)), text);
}

// Parameterised tests do not run until they are instantiated, which this does for the fixture. The
// two plain tests above need no database and do not depend on it.
KORVANA_ON_BOTH_BACKENDS(ObjectProperties);

} // namespace
