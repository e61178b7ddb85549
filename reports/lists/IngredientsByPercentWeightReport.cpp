/*
 * Fills a two-column table, percentage then ingredient, from a list computed out of the recipe's
 * foodlist. The section forwards its column and record updates to the handler, which finds the
 * recipe through the document report and owns the list. Cells hold no text of their own: each
 * looks up its entry by row number in the handler's list, so that list has to be in place before
 * the rows are filled. The text export does not read the table but asks the recipe exporter for
 * the block.
 */
#include "reports/lists/IngredientsByPercentWeightReport.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "platform/mfc/MessageBox.h"
#include "printing/export/ReportTextExport.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "settings/Preferences.h"

#include <new>

// ---------------------------------------------------------------- cells and columns

CIngredientsByPercentWgtEntry CIngredientsByPercentWeightListColumnItemProperties::GetEntry() const
{
    // GetList builds the list when there is none yet, so a cell asked before the first refresh can
    // still find its entry.
    const CIngredientsByPercentWgtList* list = m_owner != nullptr ? m_owner->GetList() : nullptr;
    return list != nullptr ? list->GetEntry(m_row) : CIngredientsByPercentWgtEntry();
}

void CIngredientsByPercentWeightListColumnProperties::FillRecordItem(int row, CXTPReportRecordItemText* item)
{
    // The cell exists only for this call: its properties are applied to the record item and it is
    // deleted on return.
    std::unique_ptr<IColumnItemProperties> cell(CreateItemProperties(row));
    if (cell && item != nullptr)
        ApplyItemProperties(item, *cell, false);
}

std::unique_ptr<CIngredientsByPercentWgtList> BuildIngredientsByPercentWgtList(CBaseFoodInterface* recipe)
{
    // A missing recipe and a recipe without a foodlist end the same way, with no list.
    CFoodlist* foodlist = recipe != nullptr ? recipe->GetFoodlist() : nullptr;
    if (foodlist == nullptr)
        return nullptr;
    return std::make_unique<CIngredientsByPercentWgtList>(
        *foodlist, 1, ReportPreferences().IngredientStmtForceUpperCase == 1);
}

// ---------------------------------------------------------------- handler

CBaseFoodInterface* CIngredientsByPercentWeightReportHandler::GetRecipe()
{
    CDocumentReportHandler* report = GetDocumentReportHandler();
    CReportDocumentHandler* document = report != nullptr ? report->GetDocumentHandler() : nullptr;
    return document != nullptr ? document->GetBaseFood() : nullptr;
}

const CIngredientsByPercentWgtList* CIngredientsByPercentWeightReportHandler::GetList()
{
    // A build that gave null is not remembered as a result, so the next call tries again.
    if (!m_list)
        m_list = BuildIngredientsByPercentWgtList(GetRecipe());
    return m_list.get();
}

void CIngredientsByPercentWeightReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    // The control's columns and the handler's column properties are emptied together, because
    // UpdateRecords pairs them by index.
    control->GetColumns()->Clear();
    CColumnHandler* columns = GetColumnHandler();
    columns->RemoveAll();
    // With nothrow a failed allocation gives null, which the loop below reports in the same way as
    // a refused column.
    std::unique_ptr<IColumnProperties> value(new (std::nothrow)
                                                 CIngredientsByPercentWeightListValueColumnProperties(this));
    std::unique_ptr<IColumnProperties> name(new (std::nothrow)
                                                CIngredientsByPercentWeightListNameColumnProperties(this));
    for (auto* made : {&value, &name}) {
        // The order of the array is the order of the columns, percentage at 0 and ingredient at 1.
        // Only the ingredient column sizes itself.
        const bool autoSize = made == &name;
        // AddColumn gets the bare pointer while the unique_ptr still owns the object, so a refused
        // column, and one not reached after a failure, are freed on return.
        if (!*made || columns->AddColumn(control, made->get(), autoSize, false, false, true) < 0) {
            mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
            return;
        }
        // Given up only after a successful add; released earlier, a refused column would leak.
        made->release();
    }
}

void CIngredientsByPercentWeightReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->ResetContent(false);
    // One list per refresh: the cells of every row read it.
    m_list = BuildIngredientsByPercentWgtList(GetRecipe());
    // No list counts as zero entries, which leaves the table empty.
    const int count = m_list ? m_list->GetCount() : 0;
    for (int row = 0; row < count; ++row) {
        auto* record = new CXTPReportRecord;
        for (int c = 0; c < GetColumnCount(); ++c) {
            auto* item = new CXTPReportRecordItemText;
            // An item is added even when the column is of another kind and fills nothing, so the
            // cells after it keep their positions.
            if (auto* column =
                    dynamic_cast<IIngredientsByPercentWeightListColumnProperties*>(GetColumnProperties(c)))
                column->FillRecordItem(row, item);
            record->AddItem(item);
        }
        control->AddRecord(record);
    }
}

// ---------------------------------------------------------------- section

CRecipeIngredientsByPercentWeightReportSection::CRecipeIngredientsByPercentWeightReportSection(
    CDocumentReportHandler* handler)
    : CReportControlSection(handler, kRecipeIngredientsByPercentWeightSection,
                            "Ingredients by Percent Weight", 0, true, true),
      m_handler(handler)
{
}

bool CRecipeIngredientsByPercentWeightReportSection::IsSelected(int)
{
    // The preferences are read at each call, so a changed selection counts without making the
    // section anew.
    return ReportPreferences().GetSelectedReportSectionIds(2).HasKey(GetId());
}

void CRecipeIngredientsByPercentWeightReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        // The columns are sized to the control's width here, whereas the multi-column sections
        // turn this off to keep their groups' widths.
        control->GetReportHeader()->SetAutoColumnSizing(true);
        control->ShowHeader(true);
    }
}

void CRecipeIngredientsByPercentWeightReportSection::UpdateColumns()
{
    m_handler.UpdateColumns(GetReportControl());
}

void CRecipeIngredientsByPercentWeightReportSection::UpdateRecords()
{
    m_handler.UpdateRecords(GetReportControl());
}

std::string CRecipeIngredientsByPercentWeightReportSection::GetExportText(int)
{
    CBaseFoodInterface* recipe = m_handler.GetRecipe();
    // The exporter takes the recipe by reference, so a missing one has to end here with empty
    // text.
    if (recipe == nullptr)
        return {};
    const CExportRecipeReport exporter(*recipe, &ReportPreferences());
    return exporter.GetIngredientsByPercentWeightText('\t');
}
