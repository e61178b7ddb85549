#include "labelgen/us/USCompositeLabel.h"

#include "foundation/types/Codes.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

int FixedWidth(const CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

constexpr int kEnglish = 1;
constexpr int kFrench = 2;
constexpr int kSpanish = 3;
constexpr int kTitleSizeOption = 3036;

// A text of the panel in each of the three label languages.
struct SLanguageTexts
{
    const char* english;
    const char* french;
    const char* spanish;

    std::string In(int language) const
    {
        switch (language) {
        case kEnglish:
            return english;
        case kFrench:
            return french;
        case kSpanish:
            return spanish;
        default:
            return std::string();
        }
    }
};

// One row of the %DV reference table of the full footnote.
struct SDailyValueTableRow
{
    int nutrientKey; // negative ends the table
    SLanguageTexts name;
    SLanguageTexts qualifier;
    const char* for2000;
    const char* for2500;
};

const SDailyValueTableRow kDailyValueTable[] = {
    {0, {"", "", ""}, {"Calories:", "Calories:", "Calorías:"}, "2,000", "2,500"},
    {17, {"Total Fat", "Lipides", "Grasa Total"}, {"Less than", "moins de", "Menos de"}, "65g", "80g"},
    {18,
     {"Saturated Fat", "Lipides saturés", "Grasa Saturada"},
     {"Less than", "moins de", "Menos de"},
     "20g",
     "25g"},
    {22,
     {"Cholesterol", "Cholestérol", "Colesterol"},
     {"Less than", "moins de", "Menos de"},
     "300mg",
     "300mg"},
    {60, {"Sodium", "Sodium", "Sodio"}, {"Less than", "moins de", "Menos de"}, "2,400mg", "2,400mg"},
    {58, {"Potassium", "Potassium", "Potasio"}, {"", "", ""}, "3,500 mg", "3,500 mg"},
    {2, {"Total Carbohydrate", "Glucides", "Carbohidrato Total"}, {"", "", ""}, "300g", "375g"},
    {3, {"Dietary Fiber", "Fibres alimentaires", "Fibra Dietética"}, {"", "", ""}, "25g", "30g"},
    {1, {"Protein", "Protéines", "Proteínas"}, {"", "", ""}, "50g", "65g"},
    {-1, {"", "", ""}, {"", "", ""}, "", ""},
};

// The words of the calories-per-gram footnote.
const SLanguageTexts kCaloriesPerGram = {
    "Calories per gram:", "Calories par gramme :", "Calorías por gramo:"};
const SLanguageTexts kCaloriesPerGramWords[] = {
    {"Fat", "Lipides", "Grasa"},
    {"Carbohydrate", "Glucides", "Carbohidrato"},
    {"Protein", "Protéines", "Proteína"},
};
const char* const kCaloriesPerGramFigures[] = {"9", "4", "4"};

// x positions of the table's columns, in percent of its width.
constexpr int kQualifierAt = 35;
constexpr int kFor2000At = 60;
constexpr int kFor2500At = 82;
// The indent of a nutrient that is part of the one above it, in percent.
constexpr int kIndentPercent = 3;

// The text in the primary language, followed by " / " and the secondary
// language's when bilingual and that is neither empty nor the same words.
std::string TableText(int primary, int secondary, bool bilingual, const SLanguageTexts& texts)
{
    std::string first = texts.In(primary);
    const std::string second = bilingual ? texts.In(secondary) : std::string();
    if (!second.empty() && second != first)
        first += (first.empty() ? "" : " / ") + second;
    return first;
}

} // namespace

bool CUSCompositeLabel::UseAbbreviations() const
{
    return m_label != nullptr && m_label->GetUseAbbreviations();
}

bool CUSCompositeLabel::UsesAbbreviatedFootnote() const
{
    return UseAbbreviations();
}

CElement* CUSCompositeLabel::WriteCaloriesPerGramFootnote(gdi::CDC& dc, CElement* parent, int language)
{
    if (parent == nullptr || m_label == nullptr)
        return nullptr;
    // The label's own languages, whichever they are: a second language the
    // label does not print never shows up in the footnote.
    const int secondary = IsBilingual() ? m_label->GetSecondaryLanguage() : 0;
    const std::string caption = TableText(language, secondary, secondary != 0, kCaloriesPerGram);
    const int width = FixedWidth(parent);
    // The three figures on one line, or, where the panel is too narrow for
    // that, as many on each line as it holds: a figure is never split.
    std::string values;
    std::string line;
    for (std::size_t i = 0; i < std::size(kCaloriesPerGramWords); ++i) {
        std::string word = kCaloriesPerGramWords[i].In(language);
        const std::string other = kCaloriesPerGramWords[i].In(secondary);
        if (!other.empty() && other != word)
            word += "/" + other;
        const std::string figure = word + " " + kCaloriesPerGramFigures[i];
        const std::string longer = line.empty() ? figure : line + "   •   " + figure;
        if (!line.empty() && MeasureTextWidth(dc, longer, 6, 400) > width) {
            values += (values.empty() ? "" : "\n") + line;
            line = figure;
        } else {
            line = longer;
        }
    }
    values += (values.empty() ? "" : "\n") + line;
    CElement* captionRow = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, captionRow, 5, caption, 0, 400, 6, nullptr);
    CElement* valuesRow = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, valuesRow, 18, values, 1, 400, 6, nullptr);
    return valuesRow;
}

