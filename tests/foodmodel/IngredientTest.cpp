#include "foodmodel/Ingredient.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using foodmodel_test::MeasureTableScope;

namespace {

constexpr int kGram = 6, kCup = 2, kSlice = 20, kWholeItem = 99;
constexpr int kProtein = 5, kFat = 4, kSodium = 7, kCost = 1000, kGramWeight = 1001;

// An ingredient as the factory makes it, whose list holds 100 g with 8 of
// protein, 0 of fat and no sodium; one slice weighs 30 g.
class IngredientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CItemKey reference(0, 1, CIngredient::kDataType);
        std::unique_ptr<CBaseFoodInterface> made = factory_.Create(CIngredient::kDataType, reference);
        ingredient_.reset(dynamic_cast<CIngredient*>(made.release()));
        ASSERT_NE(ingredient_, nullptr);
        ingredient_->SetName("Oat bread");
        ingredient_->SetNutrientListWeight(100);
        ingredient_->SetNutrientValue(kProtein, 8);
        ingredient_->SetNutrientValue(kFat, 0);
        ASSERT_TRUE(ingredient_->AddMeasure(CBaseFoodMeasure(1, kSlice, 30, false, false)));
    }

    double Value(int nutrientKey, double quantity, int measureKey, int flags = CNutrientFormatOption::kPlain)
    {
        CNutrientFormatOption request(quantity, measureKey, flags,
                                      CNutrientFormatOption::kStoredElseComputed);
        return ingredient_->GetNutrientValue(nutrientKey, request);
    }
    double Weight(double quantity, int measureKey, int flags = CNutrientFormatOption::kPlain)
    {
        CNutrientFormatOption request(quantity, measureKey, flags,
                                      CNutrientFormatOption::kStoredElseComputed);
        return ingredient_->GetWeight(request);
    }

    MeasureTableScope measures_;
    CBaseFoodInterfaceFactory factory_;
    std::unique_ptr<CIngredient> ingredient_;
};

