#pragma once
// The user's number-display settings in one record, handed to the number
// formatting helpers and carried by the delimited-text settings.

#include "foundation/types/MeasureInfo.h"

class CApplicationDisplayOption
{
public:
    CApplicationDisplayOption(int numberOfDecimals, bool trimTrailingZeros, bool displayMeasureIsGroup1,
                              int standardOfMeasure, char decimalSeparator,
                              const CMeasureInfo& displayMeasure, bool allergenStmtForceUpperCase,
                              bool additionalAllergenStmtForceUpperCase);
    CApplicationDisplayOption(const CApplicationDisplayOption&) = default;
    CApplicationDisplayOption& operator=(const CApplicationDisplayOption&) = default;
    virtual ~CApplicationDisplayOption() = default;

    // The display measure is valid and the decimals lie from 0 to 6.
    bool IsValid() const;

    int NumberOfDecimals;
    bool TrimTrailingZeros;
    bool DisplayMeasureIsGroup1;
    int StandardOfMeasure;
    char DecimalSeparator;
    CMeasureInfo DisplayMeasure;
    bool AllergenStmtForceUpperCase;
    bool AdditionalAllergenStmtForceUpperCase;
};
