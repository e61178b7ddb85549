#pragma once
// A person's document report as far as the person's own data goes: the
// handler that makes the person sections by id, the information sections
// Client (2), Medical (3), Personal (4), Weight Gain/Loss (9), Groups (10),
// Notes (11) and Audit (12), which print and export the person's text, and
// the Diet log (5), the Exercises log (6) and Clinical entries (7). The
// program opens no person documents; the report is reached through its
// handler.

#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/FoodlistDocumentReportControl.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"
#include "reports/items/PersonDietReport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPerson;
class CPersonTrackingItem;
class CExerciseListItem;

constexpr int kPersonClientSection = 2;
constexpr int kPersonDietLogSection = 5;
constexpr int kPersonExercisesSection = 6;
constexpr int kPersonClinicalSection = 7;
constexpr int kPersonMedicalSection = 3;
constexpr int kPersonPersonalSection = 4;
constexpr int kPersonWeightGainLossSection = 9;
constexpr int kPersonGroupsSection = 10;
constexpr int kPersonNotesSection = 11;
constexpr int kPersonAuditSection = 12;

// A line of a person section; a heading prints in the report font underlined.
struct CPersonReportLine
{
    std::string text;
    bool heading = false;
    bool operator==(const CPersonReportLine&) const = default;
};

// The two columns of a section, always of the same length once built.
struct CPersonReportLines
{
    std::vector<CPersonReportLine> left;
    std::vector<CPersonReportLine> right;
};

// Name, address, place and country left; phone, fax and e-mail right
// (beside the first address line), or all in one column for a name alone.
CPersonReportLines BuildPersonClientLines(const CPerson& person);
// For each of the physicians, allergies and dietary restrictions given: a
// blank line, its heading and its text.
CPersonReportLines BuildPersonMedicalLines(const CPerson& person);
// Gender, age, height, weight, activity level and BMI on one line;
// standard 1 metric, else US units.
CPersonReportLines BuildPersonalLines(const CPerson& person, int standardOfMeasure, int decimals);
// The desired weight left, the weekly gain or loss right; "N\A" for one
// that is not valid or writes as no text.
CPersonReportLines BuildPersonWeightGainLossLines(const CPerson& person, int standardOfMeasure, int decimals);

class CPersonReportHandler : public CDocumentReportHandler
{
public:
    CPersonReportHandler();
    int GetDocumentType() const override { return 3; }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    CReportPersonDocumentHandler& GetPersonDocumentHandler() { return m_document; }
    // The person's own sections, the recommendations and the multi-column
    // analysis; null for the other log and analysis ids and any
    // other id.
    CReportSection* CreateSection(int sectionId) override;
    // The tables of the window (5, 6, 7) are person report controls, the
    // diet's the one given; the nutrient tables (8, 14, 16, 18, 19, 20)
    // nutrient-list controls; the spreadsheet (13) and the single nutrient
    // (15) their own; the other sections' plain controls.
    CReportControl* CreateReportControl(int sectionId) override;
    void SetDietControl(CPersonReportControl* control) { m_dietControl = control; }
    CPerson* GetPerson();
    // The editing of the diet log's days, meals and foods.
    CPersonDietEditHandler& GetDietEditHandler() { return m_dietEdit; }

    // Copies of the preferences' day and meal display that the window sets.
    bool GetShowDays() const { return m_showDays; }
    bool GetShowMeals() const { return m_showMeals; }
    void SetShowDays(bool show) { m_showDays = show; }
    void SetShowMeals(bool show) { m_showMeals = show; }
    // A new day at the end of the diet log; its row is selected in the
    // control. False when no day could be made.
    bool AddIntakeDay(CXTPReportControl* control);

    // The position in the person's tracking list of the entry of the first
    // selected row of the clinical control (the date its first cell keeps);
    // -1 when no row is selected or no entry has that date.
    int FindSelectedTrackingEntry(CXTPReportControl* control);
    // Asks, then deletes the selected entry: the document is changed and
    // its views update with hint 4. True when an entry went.
    bool DeleteClinicalEntry(CXTPReportControl* control);
    // A new entry, or a copy of the selected one, through the clinical
    // dialog; a day another entry has already is refused (message 58624)
    // and the dialog opens again. On OK the entry's row is selected.
    bool AddClinicalEntry(CXTPReportControl* control);
    bool ModifyClinicalEntry(CXTPReportControl* control);
    // A new exercise day at the end of the log (hint 2).
    bool AddExerciseDay(CXTPReportControl* control);
    // The exercise-log item (a day or an activity) of the first selected
    // row of the exercises control; null for none (the Average row).
    CExerciseListItem* GetSelectedExercise(CXTPReportControl* control);
    // Asks (58573), then removes the selected day or activity (hint 2).
    bool DeleteExercise(CXTPReportControl* control);
    // Modify on the exercises: a day's name and date through the day
    // dialog (a date another day has is refused with message 32996); an
    // activity through the exercise dialog on a copy, which takes the
    // activity's place (or moves to the day chosen).
    bool ModifyExercise(CXTPReportControl* control);
    // Search and Add on the exercises: the activity picker on the text,
    // then the exercise dialog on a new entry in the day of the selected
    // row; cancelling the dialog goes back to the picker, cancelling the
    // picker adds nothing. The new entry's row is selected.
    CExerciseListItem* AddExercise(CXTPReportControl* control, const std::string& searchText);
    // The key of the exercise day of the selected row (a day or one of its
    // activities); -1 for none.
    long GetSelectedExerciseDayKey(CXTPReportControl* control);

private:
    // The dialog loop of AddClinicalEntry and ModifyClinicalEntry: the entry
    // (kept by the caller) replaces the one at the position, or is added
    // for -1.
    bool EditClinicalEntry(CXTPReportControl* control, std::unique_ptr<CPersonTrackingItem> entry,
                           int position);
    void Changed(long hint);
    // The exercise dialog on the entry; on OK the entry goes into the log
    // (mode 0 appends, 2 replaces the entry with the same record key). True
    // when the log took it.
    bool EditAndAddExerciseItem(std::unique_ptr<CExerciseListItem>& entry, int mode, QWidget* parent);
    // The row of the exercise-log entry with the record key, its day
    // expanded, becomes the selection.
    void SelectExerciseRow(CXTPReportControl* control, long key);

