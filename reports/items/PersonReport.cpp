/*
 * Turns a person's data into the window's report: the text builders produce left and right line
 * lists, and the handler creates the sections and controls and carries out the edits of diet days,
 * exercises and clinical entries. Modifying and deleting start from the first selected row, whose
 * first cell carries a number: the day's sort key for a clinical entry, the item key for an
 * exercise. Edits change the log or list first and then mark the document modified and update its
 * views, so a row is selected only after that. The text handler needs BuildLines before
 * UpdateColumns, and UpdateColumns before UpdateRecords.
 */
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

// The unit setting that gives centimetres and kilograms; any other value gives feet, inches and
// pounds.
constexpr int kMetric = 1;
constexpr const char* kNotAvailable = "N\\A";
// The views' update hint of a change of the clinical entries.
constexpr long kClinicalUpdateHint = 4;

// Strips blanks only, not tabs or line ends. In "  Rome " the first other character is at 2 and
// the last at 5, so substr(2, 4) gives "Rome".
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // Text of blanks alone has no start to cut from; substr would throw on npos.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line in the normal font; the false flag is what UpdateRecords reads to leave out the
// underlined heading font.
CPersonReportLine Plain(std::string text)
{
    return {std::move(text), false};
}

// The weight in the unit system, or empty when it is not valid.
std::string WeightText(const CWeightValue& weight, int standardOfMeasure, int decimals)
{
    if (!weight.IsValid())
        return {};
    // Get takes 1 for kilograms and 0 for pounds, which must agree with the unit the caller writes
    // after the number.
    return FormatNumberText(weight.Get(standardOfMeasure == kMetric ? 1 : 0), decimals, false);
}

} // namespace

// ---------------------------------------------------------------- lines

CPersonReportLines BuildPersonClientLines(const CPerson& person)
{
    // The name and address go left and the contacts right. Both lists end equally long, because
    // line i of one is shown in the same row as line i of the other.
    CPersonReportLines lines;
    auto& left = lines.left;
    auto& right = lines.right;
    left.push_back(Plain(person.GetName()));
    for (const std::string& address : {person.GetAddressLine1(), person.GetAddressLine2()}) {
        if (!address.empty())
            left.push_back(Plain(address));
    }
    // Blanks hold the places of the parts not given; trimmed, nothing of an
    // empty place remains.
    const std::string place =
        Trimmed((person.GetCity().empty() ? std::string(15, ' ') : person.GetCity()) + " " +
                (person.GetState().empty() ? std::string(8, ' ') : person.GetState()) + " " +
                (person.GetZIPCode().empty() ? std::string(8, ' ') : person.GetZIPCode()));
    // Empty when city, state and ZIP code are all missing. A part missing at either end is trimmed
    // away, but a missing state between a city and a ZIP code still leaves ten blanks: its eight
    // and the two separators.
    if (!place.empty())
        left.push_back(Plain(place));
    if (!person.GetCountry().empty())
        left.push_back(Plain(person.GetCountry()));
    // The contacts start beside the first address line.
    if (left.size() > 1)
        right.push_back(Plain(" "));
    if (!person.GetPhone().empty())
        right.push_back(Plain("Phone: " + person.GetPhone()));
    if (!person.GetFax().empty())
        right.push_back(Plain("Fax:   " + person.GetFax()));
    if (!person.GetEmail().empty())
        right.push_back(Plain("Email: " + person.GetEmail()));
    // With a name alone on the left, the contacts move below it instead of standing beside it. A
    // name with a phone and an email gives three lines on the left, and the last loop then fills
    // the right with three blank ones.
    if (left.size() == 1) {
        left.insert(left.end(), right.begin(), right.end());
        right.clear();
    }
    // At most one of the two loops adds lines. A name and one address line against three contacts
    // make 2 lines against 4, counting the blank that opens the right side, so the left gets two
    // blank lines.
    while (left.size() < right.size())
        left.push_back(Plain(" "));
    while (right.size() < left.size())
        right.push_back(Plain(" "));
    return lines;
}

