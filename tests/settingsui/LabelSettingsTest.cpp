// The label settings: the general rows and the lists that follow the country
// and category, the order in which the rows reach the label, the sheets with
// their general and voluntary pages, OK and Cancel against stored options.

#include "settingsui/GeneralLabelSettings.h"
#include "settingsui/LabelItemProperties.h"
#include "settingsui/LabelOptionPages.h"
#include "settingsui/LabelSettingsSheet.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "editors/ServingInfoPages.h"
#include "exchange/XMLAdvancedLabel.h"
#include "exchange/XMLDataNode.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/Codes.h"
#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelTexts.h"
#include "labelgen/core/PanelValues.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelmodel/supplement/SupplementNutrientArray.h"
#include "platform/gdi/DC.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "searchui/UlvoOptionsPage.h"
#include "settings/Preferences.h"
#include "tests/labelmodel/LabelFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using labelsettings::kRowCategory;
using labelsettings::kRowCountry;
using labelsettings::kRowFootnote;
using labelsettings::kRowFormat;
using labelsettings::kRowLabelType;
using labelsettings::kRowStyle;

// Answers the data values of a row's entries in list order, so the comparisons below check the
// order in which the page offers them as well as the set. A row whose list has not been filled yet
// answers an empty vector, which the test of the missing rows relies on.
std::vector<std::intptr_t> Entries(CXTPPropertyGridItem* row)
{
    std::vector<std::intptr_t> values;
    for (int i = 0; i < row->GetConstraints()->GetCount(); ++i)
        values.push_back(row->GetConstraints()->GetAt(i)->GetData());
    return values;
}

// The cast is unchecked, so the caller must pass a row made as an enum row: country, category,
// label type, style, format or footnote. The answer is a data value of the kind Entries collects,
// not an index: Mexico is 3 although it stands third, at index 2, in the country list.
std::intptr_t EnumOf(CXTPPropertyGridItem* row)
{
    return static_cast<CXTPPropertyGridItemEnum*>(row)->GetEnum();
}

// The general list rows alone, as the pages build them.
struct GeneralRows
{
    // The label type and style rows start with a value but an empty list; RefreshLabelTypeLists
    // has to run before their entries mean anything. The category row is different: it gets its
    // list and its value here, worked out from the country and the label type.
    GeneralRows(int country, int labelType, int style, int format, int footnote)
    {
        CXTPPropertyGridItem* general = grid.AddCategory("General");
        general->AddChildItem(CreateCountryItem(country));
        general->AddChildItem(CreateCategoryItem(country, labelType));
        general->AddChildItem(CreateLabelTypeItem(labelType));
        general->AddChildItem(CreateStyleItem(style));
        general->AddChildItem(CreateFormatItem(format));
        general->AddChildItem(CreateFootnoteItem(footnote));
    }
    CXTPPropertyGridItem* Row(int id) const { return grid.FindItem(id); }
    CXTPPropertyGrid grid;
};

// Runs one refresh per table row on fresh rows and compares lists, value and lock. A type that is
// still offered stays, otherwise the first entry is taken: type 9 in the supplement category stays
// 9 with several items, where the list is 7, 10, 8, 11, 9, and becomes 7 without them, where 9 is
// missing.
TEST(GeneralLabelRows, RefreshLabelTypeListsFollowsCountryCategoryAndMulti)
{
    // The first four fields are the input: country, category, whether the page takes several
    // items, and the type the label comes with. The rest is what the rows must show after one
    // refresh. The lists are written in the order of the page, so 1, 6, 5, 3, 2, 4 is deliberate
    // and must not be sorted.
    struct Case
    {
        int country, category;
        bool multi;
        int type; // the label type before the refresh
        std::vector<std::intptr_t> types;
        int typeAfter;
        std::vector<std::intptr_t> styles, formats, footnotes;
        bool footnoteReadOnly;
    };
    // The style and format lists depend on the type that stands after the refresh, not on the one
    // before it. Type 6 without several items becomes 1 and so gets all three styles and both
    // formats, while type 6 that stays gets the standard style and the full format alone.
    const std::vector<std::intptr_t> allStyles{0, 1, 2};
    const std::vector<std::intptr_t> standard{0};
    const std::vector<std::intptr_t> threeFootnotes{1, 2, 3};
    const std::vector<std::intptr_t> bottom{1};
    const Case cases[] = {
        // United States nutrition facts: adult and the child types, with
        // dual and aggregate only for several items.
        {0, 0, false, 1, {1, 3, 2, 4}, 1, allStyles, {0, 1}, threeFootnotes, false},
        {0, 0, true, 1, {1, 6, 5, 3, 2, 4}, 1, allStyles, {0, 1}, threeFootnotes, false},
        {0, 0, false, 2, {1, 3, 2, 4}, 2, allStyles, {0}, threeFootnotes, false},
        {0, 0, true, 6, {1, 6, 5, 3, 2, 4}, 6, standard, {0}, threeFootnotes, false},
        // A dual label on a page without several items falls back to adult.
        {0, 0, false, 6, {1, 3, 2, 4}, 1, allStyles, {0, 1}, threeFootnotes, false},
        // Supplement facts: standard, split, dual recommendation, linear, and
        // aggregate for several items; one style, one format, the footnote
        // at the bottom and locked.
        {0, 1, false, 8, {7, 10, 8, 11}, 8, standard, {0}, bottom, true},
        {0, 1, true, 9, {7, 10, 8, 11, 9}, 9, standard, {0}, bottom, true},
        {0, 1, false, 9, {7, 10, 8, 11}, 7, standard, {0}, bottom, true},
        {0, 1, false, 1, {7, 10, 8, 11}, 7, standard, {0}, bottom, true},
        // Canada and Mexico: adult (and dual, aggregate), footnote locked.
        {1, 0, false, 1, {1}, 1, allStyles, {0, 1}, threeFootnotes, true},
        {1, 0, false, 2, {1}, 1, allStyles, {0, 1}, threeFootnotes, true},
        {1, 0, true, 5, {1, 6, 5}, 5, standard, {0}, threeFootnotes, true},
        {3, 0, true, 1, {1, 6, 5}, 1, allStyles, {0, 1}, threeFootnotes, true},
        {3, 0, false, 7, {1}, 1, allStyles, {0, 1}, threeFootnotes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "country " << c.country << " category " << c.category << " multi "
                                        << c.multi << " type " << c.type);
        // The constructor works the category out from the label type, but the table also pairs a
        // category with a type that does not belong to it, as type 1 with category 1. The case's
        // category is therefore written over the derived one before the refresh.
        GeneralRows rows(c.country, c.type, 0, 0, 1);
        static_cast<CXTPPropertyGridItemEnum*>(rows.Row(kRowCategory))->SetEnum(c.category);
        RefreshLabelTypeLists(rows.grid, c.multi);
        EXPECT_EQ(Entries(rows.Row(kRowLabelType)), c.types);
        EXPECT_EQ(EnumOf(rows.Row(kRowLabelType)), c.typeAfter);
        EXPECT_EQ(Entries(rows.Row(kRowStyle)), c.styles);
        EXPECT_EQ(Entries(rows.Row(kRowFormat)), c.formats);
        EXPECT_EQ(Entries(rows.Row(kRowFootnote)), c.footnotes);
        EXPECT_EQ(rows.Row(kRowFootnote)->GetReadOnly(), c.footnoteReadOnly);
    }
}

// One set of rows goes through four refreshes in a row, and each step starts from what the step
// before it left. The order matters: the return to type 2 at the end only works because type 2 was
// chosen before the category changed to supplement facts.
TEST(GeneralLabelRows, ValuesStayWhileTheyAreEntriesAndFallBackOtherwise)
{
    // Linear style, simplified format, footnote top right on a US adult label.
    GeneralRows rows(0, 1, 2, 1, 2);
    // The first refresh fills the lists. All three values given to the constructor are among the
    // entries of a US adult label (style 2, format 1, footnote 2), so none of them may move.
    RefreshLabelTypeLists(rows.grid, false);
    EXPECT_EQ(EnumOf(rows.Row(kRowStyle)), 2);
    EXPECT_EQ(EnumOf(rows.Row(kRowFormat)), 1);
    EXPECT_EQ(EnumOf(rows.Row(kRowFootnote)), 2);
    // The value text has to follow the enum number, since the text is what the row shows. Checked
    // once for a value that stayed and, further down, once for a value that the refresh replaced.
    EXPECT_EQ(rows.Row(kRowStyle)->GetValue(), QStringLiteral("Linear"));
    // Toddlers keep the style but lose the simplified format.
    static_cast<CXTPPropertyGridItemEnum*>(rows.Row(kRowLabelType))->SetEnum(2);
    // The toddler list of formats holds 0 alone, so the stored 1 is no longer an entry and drops
    // to 0. The style list is unchanged for this type, so 2 stays.
    RefreshLabelTypeLists(rows.grid, false);
    EXPECT_EQ(EnumOf(rows.Row(kRowStyle)), 2);
    EXPECT_EQ(EnumOf(rows.Row(kRowFormat)), 0);
    EXPECT_EQ(rows.Row(kRowFormat)->GetValue(), QStringLiteral("Full"));
    // Supplement facts: the footnote row offers the bottom alone and keeps
    // its value as it was.
    static_cast<CXTPPropertyGridItemEnum*>(rows.Row(kRowCategory))->SetEnum(1);
    RefreshLabelTypeLists(rows.grid, false);
    EXPECT_EQ(EnumOf(rows.Row(kRowLabelType)), 7);
    EXPECT_EQ(EnumOf(rows.Row(kRowStyle)), 0);
    // Here the row's value, 2, is not among its entries, which hold 1 alone. Code that reads this
    // row on a supplement label must not assume that its value can be found in its list. Unlike
    // the style row, it is locked rather than reset, which is what lets the old choice return
    // later.
    EXPECT_EQ(EnumOf(rows.Row(kRowFootnote)), 2);
    EXPECT_TRUE(rows.Row(kRowFootnote)->GetReadOnly());
    // Back to nutrition facts: the toddler label it left, the footnote
    // editable and still top right.
    static_cast<CXTPPropertyGridItemEnum*>(rows.Row(kRowCategory))->SetEnum(0);
    RefreshLabelTypeLists(rows.grid, false);
    // The refresh remembers the type that the change of category pushed aside. Without that memory
    // the value 7 would be missing from the nutrition list and the row would fall back to 1.
    EXPECT_EQ(EnumOf(rows.Row(kRowLabelType)), 2);
    EXPECT_EQ(EnumOf(rows.Row(kRowFootnote)), 2);
    EXPECT_FALSE(rows.Row(kRowFootnote)->GetReadOnly());
}

// The category, format and footnote rows are left out on purpose. The refresh must then do nothing
// at all rather than fill the rows it does find: the label type and style lists stay as empty as
// they were created.
TEST(GeneralLabelRows, MissingRowsLeaveTheListsAlone)
{
    CXTPPropertyGrid grid;
    CXTPPropertyGridItem* general = grid.AddCategory("General");
    general->AddChildItem(CreateCountryItem(0));
    general->AddChildItem(CreateLabelTypeItem(1));
    general->AddChildItem(CreateStyleItem(0));
    RefreshLabelTypeLists(grid, true);
    EXPECT_TRUE(Entries(grid.FindItem(kRowLabelType)).empty());
    EXPECT_TRUE(Entries(grid.FindItem(kRowStyle)).empty());
}

// The value follows the type where the country offers supplement facts: types 8 and 11 give
// category 1 in the United States. In Canada the same type 8 gives category 0, because 1 is no
// entry there and the row must not start on a value it does not offer.
TEST(GeneralLabelRows, CategoryOffersSupplementFactsOnlyInTheUnitedStates)
{
    const struct
    {
        int country, type;
        std::vector<std::intptr_t> entries;
        std::intptr_t value;
    } cases[] = {{0, 1, {0, 1}, 0}, {0, 8, {0, 1}, 1}, {0, 11, {0, 1}, 1}, {1, 8, {0}, 0}, {3, 1, {0}, 0}};
    for (const auto& c : cases) {
        // This row is not added to any grid, so the test owns it and frees it through the
        // unique_ptr at the end of each round.
        std::unique_ptr<CXTPPropertyGridItem> row(CreateCategoryItem(c.country, c.type));
        EXPECT_EQ(Entries(row.get()), c.entries) << c.country << "/" << c.type;
        EXPECT_EQ(EnumOf(row.get()), c.value) << c.country << "/" << c.type;
        EXPECT_EQ(row->GetID(), kRowCategory);
    }
}

