/*
 * Runs a person's window: a view that shows the diet, exercises or clinical table one at a time,
 * and the frame that docks the search form, the notes and the key legend around it. Choosing a tab
 * leads to ShowSection, which makes the section's table, attaches it and stores the section's id
 * in the handler's section list. Double clicks, keys, menu commands and the form's buttons read
 * that id back through GetShownSection to pick the edit routine in m_handler. The frame creates
 * the pane contents in FillPane and gives them to the view, which refreshes them in OnUpdate. The
 * handler needs its document before the form or a table asks for the person.
 */
#include "reports/items/PersonReportView.h"

#include "app/ItemDocuments.h"
#include "app/ReportViewCommands.h"
#include "app/UlvoApp.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "persons/Person.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/DockingPanes.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/FoodlistDocumentPanes.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/items/PersonReportForm.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QPlainTextEdit>

// The runtime classes made here are what PersonReportTemplate names to create the frame and the
// view. The view's class name also begins the names GetLayoutSectionName gives, so renaming the
// class parts it from layouts saved before.
KORVANA_IMPLEMENT_DYNCREATE(CPersonReportView, CFoodlistDocumentReportView)
KORVANA_IMPLEMENT_DYNCREATE(CPersonReportChildFrame, CReportChildFrame)

namespace {
// All three table bits, 1 + 2 + 4 = 7. OnUpdate passes this in place of hint 0, so that a plain
// update reaches every table.
constexpr int kPersonTablesHint = 1 | 2 | 4;
// The notes and legend heights are used twice, by the frame's CreatePanes and by UpdatePanes when
// a pane has to be made later.
constexpr int kNotesPaneHeight = 100;
constexpr int kFunctionKeysPaneHeight = 70;
constexpr int kFormPaneHeight = 130;
// "F1 - Help": the legend of the tables without searches by key.
constexpr const char* kHelpKeyLegend = "F1 - Help";
} // namespace

// The base is built before the member m_handler, so the diet control starts with a null handler
// and gets the real one in the body. The diet table is wired here once; ShowSection wires the
// other tables.
CPersonReportView::CPersonReportView()
    : CFoodlistDocumentReportView(std::make_unique<CPersonReportControl>(nullptr), -1, 0)
{
    m_handler.SetPrintView(this);
    CPersonReportControl* diet = GetDietControl();
    diet->SetPersonHandler(&m_handler);
    diet->SetFoodlistHandler(&m_handler.GetDietEditHandler());
    diet->SetOtherDelete([this] { return DeleteForCurrentTab(); });
    m_handler.SetDietControl(diet);
    m_handler.GetDietEditHandler().SetSelectionControl(diet);
    ConnectTable(diet);
}

// Members are destroyed before the base class. Going back to the view's own control first keeps
// the base from holding a section's table while the handler and its sections go away.
CPersonReportView::~CPersonReportView()
{
    AttachReportControl(GetDietControl());
}

// The cast holds because the constructor gives the base a CPersonReportControl. This stays the
// diet control even while another section's table is attached, unlike GetReportControl, which
// gives the attached one.
CPersonReportControl* CPersonReportView::GetDietControl() const
{
    return static_cast<CPersonReportControl*>(GetItemsControl());
}

// Empty until the form's pane has been filled, so commands can run without a form.
std::string CPersonReportView::GetSearchText()
{
    return m_form != nullptr ? m_form->GetSearchText() : std::string();
}

// Gives the diet, exercises and clinical tables the same reactions; which section is meant is
// decided when the event comes, not here. A double click on a row and the Return or Enter key
// answer 1, even if nothing could be modified; the rest answer 0.
void CPersonReportView::ConnectTable(CReportControl* control)
{
    control->SetNotifyHandler([this](XTP_NM_REPORT& nm) -> long {
        switch (nm.code) {
        case toolkit::ReportNotification::RowExpanded:
            // Opened rows change what goes on a page, so the page breaks have to be worked out
            // again.
            m_handler.GetPrintOptions().SetRepaginate(true);
            return 0;
        case toolkit::ReportNotification::Click:
            // A click on a header comes with a column but neither a row nor an item; clicks on
            // cells are left to the control.
            if (nm.row == nullptr && nm.column != nullptr && nm.item == nullptr)
                OnHeaderClick(nm.column);
            return 0;
        case toolkit::ReportNotification::Checked:
            OnItemChecked(nm.row);
            return 0;
        case toolkit::ReportNotification::DoubleClick:
            if (nm.row == nullptr)
                return 0;
            ModifyForCurrentTab();
            return 1;
        case toolkit::ReportNotification::KeyDown:
            // Qt reports the main Return key and the keypad's Enter as two different keys.
            if (nm.key != Qt::Key_Return && nm.key != Qt::Key_Enter)
                return 0;
            ModifyForCurrentTab();
            return 1;
        default:
            return 0;
        }
    });
}

