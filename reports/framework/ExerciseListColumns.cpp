/*
 * Works out what the exercise log's cells show and in which colours. FillRecordItem creates a cell
 * for the item, applies it and stores the item's key; the cell's colours depend on whether the
 * item is loaded and on its kind. Calorie cells pass the rate they received from their column to
 * the item, which does the calculation.
 */
#include "reports/framework/ExerciseListColumns.h"

#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "persons/ExerciseListItem.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <memory>

namespace {

int Kind(const CExerciseListItem& item)
{
    return item.GetItemKey().GetDataType();
}

// One format shared by the METs and calorie cells, so their figures look alike.
std::string Figure(double value)
{
    return FormatNutrientValueText(value, -1, false);
}

} // namespace

ReportColor CExerciseListColumnItemProperties::GetTextColor() const
{
    // Tested before the kind, so an item that is not loaded never takes the user's colours;
    // GetBackColor makes the same test, which keeps black text on the not-loaded background.
    if (!m_item.IsLoaded()) {
        return kReportBlack;
    }
    switch (Kind(m_item)) {
    case kExerciseTypeActivity:
        return ReportPreferences().ActivityTextColor;
    case kExerciseTypeDay:
        return ReportPreferences().ExerciseDayTextColor;
    default:
        return kReportBlack;
    }
}

ReportColor CExerciseListColumnItemProperties::GetBackColor() const
{
    if (!m_item.IsLoaded()) {
        return kNotLoadedBackColor;
    }
    switch (Kind(m_item)) {
    case kExerciseTypeActivity:
        return ReportPreferences().ActivityBackgroundColor;
    case kExerciseTypeDay:
        return ReportPreferences().ExerciseDayBackgroundColor;
    // Other kinds of item have no colour preference here and stay black on white.
    default:
        return kReportWhite;
    }
}

void CExerciseListColumnProperties::FillRecordItem(CExerciseListItem& item,
                                                   CXTPReportRecordItemText* recordItem, bool keepCaptions)
{
    std::unique_ptr<CExerciseListColumnItemProperties> cell(CreateItemProperties(item));
    if (!cell) {
        return;
    }
    ApplyItemProperties(recordItem, *cell, keepCaptions);
    // Set even when keepCaptions holds the text back, so a row can still be traced to its item.
    recordItem->SetItemData(item.GetPrimaryKey());
}

std::string CExerciseListItemNameColumnProperties::GetCaption() const
{
    // Unlike the other captions, this resource is cut at its first comma; the width comes from the
    // class declaration, not from the text.
    return GetEntryCaption(IDS_COLUMN_ITEM_NAME);
}

std::string CExerciseListItemNameColumnItemProperties::GetText() const
{
    return GetExerciseItem().GetName();
}

std::string CExerciseListItemMetsColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_METS);
}

std::string CExerciseListItemMetsColumnItemProperties::GetText() const
{
    const int kind = Kind(GetExerciseItem());
    // Only activities and exercise days show METs; other kinds stay blank rather than show a
    // figure.
    if (kind != kExerciseTypeActivity && kind != kExerciseTypeDay) {
        return {};
    }
    return Figure(GetExerciseItem().GetMETs());
}

std::string CExerciseListItemDurationColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_DURATION);
}

std::string CExerciseListItemDurationColumnItemProperties::GetText() const
{
    const int minutes = GetExerciseItem().GetDuration();
    // Zero and negative durations give a blank cell.
    return minutes > 0 ? FormatMinutes(minutes) : std::string();
}

std::string CExerciseListItemREECaloriesColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_REE_CALORIES);
}

std::string CExerciseListItemREECaloriesColumnItemProperties::GetText() const
{
    // The three calorie cells differ only in the item method they call, so their columns need the
    // same rate for the figures in a row to be comparable.
    return Figure(GetExerciseItem().GetRestingCalories(m_rate));
}

std::string CExerciseListItemActivityCaloriesColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_ACTIVITY_CALORIES);
}

std::string CExerciseListItemActivityCaloriesColumnItemProperties::GetText() const
{
    return Figure(GetExerciseItem().GetNetCalories(m_rate));
}

std::string CExerciseListItemTotalCaloriesColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_TOTAL_CALORIES);
}

std::string CExerciseListItemTotalCaloriesColumnItemProperties::GetText() const
{
    return Figure(GetExerciseItem().GetTotalCalories(m_rate));
}
