#include "foodmodel/ApplicationDisplayOption.h"

CApplicationDisplayOption::CApplicationDisplayOption(int numberOfDecimals, bool trimTrailingZeros,
                                                     bool displayMeasureIsGroup1, int standardOfMeasure,
                                                     char decimalSeparator,
                                                     const CMeasureInfo& displayMeasure,
                                                     bool allergenStmtForceUpperCase,
                                                     bool additionalAllergenStmtForceUpperCase)
    : NumberOfDecimals(numberOfDecimals), TrimTrailingZeros(trimTrailingZeros),
      DisplayMeasureIsGroup1(displayMeasureIsGroup1), StandardOfMeasure(standardOfMeasure),
      DecimalSeparator(decimalSeparator), DisplayMeasure(displayMeasure),
      AllergenStmtForceUpperCase(allergenStmtForceUpperCase),
      AdditionalAllergenStmtForceUpperCase(additionalAllergenStmtForceUpperCase)
{
}

bool CApplicationDisplayOption::IsValid() const
{
    return DisplayMeasure.IsValid() && NumberOfDecimals >= 0 && NumberOfDecimals <= 6;
}