TEST_F(IngredientTest, ValuesForAnyAmount)
{
    const struct
    {
        int nutrientKey;
        double quantity;
        int measureKey;
        double value;
    } cases[] = {
        {kProtein, 50, kGram, 4},          {kProtein, 1, kWholeItem, 8}, {kProtein, 2, kSlice, 4.8},
        {kProtein, 0, kGram, 0},           {kFat, 50, kGram, 0},         {kSodium, 50, kGram, -1},
        {kGramWeight, 1, kWholeItem, 100}, {kProtein, 1, kCup, -1}, // no cup measure: the weight is missing,
                                                                    // so is the value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nutrientKey << ": " << c.quantity << " of " << c.measureKey);
        EXPECT_NEAR(Value(c.nutrientKey, c.quantity, c.measureKey), c.value, 1e-9);
    }

    CNutrientFormatOption request(1, kGram, CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    EXPECT_EQ(ingredient_->GetNutrientValueForWeight(kProtein, 0, request), 0);
    EXPECT_NEAR(ingredient_->GetNutrientValueForWeight(kProtein, 25, request), 2, 1e-9);
    request.SetAmount(2, kSlice);
    EXPECT_NEAR(ingredient_->GetNutrientValuePerGram(kProtein, request), 0.08, 1e-12);
    request.SetAmount(1, kCup);
    EXPECT_EQ(ingredient_->GetNutrientValuePerGram(kProtein, request), -1);
}

TEST_F(IngredientTest, CookedYieldAppliesToMeasuredAmountsOnly)
{
    ingredient_->GetCurrentProperty()->SetCookedYield(CCookedYield(80, 0));
    EXPECT_NEAR(Weight(100, kGram, CNutrientFormatOption::kApplyCookedYield), 80, 1e-9);
    EXPECT_NEAR(Weight(100, kGram, CNutrientFormatOption::kApplyLosses), 100, 1e-9);
    EXPECT_NEAR(Weight(1, kWholeItem, CNutrientFormatOption::kApplyCookedYield), 100, 1e-9);
    EXPECT_NEAR(Value(kProtein, 100, kGram, CNutrientFormatOption::kApplyCookedYield), 6.4, 1e-9);

    ingredient_->SetYieldKey(7); // no such yield
    EXPECT_EQ(Weight(100, kGram), 0);
}

TEST_F(IngredientTest, ScalingToAnAmountKeepsTheBasis)
{
    ingredient_->ScaleToAmount(CMeasuredQuantity(2, kSlice));
    EXPECT_NEAR(ingredient_->GetNutrientList()->GetGramWeight(), 60, 1e-9);
    EXPECT_NEAR(Value(kProtein, 1, kWholeItem), 4.8, 1e-9);
    EXPECT_EQ(ingredient_->GetAmountMeasureKey(), kSlice);

    // 0 g gives nothing, but the values come back with the next amount.
    ingredient_->ScaleToAmount(CMeasuredQuantity(0, kGram));
    EXPECT_EQ(ingredient_->GetNutrientList()->GetGramWeight(), 0);
    EXPECT_EQ(Value(kProtein, 1, kWholeItem), 0);
    EXPECT_EQ(Value(kSodium, 1, kWholeItem), -1);
    ingredient_->ScaleToAmount(CMeasuredQuantity(50, kGram));
    EXPECT_NEAR(ingredient_->GetNutrientList()->GetGramWeight(), 50, 1e-9);
    EXPECT_NEAR(Value(kProtein, 1, kWholeItem), 4, 1e-9);

    // An invalid amount and a negative factor change nothing.
    ingredient_->ScaleToAmount(CMeasuredQuantity(-1, kGram));
    ingredient_->ScaleBy(-2);
    EXPECT_NEAR(ingredient_->GetNutrientList()->GetGramWeight(), 50, 1e-9);

    // A copy carries the basis of a list scaled to nothing.
    ingredient_->ScaleBy(0);
    CIngredient copy(2'000'002, 1, CIngredient::kDataType);
    ASSERT_TRUE(copy.CreateLists());
    ASSERT_TRUE(copy.CopyFrom(*ingredient_));
    copy.ScaleToAmount(CMeasuredQuantity(100, kGram));
    EXPECT_NEAR(copy.GetNutrientList()->GetValue(kProtein), 8, 1e-9);
}

TEST_F(IngredientTest, CostOfTheWholeIngredient)
{
    EXPECT_FALSE(ingredient_->HasCost());
    EXPECT_EQ(Value(kCost, 1, kWholeItem), -1);

    CCost cost;
    cost.Set(1000, kGram, 2.00); // 2.00 a kilogram
    ingredient_->SetCost(cost);
    ingredient_->ScaleToAmount(CMeasuredQuantity(250, kGram));
    EXPECT_TRUE(ingredient_->HasCost());
    EXPECT_NEAR(ingredient_->CalculateCost(), 0.5, 1e-12);
    EXPECT_NEAR(Value(kCost, 3, kSlice), 0.5, 1e-12); // the whole ingredient, whatever the amount
    EXPECT_EQ(ingredient_->CalculateCostForYield(2), -1);

    cost.Set(1, kCup, 2.00); // a price for an amount the ingredient cannot weigh
    ingredient_->SetCost(cost);
    EXPECT_EQ(ingredient_->CalculateCost(), -1);
}

TEST_F(IngredientTest, ValidationNamesTheFirstMissingPart)
{
    EXPECT_TRUE(ingredient_->Validate()) << ingredient_->GetErrorText();
    EXPECT_TRUE(ingredient_->HasData());
    EXPECT_TRUE(ingredient_->HasWeight());

    ingredient_->SetName("");
    ingredient_->SetErrorText("");
    EXPECT_FALSE(ingredient_->Validate());
    EXPECT_EQ(ingredient_->GetErrorText(), "Name string is empty.");

    ingredient_->RemoveNutrientValue(kGramWeight);
    ingredient_->SetErrorText("");
    EXPECT_FALSE(ingredient_->Validate());
    EXPECT_EQ(ingredient_->GetErrorText(), "No gram weight for this ingredient.");
    EXPECT_FALSE(ingredient_->HasData());
    EXPECT_FALSE(ingredient_->HasWeight());

    std::string error = "Saving: ";
    EXPECT_EQ(ingredient_->SaveToDB(nullptr, error), 1);
    EXPECT_EQ(error, "Saving: Invalid Ingredient No gram weight for this ingredient.");
}

TEST_F(IngredientTest, AnIngredientIsASingleFood)
{
    EXPECT_EQ(ingredient_->GetDataType(), 1);
    EXPECT_FALSE(ingredient_->IsFoodlist());
    EXPECT_EQ(ingredient_->GetFoodlist(), nullptr);
    EXPECT_FALSE(ingredient_->ContainsFoodlists());
    ingredient_->SetUseStaticIngredientStatement(false);
    EXPECT_TRUE(ingredient_->GetUseStaticIngredientStatement());
    std::string error;
    EXPECT_EQ(ingredient_->LoadLabelOption(nullptr, error), 0);
    EXPECT_EQ(ingredient_->SaveLabelOption(nullptr, error), 0);
    EXPECT_EQ(error, "");
}

TEST_F(IngredientTest, DumpsIndentByTheirOwnDepth)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ingredient_->Dump(file);
    ingredient_->Dump(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    std::fclose(file);
    EXPECT_EQ(text, "\tCIngredient:\tOat bread\n\tCIngredient:\tOat bread\n");
}

} // namespace