void CUSCompositeLabel::WriteNutrientText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow& displayed,
                                          int width, const std::string& amountText,
                                          const std::string& percentDVText)
{
    if (displayed.nutrientKey != 1 || m_label == nullptr || !m_label->UsesProteinQualityFootnote()) {
        CGenerator::WriteNutrientText(dc, row, displayed, width, amountText, percentDVText);
        return;
    }
    // Protein of low quality: its %DV gives way to the not-a-significant-source text.
    CElement* amount = AddTextElement(dc, 0, 0, row, 5, amountText + " ", 0, 400, 8, nullptr);
    const int remaining = width - (amount != nullptr ? amount->GetWidth(dc) : 0);
    std::string text = m_label->GetBilingualNotASignificantSourceOfProteinText();
    FitTextToWidth(dc, remaining, text, 8, 400, false, "Arial");
    const CElementPoint none;
    AddTextElement(dc, 0, 0, row, 5, text, 0, 400, 8, &none);
}

CElement* CUSCompositeLabel::WriteNutrientLine(gdi::CDC& dc, CElement* parent,
                                               const CLabelNutrientRow& displayed, CElement* currentRow,
                                               int& pairCounter, const std::string* symbol,
                                               const CPrinterPageMetrics& metrics)
{
    if (currentRow == nullptr || pairCounter > 1) {
        currentRow = AddIndentedRow(dc, parent, 0, metrics);
        pairCounter = 0;
    }
    std::string amount;
    std::string percentDV;
    FormatNutrient(displayed.nutrientKey, amount, percentDV, symbol);
    // A nutrient without a %DV text writes nothing; the row waits for the next.
    if (percentDV.empty())
        return currentRow;
    const std::string text =
        displayed.GetDisplayName(IsBilingual()) + " " + percentDV + PercentSignAfter(percentDV);
    // The bullet stands at the line's middle and the second nutrient right of
    // it. Where long names (Spanish in a tabular column) leave the second no
    // room there, the bullet follows the first name; where the line cannot
    // hold both at all, the second stands on a line of its own, so that
    // neither runs into the other or into what stands beside the line.
    int bulletPlacement = 4;
    if (pairCounter == 1 && currentRow->GetChildCount() > 0) {
        const int width = FixedWidth(currentRow);
        const int bullet = MeasureTextWidth(dc, " • ", 8, 400);
        const int first = currentRow->GetChild(0)->GetWidth(dc);
        const int second = MeasureTextWidth(dc, "  " + text, 8, 400);
        if (first > (width - bullet) / 2 || (width + bullet) / 2 + second > width) {
            bulletPlacement = 5;
            if (first + bullet + second > width) {
                if (RulesBetweenVitaminMineralLines())
                    AddRowSeparator(dc, parent, metrics, displayed.GetIndentLevel());
                currentRow = AddIndentedRow(dc, parent, 0, metrics);
                AddTextElement(dc, 0, 0, currentRow, 5, text, 0, 400, 8, nullptr);
                pairCounter = 2;
                return currentRow;
            }
        }
    }
    if (pairCounter == 0) {
        AddTextElement(dc, 0, 0, currentRow, 5, text, 0, 400, 8, nullptr);
        pairCounter = 1;
    } else {
        AddTextElement(dc, 0, 0, currentRow, bulletPlacement, " • ", 0, 400, 8, nullptr);
        AddTextElement(dc, 0, 0, currentRow, 5, "  " + text, 0, 400, 8, nullptr);
        pairCounter = 2;
    }
    return currentRow;
}

bool CUSCompositeLabel::RulesBetweenVitaminMineralLines() const
{
    return true;
}

