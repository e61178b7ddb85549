/*
 * Turns one clinical tracking entry into the text, colours and sort key of a report cell.
 * CreateClinicalDisplayColumn makes a column from its number; filling a record item then creates a
 * temporary cell, which picks its text from the entry by that same number. Captions and widths
 * come from the string resource that the clinical display-column preferences give for the column.
 */
#include "reports/framework/ClinicalListColumns.h"

#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "persons/PersonTrackingItem.h"
#include "persons/WeightValue.h"
#include "settings/DisplayColsInfo.h"
#include "settings/Preferences.h"

#include <memory>

void CClinicalListColumnProperties::FillRecordItem(CPersonTrackingItem& entry,
                                                   CXTPReportRecordItemText* recordItem)
{
    std::unique_ptr<CClinicalListColumnItemProperties> cell(CreateItemProperties(entry));
    if (!cell) {
        return;
    }
    ApplyItemProperties(recordItem, *cell, false);
    // The key is the entry's date whatever the column, so ordering by item data orders rows by
    // date, not by the value shown.
    recordItem->SetItemData(SystemTimeToSortKey(entry.GetCreateDate()));
}

std::string CClinicalListEntryColumnProperties::GetCaption() const
{
    std::string caption =
        GetEntryCaption(ReportPreferences().GetClinicalDisplayCols().GetColumnStringId(m_column));
    // GetText passes the same setting to CWeightValue, so the unit and the number follow one
    // preference.
    if (m_column == kClinicalColumnWeight) {
        caption += ReportPreferences().GetStandardOfMeasure() == 1 ? " (kg)" : " (lb)";
    }
    return caption;
}

int CClinicalListEntryColumnProperties::GetWidth() const
{
    return GetEntryWidth(ReportPreferences().GetClinicalDisplayCols().GetColumnStringId(m_column));
}

std::string CClinicalListEntryColumnItemProperties::GetText() const
{
    const CPersonTrackingItem& entry = GetTrackingItem();
    switch (m_column) {
    case kClinicalColumnModifyDate:
        return FormatDate(entry.GetCreateDate(), ReportPreferences().GetDateFormat());
    case kClinicalColumnNotes:
        return entry.GetNotes();
    case kClinicalColumnMedications:
        return entry.GetMedications();
    case kClinicalColumnWeight: {
        // A negative weight means no value and leaves the cell blank; 0 is still formatted.
        if (entry.GetWeight() < 0) {
            return {};
        }
        CWeightValue weight;
        weight.SetRawValue(entry.GetWeight());
        return FormatNumberText(weight.Get(ReportPreferences().GetStandardOfMeasure()), -1, false);
    }
    case kClinicalColumnBPSystolic:
    case kClinicalColumnBPDiastolic: {
        const int pressure =
            m_column == kClinicalColumnBPSystolic ? entry.GetBPSystolic() : entry.GetBPDiastolic();
        return pressure < 0 ? std::string() : std::to_string(pressure);
    }
    default:
        // Column 8, for example, reads laboratory value 8 - 6 = 2.
        return FormatNumberText(entry.GetLabValue(m_column - kClinicalColumnFirstLabValue), -1, false);
    }
}

CClinicalListColumnProperties* CreateClinicalDisplayColumn(int entry)
{
    if (entry < 0 || entry >= kClinicalColumnCount) {
        return nullptr;
    }
    // The caller owns the new column.
    return new CClinicalListEntryColumnProperties(entry);
}
