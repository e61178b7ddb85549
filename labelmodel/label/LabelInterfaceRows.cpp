// The label's displayed nutrient rows: which rows show, in which order and
// columns, and what each row is.
#include "labelmodel/label/LabelInterface.h"

#include <cstddef>
#include <vector>

// ---- displayed nutrient rows ----

int CLabelInterface::GetDisplayedRowCount() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // With no store the count is 0, so a loop over GetDisplayedRowAt ends at once.
    return options != nullptr ? options->GetDisplayedRowCount() : 0;
}

bool CLabelInterface::GetDisplayedRowAt(CLabelNutrientRow& row, int index) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // The store takes the index first and the row second, the reverse of this method. Without a
    // store the caller's row is left as it was.
    return options != nullptr && options->GetDisplayedRowAt(index, row);
}

bool CLabelInterface::GetNutrientRow(CLabelNutrientRow& row, int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Looks up by nutrient key, not by position as GetDisplayedRowAt does.
    return options != nullptr && options->CopyDisplayedRow(row, nutrientKey);
}

void CLabelInterface::ResetNutrientRowCursor()
{
    // The store holds a single cursor, shared by every walk over the displayed rows. Reset it
    // before starting one, and don't start a second inside the first.
    if (CLabelOptionStore* options = GetLabelOption())
        options->ResetNutrientRowCursor();
}

bool CLabelInterface::GetNextDisplayedRowWithFlag(CLabelNutrientRow& row, int flag)
{
    // The store is taken as non-const because this call moves its cursor.
    CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetNextDisplayedRowWithFlag(row, flag);
}

bool CLabelInterface::GetNextRow(CLabelNutrientRow& row, int mode, int flag)
{
    CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return false;
    // Rows are read into a local first, so the caller's row changes only when a match is returned.
    CLabelNutrientRow candidate;
    // Walks on from where the cursor stands, without a reset, so repeated calls give successive
    // matches until false marks the end.
    while (options->GetNextDisplayedRowWithFlag(candidate, flag)) {
        // Tested before the mode, so even kAnyRow never returns an excluded nutrient.
        if (IsNutrientExcluded(candidate.nutrientKey))
            continue;
        // kShownRow applies the full display rules; a mode that is neither value matches nothing
        // and runs the cursor to the end.
        if (mode == kAnyRow || (mode == kShownRow && IsNutrientRowShown(candidate.nutrientKey))) {
            row = candidate;
            return true;
        }
    }
    return false;
}

bool CLabelInterface::IsNutrientRowShown(int nutrientKey)
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr || !options->PrintsRow(nutrientKey))
        return false;
    // A panel that leaves insignificant lines out does so for every line,
    // the always-declared ones too.
    if (options->LeavesOutInsignificantRow(nutrientKey) && IsInsignificant(nutrientKey))
        return false;
    // Placed before the two tests below, so an always-declared row shows even when CanShowNutrient
    // refuses it or its amount is insignificant in style format 1.
    if (options->IsAlwaysDeclaredRow(nutrientKey))
        return true;
    if (!options->CanShowNutrient(nutrientKey))
        return false;
    // An insignificant ordinary row is hidden in style format 1. In format 0 the same row shows,
    // unless the store leaves insignificant rows out.
    if (options->GetStyleFormat() == 1 || options->LeavesOutInsignificantRow(nutrientKey))
        return !IsInsignificant(nutrientKey);
    return true;
}

void CLabelInterface::UpdateInsignificantNutrients()
{
    CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return;
    // Emptied first, so a repeated call rebuilds the list instead of adding the same keys again.
    options->ClearInsignificantNutrients();
    options->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    // This uses up the shared cursor. Calling it in the middle of another walk would end that walk
    // early, so refresh the list beforehand and reset the cursor afterwards.
    while (options->GetNextDisplayedRowWithFlag(row, 0)) {
        const int key = row.nutrientKey;
        if (IsNutrientExcluded(key))
            continue;
        // A nutrient that can't show at all is kept off the list, even if its amount is
        // insignificant.
        if (options->CanShowNutrient(key) && IsInsignificant(key))
            options->AddInsignificantNutrient(key);
    }
}

