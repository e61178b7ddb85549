#include "reports/framework/RecipeItemsReport.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/mfc/Frames.h"
#include "printing/export/ReportTextExport.h"
#include "refdata/records/NutrientInfo.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/ReportSectionList.h"
#include "settings/Preferences.h"

KORVANA_IMPLEMENT_DYNCREATE(CRecipeItemsReportView, CDocumentReportControlView)

namespace {

constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kCarbohydrate = 2;
constexpr int kTotalFat = 17;
// Category keys head groups of nutrients and have no amounts.
constexpr int kFirstCategoryKey = 60001;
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

CNutrientFormatOption WholeRecipe(CBaseFoodInterface& recipe)
{
    return CNutrientFormatOption(recipe.GetAmount(), CNutrientFormatOption::kApplyCookedYield,
                                 CNutrientFormatOption::kComputedOnly);
}

std::vector<int> DisplayColumns()
{
    return {kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure};
}

} // namespace

// ---------------------------------------------------------------- handler

std::vector<int> CRecipeItemsReportHandler::NutrientKeys()
{
    std::vector<int> keys;
    // The program's own selection when no view application answers: the
    // report shows what the user chose in Nutrients to View.
    const CLongVector selected = GetApplicationNutrientsToView();
    for (int i = 0; i < selected.GetCount(); ++i) {
        const int key = selected.GetAt(i);
        if (key < kFirstCategoryKey || key > kLastCategoryKey)
            keys.push_back(key);
    }
    if (keys.empty())
        keys = {kEnergy, kProtein, kCarbohydrate, kTotalFat};
    return keys;
}

CReportSection* CRecipeItemsReportHandler::CreateSection(int sectionId)
{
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
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    return handler != nullptr &&
           ReportPreferences().GetSelectedReportSectionIds(handler->GetDocumentType()).HasKey(GetId());
}

std::string CTextTableReportSection::GetExportText(int)
{
    // The sections write the exporter's blocks, separated by tabs as the
    // report views export them.
    CBaseFoodInterface* recipe = Recipe();
    if (recipe == nullptr)
        return {};
    const CExportRecipeReport exporter(*recipe, &ReportPreferences());
    switch (GetId()) {
    case kRecipeInfoSection:
        return exporter.GetRecipeInfoText();
    case kRecipeFoodlistSection: {
        CReportControlHandler* own = GetReportHandler();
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
    control->GetColumns()->Clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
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
    auto* handler = dynamic_cast<CRecipeItemsReportHandler*>(GetDocumentReportHandler());
    return handler != nullptr ? handler->GetRecipeDocumentHandler().GetRecipe() : nullptr;
}

CRecipeInfoReportSection::CRecipeInfoReportSection(CDocumentReportHandler* handler)
    : CTextTableReportSection(handler, kRecipeInfoSection, "Recipe Information", 0, false, false)
{
}

void CRecipeInfoReportSection::UpdateColumns()
{
    SetTextColumns({{"Information", 150}, {"Value", 300}});
}

void CRecipeInfoReportSection::UpdateRecords()
{
    GetReportControl()->ResetContent(false);
    CBaseFoodInterface* recipe = Recipe();
    if (recipe == nullptr)
        return;
    AddTextRow({"Name", recipe->GetName()});
    CNutrientFormatOption request = WholeRecipe(*recipe);
    AddTextRow({"Weight (g)", FormatNutrientValueText(recipe->GetWeight(request), -1, false)});
    CFoodlist* foodlist = recipe->GetFoodlist();
    AddTextRow({"Items", std::to_string(foodlist != nullptr ? foodlist->GetFoodlistItemCount() : 0)});
}

CRecipeFoodlistReportSection::CRecipeFoodlistReportSection(CDocumentReportHandler* handler)
    : CTextTableReportSection(handler, kRecipeFoodlistSection, "Recipe Foodlist", 1, true, true),
      m_items(std::make_unique<CFoodlistItemsReportHandler>(nullptr))
{
    m_items->SetDisplayColumns(DisplayColumns());
}

void CRecipeFoodlistReportSection::UpdateColumns()
{
    m_items->SetFood(Recipe());
    m_items->SetNutrientKeys(CRecipeItemsReportHandler::NutrientKeys());
    if (CReportControl* control = GetReportControl())
        m_items->UpdateColumns(control);
}

void CRecipeFoodlistReportSection::UpdateRecords()
{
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
    SetTextColumns({{"Nutrient", 200}, {"Amount", 100}});
}

void CRecipeNutrientsReportSection::UpdateRecords()
{
    GetReportControl()->ResetContent(false);
    CBaseFoodInterface* recipe = Recipe();
    if (recipe == nullptr)
        return;
    for (const int key : CRecipeItemsReportHandler::NutrientKeys()) {
        CNutrientFormatOption request = WholeRecipe(*recipe);
        AddTextRow({GetNutrientCaption(key, false),
                    FormatNutrientValueText(recipe->GetNutrientValue(key, request), -1, false)});
    }
}

// ---------------------------------------------------------------- view

CRecipeItemsReportView::CRecipeItemsReportView()
    : CDocumentReportControlView(-1, 0), m_items(std::make_unique<CFoodlistItemsReportHandler>(nullptr))
{
    m_items->SetDisplayColumns(DisplayColumns());
    m_handler.SetPrintView(this);
    GetReportControl()->SetRowCompareFunc(&CReportControl::CompareRows);
}

void CRecipeItemsReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    m_handler.GetRecipeDocumentHandler().SetDocument(GetDocument());
    m_handler.GetSectionList().SetOwnerControl(GetReportControl());
    m_handler.GetSectionList().SetCurrentSectionId(kRecipeFoodlistSection);
    m_items->Attach(GetReportControl(), GetDocument(), this);
    CDocumentReportControlView::OnInitialUpdate();
}

void CRecipeItemsReportView::OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject)
{
    CDocumentReportControlView::OnUpdate(sender, hint, hintObject);
    m_handler.GetRecipeDocumentHandler().SetDocument(GetDocument());
    m_items->SetFood(m_handler.GetRecipeDocumentHandler().GetRecipe());
    m_items->SetNutrientKeys(CRecipeItemsReportHandler::NutrientKeys());
    // Every update builds the columns too: the nutrients to view may have
    // changed with the document.
    m_items->RefreshReport(GetReportControl(), kUpdateColumnsHint);
    GetReportControl()->ExpandAll();
    m_handler.Update(static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    UpdateFrameTitle(this);
}

void CRecipeItemsReportView::UpdateFrameTitle(mfc::CView* view)
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    mfc::CFrameWnd* frame = GetParentFrame();
    if (document == nullptr || frame == nullptr) {
        CUlvoView::UpdateFrameTitle(view);
        return;
    }
    std::string title = document->GetFrameTitle();
    if (document->IsModified())
        title += " *";
    if (!document->GetDiskFilePath().empty())
        title += " - " + document->GetDiskFilePath();
    frame->SetWindowText(title);
}

std::string CRecipeItemsReportView::GetReportText(char)
{
    return GetSectionsText(0);
}

void InstallRecipeItemsReport(CUlvoApp& application)
{
    application.SetItemViewClass(2, KORVANA_RUNTIME_CLASS(CRecipeItemsReportView));
}