bool CPersonReportView::ModifyForCurrentTab()
{
    switch (GetShownSection()) {
    case kPersonDietSection:
        return m_handler.GetDietEditHandler().ModifyDietItem(GetReportControl());
    case kPersonClinicalSection:
        return m_handler.ModifyClinicalEntry(GetReportControl());
    case kPersonExercisesSection:
        return m_handler.ModifyExercise(GetReportControl());
    default:
        return false;
    }
}

QWidget* CPersonReportView::GetFormView()
{
    return m_form;
}

namespace {

// One editor for all person windows. As a static inside the function it exists from the first use,
// so SetPersonEditor may be called before any view is made.
CPersonReportView::PersonEditor& Editor()
{
    static CPersonReportView::PersonEditor editor;
    return editor;
}

} // namespace

void CPersonReportView::SetPersonEditor(PersonEditor editor)
{
    Editor() = std::move(editor);
}

// Keeps the form's pointer and ties its buttons to this view. The callbacks hold the view itself,
// so the form must not run them once the view is gone. A null form only clears the pointer.
void CPersonReportView::SetFormView(CPersonReportFormView* form)
{
    m_form = form;
    if (m_form == nullptr)
        return;
    m_form->SetSectionRunner([this](int sectionId) { ShowSection(sectionId); });
    m_form->SetSearchRunner([this](int) {
        // The tab passed in is ignored; the section now shown decides, as it does for the menu
        // commands.
        switch (GetShownSection()) {
        case kPersonDietSection:
            m_handler.GetDietEditHandler().AddBySearch(GetReportControl(), GetSearchText());
            m_form->ClearAndFocusSearch();
            break;
        case kPersonClinicalSection:
            // "Add...": the entry's dialog, no text to search for.
            m_handler.AddClinicalEntry(GetReportControl());
            break;
        case kPersonExercisesSection:
            m_handler.AddExercise(GetReportControl(), GetSearchText());
            m_form->ClearAndFocusSearch();
            break;
        default:
            break;
        }
    });
    m_form->SetMoreRunner([this] {
        RunOwnCommand(ID_SELECT_MORE_SEARCH_KEY);
        m_form->ClearAndFocusSearch();
    });
    // Asked once, when the form is attached: an editor set later doesn't reach a form that is
    // already there.
    if (Editor())
        m_form->SetEditPersonRunner([this] { OnEditPerson(); });
}

void CPersonReportView::OnEditPerson()
{
    auto* document = dynamic_cast<CPersonDoc*>(GetDocument());
    CPerson* person = m_handler.GetPerson();
    if (document == nullptr || person == nullptr || !Editor())
        return;
    // The counts before editing are kept to tell afterwards whether days came or went. With 3 days
    // before and 4 after, the diet table is filled again if it is the one shown; with the same
    // count this method leaves its rows alone.
    const int days = person->GetIntakeCount();
    const int exerciseDays = person->GetExerciseDayCount();
    Editor()(*document, this);
    // The person is asked for again because the editor works on the document, and the old pointer
    // may no longer be the document's person.
    person = m_handler.GetPerson();
    if (m_form != nullptr)
        m_form->RefreshPersonInfo(person);
    const int shown = GetShownSection();
    if (person != nullptr &&
        ((shown == kPersonDietSection && person->GetIntakeCount() != days) ||
         (shown == kPersonExercisesSection && person->GetExerciseDayCount() != exerciseDays))) {
        if (auto* section =
                dynamic_cast<CReportControlSection*>(m_handler.GetSectionList().FindSection(shown)))
            section->UpdateRecords();
    }
}

void CPersonReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    // The Diet table reads its columns once they are made (ShowSection).
    m_handler.GetSectionList().SetCurrentSectionId(kPersonDietSection);
    // The document has to be set before the calls below, which ask the handler for its person. The
    // display modes follow before the first table is filled, so that its rows are built with them.
    m_handler.GetPersonDocumentHandler().SetDocument(GetDocument());
    m_handler.GetSectionList().SetOwnerControl(GetDietControl());
    ApplyShowDays();
    ApplyShowMeals();
    // Showing the pane can create the form and set m_form, so the test of m_form has to come after
    // this. With a form, the form's own start-up picks the table; without one the diet table is
    // shown directly.
    if (auto* frame = dynamic_cast<CPersonReportChildFrame*>(GetParentFrame()))
        frame->ShowForm(this);
    CDocumentReportControlView::OnInitialUpdate();
    if (m_form != nullptr)
        m_form->OnInitialUpdate(m_handler.GetPerson());
    else
        ShowSection(kPersonDietSection);
    // The log's top row and the days below it show.
    GetReportControl()->ExpandAll();
    UpdatePanes();
    UpdateFrameTitle(this);
}

// Brings the window up to date after a change in the document. The order matters: tree state
// saved, figures and notes refreshed, display modes set, tables refilled, tree state restored.
void CPersonReportView::OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject)
{
    // The same control is used for saving and restoring, since the token belongs to its tree.
    CReportControl* shown = GetReportControl();
    CTreeViewReportHandler& tree = m_handler.GetDietEditHandler().GetTreeView();
    const int token = tree.SaveTreeState(shown);
    CDocumentReportControlView::OnUpdate(sender, hint, hintObject);
    if (m_form != nullptr)
        m_form->RefreshPersonInfo(m_handler.GetPerson());
    if (m_notes != nullptr)
        m_notes->RefreshNotes();
    // Set before the sections are refreshed, because the preferences may have changed and the rows
    // are to be built with the new modes.
    ApplyShowDays();
    ApplyShowMeals();
    // The tables: bit 1 the diet, 2 the exercises, 4 the clinical entries.
    m_handler.GetSectionList().RefreshSections(hint == 0 ? kPersonTablesHint
                                                         : static_cast<std::uint32_t>(hint));
    UpdatePanes();
    tree.RestoreTreeState(shown, token);
    UpdateFrameTitle(this);
}

// The handler gets the setting even when there is no person; only the person's own copy is skipped
// then.
void CPersonReportView::ApplyShowDays()
{
    const bool show = ReportPreferences().ShowPersonDays != 0;
    if (CPerson* person = m_handler.GetPerson())
        person->SetDayDisplayMode(show);
    m_handler.SetShowDays(show);
}

void CPersonReportView::ApplyShowMeals()
{
    const bool show = ReportPreferences().ShowPersonMeals != 0;
    if (CPerson* person = m_handler.GetPerson())
        person->SetMealDisplayMode(show);
    m_handler.SetShowMeals(show);
}

void CPersonReportView::OnHeaderClick(CXTPReportColumn* column)
{
    if (column == nullptr)
        return;
    // The header's picture is the only record of its state. Anything but the ticked box, including
    // no picture yet, turns into ticked and includes the days.
    const bool include = column->GetIconID() != items::kHeaderChecked;
    column->SetIconID(include ? items::kHeaderChecked : items::kHeaderUnchecked);
    CReportControl* control = GetReportControl();
    // Every row, the collapsed ones too.
    std::vector<CXTPReportRow*> rows;
    // The rows are gathered before any is changed. The walk calls itself for the children, which
    // is why it is a std::function and not a plain lambda.
    const std::function<void(CXTPReportRow*)> walk = [&](CXTPReportRow* row) {
        rows.push_back(row);
        for (CXTPReportRow* child : row->GetChilds())
            walk(child);
    };
    for (int i = 0; i < control->GetRows()->GetCount(); ++i) {
        // The walk starts only at top rows. An open row's children are in the control's row list
        // as well, so starting at every row would gather them twice: a day open with two meals
        // gives three rows in the list but one start.
        if (CXTPReportRow* row = control->GetRows()->GetAt(i);
            row != nullptr && row->GetParentRow() == nullptr)
            walk(row);
    }
    for (CXTPReportRow* row : rows)
        SetIntakeIncluded(row, include ? 1 : 0);
    // One update for the whole click, not one for each day. It can rebuild the rows, so the
    // gathered row pointers must not be used after it.
    AfterIncludeChange();
}

