/*
 * Settles the footnote question by country first, so the element type, the footnote option and the
 * style format are read only for United States labels.
 */
#include "labelmodel/label/LabelFootnotes.h"

#include "foundation/types/Codes.h"
#include "labelmodel/label/LabelInterface.h"

bool IsStandardFootnoteLabel(const CLabelInterface& label)
{
    const int country = label.GetCountry();
    if (country == ulvo::kCountryCanada)
        return false;
    if (country != ulvo::kCountryUnitedStates)
        return true;
    const int elementType = label.GetLabelElementType();
    if (elementType == 1 || elementType == 2 || elementType == 4)
        return false;
    return label.GetShowStandardFootnote() && label.GetStyleFormat() != 1;
}