// ---- on a database: the display rules, application texts and nutrients as the
// program loads them ----

class LabelSettingsDatabase : public korvana::test::BackendTest
{
protected:
    // The key under which the label, its name row and its option rows are stored. It differs from
    // the keys of the recipes and the blend in these tests, which start at 2'000'100, so a query
    // by this key finds the label's rows alone.
    static constexpr long kLabelKey = 2'000'777;

    // Builds the database, loads the lists and rules the pages read, then creates a US adult label
    // on top of them. The tables come first because the options and nutrient rows of the label are
    // made from what was loaded. A failed ASSERT leaves this method early and the test body does
    // not run, but TearDown still does.
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base class only leaves the base class's SetUp, so it has to be asked for
        // here. Returning now leaves the connection and the label null and installed_ false, and
        // TearDown works with that state.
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
        // The maker is global to the process, so the one found here is kept for TearDown. From
        // this point on there is something to put back, which is why installed_ is set directly
        // after it and not at the end of SetUp.
        previousMaker_ = InstallLabelOptionMaker();
        installed_ = true;
        // With both languages shown, the French and Spanish rows of the General page are visible
        // unless a test switches one off. The services keep the address of this member, so a test
        // may change preferences_ later and the pages built afterwards follow it.
        preferences_.ShowFrench = 1;
        preferences_.ShowSpanish = 1;
        previousPreferences_ = GetApplicationServices().GetPreferences();
        GetApplicationServices().SetPreferences(&preferences_);
        // Answers every message box with OK at once and keeps its text, so a test can compare
        // which warnings came and in what order. The handler holds this fixture's address and has
        // to be removed before the fixture goes.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return mfc::IDOK;
        });
        label_ = std::make_unique<CLabel>(kLabelKey, 0, CLabel::kDataType);
        // The lists are created before the name and the options are set, as they are for the items
        // the tests build: construction alone does not create them.
        label_->CreateLists();
        label_->SetName("Granola");
        // release hands the options over as a plain pointer, so from here the label owns them. The
        // nutrient rows are rebuilt afterwards because they belong to the options just set; the
        // tests that replace the options and then read rows keep to the same order.
        label_->SetLabelOption(CreateLabelOption(0, 1).release());
        label_->RebuildNutrientRows();
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, ?)",
                       {ado::Variant::FromI4(static_cast<std::int32_t>(kLabelKey)),
                        ado::Variant::FromString(L"Granola"), ado::Variant::FromI4(CLabel::kDataType)});
    }
    // Takes down in the reverse direction: first the callbacks, which may hold addresses of a
    // test's locals or of this fixture, then the label while the tables it was built from still
    // stand, then the global state, then the connection before the base class ends its part.
    void TearDown() override
    {
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        label_.reset();
        // When SetUp stopped early, the saved maker and preferences were never read from the
        // services, and restoring them would overwrite the real ones with empty values. The flag
        // keeps that from happening.
        if (installed_) {
            GetApplicationServices().SetPreferences(previousPreferences_);
            CLabelOption::InstallMaker(previousMaker_);
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            vdk::ClearNutrientInfoList();
            vdk::ClearMeasureInfoList();
        }
        conn_.reset();
        BackendTest::TearDown();
    }

    // Stores the label's options and answers every stored option row.
    std::vector<std::string> StoreAndReadOptions()
    {
        std::string error;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // After a failed save the method goes on and answers whatever rows it finds.
        EXPECT_EQ(label_->GetLabelOption()->SaveToDB(conn_, kLabelKey, error), 0) << error;
        std::vector<std::string> rows;
        for (const wchar_t* table : {L"LabelOptionSelected", L"LabelOptionNutrient", L"LabelOptionLanguage",
                                     L"LabelOptionNutrientComment", L"LabelOption"}) {
            _RecordsetPtr rs =
                conn_->Query(std::wstring(L"SELECT * FROM ") + table + L" WHERE PrimaryKey = ?",
                             {ado::Variant::FromI4(static_cast<std::int32_t>(kLabelKey))});
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                std::string row = win::WideToUtf8(table) + ":";
                ado::Fields* fields = rs->GetFields();
                for (long i = 0; i < fields->GetCount(); ++i) {
                    // Column names are put in lower case because the two backends need not report
                    // them in the same spelling. The parameter is an unsigned char since tolower
                    // is undefined for negative values, which a plain char may hold.
                    std::string name = win::WideToUtf8(fields->GetItem(i)->GetName());
                    std::transform(name.begin(), name.end(), name.begin(),
                                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                    // A row number would differ between two stores of the same options when the
                    // rows are written anew, and the comparison before and after Cancel would then
                    // fail without any option having changed.
                    if (name == "rowid")
                        continue;
                    const ado::Variant value = fields->GetItem(i)->GetValue();
                    // Text is taken as it is; anything else goes through double, so that a column
                    // one backend reports as an integer and the other as a floating number reads
                    // the same: 1 and 1.0 both become 1.000000. A value that is neither text nor a
                    // number, such as null, leaves the text empty.
                    double number = 0;
                    std::string text;
                    if (value.Type() == ado::VT_BSTR)
                        text = win::WideToUtf8(value.String());
                    else if (value.ToDouble(number))
                        text = std::to_string(number);
                    row += " " + name + "=" + text;
                }
                rows.push_back(row);
            }
        }
        // The queries name no order, so the rows may come back in any. Sorting makes equal
        // contents compare as equal vectors.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // A voluntary nutrient of an adult US panel that the label does not list.
    int UsVoluntaryCandidate() const
    {
        const std::unique_ptr<CLabelOptionStore> us = CreateLabelOption(0, 1);
        us->BuildNutrientRows();
        for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
            const int key = vdk::GetNutrientInfoAt(i).GetNutrientKey();
            // Both conditions are needed: a nutrient that the label lists already could not show
            // whether ticking it took effect.
            if (IsVoluntaryCandidate(*us, key) && !label_->IsVoluntaryNutrient(key))
                return key;
        }
        return -1;
    }

    _ConnectionPtr conn_;
    std::unique_ptr<CLabel> label_;
    CPreferences preferences_;
    IPreferences* previousPreferences_ = nullptr;
    CLabelOption::Maker previousMaker_;
    // True once the option maker has been replaced, and so the sign that TearDown has global state
    // to put back.
    bool installed_ = false;
    // The texts of the message boxes in the order they appeared. A test that runs several rounds
    // has to clear it between them, since the handler only appends.
    std::vector<std::string> messages_;
};

// Answers null both when the grid has no row of this id and when the row is of another kind,
// because a dynamic_cast of null is null as well.
CXTPPropertyGridItemBool* FindCheck(CXTPPropertyGrid& grid, int id)
{
    return dynamic_cast<CXTPPropertyGridItemBool*>(grid.FindItem(id));
}

// The name is emptied first so that the row has to show its placeholder. The last step shows the
// other half of that rule: applying the untouched rows must turn the placeholder back into an
// empty name and not store it as the name.
TEST_P(LabelSettingsDatabase, GeneralRowsComeFromTheLabelAndTheDisplayRules)
{
    label_->SetName("");
    CXTPPropertyGrid grid;
    AddGeneralLabelSettings(grid, *label_);
    ASSERT_EQ(grid.GetCategories()->GetCount(), 4);
    const QString captions[] = {"General", "U.S.", "Canada", "Mexico"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid.GetCategories()->GetAt(i)->GetCaption(), captions[i]);
    EXPECT_TRUE(grid.GetCategories()->GetAt(0)->IsExpanded());
    // The countries are the rule sets without the shared one, by their codes.
    EXPECT_EQ(Entries(grid.FindItem(kRowCountry)), (std::vector<std::intptr_t>{0, 1, 3}));
    EXPECT_FALSE(grid.FindItem(kRowCountry)->GetValue().isEmpty());
    EXPECT_EQ(grid.FindItem(labelsettings::kRowName)->GetValue(), QStringLiteral("<Enter Name Here>"));
    EXPECT_FALSE(grid.FindItem(labelsettings::kRowName)->IsHidden());
    // Canada's display choices come from their options' enumerations.
    ASSERT_NE(grid.FindItem(4000), nullptr);
    EXPECT_TRUE(grid.FindItem(4000)->HasChilds());
    EXPECT_GT(grid.FindItem(4000)->GetChilds()->GetAt(0)->GetConstraints()->GetCount(), 0);
    // Languages the user does not show are not offered.
    preferences_.ShowSpanish = 0;
    // A second grid is filled after the preference changed, because the first one was built while
    // Spanish was still shown. Row 19 stays visible as the counterpart to rows 20 and 28, which
    // go.
    CXTPPropertyGrid second;
    AddGeneralLabelSettings(second, *label_);
    EXPECT_FALSE(second.FindItem(19)->IsHidden());
    EXPECT_TRUE(second.FindItem(20)->IsHidden());
    EXPECT_TRUE(second.FindItem(28)->IsHidden());
    // Applying without editing stores the empty name again.
    ApplyAllGeneralLabelSettings(grid, *label_);
    EXPECT_EQ(label_->GetName(), "");
}

// Two applications of the page: one without an edit, which must leave the size switch alone, and
// one that changes style, footnote, type and texts together. The second is the hard case, because
// a new type replaces the options object that the other values have just been written to.
TEST_P(LabelSettingsDatabase, StyleFormatAndFootnoteReachTheOptionsBeforeTheCountryChanges)
{
    const bool sizeBefore = label_->GetProgramCalculatesLabelSize();
    {
        // Nothing edited: option 506 stays as it was.
        label_->SetProgramCalculatesLabelSize(false);
        CXTPPropertyGrid grid;
        AddGeneralLabelSettings(grid, *label_);
        // The refresh follows the filling of the grid as it does on the page. Skipping it would
        // leave the rows without lists, which is not the state in which a user presses OK.
        RefreshLabelTypeLists(grid, false);
        ApplyAllGeneralLabelSettings(grid, *label_);
        EXPECT_FALSE(label_->GetProgramCalculatesLabelSize());
        EXPECT_EQ(label_->GetCountry(), 0);
    }
    CXTPPropertyGrid grid;
    AddGeneralLabelSettings(grid, *label_);
    RefreshLabelTypeLists(grid, false);
    static_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(kRowStyle))->SetEnum(1);
    static_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(kRowFootnote))->SetEnum(3);
    static_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(kRowLabelType))->SetEnum(2);
    // Text rows are numbered from the base id plus the language: 1 is English, 2 is French, 3 is
    // Spanish. The same numbers are used when the label is asked for its serving size below.
    grid.FindItem(labelsettings::kRowServingSize + 1)->SetValue("1 cup");
    grid.FindItem(labelsettings::kRowServingSize + 2)->SetValue("1 tasse");
    // Kept to compare addresses and nothing else. Applying the new type gives the label another
    // options object, so this pointer must not be followed after the next line.
    CLabelOptionStore* before = label_->GetLabelOption();
    ApplyAllGeneralLabelSettings(grid, *label_);
    // The new toddlers' options took the style, footnote and texts written
    // into the old ones, and the size is to be worked out again.
    EXPECT_NE(label_->GetLabelOption(), before);
    EXPECT_EQ(label_->GetCountry(), 0);
    EXPECT_EQ(label_->GetLabelType(), 2);
    EXPECT_EQ(label_->GetLabelElementType(), 1);
    EXPECT_EQ(label_->GetFootnoteOrientation(), 3);
    EXPECT_TRUE(label_->GetProgramCalculatesLabelSize());
    EXPECT_EQ(label_->GetServingSize(1), "1 cup");
    EXPECT_EQ(label_->GetServingSize(2), "1 tasse");
    EXPECT_EQ(label_->GetName(), "Granola");
    label_->SetProgramCalculatesLabelSize(sizeBefore);
}

