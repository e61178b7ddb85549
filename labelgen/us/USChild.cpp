/*
 * Builds the linear, single-column and combined panels for young children's foods. A Generate
 * method hands the device context and metrics to BeginGenerate and then adds the columns or body,
 * whose content the WriteBody overrides write from top to bottom. The two standard bodies share
 * the title, calories and amount-only nutrient lines and differ in the percentage part below them.
 * The full panel lists protein and vitamins through WriteVitaminMineralRows, while the combined
 * one collects the rows itself and formats their percentages twice, switching the label options'
 * table in between. That table is shared state, so it is put back to the infants' one after each
 * row.
 */
#include "labelgen/us/USChild.h"

#include "foundation/text/DisplayText.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

namespace {

} // namespace

// ---- linear -----------------------------------------------------------------

bool CUSLinearChild::ShowsPercentDailyValue(int nutrientKey) const
{
    // A key not listed here answers true, protein (1) included, so a nutrient added to the label
    // shows a percentage in the linear panel until its key joins this list.
    switch (nutrientKey) {
    case 2:
    case 3:
    case 17:
    case 18:
    case 22:
    case 58:
    case 60:
        return false;
    default:
        return true;
    }
}

void CUSLinearChildFull::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    AddLinearColumns(dc);
}

void CUSLinearChildFull::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return;
    WriteLanguagePanel(body, m_label->GetPrimaryLanguage());
    if (IsBilingual()) {
        // An empty row of the full inner width parts the two languages' panels; a label in one
        // language gets neither the row nor a second panel.
        body->AddChild(*m_dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
        WriteLanguagePanel(body, m_label->GetSecondaryLanguage());
    }
}

void CUSLinearChildFull::WriteLanguagePanel(CElement* body, int language)
{
    CElement* line = nullptr;
    CElement* column = StartLanguagePanel(body, line);
    if (column == nullptr || m_label == nullptr)
        return;
    // The count starts at 0 for each language. A writer takes the line the one before it answered,
    // so the order of these calls is the order of the printed text, and a skipped servings line
    // leaves the current line as it was.
    int used = 0;
    line = WriteLinearTitle(column, line, language, used);
    line = WriteLinearServingSize(column, line, language, used);
    if (!m_label->GetHideServingsPerContainer())
        line = WriteLinearServingsPerContainer(column, line, language, used);
    line = WriteLinearAmountHeading(column, line, language, used);
    WriteLinearNutrients(column, line, language, used);
}

// ---- standard ---------------------------------------------------------------

void CUSStandardChild::WriteNutrientText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow&, int,
                                         const std::string& amountText, const std::string&)
{
    // After the name the row was given.
    CElement* name =
        row != nullptr && row->GetChildCount() > 0 ? row->GetChild(row->GetChildCount() - 1) : nullptr;
    // The name is taken to be the row's last child, so it has to be written before this call. A
    // row without children gives a null name.
    AddRightTextAfterName(dc, row, name, amountText, 400, 8);
}

// Protein goes ahead of the base class's vitamin rows in one of three forms: a note instead of a
// percentage, a row of its own, or the start of a running line. When the label has no protein row,
// the base class's rows are all that is written.
CElement* CUSStandardChild::WriteVitaminMineralRows(gdi::CDC& dc, CElement* parent, const std::string* symbol,
                                                    const CPrinterPageMetrics& metrics, CElement* currentRow)
{
    if (m_label == nullptr)
        return nullptr;
    CLabelNutrientRow protein;
    if (m_label->GetNutrientRow(protein, 1)) {
        if (m_label->UsesProteinQualityFootnote()) {
            CElement* row = AddIndentedRow(dc, parent, 0, metrics);
            CElement* name = AddTextElement(dc, 0, 0, row, 5, protein.GetDisplayName(IsBilingual()) + "   ",
                                            kLeft, 400, 8, nullptr);
            // The note gets what the name leaves of the row: in a row 1000 wide with a name of 300
            // it is fitted to 700. A missing row or name counts as 0.
            const int remaining = (row != nullptr ? row->GetStyle().GetFixedWidth() : 0) -
                                  (name != nullptr ? name->GetWidth(dc) : 0);
            std::string text = m_label->GetBilingualNotASignificantSourceOfProteinText();
            FitTextToWidth(dc, remaining, text, 8, 400, false, "Arial");
            AddTextElement(dc, 0, 0, row, 5, text, kLeft, 400, 8, nullptr);
            AddSeparatorRule(dc, parent, metrics, protein.GetIndentLevel());
        } else if (GetVitaminMineralLayout() == 0) {
            WriteVitaminMineralRow(dc, parent, protein, metrics, symbol);
            AddSeparatorRule(dc, parent, metrics, protein.GetIndentLevel());
        } else {
            // This row goes to the base class as currentRow, so the vitamins can continue on
            // protein's line. The other two forms close with a separator and pass on the caller's
            // currentRow unchanged.
            currentRow = AddIndentedRow(dc, parent, 0, metrics);
            std::string amount;
            std::string percentDV;
            FormatNutrient(1, amount, percentDV, nullptr);
            // An empty percentage is replaced, so protein's name never stands without a value
            // text.
            if (percentDV.empty())
                percentDV = NoDataPercentDV(1, 0);
            AddTextElement(dc, 0, 0, currentRow, 5,
                           protein.GetDisplayName(IsBilingual()) + " " + percentDV +
                               PercentSignAfter(percentDV),
                           kLeft, 400, 8, nullptr);
        }
    }
    return CUSStandard::WriteVitaminMineralRows(dc, parent, symbol, metrics, currentRow);
}

