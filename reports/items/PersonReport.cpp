#include "reports/items/PersonReport.h"

#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "persons/ExerciseDay.h"
#include "persons/ExerciseLog.h"
#include "persons/Person.h"
#include "persons/PersonTrackingItem.h"
#include "persons/PersonTrackingList.h"
#include "persons/ui/ClinicalItemDialog.h"
#include "persons/ui/DayMealDialogs.h"
#include "persons/ui/ExerciseItemDialog.h"
#include "persons/ui/SelectActivityDialog.h"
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

constexpr int kPersonDocumentType = 3;
constexpr int kMetric = 1;
constexpr int kAuditTrailFeature = 8;
constexpr const char* kNotAvailable = "N\\A";
// The views' update hint of a change of the clinical entries.
constexpr long kClinicalUpdateHint = 4;

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

CPersonReportLine Plain(std::string text)
{
    return {std::move(text), false};
}

// The weight in the unit system, or empty when it is not valid.
std::string WeightText(const CWeightValue& weight, int standardOfMeasure, int decimals)
{
    if (!weight.IsValid())
        return {};
    return FormatNumberText(weight.Get(standardOfMeasure == kMetric ? 1 : 0), decimals, false);
}

} // namespace

// ---------------------------------------------------------------- lines

CPersonReportLines BuildPersonClientLines(const CPerson& person)
{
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
    if (left.size() == 1) {
        left.insert(left.end(), right.begin(), right.end());
        right.clear();
    }
    while (left.size() < right.size())
        left.push_back(Plain(" "));
    while (right.size() < left.size())
        right.push_back(Plain(" "));
    return lines;
}

CPersonReportLines BuildPersonMedicalLines(const CPerson& person)
{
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
    const CPersonProfile& profile = person.GetProfile();
    const std::string gap(4, ' ');
    std::string line = vdk::GetGenderInfo(profile.GetGender().GetRawValue()).GetName();
    line += gap + profile.GetAge().GetYearsText() + " Yrs.";
    std::string first;
    std::string second;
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

CReportControl* CPersonReportHandler::CreateReportControl(int sectionId)
{
    switch (sectionId) {
    case kPersonDietLogSection:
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
    const int key = day->GetFoodlistItemKey();
    if (mfc::CDocument* document = m_document.GetDocument()) {
        document->UpdateAllViews(nullptr, 0);
        document->SetModifiedFlag(true);
    }
    m_dietEdit.ClearSelection(control);
    m_dietEdit.SelectItemRow(control, key);
    return true;
}

CReportSection* CPersonReportHandler::CreateSection(int sectionId)
{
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
    return dynamic_cast<CPerson*>(m_document.GetPerson());
}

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
        if (CPersonTrackingItem* entry = entries->GetAt(i);
            entry != nullptr && SystemTimeToSortKey(entry->GetCreateDate()) == day)
            return i;
    }
    return -1;
}

