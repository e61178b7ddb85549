// The selection dialogs' lists with the program's column families installed:
// the result tree's headers and cells, and the nutrient conditions, are the
// families' own (texts, colours, the editable value); without the families
// the lists keep their plain columns.

#include "foodmodel/ProxyBaseFood.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/lists/SearchListColumns.h"
#include "search/NutrientSearchCriterion.h"
#include "searchui/BaseFoodTree.h"
#include "searchui/NutrientSearchDialog.h"
#include "searchui/SearchListColumnMaker.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;

namespace {

// Row gives each item a value for this nutrient only. The kSodium column therefore stays empty in
// all rows and shows what a cell looks like when its item has no value.
constexpr int kFat = 17;
constexpr int kSodium = 60;

// Allows every optional column.
class CAllColumns : public IBaseFoodListDialog
{
public:
    int CanShowUlvoCode() override { return 1; }
    int CanShowUserCode() override { return 1; }
    int CanShowProduct() override { return 1; }
    int CanShowSupplier() override { return 1; }
    int CanShowGovCode() override { return 1; }
};

} // namespace

// Installs the families for one test and puts back what was there; the
// nutrients' names come from the fixture database.
class SearchDialogColumns : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip inside BackendTest::SetUp returns only from that call, so without this check
        // Connect would still run for a skipped test.
        if (IsSkipped())
            return;
        stored_.Open(Connect());
        prefs_ = std::make_unique<ReportPreferencesScope>();
        // Setting null hands back the maker that was in place, which TearDown needs. If the
        // families were installed first, previous_ would hold them instead and they would stay on
        // for later tests.
        previous_ = SetSearchListColumnMaker(nullptr);
        InstallSearchListColumns();
        // Set last, because gtest runs TearDown after a skipped SetUp too. Without the flag,
        // TearDown would then set the empty previous_ and wipe out a maker that this test never
        // took.
        installed_ = true;
    }
    // Undoes SetUp in reverse: the column maker, the preferences, the database, then the base
    // fixture.
    void TearDown() override
    {
        if (installed_)
            SetSearchListColumnMaker(previous_);
        prefs_.reset();
        stored_.Close();
        BackendTest::TearDown();
    }

    // Reads the headers by column index, so comparing the result checks the number and order of
    // the columns as well as their texts.
    static std::vector<std::string> Captions(CXTPReportControl& control)
    {
        std::vector<std::string> captions;
        for (int c = 0; c < control.GetColumns()->GetCount(); ++c)
            captions.push_back(control.GetColumns()->GetAt(c)->GetCaption().toStdString());
        return captions;
    }

    StoredRecipes stored_;
    std::unique_ptr<ReportPreferencesScope> prefs_;
    // May be empty when no maker was installed before; setting it back then leaves none.
    std::shared_ptr<ISearchListColumnMaker> previous_;
    bool installed_ = false;
};

namespace {

// Makes a row whose key decides its codes, while the weight, product, supplier and nutrient value
// are the same for all. Key 123 gives user code U-23, and 2'000'001 gives U-1 since 2'000'001 %
// 100 is 1.
CProxyBaseFood Row(int key, int dataType, const std::string& name)
{
    CProxyBaseFood row;
    row.SetItemKey(CItemKey(key, 1, dataType));
    row.SetName(name);
    row.SetUserCode("U-" + std::to_string(key % 100));
    // Keys from 2'000'000 up get government code 0, which the tree shows as an empty cell.
    row.SetUSDACode(key < 2'000'000 ? 8120 : 0);
    row.SetProductName("Morning");
    row.SetSupplierName("Mill & Co");
    row.SetGramWeight(12.5);
    row.AddNutrientValue(kFat, 6.52);
    return row;
}

} // namespace

