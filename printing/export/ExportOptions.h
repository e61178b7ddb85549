#pragma once
// The export options record of one report or export: how analysis values are
// asked for and written, which fields make up the columns, and the texts that
// stand for missing values. The application builds it; every field provider
// holds it by reference without owning it.

#include "foodmodel/ApplicationDisplayOption.h"
#include "foundation/types/LongVector.h"
#include "foundation/types/NutrientFormatOption.h"

#include <string>

class CExportOptions
{
public:
    CNutrientFormatOption NutrientRequest{1.0, 31, 6, 1};
    // The item providers set it to 1 at the start of each field query and to
    // 0 when the key is not one of their fields.
    int FieldDefined = 0;
    std::string TextQualifier;
    int Precision = 2;
    std::string NoDataText;
    CLongVector FieldKeys;
    bool HideMakerValues = true;
    CApplicationDisplayOption DisplayOption{2, true, false, 0, '.', CMeasureInfo(), false, false};
    int FeatureFlags = 1;
    bool ReplaceLineBreaks = false;
    std::string ExportFolder;
    std::string FileEnding;
    int FileNameMode = 0; // 1 the label food's user code, 2 its key
    bool StatementUpperCase = false;
    bool StatementLessThan2Percent = false;

    const CLongVector& GetFieldKeys() const { return FieldKeys; }
    const CApplicationDisplayOption& GetDisplayOption() const { return DisplayOption; }
    int GetPrecision() const { return Precision; }
    const std::string& GetNoDataText() const { return NoDataText; }

    // The text enclosed in the qualifier, inner qualifiers doubled; line
    // breaks become blanks when asked. An empty qualifier leaves the text.
    std::string QualifyText(const std::string& text) const;
};
