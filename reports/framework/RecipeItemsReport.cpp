/*
 * Shows a recipe's items as an editable grid and supplies the same recipe as sections (info,
 * foodlist, nutrients) for printing and text export. The view keeps three helpers: m_items fills
 * the grid, m_edit carries out the item commands, and m_handler builds the sections and holds the
 * document handler from which the recipe is taken. An edit marks the document modified and updates
 * its views, which brings control back to OnUpdate, where grid and sections are rebuilt. OnUpdate
 * must set the document before asking for the recipe. Columns and nutrients are read from the
 * preferences and the application at each rebuild, so changed choices show at the next update.
 */
#include "reports/framework/RecipeItemsReport.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/mfc/Frames.h"
#include "printing/ReportControlPrintSource.h"
#include "printing/export/ReportTextExport.h"
#include "refdata/records/NutrientInfo.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/FoodlistDocumentReportControlHandler.h"
#include "reports/framework/ReportSectionList.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

KORVANA_IMPLEMENT_DYNCREATE(CRecipeItemsReportView, CFoodlistDocumentReportView)

namespace {

// The nutrient keys NutrientKeys falls back on when the user's selection leaves nothing to show.
constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kCarbohydrate = 2;
constexpr int kTotalFat = 17;
// Category keys head groups of nutrients and have no amounts.
constexpr int kFirstCategoryKey = 60001;
// Both ends belong to the range: 60001 and 60014 are left out of the nutrients, while 60000 and
// 60015 would be kept.
constexpr int kLastCategoryKey = 60014;

// A text column: caption, width in screen pixels, left aligned.
class CTextColumnProperties : public CColumnProperties
{
public:
    CTextColumnProperties(std::string caption, int width) : m_caption(std::move(caption)), m_width(width) {}
    std::string GetCaption() const override { return m_caption; }
    int GetWidth() const override { return m_width; }
    int GetAlignment() const override { return 0; }

private:
    std::string m_caption;
    int m_width;
};

// The request carries the recipe's own amount, so the values asked with it are totals for the
// whole recipe, with the cooked yield option set.
CNutrientFormatOption WholeRecipe(CBaseFoodInterface& recipe)
{
    return CNutrientFormatOption(recipe.GetAmount(), CNutrientFormatOption::kApplyCookedYield,
                                 CNutrientFormatOption::kComputedOnly);
}

// The item columns the user chose (Display Columns, the preferences' foodlist
// entry columns): the shown ones in their order, the name always.
std::vector<int> DisplayColumns()
{
    const CPrimaryDisplayColsInfo& list = ReportPreferences().GetPrimaryDisplayCols();
    std::vector<int> ids;
    // Walks positions, not ids, so the result keeps the user's column order. The checked and
    // mandatory tests then go by the id found at that position.
    for (int position = 0; position < list.GetCount(); ++position) {
        const int id = list.GetColumnAt(position);
        // A mandatory column is taken even when its check is off, so a stored choice cannot hide
        // it.
        if (list.GetChecked(id) != 0 || list.IsColumnMandatory(id))
            ids.push_back(id);
    }
    // An empty column list would leave a grid without columns, so name, quantity and measure stand
    // in.
    if (ids.empty())
        return {kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure};
    return ids;
}

} // namespace

// ---------------------------------------------------------------- handler

std::vector<int> CRecipeItemsReportHandler::NutrientKeys()
{
    // The grid, the foodlist section, the nutrients section and its export all take their keys
    // from here, so they agree on which nutrients appear and in which order.
    std::vector<int> keys;
    // The program's own selection when no view application answers: the
    // report shows what the user chose in Nutrients to View.
    const CLongVector selected = GetApplicationNutrientsToView();
    for (int i = 0; i < selected.GetCount(); ++i) {
        const int key = selected.GetAt(i);
        if (key < kFirstCategoryKey || key > kLastCategoryKey)
            keys.push_back(key);
    }
    // This also catches a selection made up of category keys alone: 60001 and 60002, for example,
    // are both dropped above and the four default nutrients are used.
    if (keys.empty())
        keys = {kEnergy, kProtein, kCarbohydrate, kTotalFat};
    return keys;
}

CRecipeItemsReportHandler::CRecipeItemsReportHandler()
{
    InstallSectionList(std::make_unique<CRecipeReportSectionList>());
}

int CRecipeItemsReportHandler::GetFirstSectionId() const
{
    // The foodlist counts as the first section here, although the recipe info section exists as
    // well.
    return kRecipeFoodlistSection;
}

