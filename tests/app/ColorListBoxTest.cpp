// The owner-drawn list boxes of the Modify Database sheet: which text and
// colour each record gets, and that the colour reaches the screen.

#include "app/UlvoColorListBox.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <string>
#include <vector>

namespace {

// The program-wide lists the test fills, put back as they were afterwards.
class ColorListBoxes : public ::testing::Test
{
protected:
    // The current contents are copied out by index before the lists are cleared. In the other
    // order there would be nothing left to give back in TearDown.
    void SetUp() override
    {
        for (int i = 0; i < vdk::GetProductCount(); ++i)
            products_.push_back(vdk::GetProductInfoAt(i));
        for (int i = 0; i < vdk::GetSupplierCount(); ++i)
            suppliers_.push_back(vdk::GetSupplierInfoAt(i));
        for (int i = 0; i < vdk::GetYieldInfoCount(); ++i)
            yields_.push_back(vdk::GetYieldInfoAt(i));
        for (int i = 0; i < vdk::GetNutrientCategoryCount(); ++i)
            categories_.push_back(vdk::GetNutrientCategoryInfoAt(i));
        for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i)
            nutrients_.push_back(vdk::GetNutrientInfoAt(i));
        vdk::ClearProductList();
        vdk::ClearSupplierList();
        vdk::ClearYieldInfoList();
        vdk::ClearNutrientCategoryInfoList();
        vdk::ClearNutrientInfoList();

        // Supplier 15 has a key below the 2000000 at which IsUserItem turns true, and 2000000 is
        // the first key at that limit, so the pair shows both sides of the rule.
        for (const CSupplierInfo& supplier : {CSupplierInfo(0, ""), CSupplierInfo(15, "Shipped Mills"),
                                              CSupplierInfo(2000000, "My Mill"), CSupplierInfo(2000001, "")})
            vdk::AddSupplierInfo(supplier);
        for (const CProductInfo& product :
             {CProductInfo(0, ""), CProductInfo(3, "Shipped Line"), CProductInfo(2000005, "My Line")})
            vdk::AddProductInfo(product);
        vdk::AddYieldInfo(CYieldInfo(2, "Cooked"));
        // This category is later looked up through the nutrients box, so that box has to resolve
        // category keys as well as nutrient keys.
        vdk::AddNutrientCategoryInfo(CNutrientCategoryInfo(60003, "Vitamins"));
        CNutrientInfo shipped;
        shipped.SetNutrientKey(203);
        shipped.SetName("Protein");
        shipped.SetIsUserCreated(false);
        vdk::AddNutrientInfo(shipped);
        // Key 1000001 lies below the 2000000 limit of IsUserItem, yet the row is expected in blue.
        // What marks this record as the user's is its user-created flag, not the size of its key.
        CNutrientInfo mine;
        mine.SetNutrientKey(1000001);
        mine.SetName("My Fibre");
        mine.SetIsUserCreated(true);
        vdk::AddNutrientInfo(mine);
    }
    // The test's own records are cleared first, otherwise they would stay mixed in with the saved
    // ones added back below.
    void TearDown() override
    {
        vdk::ClearProductList();
        vdk::ClearSupplierList();
        vdk::ClearYieldInfoList();
        vdk::ClearNutrientCategoryInfoList();
        vdk::ClearNutrientInfoList();
        for (const CProductInfo& product : products_)
            vdk::AddProductInfo(product);
        for (const CSupplierInfo& supplier : suppliers_)
            vdk::AddSupplierInfo(supplier);
        for (const CYieldInfo& yield : yields_)
            vdk::AddYieldInfo(yield);
        for (const CNutrientCategoryInfo& category : categories_)
            vdk::AddNutrientCategoryInfo(category);
        for (const CNutrientInfo& nutrient : nutrients_)
            vdk::AddNutrientInfo(nutrient);
    }

    // These are copies held by value, so they outlive the clearing of the lists they came from.
    // Google Test builds a new fixture object for each test, so they start out empty.
    std::vector<CProductInfo> products_;
    std::vector<CSupplierInfo> suppliers_;
    std::vector<CYieldInfo> yields_;
    std::vector<CNutrientCategoryInfo> categories_;
    std::vector<CNutrientInfo> nutrients_;
};

TEST_F(ColorListBoxes, EachRecordGetsItsTextAndTheUsersRecordsDarkBlue)
{
    CModifySuppliersListBox suppliers;
    CModifyProductsListBox products;
    CModifyNutrientsListBox nutrients;
    CModifyYieldsListBox yields;
    const struct
    {
        // The rows are fetched through the common base class, which lets one loop serve all four
        // boxes.
        const CUlvoColorListBox* list;
        long key;
        const char* text;
        bool blue;
    } cases[] = {
        {&suppliers, 0, "<NONE>", false},
        {&suppliers, 15, "Shipped Mills", false},
        {&suppliers, 2000000, "My Mill", true},
        // A user's record without a name is not coloured.
        {&suppliers, 2000001, "", false},
        {&products, 0, "<NONE>", false},
        {&products, 3, "Shipped Line", false},
        {&products, 2000005, "My Line", true},
        {&nutrients, 203, "Protein", false},
        {&nutrients, 1000001, "My Fibre", true},
        {&nutrients, 60003, "Vitamins", false},
        {&yields, 2, "Cooked", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const COwnerDrawListItem row = c.list->GetItem(c.key);
        EXPECT_EQ(row.GetText(), c.text);
        // A row without a colour of its own carries -1. The background stays at -1 for the blue
        // rows too, because only their text is coloured.
        EXPECT_EQ(row.m_textColor, c.blue ? CUlvoColorListBox::kUserItemColor : -1);
        EXPECT_EQ(row.m_background, -1);
    }
    // The two keys on either side of the limit pin it exactly: 1999999 is still a shipped key and
    // 2000000 is already the user's.
    EXPECT_FALSE(CUlvoColorListBox::IsUserItem(1999999));
    EXPECT_TRUE(CUlvoColorListBox::IsUserItem(2000000));
}

TEST_F(ColorListBoxes, TheUsersRowIsDrawnInDarkBlueOnOneLine)
{
    CModifySuppliersListBox list;
    list.resize(220, 120);
    // Only keys are handed over. The list box finds the text itself, which the check on item 2
    // confirms.
    for (const long key : {0L, 15L, 2000000L})
        list.AddItemData(key);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("My Mill"));
    EXPECT_EQ(list.GetDrawnItem(*list.item(1)).GetFormat(), 0x8924u);
    list.show();
    // Showing the list leaves layout and paint events pending; they are handled here so that the
    // grabbed picture has the rows in their final places.
    QApplication::processEvents();
    const QImage image = list.grab().toImage();
    const QColor blue(0, 0, 198);
    // visualItemRect answers in viewport coordinates, while the picture covers the whole widget
    // with its frame, so the rectangle is moved by the viewport's position. Without that the count
    // would run over the wrong pixels.
    const auto bluePixels = [&](int row) {
        const QRect rect = list.visualItemRect(list.item(row)).translated(list.viewport()->pos());
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The text colour (0, 0, 198) passes all three limits, while white fails on red
                // and green and black fails on blue. Blended edge pixels are often too pale to
                // count: halfway to white, red is already about 127.
                count += pixel.blue() > 150 && pixel.red() < 80 && pixel.green() < 80 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(bluePixels(0), 0);
    EXPECT_EQ(bluePixels(1), 0);
    // A handful of pixels is enough, since the number of fully coloured ones depends on the font
    // and its smoothing.
    EXPECT_GT(bluePixels(2), 5);
}

} // namespace
