#pragma once
// A person's window: one of the person's tables (diet, exercises, clinical
// entries), chosen by the tabs of the pane above it. The same view prints,
// previews and exports the person's report sections.

#include "reports/framework/FoodlistDocumentReportView.h"
#include "reports/framework/ReportChildFrame.h"
#include "reports/items/PersonReport.h"

#include <functional>
#include <set>
#include <string>

class CFoodlistDocumentFKeysFormView;
class CFoodlistDocumentNotesFormView;
class CPersonDoc;
class CPersonReportFormView;

namespace items {
constexpr int IDS_PERSON_REPORT_TITLE = 51446;
constexpr int IDR_PERSON_REPORT = 132;
} // namespace items

class CPersonReportView : public CFoodlistDocumentReportView
{
    KORVANA_DECLARE_DYNAMIC(CPersonReportView)
public:
    CPersonReportView();
    // The shown table goes back to the window's own list before the
    // sections' tables go.
    ~CPersonReportView() override;
    int GetDocumentType() const override { return 3; }
    CDocumentReportHandler* GetDocumentReportHandler() override { return &m_handler; }
    CPersonReportHandler& GetPersonReportHandler() { return m_handler; }
    CFoodlistDocumentReportHandler* GetFoodlistReportHandler() override
    {
        return &m_handler.GetDietEditHandler();
    }
    // The Diet table: the window's own list.
    CPersonReportControl* GetDietControl() const;
    std::string GetSearchText() override;
    bool DeleteSelectedItems() override { return DeleteForCurrentTab(); }
    QWidget* GetFormView() override;
    // The pane above; its tabs show the tables of this view.
    void SetFormView(CPersonReportFormView* form);
    int GetTitleTextId() override { return items::IDS_PERSON_REPORT_TITLE; }

    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;

    // Section 5, 6 or 7's table becomes the window's; a section without a
    // table leaves the window's own (empty) one.
    void ShowSection(int sectionId);
    int GetShownSection();
    // Delete on the shown table, after asking: the selected items on Diet
    // (a meal left empty goes too), the selected entry on Clinical. The
    // search box is emptied and focused.
    bool DeleteForCurrentTab();
    // The days show as rows or their meals stand in their place, the meals
    // as rows or their foods in their place, as the preferences say.
    void ApplyShowDays();
    void ApplyShowMeals();
    // A click on the header of the shown table (no row hit): the column's
    // picture turns from the ticked box to the empty one (every day left out
    // of the analysis) or back (every day counted); the document changes on
    // every table.
    void OnHeaderClick(CXTPReportColumn* column);
    // A day's include box was clicked: the day is counted or left out.
    void OnItemChecked(CXTPReportRow* row);
    // On Diet, the day of the row is counted (state 1), left out (0) or
    // toggled (-1); other rows stay.
    void SetIntakeIncluded(CXTPReportRow* row, int state);
    // The notes and function-key panes follow the preferences.
    void UpdatePanes();
    void SetNotesView(CFoodlistDocumentNotesFormView* notes) { m_notes = notes; }
    void SetFKeysView(CFoodlistDocumentFKeysFormView* keys) { m_keys = keys; }
    CPersonReportFormView* GetPersonFormView() const { return m_form; }
    // Each table keeps its own columns: CPersonReportView_Diet,
    // CPersonReportView_Exercises and CPersonReportView_Clinical in the
    // layouts file; the shown table's name.
    std::string GetLayoutSectionName() const override;
    // The focus goes to the search box.
    void OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView) override;
    // Without a selected person section: the message, then the preferences'
    // report page; else the base preview.
    bool PrintPreview() override;
    // The Modify command of the current tab.
    bool ModifyForCurrentTab();
    // Edit Person: the person's editor on the document (true when the
    // person was changed); the form offers the button while one is set.
    using PersonEditor = std::function<bool(CPersonDoc& document, QWidget* parent)>;
    static void SetPersonEditor(PersonEditor editor);
    // Edit Person: the editor, the figures again, and the table's rows
    // again when the number of days of the shown log changed.
    void OnEditPerson();

private:
    // Clicks, double clicks, Enter and the include boxes of a table.
    void ConnectTable(CReportControl* control);
    void AfterIncludeChange();
    CPersonReportHandler m_handler;
    CPersonReportFormView* m_form = nullptr;
    CFoodlistDocumentNotesFormView* m_notes = nullptr;
    CFoodlistDocumentFKeysFormView* m_keys = nullptr;
    // The tables whose stored columns were read.
    std::set<int> m_layoutsRead;
};

// The frame of a person's window: the top pane with the tabs and the
// person's figures over the view.
class CPersonReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CPersonReportChildFrame)
public:
    CPersonReportChildFrame();
    CReportControlView* GetDockedView() override { return m_view; }
    // The form above (130 high), the notes (100) and the function keys (70)
    // below.
    void CreatePanes() override;
    // The form in pane 13121, joined to the frame's view; false without one.
    // The notes and the function keys in 13122 and 13123.
    bool FillPane(CXTPDockingPane* pane) override;
    // The view is ready: the pane is shown and filled for it.
    void ShowForm(CPersonReportView* view);

private:
    // Add, Modify, Insert, Delete, Preview, Open, Add Day and Display
    // Columns on the table the view shows; none during print preview.
    void RegisterItemCommands();

    CPersonReportView* m_view = nullptr;
};

// Opens the person's window on a person document, or brings it forward.
// No menu of this program opens persons; the window serves the person
// documents other parts make.
CPersonReportView* OpenPersonReport(CPersonDoc& document);