CPersonReportLines BuildPersonMedicalLines(const CPerson& person)
{
    // Each field that is given adds three lines: a blank, the underlined heading and the text. The
    // right list stays empty, so the section has one column, and a person with none of the fields
    // gets no lines at all.
    CPersonReportLines lines;
    const std::pair<const char*, std::string> fields[] = {
        {"Physician Name(s)", person.GetPhysicianNames()},
        {"Allergies", person.GetAllergies()},
        {"Dietary Restrictions", person.GetDietaryRestrictions()}};
    for (const auto& [heading, text] : fields) {
        if (text.empty())
            continue;
        lines.left.push_back(Plain(" "));
        lines.left.push_back({heading, true});
        lines.left.push_back(Plain(text));
    }
    return lines;
}

CPersonReportLines BuildPersonalLines(const CPerson& person, int standardOfMeasure, int decimals)
{
    // Everything goes into one line on the left, the parts set apart by four blanks.
    const CPersonProfile& profile = person.GetProfile();
    const std::string gap(4, ' ');
    std::string line = vdk::GetGenderInfo(profile.GetGender().GetRawValue()).GetName();
    line += gap + profile.GetAge().GetYearsText() + " Yrs.";
    std::string first;
    std::string second;
    // GetTextParts fills two strings. Feet and inches use both; the metric form uses only the
    // second, which holds the centimetres.
    if (standardOfMeasure == kMetric) {
        profile.GetHeight().GetTextParts(1, first, second);
        line += gap + second + " cm";
    } else {
        profile.GetHeight().GetTextParts(0, first, second);
        line += gap + first + " ft. " + second + " in.";
    }
    line += gap +
            FormatNumberText(profile.GetCurrentWeight().Get(standardOfMeasure == kMetric ? 1 : 0), decimals,
                             false) +
            (standardOfMeasure == kMetric ? " kg" : " lb.");
    line += gap + vdk::GetActivityLevelInfo(profile.GetActivityLevel().GetValue()).GetName();
    const double bmi = profile.GetBMI();
    // A BMI of exactly -1 means there is none; the label then stands with nothing after it.
    line += gap + "BMI: " + (bmi == -1 ? std::string() : FormatNumberText(bmi, decimals, false));
    CPersonReportLines lines;
    lines.left.push_back(Plain(line));
    return lines;
}

CPersonReportLines BuildPersonWeightGainLossLines(const CPerson& person, int standardOfMeasure, int decimals)
{
    const CPersonProfile& profile = person.GetProfile();
    const std::string unit = standardOfMeasure == kMetric ? "kg" : "lb.";
    // A weight that writes as no text shows as not available rather than
    // leaving an earlier build's text in place.
    const auto cell = [&](const CWeightValue& weight, const char* prefix) {
        // The label is joined to the number only, so a weight without text shows N\A alone,
        // without label or unit.
        const std::string number = WeightText(weight, standardOfMeasure, decimals);
        return Plain(number.empty() ? std::string(kNotAvailable) : prefix + number + " " + unit);
    };
    CPersonReportLines lines;
    lines.left.push_back(cell(profile.GetDesiredWeight(), "DesiredWeight: "));
    lines.right.push_back(cell(profile.GetGainLossWeight(), "Gain/Loss per Week: "));
    return lines;
}

// ---------------------------------------------------------------- handler

CPersonReportHandler::CPersonReportHandler() : m_dietEdit(m_document) {}

// Makes the control that suits the section's table. The nothrow form gives null when memory runs
// out, so the caller has to expect a null control.
CReportControl* CPersonReportHandler::CreateReportControl(int sectionId)
{
    switch (sectionId) {
    case kPersonDietLogSection:
        // Once m_dietControl is set, the same control is handed out again. This method does not
        // set it when it creates a new one.
        if (m_dietControl != nullptr)
            return m_dietControl;
        return new (std::nothrow) CPersonReportControl(this);
    case kPersonExercisesSection:
    case kPersonClinicalSection:
        return new (std::nothrow) CPersonReportControl(this);
    // The nutrient tables: the recommendations, the multi-column analysis
    // and the bar graphs.
    case 8:
    case 14:
    case 16:
    case 18:
    case 19:
    case 20:
        return new (std::nothrow) CNutrientListReportControl(nullptr);
    case kPersonSpreadsheetSection:
        return new (std::nothrow) CSpreadsheetReportControl;
    case graphs::kPersonSingleNutrientSection:
        return new (std::nothrow) CSingleNutrientReportControl(nullptr);
    default:
        return CDocumentReportHandler::CreateReportControl(sectionId);
    }
}