// The recipes of an advanced label took the label's texts when they were
// added: the texts changed on the General page, once and again, reach those
// items and their stored rows, so that what reads an item's text prints what
// the page shows; an item's own text stays.
TEST_P(LabelSettingsDatabase, ChangedLabelTextsReachTheItemsThatTookThem)
{
    // Pairs each row of the General page with the getter and setter of the item's matching text,
    // so one loop covers the three texts. Row 26 is already the English heading row and takes no
    // language offset, unlike the other two, which add 1 to their base id.
    const struct
    {
        int row;
        std::string (CLabelItemInterface::*get)(int) const;
        void (CLabelItemInterface::*set)(const std::string&, int);
    } texts[] = {
        {labelsettings::kRowServingsPerContainer + 1, &CLabelItemInterface::GetServingsPerContainer,
         &CLabelItemInterface::SetServingsPerContainer},
        {labelsettings::kRowServingSize + 1, &CLabelItemInterface::GetServingSize,
         &CLabelItemInterface::SetServingSize},
        {26, &CLabelItemInterface::GetAlternateHeading, &CLabelItemInterface::SetAlternateHeading},
    };
    // The two items differ in their key alone. The first will hold the label's text, the second a
    // text of its own, so each change on the page is checked for reaching the one and sparing the
    // other.
    for (const int key : {2'000'100, 2'000'101}) {
        auto item =
            std::make_unique<CLabelItem>(key, 1, 2, label_test::MakeRecipe("Seed bar", {{0, 150}}, 30, key));
        item->CreateLists();
        ASSERT_TRUE(label_->AddLabelItem(std::move(item)));
    }
    CLabelItemInterface& took = *label_->GetLabelItem(0);
    CLabelItemInterface& own = *label_->GetLabelItem(1);
    for (const auto& text : texts) {
        SCOPED_TRACE(text.row);
        (took.*text.set)("", 1);
        (own.*text.set)("its own", 1);
        // Two texts, one after the other: the first item goes from empty to "about 3" and then to
        // "about 4". The second step is the one that matters, since it shows that an item which
        // followed the label once keeps following it. The grid is built anew each time, like a
        // page opened again.
        for (const char* typed : {"about 3", "about 4"}) {
            CXTPPropertyGrid grid;
            AddGeneralLabelSettings(grid, *label_);
            grid.FindItem(text.row)->SetValue(QString::fromLatin1(typed));
            ApplyAllGeneralLabelSettings(grid, *label_);
            EXPECT_EQ((took.*text.get)(1), typed);
            EXPECT_EQ((own.*text.get)(1), "its own");
        }
        // Stored and read back.
        std::string error;
        // The round trip goes through a new item with the same key, so the text that comes back
        // can only have come from the database. The new item needs its lists before it loads, like
        // any other.
        ASSERT_EQ(took.SaveLanguage(conn_, kLabelKey, took.GetKey(), error), 0) << error;
        CLabelItem read(took.GetKey(), 1, 2);
        read.CreateLists();
        ASSERT_EQ(read.LoadLanguage(conn_, kLabelKey, took.GetKey(), error), 0) << error;
        EXPECT_EQ((read.*text.get)(1), "about 4");
    }
    // Each output that reads the count says the last text, never the first:
    // the item's count line as the generators build it, the panel, the
    // exchange file's item and the label's own line the page and the
    // exports print.
    CNutritionFactsPanel panel;
    // This part runs after the loop, when the servings count was last set to "about 4". The panel
    // is built from the label as it stands, without saving first.
    ASSERT_TRUE(panel.Build(nullptr, *label_, 1.0));
    // A memory device context is enough to read the panel's lines; no window is needed.
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    std::string panelText;
    for (const std::string& panelLine : GetPanelTextLines(dc, *panel.GetRoot()))
        panelText += panelLine + "\n";
    CXMLDataNode exchanged("advancedLabel");
    CXMLAdvancedLabel::WriteLabelItem(exchanged, took);
    CXMLDataNode* itemNode = exchanged.FindFirstChild("labelItem");
    ASSERT_NE(itemNode, nullptr);
    CXMLDataNode* itemTexts = itemNode->FindFirstChild("labelItemLanguage");
    ASSERT_NE(itemTexts, nullptr);
    // Four independent routes to the same count. Each must contain the last text and must not
    // contain the first, because an output that joined the label's and the item's texts could hold
    // both and would pass the first check alone.
    const struct
    {
        const char* output;
        std::string text;
    } outputs[] = {
        {"count line", label_->GetLabelOption()->BuildServingsPerContainerText(*label_, 0)},
        {"panel", panelText},
        {"exchange file", itemTexts->GetAttribute("labelItemLanguageServingsPerContainer")},
        {"label's line", label_->GetServingsPerContainerLine(1)},
    };
    for (const auto& output : outputs) {
        EXPECT_NE(output.text.find("about 4"), std::string::npos) << output.output << ": " << output.text;
        EXPECT_EQ(output.text.find("about 3"), std::string::npos) << output.output << ": " << output.text;
    }
}

// The sheet writes to the label while it is open, whenever a page is left, so Cancel has to undo
// changes that were already made. The test drives both endings over the same edits and compares
// the stored rows with those taken at the start.
TEST_P(LabelSettingsDatabase, RecipeSheetOkSwitchesToCanadaAndCancelLeavesStoredOptions)
{
    const std::vector<std::string> stored = StoreAndReadOptions();
    ASSERT_FALSE(stored.empty());
    // Chosen as a candidate of the US panel and ticked again after the change to Canada in the
    // second half, so it has to appear on the voluntary page in both.
    const int voluntary = UsVoluntaryCandidate();
    ASSERT_GE(voluntary, 0);

    // Cancel after changing the country, leaving the general page and ticking
    // a voluntary nutrient on a page that was left again.
    {
        CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
        sheet.AddPages(false);
        // General, Format Options, Nutrient Options, Voluntary Nutrients,
        // Object Properties, Supplement Facts and the two supplement nutrient
        // pages.
        ASSERT_EQ(sheet.GetPageCount(), 8);
        EXPECT_EQ(sheet.GetPage(4)->GetDialogTemplateId(), 43);
        EXPECT_EQ(sheet.GetPage(6)->GetDialogTemplateId(), 2103);
        EXPECT_EQ(sheet.GetPage(7)->GetDialogTemplateId(), 2104);
        // The runner takes the user's place while DoModal runs. It is a lambda of its own, so an
        // ASSERT inside it ends the runner but not the test; the result of DoModal and the checks
        // after it are still evaluated.
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet.GetPage(0));
            ASSERT_NE(general, nullptr);
            // OnValueChanged with an entry's text is the path a user's choice takes, and it is
            // what makes the page refresh the lists that depend on the row. SetEnum on the row
            // changes the value but is used in these tests with a separate refresh. Entry 1 of the
            // country list is Canada.
            general->GetGrid()
                ->FindItem(kRowCountry)
                ->OnValueChanged(
                    general->GetGrid()->FindItem(kRowCountry)->GetConstraints()->GetAt(1)->GetText());
            // Turning to another page saves the one being left, so the change of country reaches
            // the label here, before the voluntary page is shown.
            ASSERT_TRUE(sheet.SetActivePage(3));
            auto* page = dynamic_cast<CLabelSettingsVoluntaryXTP*>(sheet.GetPage(3));
            FindCheck(*page->GetGrid(), voluntary)->SetBool(true);
            // Leaving the voluntary page writes the tick to the label, as the next line confirms.
            // Only with that done does Cancel have something to take back on this page.
            ASSERT_TRUE(sheet.SetActivePage(0));
            EXPECT_TRUE(label_->IsVoluntaryNutrient(voluntary));
            sheet.PressButton(mfc::PSBTN_CANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), mfc::IDCANCEL);
        EXPECT_EQ(sheet.GetActivePageAtOK(), 0);
    }
    // After Cancel the label in memory must be as before, and so must what it would store: the
    // rows read now have to equal the first reading, column by column.
    EXPECT_EQ(label_->GetCountry(), 0);
    EXPECT_FALSE(label_->IsVoluntaryNutrient(voluntary));
    EXPECT_EQ(StoreAndReadOptions(), stored);

    // OK on the voluntary page: Canada, bilingual, the nutrient listed.
    {
        CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
        sheet.AddPages(false);
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet.GetPage(0));
            CXTPPropertyGridItem* country = general->GetGrid()->FindItem(kRowCountry);
            // The entry is looked up by its data value instead of its place, so this half does not
            // depend on the order of the countries. A negative index means the country is not
            // offered.
            const int canada = country->GetConstraints()->FindConstraintByData(1);
            ASSERT_GE(canada, 0);
            country->OnValueChanged(country->GetConstraints()->GetAt(canada)->GetText());
            // Canada has nutrition facts only.
            EXPECT_EQ(Entries(general->GetGrid()->FindItem(kRowCategory)), (std::vector<std::intptr_t>{0}));
            EXPECT_EQ(Entries(general->GetGrid()->FindItem(kRowLabelType)), (std::vector<std::intptr_t>{1}));
            EXPECT_TRUE(general->GetGrid()->FindItem(kRowFootnote)->GetReadOnly());
            ASSERT_TRUE(sheet.SetActivePage(3));
            auto* page = dynamic_cast<CLabelSettingsVoluntaryXTP*>(sheet.GetPage(3));
            FindCheck(*page->GetGrid(), voluntary)->SetBool(true);
            // OK is pressed while the voluntary page is active, so the tick is saved by OK itself
            // and not by turning a page. The sheet must then report 3 as the page it was closed
            // from.
            sheet.PressButton(mfc::PSBTN_OK);
        });
        EXPECT_EQ(sheet.DoModal(), mfc::IDOK);
        EXPECT_EQ(sheet.GetActivePageAtOK(), 3);
    }
    EXPECT_EQ(label_->GetCountry(), 1);
    EXPECT_TRUE(label_->IsBilingual());
    EXPECT_TRUE(label_->IsVoluntaryNutrient(voluntary));
    EXPECT_NE(StoreAndReadOptions(), stored);
}

