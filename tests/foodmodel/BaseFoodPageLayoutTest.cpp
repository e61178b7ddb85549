#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

using namespace foodmodel_test;

namespace {

TEST(BaseFood, PageLayoutIsCopiedWithItsItemAndRepairedByValidation)
{
    MeasureTableScope measures;
    TestKindScope kind;
    std::unique_ptr<CTestFood> food = MakeFood();
    food->SetName("Label");
    auto* layout = new CLabelPageLayoutList;
    layout->CreateDefaultLayout(0);
    food->SetPageLayoutList(layout);
    ASSERT_TRUE(food->HasPageLayoutList());

    std::unique_ptr<CBaseFoodInterface> copy = food->Clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetPageLayoutList(), nullptr);
    EXPECT_NE(copy->GetPageLayoutList(), layout) << "the copy holds its own list";
    EXPECT_EQ(copy->GetPageLayoutList()->GetCount(), 11);
    copy->GetPageLayoutList()->FindByType(kLabelObjectTitle)->SetTop(3);
    EXPECT_DOUBLE_EQ(layout->FindByType(kLabelObjectTitle)->GetTop(), 0.5);

    // An entry that makes no sense on a page does not make the item invalid:
    // validation resets it to its type's defaults.
    layout->FindByType(kLabelObjectBarcode)->SetWidth(-1);
    EXPECT_TRUE(food->Validate()) << food->GetErrorText();
    EXPECT_DOUBLE_EQ(layout->FindByType(kLabelObjectBarcode)->GetWidth(), 1.72);
}

} // namespace