std::unique_ptr<CElement> CUSCompositeLabel::WriteFootnoteBlock(gdi::CDC& dc, int width,
                                                                const std::string& symbol, int footnoteFlags,
                                                                bool useAbbreviations, int orientation,
                                                                const CPrinterPageMetrics& metrics, bool)
{
    std::unique_ptr<CElement> row = CreateSizedElement(width, 0, kElementCompositeRow);
    CElement* column = row->AddChild(dc, width, 0, kElementCompositeColumn, 5, nullptr);
    if (orientation == 2 || orientation == 3)
        AddSpacer(dc, column, 50);
    WriteFootnoteTexts(dc, column, symbol, footnoteFlags, useAbbreviations, metrics);
    AddSpacer(dc, column, 50);
    return row;
}

std::string CUSCompositeLabel::BuildServingSizeText(int language, int itemIndex)
{
    if (m_label == nullptr)
        return std::string();
    const std::string caption = m_label->GetServingSizeText(language);
    std::string value = m_label->GetServingSize(language);
    const CLabelItemInterface* item = nullptr;
    if (m_label->GetDisplayItemCount() >= 1)
        item = m_label->GetLabelItem(std::max(0, itemIndex));
    if (value.empty() && item != nullptr)
        value = item->GetServingSizeText(language);
    std::string grams;
    const bool hidden =
        m_label->GetHideGramWeight() || (item != nullptr && item->IsServingGramWeightHidden());
    if (!hidden && itemIndex >= 0)
        grams = m_label->FormatItemGramWeight(itemIndex, true);
    const std::string serving = CLabelInterface::JoinServingAndGramWeight(value, grams);
    return serving.empty() ? caption : caption + " " + serving;
}

void CUSCompositeLabel::WriteFootnote(CElement* parent, int footnoteFlags, const std::string& symbol,
                                      bool ruleBefore)
{
    const bool notes = WriteInsignificantNotes(parent, ruleBefore);
    WriteFootnoteArea(parent, footnoteFlags, symbol, ruleBefore || notes);
}

bool CUSCompositeLabel::WriteInsignificantNotes(CElement* parent, bool ruleBefore)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return false;
    const std::string prefix = GetVitaminMineralSymbol();
    bool written = WriteNotSignificantSourceNotes(*m_dc, parent, prefix, m_label->GetPrimaryLanguage(),
                                                  *m_metrics, ruleBefore);
    // Notes written in either language count.
    if (IsBilingual())
        written = WriteNotSignificantSourceNotes(*m_dc, parent, prefix, m_label->GetSecondaryLanguage(),
                                                 *m_metrics, false) ||
                  written;
    if (written && m_label->ShowsFullFootnote())
        AddSpacer(*m_dc, parent, 50);
    return written;
}