// Every change of category, country and kind the General page offers, made
// with OK, gives a panel that declares its rows: a supplement panel its
// elements seeded from the nutrients it must declare (kept when it has some
// already), a nutrition panel its table's rows, each printing its values.
TEST_P(LabelSettingsDatabase, EveryChangeOfCategoryAndKindShowsAPanelWithItsDeclaredRows)
{
    auto item = std::make_unique<CLabelItem>(
        2'000'100, 1, 2,
        label_test::MakeRecipe("Muffin", {{0, 250}, {1, 5}, {2, 30}, {17, 12}, {60, 300}}, 62));
    item->CreateLists();
    ASSERT_TRUE(label_->AddLabelItem(std::move(item)));
    // The changes are made one after the other on the same label, so each line starts from the
    // kind the line before it left. The order is part of the test: entries 3, 4 and 5 go from one
    // supplement kind straight to another, and there the number of elements is checked to stay.
    const struct Change
    {
        int country;
        int category;
        int labelType;
    } changes[] = {
        {0, 1, 10}, {0, 0, 1},  {0, 1, ulvo::kLabelSupplementFacts},
        {0, 1, 8},  {0, 1, 11}, {0, 1, 7},
        {0, 0, 2},  {0, 0, 3},  {0, 0, 4},
        {0, 1, 10}, {1, 0, 1},  {0, 1, 11},
        {3, 0, 1},  {0, 1, 7},
    };
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (const Change& change : changes) {
        SCOPED_TRACE("country " + std::to_string(change.country) + ", type " +
                     std::to_string(change.labelType));
        // The supplement kinds are the types from 7 up, so one comparison is enough to tell them
        // from the nutrition kinds. Both values have to be read before the sheet opens, because OK
        // may replace the options.
        const bool wasSupplement = label_->GetLabelType() >= ulvo::kLabelSupplementFacts;
        const int elementsBefore = label_->GetLabelOption()->GetSupplementElementArray().GetCount();
        {
            CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
            sheet.AddPages(false);
            mfc::SetDialogRunner([&](mfc::CDialog&) {
                auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet.GetPage(0));
                ASSERT_NE(general, nullptr);
                // Chooses an entry as a user would and leaves the row untouched when it already
                // has the value. The calls below must keep their order: the country decides which
                // categories are offered and the category decides the kinds, so a kind asked for
                // too early would not be in the list.
                const auto choose = [&](int id, int value) {
                    CXTPPropertyGridItem* row = general->GetGrid()->FindItem(id);
                    ASSERT_NE(row, nullptr);
                    if (EnumOf(row) == value)
                        return;
                    const int index = row->GetConstraints()->FindConstraintByData(value);
                    ASSERT_GE(index, 0) << "row " << id << " offers " << value;
                    row->OnValueChanged(row->GetConstraints()->GetAt(index)->GetText());
                };
                choose(kRowCountry, change.country);
                choose(kRowCategory, change.category);
                // The kind the category chose first stays when it is the one
                // wanted: OK takes it as the user left it.
                choose(kRowLabelType, change.labelType);
                sheet.PressButton(mfc::PSBTN_OK);
            });
            ASSERT_EQ(sheet.DoModal(), mfc::IDOK);
        }
        ASSERT_EQ(label_->GetCountry(), change.labelType >= ulvo::kLabelSupplementFacts ? 0 : change.country);
        ASSERT_EQ(label_->GetLabelType(), change.labelType);
        // The reference is taken after the sheet has closed. One taken before could belong to
        // options that the change of kind has replaced.
        CSupplementNutrientArray& elements = label_->GetLabelOption()->GetSupplementElementArray();
        if (change.labelType >= ulvo::kLabelSupplementFacts) {
            if (wasSupplement && elementsBefore > 0) {
                EXPECT_EQ(elements.GetCount(), elementsBefore) << "the user's elements stay";
            }
            ASSERT_GT(elements.GetCount(), 0);
            for (int i = 0; i < elements.GetCount(); ++i)
                EXPECT_TRUE(label_->IsMandatoryNutrient(elements.GetAt(i)->GetItemKey().GetNutrientKey()));
        }
        CNutritionFactsPanel panel;
        ASSERT_TRUE(panel.Build(nullptr, *label_, 1.0));
        // The user takes the last nutrient off the first list: the changes
        // after keep the list the user made.
        if (&change == &changes[0])
            elements.RemoveAt(elements.GetCount() - 1);
        std::string text;
        for (const std::string& line : GetPanelTextLines(dc, *panel.GetRoot()))
            text += line + "\n";
        // Runs of spaces and line ends become single spaces, so a nutrient name that the panel
        // breaks over two lines is still found.
        text = QString::fromStdString(text).simplified().toStdString();
        // Total fat is declared on every kind; its name is the panel's own.
        CLabelNutrientRow fat;
        ASSERT_TRUE(label_->GetNutrientRow(fat, 17));
        EXPECT_NE(text.find(fat.GetName(label_->GetPrimaryLanguage())), std::string::npos) << text;
        EXPECT_FALSE(panel.GetPrintedValues().empty()) << text;
        // Other findings of the check are passed over here. This test asks for one thing alone:
        // that the panel declares its nutrients.
        for (const std::string& fault : CheckPanelValues(*label_, panel))
            EXPECT_FALSE(fault.starts_with("The panel declares no nutrient")) << text;
    }
    // Every element taken off: the panel that declares nothing is said so.
    label_->GetLabelOption()->GetSupplementElementArray().Clear();
    CNutritionFactsPanel empty;
    ASSERT_TRUE(empty.Build(nullptr, *label_, 1.0));
    EXPECT_EQ(CheckPanelValues(*label_, empty),
              std::vector<std::string>{
                  "The panel declares no nutrient: it prints its title, serving lines and headings alone"});
}

// A label opened as any kind the General page starts from (each United
// States kind, Canada, Mexico), its category then set to Supplement Facts
// with OK: the supplement panel declares the nutrients it must, the
// Supplement Nutrients page lists them and the panel prints their rows.
// The user looked at the (still empty) Supplement Nutrients page first, and
// presses OK on the General page or after turning to that page again.
TEST_P(LabelSettingsDatabase, SupplementFactsChosenFromEveryKindSeedsItsElements)
{
    auto item = std::make_unique<CLabelItem>(
        2'000'100, 1, 2,
        label_test::MakeRecipe("Muffin", {{0, 250}, {1, 5}, {2, 30}, {17, 12}, {60, 300}}, 62));
    item->CreateLists();
    ASSERT_TRUE(label_->AddLabelItem(std::move(item)));
    const struct Start
    {
        int country;
        int labelType;
    } starts[] = {{0, ulvo::kLabelStandardAdult},    {0, ulvo::kLabelChildren1To4}, {0, ulvo::kLabelInfants},
                  {0, ulvo::kLabelChildrenCombined}, {0, ulvo::kLabelAggregate},    {0, ulvo::kLabelDual},
                  {ulvo::kCountryCanada, 1},         {ulvo::kCountryMexico, 1}};
    // The page's place in the sheet. The runner compares the dialog template at this index before
    // using it, so a page added in front of it fails there and not in a later, less clear check.
    constexpr int kSupplementNutrientsPage = 6;
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (const Start& start : starts) {
        // Each start runs twice because the two endings reach the elements by different ways: OK
        // on the General page has to seed them while closing, whereas turning to the supplement
        // page needs them already seeded in order to list them.
        for (const bool okOnSupplementPage : {false, true}) {
            SCOPED_TRACE("from country " + std::to_string(start.country) + ", type " +
                         std::to_string(start.labelType) +
                         (okOnSupplementPage ? ", OK on the supplement page" : ", OK on the General page"));
            // The label as it is read from the database: its kind's options, built.
            label_->SetLabelOption(CreateLabelOption(start.country, start.labelType).release());
            label_->RebuildNutrientRows();
            // The round means nothing unless it starts without elements. The options were set anew
            // above, so nothing from the round before can be left in them.
            ASSERT_EQ(label_->GetLabelOption()->GetSupplementElementArray().GetCount(), 0);
            // Stays -1 in the rounds that press OK on the General page, where the rows of the
            // supplement page are not counted.
            int listed = -1;
            {
                CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
                sheet.AddPages(false);
                mfc::SetDialogRunner([&](mfc::CDialog&) {
                    ASSERT_EQ(sheet.GetPage(kSupplementNutrientsPage)->GetDialogTemplateId(), 2103);
                    // The page is visited while the label is still a nutrition label, so its grid
                    // is built empty. The second visit below must show the seeded elements and not
                    // this first state.
                    ASSERT_TRUE(sheet.SetActivePage(kSupplementNutrientsPage));
                    ASSERT_TRUE(sheet.SetActivePage(0));
                    auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet.GetPage(0));
                    ASSERT_NE(general, nullptr);
                    // Country before category: from Canada or Mexico the category list holds 0
                    // alone until the United States are chosen. The label type is not chosen at
                    // all, which is why the checks after the sheet expect the first supplement
                    // kind.
                    for (const auto& [id, value] : {std::pair{kRowCountry, 0}, std::pair{kRowCategory, 1}}) {
                        CXTPPropertyGridItem* row = general->GetGrid()->FindItem(id);
                        ASSERT_NE(row, nullptr);
                        if (EnumOf(row) == value)
                            continue;
                        const int index = row->GetConstraints()->FindConstraintByData(value);
                        ASSERT_GE(index, 0) << "row " << id << " offers " << value;
                        row->OnValueChanged(row->GetConstraints()->GetAt(index)->GetText());
                    }
                    if (okOnSupplementPage) {
                        ASSERT_TRUE(sheet.SetActivePage(kSupplementNutrientsPage));
                        auto* page =
                            dynamic_cast<CUlvoOptionsPageXTP*>(sheet.GetPage(kSupplementNutrientsPage));
                        ASSERT_NE(page, nullptr);
                        ASSERT_EQ(page->GetGrid()->GetCategories()->GetCount(), 1);
                        listed = page->GetGrid()->GetCategories()->GetAt(0)->GetChilds()->GetCount();
                        // Saves a picture of the sheet when the environment variable names a
                        // folder, for the toddler start alone. It has no part in the result of the
                        // test.
                        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
                            !shots.isEmpty() && start.labelType == ulvo::kLabelChildren1To4)
                            sheet.grab().save(shots +
                                              QStringLiteral("/supplement-nutrients-from-toddler.png"));
                    }
                    sheet.PressButton(mfc::PSBTN_OK);
                });
                ASSERT_EQ(sheet.DoModal(), mfc::IDOK);
            }
            ASSERT_EQ(label_->GetLabelType(), ulvo::kLabelSupplementFacts);
            const CSupplementNutrientArray& elements = label_->GetLabelOption()->GetSupplementElementArray();
            ASSERT_GT(elements.GetCount(), 0);
            if (okOnSupplementPage) {
                EXPECT_EQ(listed, elements.GetCount()) << "the page lists the label's elements";
            }
            // Seeding must take mandatory nutrients and no others, so each element's nutrient is
            // asked of the label as it is after OK.
            for (int i = 0; i < elements.GetCount(); ++i)
                EXPECT_TRUE(label_->IsMandatoryNutrient(elements.GetAt(i)->GetItemKey().GetNutrientKey()));
            CNutritionFactsPanel panel;
            ASSERT_TRUE(panel.Build(nullptr, *label_, 1.0));
            std::string text;
            for (const std::string& line : GetPanelTextLines(dc, *panel.GetRoot()))
                text += line + "\n";
            CLabelNutrientRow fat;
            ASSERT_TRUE(label_->GetNutrientRow(fat, 17));
            EXPECT_NE(text.find(fat.GetName(label_->GetPrimaryLanguage())), std::string::npos) << text;
            for (const std::string& fault : CheckPanelValues(*label_, panel))
                EXPECT_FALSE(fault.starts_with("The panel declares no nutrient")) << text;
        }
    }
}