CReportSection* CRecipeItemsReportHandler::CreateSection(int sectionId)
{
    // An id other than these three gives nullptr. A new kind of section needs a case here and one
    // in CTextTableReportSection::GetExportText, otherwise it exports as empty text.
    switch (sectionId) {
    case kRecipeInfoSection:
        return new CRecipeInfoReportSection(this);
    case kRecipeFoodlistSection:
        return new CRecipeFoodlistReportSection(this);
    case kRecipeNutrientsSection:
        return new CRecipeNutrientsReportSection(this);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- sections

bool CTextTableReportSection::IsSelected(int)
{
    // The preferences are asked on each call and nothing is cached, so a changed selection counts
    // at once. A section without a document handler counts as not selected.
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    return handler != nullptr &&
           ReportPreferences().GetSelectedReportSectionIds(handler->GetDocumentType()).HasKey(GetId());
}

std::string CTextTableReportSection::GetExportText(int)
{
    // The sections write the exporter's blocks, separated by tabs as the
    // report views export them.
    CBaseFoodInterface* recipe = Recipe();
    // Without a recipe the export is empty text; the exporter below takes a reference and so needs
    // a real recipe.
    if (recipe == nullptr)
        return {};
    const CExportRecipeReport exporter(*recipe, &ReportPreferences());
    switch (GetId()) {
    case kRecipeInfoSection:
        return exporter.GetRecipeInfoText();
    case kRecipeFoodlistSection: {
        CReportControlHandler* own = GetReportHandler();
        // The caption line comes from the section's own column handler, so the exported headings
        // follow its columns. Without a handler the captions are empty but the items are still
        // exported.
        const std::string captions =
            own != nullptr ? own->GetColumnHandler()->GetCaptionLine('\t') : std::string();
        return exporter.GetFoodlistText(captions, GetReportControl(), '\t');
    }
    case kRecipeNutrientsSection:
        return exporter.GetNutrientsText(CRecipeItemsReportHandler::NutrientKeys(), '\t');
    default:
        return {};
    }
}

void CTextTableReportSection::SetTextColumns(const std::vector<std::pair<std::string, int>>& columns)
{
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    // Clearing first lets UpdateColumns run repeatedly without the columns piling up.
    control->GetColumns()->Clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The index ties column i to cell i of each row, so AddTextRow must receive its cells in
        // the order of the columns given here.
        auto* column = new CXTPReportColumn(static_cast<int>(i), QString::fromStdString(columns[i].first),
                                            columns[i].second, true, -1, false, true);
        control->AddColumn(column);
    }
}

void CTextTableReportSection::AddTextRow(const std::vector<std::string>& cells)
{
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    auto* record = new CXTPReportRecord;
    for (const std::string& cell : cells)
        record->AddItem(new CXTPReportRecordItemText(QString::fromStdString(cell)));
    control->AddRecord(record);
}

CBaseFoodInterface* CTextTableReportSection::Recipe() const
{
    // The result is null when there is no handler, when it is not a recipe items handler, or when
    // it has no recipe at present. Callers must check before using it.
    auto* handler = dynamic_cast<CRecipeItemsReportHandler*>(GetDocumentReportHandler());
    return handler != nullptr ? handler->GetRecipeDocumentHandler().GetRecipe() : nullptr;
}

void CRecipeInfoReportHandler::BuildLines()
{
    // Cleared before the type test, so an item that is not a CRecipe leaves no lines of an earlier
    // recipe behind. ShowCost counts as on only when it is exactly 1.
    m_lines.clear();
    if (auto* recipe = dynamic_cast<CRecipe*>(GetItem()))
        m_lines = GetRecipeInfoLines(*recipe, ReportPreferences().ShowCost == 1);
}

CRecipeInfoReportSection::CRecipeInfoReportSection(CDocumentReportHandler* handler)
    : CTextTableReportSection(handler, kRecipeInfoSection, " ", 0, false, false), m_info(handler)
{
}

void CRecipeInfoReportSection::SetupReportControl()
{
    CTextTableReportSection::SetupReportControl();
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    control->GetReportHeader()->SetAutoColumnSizing(true);
    control->ShowHeader(false);
}

void CRecipeInfoReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                             QWidget* view)
{
    // The lines are gathered before the base starts printing, so whatever it lays out from them
    // reflects the recipe and the cost setting of this moment.
    m_info.BuildLines();
    CTextTableReportSection::BeginPrinting(dc, document, pageWidth, view);
}

