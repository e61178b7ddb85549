#pragma once
// The numbers by which the database, the stored files and every layer name an
// item's data type (which is also the type of the document that shows the
// item), a label's country and a label's type. They are stored and exchanged:
// never renumber them.

namespace ulvo {

// The data type of an item.
enum ItemDataType : int
{
    kDataIngredient = 1,
    kDataRecipe = 2,
    kDataPerson = 3,
    kDataMenuPlan = 4,
    kDataActivity = 6,
    kDataMeal = 7,
    kDataIntake = 8,
    kDataRecipeItem = 9,
    kDataMealItem = 10,
    kDataIntakeItem = 11,
    kDataDietLog = 12,
    kDataDietLogItem = 13,
    kDataExerciseLog = 14,
    kDataExerciseLogItem = 15,
    kDataExerciseDay = 16,
    kDataExerciseDayItem = 17,
    kDataLabel = 18,
    kDataLabelProxy = 19,
    kDataLabelItem = 20,
    kDataLabelItemProxy = 21,
};

// The country whose rules a label follows.
enum LabelCountry : int
{
    kCountryUnitedStates = 0,
    kCountryCanada = 1,
    kCountryMexico = 3,
};

// The kind of panel a label prints.
enum LabelType : int
{
    kLabelStandardAdult = 1,
    kLabelChildren1To4 = 2,
    kLabelInfants = 3,
    kLabelChildrenCombined = 4,
    kLabelAggregate = 5,
    kLabelDual = 6,
    kLabelSupplementFacts = 7,
    kLabelSupplementDualRecommendation = 8,
    kLabelSupplementAggregate = 9,
    kLabelSupplementSplit = 10,
    kLabelSupplementLinear = 11,
};

// Label types 7 to 11 are the supplement facts panels.
constexpr bool IsSupplementLabelType(int labelType)
{
    return labelType >= kLabelSupplementFacts && labelType <= kLabelSupplementLinear;
}

} // namespace ulvo
