/*
 * Works out what percent of an item's calories comes from protein, carbohydrate, fat and alcohol,
 * and splits the fat percent by type of fat. The Get functions read the amounts from the item and
 * hand them to the Compute functions, which do only arithmetic. The fat split starts from the fat
 * percent of the first result, so its parts are percents of all calories, not of the fat.
 */
#include "reports/graphs/SourceOfCalories.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foundation/types/NutrientFormatOption.h"

#include <algorithm>

namespace {

constexpr int kCalories = 0, kProtein = 1, kCarbohydrate = 2, kFat = 17, kSaturated = 18, kMono = 19,
              kPoly = 20, kTrans = 21, kAlcohol = 111;

// A zero or negative amount counts as no share, and the calories test also keeps the division from
// a zero divisor.
double ShareOf(double grams, double factor, double calories)
{
    return grams > 0 && calories > 0 ? grams * factor / calories : 0.0;
}

double TypeShare(double type, double fat, double fatShare)
{
    return type > 0 && fat > 0 ? type / fat * fatShare : 0.0;
}

// An item without a foodlist counts as having data; one with a foodlist needs data in at least one
// of its items.
bool HasData(CBaseFoodInterface* item)
{
    if (item == nullptr)
        return false;
    CFoodlist* foodlist = item->GetFoodlist();
    return foodlist == nullptr || foodlist->HasAnyItemData();
}

// The shares are ratios, so the basis only has to be the same for every
// amount: one default measure of the item, yield and losses applied.
double WholeItemValue(CBaseFoodInterface& item, int key)
{
    return item.GetDefaultNutrientValue(key, CNutrientFormatOption::kStoredElseComputed, nullptr, nullptr);
}

} // namespace

SourceOfTotalCalories ComputeSourceOfTotalCalories(double calories, double protein, double carbohydrate,
                                                   double fat, double alcohol)
{
    SourceOfTotalCalories shares{ShareOf(protein, 4, calories), ShareOf(carbohydrate, 4, calories),
                                 ShareOf(fat, 9, calories), ShareOf(alcohol, 7, calories)};
    const double sum = shares.protein + shares.carbohydrate + shares.fat + shares.alcohol;
    // Scaling by the sum makes the shares add up to 100 even when the stated calories differ from
    // the 4-4-9-7 total. With 200 calories, 10 protein, 20 carbohydrate and 8 fat, 0.2, 0.4 and
    // 0.36 become about 20.8, 41.7 and 37.5.
    if (sum > 0) {
        shares.protein = shares.protein / sum * 100;
        shares.carbohydrate = shares.carbohydrate / sum * 100;
        shares.fat = shares.fat / sum * 100;
        shares.alcohol = shares.alcohol / sum * 100;
    }
    return shares;
}

SourceOfCaloriesFromFat ComputeSourceOfCaloriesFromFat(double fatShare, double fat, double saturated,
                                                       double monounsaturated, double polyunsaturated,
                                                       double trans)
{
    SourceOfCaloriesFromFat shares{
        TypeShare(saturated, fat, fatShare), TypeShare(monounsaturated, fat, fatShare),
        TypeShare(polyunsaturated, fat, fatShare), TypeShare(trans, fat, fatShare), 0.0};
    // What the four types leave of the fat share; held at 0 when they add up to more than the fat.
    // With 8 fat at 37.5 percent, 2 saturated take 9.375 and, alone, leave 28.125 here.
    shares.other = std::max(0.0, fatShare - shares.saturated - shares.monounsaturated -
                                     shares.polyunsaturated - shares.trans);
    return shares;
}

SourceOfTotalCalories GetSourceOfTotalCalories(CBaseFoodInterface* item)
{
    if (!HasData(item))
        return {};
    return ComputeSourceOfTotalCalories(WholeItemValue(*item, kCalories), WholeItemValue(*item, kProtein),
                                        WholeItemValue(*item, kCarbohydrate), WholeItemValue(*item, kFat),
                                        WholeItemValue(*item, kAlcohol));
}

SourceOfCaloriesFromFat GetSourceOfCaloriesFromFat(CBaseFoodInterface* item)
{
    if (!HasData(item))
        return {};
    const double fatShare = GetSourceOfTotalCalories(item).fat;
    return ComputeSourceOfCaloriesFromFat(fatShare, WholeItemValue(*item, kFat),
                                          WholeItemValue(*item, kSaturated), WholeItemValue(*item, kMono),
                                          WholeItemValue(*item, kPoly), WholeItemValue(*item, kTrans));
}
