/*
 * Builds the recipe window's frame and its docked panes: a search form with the recipe's figures,
 * the notes, and a legend of function keys. The panes keep a pointer to the view, not to the
 * recipe, and look the recipe up through the view's document at each use. The view starts the work
 * with ShowPanes and later calls UpdateDockingPanes, which follows the preferences and refreshes
 * the notes; the form's figures are refreshed by the view itself. Commands typed or clicked here
 * end in the view's item edit handler, and most then empty the search box.
 */
#include "reports/analysis/RecipeReportWindow.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DocView.h"
#include "printing/export/ReportTextExport.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/FoodlistDocumentPanes.h"
#include "reports/framework/FoodlistDocumentReportControl.h"
#include "reports/framework/RecipeItemsReport.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

KORVANA_IMPLEMENT_DYNCREATE(CRecipeReportChildFrame, CReportChildFrame)

namespace {

// The notes and legend heights are used twice, when the frame first creates its panes and when
// UpdateDockingPanes has to create one again.
constexpr int kFormPaneHeight = 110;
constexpr int kNotesPaneHeight = 100;
constexpr int kFunctionKeysPaneHeight = 70;
// The frame's smallest tracking size.
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 480;

// Widgets are named by their resource id in plain decimal digits, so an id of 1001 gives "1001"
// and a control can be found by its id.
QString Id(int id)
{
    return QString::number(id);
}

// Looked up afresh on each call, so no pane holds on to a recipe the document has replaced. Null
// without a view, with another kind of document, or when the base food isn't a recipe; callers
// must check.
CRecipe* DocumentRecipe(CRecipeReportView* view)
{
    auto* document = view != nullptr ? dynamic_cast<CRecipeDoc*>(view->GetDocument()) : nullptr;
    return document != nullptr ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- form view

CRecipeReportFormView::CRecipeReportFormView(QWidget* parent) : QWidget(parent)
{
    setObjectName(Id(IDD_RECIPE_REPORT_FORM));
    auto* columns = new QHBoxLayout(this);
    auto* search = new QVBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Search For:"), this);
    caption->setObjectName(Id(IDC_RECIPE_FORM_SEARCH_CAPTION));
    m_search = new QLineEdit(this);
    m_search->setObjectName(Id(IDC_RECIPE_FORM_SEARCH_TEXT));
    caption->setBuddy(m_search);
    // The filter lets the form see the box gaining focus and the quick-search keys before the box
    // handles them.
    m_search->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    m_editButton = new QPushButton(QStringLiteral("Ed&it Recipe..."), this);
    m_editButton->setObjectName(Id(IDC_RECIPE_FORM_EDIT_RECIPE));
    m_searchButton = new QPushButton(QStringLiteral("&Search..."), this);
    m_searchButton->setObjectName(Id(IDC_RECIPE_FORM_SEARCH));
    m_moreButton = new QPushButton(QStringLiteral("&More..."), this);
    m_moreButton->setObjectName(Id(IDC_RECIPE_FORM_MORE));
    buttons->addWidget(m_editButton);
    buttons->addStretch(1);
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_moreButton);
    search->addWidget(caption);
    search->addWidget(m_search);
    search->addLayout(buttons);
    search->addStretch(1);
    columns->addLayout(search, 1);

    m_info = new QGroupBox(QStringLiteral("Recipe Info"), this);
    m_info->setObjectName(Id(IDC_RECIPE_FORM_INFO_GROUP));
    auto* lines = new QVBoxLayout(m_info);
    lines->setSpacing(1);
    // The table holds the addresses of the label members, so the loop both creates each label and
    // stores it in its member. The order here is the order on screen.
    const std::pair<QLabel**, int> labels[] = {{&m_servings, IDC_RECIPE_FORM_SERVINGS},
                                               {&m_weight, IDC_RECIPE_FORM_WEIGHT},
                                               {&m_cost, IDC_RECIPE_FORM_COST},
                                               {&m_adjustments, IDC_RECIPE_FORM_ADJUSTMENTS}};
    for (const auto& [label, id] : labels) {
        *label = new QLabel(m_info);
        (*label)->setObjectName(Id(id));
        (*label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(*label);
    }
    lines->addStretch(1);
    columns->addWidget(m_info, 1);

    connect(m_searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_moreButton, &QPushButton::clicked, this, [this] { OnMore(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { OnEditRecipe(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { OnEnter(); });
    // Qt sends textEdited for the user's typing but not for changes made by code, so
    // ClearSearchText doesn't pass through here.
    connect(m_search, &QLineEdit::textEdited, this, [this] { SetDefaultButton(m_searchButton); });
    // The form's buttons take the quick-search keys as the box does: a user
    // who tabbed onto Search... presses F4 for what the box holds.
    for (QPushButton* button : {m_editButton, m_searchButton, m_moreButton})
        button->installEventFilter(this);
}

bool CRecipeReportFormView::eventFilter(QObject* watched, QEvent* event)
{
    // Coming back to the box makes Enter search again, also after OnEditRecipe has switched that
    // off.
    if (watched == m_search && event->type() == QEvent::FocusIn)
        SetDefaultButton(m_searchButton);
    // The quick-search keys search for what the box holds, as they do from
    // the item list: the name is typed here and F4 (and its kin) adds it.
    const bool formControl = watched == m_search || watched == m_editButton || watched == m_searchButton ||
                             watched == m_moreButton;
    // Until the frame has given the form its view, keys take their normal course.
    if (formControl && event->type() == QEvent::KeyPress && m_view != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare key counts: F4 alone can give a command, Shift+F4 gives 0 and goes on to the
        // widget. Zero stands for "not a quick-search key".
        if (const int command =
                key->modifiers() == Qt::NoModifier ? FoodlistQuickSearchCommand(key->key()) : 0;
            command != 0) {
            m_view->RunOwnCommand(command);
            // Answering true ends the event here, so the key isn't handled a second time by the
            // box or button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CRecipeReportFormView::SetDefaultButton(QPushButton* button)
{
    // Both flags come from one button, so at most one is set; passing the search button gives true
    // and false. OnEnter reads the flags, not the buttons' look, so the two must change together.
    m_searchDefault = button == m_searchButton;
    m_editDefault = button == m_editButton;
    // Drawn as the default button; Enter in the search box does its work.
    m_searchButton->setDefault(m_searchDefault);
    m_editButton->setDefault(m_editDefault);
}

std::string CRecipeReportFormView::GetSearchText() const
{
    return m_search->text().toStdString();
}

void CRecipeReportFormView::ClearSearchText()
{
    m_search->clear();
    m_search->setFocus();
}

void CRecipeReportFormView::FocusSearch()
{
    m_search->setFocus(Qt::OtherFocusReason);
}

void CRecipeReportFormView::OnInitialUpdate()
{
    // UpdateRecipeInfo sets the pane's title as well, so the title below has to come after it to
    // show.
    UpdateRecipeInfo();
    if (CRecipe* recipe = DocumentRecipe(m_view); recipe != nullptr && m_pane != nullptr)
        m_pane->SetTitle(QString::fromStdString("Name: " + recipe->GetNameOfKind(0)));
}

void CRecipeReportFormView::UpdateRecipeInfo()
{
    CRecipe* recipe = DocumentRecipe(m_view);
    // Without a recipe the labels keep what they last showed.
    if (recipe == nullptr)
        return;
    if (auto* document = dynamic_cast<CRecipeDoc*>(m_view->GetDocument()); document != nullptr && m_pane)
        m_pane->SetTitle(QString::fromStdString(document->GetItemName()));
    CRecipeSummaryValues summary;
    CNutrientFormatOption whole(1.0, CRecipe::kServingMeasure, 6, 1);
    summary.servings = recipe->GetNumberOfServings(whole);
    summary.weight = recipe->GetTotalWeight(6);
    summary.plainWeight = recipe->GetTotalWeight(1);
    summary.cost = recipe->CalculateCost();
    summary.costPerServing = recipe->GetCostPerServing();
    m_servings->setText(QString::fromStdString(GetRecipeServingsText(summary)));
    m_weight->setText(QString::fromStdString(GetRecipeWeightText(summary)));
    // The cost shows only when the preference is exactly 1; otherwise the label stays in place
    // with an empty text.
    m_cost->setText(ReportPreferences().ShowCost == 1 ? QString::fromStdString(GetRecipeCostText(summary))
                                                      : QString());
    std::string adjustments;
    // Blank lines are dropped and the last line break removed. "A\n\nB\n" splits into "A", "", "B"
    // and "", is gathered as "A\nB\n" and ends as "A\nB".
    for (const QString& line : QString::fromStdString(GetRecipeYieldAdjustmentsText(*recipe)).split('\n')) {
        if (!line.isEmpty())
            adjustments += line.toStdString() + "\n";
    }
    // The check matters: pop_back on an empty string is undefined.
    if (!adjustments.empty())
        adjustments.pop_back();
    m_adjustments->setText(QString::fromStdString(adjustments));
    // Hidden when there are no adjustments, so that the group has no blank row.
    m_adjustments->setVisible(!adjustments.empty());
}

void CRecipeReportFormView::OnEnter()
{
    // Search comes before edit, and with neither flag set Enter does nothing.
    if (m_searchDefault)
        OnSearch();
    else if (m_editDefault)
        OnEditRecipe();
}

void CRecipeReportFormView::OnSearch()
{
    if (m_view == nullptr)
        return;
    const std::string text = GetSearchText();
    // Typed text goes straight to the quick search; an empty box opens the add command instead.
    // The text isn't trimmed, so a single space counts as typed.
    if (!text.empty())
        m_view->GetItemsEditHandler().QuickSearchAdd(text);
    else
        m_view->GetItemsEditHandler().AddItemCommand(m_view->GetReportControl(), {});
    ClearSearchText();
}

void CRecipeReportFormView::OnMore()
{
    if (m_view == nullptr)
        return;
    // The view's More Search when it has one; else the item search.
    if (!mfc::RouteCommand(m_view, ID_RECIPE_MORE_SEARCH))
        m_view->GetItemsEditHandler().AddItemCommand(m_view->GetReportControl(), {});
    // The box is emptied last, because until then the view's GetSearchText still gives what was
    // typed to a command that asks for it.
    ClearSearchText();
}

void CRecipeReportFormView::OnEditRecipe()
{
    if (m_view == nullptr)
        return;
    // The command goes to the main window rather than to this view. The lines after it run whether
    // or not there was a main window to take it.
    if (CUlvoApp* app = GetUlvoApp(); app != nullptr && app->GetMainWindow() != nullptr)
        mfc::RouteCommand(app->GetMainWindow(), ID_EDIT_RECIPE);
    // Editing may have changed the servings, weight or cost, so the figures are read again.
    UpdateRecipeInfo();
    // Enter stops searching after an edit until the box gains focus or the user types in it;
    // either one calls SetDefaultButton.
    m_searchDefault = false;
    m_searchButton->setDefault(false);
}

// ---------------------------------------------------------------- notes and legend

CRecipeNotesPane::CRecipeNotesPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(Id(IDD_RECIPE_NOTES_PANE));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(Id(IDC_RECIPE_NOTES));
    // Tab and Shift+Tab move on to the window's other panes, as they do
    // everywhere else; a note never holds a tab character typed by mistake.
    m_edit->setTabChangesFocus(true);
    layout->addWidget(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnChanged(); });
}

void CRecipeNotesPane::RefreshNotes()
{
    CRecipe* recipe = DocumentRecipe(m_view);
    const QString notes = recipe != nullptr ? QString::fromStdString(recipe->GetNotes()) : QString();
    // Setting equal text again would move the cursor to the start and drop the undo history, and
    // updates can arrive while the user is typing.
    if (m_edit->toPlainText() == notes)
        return;
    // setPlainText sends textChanged just as typing does. Without the flag, OnChanged would write
    // the notes back and mark the document modified merely for showing them.
    m_filling = true;
    m_edit->setPlainText(notes);
    m_filling = false;
}

void CRecipeNotesPane::OnChanged()
{
    if (m_filling)
        return;
    CRecipe* recipe = DocumentRecipe(m_view);
    if (recipe == nullptr)
        return;
    // Each change goes into the recipe at once, so there is no separate save step for the notes.
    // m_view can't be null here, since DocumentRecipe found a recipe through it.
    recipe->SetNotes(m_edit->toPlainText().toStdString());
    m_view->GetDocument()->SetModifiedFlag(true);
}

CRecipeFunctionKeysPane::CRecipeFunctionKeysPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(Id(IDD_RECIPE_FUNCTION_KEYS_PANE));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    auto* legend = new CFunctionKeyLegend(this);
    legend->setObjectName(Id(IDC_RECIPE_FUNCTION_KEYS));
    legend->SetLegend(QString::fromUtf8(LegendText()));
    layout->addWidget(legend);
}

const char* CRecipeFunctionKeysPane::LegendText()
{
    // The adjoining literals join into one text of two rows with five keys each, lined up by
    // spaces. It is plain text, not tied to the key handling, so a changed key has to be changed
    // here too.
    return "F1 - Help             F2 - Preview           F3 - More Search    F4 - Name Only        F5 - "
           "Nutrient "
           "Search\nF6 - User Code    F7 - Recipe Only    F8 - Name/Code     F11 - Gov. Code    F12 - Open "
           "Ingredient";
}

// ---------------------------------------------------------------- frame

CRecipeReportChildFrame::CRecipeReportChildFrame()
{
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // There is no view yet while the frame is constructed, so the handlers call View() when they
    // run instead of capturing one.
    RegisterItemCommands();
}

CRecipeReportView* CRecipeReportChildFrame::View() const
{
    // The remembered view wins. Before one is set, the active view serves if it is a recipe report
    // view; otherwise the answer is null.
    return m_view != nullptr ? m_view : dynamic_cast<CRecipeReportView*>(GetActiveView());
}

CReportControlView* CRecipeReportChildFrame::GetDockedView()
{
    return View();
}

void CRecipeReportChildFrame::CreatePanes()
{
    CXTPDockingPaneManager* panes = GetDockingPaneManager();
    panes->CreatePane(IDD_RECIPE_REPORT_FORM, kFormPaneHeight, toolkit::xtpPaneDockTop)
        ->SetOptions(GetPaneOptions(0));
    panes->CreatePane(IDD_RECIPE_NOTES_PANE, kNotesPaneHeight, toolkit::xtpPaneDockBottom)
        ->SetOptions(GetPaneOptions(0));
    panes->CreatePane(IDD_RECIPE_FUNCTION_KEYS_PANE, kFunctionKeysPaneHeight, toolkit::xtpPaneDockBottom);
}

bool CRecipeReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    CRecipeReportView* view = View();
    switch (pane->GetID()) {
    case IDD_RECIPE_REPORT_FORM: {
        // The form can't work without a view, so its pane is refused until there is one.
        if (view == nullptr)
            return false;
        m_view = view;
        m_form = new CRecipeReportFormView;
        // Pane and view must both be set before OnInitialUpdate, which reads the recipe through
        // the view and writes the pane's title.
        m_form->SetPane(pane);
        m_form->SetReportView(view);
        pane->SetOptions(GetPaneOptions(0));
        pane->Attach(m_form);
        // From here on the view reaches the form in its updates, on activation and for the search
        // text.
        view->SetFormView(m_form);
        m_form->OnInitialUpdate();
        return true;
    }
    case IDD_RECIPE_NOTES_PANE:
        m_notes = new CRecipeNotesPane;
        // The view has to be set before RefreshNotes, which would otherwise find no recipe and
        // show empty notes.
        m_notes->SetReportView(view);
        pane->SetTitle(QStringLiteral("Notes:"));
        pane->SetOptions(GetPaneOptions(0));
        pane->Attach(m_notes);
        m_notes->RefreshNotes();
        return true;
    case IDD_RECIPE_FUNCTION_KEYS_PANE:
        pane->SetTitle(QStringLiteral("Function Keys:"));
        pane->Attach(new CRecipeFunctionKeysPane);
        return true;
    default:
        return true;
    }
}

void CRecipeReportChildFrame::ShowPanes(CRecipeReportView* view)
{
    // Set before any pane is shown, so that View() answers this view when a pane is filled.
    m_view = view;
    if (CXTPDockingPane* form = GetDockingPaneManager()->FindPane(IDD_RECIPE_REPORT_FORM))
        GetDockingPaneManager()->ShowPane(form);
    UpdateDockingPanes();
}

void CRecipeReportChildFrame::UpdateDockingPanes()
{
    CXTPDockingPaneManager* panes = GetDockingPaneManager();
    const CPreferences& preferences = ReportPreferences();
    // Pairs each optional pane with its preference. With notes off and the legend on, open notes
    // are closed, the legend is shown, and the split further down is skipped.
    const std::pair<int, bool> wanted[] = {
        {IDD_RECIPE_NOTES_PANE, preferences.ShowNotes != 0},
        {IDD_RECIPE_FUNCTION_KEYS_PANE, preferences.ShowFunctionKeysLegend != 0}};
    for (const auto& [id, shown] : wanted) {
        CXTPDockingPane* pane = panes->FindPane(id);
        if (shown) {
            // The manager may not know the pane, so it is created again with the height and the
            // edge that CreatePanes uses.
            if (pane == nullptr)
                pane = panes->CreatePane(
                    id, id == IDD_RECIPE_NOTES_PANE ? kNotesPaneHeight : kFunctionKeysPaneHeight,
                    toolkit::xtpPaneDockBottom);
            // An open pane without a child still has no content, so it is shown again as a closed
            // one would be.
            if (pane->IsClosed() || pane->GetChild() == nullptr)
                panes->ShowPane(pane);
        } else if (pane != nullptr && !pane->IsClosed()) {
            panes->ClosePane(pane);
        }
    }
    // The legend below the notes, each as wide as the window.
    CXTPDockingPane* notes = panes->FindPane(IDD_RECIPE_NOTES_PANE);
    CXTPDockingPane* keys = panes->FindPane(IDD_RECIPE_FUNCTION_KEYS_PANE);
    // Splitting needs both panes open and each with its dock widget; with only one of them there
    // is nothing to arrange.
    if (notes != nullptr && keys != nullptr && notes->IsOpen() && keys->IsOpen() &&
        notes->GetDockWidget() != nullptr && keys->GetDockWidget() != nullptr)
        panes->GetSite()->splitDockWidget(notes->GetDockWidget(), keys->GetDockWidget(), Qt::Vertical);
    // Null until the notes pane has been filled. The refresh is cheap when nothing changed, since
    // RefreshNotes compares the texts first.
    if (m_notes != nullptr)
        m_notes->RefreshNotes();
}

void CRecipeReportChildFrame::RegisterItemCommands()
{
    BeginMessageMap();
    // The item commands work on the view's rows, never during print preview.
    const auto notInPreview = [this] {
        CRecipeReportView* view = View();
        return view != nullptr && !view->IsInPrintPreview();
    };
    // The small lambdas are copied into the handlers, because these locals are gone once this
    // method returns while the handlers stay.
    const auto afterwards = [this] {
        if (m_form != nullptr)
            m_form->ClearSearchText();
    };
    OnCommand(ID_FOODLIST_ADD_ITEM, [this, afterwards] {
        CRecipeReportView* view = View();
        // The search text is passed on before afterwards() empties the box; without a form the
        // command gets an empty text.
        view->GetItemsEditHandler().AddItemCommand(
            view->GetReportControl(), m_form != nullptr ? m_form->GetSearchText() : std::string());
        afterwards();
    });
    OnUpdateCommandUI(ID_FOODLIST_ADD_ITEM, [notInPreview](mfc::CCmdUI* ui) { ui->Enable(notInPreview()); });
    OnCommand(ID_FOODLIST_INSERT_ITEM, [this, afterwards] {
        CRecipeReportView* view = View();
        view->GetItemsEditHandler().InsertItemCommand(
            view->GetReportControl(), m_form != nullptr ? m_form->GetSearchText() : std::string());
        afterwards();
    });
    OnUpdateCommandUI(ID_FOODLIST_INSERT_ITEM, [this, notInPreview](mfc::CCmdUI* ui) {
        CRecipeReportView* view = notInPreview() ? View() : nullptr;
        // Inserting needs a place: either the list has no rows, where any position will do, or
        // there is a first selected item.
        ui->Enable(view != nullptr &&
                   (view->GetReportControl()->GetRows()->GetCount() == 0 ||
                    view->GetItemsEditHandler().GetSelectedItem(view->GetReportControl(), 0)));
    });
    OnCommand(ID_FOODLIST_MODIFY_ITEM,
              [this] { View()->GetItemsEditHandler().ModifySelectedItem(View()->GetReportControl()); });
    OnUpdateCommandUI(ID_FOODLIST_MODIFY_ITEM, [this, notInPreview](mfc::CCmdUI* ui) {
        // The order of the conditions matters: notInPreview is false without a view, so View()
        // isn't used when it is null.
        ui->Enable(notInPreview() &&
                   View()->GetItemsEditHandler().CanModifySelectedItem(View()->GetReportControl()) != 0);
    });
    OnCommand(ID_FOODLIST_DELETE_ITEM, [this, afterwards] {
        View()->GetItemsEditHandler().DeleteSelectedItems(View()->GetReportControl(), true);
        afterwards();
    });
    // Shared by delete, preview and open; one selected row is enough and several are fine too.
    const auto anySelected = [this, notInPreview](mfc::CCmdUI* ui) {
        ui->Enable(notInPreview() &&
                   View()->GetItemsEditHandler().GetSelectedCount(View()->GetReportControl()) > 0);
    };
    OnUpdateCommandUI(ID_FOODLIST_DELETE_ITEM, anySelected);
    OnCommand(ID_FOODLIST_PREVIEW_ITEM,
              [this] { View()->GetItemsEditHandler().PreviewSelectedItem(View()->GetReportControl()); });
    OnUpdateCommandUI(ID_FOODLIST_PREVIEW_ITEM, anySelected);
    OnCommand(ID_FOODLIST_OPEN_ITEM,
              [this] { View()->GetItemsEditHandler().OpenSelectedItem(View()->GetReportControl()); });
    OnUpdateCommandUI(ID_FOODLIST_OPEN_ITEM, anySelected);
    OnCommand(ID_RECIPE_DISPLAY_COLUMNS, [] {
        CUlvoApp* app = GetUlvoApp();
        // Documents are updated only when the sheet answers 1. All of them are, not just this one,
        // because the preferences are shared between windows.
        if (app != nullptr && app->RunPreferencesSheet(1) == 1)
            app->UpdateAllDocuments(0);
    });
    OnUpdateCommandUI(ID_RECIPE_DISPLAY_COLUMNS, [](mfc::CCmdUI* ui) { ui->Enable(true); });
}