void CPersonReportView::OnItemChecked(CXTPReportRow* row)
{
    SetIntakeIncluded(row, -1);
    AfterIncludeChange();
}

// A state of -1 turns the day's mark over, 1 includes it and another value leaves it out. Rows
// that aren't days of the diet log are passed over, so OnHeaderClick can hand in meals and foods
// too.
void CPersonReportView::SetIntakeIncluded(CXTPReportRow* row, int state)
{
    if (GetShownSection() != kPersonDietSection || row == nullptr || row->GetRecord() == nullptr)
        return;
    CFoodlist* log = m_handler.GetDietEditHandler().GetFoodlist();
    CXTPReportRecordItem* first = row->GetRecord()->GetItem(0);
    if (log == nullptr || first == nullptr)
        return;
    int index = -1;
    // The first cell's item data is the key by which the row's log item is found again.
    CFoodlistItem* day = log->FindFoodlistItem(static_cast<int>(first->GetItemData()), index, true);
    if (day == nullptr || day->GetItemDataType() != kItemTypeIntake)
        return;
    const bool included = state == -1 ? !day->IsIncludedInAnalysis() : state == 1;
    // The item and its check box are set to the same value, so the row agrees with the log before
    // the views are updated.
    day->SetIncludedInAnalysis(included);
    first->SetChecked(included);
}

// The null sender means that this view is updated as well. Its OnUpdate then turns hint 0 into a
// refresh of all three tables.
void CPersonReportView::AfterIncludeChange()
{
    if (mfc::CDocument* document = GetDocument()) {
        document->SetModifiedFlag(true);
        document->UpdateAllViews(nullptr, 0);
    }
}

// Makes the notes and legend panes agree with the preferences and the legend with the shown table.
// It runs after each change of section and each update, so it touches only a pane whose state
// differs.
void CPersonReportView::UpdatePanes()
{
    auto* frame = dynamic_cast<CPersonReportChildFrame*>(GetParentFrame());
    CXTPDockingPaneManager* panes = frame != nullptr ? frame->GetDockingPaneManager() : nullptr;
    if (panes == nullptr)
        return;
    const CPreferences& preferences = ReportPreferences();
    const std::pair<int, bool> wanted[] = {{IDD_FOODLIST_NOTES, preferences.ShowNotes != 0},
                                           {IDD_FOODLIST_FKEYS, preferences.ShowFunctionKeysLegend != 0}};
    for (const auto& [id, shown] : wanted) {
        CXTPDockingPane* pane = panes->FindPane(id);
        if (shown) {
            if (pane == nullptr)
                pane = panes->CreatePane(
                    id, id == IDD_FOODLIST_NOTES ? kNotesPaneHeight : kFunctionKeysPaneHeight,
                    toolkit::xtpPaneDockBottom);
            // A pane can be open yet have no content; showing it is what gets it filled.
            if (pane->IsClosed() || pane->GetChild() == nullptr)
                panes->ShowPane(pane);
        } else if (pane != nullptr && !pane->IsClosed()) {
            panes->ClosePane(pane);
        }
    }
    // The legend below the notes, each as wide as the window.
    CXTPDockingPane* notes = panes->FindPane(IDD_FOODLIST_NOTES);
    CXTPDockingPane* keys = panes->FindPane(IDD_FOODLIST_FKEYS);
    // Both panes must be open and have a dock widget before one can be split below the other.
    if (notes != nullptr && keys != nullptr && notes->IsOpen() && keys->IsOpen() &&
        notes->GetDockWidget() != nullptr && keys->GetDockWidget() != nullptr)
        panes->GetSite()->splitDockWidget(notes->GetDockWidget(), keys->GetDockWidget(), Qt::Vertical);
    // Searches by key belong to the Diet table; the others have help only.
    if (m_keys != nullptr && preferences.ShowFunctionKeysLegend != 0) {
        const std::string legend = GetShownSection() == kPersonDietSection
                                       ? LoadResourceString(IDS_FOODLIST_FKEYS_LEGEND)
                                       : std::string(kHelpKeyLegend);
        m_keys->GetEdit()->SetLegend(QString::fromStdString(legend));
    }
}

