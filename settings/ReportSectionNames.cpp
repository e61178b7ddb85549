/*
 * Translates report section ids into display names and tells which ids the section lists leave
 * out. Each document type has its own table, and the id ranges do not overlap: 2 to 21, 31 to 56
 * and 71 to 79. That is why the exclusion test can work from the id alone, while the name lookup
 * also takes the type and finds an id only in that type's table. The two functions are
 * independent, so an excluded id still has a name.
 */
#include "settings/ReportSectionNames.h"

#include <map>

namespace {

// Picks the table for a document type. The tables are function-local statics, built together on
// the first call and kept until the program ends, so the returned reference stays valid for the
// caller. An id added here must stay outside the ranges of the other two types, or the exclusion
// test below could no longer tell them apart.
const std::map<int, const char*>& Names(int documentType)
{
    static const std::map<int, const char*> ingredient{{71, "Ingredient Info"},
                                                       {72, "Nutrients"},
                                                       {73, "Yields and Measures"},
                                                       {74, "Costs"},
                                                       {75, "Groups"},
                                                       {76, "Notes"},
                                                       {77, "Ingredient Statement"},
                                                       {78, "Allergen Statement"},
                                                       {79, "Audit"}};
    static const std::map<int, const char*> recipe{{31, "Recipe Info"},
                                                   {32, "Foodlist"},
                                                   {33, "Recipe Items"},
                                                   {34, "Nutrients"},
                                                   {35, "Yields and Measures"},
                                                   {36, "Groups"},
                                                   {37, "Preparation Method"},
                                                   {38, "Preparation Instructions"},
                                                   {39, "Notes"},
                                                   {40, "HACCP"},
                                                   {41, "Audit"},
                                                   {42, "Ingredient Statement"},
                                                   {43, "Allergen Statement"},
                                                   {44, "Nutrient Content Claims"},
                                                   {45, "Ingredients by Percent Weight"},
                                                   {46, "Label Display"},
                                                   {47, "Spreadsheet"},
                                                   {48, "Spreadsheet (Label Rounded)"},
                                                   {49, "Multi-Column"},
                                                   {50, "Single Nutrient"},
                                                   {51, "Bar Graph"},
                                                   {52, "Calories and Fats Pie Chart"},
                                                   {53, "Calories and Fats Bar Graph"},
                                                   {54, "Source of Total Calories Bar Graph"},
                                                   {55, "Source of Calories from Fat Bar Graph"},
                                                   {56, "MyPlate"}};
    static const std::map<int, const char*> person{{2, "Client"},
                                                   {3, "Medical"},
                                                   {4, "Personal"},
                                                   {5, "Diet"},
                                                   {6, "Exercises"},
                                                   {7, "Clinical"},
                                                   {8, "Recommendations"},
                                                   {9, "Weight Gain/Loss"},
                                                   {10, "Groups"},
                                                   {11, "Notes"},
                                                   {12, "Audit"},
                                                   {13, "Spreadsheet"},
                                                   {14, "Multi-Column"},
                                                   {15, "Single Nutrient"},
                                                   {16, "Bar Graph"},
                                                   {17, "Calories and Fats Pie Chart"},
                                                   {18, "Calories and Fats Bar Graph"},
                                                   {19, "Source of Total Calories Bar Graph"},
                                                   {20, "Source of Calories from Fat Bar Graph"},
                                                   {21, "MyPlate"}};
    // Gives the default branch something lasting to refer to; ReportSectionName filters the type
    // beforehand and does not reach it.
    static const std::map<int, const char*> none;
    switch (documentType) {
    case 1:
        return ingredient;
    case 2:
        return recipe;
    case 3:
        return person;
    default:
        return none;
    }
}

} // namespace

// Looks the id up in the table of its type and always returns some text, so a caller cannot detect
// a failure by testing for an empty string. Type 2 with id 34 gives "Nutrients", whereas type 1
// with id 34 gives "missing id = 34 in ReportSectionId2Text".
std::string ReportSectionName(int documentType, int id)
{
    if (documentType < 1 || documentType > 3)
        return "missing object type in ReportSectionId2Text";
    // The type has to be checked before this point, because an unknown one would get the empty
    // table and be reported as a missing id instead of a missing type.
    const auto& names = Names(documentType);
    const auto found = names.find(id);
    if (found == names.end())
        return "missing id = " + std::to_string(id) + " in ReportSectionId2Text";
    return found->second;
}

// Besides the bar-graph halves (19 and 20 for a person, 54 and 55 for a recipe), the recipe
// sections 33 and 38 are left out whatever costsShown says.
bool IsExcludedReportSectionId(int id, bool costsShown)
{
    switch (id) {
    case 19:
    case 20:
    case 33:
    case 38:
    case 54:
    case 55:
        return true;
    // Costs, the one section that depends on the argument: 74 is excluded when costsShown is false
    // and offered when it is true.
    case 74:
        return !costsShown;
    // Unknown ids land here too, so false does not prove that a section exists.
    default:
        return false;
    }
}
