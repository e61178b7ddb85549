/*
 * Builds the columns of the foodlist section and finds or restores the selected row by its
 * position. UpdateColumns saves the widths, clears the old columns unless told not to, adds the
 * display columns and then the nutrient columns, and puts the widths back on each way out. The
 * column list, nutrient keys and food come from overridable getters, so a derived handler can
 * change what is shown without repeating the rebuild.
 */
#include "reports/framework/FoodlistDocumentReportControlHandler.h"

#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <memory>

namespace {

void SayColumnsFailed(CXTPReportControl* control)
{
    mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
}

} // namespace

CFoodlistDocumentReportControlHandler::CFoodlistDocumentReportControlHandler(
    CDocumentReportHandler* document, CFoodlistDocumentReportHandler* foodlist)
    : CDocumentReportControlHandler(document), m_foodlist(foodlist)
{
}

void CFoodlistDocumentReportControlHandler::Update(std::uint32_t hint)
{
    // Without a document report handler the update is dropped.
    if (CDocumentReportHandler* document = GetDocumentReportHandler())
        document->Update(hint);
}

void CFoodlistDocumentReportControlHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    // Taken before the columns are cleared, as the widths are lost with them. The token has to
    // reach RestoreColumnWidths on the early returns too.
    const int token = SaveColumnWidths(control->GetColumns());
    CColumnHandler* columns = GetColumnHandler();
    if (IsClearFirst()) {
        // The control's columns and the column handler's list describe the same columns, so they
        // are emptied together.
        control->GetColumns()->Clear();
        columns->RemoveAll();
    }
    const auto add = [&](IColumnProperties* made) {
        // Owns the column until AddColumn accepts it. On -1 it is freed here after the message; on
        // success release() gives it up, or it would be deleted while in use.
        std::unique_ptr<IColumnProperties> column(made);
        if (columns->AddColumn(control, column.get(), false, true, false, true) == -1) {
            SayColumnsFailed(control);
            return false;
        }
        column.release();
        return true;
    };
    const CPrimaryDisplayColsInfo& list = GetDisplayColumns();
    for (int position = 0; position < list.GetCount(); ++position) {
        const int id = list.GetColumnAt(position);
        // An unchecked column is still shown when the list calls it mandatory.
        if (list.GetChecked(id) == 0 && !list.IsColumnMandatory(id))
            continue;
        IColumnProperties* column = CreateColumnProperties(list, id);
        // CreateColumnProperties has already shown the message, so the loop just goes on to the
        // next entry.
        if (column == nullptr)
            continue;
        if (position == 0)
            column->SetTreeColumn(true);
        if (!add(column)) {
            RestoreColumnWidths(control->GetColumns(), token);
            return;
        }
    }
    for (const int key : GetNutrientKeys()) {
        // Category keys head groups of nutrients in the key list and have no amount to show.
        if (IsNutrientCategoryKey(key))
            continue;
        if (!add(new CFoodlistNutrientAmtColumnProperties(key, false, true))) {
            RestoreColumnWidths(control->GetColumns(), token);
            return;
        }
    }
    RestoreColumnWidths(control->GetColumns(), token);
}

IColumnProperties*
CFoodlistDocumentReportControlHandler::CreateColumnProperties(const CPrimaryDisplayColsInfo&, int columnId)
{
    IColumnProperties* column = CreateFoodlistDisplayColumn(columnId, GetReportFood());
    if (column == nullptr)
        SayColumnsFailed(GetReportControl());
    return column;
}

int CFoodlistDocumentReportControlHandler::GetSelectedRowIndex(CXTPReportControl* control)
{
    if (control == nullptr || control->GetSelectedRows()->GetCount() == 0)
        return 0;
    // The answer 0 stands both for the first row and for no selection; a negative row index is
    // raised to 0 as well.
    const int index = control->GetSelectedRows()->GetAt(0)->GetIndex();
    return std::max(index, 0);
}

void CFoodlistDocumentReportControlHandler::SelectRowAt(CXTPReportControl* control, int position)
{
    if (control == nullptr || control->GetRows()->GetCount() == 0)
        return;
    // After a rebuild with fewer rows the old position may lie past the end: position 9 among 5
    // rows becomes 4. The empty case has returned above, since clamping needs an upper bound of at
    // least 0.
    position = std::clamp(position, 0, control->GetRows()->GetCount() - 1);
    CXTPReportRow* row = control->GetRows()->GetAt(position);
    control->GetSelectedRows()->Select(row);
    control->SetFocusedRow(row);
    control->EnsureVisible(row);
}

const CPrimaryDisplayColsInfo& CFoodlistDocumentReportControlHandler::GetDisplayColumns()
{
    return ReportPreferences().GetPrimaryDisplayCols();
}

std::vector<int> CFoodlistDocumentReportControlHandler::GetNutrientKeys()
{
    return ReportPreferences().GetFoodlistNutrientKeys();
}

CBaseFoodInterface* CFoodlistDocumentReportControlHandler::GetReportFood()
{
    // Each link from document report to document handler to food may be missing; the answer is
    // then null.
    CDocumentReportHandler* document = GetDocumentReportHandler();
    CReportDocumentHandler* handler = document != nullptr ? document->GetDocumentHandler() : nullptr;
    return handler != nullptr ? handler->GetBaseFood() : nullptr;
}