// Supplement Facts chosen on the General page from every kind a label starts
// as (the options of a Nutrition Facts kind, which set no supplement
// decimals): each vitamin and mineral prints an amount that works out to the
// %DV beside it, never "0 mg" beside a %DV above 0, and the panel's check
// finds no lines that contradict each other. Back to Nutrition Facts, a
// United States label returns to the kind it left, not to the adult one.
TEST_P(LabelSettingsDatabase, SupplementFactsFromEveryKindPrintsAmountsItsPercentDVAgreesWith)
{
    // Per serving: thiamin 0.2336 mg (16 % of 1.5 mg), vitamin C 1.38 mg
    // (2 % of 60 mg), iron 1.39 mg (8 % of 18 mg).
    auto item = std::make_unique<CLabelItem>(
        2'000'100, 1, 2,
        label_test::MakeRecipe(
            "Toddler mix",
            {{0, 120}, {1, 3}, {2, 20}, {17, 3}, {60, 50}, {30, 0.2336}, {37, 1.38}, {53, 1.39}}, 30));
    item->CreateLists();
    ASSERT_TRUE(label_->AddLabelItem(std::move(item)));
    const struct Start
    {
        int country;
        int labelType;
    } starts[] = {{0, ulvo::kLabelStandardAdult}, {0, ulvo::kLabelChildren1To4},
                  {0, ulvo::kLabelInfants},       {0, ulvo::kLabelChildrenCombined},
                  {ulvo::kCountryCanada, 1},      {ulvo::kCountryMexico, 1}};
    // Does nothing when the row already has the value, otherwise goes through the entry's text so
    // that the page refreshes its dependent rows. The lambda returns nothing, which the ASSERT
    // macros inside it require.
    const auto choose = [](CXTPPropertyGrid& grid, int id, int value) {
        CXTPPropertyGridItem* row = grid.FindItem(id);
        ASSERT_NE(row, nullptr);
        if (EnumOf(row) == value)
            return;
        const int index = row->GetConstraints()->FindConstraintByData(value);
        ASSERT_GE(index, 0) << "row " << id << " offers " << value;
        row->OnValueChanged(row->GetConstraints()->GetAt(index)->GetText());
    };
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (const Start& start : starts) {
        SCOPED_TRACE("from country " + std::to_string(start.country) + ", type " +
                     std::to_string(start.labelType));
        label_->SetLabelOption(CreateLabelOption(start.country, start.labelType).release());
        label_->RebuildNutrientRows();
        {
            CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
            sheet.AddPages(false);
            mfc::SetDialogRunner([&](mfc::CDialog&) {
                auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet.GetPage(0));
                ASSERT_NE(general, nullptr);
                // For the United States starts this line changes nothing; for Canada and Mexico it
                // is what brings the supplement category into the list that the next line chooses
                // from.
                choose(*general->GetGrid(), kRowCountry, 0);
                choose(*general->GetGrid(), kRowCategory, 1);
                sheet.PressButton(mfc::PSBTN_OK);
            });
            ASSERT_EQ(sheet.DoModal(), mfc::IDOK);
        }
        ASSERT_EQ(label_->GetLabelType(), ulvo::kLabelSupplementFacts);
        // Thiamin is no mandatory nutrient: the user adds it.
        label_->GetLabelOption()->AddSupplementElement(CreateSupplementElement(kSupplementStandard, 30, 30));
        CNutritionFactsPanel panel;
        ASSERT_TRUE(panel.Build(nullptr, *label_, 1.0));
        std::string text;
        for (const std::string& line : GetPanelTextLines(dc, *panel.GetRoot()))
            text += line + "\n";
        text = QString::fromStdString(text).simplified().toStdString();
        // The printed amounts have to give the same percentage as the exact ones. Thiamin 0.2336
        // prints as 0.234, and 0.234 of 1.5 is 15.6, so 16; vitamin C 1.4 of 60 is 2.3, so 2; iron
        // 1.4 of 18 is 7.8, so 8. Thiamin rounded to one decimal would be 0.2, or 13, and would
        // disagree.
        for (const char* line : {"Thiamin 0.234 mg 16%", "Vitamin C 1.4 mg 2%", "Iron 1.4 mg 8%"})
            EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
        // Looks for one word in the findings, so other findings do not fail the test, but each one
        // that speaks of a contradiction is printed in full.
        for (const std::string& fault : CheckPanelValues(*label_, panel))
            EXPECT_EQ(fault.find("contradict"), std::string::npos) << fault;

        // Back to Nutrition Facts.
        {
            // A new sheet, not the one that made the change. The kind to return to must therefore
            // be kept somewhere that outlives the sheet and its rows.
            CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
            sheet.AddPages(false);
            mfc::SetDialogRunner([&](mfc::CDialog&) {
                auto* general = dynamic_cast<CLabelSettingsGeneralXTP*>(sheet.GetPage(0));
                ASSERT_NE(general, nullptr);
                choose(*general->GetGrid(), kRowCategory, 0);
                sheet.PressButton(mfc::PSBTN_OK);
            });
            ASSERT_EQ(sheet.DoModal(), mfc::IDOK);
        }
        // In another opening of the sheet as well: the kind it left (a
        // Canadian or Mexican label left an adult one).
        EXPECT_EQ(label_->GetLabelType(), start.country == 0 ? start.labelType : ulvo::kLabelStandardAdult);
        EXPECT_EQ(label_->GetCountry(), 0);
    }
}

// Within one opening of the General page: to Supplement Facts and back
// gives the Nutrition Facts kind the label had, for every kind that has a
// Supplement Facts category; a kind the country list no longer offers falls
// back to adult.
TEST(GeneralLabelRows, BackFromSupplementFactsComesToTheKindItLeft)
{
    // These are the kinds offered without several items, so each can be restored after the last
    // refresh, which also runs with false. The dual kind needs its own case below.
    for (const int type : {ulvo::kLabelStandardAdult, ulvo::kLabelChildren1To4, ulvo::kLabelInfants,
                           ulvo::kLabelChildrenCombined}) {
        SCOPED_TRACE(type);
        GeneralRows rows(0, type, 0, 0, 1);
        RefreshLabelTypeLists(rows.grid, false);
        auto* category = static_cast<CXTPPropertyGridItemEnum*>(rows.Row(kRowCategory));
        category->SetEnum(1);
        RefreshLabelTypeLists(rows.grid, false);
        EXPECT_EQ(EnumOf(rows.Row(kRowLabelType)), ulvo::kLabelSupplementFacts);
        // Moves on to another supplement kind and refreshes again before going back. The
        // remembered kind must be the nutrition one; a refresh that noted every type it saw would
        // remember the split kind here and then fall back to adult.
        static_cast<CXTPPropertyGridItemEnum*>(rows.Row(kRowLabelType))->SetEnum(ulvo::kLabelSupplementSplit);
        RefreshLabelTypeLists(rows.grid, false);
        category->SetEnum(0);
        RefreshLabelTypeLists(rows.grid, false);
        EXPECT_EQ(EnumOf(rows.Row(kRowLabelType)), type);
    }
    // A dual label on a page of one item is not offered: adult.
    GeneralRows dual(0, ulvo::kLabelDual, 0, 0, 1);
    // Several items are allowed for the first two refreshes, so the dual kind is offered and can
    // be remembered. The last refresh runs without them: the remembered 6 is then no entry of the
    // list 1, 3, 2, 4, and the first entry, adult, is taken.
    RefreshLabelTypeLists(dual.grid, true);
    static_cast<CXTPPropertyGridItemEnum*>(dual.Row(kRowCategory))->SetEnum(1);
    RefreshLabelTypeLists(dual.grid, true);
    static_cast<CXTPPropertyGridItemEnum*>(dual.Row(kRowCategory))->SetEnum(0);
    RefreshLabelTypeLists(dual.grid, false);
    EXPECT_EQ(EnumOf(dual.Row(kRowLabelType)), ulvo::kLabelStandardAdult);
}

// Canada and Mexico offer Nutrition Facts alone, and the Category row says
// why in its description and tip; the United States row says nothing of it.
TEST(GeneralLabelRows, ACountryWithoutSupplementFactsSaysWhy)
{
    for (const int country : {0, int{ulvo::kCountryCanada}, int{ulvo::kCountryMexico}}) {
        SCOPED_TRACE(country);
        std::unique_ptr<CXTPPropertyGridItem> row(CreateCategoryItem(country, 1));
        // Two entries for the United States and one for the others. The reason given in the
        // description belongs to the missing second entry, so both are checked on the same row.
        EXPECT_EQ(Entries(row.get()).size(), country == 0 ? 2u : 1u);
        const std::string description = row->GetDescription().toStdString();
        if (country == 0) {
            EXPECT_EQ(description.find("No Supplement Facts"), std::string::npos) << description;
            continue;
        }
        const std::string name = country == ulvo::kCountryCanada ? "Canada" : "Mexico";
        EXPECT_NE(description.find("No Supplement Facts here"), std::string::npos) << description;
        EXPECT_NE(description.find(name + "'s labelling rules give no such panel"), std::string::npos)
            << description;
        EXPECT_NE(description.find("choose the United States"), std::string::npos) << description;
        // The tip is compared with the function that words it, so the wording can change in one
        // place; the description is checked for its key phrases instead.
        EXPECT_EQ(row->GetTooltip(), SupplementFactsNotOfferedText(country));
    }
    // The country changes on the page: the row follows.
    std::unique_ptr<CXTPPropertyGridItem> row(CreateCategoryItem(ulvo::kCountryCanada, 1));
    // Filling the list again on an existing row must also take back the explanation that was set
    // for Canada. Otherwise the row would offer supplement facts and still say that there are
    // none.
    FillCategoryList(0, *row);
    EXPECT_EQ(row->GetDescription().toStdString().find("No Supplement Facts"), std::string::npos);
    EXPECT_TRUE(row->GetTooltip().isEmpty());
}

// Works the expected category of each nutrient out from three reference option sets and looks the
// row up in the page. The sheet is cancelled, so the label keeps its nutrients.
TEST_P(LabelSettingsDatabase, VoluntaryPageListsEachCandidateOnceInItsCountriesCategory)
{
    CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
    sheet.AddPages(false);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        ASSERT_TRUE(sheet.SetActivePage(3));
        auto* page = dynamic_cast<CLabelSettingsVoluntaryXTP*>(sheet.GetPage(3));
        CXTPPropertyGrid& grid = *page->GetGrid();
        EXPECT_EQ(grid.GetPropertySort(), toolkit::PropertySort::Alphabetical);
        ASSERT_EQ(grid.GetCategories()->GetCount(), 4);
        // The order United States, Canada, Mexico is that of the arguments of VoluntaryCategoryOf;
        // swapping two of them would move nutrients to the wrong category. The rows have to be
        // built before a set can be asked about candidates.
        std::array<std::unique_ptr<CLabelOptionStore>, 3> references{
            CreateLabelOption(0, 1), CreateLabelOption(1, 1), CreateLabelOption(3, 1)};
        for (auto& reference : references)
            reference->BuildNutrientRows();
        int listed = 0;
        for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
            const int key = vdk::GetNutrientInfoAt(i).GetNutrientKey();
            const int expected = VoluntaryCategoryOf(IsVoluntaryCandidate(*references[0], key),
                                                     IsVoluntaryCandidate(*references[1], key),
                                                     IsVoluntaryCandidate(*references[2], key));
            CXTPPropertyGridItem* row = nullptr;
            // All four categories are searched, not just the expected one, so a nutrient that
            // belongs nowhere is caught wherever it turns up, and one in the wrong category fails
            // on its parent.
            for (int c = 0; c < 4 && row == nullptr; ++c)
                row = grid.GetCategories()->GetAt(c)->GetChilds()->FindItem(key);
            if (expected < 0) {
                EXPECT_EQ(row, nullptr) << key;
                continue;
            }
            ++listed;
            ASSERT_NE(row, nullptr) << key;
            EXPECT_EQ(row->GetParentItem(), grid.GetCategories()->GetAt(expected)) << key;
            EXPECT_EQ(row->GetCaption().toStdString(), vdk::GetNutrientInfoAt(i).GetName());
        }
        // Without this the loop would pass on an empty nutrient list, or when no nutrient is a
        // candidate anywhere.
        EXPECT_GT(listed, 0);
        // The shared and the United States categories are open.
        EXPECT_TRUE(grid.GetCategories()->GetAt(0)->IsExpanded());
        EXPECT_TRUE(grid.GetCategories()->GetAt(1)->IsExpanded());
        EXPECT_FALSE(grid.GetCategories()->GetAt(2)->IsExpanded());
        // The button names what it does next and changes with each press.
        EXPECT_EQ(page->GetExpandButton()->text(), QStringLiteral("Collapse All Items"));
        // Two presses bring the page back to where it was. The text is read before the first press
        // and between the two, since it names the next action and not the present state.
        page->OnExpandAll();
        EXPECT_EQ(page->GetExpandButton()->text(), QStringLiteral("Expand All Items"));
        page->OnExpandAll();
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    sheet.DoModal();
}

