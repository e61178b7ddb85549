// The person report's sections: the information and analysis sections,
// the diet log, the exercises and the clinical entries. The report handler
// and the information lines are in PersonReport.cpp.

#include "reports/items/PersonReport.h"

#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "persons/ExerciseDay.h"
#include "persons/ExerciseLog.h"
#include "persons/Person.h"
#include "persons/PersonTrackingItem.h"
#include "persons/PersonTrackingList.h"
#include "personsui/ClinicalItemDialog.h"
#include "personsui/DayMealDialogs.h"
#include "personsui/ExerciseItemDialog.h"
#include "personsui/SelectActivityDialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "printing/export/ReportTextExport.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/records/LookupRecords.h"
#include "reports/analysis/SpreadsheetReport.h"
#include "reports/framework/ClinicalListColumns.h"
#include "reports/framework/ExerciseListColumns.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/graphs/PersonGraphSections.h"
#include "reports/graphs/SingleNutrientReport.h"
#include "reports/items/IngredientReportSections.h"
#include "reports/items/PersonAnalysisSections.h"
#include "settings/Preferences.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <new>

namespace {

// Picks the set of chosen sections in the preferences that CPersonReportSection::IsSelected looks
// the section's id up in.
constexpr int kPersonDocumentType = 3;
constexpr int kAuditTrailFeature = 8;

} // namespace

// ---------------------------------------------------------------- sections

CPersonReportSection::CPersonReportSection(CDocumentReportHandler* handler, int id, std::string title,
                                           bool frame, int repeatedColumns, bool captions)
    : CReportControlSection(handler, id, std::move(title), repeatedColumns, captions, frame)
{
}

// The set is read from the preferences at each call, so a changed choice counts at once without
// making the sections again. The argument has no effect on the answer.
bool CPersonReportSection::IsSelected(int)
{
    return ReportPreferences().GetSelectedReportSectionIds(kPersonDocumentType).HasKey(GetId());
}

// The defaults suit the text sections: no header, and columns that size themselves. The diet,
// exercises and clinical sections call this first and then reverse both settings, so a new table
// section has to do the same in that order.
void CPersonReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(true);
        control->ShowHeader(false);
    }
}

// The work goes to the section's own handler, not to the document's report handler. Until both a
// handler and a control exist the call does nothing, so it may come before the control is made.
void CPersonReportSection::UpdateColumns()
{
    CReportControlHandler* own = GetReportHandler();
    if (own != nullptr && GetReportControl() != nullptr)
        own->UpdateColumns(GetReportControl());
}

void CPersonReportSection::UpdateRecords()
{
    CReportControlHandler* own = GetReportHandler();
    if (own != nullptr && GetReportControl() != nullptr)
        own->UpdateRecords(GetReportControl());
}

// Null when the document handler is of another type or has no person. The export methods below
// test for it and give an empty text then.
CPerson* CPersonReportSection::Person() const
{
    auto* handler = dynamic_cast<CPersonReportHandler*>(GetDocumentReportHandler());
    return handler != nullptr ? handler->GetPerson() : nullptr;
}

// Serves the sections that are plain text about the person; the diet, exercises and clinical
// sections override it because their text also needs a table. A tab parts the fields, except in
// the notes and the audit text, which take no separator. An id without a case gives an empty text.
std::string CPersonReportSection::GetExportText(int)
{
    CPerson* person = Person();
    if (person == nullptr)
        return {};
    CExportPersonReport exporter(*person, &ReportPreferences());
    // The connection is optional: without one the exporter still runs, just with no connection
    // set.
    if (_ConnectionPtr connection = CIngredientReportSection::GetConnection())
        exporter.SetConnection(connection);
    switch (GetId()) {
    case kPersonClientSection:
        return exporter.GetClientText('\t');
    case kPersonMedicalSection:
        return exporter.GetMedicalText('\t');
    case kPersonPersonalSection:
        return exporter.GetPersonalText('\t');
    case kPersonWeightGainLossSection:
        return exporter.GetWeightGainLossText('\t');
    case kPersonGroupsSection:
        return exporter.GetGroupsText('\t');
    case kPersonNotesSection:
        return exporter.GetNotesText();
    case kPersonAuditSection:
        // Only the audit text asks whether its section is selected. The other cases give their
        // text whatever the preferences say, so a caller that wants only the chosen sections has
        // to ask IsSelected itself.
        return IsSelected(0) ? exporter.GetAuditText() : std::string();
    default:
        return {};
    }
}

