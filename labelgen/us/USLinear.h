#pragma once
// The United States linear panels: the nutrition facts of a small package as
// running text. The title in large bold type, then serving size, servings,
// the amount-per-serving heading and every nutrient with its amount and
// percentage, separated by commas and flowed into lines like a paragraph.

#include "labelgen/us/USCompositeLabel.h"

#include <string>
#include <vector>

// One word of the running text.
struct CLinearWord
{
    std::string text;
    int weight = 400;
    int size = 7;
};

class CLinearWordList
{
public:
    // Trims the text and appends each of its blank-separated pieces as a
    // word of the weight and size.
    void AddWords(const std::string& text, int weight, int size);
    const std::vector<CLinearWord>& GetWords() const { return m_words; }

private:
    std::vector<CLinearWord> m_words;
};

class CUSLinear : public CUSCompositeLabel
{
public:
    // 3.5 inches, bilingual or not; ratios 1.
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    // Whether a nutrient's linear text carries its percentage.
    virtual bool ShowsPercentDailyValue(int nutrientKey) const;

    // The pieces of a panel; each continues the running line and answers the
    // line the flow ended on.
    CElement* WriteLinearTitle(CElement* parent, CElement* line, int language, int& usedWidth);
    CElement* WriteLinearServingSize(CElement* parent, CElement* line, int language, int& usedWidth);
    CElement* WriteLinearServingsPerContainer(CElement* parent, CElement* line, int language, int& usedWidth);
    CElement* WriteLinearAmountHeading(CElement* parent, CElement* line, int language, int& usedWidth);
    CElement* WriteLinearNutrients(CElement* parent, CElement* line, int language, int& usedWidth);
    // The calorie-diet sentence (full) or the not-a-significant-source
    // sentence and the short calorie-diet sentence (simplified).
    CElement* WriteLinearFootnote(CElement* parent, CElement* line, int language, int& usedWidth,
                                  bool simplified);
    // One displayed row and the separator after it.
    CElement* WriteLinearNutrient(CElement* parent, CElement* line, const CLabelNutrientRow& row,
                                  int language, const std::string& separator, int& usedWidth);
    void AddNutrientWords(CLinearWordList& words, const CLabelNutrientRow& row, int language,
                          const std::string& separator);
    void AppendLinearPercentDV(std::string& text, int nutrientKey, const std::string& percentDV);

    // Flows the words into lines of the parent column, starting a new line
    // when a word does not fit; words of different sizes on one line share a
    // bottom line.
    CElement* FlowWords(CElement* parent, CElement* line, const CLinearWordList& words, int& usedWidth);
    bool WordOverflowsLine(CElement* line, CElement* element, int usedWidth);

protected:
    // A margin column, the body column of the inner width, the body and a
    // second margin column.
    void AddLinearColumns(gdi::CDC& dc);
    // A row of the inner width in the body holding a column and its first
    // line; answers the column and sets the line.
    CElement* StartLanguagePanel(CElement* body, CElement*& line);
};

class CUSLinearAdult : public CUSLinear
{
public:
    void WriteBody(CElement* body) override;
    virtual void WriteLanguagePanel(CElement* body, int language) = 0;
};

class CUSLinearAdultFull : public CUSLinearAdult
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void WriteLanguagePanel(CElement* body, int language) override;
};

class CUSLinearAdultSimplified : public CUSLinearAdult
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void WriteLanguagePanel(CElement* body, int language) override;
};