bool CPersonReportHandler::AddIntakeDay(CXTPReportControl* control)
{
    CPerson* person = GetPerson();
    CFoodlistItem* day = person != nullptr ? person->AddNewDay() : nullptr;
    if (day == nullptr)
        return false;
    // The key is kept because the day's row is looked up by it after the views have been updated.
    const int key = day->GetFoodlistItemKey();
    if (mfc::CDocument* document = m_document.GetDocument()) {
        document->UpdateAllViews(nullptr, 0);
        document->SetModifiedFlag(true);
    }
    // This has to follow the update of the views, which gives the control its row for the new day.
    // Clearing first leaves the new day as the only selection.
    m_dietEdit.ClearSelection(control);
    m_dietEdit.SelectItemRow(control, key);
    return true;
}

// Returns a new section for the id, or null after a message when memory runs out; other exceptions
// pass through to the caller.
CReportSection* CPersonReportHandler::CreateSection(int sectionId)
{
    // Called inside the builders, not when the section is created, so a changed unit system or
    // number of decimals counts the next time the lines are built.
    const auto settings = [] {
        const CPreferences& preferences = ReportPreferences();
        return std::pair{preferences.StandardOfMeasure, preferences.NumberOfDecimals};
    };
    try {
        switch (sectionId) {
        case kPersonClientSection:
            return new CPersonTextReportSection(this, sectionId, "", false, &BuildPersonClientLines);
        case kPersonMedicalSection:
            return new CPersonTextReportSection(this, sectionId, "", false, &BuildPersonMedicalLines);
        case kPersonPersonalSection:
            return new CPersonTextReportSection(this, sectionId, " ", false,
                                                [settings](const CPerson& person) {
                                                    const auto [standard, decimals] = settings();
                                                    return BuildPersonalLines(person, standard, decimals);
                                                });
        case kPersonWeightGainLossSection:
            return new CPersonTextReportSection(
                this, sectionId, "Weight Gain/Loss", true, [settings](const CPerson& person) {
                    const auto [standard, decimals] = settings();
                    return BuildPersonWeightGainLossLines(person, standard, decimals);
                });
        case kPersonDietLogSection:
            return new CPersonDietReportSection(this);
        case kPersonExercisesSection:
            return new CPersonExercisesReportSection(this);
        case kPersonClinicalSection:
            return new CPersonClinicalReportSection(this);
        case kPersonGroupsSection:
            return new CPersonParagraphReportSection<CGroupsReportHandler>(this, sectionId, "Groups");
        case kPersonNotesSection:
            return new CPersonParagraphReportSection<CNotesReportHandler>(this, sectionId, "Notes");
        case kPersonAuditSection:
            return new CPersonAuditReportSection(this);
        case kPersonRecommendationsSection:
            return new CPersonRecommendationsReportSection(this);
        case kPersonMultiColumnSection:
            return new CPersonMultiColumnReportSection(this);
        case kPersonSpreadsheetSection:
            return new CPersonSpreadsheetReportSection(this);
        // Any id without a case of its own ends up here, not just those of the graphs.
        default:
            // 15 to 21: the graph reports.
            return CreatePersonGraphReportSection(sectionId, this);
        }
    } catch (const std::bad_alloc&) {
        mfc::AfxMessageBox("Failed to add report section because memory allocation failed.", mfc::MB_OK);
        return nullptr;
    }
}

CPerson* CPersonReportHandler::GetPerson()
{
    // Null when the document holds no person or an object of another type. Code that runs after a
    // successful lookup of a selected entry uses the result untested, because that lookup already
    // fails without a person.
    return dynamic_cast<CPerson*>(m_document.GetPerson());
}

// Gives the position in the tracking list of the first selected row's entry, or -1 when there is
// no person, control, selection or matching day. The position holds only until the list changes.
int CPersonReportHandler::FindSelectedTrackingEntry(CXTPReportControl* control)
{
    CPerson* person = GetPerson();
    CPersonTrackingList* entries = person != nullptr ? person->GetTrackingList() : nullptr;
    if (control == nullptr || entries == nullptr || control->GetSelectedRows()->GetCount() == 0)
        return -1;
    CXTPReportRecord* record = control->GetSelectedRows()->GetAt(0)->GetRecord();
    if (record == nullptr || record->GetItemCount() == 0)
        return -1;
    const std::intptr_t day = record->GetItem(0)->GetItemData();
    for (int i = 0; i < entries->GetCount(); ++i) {
        // The day alone identifies an entry here. That works as long as no two entries share a
        // day, which EditClinicalEntry sees to by refusing a day already taken.
        if (CPersonTrackingItem* entry = entries->GetAt(i);
            entry != nullptr && SystemTimeToSortKey(entry->GetCreateDate()) == day)
            return i;
    }
    return -1;
}

