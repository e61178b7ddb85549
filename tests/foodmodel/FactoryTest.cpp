#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/RecipeItem.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using foodmodel_test::CTestFood;
using foodmodel_test::MeasureTableScope;

namespace {

// A kind whose load answers a chosen status and message.
class CLoadingFood : public CTestFood
{
public:
    using CTestFood::CTestFood;

    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr, std::string& error,
                   CIProgressDisplay*) override
    {
        loadedAmount = amount;
        error += loadMessage;
        return loadStatus;
    }

    static inline int loadStatus = 0;
    static inline std::string loadMessage;
};

// Enters a kind for one data type for the length of a test and remembers the
// reference each object was made for.
class KindScope
{
public:
    explicit KindScope(int dataType) : dataType_(dataType)
    {
        previous_ = CBaseFoodInterfaceFactory::RegisterKind(
            dataType, [this](const CItemKey& key) -> std::unique_ptr<CBaseFoodInterface> {
                made = key;
                return std::make_unique<CLoadingFood>(key.GetKey(), key.GetYieldKey(), key.GetDataType());
            });
        CLoadingFood::loadStatus = 0;
        CLoadingFood::loadMessage.clear();
    }
    ~KindScope() { CBaseFoodInterfaceFactory::RegisterKind(dataType_, previous_); }
    KindScope(const KindScope&) = delete;
    KindScope& operator=(const KindScope&) = delete;

    CItemKey made;

private:
    int dataType_;
    CBaseFoodInterfaceFactory::KindConstructor previous_;
};

TEST(Factory, CreatesTheKindOfEachDataType)
{
    MeasureTableScope measures;
    CBaseFoodInterfaceFactory factory;

    CItemKey reference(0, 1, 1);
    std::unique_ptr<CBaseFoodInterface> made = factory.Create(1, reference);
    ASSERT_NE(dynamic_cast<CIngredient*>(made.get()), nullptr);
    EXPECT_GE(reference.GetKey(), 2'000'000);
    EXPECT_EQ(made->GetKey(), reference.GetKey());
    EXPECT_EQ(made->GetUlvoCode(), 0);
    EXPECT_EQ(made->GetNutrientRefNum(), reference.GetKey());
    EXPECT_TRUE(made->HasTemporaryKey());

    reference.Set(1234, 1, 1);
    made = factory.Create(1, reference);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKey(), 1234);
    EXPECT_FALSE(made->HasTemporaryKey());
    EXPECT_TRUE(factory.CreateNew(1)->HasTemporaryKey());

    // The recipe and its item are food-model kinds, there from the start.
    reference.Set(7, 1, 2);
    ASSERT_NE(dynamic_cast<CRecipe*>(factory.Create(2, reference).get()), nullptr);
    ASSERT_NE(dynamic_cast<CRecipeItem*>(factory.CreateNew(9).get()), nullptr);

    // Kinds of the layers above the food model give nothing until they are
    // entered; data types without a kind never give one.
    for (int dataType : {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
        SCOPED_TRACE(dataType);
        reference.Set(7, 1, dataType);
        EXPECT_EQ(factory.Create(dataType, reference), nullptr);
        EXPECT_EQ(reference.GetKey(), 7);
        EXPECT_EQ(factory.CreateNew(dataType), nullptr);
    }
    {
        KindScope label(18);
        reference.Set(7, 1, 18);
        made = factory.Create(18, reference);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetItemKey().GetDataType(), 18);
    }
    EXPECT_EQ(factory.Create(18, reference), nullptr);
}

TEST(Factory, NewItemsReferToTheirFoodsKind)
{
    MeasureTableScope measures;
    CBaseFoodInterfaceFactory factory;
    const struct
    {
        int asked;
        int referenceType;
    } cases[] = {{11, 7}, {13, 8}, {9, 0}, {12, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        KindScope kind(c.asked);
        ASSERT_NE(factory.CreateNew(c.asked), nullptr);
        EXPECT_GE(kind.made.GetKey(), 2'000'000);
        EXPECT_EQ(kind.made.GetYieldKey(), 1);
        EXPECT_EQ(kind.made.GetDataType(), c.referenceType);
    }
}

TEST(Factory, AllocAndLoadFromDBTellsEveryOutcome)
{
    MeasureTableScope measures;
    KindScope kind(2);
    CBaseFoodInterfaceFactory factory;
    const _ConnectionPtr connection = ado::Connection::Create();
    const CItemKey recipe(2'345'678, 1, 2);
    int status = -1;

    // Loaded: the whole item, with its own key.
    std::unique_ptr<CBaseFoodInterface> made =
        factory.AllocAndLoadFromDB(recipe, false, connection, status, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(made->GetKey(), 2'345'678);
    EXPECT_FALSE(made->HasTemporaryKey());
    const CMeasuredQuantity loaded = static_cast<CLoadingFood&>(*made).loadedAmount;
    EXPECT_EQ(loaded.GetMeasureKey(), 99);
    EXPECT_EQ(loaded.GetQuantityValue(), 1);

    // A failed load is a failure, with the load's messages.
    CLoadingFood::loadStatus = 1;
    CLoadingFood::loadMessage = "Item not found. ";
    made = factory.AllocAndLoadFromDB(recipe, false, connection, status, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(factory.GetErrorText(), "Item not found. ");

    // A cancel is no failure and adds nothing.
    CLoadingFood::loadStatus = 4;
    made = factory.AllocAndLoadFromDB(recipe, false, connection, status, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(factory.GetErrorText(), "");

    // Without loading no connection is needed; with loading it is.
    made = factory.AllocAndLoadFromDB(recipe, true, nullptr, status, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(status, 0);
    made = factory.AllocAndLoadFromDB(recipe, false, nullptr, status, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(factory.GetErrorText(), "Missing Connection. ");

    // A data type without a kind.
    made = factory.AllocAndLoadFromDB(CItemKey(2'345'678, 1, 5), true, nullptr, status, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(factory.GetErrorText(),
              "Failed to allocate basefood.  CBaseFoodInterfaceFactory::AllocAndLoadFromDB");

    // An ingredient on a connection that is not open: a failure with the
    // load's messages, never a null with success.
    made = factory.AllocAndLoadFromDB(CItemKey(2'345'678, 1, 1), false, connection, status, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_NE(factory.GetErrorText().find("CBaseFood::LoadFromDB"), std::string::npos)
        << factory.GetErrorText();
}

} // namespace