void CUSCompositeLabel::WriteFootnoteArea(CElement* parent, int footnoteFlags, const std::string& symbol,
                                          bool ruleBefore)
{
    if ((footnoteFlags & kFootnoteArea) == 0 || m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const int labelType = m_label->GetLabelType();
    int orientation = 1;
    if ((labelType == ulvo::kLabelStandardAdult || labelType == ulvo::kLabelDual) &&
        m_label->GetShowStandardFootnote() && m_label->GetLabelElementType() == 0 &&
        m_label->GetStyleFormat() != 1)
        orientation = m_label->GetFootnoteOrientation();

    CElement* column = parent;
    int width =
        labelType == ulvo::kLabelDual ? GetAreaWidthLessMargin() : GetFirstColumnWidthLessHalfMargin();
    if (orientation == 2 || orientation == 3) {
        width = GetSideAreaWidthLessMargin();
        if (m_root != nullptr) {
            // The facts column may be wider than the area less its margin (a
            // standard panel's first column takes the whole area): the footnote
            // then takes what is left of the panel's width beside the gap and
            // the closing margin, so that the panel keeps the width its kind
            // gives (2.0 + 2.0 inches, 3.5 + 3.3 bilingual).
            int used = 0;
            for (int i = 0; i < m_root->GetChildCount(); ++i)
                if (const CElement* child = m_root->GetChild(i))
                    used += child->GetStyle().GetFixedWidth();
            width = std::max(0, std::min(width, GetRootWidth() - used - 3 * GetMargin()));
            m_root->AddChild(dc, 2 * GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
            column = m_root->AddChild(dc, width, 0, kElementCompositeColumn, 5, nullptr);
        }
        ruleBefore = false;
    }
    if (ruleBefore)
        AddRule(dc, column, *m_metrics, 0.5, 20.0);
    AttachFootnoteBlock(dc, parent, column, GetMargin(), width, symbol, footnoteFlags,
                        UsesAbbreviatedFootnote(), orientation, *m_metrics, false);
}

void CUSCompositeLabel::WriteFootnoteTexts(gdi::CDC& dc, CElement* column, const std::string& symbol,
                                           int footnoteFlags, bool useAbbreviations,
                                           const CPrinterPageMetrics& metrics)
{
    if (m_label == nullptr)
        return;
    // The long calorie-diet sentence ends in a colon that leads into the %DV
    // table; without the table the short sentence is printed.
    const bool withTable = (footnoteFlags & kFullFootnote) != 0;
    const bool shortForm = useAbbreviations || !withTable;
    const bool secondShortForm = (footnoteFlags & kShortFootnote) != 0;
    WriteBasisParagraphRow(dc, column, m_label->GetPrimaryLanguage(), shortForm, secondShortForm, symbol,
                           metrics);
    if (IsBilingual())
        WriteBasisParagraphRow(dc, column, m_label->GetSecondaryLanguage(), shortForm, secondShortForm,
                               symbol, metrics);
    if (withTable) {
        WriteDailyValueTable(dc, column, metrics);
        if (!m_label->GetHide449Footnote()) {
            AddRule(dc, column, metrics, 0.5, 20.0);
            WriteCaloriesPerGramFootnote(dc, column, m_label->GetPrimaryLanguage());
        }
    }
}

void CUSCompositeLabel::WriteDailyValueTable(gdi::CDC& dc, CElement* column, const CPrinterPageMetrics&)
{
    if (m_label == nullptr || column == nullptr)
        return;
    const CLabelOptionStore* options = m_label->GetLabelOption();
    const int primary = m_label->GetPrimaryLanguage();
    const bool bilingual = IsBilingual();
    const int secondary = bilingual ? m_label->GetSecondaryLanguage() : 0;
    const int width = FixedWidth(column);

    // The cells of the rows shown. A bilingual cell has a line per language,
    // so that the columns stay as narrow as the longer language's text.
    struct Cells
    {
        std::string text[4];
        int indent = 0;
    };
    const auto cell = [&](const SLanguageTexts& texts) {
        std::string text = TableText(primary, secondary, bilingual, texts);
        const std::size_t slash = text.find(" / ");
        if (slash != std::string::npos)
            text.replace(slash, 3, "\n");
        return text;
    };
    std::vector<Cells> rows;
    for (const SDailyValueTableRow* row = kDailyValueTable; row->nutrientKey >= 0; ++row) {
        if (row->nutrientKey == 58 && (options == nullptr || options->FindDisplayedRow(58) == nullptr))
            continue;
        if (row->nutrientKey == 1 && !m_label->ShowsProteinPercentDV())
            continue;
        Cells cells;
        cells.text[0] = cell(row->name);
        cells.text[1] = cell(row->qualifier);
        cells.text[2] = row->for2000;
        cells.text[3] = row->for2500;
        // Saturated fat and dietary fiber are parts of the row above them.
        if (row->nutrientKey == 18 || row->nutrientKey == 3)
            cells.indent = kIndentPercent * width / 100;
        rows.push_back(std::move(cells));
    }

    // Each column starts at its share of the width, or further right when the
    // column before it is wider than its share: no text may run into the next.
    int widest[4] = {0, 0, 0, 0};
    for (const Cells& cells : rows)
        for (int i = 0; i < 4; ++i) {
            if (cells.text[i].empty())
                continue;
            const int w = CreateTextElement(cells.text[i], 0, 0, 0, 400, 6)->GetWidth(dc);
            widest[i] = std::max(widest[i], w + (i == 0 ? cells.indent : 0));
        }
    const int gap = GetMargin() / 2;
    int at[4] = {0, kQualifierAt * width / 100, kFor2000At * width / 100, kFor2500At * width / 100};
    for (int i = 1; i < 4; ++i)
        at[i] = std::max(at[i], at[i - 1] + (widest[i - 1] > 0 ? widest[i - 1] + gap : 0));

    for (const Cells& cells : rows) {
        CElement* line = column->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
        for (int i = 0; i < 4; ++i) {
            const CElementPoint nudge{at[i] + (i == 0 ? cells.indent : 0), 0};
            AddTextElement(dc, 0, 0, line, 16, cells.text[i], 0, 400, 6, &nudge);
        }
    }
}

void CUSCompositeLabel::WriteTitleAndServingLines(CElement* body, int width)
{
    if (m_label == nullptr || m_dc == nullptr)
        return;
    const CLabelOptionStore* options = m_label->GetLabelOption();
    WriteTitle(*m_dc, body, options != nullptr && options->GetStretchTitle(),
               m_label->GetIntegerOption(kTitleSizeOption));
    WriteServingSize(*m_dc, body, width);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(body, width, 0, 8, 400);
}
