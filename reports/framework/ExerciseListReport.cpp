/*
 * Builds the record tree of the exercise log from a list whose items may refer to further lists.
 * FillRecords restarts the row counter, then AddListRecords and AddItemRecord call each other down
 * the nesting, attaching records to the control at the top level and to their parent record below
 * it. Each item is told its row number on the way. A failure stops the walk and is passed up as
 * false, while records already attached stay in place.
 */
#include "reports/framework/ExerciseListReport.h"

#include "persons/ExerciseList.h"
#include "persons/ExerciseListItem.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/ExerciseListColumns.h"
#include "reports/framework/ReportHandler.h"

// Shared by all fills, so one fill must finish before another starts.
int CExerciseListReport::s_rowCounter = 0;

bool CExerciseListReport::FillRecords(IReportControlHandlerEx& handler, CXTPReportControl* control,
                                      CXTPReportRecord* parent, CExerciseList& list)
{
    s_rowCounter = 0;
    return AddListRecords(handler, control, parent, list);
}

bool CExerciseListReport::AddListRecords(IReportControlHandlerEx& handler, CXTPReportControl* control,
                                         CXTPReportRecord* parent, CExerciseList& list)
{
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CExerciseListItem* item = list.GetItem(i);
        if (item == nullptr || !AddItemRecord(handler, control, parent, *item))
            return false;
    }
    return true;
}

bool CExerciseListReport::AddItemRecord(IReportControlHandlerEx& handler, CXTPReportControl* control,
                                        CXTPReportRecord* parent, CExerciseListItem& item)
{
    if (parent == nullptr && control == nullptr)
        return false;
    auto* record = new CXTPReportRecord;
    record->AddItem(new CXTPReportRecordItemText(QString::fromStdString(item.GetName())));
    // Numbered before its children: a day with two activities takes 0, they take 1 and 2, and the
    // next day takes 3.
    item.SetDisplayOrder(s_rowCounter++);
    if (parent != nullptr) {
        // Child rows always ask for their text; only top-level rows follow the handler's caption
        // setting.
        FillRecordItems(handler, record, item, false);
        parent->GetChilds()->Add(record);
    } else {
        FillRecordItems(handler, record, item, handler.KeepItemCaptions());
        control->AddRecord(record);
    }
    // An item that refers to no list is a leaf and counts as success.
    if (dynamic_cast<CExerciseList*>(item.GetReferencedObject()) != nullptr)
        return AddSubListRecords(handler, control, record, item);
    return true;
}

bool CExerciseListReport::AddSubListRecords(IReportControlHandlerEx& handler, CXTPReportControl* control,
                                            CXTPReportRecord* record, CExerciseListItem& item)
{
    auto* list = dynamic_cast<CExerciseList*>(item.GetReferencedObject());
    if (list == nullptr)
        return false;
    // Nothing limits the depth, so the lists must not form a cycle.
    return AddListRecords(handler, control, record, *list);
}

void CExerciseListReport::FillRecordItems(IReportControlHandlerEx& handler, CXTPReportRecord* record,
                                          CExerciseListItem& item, bool keepCaptions)
{
    for (int c = 0; c < handler.GetColumnCount(); ++c)
        FillRecordItem(record, item, handler.GetColumnProperties(c), c, keepCaptions);
}

void CExerciseListReport::FillRecordItem(CXTPReportRecord* record, CExerciseListItem& item,
                                         IColumnProperties* column, int index, bool keepCaptions)
{
    CXTPReportRecordItemText* cell = nullptr;
    const bool nameCell = index == 0;
    // AddItemRecord already put the name into item 0; column 0 reuses that item, and its text
    // stays unless it is empty.
    if (nameCell)
        cell = dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(0));
    if (cell == nullptr)
        cell = new CXTPReportRecordItemText(QString());
    // Another kind of column, such as a separator, still gets an empty item, which keeps item
    // positions in step with column indexes.
    if (auto* exerciseColumn = dynamic_cast<CExerciseListColumnProperties*>(column))
        exerciseColumn->FillRecordItem(item, cell, keepCaptions);
    // The reused name item already belongs to the record and must not be added twice.
    if (!nameCell || cell != record->GetItem(0))
        record->AddItem(cell);
}
