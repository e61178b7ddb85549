/*
 * Puts a recipe's or a person's spreadsheet into an MDI window of its own, next to the document's
 * other windows. A menu command finds the active document and opens a view through a template
 * built on first use; the view attaches its handler to the report control, and the handler
 * rebuilds columns and rows on each update. The label-rounded window adds a docked form whose
 * check boxes write to the preferences and then update the view, which in turn brings the form up
 * to date. View, frame and form hold plain pointers to one another, set in ShowOptions and
 * FillPane, so those members stay null until then.
 */
#include "reports/analysis/SpreadsheetWindows.h"

#include "app/ActiveRecipeDocument.h"
#include "app/ItemDocuments.h"
#include "app/ReportViewCommands.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

// The common base has a pure virtual GetSpreadsheetHandler and cannot be instantiated, so it gets
// the DYNAMIC macro; the concrete views and the frame need DYNCREATE because the templates below
// create them from their runtime classes.
KORVANA_IMPLEMENT_DYNAMIC(CSpreadsheetReportView, CReportsReportControlView)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeSpreadsheetReportView, CSpreadsheetReportView)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeSpreadsheetLabelRoundedReportView, CSpreadsheetReportView)
KORVANA_IMPLEMENT_DYNCREATE(CPersonSpreadsheetReportView, CSpreadsheetReportView)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeSpreadsheetLabelRoundedReportChildFrame, CReportChildFrame)

namespace {

constexpr int kOptionPaneHeight = 50;
// Item name, quantity and measure stay in place while the amounts scroll.
constexpr int kFrozenColumns = 3;

// Null when the service's preferences are not a CPreferences; OnClicked then stores nothing.
CPreferences* WritablePreferences()
{
    return dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences());
}

// Windows added to recipe documents already open: not among the
// application's templates.
mfc::CDocTemplate& SpreadsheetTemplate()
{
    // A function-local static: built at the first call and the same template from then on.
    static mfc::CMultiDocTemplate spreadsheet(
        IDR_RECIPE_TEMPLATE, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeSpreadsheetReportView));
    return spreadsheet;
}

// Differs from the plain template in its frame class as well as its view, since the option pane
// belongs to that frame.
mfc::CDocTemplate& LabelRoundedSpreadsheetTemplate()
{
    static mfc::CMultiDocTemplate spreadsheet(
        IDR_RECIPE_TEMPLATE, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc),
        KORVANA_RUNTIME_CLASS(CRecipeSpreadsheetLabelRoundedReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeSpreadsheetLabelRoundedReportView));
    return spreadsheet;
}

mfc::CDocTemplate& PersonSpreadsheetTemplate()
{
    static mfc::CMultiDocTemplate spreadsheet(
        ID_REPORT_RECIPE_SPREADSHEET,
        "Person\n\nPerson\nPerson(*.per)\n.per\nPerson.Document\nPerson Document",
        KORVANA_RUNTIME_CLASS(CPersonDoc), KORVANA_RUNTIME_CLASS(CChildFrame),
        KORVANA_RUNTIME_CLASS(CPersonSpreadsheetReportView));
    return spreadsheet;
}