void CUSStandardChild::WriteChildCalories(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr)
        return;
    const CLabelOptionStore* options = m_label->GetLabelOption();
    // Without an option store the label counts as not under infant rules and gets the calorie
    // sub-rows.
    const bool infantRules = options != nullptr && options->UsesInfantRules();
    WriteCaloriesLine(*m_dc, body, !infantRules);
    if (!infantRules)
        WriteCaloriesFromNutrient1005(body);
}

void CUSStandardChildFull::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    AddSingleColumnBody(dc);
}

void CUSStandardChildFull::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const int wrap = GetWrapWidth();

    // The label outlives a single generation, so its insignificant nutrients are cleared before
    // any row is written.
    m_label->ClearInsignificantNutrients();
    WriteTitleAndServingLines(body, wrap);
    AddRule(dc, body, metrics, 8.0, kSpacing);
    WriteAmountPerServing(dc, body, wrap, false);
    AddRule(dc, body, metrics, 0.5, kSpacing);
    WriteChildCalories(body);
    AddRule(dc, body, metrics, 4.0, kSpacing);
    // The lines carry amounts only, at their right ends.
    WriteNutrientRows(dc, body, metrics, 1);
    AddRule(dc, body, metrics, 8.0, kSpacing);
    WriteDailyValueHeading(dc, body, GetAreaWidth(), m_label->GetUseAbbreviations(), false, "");
    AddRule(dc, body, metrics, 0.5, kSpacing);
    const std::string noSymbol;
    // The null currentRow means there is no line to continue: the percentage part opens its own
    // first row.
    WriteVitaminMineralRows(dc, body, &noSymbol, metrics, nullptr);
}

// ---- combined ---------------------------------------------------------------

void CUSStandardChildCombined::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                             double& areaRatio)
{
    // The base call fills all four values, so it must come first; after the override it would
    // overwrite the 0.33.
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    firstColumnRatio = 0.33;
}

int CUSStandardChildCombined::GetNameColumnWidth() const
{
    // The cast drops the fraction: at a ratio of 0.33, a width of 1001 gives 330.33 and so 330.
    return static_cast<int>(GetAreaWidthLessMargin() * FirstColumnRatio());
}

int CUSStandardChildCombined::GetAgeColumnWidth() const
{
    // The two age columns share what the name column leaves. For 1001 that is (1001 - 330) / 2 =
    // 335, and the odd unit goes to neither.
    return (GetAreaWidthLessMargin() - GetNameColumnWidth()) / 2;
}

void CUSStandardChildCombined::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    // The body takes the same width that the name and age columns are computed from, so the three
    // fit inside it.
    AddSingleColumnBody(dc, GetAreaWidthLessMargin());
    if (m_root != nullptr)
        m_root->Arrange(dc);
}

void CUSStandardChildCombined::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const int w = GetAreaWidthLessMargin();

    m_label->ClearInsignificantNutrients();
    WriteTitleAndServingLines(body, w);
    AddRule(dc, body, metrics, 8.0, kSpacing);
    WriteAmountPerServing(dc, body, w, false);
    AddRule(dc, body, metrics, 0.5, kSpacing);
    WriteChildCalories(body);
    AddRule(dc, body, metrics, 4.0, kSpacing);
    WriteNutrientRows(dc, body, metrics, 1);
    AddRule(dc, body, metrics, 8.0, kSpacing);
    WriteAgeGroupHeading(body, m_label->GetPrimaryLanguage());
    if (IsBilingual())
        WriteAgeGroupHeading(body, m_label->GetSecondaryLanguage());
    AddRule(dc, body, metrics, 8.0, kSpacing);
    // Separators are written between rows but not after the last, so the closing rule is added
    // here, and left out when there are no rows.
    if (WriteAgeGroupRows(body) != nullptr)
        AddRule(dc, body, metrics, 0.5, kSpacing);
}