// Removes the entry of the first selected row once the user confirms. False means that nothing was
// removed, and then the document is not marked and the views are not updated.
bool CPersonReportHandler::DeleteClinicalEntry(CXTPReportControl* control)
{
    const int position = FindSelectedTrackingEntry(control);
    if (position < 0)
        return false;
    if (mfc::AfxMessageBox("Are you sure you want to delete the selected item(s)?",
                           mfc::MB_YESNO | mfc::MB_ICONWARNING) != mfc::IDYES)
        return false;
    // A position of 0 or more proves that the person and the list exist, so neither is tested
    // again.
    CPersonTrackingList* entries = GetPerson()->GetTrackingList();
    if (!entries->RemoveAt(position))
        return false;
    entries->Sort();
    if (mfc::CDocument* document = m_document.GetDocument()) {
        document->SetModifiedFlag(true);
        document->UpdateAllViews(nullptr, kClinicalUpdateHint);
    }
    return true;
}

// Call it after the data has changed, since the views are updated at once. The hint tells them
// what kind of change it was; without a document nothing happens.
void CPersonReportHandler::Changed(long hint)
{
    if (mfc::CDocument* document = m_document.GetDocument()) {
        document->SetModifiedFlag(true);
        document->UpdateAllViews(nullptr, hint);
    }
}

bool CPersonReportHandler::AddClinicalEntry(CXTPReportControl* control)
{
    // Position -1 matches no entry, so the new one's day is checked against the whole list and
    // nothing is taken out for it.
    return EditClinicalEntry(control, std::make_unique<CPersonTrackingItem>(), -1);
}

bool CPersonReportHandler::ModifyClinicalEntry(CXTPReportControl* control)
{
    const int position = FindSelectedTrackingEntry(control);
    CPersonTrackingItem* entry = position >= 0 ? GetPerson()->GetTrackingList()->GetAt(position) : nullptr;
    if (entry == nullptr)
        return false;
    // The dialog edits a copy, so the entry in the list stays as it was when the user cancels.
    std::unique_ptr<CPersonTrackingItem> copy = entry->Clone();
    if (!copy) {
        mfc::AfxMessageBox("Failed to clone clinical item", mfc::MB_OK | mfc::MB_ICONERROR);
        return false;
    }
    return EditClinicalEntry(control, std::move(copy), position);
}

// Shared by adding and modifying: position is the place of the entry being replaced, or -1 for a
// new one. The function owns the entry passed in, which is dropped when the user cancels and moved
// into the list when accepted.
bool CPersonReportHandler::EditClinicalEntry(CXTPReportControl* control,
                                             std::unique_ptr<CPersonTrackingItem> entry, int position)
{
    CPerson* person = GetPerson();
    CPersonTrackingList* entries = person != nullptr ? person->GetTrackingList() : nullptr;
    if (entries == nullptr)
        return false;
    // A refused date opens the dialog again on the same entry, so the other input is not lost.
    // Only Cancel or an accepted date ends the loop.
    for (;;) {
        CModifyClinicalItemDialog dialog(entry.get(), control);
        if (dialog.DoModal() != mfc::IDOK)
            return false;
        // Read after the dialog, which may have changed the date, and kept because the entry
        // itself is moved away before its row is looked up.
        const std::int32_t day = SystemTimeToSortKey(entry->GetCreateDate());
        bool taken = false;
        for (int i = 0; i < entries->GetCount(); ++i) {
            // The entry being replaced does not count against itself. With entries on May 3, 5 and
            // 9 and position 1, staying on the 5th or moving to the 6th passes, while the 9th is
            // refused.
            if (i != position && SystemTimeToSortKey(entries->GetAt(i)->GetCreateDate()) == day)
                taken = true;
        }
        if (taken) {
            mfc::AfxMessageBox(
                "An item with this date has already been added, please choose a different date.",
                mfc::MB_OK | mfc::MB_ICONWARNING);
            continue;
        }
        // The old version goes only now that the new one is accepted; left in, it would stand
        // beside its replacement.
        if (position >= 0)
            entries->RemoveAt(position);
        entries->Add(std::move(entry));
        Changed(kClinicalUpdateHint);
        // The entry's row, found by its day.
        if (control != nullptr) {
            // Runs after Changed, so that the rows searched are those of the updated list. If no
            // row carries the day, nothing stays selected.
            control->GetSelectedRows()->Clear();
            for (int i = 0; i < control->GetRows()->GetCount(); ++i) {
                CXTPReportRow* row = control->GetRows()->GetAt(i);
                CXTPReportRecordItem* first =
                    row->GetRecord() != nullptr ? row->GetRecord()->GetItem(0) : nullptr;
                if (first != nullptr && first->GetItemData() == day) {
                    control->GetSelectedRows()->Select(row);
                    control->SetFocusedRow(row);
                    break;
                }
            }
        }
        return true;
    }
}