TEST_P(SearchDialogColumns, TheResultTreeShowsTheFamiliesHeadersTextsAndColours)
{
    // Sets just the three pairs that the rows below use. All six colours differ, so a swapped text
    // and background, or the pair of another kind, fails the test.
    CPreferences& p = prefs_->preferences;
    p.UlvoIngredientTextColor = 0x000001;
    p.UlvoIngredientBackgroundColor = 0x000002;
    p.UserRecipeTextColor = 0x000007;
    p.UserRecipeBackgroundColor = 0x000008;
    p.MealTextColor = 0x000009;
    p.MealBackgroundColor = 0x00000A;

    CAllColumns owner;
    CBaseFoodTreeReportControl tree;
    tree.SetOwner(&owner);
    tree.SetColumnFlags(1, 1, 1, 1, 1);
    CNutrientSearchCriterionList criteria;
    // These conditions do not filter the rows: Refill takes all three although their 6.52 is not
    // equal to 0. They only name the nutrients that get a column, in the order added.
    criteria.AddValues(kFat, CNutrientSearchCriterion::kEqual, 0);
    criteria.AddValues(kSodium, CNutrientSearchCriterion::kEqual, 0);
    tree.SetNutrientCriteria(criteria);
    tree.SetNutrientColumns(1);
    tree.BuildColumns();
    const std::string fat = vdk::GetNutrientInfo(kFat).GetName();
    const std::string sodium = vdk::GetNutrientInfo(kSodium).GetName();
    // If the lookup gave no name, the header comparison could pass with blank headers, so the test
    // stops here.
    ASSERT_FALSE(fat.empty());
    ASSERT_FALSE(sodium.empty());
    EXPECT_EQ(Captions(tree), (std::vector<std::string>{"Item Name", "Weight (g)", fat, sodium, "User Code",
                                                        "Ulvo Code", "Gov. Code", "Product", "Supplier"}));
    EXPECT_EQ(tree.GetColumns()->GetAt(0)->GetWidth(), 225);

    CProxyBaseFoodList list;
    list.Add(Row(123, 1, "Oat flakes"));
    list.Add(Row(2'000'001, 2, "Porridge"));
    list.Add(Row(2'000'002, 7, "Breakfast"));
    ASSERT_EQ(tree.Refill(list, 0), 3);
    const struct
    {
        // In the order of the headers checked above. The fourth text is kSodium, for which no row
        // has a value, and the sixth is the Ulvo code, which Row does not set. The weight 12.5 and
        // the nutrient value 6.52 show with one decimal.
        std::vector<std::string> cells;
        ReportColor text, back;
    } rows[] = {
        {{"Oat flakes", "12.5", "6.5", "", "U-23", "", "8120", "Morning", "Mill & Co"}, 0x000001, 0x000002},
        {{"Porridge", "12.5", "6.5", "", "U-1", "", "", "Morning", "Mill & Co"}, 0x000007, 0x000008},
        {{"Breakfast", "12.5", "6.5", "", "U-2", "", "", "Morning", "Mill & Co"}, 0x000009, 0x00000A},
    };
    ASSERT_EQ(tree.GetRecords()->GetCount(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        CXTPReportRecord* record = tree.GetRecords()->GetAt(r);
        ASSERT_EQ(record->GetItemCount(), 9);
        for (int c = 0; c < 9; ++c) {
            EXPECT_EQ(record->GetItem(c)->GetCaption(nullptr).toStdString(), rows[r].cells[c]) << c;
            EXPECT_EQ(record->GetItem(c)->GetTextColor(), ToQColor(rows[r].text)) << c;
            EXPECT_EQ(record->GetItem(c)->GetBackgroundColor(), ToQColor(rows[r].back)) << c;
            EXPECT_FALSE(record->GetItem(c)->IsEditable()) << c;
        }
    }
    // The rows still carry their items for the dialogs to hand back.
    tree.SelectRow(1);
    // Row 1 is the second one, Porridge, so its item must come back with key 2'000'001.
    ASSERT_EQ(tree.GetSelectedCount(), 1);
    EXPECT_EQ(tree.GetSelectedItemData(0)->GetKey(), 2'000'001);

    // Without the families the tree makes its own columns again.
    SetSearchListColumnMaker(nullptr);
    // The columns are built and the rows filled again after the maker is gone, because the headers
    // and cells already in the tree were made with it. TearDown puts previous_ back whatever maker
    // is set by then.
    tree.BuildColumns();
    tree.Refill(list, 0);
    EXPECT_EQ(Captions(tree).at(2), fat);
    EXPECT_EQ(tree.GetRecords()->GetAt(0)->GetItem(0)->GetCaption(nullptr), QStringLiteral("Oat flakes"));
}

TEST_P(SearchDialogColumns, TheNutrientConditionsAreTheFamiliesCellsWithTheValueTypedInPlace)
{
    CNutrientSearchReportCtrl grid;
    grid.BuildColumns();
    EXPECT_EQ(Captions(grid), (std::vector<std::string>{"Nutrients", "", "Value"}));
    // The edit at the end of the test is read back from this list and not from the grid, so the
    // rows must stay tied to the conditions held here.
    CNutrientSearchCriterionList criteria;
    const struct
    {
        int key, op;
        // The decimals shrink as the number grows: 0.000123 shows five, 1234.5678 two and
        // 12345678.9 none, rounded up to 12345679. A value of -1 shows as an empty cell. Operator
        // 7 shows the same sign as 0.
        double value;
        const char* opText;
        const char* valueText;
    } cases[] = {{kFat, 0, 0.000123, "=", "0.00012"},
                 {kSodium, 1, 1234.5678, ">", "1234.57"},
                 {1, 7, 12345678.9, "=", "12345679"},
                 {2, 2, -1, "<", ""}};
    for (const auto& c : cases)
        criteria.AddValues(c.key, c.op, c.value);
    grid.FillRows(criteria);
    ASSERT_EQ(grid.GetRecords()->GetCount(), 4);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        CXTPReportRecord* record = grid.GetRecords()->GetAt(r);
        // The name with its unit, where the plain list showed the name alone.
        const std::string name = record->GetItem(0)->GetCaption(nullptr).toStdString();
        EXPECT_EQ(name, vdk::GetNutrientDisplayName(cases[r].key, true, nullptr));
        EXPECT_NE(name.find(vdk::GetNutrientInfo(cases[r].key).GetName()), std::string::npos) << name;
        // Together with the check before it, this proves that something was added to the bare
        // name, even if GetNutrientDisplayName itself stopped adding the unit.
        EXPECT_GT(name.size(), vdk::GetNutrientInfo(cases[r].key).GetName().size()) << name;
        EXPECT_EQ(record->GetItem(1)->GetCaption(nullptr).toStdString(), cases[r].opText);
        EXPECT_EQ(record->GetItem(2)->GetCaption(nullptr).toStdString(), cases[r].valueText);
        EXPECT_FALSE(record->GetItem(0)->IsEditable());
        EXPECT_TRUE(record->GetItem(2)->IsEditable());
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(record->GetItem(c)->GetTextColor(), QColor(Qt::black)) << c;
            EXPECT_EQ(record->GetItem(c)->GetBackgroundColor(), QColor(Qt::white)) << c;
        }
    }
    // A value typed in place still reaches the condition.
    auto* value = dynamic_cast<CXTPReportRecordItemText*>(grid.GetRecords()->GetAt(0)->GetItem(2));
    ASSERT_NE(value, nullptr);
    // Calls the edit hook directly, as the grid would after typing. Row 0 is the kFat condition,
    // which held 0.000123 until now.
    value->OnEditChanged(QStringLiteral("4.5"));
    EXPECT_DOUBLE_EQ(criteria.GetAt(0)->GetValue(), 4.5);
}

// The tests above are TEST_P and run only once the fixture is instantiated with its parameters.
KORVANA_ON_BOTH_BACKENDS(SearchDialogColumns);