CPersonTextReportSection::CPersonTextReportSection(CDocumentReportHandler* handler, int id, std::string title,
                                                   bool frame, CPersonTextReportHandler::Builder builder)
    : CPersonReportSection(handler, id, std::move(title), frame), m_text(handler, std::move(builder))
{
}

// The lines are built at the start of a print run and after the base's preparation, not in the
// constructor, where only the builder is stored.
void CPersonTextReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                             QWidget* view)
{
    CPersonReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_text.BuildLines();
}

CPersonAuditReportSection::CPersonAuditReportSection(CDocumentReportHandler* handler)
    : CPersonReportSection(handler, kPersonAuditSection, "Audit", true), m_audit(handler)
{
}

// Three conditions must hold together: the feature is available, the audit handler agrees and the
// preferences list the section. The base is named in full in the last one, since a plain
// IsSelected(0) would call this method again without end.
bool CPersonAuditReportSection::IsSelected(int)
{
    return IsIngredientReportFeatureAvailable(kAuditTrailFeature) && m_audit.IsSectionSelected() &&
           CPersonReportSection::IsSelected(0);
}

// The base hides the header, so it has to be shown again after the base call.
void CPersonAuditReportSection::SetupReportControl()
{
    CPersonReportSection::SetupReportControl();
    if (CReportControl* control = GetReportControl())
        control->ShowHeader(true);
}

// ---------------------------------------------------------------- diet

namespace {

// The include box's header pictures: 1 an empty box, 2 a ticked one.
std::vector<QIcon> IncludeBoxPictures()
{
    // The place in the vector is the picture's number, the same one OnHeaderClick gives to
    // SetIconID. Two pictures at places 1 and 2 therefore need three places; place 0 stays an
    // empty icon.
    std::vector<QIcon> pictures(3);
    for (const int picture : {items::kHeaderUnchecked, items::kHeaderChecked}) {
        QPixmap box(16, 16);
        box.fill(Qt::transparent);
        QPainter painter(&box);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(2, 2, 11, 11);
        if (picture == items::kHeaderChecked) {
            // The tick is two strokes, from (4, 8) down to (7, 11) and up to (12, 4), which stay
            // inside the box drawn from 2 to 13.
            painter.setPen(QPen(Qt::black, 2));
            painter.drawLine(4, 8, 7, 11);
            painter.drawLine(7, 11, 12, 4);
        }
        // The painter has to let go of the pixmap before the icon is made from it, and its scope
        // ends only after that line.
        painter.end();
        pictures[static_cast<std::size_t>(picture)] = QIcon(box);
    }
    return pictures;
}

} // namespace

// The handler must be a CPersonReportHandler, as the cast isn't checked at run time. The diet
// table works with that handler's own diet edit handler, so the window and the section edit
// through one object.
CPersonDietReportSection::CPersonDietReportSection(CDocumentReportHandler* handler)
    : CPersonReportSection(handler, kPersonDietLogSection, "Diet", true, 2, true),
      m_diet(handler, &static_cast<CPersonReportHandler*>(handler)->GetDietEditHandler())
{
}

// The base call comes first, as it would otherwise undo the header and sizing set here. The image
// list must be in place for the header's include box to have its two pictures.
void CPersonDietReportSection::SetupReportControl()
{
    CPersonReportSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(false);
        control->ShowHeader(true);
        control->SetImageList(IncludeBoxPictures());
    }
}