// Unlike AddIntakeDay, this leaves nothing selected, so an activity added straight afterwards
// starts with day key -1 unless the user selects a row first.
bool CPersonReportHandler::AddExerciseDay(CXTPReportControl* control)
{
    CPerson* person = GetPerson();
    if (person == nullptr || person->AddNewExerciseDay() == nullptr)
        return false;
    Changed(static_cast<long>(kPersonExercisesHint));
    if (control != nullptr)
        control->GetSelectedRows()->Clear();
    return true;
}

// Returns the log's own item for the first selected row, day or activity. The log keeps ownership,
// so the pointer must not be used once the item has been removed or replaced.
CExerciseListItem* CPersonReportHandler::GetSelectedExercise(CXTPReportControl* control)
{
    CPerson* person = GetPerson();
    CExerciseLog* log = person != nullptr ? person->GetExerciseLog() : nullptr;
    if (log == nullptr || control == nullptr || control->GetSelectedRows()->GetCount() == 0)
        return nullptr;
    CXTPReportRecord* record = control->GetSelectedRows()->GetAt(0)->GetRecord();
    CXTPReportRecordItem* first = record != nullptr ? record->GetItem(0) : nullptr;
    // Item data 0 marks a row without an exercise key, so there is nothing to look up.
    if (first == nullptr || first->GetItemData() == 0)
        return nullptr;
    int index = -1;
    return log->FindItem(static_cast<long>(first->GetItemData()), index, true);
}

bool CPersonReportHandler::DeleteExercise(CXTPReportControl* control)
{
    CExerciseListItem* item = GetSelectedExercise(control);
    if (item == nullptr)
        return false;
    if (mfc::AfxMessageBox("Are you sure you want to delete the selected item(s)?",
                           mfc::MB_YESNO | mfc::MB_ICONWARNING) != mfc::IDYES)
        return false;
    // Exactly one removed item counts as success; with any other result the document is not marked
    // and the views are not updated.
    if (GetPerson()->GetExerciseLog()->RemoveItemByKey(item->GetPrimaryKey(), true) != 1)
        return false;
    Changed(static_cast<long>(kPersonExercisesHint));
    return true;
}

// Tells AddExercise which day a new activity goes into: the selected day, or the day of the
// selected activity. Without a selected exercise it is -1.
long CPersonReportHandler::GetSelectedExerciseDayKey(CXTPReportControl* control)
{
    CExerciseListItem* item = GetSelectedExercise(control);
    if (item == nullptr)
        return -1;
    // A day's row stands for the day it refers to; an activity's for its own.
    if (dynamic_cast<CExerciseDay*>(item->GetReferencedObject()) != nullptr)
        return item->GetItemKey().GetKey();
    return item->GetDayKey();
}

// Selects the day or activity with this key and gives it the focus. The old selection is cleared
// first, so an unknown key leaves nothing selected.
void CPersonReportHandler::SelectExerciseRow(CXTPReportControl* control, long key)
{
    if (control == nullptr)
        return;
    control->GetSelectedRows()->Clear();
    auto* rows = control->GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPReportRow* day = rows->GetAt(i);
        // Only top rows are taken here; activities are reached through their day, which has to be
        // at hand to be expanded.
        if (day == nullptr || day->GetParentRow() != nullptr)
            continue;
        const auto holds = [key](CXTPReportRow* row) {
            CXTPReportRecordItem* first =
                row->GetRecord() != nullptr ? row->GetRecord()->GetItem(0) : nullptr;
            return first != nullptr && static_cast<long>(first->GetItemData()) == key;
        };
        CXTPReportRow* found = holds(day) ? day : nullptr;
        for (CXTPReportRow* activity : day->GetChilds()) {
            // The first match wins, and the day itself comes before its activities.
            if (found == nullptr && holds(activity)) {
                // An activity under a collapsed day would be selected out of sight. Expanding may
                // change the control's rows, but the outer loop returns before it reads them
                // again.
                day->SetExpanded(true);
                found = activity;
            }
        }
        if (found != nullptr) {
            control->GetSelectedRows()->Select(found);
            control->SetFocusedRow(found);
            return;
        }
    }
}

