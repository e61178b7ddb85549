#pragma once
// The base of every Mexican generator. A Mexican panel lists its amounts
// without percentages and has no footnote block, so the paired vitamin line
// and the footnote block of the base write nothing; the calories-per-gram
// request is answered with the Spanish and English lines.

#include "labelgen/core/CompositeLabel.h"

class CMexicoCompositeLabel : public CCompositeLabel
{
public:
    // The caption and the values of the label's primary language (English or
    // Spanish, with the other language's words when bilingual); answers the
    // values row. The language argument of the generator interface is not
    // read: the panel's languages decide.
    CElement* WriteCaloriesPerGramFootnote(gdi::CDC& dc, CElement* parent, int language) override;
    CElement* WriteNutrientLine(gdi::CDC& dc, CElement* parent, const CLabelNutrientRow& displayed,
                                CElement* currentRow, int& pairCounter, const std::string* symbol,
                                const CPrinterPageMetrics& metrics) override;
    std::unique_ptr<CElement> WriteFootnoteBlock(gdi::CDC& dc, int width, const std::string& symbol,
                                                 int footnoteFlags, bool useAbbreviations, int orientation,
                                                 const CPrinterPageMetrics& metrics,
                                                 bool ruleBetweenLanguages) override;
    // The label's abbreviation option.
    bool UseAbbreviations() const override;
    bool UsesAbbreviatedFootnote() const override;
};