// A nutrient that several of the countries allow goes to the shared category 0, one that a single
// country allows goes to 1, 2 or 3, and one that none allows gives -1, which the page test above
// takes as no row. Canada and Mexico without the United States still count as shared.
TEST(VoluntaryCategories, CountriesGoToSharedOrTheirOwnCategory)
{
    const struct
    {
        bool us, canada, mexico;
        int category;
    } cases[] = {{true, true, true, 0},    {false, true, true, 0},  {true, false, true, 0},
                 {true, false, false, 1},  {false, true, false, 2}, {false, false, true, 3},
                 {false, false, false, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(VoluntaryCategoryOf(c.us, c.canada, c.mexico), c.category) << c.us << c.canada << c.mexico;
}

// All three names give the same message about the recipe list, even the empty one and the one of
// 61 characters. The recipe list is therefore checked before the name, and a name message can only
// appear once there is a recipe.
TEST_P(LabelSettingsDatabase, AdvancedPageRefusesAnEmptyNameOrRecipeList)
{
    CLabelDocumentLabelPropertySheetXTP sheet(label_.get());
    sheet.AddPages(false);
    EXPECT_EQ(sheet.GetPageTitle(0), "General");
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        auto* page = dynamic_cast<CLabelSettingsAdvancedXTP*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetRecipeList()->count(), 0);
        // Several items offer dual and aggregate.
        EXPECT_EQ(Entries(page->GetGrid()->FindItem(kRowLabelType)),
                  (std::vector<std::intptr_t>{1, 6, 5, 3, 2, 4}));
        const struct
        {
            std::string name;
            const char* message;
        } cases[] = {
            {"Granola", "The Recipe List is empty.  Please add item(s) before proceeding"},
            {"", "The Recipe List is empty.  Please add item(s) before proceeding"},
            {std::string(61, 'x'), "The Recipe List is empty.  Please add item(s) before proceeding"}};
        for (const auto& c : cases) {
            page->GetGrid()->FindItem(labelsettings::kRowName)->SetValue(QString::fromStdString(c.name));
            CValidationError error;
            EXPECT_FALSE(page->ValidatePageData(error));
            EXPECT_EQ(error.text, c.message);
        }
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    sheet.DoModal();
    // The grid last held 61 letters. Checking a page does not store it, and Cancel discards the
    // row's text, so the name from SetUp is still there.
    EXPECT_EQ(label_->GetName(), "Granola");
}

TEST_P(LabelSettingsDatabase, OptionPagesFollowTheDisplayRulesAndSaveByDataType)
{
    label_->SetDoubleOption(3000, 0.5);
    // Opens the sheet, turns to both option pages so that their grids exist, runs the step on them
    // and closes with OK. Reading a grid without having turned to its page first would find it
    // unfilled.
    const auto runPages = [this](const std::function<void(CLabelSettingsFormatOptionXTP&,
                                                          CLabelSettingsNutrientOptionsXTP&)>& step) {
        CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
        sheet.AddPages(false);
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            ASSERT_TRUE(sheet.SetActivePage(1));
            ASSERT_TRUE(sheet.SetActivePage(2));
            auto* format = dynamic_cast<CLabelSettingsFormatOptionXTP*>(sheet.GetPage(1));
            auto* nutrient = dynamic_cast<CLabelSettingsNutrientOptionsXTP*>(sheet.GetPage(2));
            ASSERT_NE(format, nullptr);
            ASSERT_NE(nutrient, nullptr);
            step(*format, *nutrient);
            // Leaving the nutrient page saves it; OK saves the format page.
            ASSERT_TRUE(sheet.SetActivePage(1));
            sheet.PressButton(mfc::PSBTN_OK);
        });
        EXPECT_EQ(sheet.DoModal(), mfc::IDOK);
    };
    // Declared outside the step so that the value set in the grid can be compared with the label
    // after the sheet has closed.
    bool flag = false;
    runPages([&](CLabelSettingsFormatOptionXTP& format, CLabelSettingsNutrientOptionsXTP& nutrient) {
        CXTPPropertyGrid& grid = *format.GetGrid();
        // The shared set first as "Format Options", open with the label's
        // own country; option 506 never has a row, 1024 always.
        ASSERT_GE(grid.GetCategories()->GetCount(), 2);
        EXPECT_EQ(grid.GetCategories()->GetAt(0)->GetCaption(), QStringLiteral("Format Options"));
        for (int i = 0; i < grid.GetCategories()->GetCount(); ++i) {
            CXTPPropertyGridItem* category = grid.GetCategories()->GetAt(i);
            EXPECT_EQ(category->IsExpanded(), category->GetID() == kRuleKeyCommon || category->GetID() == 0)
                << category->GetID();
        }
        EXPECT_EQ(grid.FindItem(506), nullptr);
        EXPECT_NE(grid.FindItem(1024), nullptr);
        // Option 3009 has its row on the Supplement Facts page and must not appear a second time
        // here.
        EXPECT_EQ(grid.FindItem(3009), nullptr);
        auto* check = dynamic_cast<CXTPPropertyGridItemBool*>(grid.FindItem(502));
        ASSERT_NE(check, nullptr);
        // The check is turned to the opposite of what it was, whatever that is, so the test does
        // not depend on the default and a page that saves nothing is noticed.
        flag = !check->GetBool();
        check->SetBool(flag);
        // The nutrient page: "Vitamins and Minerals" in the United States
        // category alone; protein quality as a text of two decimals.
        CXTPPropertyGrid& options = *nutrient.GetGrid();
        int vitaminGroups = 0;
        for (int i = 0; i < options.GetCategories()->GetCount(); ++i) {
            CXTPPropertyGridItems* groups = options.GetCategories()->GetAt(i)->GetChilds();
            for (int g = 0; g < groups->GetCount(); ++g)
                if (groups->GetAt(g)->GetCaption() == QStringLiteral("Vitamins and Minerals")) {
                    ++vitaminGroups;
                    EXPECT_EQ(options.GetCategories()->GetAt(i)->GetID(), 0);
                }
        }
        EXPECT_EQ(vitaminGroups, 1);
        CXTPPropertyGridItem* quality = options.FindItem(3000);
        ASSERT_NE(quality, nullptr);
        // The label holds 0.5 and the row shows two decimals. The typed 1.255 is stored in full,
        // as the check after the sheet shows, and the next opening displays it as 1.26: rounding
        // belongs to the display and not to the stored value.
        EXPECT_EQ(quality->GetValue(), QStringLiteral("0.50"));
        quality->SetValue(QStringLiteral("1.255"));
    });
    EXPECT_EQ(label_->GetBooleanOption(502), flag);
    EXPECT_NEAR(label_->GetDoubleOption(3000), 1.255, 1e-9);
    runPages([&](CLabelSettingsFormatOptionXTP&, CLabelSettingsNutrientOptionsXTP& nutrient) {
        CXTPPropertyGridItem* quality = nutrient.GetGrid()->FindItem(3000);
        ASSERT_NE(quality, nullptr);
        EXPECT_EQ(quality->GetValue(), QStringLiteral("1.26"));
        // An empty text is "not set".
        quality->SetValue(QString());
    });
    // -1 marks the option as not set. An empty text must not be stored as 0, which would be a
    // value.
    EXPECT_EQ(label_->GetDoubleOption(3000), -1.0);
}

TEST_P(LabelSettingsDatabase, SupplementPageCouplesItsRowsAndKeepsTheOverrideFilled)
{
    label_->SetCountryAndLabelType(0, 8);
    label_->SetBooleanOption(3009, true);
    label_->SetBooleanOption(3010, true);
    preferences_.SupplementDualRecommendationsToddlersHeading = "Children 1-3 yrs";
    // The override is a static value shared by all supplement options, not part of this label. It
    // is read here and written back at the end, or the "#" set below would carry over into other
    // tests.
    const std::string previousOverride = CLabelOptionUSSupplement::GetSecondaryFootnoteOverride();
    CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
    sheet.AddPages(false);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        ASSERT_TRUE(sheet.SetActivePage(5));
        auto* page = dynamic_cast<CLabelSettingsSupplementFactsXTP*>(sheet.GetPage(5));
        ASSERT_NE(page, nullptr);
        CXTPPropertyGrid& grid = *page->GetGrid();
        ASSERT_EQ(grid.GetCategories()->GetCount(), 1);
        EXPECT_EQ(grid.GetCategories()->GetAt(0)->GetCaption(), QStringLiteral("Supplement Facts"));
        EXPECT_TRUE(grid.GetCategories()->GetAt(0)->IsExpanded());
        // A label has the aggregate group with its two rows.
        ASSERT_NE(grid.FindItem(1022), nullptr);
        ASSERT_NE(grid.FindItem(3034), nullptr);
        EXPECT_EQ(grid.FindItem(3034)->GetParentItem(), grid.FindItem(1022));
        // Decimal places: a choice of 0 to 3.
        EXPECT_EQ(Entries(grid.FindItem(3017)), (std::vector<std::intptr_t>{0, 1, 2, 3}));
        // Clearing 3009 clears and locks 3010 and stores both at once;
        // setting it again brings 3010's stored value back.
        auto* amounts = dynamic_cast<CXTPPropertyGridItemBool*>(grid.FindItem(3009));
        auto* heading = dynamic_cast<CXTPPropertyGridItemBool*>(grid.FindItem(3010));
        ASSERT_NE(amounts, nullptr);
        ASSERT_NE(heading, nullptr);
        // GetValueText gives the wording the row uses for an unticked check, so the change goes
        // through the same text as a user's. The label is asked while the sheet is still open,
        // because this page stores the pair without waiting for OK.
        amounts->OnValueChanged(amounts->GetValueText(false));
        EXPECT_FALSE(label_->GetBooleanOption(3009));
        EXPECT_FALSE(heading->GetBool());
        EXPECT_TRUE(heading->GetReadOnly());
        amounts->OnValueChanged(amounts->GetValueText(true));
        EXPECT_TRUE(heading->GetBool());
        EXPECT_FALSE(heading->GetReadOnly());
        // Toddlers in the left column: stored at once, with the user's heading.
        auto* left = dynamic_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(1020));
        ASSERT_NE(left, nullptr);
        const int toddlers = left->GetConstraints()->FindConstraintByData(2);
        ASSERT_GE(toddlers, 0);
        left->OnValueChanged(left->GetConstraints()->GetAt(toddlers)->GetText());
        // Stored before OK, like the pair above. The heading row is then filled from the
        // preference set at the start of the test, not from the display rules.
        EXPECT_EQ(label_->GetEnumOption(1020), 2);
        ASSERT_NE(page->GetFirstHeadingRow(), nullptr);
        EXPECT_EQ(page->GetFirstHeadingRow()->GetValue(), QStringLiteral("Children 1-3 yrs"));
        // An emptied override text is reset with a warning.
        CXTPPropertyGridItem* overrideRow = grid.FindItem(500);
        ASSERT_NE(overrideRow, nullptr);
        auto* symbol = dynamic_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(1023));
        ASSERT_NE(symbol, nullptr);
        // (The symbol's wordings are data; the page goes by the text.)
        overrideRow->SetValue(QString());
        // Choosing the override with an empty text puts "**" in and warns; emptying the text while
        // the override is chosen does the same again. That makes two warnings with the same
        // wording, in the order of the two actions.
        symbol->OnValueChanged(QStringLiteral("Override"));
        EXPECT_EQ(overrideRow->GetValue(), QStringLiteral("**"));
        overrideRow->OnValueChanged(QString());
        EXPECT_EQ(overrideRow->GetValue(), QStringLiteral("**"));
        const std::string warning = CLabelSettingsSupplementFactsXTP::kOverrideEmptyWarning;
        EXPECT_EQ(messages_, (std::vector<std::string>{warning, warning}));
        symbol->SetEnum(0);
        overrideRow->SetValue(QStringLiteral("#"));
        // Replaces the heading that came from the preference. Option 3025 must end with this text,
        // so the user's typing wins over the default.
        page->GetFirstHeadingRow()->SetValue(QStringLiteral("Toddlers"));
        sheet.PressButton(mfc::PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), mfc::IDOK);
    EXPECT_EQ(label_->GetStringOption(3025), "Toddlers");
    EXPECT_EQ(CLabelOptionUSSupplement::GetSecondaryFootnoteOverride(), "#");
    CLabelOptionUSSupplement::SetSecondaryFootnoteOverride(previousOverride);
}