// Shows the item dialog and then places the entry in the log. AddExercise passes mode 0 and
// ModifyExercise mode 2, which also sets the dialog's flag. The pointer comes by reference: it is
// empty after success, while on failure the caller may still own the entry.
bool CPersonReportHandler::EditAndAddExerciseItem(std::unique_ptr<CExerciseListItem>& entry, int mode,
                                                  QWidget* parent)
{
    CPerson* person = GetPerson();
    CExerciseLog* log = person != nullptr ? person->GetExerciseLog() : nullptr;
    if (log == nullptr || !entry)
        return false;
    CModifyExerciseItemDialog dialog(entry.get(), log, mode == 2, parent, m_dietEdit.GetConnection());
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    // The log takes the entry only when it places it.
    return log->AddItem(entry, mode, -1) && !entry;
}

CExerciseListItem* CPersonReportHandler::AddExercise(CXTPReportControl* control,
                                                     const std::string& searchText)
{
    CPerson* person = GetPerson();
    if (person == nullptr || person->GetExerciseLog() == nullptr)
        return nullptr;
    // Read once, before the dialogs, so that each further try in the loop aims at the same day.
    const long dayKey = GetSelectedExerciseDayKey(control);
    // Leaving the item dialog, or an entry the log does not place, leads back to the picker.
    // Cancelling the picker, an invalid choice or a failed load ends the whole action.
    for (;;) {
        CSelectActivityDialog picker(searchText, control, m_dietEdit.GetConnection());
        if (picker.DoModal() != mfc::IDOK || !picker.GetSelectedItemKey().IsValid())
            return nullptr;
        CExerciseDayItemFactory factory;
        std::unique_ptr<CExerciseListItem> entry = factory.CreateItemFor(picker.GetSelectedItemKey());
        if (!entry)
            return nullptr;
        std::string error;
        // Both are required: a return code of 0 and an item that reports itself loaded.
        if (entry->LoadFromDB(0, m_dietEdit.GetConnection(), error) != 0 || !entry->IsLoaded()) {
            mfc::AfxMessageBox("Error loading ExerciseList item.\n" + error, mfc::MB_OK | mfc::MB_ICONERROR,
                               control);
            return nullptr;
        }
        entry->SetDayKey(dayKey);
        // The user gives the duration.
        entry->SetDuration(-1);
        // Taken now because a successful add empties entry; the key is then the way back to the
        // row and to the log's item.
        const long key = entry->GetPrimaryKey();
        if (!EditAndAddExerciseItem(entry, 0, control))
            continue;
        Changed(static_cast<long>(kPersonExercisesHint));
        SelectExerciseRow(control, key);
        int index = -1;
        // The result belongs to the log and is looked up again by key, not kept from the local
        // pointer.
        return person->GetExerciseLog()->FindItem(key, index, true);
    }
}