// The name ends in _Diet, _Exercises or _Clinical, which gives each table a stored layout of its
// own. It follows the current section id, so a layout must be saved before that id changes. The
// cast is there only because GetShownSection isn't const.
std::string CPersonReportView::GetLayoutSectionName() const
{
    const std::string base = GetRuntimeClass()->m_lpszClassName;
    switch (const_cast<CPersonReportView*>(this)->GetShownSection()) {
    case kPersonDietSection:
        return base + "_Diet";
    case kPersonExercisesSection:
        return base + "_Exercises";
    case kPersonClinicalSection:
        return base + "_Clinical";
    default:
        return base;
    }
}

void CPersonReportView::OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView)
{
    CFoodlistDocumentReportView::OnActivateView(activate, activateView, deactiveView);
    // Each time the window comes forward, the first time too; what was typed
    // there before stays.
    if (activate && m_form != nullptr)
        m_form->FocusSearch();
}

// With no section chosen the preferences are opened on the spot, but the preview isn't tried again
// afterwards; the user has to ask for it once more.
bool CPersonReportView::PrintPreview()
{
    if (ReportPreferences().GetSelectedReportSectionIds(GetDocumentType()).GetCount() == 0) {
        mfc::AfxMessageBox("There are no report sections selected to print. \nPlease check your preferences "
                           "(Tools > Preferences > Reports).",
                           mfc::MB_OK);
        if (CUlvoApp* app = GetUlvoApp())
            app->RunPreferencesSheet(3);
        return false;
    }
    return CFoodlistDocumentReportView::PrintPreview();
}

// Puts another section's table in the window: saves the old layout, makes the table, stores the
// id, fills the table, attaches it and reads its layout.
void CPersonReportView::ShowSection(int sectionId)
{
    CReportSectionList& sections = m_handler.GetSectionList();
    // The table put away keeps its columns as the user left them.
    const int shown = sections.GetCurrentSectionId();
    // Has to come while the old section is still current and its table attached, since the
    // layout's name follows the current id. A section whose layout was never read isn't saved, so
    // its default columns can't overwrite a stored layout.
    if (shown != sectionId && m_layoutsRead.count(shown) != 0)
        SaveLayout();
    auto* section =
        dynamic_cast<CReportControlSection*>(sections.CreateSectionControls(sectionId, m_handler, this));
    CReportControl* control = section != nullptr ? section->GetReportControl() : nullptr;
    sections.SetCurrentSectionId(sectionId);
    // The diet table was wired in the constructor. Another section's table gets its Delete action
    // and its notifications here, before it is filled and shown.
    if (auto* table = dynamic_cast<CPersonReportControl*>(control);
        table != nullptr && table != GetDietControl()) {
        table->SetOtherDelete([this] { return DeleteForCurrentTab(); });
        ConnectTable(table);
    }
    // The columns must exist before LoadLayout can apply stored settings to them.
    if (section != nullptr && control != nullptr)
        section->Refresh(kUpdateColumnsHint);
    // Without a table of its own the window keeps its own control.
    AttachReportControl(control);
    GetReportControl()->show();
    // insert tells whether the section is new to the set, so each layout is read once per window.
    // Going Diet, Exercises, Diet reads Diet, then saves Diet and reads Exercises, then saves
    // Exercises and shows Diet without reading it again.
    if (control != nullptr && m_layoutsRead.insert(sectionId).second)
        LoadLayout();
    UpdatePanes();
}

int CPersonReportView::GetShownSection()
{
    return m_handler.GetSectionList().GetCurrentSectionId();
}