// The caption line comes from the column handler and the control is passed as it stands, so the
// columns and rows must have been updated before the export.
std::string CPersonDietReportSection::GetExportText(int)
{
    CPerson* person = Person();
    if (person == nullptr)
        return {};
    const CExportPersonReport exporter(*person, &ReportPreferences());
    return exporter.GetDietText(m_diet.GetColumnHandler()->GetCaptionLine('\t'), GetReportControl(), '\t');
}

// ---------------------------------------------------------------- exercises

double CPersonExercisesReportHandler::RestingEnergy()
{
    // -1 stands for "no person" and is handed on to the calorie columns as it is; callers here
    // don't test for it.
    auto* report = dynamic_cast<CPersonReportHandler*>(GetDocumentReportHandler());
    CPerson* person = report != nullptr ? report->GetPerson() : nullptr;
    return person != nullptr ? person->GetProfile().GetRestingEnergy() : -1;
}

// Rebuilds the six columns from nothing. The column handler is emptied together with the control,
// because UpdateRecords asks the handler for the column that belongs to each cell number and the
// two must agree.
void CPersonExercisesReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    // The widths have to be saved before Clear drops the columns that hold them. The returned
    // number is what RestoreColumnWidths needs at the end.
    const int widths = SaveColumnWidths(control->GetColumns());
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    // Read once for the three calorie columns, which are given this figure when they are made.
    // When the person's resting energy changes, the columns have to be made again for their rows
    // to follow; the Average row reads the rate afresh.
    const double rate = RestingEnergy();
    std::unique_ptr<CExerciseListColumnProperties> columns[] = {
        std::make_unique<CExerciseListItemNameColumnProperties>(),
        std::make_unique<CExerciseListItemMetsColumnProperties>(),
        std::make_unique<CExerciseListItemDurationColumnProperties>(),
        std::make_unique<CExerciseListItemREECaloriesColumnProperties>(rate),
        std::make_unique<CExerciseListItemActivityCaloriesColumnProperties>(rate),
        std::make_unique<CExerciseListItemTotalCaloriesColumnProperties>(rate),
    };
    // Each column stays with its unique_ptr until AddColumn has taken it, and is released only
    // then. When AddColumn gives -1, the refused column and those after it are deleted on return.
    for (auto& column : columns) {
        if (GetColumnHandler()->AddColumn(control, column.get(), false, true, false, true) == -1) {
            mfc::AfxMessageBox("Failed to update report columns because memory allocation failed.",
                               mfc::MB_OK | mfc::MB_ICONERROR, control);
            return;
        }
        column.release();
    }
    RestoreColumnWidths(control->GetColumns(), widths);
}

