#pragma once
// The supplement-facts panel of label type 11 as running text: title,
// serving lines, amount heading, then every supplement element with its
// description, amount and percentage, separated by commas and flowed into
// lines, ending with a full stop.

#include "labelgen/us/USLinear.h"

class CSupplementElement;

class CUSSupplementLinear : public CUSLinear
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void WriteBody(CElement* body) override;

    // The panel of one language.
    void WriteSupplementPanel(CElement* body, int language);
    // The words of one element, the separator after them.
    void AddElementWords(CLinearWordList& words, const CSupplementElement& element, int language,
                         const std::string& separator);
};