int CLabelInterface::GetInsignificantNutrientCount() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetInsignificantNutrientCount() : 0;
}

int CLabelInterface::GetInsignificantNutrientAt(int index) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // -1 stands for no nutrient when there is no store.
    return options != nullptr ? options->GetInsignificantNutrientAt(index) : -1;
}

void CLabelInterface::ClearInsignificantNutrients()
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->ClearInsignificantNutrients();
}

void CLabelInterface::AddInsignificantNutrient(int nutrientKey)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->AddInsignificantNutrient(nutrientKey);
}

void CLabelInterface::GetNutrientRowsInColumns(std::vector<CLabelNutrientRow>& rows, int& columnCount,
                                               int& firstColumnRows)
{
    rows.clear();
    // Starts from the first row, at the price of losing the position of a walk already under way.
    ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (GetNextNutrientRow(row, kShownRow))
        rows.push_back(row);
    const int count = static_cast<int>(rows.size());
    // Up to six rows stay in one column; an empty label gives one column with 0 rows.
    if (count < 7) {
        columnCount = 1;
        firstColumnRows = count;
        return;
    }
    columnCount = 2;
    // The odd row goes to the first column: 9 rows split 5 and 4. With 8 rows the split starts at
    // 4, and if rows[4] and rows[5] are indented but rows[6] is not, it moves to 6 and 2. If all
    // the remaining rows are indented, the second column ends up empty while columnCount stays 2.
    firstColumnRows = count / 2 + count % 2;
    // A column never starts with an indented row: it stays with its parent.
    while (firstColumnRows < count && rows[static_cast<std::size_t>(firstColumnRows)].GetIndentLevel() > 0)
        ++firstColumnRows;
}

void CLabelInterface::RebuildNutrientRows()
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->BuildNutrientRows();
}

bool CLabelInterface::GetNutrientTableRow(SNutrientRow& row, int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return false;
    // Written even when the result is false: an unknown key leaves the end row in the caller's
    // variable, so test the result before using it.
    row = options->GetNutrientRow(nutrientKey);
    return !row.IsEndRow();
}

bool CLabelInterface::GetNutrientRowAt(SNutrientRow& row, int position) const
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return false;
    // Takes a position in the table, not a key; the end row again turns into false, which lets a
    // caller count up until it fails.
    row = options->GetNutrientRowAt(position);
    return !row.IsEndRow();
}

int CLabelInterface::GetNutrientRowDepth(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // 0 is also what a missing store gives.
    return options != nullptr ? options->GetNutrientRowDepth(nutrientKey) : 0;
}

bool CLabelInterface::IsMandatoryNutrient(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsMandatoryRow(nutrientKey);
}

bool CLabelInterface::IsCalorieRow(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsCalorieRow(nutrientKey);
}

bool CLabelInterface::IsVitaminMineralRow(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsVitaminMineralRow(nutrientKey);
}

bool CLabelInterface::IsAlwaysDeclaredRow(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsAlwaysDeclaredRow(nutrientKey);
}

bool CLabelInterface::IsVoluntaryRow(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsVoluntaryRow(nutrientKey);
}

bool CLabelInterface::IsVoluntaryNutrient(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Asks whether the nutrient is selected, the state SetVoluntaryNutrient changes, whereas
    // IsVoluntaryRow asks about the kind of row.
    return options != nullptr && options->IsVoluntaryNutrientSelected(nutrientKey);
}

void CLabelInterface::SetVoluntaryNutrient(int nutrientKey, bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetVoluntaryNutrient(nutrientKey, on);
}

bool CLabelInterface::DisplaysPercentDV(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->DisplaysPercentDV(nutrientKey);
}

bool CLabelInterface::CanShowNutrient(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Only one of the tests in IsNutrientRowShown, so true here doesn't mean the row appears on
    // the label.
    return options != nullptr && options->CanShowNutrient(nutrientKey);
}

bool CLabelInterface::ShowsProteinPercentDV() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->ShowsProteinPercentDV();
}