bool CPersonReportHandler::DeleteClinicalEntry(CXTPReportControl* control)
{
    const int position = FindSelectedTrackingEntry(control);
    if (position < 0)
        return false;
    if (mfc::AfxMessageBox("Are you sure you want to delete the selected item(s)?",
                           mfc::MB_YESNO | mfc::MB_ICONWARNING) != mfc::IDYES)
        return false;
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

void CPersonReportHandler::Changed(long hint)
{
    if (mfc::CDocument* document = m_document.GetDocument()) {
        document->SetModifiedFlag(true);
        document->UpdateAllViews(nullptr, hint);
    }
}

bool CPersonReportHandler::AddClinicalEntry(CXTPReportControl* control)
{
    return EditClinicalEntry(control, std::make_unique<CPersonTrackingItem>(), -1);
}

bool CPersonReportHandler::ModifyClinicalEntry(CXTPReportControl* control)
{
    const int position = FindSelectedTrackingEntry(control);
    CPersonTrackingItem* entry = position >= 0 ? GetPerson()->GetTrackingList()->GetAt(position) : nullptr;
    if (entry == nullptr)
        return false;
    std::unique_ptr<CPersonTrackingItem> copy = entry->Clone();
    if (!copy) {
        mfc::AfxMessageBox("Failed to clone clinical item", mfc::MB_OK | mfc::MB_ICONERROR);
        return false;
    }
    return EditClinicalEntry(control, std::move(copy), position);
}

bool CPersonReportHandler::EditClinicalEntry(CXTPReportControl* control,
                                             std::unique_ptr<CPersonTrackingItem> entry, int position)
{
    CPerson* person = GetPerson();
    CPersonTrackingList* entries = person != nullptr ? person->GetTrackingList() : nullptr;
    if (entries == nullptr)
        return false;
    for (;;) {
        CModifyClinicalItemDialog dialog(entry.get(), control);
        if (dialog.DoModal() != mfc::IDOK)
            return false;
        const std::int32_t day = SystemTimeToSortKey(entry->GetCreateDate());
        bool taken = false;
        for (int i = 0; i < entries->GetCount(); ++i) {
            if (i != position && SystemTimeToSortKey(entries->GetAt(i)->GetCreateDate()) == day)
                taken = true;
        }
        if (taken) {
            mfc::AfxMessageBox(
                "An item with this date has already been added, please choose a different date.",
                mfc::MB_OK | mfc::MB_ICONWARNING);
            continue;
        }
        if (position >= 0)
            entries->RemoveAt(position);
        entries->Add(std::move(entry));
        Changed(kClinicalUpdateHint);
        // The entry's row, found by its day.
        if (control != nullptr) {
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

CExerciseListItem* CPersonReportHandler::GetSelectedExercise(CXTPReportControl* control)
{
    CPerson* person = GetPerson();
    CExerciseLog* log = person != nullptr ? person->GetExerciseLog() : nullptr;
    if (log == nullptr || control == nullptr || control->GetSelectedRows()->GetCount() == 0)
        return nullptr;
    CXTPReportRecord* record = control->GetSelectedRows()->GetAt(0)->GetRecord();
    CXTPReportRecordItem* first = record != nullptr ? record->GetItem(0) : nullptr;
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
    if (GetPerson()->GetExerciseLog()->RemoveItemByKey(item->GetPrimaryKey(), true) != 1)
        return false;
    Changed(static_cast<long>(kPersonExercisesHint));
    return true;
}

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

void CPersonReportHandler::SelectExerciseRow(CXTPReportControl* control, long key)
{
    if (control == nullptr)
        return;
    control->GetSelectedRows()->Clear();
    auto* rows = control->GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPReportRow* day = rows->GetAt(i);
        if (day == nullptr || day->GetParentRow() != nullptr)
            continue;
        const auto holds = [key](CXTPReportRow* row) {
            CXTPReportRecordItem* first =
                row->GetRecord() != nullptr ? row->GetRecord()->GetItem(0) : nullptr;
            return first != nullptr && static_cast<long>(first->GetItemData()) == key;
        };
        CXTPReportRow* found = holds(day) ? day : nullptr;
        for (CXTPReportRow* activity : day->GetChilds()) {
            if (found == nullptr && holds(activity)) {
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
    const long dayKey = GetSelectedExerciseDayKey(control);
    for (;;) {
        CSelectActivityDialog picker(searchText, control, m_dietEdit.GetConnection());
        if (picker.DoModal() != mfc::IDOK || !picker.GetSelectedItemKey().IsValid())
            return nullptr;
        CExerciseDayItemFactory factory;
        std::unique_ptr<CExerciseListItem> entry = factory.CreateItemFor(picker.GetSelectedItemKey());
        if (!entry)
            return nullptr;
        std::string error;
        if (entry->LoadFromDB(0, m_dietEdit.GetConnection(), error) != 0 || !entry->IsLoaded()) {
            mfc::AfxMessageBox("Error loading ExerciseList item.\n" + error, mfc::MB_OK | mfc::MB_ICONERROR,
                               control);
            return nullptr;
        }
        entry->SetDayKey(dayKey);
        // The user gives the duration.
        entry->SetDuration(-1);
        const long key = entry->GetPrimaryKey();
        if (!EditAndAddExerciseItem(entry, 0, control))
            continue;
        Changed(static_cast<long>(kPersonExercisesHint));
        SelectExerciseRow(control, key);
        int index = -1;
        return person->GetExerciseLog()->FindItem(key, index, true);
    }
}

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
    const auto sameDay = [](const SYSTEMTIME& a, const SYSTEMTIME& b) {
        return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
    };
    if (sameDay(date, old) && dialog.m_name == item->GetName())
        return false;
    CExerciseLog* log = GetPerson()->GetExerciseLog();
    for (int i = 0; !sameDay(date, old) && i < log->GetItemCount(); ++i) {
        if (CExerciseListItem* other = log->GetItem(i);
            other != item && sameDay(other->GetCreateDate(), date)) {
            mfc::AfxMessageBox("The date selected is already in use\nplease choose a different date",
                               mfc::MB_OK | mfc::MB_ICONWARNING, control);
            return false;
        }
    }
    item->SetCreateDate(date);
    item->SetName(dialog.m_name);
    Changed(static_cast<long>(kPersonExercisesHint));
    return true;
}

CPersonTextReportHandler::CPersonTextReportHandler(CDocumentReportHandler* handler, Builder builder)
    : CDocumentStringListReportHandler(handler), m_builder(std::move(builder))
{
}

void CPersonTextReportHandler::BuildLines()
{
    m_lines = {};
    auto* report = dynamic_cast<CPersonReportHandler*>(GetDocumentReportHandler());
    if (CPerson* person = report != nullptr ? report->GetPerson() : nullptr)
        m_lines = m_builder(*person);
}

void CPersonTextReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    for (const auto* list : {&m_lines.left, &m_lines.right}) {
        if (list->empty())
            continue;
        std::vector<std::string> texts;
        for (const CPersonReportLine& line : *list)
            texts.push_back(line.text);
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
    QFont heading(QString::fromStdString(setting.FaceName.empty() ? std::string("Arial") : setting.FaceName));
    heading.setPointSize(setting.PointSize > 0 ? setting.PointSize : 10);
    heading.setUnderline(true);
    const int columns = std::min(GetColumnCount(), m_lines.right.empty() ? 1 : 2);
    for (std::size_t i = 0; i < m_lines.left.size(); ++i) {
        auto* record = new CXTPReportRecord;
        for (int c = 0; c < columns; ++c) {
            const auto& list = c == 0 ? m_lines.left : m_lines.right;
            auto* item = new CXTPReportRecordItemText(
                QString::fromStdString(i < list.size() ? list[i].text : std::string()));
            if (i < list.size() && list[i].heading)
                item->SetFont(heading);
            record->AddItem(item);
        }
        control->AddRecord(record);
    }
}

// ---------------------------------------------------------------- sections

CPersonReportSection::CPersonReportSection(CDocumentReportHandler* handler, int id, std::string title,
                                           bool frame, int repeatedColumns, bool captions)
    : CReportControlSection(handler, id, std::move(title), repeatedColumns, captions, frame)
{
}

bool CPersonReportSection::IsSelected(int)
{
    return ReportPreferences().GetSelectedReportSectionIds(kPersonDocumentType).HasKey(GetId());
}

void CPersonReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(true);
        control->ShowHeader(false);
    }
}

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

CPerson* CPersonReportSection::Person() const
{
    auto* handler = dynamic_cast<CPersonReportHandler*>(GetDocumentReportHandler());
    return handler != nullptr ? handler->GetPerson() : nullptr;
}

std::string CPersonReportSection::GetExportText(int)
{
    CPerson* person = Person();
    if (person == nullptr)
        return {};
    CExportPersonReport exporter(*person, &ReportPreferences());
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

bool CPersonAuditReportSection::IsSelected(int)
{
    return IsIngredientReportFeatureAvailable(kAuditTrailFeature) && m_audit.IsSectionSelected() &&
           CPersonReportSection::IsSelected(0);
}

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
    std::vector<QIcon> pictures(3);
    for (const int picture : {items::kHeaderUnchecked, items::kHeaderChecked}) {
        QPixmap box(16, 16);
        box.fill(Qt::transparent);
        QPainter painter(&box);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(2, 2, 11, 11);
        if (picture == items::kHeaderChecked) {
            painter.setPen(QPen(Qt::black, 2));
            painter.drawLine(4, 8, 7, 11);
            painter.drawLine(7, 11, 12, 4);
        }
        painter.end();
        pictures[static_cast<std::size_t>(picture)] = QIcon(box);
    }
    return pictures;
}

} // namespace

CPersonDietReportSection::CPersonDietReportSection(CDocumentReportHandler* handler)
    : CPersonReportSection(handler, kPersonDietLogSection, "Diet", true, 2, true),
      m_diet(handler, &static_cast<CPersonReportHandler*>(handler)->GetDietEditHandler())
{
}

void CPersonDietReportSection::SetupReportControl()
{
    CPersonReportSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(false);
        control->ShowHeader(true);
        control->SetImageList(IncludeBoxPictures());
    }
}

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
    auto* report = dynamic_cast<CPersonReportHandler*>(GetDocumentReportHandler());
    CPerson* person = report != nullptr ? report->GetPerson() : nullptr;
    return person != nullptr ? person->GetProfile().GetRestingEnergy() : -1;
}

void CPersonExercisesReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    const int widths = SaveColumnWidths(control->GetColumns());
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    const double rate = RestingEnergy();
    std::unique_ptr<CExerciseListColumnProperties> columns[] = {
        std::make_unique<CExerciseListItemNameColumnProperties>(),
        std::make_unique<CExerciseListItemMetsColumnProperties>(),
        std::make_unique<CExerciseListItemDurationColumnProperties>(),
        std::make_unique<CExerciseListItemREECaloriesColumnProperties>(rate),
        std::make_unique<CExerciseListItemActivityCaloriesColumnProperties>(rate),
        std::make_unique<CExerciseListItemTotalCaloriesColumnProperties>(rate),
    };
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
    if (days == 0)
        return;
    // The Average row: per day; the duration only where the days burned
    // more than at rest.
    const double rate = RestingEnergy();
    const double mets = log->GetMETs() / days;
    const int minutes = log->GetDuration() / days;
    const std::vector<std::string> texts = {
        "Average",
        FormatNutrientValueText(mets, -1, false),
        mets > 0 ? FormatMinutes(minutes) : ReportPreferences().GetNoDataString(),
        FormatNutrientValueText(log->GetRestingCalories(rate) / days, -1, false),
        FormatNutrientValueText(log->GetNetCalories(rate) / days, -1, false),
        FormatNutrientValueText(log->GetTotalCalories(rate) / days, -1, false),
    };
    auto* average = new CXTPReportRecord;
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
        const int column = shown.GetColumnAt(position);
        if (shown.GetChecked(column) == 0)
            continue;
        std::unique_ptr<CClinicalListColumnProperties> properties(
            CreateClinicalDisplayColumn(ClinicalEntryOfStringId(shown.GetColumnStringId(column))));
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