// Serves both the tables' own Delete and the menu command. The search box is cleared and takes the
// keyboard even when nothing was deleted.
bool CPersonReportView::DeleteForCurrentTab()
{
    bool deleted = false;
    switch (GetShownSection()) {
    case kPersonDietSection:
        deleted = m_handler.GetDietEditHandler().DeleteDietItems(GetReportControl(), true);
        break;
    case kPersonExercisesSection:
        deleted = m_handler.DeleteExercise(GetReportControl());
        break;
    case kPersonClinicalSection:
        deleted = m_handler.DeleteClinicalEntry(GetReportControl());
        break;
    default:
        break;
    }
    if (m_form != nullptr)
        m_form->ClearAndFocusSearch();
    return deleted;
}

// The title comes from the document; without a food document or a frame the base class sets it.
void CPersonReportView::UpdateFrameTitle(mfc::CView* view)
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    mfc::CFrameWnd* frame = GetParentFrame();
    if (document == nullptr || frame == nullptr) {
        CUlvoView::UpdateFrameTitle(view);
        return;
    }
    frame->SetWindowText(document->GetFrameTitle());
}

std::string CPersonReportView::GetReportText(char)
{
    return GetSectionsText(0);
}

// ---------------------------------------------------------------- frame

CPersonReportChildFrame::CPersonReportChildFrame()
{
    // Wide enough for the pane's search row beside the person's figures.
    setMinimumSize(780, 420);
    // The commands are registered before there is a view. Their lambdas therefore look m_view up
    // each time they run.
    RegisterItemCommands();
}

// Only the empty panes are made here; FillPane puts the forms in and tells the panes apart by
// these same ids.
void CPersonReportChildFrame::CreatePanes()
{
    CXTPDockingPaneManager* panes = GetDockingPaneManager();
    panes->CreatePane(items::IDD_PERSON_REPORT_FORM, kFormPaneHeight, toolkit::xtpPaneDockTop)
        ->SetOptions(GetPaneOptions(0));
    panes->CreatePane(IDD_FOODLIST_NOTES, kNotesPaneHeight, toolkit::xtpPaneDockBottom)
        ->SetOptions(GetPaneOptions(0));
    panes->CreatePane(IDD_FOODLIST_FKEYS, kFunctionKeysPaneHeight, toolkit::xtpPaneDockBottom);
}