void CUSStandardChildCombined::WriteAgeGroupHeading(CElement* parent, int language)
{
    if (m_label == nullptr || m_dc == nullptr || parent == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    CElement* row = AddColumnHeadingRow(parent, m_label->GetPercentDailyValueText(language, false), 400, 8);
    const int ageWidth = GetAgeColumnWidth();
    std::string children = "Children 1-4";
    // The caption is fitted at the size and weight it is drawn with, 6 and 700; change them
    // together, or the fit no longer matches the text.
    FitTextToWidth(dc, ageWidth, children, 6, 700, false, "Arial");
    AddTextElement(dc, ageWidth, 0, row, 14, children, kRight, 700, 6, nullptr);
    std::string infants = "Infants 0-1";
    FitTextToWidth(dc, ageWidth, infants, 6, 700, false, "Arial");
    AddTextElement(dc, 0, 0, row, 10, infants, kRight, 700, 6, nullptr);
}

CElement* CUSStandardChildCombined::WriteAgeGroupRows(CElement* parent)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    // The rows are collected first: the values switch the options' table.
    std::vector<CLabelNutrientRow> rows;
    // The loop below reads on from the label's cursor, so without this reset it could start
    // partway through the vitamins.
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    // Protein is asked for by key, ahead of the loop, which puts it first. It is left out when the
    // label displays no percentage for it.
    if (m_label->DisplaysPercentDV(1) && m_label->GetNutrientRow(row, 1))
        rows.push_back(row);
    while (m_label->GetNextVitaminMineralRow(row, CLabelInterface::kShownRow))
        rows.push_back(row);
    CElement* last = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        last = AddIndentedRow(*m_dc, parent, rows[i].GetIndentLevel(), *m_metrics);
        // The name must precede the values: WriteAgeGroupValues takes the row's last child as the
        // name to break.
        WriteNameText(*m_dc, last, rows[i], rows[i].fontWeight);
        WriteAgeGroupValues(last, rows[i], false, CElementPoint{0, 0});
        // The separator takes the indent of the row below it, and the test keeps rows[i + 1]
        // inside the vector.
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, parent, *m_metrics, rows[i + 1].GetIndentLevel());
    }
    return last;
}

void CUSStandardChildCombined::WriteAgeGroupValues(CElement* row, const CLabelNutrientRow& displayed,
                                                   bool bold, const CElementPoint& nudge)
{
    if (m_label == nullptr || m_dc == nullptr || row == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    // With options of another kind the cast gives null, no table is switched, and both columns are
    // formatted from the same table.
    auto* combined = dynamic_cast<CLabelOptionUSChildCombined*>(m_label->GetLabelOption());
    const int ageWidth = GetAgeColumnWidth();
    // 1 children 1 to 4 (table 1), 0 infants (table 2).
    std::string percentDV[2];
    for (const int group : {1, 0}) {
        if (combined != nullptr)
            combined->SetTableType(group == 1 ? 1 : 2);
        std::string amount;
        m_label->FormatNutrient(displayed.nutrientKey, 0, amount, percentDV[group],
                                m_label->GetUseAbbreviations());
        // Each group gets its own replacement, so one column can show a figure while the other
        // shows the no-data text.
        if (percentDV[group].empty())
            percentDV[group] = NoDataPercentDV(displayed.nutrientKey, 0);
    }
    // The options are built with the infants' table.
    if (combined != nullptr)
        combined->SetTableType(2);

    // The infants' value stands just left of the children's column: a name
    // (two languages of a vitamin) that would run into it breaks, and the
    // values stand on its last line.
    CElement* name = row->GetChildCount() > 0 ? row->GetChild(row->GetChildCount() - 1) : nullptr;
    // The room is the row less the children's column, the infants' value with its sign, and a gap:
    // 1000 - 335 - 60 - 20 leaves 585 for the name. The value is measured in the weight it is
    // drawn with.
    const bool broken =
        name != nullptr && BreakNameToRoom(dc, *name,
                                           row->GetStyle().GetFixedWidth() - ageWidth -
                                               MeasureTextWidth(dc, percentDV[0] + "%", 8, bold ? 700 : 400) -
                                               GetTextSeparation(dc, 8));
    for (const int group : {1, 0}) {
        std::unique_ptr<CElement> box =
            CreateSizedElement(group == 1 ? ageWidth : 0, 0, kElementCompositeRow);
        // The sign is added before the figure because right-aligned texts fill the box from its
        // right end. It keeps weight 400 even when the figure is bold.
        AddTextElement(dc, 0, 0, box.get(), 8, SuffixAfter(percentDV[group], "%"), kRight, 400, 8, nullptr);
        AddTextElement(dc, 0, 0, box.get(), 8, percentDV[group], kRight, bold ? 700 : 400, 8, nullptr);
        // Beside an unbroken name the children's box takes 17 and the infants' 8; after a break 14
        // and 9 put them on the name's last line. The children's box is inserted first.
        const int code = group == 1 ? (broken ? 14 : 17) : (broken ? 9 : 8);
        row->InsertChild(dc, std::move(box), code, &nudge);
    }
}
