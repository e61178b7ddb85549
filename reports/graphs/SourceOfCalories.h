#pragma once
// Where an item's calories come from, by the Atwater factors (protein and
// carbohydrate 4 kcal/g, fat 9, alcohol 7): the four shares of total
// calories, normalised to add up to 100, and the fat share split by fat type
// with the fat not accounted for by the types as the remainder.

class CBaseFoodInterface;
class CFoodlist;

struct SourceOfTotalCalories
{
    double protein = 0;
    double carbohydrate = 0;
    double fat = 0;
    double alcohol = 0;
};

struct SourceOfCaloriesFromFat
{
    double saturated = 0;
    double monounsaturated = 0;
    double polyunsaturated = 0;
    double trans = 0;
    double other = 0;
};

// Amounts in grams and the item's calories; a share is 0 when its amount or
// the calories are 0 or less.
SourceOfTotalCalories ComputeSourceOfTotalCalories(double calories, double protein, double carbohydrate,
                                                   double fat, double alcohol);
// The shares of total calories of each fat type, from the fat share and the
// amounts in grams; the remainder is never below 0.
SourceOfCaloriesFromFat ComputeSourceOfCaloriesFromFat(double fatShare, double fat, double saturated,
                                                       double monounsaturated, double polyunsaturated,
                                                       double trans);

// The shares of the item, yield and losses applied, stored values preferred; all 0 when the item is missing
// or has no item data.
SourceOfTotalCalories GetSourceOfTotalCalories(CBaseFoodInterface* item);
SourceOfCaloriesFromFat GetSourceOfCaloriesFromFat(CBaseFoodInterface* item);