TEST_P(LabelSettingsDatabase, AdvancedPageListsRecipesAndEditsAnItemInItsDialog)
{
    // Points at an item that the label owns. It stays usable after the sheet closes because the
    // test removes the second recipe and not this one.
    CLabelItem* first = nullptr;
    for (int i = 0; i < 2; ++i) {
        auto recipe = label_test::MakeRecipe(i == 0 ? "Oat bar" : "Nut bar", {{0, 200}}, 40, 2'000'100 + i);
        auto item = std::make_unique<CLabelItem>(2'000'100 + i, 0, 2, std::move(recipe));
        item->CreateLists();
        if (i == 0)
            first = item.get();
        label_->AddLabelItem(std::move(item));
    }
    first->SetOverrideRecipeSettings(false);
    first->SetHideServingSizeGramWeight(false);
    CLabelDocumentLabelPropertySheetXTP sheet(label_.get());
    sheet.AddPages(false);
    int dialogs = 0;
    // One runner serves two dialogs. OnEdit opens the item's dialog while the sheet's own run is
    // still going on, so this lambda is entered a second time from inside itself, and the type of
    // the dialog decides which part runs.
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        if (auto* properties = dynamic_cast<CLabelItemProperties*>(&dialog)) {
            ++dialogs;
            // A US label: English and Spanish tabs; the amount follows the
            // recipe while the override is off.
            EXPECT_TRUE(properties->IsLanguageShown(1));
            EXPECT_FALSE(properties->IsLanguageShown(2));
            EXPECT_TRUE(properties->IsLanguageShown(3));
            EXPECT_EQ(properties->GetLanguageSheet()->GetPageCount(), 2);
            auto* quantity = properties->findChild<QWidget*>(QStringLiteral("IDC_LIP_QUANTITY"));
            ASSERT_NE(quantity, nullptr);
            EXPECT_FALSE(quantity->isEnabled());
            auto* hide = properties->findChild<QCheckBox*>(QStringLiteral("IDC_LIP_HIDE_GRAM_WEIGHT"));
            ASSERT_NE(hide, nullptr);
            hide->setChecked(true);
            // The Spanish text is put straight into the page's member instead of its edit field.
            // It must still reach the item when OnOK stores the three languages' texts.
            properties->GetLanguagePage(3)->m_servingSize = "1 barra";
            properties->OnOK();
            return;
        }
        auto* page = dynamic_cast<CLabelSettingsAdvancedXTP*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        QListWidget* list = page->GetRecipeList();
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Oat bar"));
        EXPECT_EQ(list->currentRow(), 0);
        // The items were created with order 0. Opening the page numbers them from 1 in list order,
        // so the second one has 2.
        EXPECT_EQ(label_->GetLabelItem(1)->GetDisplayOrder(), 2);
        // Names of 60 characters pass, 61 and none do not.
        const struct
        {
            // With two recipes in the list the name is what decides. The limit is inclusive: 60
            // characters are valid and 61 are not, and both faulty names give the same message.
            std::string name;
            bool valid;
        } names[] = {{std::string(60, 'n'), true}, {std::string(61, 'n'), false}, {"", false}};
        for (const auto& c : names) {
            page->GetGrid()->FindItem(labelsettings::kRowName)->SetValue(QString::fromStdString(c.name));
            CValidationError error;
            EXPECT_EQ(page->ValidatePageData(error), c.valid) << c.name.size();
            if (!c.valid) {
                EXPECT_EQ(error.text, "Enter a valid name before proceeding.");
            }
        }
        // The last name tried was empty, which OK would refuse, so a valid one is put back before
        // going on.
        page->GetGrid()->FindItem(labelsettings::kRowName)->SetValue(QStringLiteral("Granola"));
        page->OnEdit();
        // Removing the last line leaves no line selected.
        list->setCurrentRow(1);
        page->OnRemove();
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentRow(), -1);
        sheet.PressButton(mfc::PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), mfc::IDOK);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(label_->GetLabelItemCount(), 1);
    // Ticking the gram weight switch does not turn the override on: the two are stored apart.
    EXPECT_TRUE(first->GetHideServingSizeGramWeight());
    EXPECT_FALSE(first->GetOverrideRecipeSettings());
    EXPECT_EQ(first->GetServingSize(3), "1 barra");
}

// Every page of a recipe's label settings stands whole in the sheet: the
// sheet widens for a page that needs more room, never leaving its right part
// (the values of the supplement item pages) cut off at the sheet's edge.
TEST_P(LabelSettingsDatabase, EveryPageStandsWholeInTheSheet)
{
    CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
    sheet.AddPages(false);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        // Sizes are settled only for a shown window, so the sheet is shown although its runner
        // stands in for the user. processEvents after each turn lets the pending layout take
        // effect before anything is measured.
        sheet.show();
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            ASSERT_TRUE(sheet.SetActivePage(i));
            QApplication::processEvents();
            QWidget* page = sheet.GetPage(i);
            // The page sits inside other widgets of the sheet, so its corner is mapped to the
            // sheet's own coordinates before the two rectangles can be compared.
            const QRect inSheet(page->mapTo(&sheet, QPoint(0, 0)), page->size());
            EXPECT_TRUE(sheet.rect().contains(inSheet))
                << sheet.GetPage(i)->GetCaption() << " stands at " << inSheet.x() << " and is "
                << inSheet.width() << " wide in a sheet " << sheet.width() << " wide";
        }
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    sheet.DoModal();
}

// The caption column holds the captions whole however the rows came to be
// shown: a category the user opens after the page was fitted brings its own
// captions (a bilingual "Servings Per Container / Portions par contenant"),
// and so does Expand All Items.
TEST_P(LabelSettingsDatabase, CaptionsOfRowsOpenedLaterAreShownWhole)
{
    CRecipeDocumentLabelPropertySheetXTP sheet(label_.get());
    sheet.AddPages(false);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        sheet.show();
        ASSERT_TRUE(sheet.SetActivePage(0));
        auto* page = dynamic_cast<CLabelGridPageXTP*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        CXTPPropertyGrid* grid = page->GetGrid();
        QTreeView* view = grid->GetView();
        // QTreeView makes sizeHintForColumn protected, while the base class has it public. Calling
        // through a pointer to the base reaches the same virtual method.
        const QAbstractItemView* lines = view;
        // Compares the width of the caption column with the width its visible captions ask for.
        // Events are handled first, because a row that was just opened may change the column in a
        // later step.
        const auto whole = [&](const char* when) {
            QApplication::processEvents();
            EXPECT_GE(view->header()->sectionSize(0), lines->sizeHintForColumn(0)) << when;
        };
        // Every row closed, the page fitted to what is left, then each
        // row opened by the keys, as a user does.
        CXTPPropertyGridItems* categories = grid->GetCategories();
        for (int c = 0; c < categories->GetCount(); ++c)
            categories->GetAt(c)->Collapse();
        // Turning away and back fits the column while every category is closed. The column is then
        // as narrow as it gets, and the captions that appear afterwards have to widen it.
        ASSERT_TRUE(sheet.SetActivePage(1));
        ASSERT_TRUE(sheet.SetActivePage(0));
        QAbstractItemModel* model = view->model();
        view->setFocus();
        // A stack of rows still to be opened. They are pushed from last to first, so the topmost
        // is taken next and the tree is walked downwards in the order it is shown. The indexes are
        // plain ones and hold as long as the model keeps its rows.
        std::vector<QModelIndex> closed;
        for (int row = model->rowCount() - 1; row >= 0; --row)
            closed.push_back(model->index(row, 0));
        while (!closed.empty()) {
            const QModelIndex index = closed.back();
            closed.pop_back();
            if (!model->hasChildren(index))
                continue;
            view->setCurrentIndex(index);
            // The right arrow opens a closed row in a tree view. The children are pushed
            // afterwards, and rows without children are skipped above since there is nothing to
            // open.
            QTest::keyClick(view, Qt::Key_Right);
            for (int row = model->rowCount(index) - 1; row >= 0; --row)
                closed.push_back(model->index(row, 0, index));
        }
        whole("each row opened");
        // The button that opens and closes every row, pressed each way.
        QPushButton* expandAll = nullptr;
        // The button is found by its text, which reads Expand or Collapse depending on what it
        // does next, so both beginnings have to be accepted.
        for (QPushButton* button : page->findChildren<QPushButton*>())
            if (button->text().startsWith(QStringLiteral("Expand")) ||
                button->text().startsWith(QStringLiteral("Collapse")))
                expandAll = button;
        ASSERT_NE(expandAll, nullptr);
        // Two presses take the button through both directions. The width is checked after each,
        // and the button's new text is used to name the step in a failure.
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(expandAll, Qt::LeftButton);
            whole(expandAll->text().toUtf8().constData());
        }
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    sheet.DoModal();
}

// A dual panel prints two recipes, as packaged and as prepared: a third is
// refused when it is added and when the page is left, never dropped from the
// panel without a word.
TEST_P(LabelSettingsDatabase, DualLabelTakesTwoRecipes)
{
    label_->SetLabelOption(CreateLabelOption(0, 6).release());
    // The items are added to the label directly and so pass by the page's own limit. That is how a
    // dual label with three recipes can exist for the page to refuse.
    for (int i = 0; i < 3; ++i) {
        auto recipe = label_test::MakeRecipe("Bar " + std::to_string(i + 1), {{0, 200}}, 40, 2'000'100 + i);
        auto item = std::make_unique<CLabelItem>(2'000'100 + i, 0, 2, std::move(recipe));
        item->CreateLists();
        label_->AddLabelItem(std::move(item));
    }
    int chosen = 0;
    // Counts how often the page asks for a recipe and answers that none was chosen. The count must
    // stay 0, which shows that the refusal comes before the user is made to pick something.
    auto previousChooser = CLabelSettingsAdvancedXTP::SetRecipeChooser([&](QWidget*, CItemKey&) {
        ++chosen;
        return false;
    });
    // The same sentence serves both ways of refusing: as the validation error when the page is
    // left and as a message box when Add is pressed.
    const std::string refusal = "A dual label shows two recipes: the first as packaged, the second as "
                                "prepared.  Remove the recipes after the second, or choose another label "
                                "type, before proceeding.";
    CLabelDocumentLabelPropertySheetXTP sheet(label_.get());
    sheet.AddPages(false);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        auto* page = dynamic_cast<CLabelSettingsAdvancedXTP*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        CValidationError error;
        EXPECT_FALSE(page->ValidatePageData(error));
        EXPECT_EQ(error.text, refusal);
        // Two recipes: valid, and a third cannot be added.
        page->GetRecipeList()->setCurrentRow(2);
        page->OnRemove();
        EXPECT_TRUE(page->ValidatePageData(error)) << error.text;
        page->OnAdd();
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(messages_, std::vector<std::string>{refusal});
        EXPECT_EQ(label_->GetLabelItemCount(), 2);
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    sheet.DoModal();
    // The chooser is static and the one set here refers to a local counter, so the former one has
    // to return before this test ends. An ASSERT in the runner does not skip this line.
    CLabelSettingsAdvancedXTP::SetRecipeChooser(std::move(previousChooser));
}

TEST_P(LabelSettingsDatabase, AddAppendsTheChosenRecipeWithTheLabelsTexts)
{
    label_->SetServingSize("2 bars", 1);
    label_->SetServingsPerContainer("6", 1);
    // The option whose value the new item takes as its gram weight switch, checked on the item at
    // the end.
    label_->SetBooleanOption(501, true);
    // Two answers for three presses of Add: the first key has type 4, an ingredient, the second
    // has type 2, a recipe, and the third press finds the list empty, which stands for a cancelled
    // choice.
    std::vector<CItemKey> choices{CItemKey(2'000'100, 1, 4), CItemKey(2'000'101, 1, 2)};
    int loads = 0;
    auto previousChooser = CLabelSettingsAdvancedXTP::SetRecipeChooser([&](QWidget*, CItemKey& chosen) {
        if (choices.empty())
            return false;
        chosen = choices.front();
        choices.erase(choices.begin());
        return true;
    });
    // Makes a recipe under the chosen key instead of reading one and answers 0 for success. It
    // counts its calls, so the test can tell a choice that was refused before loading from one
    // that was loaded and then dropped.
    auto previousLoader = CLabelSettingsAdvancedXTP::SetRecipeLoader(
        [&](const CItemKey& key, std::unique_ptr<CBaseFoodInterface>& recipe) {
            ++loads;
            auto made = label_test::MakeRecipe("Seed bar", {{0, 150}}, 30, key.GetKey());
            recipe = std::move(made);
            return 0;
        });
    CLabelDocumentLabelPropertySheetXTP sheet(label_.get());
    sheet.AddPages(false);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        auto* page = dynamic_cast<CLabelSettingsAdvancedXTP*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        // An ingredient is no recipe: nothing is loaded; a cancelled choice
        // adds nothing either.
        page->OnAdd();
        EXPECT_EQ(loads, 0);
        page->OnAdd();
        page->OnAdd();
        // After three presses a single load: the ingredient was turned away before the loader and
        // the cancelled choice did not get that far.
        EXPECT_EQ(loads, 1);
        ASSERT_EQ(page->GetRecipeList()->count(), 1);
        ASSERT_TRUE(label_->GetLabelItem(0)->HasData());
        EXPECT_EQ(page->GetRecipeList()->item(0)->text(), QStringLiteral("Seed bar"));
        // The new count as selection selects nothing.
        EXPECT_EQ(page->GetRecipeList()->currentRow(), -1);
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    sheet.DoModal();
    CLabelSettingsAdvancedXTP::SetRecipeChooser(std::move(previousChooser));
    CLabelSettingsAdvancedXTP::SetRecipeLoader(std::move(previousLoader));
    // Adding changes the label at once, whatever the sheet ends with.
    ASSERT_EQ(label_->GetLabelItemCount(), 1);
    // The texts are those the label had before the sheet was opened. The item holds them as its
    // own from now on, and its order is 1 because it is the first in the list.
    CLabelItemInterface* item = label_->GetLabelItem(0);
    EXPECT_EQ(item->GetServingSize(1), "2 bars");
    EXPECT_EQ(item->GetServingsPerContainer(1), "6");
    EXPECT_TRUE(item->GetHideServingSizeGramWeight());
    EXPECT_EQ(item->GetDisplayOrder(), 1);
}