// Null while there is no application or main window, and also when the active document is of
// another kind, because the cast fails.
CPersonDoc* ActivePersonDocument()
{
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    return frame != nullptr ? dynamic_cast<CPersonDoc*>(frame->GetActiveDocument()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- views

CSpreadsheetReportView::CSpreadsheetReportView(bool labelRounded) : m_labelRounded(labelRounded)
{
    // Paste is refused here rather than left to whatever else handles it:
    // with items on the clipboard it stays greyed and does nothing.
    BeginMessageMap();
    OnCommand(ID_EDIT_PASTE, [] {});
    OnUpdateCommandUI(ID_EDIT_PASTE,
                      [](mfc::CCmdUI* ui) { ui->Enable(CSpreadsheetReportControl::CanPaste()); });
}

// The order matters: the handler has no document until Attach, so RefreshReport must follow it,
// and ExpandAll needs the rows that RefreshReport has built.
void CSpreadsheetReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    CSpreadsheetReportHandler& handler = GetSpreadsheetHandler();
    handler.SetPrintView(this);
    handler.Attach(GetReportControl(), GetDocument(), this);
    GetReportControl()->SetRowCompareFunc(&CReportControl::CompareRows);
    // The item rows sit under the document's row: a sort orders them, as the
    // printed section does.
    GetReportControl()->SetSortRecordChilds(true);
    // Qt offers a drop to the widget under the cursor, which is the viewport, so the control and
    // its viewport both have to refuse.
    GetReportControl()->setAcceptDrops(false);
    GetReportControl()->viewport()->setAcceptDrops(false);
    CReportsReportControlView::OnInitialUpdate();
    handler.RefreshReport(GetReportControl(), kUpdateColumnsHint);
    GetReportControl()->ExpandAll();
    GetReportControl()->SetFreezeColumnsCount(kFrozenColumns);
    UpdateFrameTitle(this);
}

void CSpreadsheetReportView::OnUpdate(mfc::CView*, long hint, mfc::CObject*)
{
    CReportControl* control = GetReportControl();
    // The tree state has to be taken before the refresh replaces the rows. With no rows there is
    // nothing to save, and -1 tells the code below to skip the restore.
    const int token = control->GetRows()->GetCount() > 0 ? m_tree.SaveTreeState(control) : -1;
    // The column flag is added to whatever hint arrives, so even a hint of 0 rebuilds the columns.
    GetSpreadsheetHandler().RefreshReport(control, static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    if (token != -1)
        m_tree.RestoreTreeState(control, token);
    UpdateFrameTitle(this);
}

void CSpreadsheetReportView::UpdateFrameTitle(mfc::CView*)
{
    mfc::CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr || GetDocument() == nullptr)
        return;
    // A modified document titled Soup gives "Spreadsheet: Soup *". The title is set again after
    // each update because the star depends on the document's state at that moment.
    frame->SetWindowText((m_labelRounded ? "Spreadsheet (Label Rounded): " : "Spreadsheet: ") +
                         GetDocument()->GetTitle() + (GetDocument()->IsModified() ? " *" : ""));
}

std::string CSpreadsheetReportView::GetReportText(char separator)
{
    return GetSpreadsheetHandler().GetTitledReportText(separator);
}

void CRecipeSpreadsheetLabelRoundedReportView::OnInitialUpdate()
{
    // The base class fills the control first; the options are shown only if the view sits in the
    // frame class that has the pane.
    CSpreadsheetReportView::OnInitialUpdate();
    if (auto* frame = dynamic_cast<CRecipeSpreadsheetLabelRoundedReportChildFrame*>(GetParentFrame()))
        frame->ShowOptions(this);
}

void CRecipeSpreadsheetLabelRoundedReportView::OnUpdate(mfc::CView* sender, long hint,
                                                        mfc::CObject* hintObject)
{
    CSpreadsheetReportView::OnUpdate(sender, hint, hintObject);
    // Null until FillPane has made the form, so updates before that reach the grid alone.
    if (m_form != nullptr)
        m_form->OnUpdate();
}

// ---------------------------------------------------------------- option form

CRecipeSpreadsheetLabelRoundedReportFormView::CRecipeSpreadsheetLabelRoundedReportFormView(QWidget* parent)
    : QWidget(parent)
{
    // The form, its boxes and the note carry their numeric ids as object names; GetCheckBox finds
    // a box by that text.
    setObjectName(QString::number(IDD_SPREADSHEET_LABEL_ROUNDED_FORM));
    auto* row = new QHBoxLayout(this);
    const auto box = [this, row](int id, const char* text) {
        auto* check = new QCheckBox(QString::fromUtf8(text), this);
        check->setObjectName(QString::number(id));
        row->addWidget(check);
        // Connected to clicked, which Qt emits for the user's action but not for setChecked.
        // ShowState can therefore set the boxes without starting another rebuild through
        // OnClicked.
        connect(check, &QCheckBox::clicked, this, [this, id] { OnClicked(id); });
        return check;
    };
    m_labelOnly = box(IDC_SPREADSHEET_LABEL_NUTRIENTS_ONLY, "Show Label Nutrients Only");
    m_total = box(IDC_SPREADSHEET_SHOW_TOTAL_ROW, "Show Total Row");
    m_percent = box(IDC_SPREADSHEET_SHOW_PERCENT_ROW, "Show % Recommendation Row");
    m_note = new QLabel(QStringLiteral("* Denotes non-label nutrients. (values are unrounded)"), this);
    m_note->setObjectName(QString::number(IDC_SPREADSHEET_UNROUNDED_NOTE));
    row->addWidget(m_note);
    row->addStretch(1);
}

// Looks among the three check boxes only: the note's id, or another unknown one, gives null.
QCheckBox* CRecipeSpreadsheetLabelRoundedReportFormView::GetCheckBox(int id) const
{
    for (QCheckBox* box : {m_labelOnly, m_total, m_percent}) {
        if (box->objectName() == QString::number(id))
            return box;
    }
    return nullptr;
}

// Expects SetReportView to have been called, since ShowState reaches the recipe through the view.
// Until this has run, OnUpdate does nothing.
void CRecipeSpreadsheetLabelRoundedReportFormView::OnInitialUpdate()
{
    m_initialised = true;
    ShowState();
}

void CRecipeSpreadsheetLabelRoundedReportFormView::OnUpdate()
{
    if (!m_initialised)
        return;
    update();
    ShowState();
}

// Copies the preferences into the boxes, never the other way round. The note explains the starred
// nutrients, so it shows only while non-label nutrients are included.
void CRecipeSpreadsheetLabelRoundedReportFormView::ShowState()
{
    const CPreferences& preferences = ReportPreferences();
    m_labelOnly->setChecked(preferences.ShowLabelNutrientsOnly != 0);
    m_total->setChecked(preferences.ShowTotalRow != 0);
    m_percent->setChecked(preferences.ShowPercentRecommendationRow != 0);
    m_note->setVisible(preferences.ShowLabelNutrientsOnly == 0);
    // The percent row needs something to compare with.
    auto* document = m_view != nullptr ? dynamic_cast<CRecipeDoc*>(m_view->GetDocument()) : nullptr;
    // Without a view or a recipe the percent box keeps its present visibility. The call needs kind
    // as an argument, but its result alone decides here.
    if (auto* recipe = document != nullptr ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr) {
        int kind = 0;
        m_percent->setVisible(recipe->GetCompareType(kind));
    }
}

// Stores the clicked switch first and rebuilds afterwards, because the rebuild reads the
// preferences. An id other than the first two is taken as the percent row's.
void CRecipeSpreadsheetLabelRoundedReportFormView::OnClicked(int id)
{
    if (CPreferences* preferences = WritablePreferences()) {
        if (id == IDC_SPREADSHEET_LABEL_NUTRIENTS_ONLY)
            preferences->ShowLabelNutrientsOnly = m_labelOnly->isChecked() ? 1 : 0;
        else if (id == IDC_SPREADSHEET_SHOW_TOTAL_ROW)
            preferences->ShowTotalRow = m_total->isChecked() ? 1 : 0;
        else
            preferences->ShowPercentRecommendationRow = m_percent->isChecked() ? 1 : 0;
    }
    // Set here as well as in ShowState, which is not reached from a click when the form has no
    // view.
    m_note->setVisible(!m_labelOnly->isChecked());
    if (m_view == nullptr)
        return;
    // Qt stacks override cursors, so each one set needs its restore: keep early returns above this
    // line.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Ends in the form's own OnUpdate, which reads the boxes back from the preferences.
    m_view->OnUpdate(nullptr, static_cast<long>(kUpdateColumnsHint), nullptr);
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- frame

CReportControlView* CRecipeSpreadsheetLabelRoundedReportChildFrame::GetDockedView()
{
    return m_view;
}

// Creates only the empty pane; its form is made in FillPane.
void CRecipeSpreadsheetLabelRoundedReportChildFrame::CreatePanes()
{
    GetDockingPaneManager()
        ->CreatePane(IDD_SPREADSHEET_LABEL_ROUNDED_FORM, kOptionPaneHeight, toolkit::xtpPaneDockBottom)
        ->SetOptions(GetPaneOptions(0));
}

void CRecipeSpreadsheetLabelRoundedReportChildFrame::ShowOptions(
    CRecipeSpreadsheetLabelRoundedReportView* view)
{
    // Stored before the pane is shown, so that FillPane can use this view rather than depend on
    // which one is active.
    m_view = view;
    if (CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(IDD_SPREADSHEET_LABEL_ROUNDED_FORM))
        GetDockingPaneManager()->ShowPane(pane);
}

bool CRecipeSpreadsheetLabelRoundedReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    if (pane->GetID() != IDD_SPREADSHEET_LABEL_ROUNDED_FORM)
        return true;
    auto* view =
        m_view != nullptr ? m_view : dynamic_cast<CRecipeSpreadsheetLabelRoundedReportView*>(GetActiveView());
    // Nothing has been created yet at this point, so giving up here leaves no form behind.
    if (view == nullptr)
        return false;
    m_view = view;
    m_form = new CRecipeSpreadsheetLabelRoundedReportFormView;
    pane->SetOptions(GetPaneOptions(0));
    pane->Attach(m_form);
    // The form must know its view before OnInitialUpdate reads the recipe, and the view must know
    // the form for later updates to reach it.
    m_form->SetReportView(view);
    view->SetFormView(m_form);
    m_form->OnInitialUpdate();
    return true;
}

// ---------------------------------------------------------------- commands

CSpreadsheetCommands::CSpreadsheetCommands()
{
    BeginMessageMap();
    const auto enabled = [](mfc::CCmdUI* ui) { ui->Enable(ActiveRecipeDocument() != nullptr); };
    // A recipe takes precedence and a person is tried next. The document is looked up again when
    // the command runs, so with neither active it does nothing.
    OnCommand(ID_REPORT_RECIPE_SPREADSHEET, [] {
        if (CRecipeDoc* document = ActiveRecipeDocument())
            OpenRecipeSpreadsheet(*document);
        else if (CPersonDoc* person = ActivePersonDocument())
            OpenPersonSpreadsheet(*person);
    });
    OnUpdateCommandUI(ID_REPORT_RECIPE_SPREADSHEET, [](mfc::CCmdUI* ui) {
        ui->Enable(ActiveRecipeDocument() != nullptr || ActivePersonDocument() != nullptr);
    });
    OnCommand(ID_REPORT_RECIPE_SPREADSHEET_LABEL_ROUNDED, [] {
        if (CRecipeDoc* document = ActiveRecipeDocument())
            OpenRecipeLabelRoundedSpreadsheet(*document);
    });
    OnUpdateCommandUI(ID_REPORT_RECIPE_SPREADSHEET_LABEL_ROUNDED, enabled);
}

CRecipeSpreadsheetReportView* CSpreadsheetCommands::OpenRecipeSpreadsheet(CRecipeDoc& document)
{
    return OpenOrActivateView<CRecipeSpreadsheetReportView>(document, SpreadsheetTemplate());
}

CRecipeSpreadsheetLabelRoundedReportView*
CSpreadsheetCommands::OpenRecipeLabelRoundedSpreadsheet(CRecipeDoc& document)
{
    return OpenOrActivateView<CRecipeSpreadsheetLabelRoundedReportView>(document,
                                                                        LabelRoundedSpreadsheetTemplate());
}

CPersonSpreadsheetReportView* CSpreadsheetCommands::OpenPersonSpreadsheet(CPersonDoc& document)
{
    return OpenOrActivateView<CPersonSpreadsheetReportView>(document, PersonSpreadsheetTemplate());
}