void CPersonReportChildFrame::RegisterItemCommands()
{
    BeginMessageMap();
    // The view when it shows its tables, not a print preview.
    const auto table = [this]() -> CPersonReportView* {
        return m_view != nullptr && !m_view->IsInPrintPreview() ? m_view : nullptr;
    };
    // 0 stands for no table and equals no section id, so comparisons with the sections fail during
    // a print preview and before there is a view.
    const auto section = [table] {
        CPersonReportView* view = table();
        return view != nullptr ? view->GetShownSection() : 0;
    };
    const auto clearSearch = [this] {
        if (m_view != nullptr && m_view->GetPersonFormView() != nullptr)
            m_view->GetPersonFormView()->ClearAndFocusSearch();
    };
    // Uses m_view without a test, so callers have to check table() first, as the conditions below
    // do from left to right.
    const auto selectedItem = [this]() -> CFoodlistItem* {
        return m_view->GetPersonReportHandler().GetDietEditHandler().GetSelectedItem(
            m_view->GetReportControl(), 0);
    };

    OnCommand(ID_FOODLIST_ADD_ITEM, [=, this] {
        CPersonReportView* view = table();
        if (view == nullptr)
            return;
        if (section() == kPersonDietSection) {
            view->GetPersonReportHandler().GetDietEditHandler().AddItemCommand(view->GetReportControl(),
                                                                               view->GetSearchText());
            clearSearch();
        } else if (section() == kPersonExercisesSection) {
            view->GetPersonReportHandler().AddExercise(view->GetReportControl(), view->GetSearchText());
            clearSearch();
        } else if (section() == kPersonClinicalSection) {
            view->GetPersonReportHandler().AddClinicalEntry(view->GetReportControl());
        }
    });
    OnUpdateCommandUI(ID_FOODLIST_ADD_ITEM, [=](mfc::CCmdUI* ui) {
        ui->Enable(table() != nullptr &&
                   (section() == kPersonDietSection || section() == kPersonExercisesSection ||
                    section() == kPersonClinicalSection));
    });

    OnCommand(ID_FOODLIST_MODIFY_ITEM, [=] {
        if (CPersonReportView* view = table())
            view->ModifyForCurrentTab();
    });
    OnUpdateCommandUI(ID_FOODLIST_MODIFY_ITEM, [=](mfc::CCmdUI* ui) {
        CPersonReportView* view = table();
        CPerson* person = view != nullptr ? view->GetPersonReportHandler().GetPerson() : nullptr;
        // A person found means there is a view too, so the later parts of the condition may use
        // it. Diet needs at least one day and a selection that can be modified; the clinical table
        // needs no selection for the command to be enabled.
        const bool diet = person != nullptr && section() == kPersonDietSection &&
                          person->GetIntakeCount() > 0 &&
                          view->GetPersonReportHandler().GetDietEditHandler().CanModifySelectedItem(
                              view->GetReportControl()) != 0;
        // A day or an activity of the exercise log.
        const bool exercise =
            view != nullptr && section() == kPersonExercisesSection &&
            view->GetPersonReportHandler().GetSelectedExercise(view->GetReportControl()) != nullptr;
        ui->Enable(diet || exercise || (view != nullptr && section() == kPersonClinicalSection));
    });

    OnCommand(ID_FOODLIST_INSERT_ITEM, [=] {
        CPersonReportView* view = table();
        CFoodlistItem* at = view != nullptr ? selectedItem() : nullptr;
        if (at == nullptr)
            return;
        view->GetPersonReportHandler().GetDietEditHandler().InsertItemCommand(view->GetReportControl(),
                                                                              view->GetSearchText());
        clearSearch();
    });
    OnUpdateCommandUI(ID_FOODLIST_INSERT_ITEM, [=](mfc::CCmdUI* ui) {
        CPersonReportView* view = table();
        ui->Enable(view != nullptr && section() == kPersonDietSection && selectedItem() != nullptr);
    });

    OnCommand(ID_FOODLIST_DELETE_ITEM, [=] {
        if (CPersonReportView* view = table())
            view->DeleteForCurrentTab();
    });
    OnUpdateCommandUI(ID_FOODLIST_DELETE_ITEM, [=](mfc::CCmdUI* ui) {
        CPersonReportView* view = table();
        // Works for all three tables, as it counts the selected rows and doesn't ask what they
        // stand for.
        ui->Enable(view != nullptr && view->GetReportControl()->GetSelectedRows()->GetCount() > 0);
    });

    // Preview and open: a food or a recipe of the log, not a day or a meal.
    const auto itemWithData = [=] {
        // Shared by the preview and open commands and their enabling, so both follow one rule. A
        // true answer also means that table() isn't null, which the commands rely on.
        if (table() == nullptr || section() != kPersonDietSection)
            return false;
        CFoodlistItem* item = selectedItem();
        return item != nullptr && item->GetItemDataType() != kItemTypeIntake &&
               item->GetItemDataType() != kItemTypeMeal && item->HasData();
    };
    OnCommand(ID_FOODLIST_PREVIEW_ITEM, [=] {
        if (itemWithData())
            table()->GetPersonReportHandler().GetDietEditHandler().PreviewSelectedItem(
                table()->GetReportControl());
    });
    OnUpdateCommandUI(ID_FOODLIST_PREVIEW_ITEM, [=](mfc::CCmdUI* ui) { ui->Enable(itemWithData()); });
    OnCommand(ID_FOODLIST_OPEN_ITEM, [=] {
        if (itemWithData())
            table()->GetPersonReportHandler().GetDietEditHandler().OpenSelectedItem(
                table()->GetReportControl());
    });
    OnUpdateCommandUI(ID_FOODLIST_OPEN_ITEM, [=](mfc::CCmdUI* ui) { ui->Enable(itemWithData()); });

    OnCommand(ID_PERSON_ADD_DAY, [=] {
        CPersonReportView* view = table();
        if (view != nullptr && section() == kPersonDietSection)
            view->GetPersonReportHandler().AddIntakeDay(view->GetReportControl());
        else if (view != nullptr && section() == kPersonExercisesSection)
            view->GetPersonReportHandler().AddExerciseDay(view->GetReportControl());
    });
    OnUpdateCommandUI(ID_PERSON_ADD_DAY, [=](mfc::CCmdUI* ui) {
        // Days can be added only while the preferences show them, and only to the diet and
        // exercises tables.
        ui->Enable(table() != nullptr && ReportPreferences().ShowPersonDays != 0 &&
                   (section() == kPersonDietSection || section() == kPersonExercisesSection));
    });

    OnCommand(ID_RECIPE_DISPLAY_COLUMNS, [=] {
        // The clinical columns are chosen on page 2 of the preferences and the diet's on page 1.
        // The documents are updated only when the sheet returns 1.
        const int page = section() == kPersonClinicalSection ? 2 : 1;
        CUlvoApp* app = GetUlvoApp();
        if (app != nullptr && app->RunPreferencesSheet(page) == 1)
            app->UpdateAllDocuments(0);
    });
    OnUpdateCommandUI(ID_RECIPE_DISPLAY_COLUMNS, [=](mfc::CCmdUI* ui) {
        ui->Enable(section() == kPersonDietSection || section() == kPersonClinicalSection);
    });
}