// Fills the table with one record for each day, its activities as child records, and an Average
// row at the end. The old rows go before the person is looked up, so a report without a person or
// log shows an empty table rather than stale rows.
void CPersonExercisesReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->ResetContent(false);
    auto* report = dynamic_cast<CPersonReportHandler*>(GetDocumentReportHandler());
    CPerson* person = report != nullptr ? report->GetPerson() : nullptr;
    CExerciseLog* log = person != nullptr ? person->GetExerciseLog() : nullptr;
    if (log == nullptr)
        return;
    const int columns = GetColumnCount();
    // Makes the record for a day and for an activity alike. A cell is added even where no exercise
    // column is found, so that cell numbers stay in step with column numbers.
    const auto fill = [&](CExerciseListItem& item) {
        auto* record = new CXTPReportRecord;
        for (int c = 0; c < columns; ++c) {
            auto* cell = new CXTPReportRecordItemText;
            if (auto* column = dynamic_cast<CExerciseListColumnProperties*>(GetColumnProperties(c)))
                column->FillRecordItem(item, cell, false);
            record->AddItem(cell);
        }
        return record;
    };
    const int days = log->GetItemCount();
    for (int i = 0; i < days; ++i) {
        CExerciseListItem* day = log->GetItem(i);
        if (day == nullptr)
            continue;
        CXTPReportRecord* record = fill(*day);
        // A day's activities stand below it.
        if (auto* list = dynamic_cast<CExerciseList*>(day->GetReferencedObject())) {
            for (int j = 0; j < list->GetItemCount(); ++j) {
                if (CExerciseListItem* activity = list->GetItem(j))
                    record->GetChilds()->Add(fill(*activity));
            }
        }
        control->AddRecord(record);
    }
    // With no days there is nothing to average, and the divisions below would divide by zero.
    if (days == 0)
        return;
    // The Average row: per day; the duration only where the days burned
    // more than at rest.
    const double rate = RestingEnergy();
    const double mets = log->GetMETs() / days;
    // The average is cut to whole minutes: 100 minutes over 3 days give 33.
    const int minutes = log->GetDuration() / days;
    // The texts stand in the order in which UpdateColumns adds its columns. Moving or adding a
    // column there means changing this list as well, or the averages land under the wrong
    // captions.
    const std::vector<std::string> texts = {
        "Average",
        FormatNutrientValueText(mets, -1, false),
        mets > 0 ? FormatMinutes(minutes) : ReportPreferences().GetNoDataString(),
        FormatNutrientValueText(log->GetRestingCalories(rate) / days, -1, false),
        FormatNutrientValueText(log->GetNetCalories(rate) / days, -1, false),
        FormatNutrientValueText(log->GetTotalCalories(rate) / days, -1, false),
    };
    auto* average = new CXTPReportRecord;
    // A column beyond the six texts gets an empty cell instead of a read past the end of the list.
    for (int c = 0; c < columns; ++c) {
        auto* cell = new CXTPReportRecordItemText(
            QString::fromStdString(c < static_cast<int>(texts.size()) ? texts[c] : ""));
        cell->SetEditable(false);
        average->AddItem(cell);
    }
    control->AddRecord(average);
}

CPersonExercisesReportSection::CPersonExercisesReportSection(CDocumentReportHandler* handler)
    : CPersonReportSection(handler, kPersonExercisesSection, "Exercises", true), m_exercises(handler)
{
}

void CPersonExercisesReportSection::SetupReportControl()
{
    CPersonReportSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(false);
        control->ShowHeader(true);
        // The first column, the item's name, stays in sight while the others scroll sideways.
        control->SetFreezeColumnsCount(1);
        // One exercise row at a time: the commands act on one item.
        control->SelectionEnable(true);
        control->SetMultipleSelection(false);
    }
}

std::string CPersonExercisesReportSection::GetExportText(int)
{
    CPerson* person = Person();
    if (person == nullptr)
        return {};
    const CExportPersonReport exporter(*person, &ReportPreferences());
    return exporter.GetExercisesText(m_exercises.GetColumnHandler()->GetCaptionLine('\t'), GetReportControl(),
                                     '\t');
}

// ---------------------------------------------------------------- clinical

int ClinicalEntryOfStringId(int stringId)
{
    // The caption strings run in the order the preferences list the
    // columns; the entries in the order the tracking record holds them.
    static const std::pair<int, int> kEntries[] = {
        {58597, kClinicalColumnModifyDate},
        {58598, kClinicalColumnWeight},
        {58599, 6},
        {58600, 7},
        {58601, kClinicalColumnBPSystolic},
        {58602, kClinicalColumnBPDiastolic},
        {58603, 19},
        {58604, 20},
        {58605, 21},
        {58606, 22},
        {58607, 8},
        {58608, kClinicalColumnNotes},
        {58609, 9},
        {58610, 10},
        {58611, 11},
        {58612, 12},
        {58613, 13},
        {58614, 14},
        {58615, 15},
        {58616, 16},
        {58617, 17},
        {58618, 18},
        {58619, 23},
        {58620, 24},
        {58621, 25},
        {58622, 26},
        {58623, 27},
        {58625, kClinicalColumnMedications},
    };
    // The two numberings don't run side by side, so each id is looked up: 58599 gives 6 and 58607
    // gives 8. An id missing from the table, such as 58624, gives -1.
    for (const auto& [id, entry] : kEntries) {
        if (id == stringId)
            return entry;
    }
    return -1;
}

void CPersonClinicalReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    const int widths = SaveColumnWidths(control->GetColumns());
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    const CClinicalDisplayColsInfo& shown = ReportPreferences().ClinicalDisplayColsInfo;
    for (int position = 0; position < shown.GetCount(); ++position) {
        // The position is the place the user chose and the column is what stands there; the check
        // mark and the caption are asked for by column. If position 0 holds column 4, column 4's
        // check mark decides whether it comes first in the table.
        const int column = shown.GetColumnAt(position);
        if (shown.GetChecked(column) == 0)
            continue;
        std::unique_ptr<CClinicalListColumnProperties> properties(
            CreateClinicalDisplayColumn(ClinicalEntryOfStringId(shown.GetColumnStringId(column))));
        // No column object and a refused one end the same way: the message is shown and the update
        // stops, with the columns added so far left in place.
        if (properties == nullptr ||
            GetColumnHandler()->AddColumn(control, properties.get(), false, true, false, true) == -1) {
            mfc::AfxMessageBox("Failed to update report columns because memory allocation failed.",
                               mfc::MB_OK | mfc::MB_ICONERROR, control);
            return;
        }
        properties.release();
    }
    RestoreColumnWidths(control->GetColumns(), widths);
}

void CPersonClinicalReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->ResetContent(false);
    auto* report = dynamic_cast<CPersonReportHandler*>(GetDocumentReportHandler());
    CPerson* person = report != nullptr ? report->GetPerson() : nullptr;
    CPersonTrackingList* entries = person != nullptr ? person->GetTrackingList() : nullptr;
    if (entries == nullptr)
        return;
    const std::string dateFormat = ReportPreferences().DateFormat;
    const int columns = GetColumnCount();
    for (int i = 0; i < entries->GetCount(); ++i) {
        CPersonTrackingItem* entry = entries->GetAt(i);
        if (entry == nullptr)
            continue;
        auto* record = new CXTPReportRecord;
        // The first cell starts with the entry's date, so a row still has a text when no column is
        // shown at all. With columns, the loop below lets column 0 fill this same cell and makes
        // new cells only from column 1 on.
        auto* first = new CXTPReportRecordItemText(
            QString::fromStdString(FormatDate(entry->GetCreateDate(), dateFormat)));
        record->AddItem(first);
        control->AddRecord(record);
        for (int c = 0; c < columns; ++c) {
            auto* cell = c == 0 ? first : new CXTPReportRecordItemText;
            if (c > 0)
                record->AddItem(cell);
            if (auto* column = dynamic_cast<CClinicalListColumnProperties*>(GetColumnProperties(c)))
                column->FillRecordItem(*entry, cell);
        }
        // The first cell keeps the entry's day whatever column stands first,
        // so that the selected row always finds its entry.
        first->SetItemData(SystemTimeToSortKey(entry->GetCreateDate()));
    }
}

CPersonClinicalReportSection::CPersonClinicalReportSection(CDocumentReportHandler* handler)
    : CPersonReportSection(handler, kPersonClinicalSection, "Clinical", true), m_clinical(handler)
{
}

// The columns change only when the hint asks for it, while the rows are filled each time. The
// columns go first because UpdateRecords makes as many cells as there are columns.
void CPersonClinicalReportSection::Update(std::uint32_t hint)
{
    if (hint & kUpdateColumnsHint)
        UpdateColumns();
    UpdateRecords();
}

void CPersonClinicalReportSection::SetupReportControl()
{
    CPersonReportSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(false);
        control->ShowHeader(true);
    }
}

std::string CPersonClinicalReportSection::GetExportText(int)
{
    CPerson* person = Person();
    if (person == nullptr)
        return {};
    const CExportPersonReport exporter(*person, &ReportPreferences());
    return exporter.GetClinicalText(m_clinical.GetColumnHandler()->GetCaptionLine('\t'), GetReportControl(),
                                    '\t');
}