std::unique_ptr<IReportPrintSource> CRecipeInfoReportSection::CreatePrintSource(CReportControl& control)
{
    // The recipe's names, servings, weight and losses read as the lines of
    // its form, not as a table: no frame around each line and no empty
    // framed cell filling the page's width beside it.
    auto source = std::make_unique<CReportControlPrintSource>(control);
    source->SetCellFrames(false);
    return source;
}

void CRecipeInfoReportSection::UpdateColumns()
{
    if (CReportControl* control = GetReportControl())
        m_info.UpdateColumns(control);
}

void CRecipeInfoReportSection::UpdateRecords()
{
    if (CReportControl* control = GetReportControl())
        m_info.UpdateRecords(control);
}

CRecipeFoodlistReportSection::CRecipeFoodlistReportSection(CDocumentReportHandler* handler)
    : CTextTableReportSection(handler, kRecipeFoodlistSection, "Recipe Foodlist", 1, true, true),
      m_items(std::make_unique<CFoodlistItemsReportHandler>(nullptr))
{
    m_items->SetDisplayColumns(DisplayColumns());
}

void CRecipeFoodlistReportSection::UpdateColumns()
{
    // Columns, food and nutrient keys are all set before UpdateColumns, so that the columns are
    // built from the present choices and not from those of the last run.
    m_items->SetDisplayColumns(DisplayColumns());
    m_items->SetFood(Recipe());
    m_items->SetNutrientKeys(CRecipeItemsReportHandler::NutrientKeys());
    if (CReportControl* control = GetReportControl())
        m_items->UpdateColumns(control);
}

void CRecipeFoodlistReportSection::UpdateRecords()
{
    // Only the food is renewed here; a change in the chosen columns or nutrients takes effect
    // through UpdateColumns, which therefore has to run first.
    m_items->SetFood(Recipe());
    if (CReportControl* control = GetReportControl())
        m_items->UpdateRecords(control);
}

CRecipeNutrientsReportSection::CRecipeNutrientsReportSection(CDocumentReportHandler* handler)
    : CTextTableReportSection(handler, kRecipeNutrientsSection, "Nutrients", 0, true, true)
{
}

void CRecipeNutrientsReportSection::UpdateColumns()
{
    // Two columns, matching the two cells, caption and formatted value, that UpdateRecords adds
    // for each nutrient.
    SetTextColumns({{"Nutrient", 200}, {"Amount", 100}});
}

void CRecipeNutrientsReportSection::UpdateRecords()
{
    GetReportControl()->ResetContent(false);
    // The table has already been reset at this point, so without a recipe it stays empty instead
    // of showing old amounts.
    CBaseFoodInterface* recipe = Recipe();
    if (recipe == nullptr)
        return;
    for (const int key : CRecipeItemsReportHandler::NutrientKeys()) {
        // Each nutrient gets a fresh request, so nothing one lookup may leave in it can reach the
        // next.
        CNutrientFormatOption request = WholeRecipe(*recipe);
        AddTextRow({GetNutrientCaption(key, false),
                    FormatNutrientValueText(recipe->GetNutrientValue(key, request), -1, false)});
    }
}

// ---------------------------------------------------------------- view

CRecipeItemsReportView::CRecipeItemsReportView()
    : CRecipeItemsReportView(std::make_unique<CRecipeItemsReportHandler>())
{
}

CRecipeItemsReportView::CRecipeItemsReportView(std::unique_ptr<CRecipeItemsReportHandler> handler)
    : CFoodlistDocumentReportView(std::make_unique<CRecipeReportControl>(nullptr), -1, 0),
      m_handler(std::move(handler)), m_items(std::make_unique<CFoodlistItemsReportHandler>(nullptr))
{
    m_items->SetDisplayColumns(DisplayColumns());
    m_handler->SetPrintView(this);
    GetReportControl()->SetRowCompareFunc(&CReportControl::CompareRows);
    // The edit handler is given the document handler inside m_handler, the same one OnUpdate
    // points at the document, so that commands and display work on one recipe.
    m_edit = std::make_unique<CRecipeItemsEditHandler>(m_handler->GetRecipeDocumentHandler());
    // The control receives a plain pointer; m_edit keeps the ownership and must stay alive as long
    // as the control may use it.
    GetItemsControl()->SetFoodlistHandler(m_edit.get());
    m_edit->SetRefresh([this] {
        if (mfc::CDocument* document = GetDocument()) {
            document->SetModifiedFlag(true);
            // A null sender means no view is skipped, so this view also gets OnUpdate and rebuilds
            // its own grid after the edit.
            document->UpdateAllViews(nullptr, static_cast<long>(kFoodlistItemEditHint));
        }
    });
    RegisterItemCommands();
}

void CRecipeItemsReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    // The report and the item handler are connected to control and document before the base call,
    // because the initial update in MFC leads to the first OnUpdate, which already fills the grid.
    m_handler->InitializeReport(GetDocument(), GetReportControl());
    m_items->Attach(GetReportControl(), GetDocument(), this);
    CDocumentReportControlView::OnInitialUpdate();
}

void CRecipeItemsReportView::OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject)
{
    // Naming CDocumentReportControlView passes over any OnUpdate of the direct base,
    // CFoodlistDocumentReportView; the grid is filled below instead.
    CDocumentReportControlView::OnUpdate(sender, hint, hintObject);
    // Has to precede GetRecipe in the next statement, which would otherwise answer for the
    // document set earlier.
    m_handler->GetRecipeDocumentHandler().SetDocument(GetDocument());
    m_items->SetFood(m_handler->GetRecipeDocumentHandler().GetRecipe());
    m_items->SetNutrientKeys(CRecipeItemsReportHandler::NutrientKeys());
    m_items->SetDisplayColumns(DisplayColumns());
    // Every update builds the columns too: the nutrients to view and the
    // item columns may have changed since.
    CReportControl* control = GetReportControl();
    // The test looks at the rows and not at a flag, so a grid left empty by an earlier update is
    // also opened fully when it gets items again.
    if (control->GetRows()->GetCount() == 0) {
        // First fill: the sub-recipes open.
        m_items->RefreshReport(control, kUpdateColumnsHint);
        control->ExpandAll();
    } else {
        // Later fills keep what the user opened, the top row and the
        // position of the selected row.
        CTreeViewReportHandler& tree = m_edit->GetTreeView();
        // Taken before the refresh, since the refresh rebuilds the rows; the token lets
        // RestoreTreeState find this state again.
        const int token = tree.SaveTreeState(control);
        // This is a position, not an item: if row 3 was selected and deleted, index 3 now means
        // the row that followed it. The tree is restored before SelectRowAt because opened and
        // closed sub-recipes shift the positions.
        const int selected = CFoodlistDocumentReportControlHandler::GetSelectedRowIndex(control);
        m_items->RefreshReport(control, kUpdateColumnsHint);
        tree.RestoreTreeState(control, token);
        CFoodlistDocumentReportControlHandler::SelectRowAt(control, selected);
    }
    // The sections are updated after the grid. Or-ing in the column flag keeps the bits of the
    // incoming hint and makes the sections rebuild their columns too.
    m_handler->Update(static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    UpdateFrameTitle(this);
}

void CRecipeItemsReportView::UpdateFrameTitle(mfc::CView* view)
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    mfc::CFrameWnd* frame = GetParentFrame();
    // The recipe's own title needs both a food document and a frame to put it on; if either is
    // absent the general view title is used.
    if (document == nullptr || frame == nullptr) {
        CUlvoView::UpdateFrameTitle(view);
        return;
    }
    frame->SetWindowText(document->GetFrameWindowText());
}

std::string CRecipeItemsReportView::GetReportText(char)
{
    // The character passed in has no effect; the sections write their tables with tabs whatever
    // the caller asks for.
    return GetSectionsText(0);
}

CRecipeItemsEditHandler::CRecipeItemsEditHandler(CReportRecipeDocumentHandler& document)
    : m_document(document)
{
}

CFoodlistItemFactory* CRecipeItemsEditHandler::GetItemFactory()
{
    // The factory is part of the foodlist, so the pointer is valid only as long as that list;
    // without a list there is none.
    CFoodlist* list = GetFoodlist();
    return list != nullptr ? &list->GetItemFactory() : nullptr;
}

