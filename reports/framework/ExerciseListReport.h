#pragma once
// The rows of a person's exercise log on a report control: one row per
// item, an exercise day's activities as child rows of its day, each cell
// filled by the handler's exercise-list column of its position. The rows
// are numbered in the order they are made (depth first).

class CExerciseList;
class CExerciseListItem;
class CXTPReportControl;
class CXTPReportRecord;
class IColumnProperties;
class IReportControlHandlerEx;

class CExerciseListReport
{
public:
    virtual ~CExerciseListReport() = default;

    // Numbers the rows from 0; parent null: top-level rows. False when an
    // item could not be added (the rows after it are not made).
    static bool FillRecords(IReportControlHandlerEx& handler, CXTPReportControl* control,
                            CXTPReportRecord* parent, CExerciseList& list);
    static bool AddListRecords(IReportControlHandlerEx& handler, CXTPReportControl* control,
                               CXTPReportRecord* parent, CExerciseList& list);
    static bool AddItemRecord(IReportControlHandlerEx& handler, CXTPReportControl* control,
                              CXTPReportRecord* parent, CExerciseListItem& item);
    // The items of the list the item refers to, below the record; false
    // when it refers to no list.
    static bool AddSubListRecords(IReportControlHandlerEx& handler, CXTPReportControl* control,
                                  CXTPReportRecord* record, CExerciseListItem& item);
    static void FillRecordItems(IReportControlHandlerEx& handler, CXTPReportRecord* record,
                                CExerciseListItem& item, bool keepCaptions);
    // Column 0 fills the record's name cell; any other column a new cell
    // appended to the record.
    static void FillRecordItem(CXTPReportRecord* record, CExerciseListItem& item, IColumnProperties* column,
                               int index, bool keepCaptions);

    // The number the next row gets.
    static int GetRowCounter() { return s_rowCounter; }

private:
    static int s_rowCounter;
};