// An activity is edited as a copy that then goes to the log with mode 2. A day is changed in
// place, but only after its new date has passed the check. True only when something was changed.
bool CPersonReportHandler::ModifyExercise(CXTPReportControl* control)
{
    CExerciseListItem* item = GetSelectedExercise(control);
    if (item == nullptr)
        return false;
    if (dynamic_cast<CExerciseDay*>(item->GetReferencedObject()) == nullptr) {
        // An activity: the dialog works on a copy, so Cancel leaves it whole.
        std::unique_ptr<CExerciseListItem> copy = item->GetItemFactory().CreateItemFor(item->GetItemKey());
        if (!copy || !copy->Copy(*item)) {
            mfc::AfxMessageBox("Failed to modify food list item", mfc::MB_OK | mfc::MB_ICONERROR, control);
            return false;
        }
        // Kept for selecting the row, since copy is empty once the log has taken it.
        const long key = copy->GetPrimaryKey();
        if (!EditAndAddExerciseItem(copy, 2, control))
            return false;
        Changed(static_cast<long>(kPersonExercisesHint));
        SelectExerciseRow(control, key);
        return true;
    }
    const SYSTEMTIME old = item->GetCreateDate();
    CModifyDayDialog dialog(item->GetName(), old, control);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    const SYSTEMTIME& date = dialog.m_date;
    // Compares the calendar day only; a different time of day does not count as a new date.
    const auto sameDay = [](const SYSTEMTIME& a, const SYSTEMTIME& b) {
        return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
    };
    // OK without a change reports false and leaves the document unmarked.
    if (sameDay(date, old) && dialog.m_name == item->GetName())
        return false;
    CExerciseLog* log = GetPerson()->GetExerciseLog();
    // The first condition skips the search when the date stays the same, so a day can be renamed
    // freely. Moving a day from May 3 to May 5 is refused when another item of the log has May 5.
    for (int i = 0; !sameDay(date, old) && i < log->GetItemCount(); ++i) {
        if (CExerciseListItem* other = log->GetItem(i);
            other != item && sameDay(other->GetCreateDate(), date)) {
            mfc::AfxMessageBox("The date selected is already in use\nplease choose a different date",
                               mfc::MB_OK | mfc::MB_ICONWARNING, control);
            return false;
        }
    }
    // Date and name are written together after the check, so a refused date leaves the old name in
    // place too.
    item->SetCreateDate(date);
    item->SetName(dialog.m_name);
    Changed(static_cast<long>(kPersonExercisesHint));
    return true;
}

// The builder is kept and called again on each BuildLines, so whatever it captures must live as
// long as this handler.
CPersonTextReportHandler::CPersonTextReportHandler(CDocumentReportHandler* handler, Builder builder)
    : CDocumentStringListReportHandler(handler), m_builder(std::move(builder))
{
}

// Refills the lines that UpdateColumns and UpdateRecords only read. They are emptied first, so
// without a person the section shows nothing instead of the lines of an earlier build.
void CPersonTextReportHandler::BuildLines()
{
    m_lines = {};
    auto* report = dynamic_cast<CPersonReportHandler*>(GetDocumentReportHandler());
    if (CPerson* person = report != nullptr ? report->GetPerson() : nullptr)
        m_lines = m_builder(*person);
}

// Adds a column for each list that has lines and hands it all the texts of that list.
void CPersonTextReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    // The control's columns and the column handler's own list are emptied together; otherwise the
    // new columns would be added to those of the last call.
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    for (const auto* list : {&m_lines.left, &m_lines.right}) {
        if (list->empty())
            continue;
        std::vector<std::string> texts;
        for (const CPersonReportLine& line : *list)
            texts.push_back(line.text);
        // A column that cannot be added ends the work; UpdateRecords then makes no more cells than
        // there are columns.
        if (!AddTextListColumn(control, texts))
            return;
    }
}

void CPersonTextReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->ResetContent(false);
    const CFontSetting& setting = ReportPreferences().ReportFont;
    // Used for heading lines only. A missing face name falls back to Arial and a size of 0 or less
    // to 10 points.
    QFont heading(QString::fromStdString(setting.FaceName.empty() ? std::string("Arial") : setting.FaceName));
    heading.setPointSize(setting.PointSize > 0 ? setting.PointSize : 10);
    heading.setUnderline(true);
    // Limited both by the columns that exist and by the lists in use: an empty right list gives
    // one cell per row even if two columns are counted.
    const int columns = std::min(GetColumnCount(), m_lines.right.empty() ? 1 : 2);
    // The left list sets the number of rows, so a builder that fills the right one must make the
    // left at least as long or its last lines are not shown.
    for (std::size_t i = 0; i < m_lines.left.size(); ++i) {
        auto* record = new CXTPReportRecord;
        for (int c = 0; c < columns; ++c) {
            const auto& list = c == 0 ? m_lines.left : m_lines.right;
            // Where the right list is shorter, the cell gets empty text, so each record still has
            // one cell per column.
            auto* item = new CXTPReportRecordItemText(
                QString::fromStdString(i < list.size() ? list[i].text : std::string()));
            if (i < list.size() && list[i].heading)
                item->SetFont(heading);
            record->AddItem(item);
        }
        control->AddRecord(record);
    }
}