void CRecipeItemsReportView::RegisterItemCommands()
{
    BeginMessageMap();
    CReportControl* control = GetReportControl();
    // Shared by the commands that act on selected rows. The control pointer is captured by value,
    // because these functions run long after this method has returned.
    const auto anySelected = [this, control](mfc::CCmdUI* ui) {
        ui->Enable(m_edit->GetSelectedCount(control) > 0);
    };
    // Adding an item and appending a recipe need no selected row, so they stay enabled even for an
    // empty foodlist.
    const auto always = [](mfc::CCmdUI* ui) { ui->Enable(true); };
    OnCommand(ID_FOODLIST_ADD_ITEM, [this, control] { m_edit->AddItemCommand(control, {}); });
    OnUpdateCommandUI(ID_FOODLIST_ADD_ITEM, always);
    OnCommand(ID_FOODLIST_INSERT_ITEM, [this, control] { m_edit->InsertItemCommand(control, {}); });
    OnUpdateCommandUI(ID_FOODLIST_INSERT_ITEM, anySelected);
    OnCommand(ID_FOODLIST_MODIFY_ITEM, [this, control] { m_edit->ModifySelectedItem(control); });
    OnUpdateCommandUI(ID_FOODLIST_MODIFY_ITEM, [this, control](mfc::CCmdUI* ui) {
        // Stricter than a mere selection: the edit handler decides whether the selected item can
        // be modified, and the double click below asks the same question.
        ui->Enable(m_edit->CanModifySelectedItem(control) != 0);
    });
    OnCommand(ID_FOODLIST_DELETE_ITEM, [this, control] { m_edit->DeleteSelectedItems(control, true); });
    OnUpdateCommandUI(ID_FOODLIST_DELETE_ITEM, anySelected);
    OnCommand(ID_FOODLIST_PREVIEW_ITEM, [this, control] { m_edit->PreviewSelectedItem(control); });
    OnUpdateCommandUI(ID_FOODLIST_PREVIEW_ITEM, anySelected);
    OnCommand(ID_FOODLIST_OPEN_ITEM, [this, control] { m_edit->OpenSelectedItem(control); });
    OnUpdateCommandUI(ID_FOODLIST_OPEN_ITEM, anySelected);
    OnCommand(ID_FOODLIST_APPEND_RECIPE, [this, control] { m_edit->AppendRecipe(control); });
    OnUpdateCommandUI(ID_FOODLIST_APPEND_RECIPE, always);

    // The base's notifications (repagination on expanding) stay.
    control->SetNotifyHandler([this, control](XTP_NM_REPORT& nm) -> long {
        if (nm.code == toolkit::ReportNotification::RowExpanded)
            m_handler->GetPrintOptions().SetRepaginate(true);
        // A double click outside the rows arrives with a null row and is passed over, as is one on
        // an item that cannot be modified; both end in 0.
        if (nm.code == toolkit::ReportNotification::DoubleClick && nm.row != nullptr &&
            m_edit->CanModifySelectedItem(control) != 0) {
            m_edit->ModifySelectedItem(control);
            return 1;
        }
        if (nm.code == toolkit::ReportNotification::KeyDown)
            return OnItemKey(nm.key);
        return 0;
    });
}

long CRecipeItemsReportView::OnItemKey(int key)
{
    // The key is only translated into a command id here, so keyboard and menu share the same
    // handlers and conditions.
    int command = 0;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        command = ID_FOODLIST_MODIFY_ITEM;
        break;
    case Qt::Key_Insert:
        command = ID_FOODLIST_INSERT_ITEM;
        break;
    case Qt::Key_Delete:
        command = ID_FOODLIST_DELETE_ITEM;
        break;
    case Qt::Key_F2:
        command = ID_FOODLIST_PREVIEW_ITEM;
        break;
    case Qt::Key_F12:
        command = ID_FOODLIST_OPEN_ITEM;
        break;
    case Qt::Key_F9:
        command = ID_FOODLIST_APPEND_RECIPE;
        break;
    default:
        // Keys without a command report 0, as not handled.
        return 0;
    }
    mfc::CCmdUI ui(command);
    // The command's own update handler is asked first, so a key cannot run a disabled command.
    // Delete with no row selected, for example, finds ID_FOODLIST_DELETE_ITEM disabled, returns 0
    // and deletes nothing.
    if (!DispatchOwnMaps(command, mfc::CmdMsg::Update, &ui) || !ui.IsEnabled())
        return 0;
    DispatchOwnMaps(command, mfc::CmdMsg::Execute, nullptr);
    return 1;
}

void InstallRecipeItemsReport(CUlvoApp& application)
{
    // The application gets the runtime class rather than a view object, so views are created later
    // through the default constructor, which supplies its own CRecipeItemsReportHandler.
    application.SetItemViewClass(2, KORVANA_RUNTIME_CLASS(CRecipeItemsReportView));
}