void CPersonReportChildFrame::ShowForm(CPersonReportView* view)
{
    // Has to be set before the pane is shown, because FillPane builds the form only when it has a
    // view. A pane that already has its form is left alone.
    m_view = view;
    CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(items::IDD_PERSON_REPORT_FORM);
    if (pane != nullptr && pane->GetChild() == nullptr)
        GetDockingPaneManager()->ShowPane(pane);
}

// Puts the content into a pane and gives the view a pointer to it, so that later updates reach it.
// A pane with another id needs nothing and counts as filled.
bool CPersonReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    if (m_view == nullptr)
        m_view = dynamic_cast<CPersonReportView*>(GetActiveView());
    if (pane->GetID() == IDD_FOODLIST_NOTES) {
        auto* notes = new CFoodlistDocumentNotesFormView;
        pane->SetTitle(QStringLiteral("Notes:"));
        pane->SetOptions(GetPaneOptions(0));
        notes->SetOwnerView(m_view);
        if (m_view != nullptr)
            m_view->SetNotesView(notes);
        pane->Attach(notes);
        // Comes after the owner view is set, since the notes are reached through it.
        notes->OnInitialUpdate();
        return true;
    }
    if (pane->GetID() == IDD_FOODLIST_FKEYS) {
        auto* keys = new CFoodlistDocumentFKeysFormView;
        pane->SetTitle(QStringLiteral("Function Keys:"));
        keys->SetOwnerView(m_view);
        if (m_view != nullptr)
            m_view->SetFKeysView(keys);
        pane->Attach(keys);
        return true;
    }
    if (pane->GetID() != items::IDD_PERSON_REPORT_FORM)
        return true;
    // The form can't work without its view, so the pane stays empty; ShowForm fills it once the
    // view is known.
    if (m_view == nullptr)
        return false;
    auto* form = new CPersonReportFormView;
    pane->SetOptions(GetPaneOptions(0));
    // The callbacks have to be in place before the form's OnInitialUpdate, whose choice of tab
    // runs the section callback. The pane is set before it as well, so that the form can write its
    // caption.
    m_view->SetFormView(form);
    form->SetPane(pane);
    pane->Attach(form);
    // A pane filled after the view's start-up gets its tabs and figures here.
    form->OnInitialUpdate(m_view->GetPersonReportHandler().GetPerson());
    return true;
}

// ---------------------------------------------------------------- opening

namespace {

// One template for all person windows, made at first use. The string is the usual MFC document
// string of seven parts divided by line breaks; their order is fixed, so the empty second part has
// to stay.
mfc::CDocTemplate& PersonReportTemplate()
{
    static mfc::CMultiDocTemplate person(
        items::IDR_PERSON_REPORT, "Person\n\nPerson\nPerson(*.per)\n.per\nPerson.Document\nPerson Document",
        KORVANA_RUNTIME_CLASS(CPersonDoc), KORVANA_RUNTIME_CLASS(CPersonReportChildFrame),
        KORVANA_RUNTIME_CLASS(CPersonReportView));
    return person;
}

} // namespace

CPersonReportView* OpenPersonReport(CPersonDoc& document)
{
    return OpenOrActivateView<CPersonReportView>(document, PersonReportTemplate());
}