TEST_P(LabelSettingsDatabase, ItemDialogFollowsTheCountryChosenInTheOpenSheet)
{
    auto recipe = label_test::MakeRecipe("Oat bar", {{0, 200}}, 40, 2'000'100);
    auto item = std::make_unique<CLabelItem>(2'000'100, 0, 2, std::move(recipe));
    item->CreateLists();
    label_->AddLabelItem(std::move(item));
    // The label's country, the one chosen before Edit..., and whether the
    // dialog then has a French tab (English and Spanish always).
    const struct
    {
        int labelCountry;
        int chosen;
        bool french;
    } cases[] = {{0, 1, true}, {1, 0, false}, {1, 3, false}, {3, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.labelCountry << " -> " << c.chosen);
        // Sets the label's country for this round, so the rounds do not depend on each other. The
        // sheet then changes the country on the page alone, and the item dialog must go by that
        // choice although it has not been stored with OK.
        label_->SetCountryAndLabelType(c.labelCountry, 1);
        CLabelDocumentLabelPropertySheetXTP sheet(label_.get());
        sheet.AddPages(false);
        std::vector<bool> shown;
        int pages = 0;
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            if (auto* properties = dynamic_cast<CLabelItemProperties*>(&dialog)) {
                // Collected here and compared after the sheet has closed. If the item dialog were
                // not opened, the vector would stay empty and the comparison would fail.
                for (int language = 1; language <= 3; ++language)
                    shown.push_back(properties->IsLanguageShown(language));
                pages = properties->GetLanguageSheet()->GetPageCount();
                return;
            }
            auto* page = dynamic_cast<CLabelSettingsAdvancedXTP*>(sheet.GetPage(0));
            ASSERT_NE(page, nullptr);
            CXTPPropertyGridItem* country = page->GetGrid()->FindItem(kRowCountry);
            ASSERT_NE(country, nullptr);
            const int choice = country->GetConstraints()->FindConstraintByData(c.chosen);
            ASSERT_GE(choice, 0);
            country->OnValueChanged(country->GetConstraints()->GetAt(choice)->GetText());
            // Edit works on the selected recipe, so the line is selected first to make sure that
            // it has one.
            page->GetRecipeList()->setCurrentRow(0);
            page->OnEdit();
            sheet.PressButton(mfc::PSBTN_CANCEL);
        });
        sheet.DoModal();
        // The runner refers to the sheet and the two results of this round, which end with it, so
        // it is removed before they go.
        mfc::SetDialogRunner({});
        EXPECT_EQ(shown, (std::vector<bool>{true, c.french, true}));
        // English and Spanish make two tabs and French is the third, so the number of pages has to
        // agree with the languages reported as shown.
        EXPECT_EQ(pages, c.french ? 3 : 2);
        EXPECT_EQ(label_->GetCountry(), c.labelCountry) << "Cancel keeps the label's country";
    }
}

TEST_P(LabelSettingsDatabase, ItemDialogOffersFrenchOnCanadianLabels)
{
    const struct
    {
        int country;
        std::vector<bool> shown;
    } cases[] = {{0, {true, false, true}}, {1, {true, true, true}}, {3, {true, false, true}}};
    // Languages count from 1 and the vector from 0, hence the subtraction below. The dialog is
    // built without an item, which is enough to ask which tabs it has.
    for (const auto& c : cases) {
        label_->SetCountryAndLabelType(c.country, 1);
        CLabelItemProperties dialog(label_.get(), nullptr);
        for (int language = 1; language <= 3; ++language)
            EXPECT_EQ(dialog.IsLanguageShown(language), c.shown[static_cast<std::size_t>(language - 1)])
                << c.country << "/" << language;
    }
    // Without a label there is no country to go by, and the dialog offers English alone.
    CLabelItemProperties withoutLabel(nullptr, nullptr);
    EXPECT_TRUE(withoutLabel.IsLanguageShown(1));
    EXPECT_FALSE(withoutLabel.IsLanguageShown(2));
    EXPECT_FALSE(withoutLabel.IsLanguageShown(3));
}

TEST_P(LabelSettingsDatabase, ItemDialogRefusesAnOverrideAmountTheItemCannotTake)
{
    // What the item cannot take keeps the dialog open with one message and
    // changes nothing; what it can take is stored with the switch.
    const struct
    {
        std::string typed;
        bool taken;
    } cases[] = {{"abc", false}, {"", false}, {"2e9", false}, {"-3", false}, {"1 1/2", true}, {"150", true}};
    // The measure list and the amounts read the loaded measures.
    vdk::InstallMeasureServices();
    // A local object whose destructor takes the measure services away again. It does so on every
    // way out of the test, including an ASSERT that returns early.
    struct Uninstall
    {
        ~Uninstall()
        {
            GetApplicationServices().SetMeasureTable({});
            GetApplicationServices().SetMeasureLookup({});
        }
    } uninstall;
    for (const auto& c : cases) {
        auto item =
            std::make_unique<CLabelItem>(2'000'100, 0, 2, label_test::MakeRecipe("Oat bar", {{0, 200}}, 40));
        item->CreateLists();
        item->SetOverrideRecipeSettings(false);
        item->SetServingSize("1 bar", 1);
        // Read from the fresh item rather than written down as a number, so the refused rounds
        // compare against whatever the item started with.
        const std::string amountBefore = item->GetAmount().GetQuantityText();
        // The handler keeps adding to the list, so each round starts with an empty one. The
        // refused rounds then expect exactly one message.
        messages_.clear();
        CLabelItemProperties dialog(label_.get(), item.get());
        // -1 is the result of a dialog that has not been ended. It is read right after the click
        // on OK, while the runner is still active, so a refused amount shows as -1 and an accepted
        // one as IDOK.
        int result = -1;
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            auto* override = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_LIP_OVERRIDE"));
            auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_LIP_QUANTITY"));
            auto* measures = dialog.findChild<QComboBox*>(QStringLiteral("IDC_LIP_MEASURE"));
            // The tabs show no buttons of their own: one OK, the dialog's.
            for (QPushButton* button : dialog.GetLanguageSheet()->findChildren<QPushButton*>())
                EXPECT_TRUE(button->isHidden()) << button->text().toStdString();
            // The search covers direct children alone, because the language sheet inside the
            // dialog can have a button box of its own and that one must not be taken for the
            // dialog's.
            auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            QPushButton* ok = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            ASSERT_TRUE(override && quantity && measures && ok);
            // A real click, so that the dialog reacts as it does for a user and enables the amount
            // field. The next line makes sure of it before anything is typed.
            QTest::mouseClick(override, Qt::LeftButton);
            ASSERT_TRUE(quantity->isEnabled());
            // The measure is chosen by its key, 8, and not by its place in the list. In the
            // accepted rounds the item must hold this key afterwards.
            measures->setCurrentIndex(measures->findData(8));
            quantity->setText(QString::fromStdString(c.typed));
            auto* english = dialog.GetLanguagePage(1)->findChild<QPlainTextEdit*>(
                QStringLiteral("IDC_SERVING_LANGUAGE_SIZE"));
            ASSERT_NE(english, nullptr);
            // A valid change on another part of the dialog. In the refused rounds it must not be
            // stored either: the dialog takes everything or nothing.
            english->setPlainText(QStringLiteral("2 bars"));
            QTest::mouseClick(ok, Qt::LeftButton);
            result = dialog.GetModalResult();
        });
        dialog.DoModal();
        if (c.taken) {
            EXPECT_EQ(result, mfc::IDOK) << c.typed;
            EXPECT_TRUE(messages_.empty()) << c.typed;
            EXPECT_TRUE(item->GetOverrideRecipeSettings()) << c.typed;
            // The amount keeps the text as typed, so "1 1/2" comes back as "1 1/2" and not as 1.5.
            EXPECT_EQ(item->GetAmount().GetQuantityText(), c.typed);
            EXPECT_EQ(item->GetAmountMeasureKey(), 8);
            EXPECT_EQ(item->GetServingSize(1), "2 bars");
        } else {
            EXPECT_EQ(result, -1) << c.typed;
            EXPECT_EQ(messages_, std::vector<std::string>{"The serving size is invalid."}) << c.typed;
            EXPECT_FALSE(item->GetOverrideRecipeSettings()) << c.typed;
            EXPECT_EQ(item->GetAmount().GetQuantityText(), amountBefore) << c.typed;
            EXPECT_EQ(item->GetServingSize(1), "1 bar") << c.typed;
        }
    }
}

TEST_P(LabelSettingsDatabase, SupplementUnitRowsFollowTheElementKind)
{
    CSupplementNutrientStandard fat(17);
    fat.SetUnitOfMeasureOverride(16);
    CSupplementNutrientStandard vitaminA(25);
    CSupplementBlend blend(2'000'300);
    blend.SetUnitOfMeasureOverride(17);
    CSupplementBlendItem blendItem(17, 2'000'300);
    // Whether there is a unit row at all, what it offers, what it starts on and whether its first
    // entry can be chosen. A blend and a plain nutrient offer three units and start on their
    // override; vitamin A has one fixed entry; an item inside a blend and no element at all have
    // no row.
    const struct
    {
        const CSupplementElement* element;
        bool row;
        std::vector<std::intptr_t> entries;
        std::intptr_t value;
        bool enabled;
    } cases[] = {{nullptr, false, {}, 0, true},
                 {&blendItem, false, {}, 0, true},
                 {&blend, true, {8, 16, 17}, 17, true},
                 {&fat, true, {8, 16, 17}, 16, true},
                 {&vitaminA, true, {0}, 0, false}};
    for (const auto& c : cases) {
        std::unique_ptr<CXTPPropertyGridItem> row(CreateSupplementUnitItem(c.element));
        // For the kinds without a row the function answers null, and the remaining columns of the
        // table are then not looked at.
        ASSERT_EQ(row != nullptr, c.row);
        if (!row)
            continue;
        EXPECT_EQ(row->GetID(), 501);
        EXPECT_EQ(Entries(row.get()), c.entries);
        EXPECT_EQ(EnumOf(row.get()), c.value);
        EXPECT_EQ(row->GetConstraints()->GetAt(0)->GetEnabled(), c.enabled);
    }
    // The single entry of vitamin A carries data 0, so its text is set by the row itself. For an
    // ordinary unit the entry's text is the abbreviated name from the loaded measures, as the
    // lines after it check for 8.
    std::unique_ptr<CXTPPropertyGridItem> vitaminRow(CreateSupplementUnitItem(&vitaminA));
    EXPECT_EQ(vitaminRow->GetConstraints()->GetAt(0)->GetText(), QStringLiteral("IU"));
    std::unique_ptr<CXTPPropertyGridItem> units(CreateUnitOfMeasureItem(8));
    EXPECT_EQ(units->GetConstraints()->GetAt(0)->GetText().toStdString(),
              vdk::GetMeasureInfo(8).GetAbbreviatedName());
}

// Runs each database test once per backend. The plain tests above, which work on rows alone and
// need no database, are not repeated.
INSTANTIATE_TEST_SUITE_P(Backends, LabelSettingsDatabase,
                         testing::Values(korvana::test::Backend::SQLite, korvana::test::Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