    CReportPersonDocumentHandler m_document;
    CPersonDietEditHandler m_dietEdit;
    CPersonReportControl* m_dietControl = nullptr;
    bool m_showDays = true;
    bool m_showMeals = true;
};

// The handler of the text sections: a column for each list that has lines,
// one record per line.
class CPersonTextReportHandler : public CDocumentStringListReportHandler
{
public:
    using Builder = std::function<CPersonReportLines(const CPerson&)>;
    CPersonTextReportHandler(CDocumentReportHandler* handler, Builder builder);
    using CReportControlHandler::Update;
    void Update(std::uint32_t hint) override { UpdateLines(hint); }
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
    void BuildLines();
    const CPersonReportLines& GetLines() const { return m_lines; }

private:
    Builder m_builder;
    CPersonReportLines m_lines;
};

// What the person sections share: selected when the preferences select
// the id for persons, columns sized to the width, no header.
class CPersonReportSection : public CReportControlSection
{
public:
    CPersonReportSection(CDocumentReportHandler* handler, int id, std::string title, bool frame,
                         int repeatedColumns = 0, bool captions = false);
    bool IsSelected(int) override;
    void SetupReportControl() override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    std::string GetExportText(int flags) override;

protected:
    CPerson* Person() const;
};

class CPersonTextReportSection : public CPersonReportSection
{
public:
    CPersonTextReportSection(CDocumentReportHandler* handler, int id, std::string title, bool frame,
                             CPersonTextReportHandler::Builder builder);
    CReportControlHandler* GetReportHandler() override { return &m_text; }
    CPersonTextReportHandler& GetTextHandler() { return m_text; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;

private:
    CPersonTextReportHandler m_text;
};

// Groups and notes: the shared paragraph handlers.
template <class Handler>
class CPersonParagraphReportSection : public CPersonReportSection
{
public:
    CPersonParagraphReportSection(CDocumentReportHandler* handler, int id, std::string title)
        : CPersonReportSection(handler, id, std::move(title), true), m_paragraph(handler)
    {
    }
    CReportControlHandler* GetReportHandler() override { return &m_paragraph; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override
    {
        CPersonReportSection::BeginPrinting(dc, document, pageWidth, view);
        m_paragraph.BuildLines(pageWidth > 0 ? pageWidth : 600);
    }

private:
    Handler m_paragraph;
};

// The diet log: the include box of the days, then the foodlist columns.
class CPersonDietReportSection : public CPersonReportSection
{
public:
    explicit CPersonDietReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_diet; }
    // The header shows with the include box's pictures; rows may be
    // selected together.
    void SetupReportControl() override;
    std::string GetExportText(int flags) override;

private:
    CPersonDietReportHandler m_diet;
};

// The exercise log: a row per day with its activities below it (name,
// METs, duration and the calories at the person's resting energy), then an
// Average row over the days.
class CPersonExercisesReportHandler : public CDocumentReportControlHandler
{
public:
    using CDocumentReportControlHandler::CDocumentReportControlHandler;
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;

private:
    double RestingEnergy();
};

class CPersonExercisesReportSection : public CPersonReportSection
{
public:
    explicit CPersonExercisesReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_exercises; }
    // The header shows; the name column stays in place.
    void SetupReportControl() override;
    std::string GetExportText(int flags) override;

private:
    CPersonExercisesReportHandler m_exercises;
};

// The entry of a clinical column by the caption string id of the column
// in the preferences' clinical display list; -1 for an id of no column.
int ClinicalEntryOfStringId(int stringId);

// The clinical tracking entries: a row per entry, in the list's order, with
// the columns the preferences check, in their order.
class CPersonClinicalReportHandler : public CDocumentReportControlHandler
{
public:
    using CDocumentReportControlHandler::CDocumentReportControlHandler;
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
};

class CPersonClinicalReportSection : public CPersonReportSection
{
public:
    explicit CPersonClinicalReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_clinical; }
    void SetupReportControl() override;
    // The entries' rows come even without a column to show.
    void Update(std::uint32_t hint) override;
    std::string GetExportText(int flags) override;

private:
    CPersonClinicalReportHandler m_clinical;
};

class CPersonAuditReportSection : public CPersonReportSection
{
public:
    explicit CPersonAuditReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_audit; }
    // Only while the audit trail is shown.
    bool IsSelected(int) override;
    void SetupReportControl() override;

private:
    CAuditReportHandler m_audit;
};
