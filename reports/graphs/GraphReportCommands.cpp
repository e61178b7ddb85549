#include "reports/graphs/GraphReportCommands.h"

#include <functional>

#include "app/ActiveRecipeDocument.h"
#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/BarGraphReportWindow.h"
#include "reports/graphs/CaloriesAndFatsBarGraph.h"
#include "reports/graphs/CaloriesAndFatsPieChart.h"
#include "reports/graphs/MyPlateReport.h"
#include "reports/graphs/PersonGraphReports.h"
#include "reports/graphs/SingleNutrientReport.h"

namespace {

// Adds report windows to recipe documents already open, so it is not one of
// the application's templates.
mfc::CDocTemplate& RecipeBarGraphTemplate()
{
    static mfc::CMultiDocTemplate barGraph(
        118, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CBarGraphReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeBarGraphReportView));
    return barGraph;
}

mfc::CDocTemplate& RecipeCaloriesAndFatsTemplate()
{
    static mfc::CMultiDocTemplate caloriesAndFats(
        119, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CGraphReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeCaloriesAndFatsBarGraphReportView));
    return caloriesAndFats;
}

mfc::CDocTemplate& RecipePieChartsTemplate()
{
    static mfc::CMultiDocTemplate pieCharts(
        13120, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeCaloriesAndFatsPieChartView));
    return pieCharts;
}

mfc::CDocTemplate& RecipeSingleNutrientTemplate()
{
    static mfc::CMultiDocTemplate singleNutrient(
        13117, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CSingleNutrientReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeSingleNutrientReportView));
    return singleNutrient;
}

mfc::CDocTemplate& RecipeMyPlateTemplate()
{
    static mfc::CMultiDocTemplate myPlate(
        530, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CMyPyramidReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeMyPyramidReportView));
    return myPlate;
}

// The person kinds: the same frames over person documents, one template
// for each view.
template <typename View>
mfc::CDocTemplate& PersonTemplate(int id, const mfc::CRuntimeClass* frame, const mfc::CRuntimeClass* view)
{
    static mfc::CMultiDocTemplate person(
        id, "Person\n\nPerson\nPerson(*.per)\n.per\nPerson.Document\nPerson Document",
        KORVANA_RUNTIME_CLASS(CPersonDoc), frame, view);
    return person;
}

CPersonDoc* ActivePersonDocument()
{
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    return frame != nullptr ? dynamic_cast<CPersonDoc*>(frame->GetActiveDocument()) : nullptr;
}

template <typename View>
View* FindView(mfc::CDocument& document)
{
    for (mfc::CView* view : document.GetViews()) {
        if (auto* found = dynamic_cast<View*>(view))
            return found;
    }
    return nullptr;
}

// Brings the document's open view of the kind forward, else opens one
// through the template.
template <typename View>
View* OpenOrActivate(mfc::CDocument& document, mfc::CDocTemplate& report)
{
    if (auto* open = FindView<View>(document)) {
        if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(open->GetParentFrame()))
            frame->ActivateFrame(true);
        return open;
    }
    mfc::CMDIChildWnd* frame = report.CreateNewFrame(&document);
    if (frame == nullptr)
        return nullptr;
    report.InitialUpdateFrame(frame, &document, true);
    return FindView<View>(document);
}

} // namespace

void CGraphReportCommands::AddReportCommand(int id, const std::function<void(CRecipeDoc&)>& openRecipe,
                                            const std::function<void(CPersonDoc&)>& openPerson)
{
    OnCommand(id, [openRecipe, openPerson] {
        if (CRecipeDoc* recipe = ActiveRecipeDocument())
            openRecipe(*recipe);
        else if (CPersonDoc* person = ActivePersonDocument())
            openPerson(*person);
    });
    OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) {
        ui->Enable(ActiveRecipeDocument() != nullptr || ActivePersonDocument() != nullptr);
    });
}

CGraphReportCommands::CGraphReportCommands()
{
    BeginMessageMap();
    AddReportCommand(
        graphs::ID_REPORT_SINGLE_NUTRIENT, [](CRecipeDoc& document) { OpenRecipeSingleNutrient(document); },
        [](CPersonDoc& document) { OpenPersonSingleNutrient(document); });
    AddReportCommand(
        graphs::ID_REPORT_MYPLATE, [](CRecipeDoc& document) { OpenRecipeMyPlate(document); },
        [](CPersonDoc& document) { OpenPersonMyPlate(document); });
    AddReportCommand(
        graphs::ID_REPORT_BAR_GRAPH, [](CRecipeDoc& document) { OpenRecipeBarGraph(document); },
        [](CPersonDoc& document) { OpenPersonBarGraph(document); });
    AddReportCommand(
        graphs::ID_REPORT_CALORIES_AND_FATS_PIE_CHART,
        [](CRecipeDoc& document) { OpenRecipePieCharts(document); },
        [](CPersonDoc& document) { OpenPersonPieCharts(document); });
    AddReportCommand(
        graphs::ID_REPORT_CALORIES_AND_FATS_BAR_GRAPH,
        [](CRecipeDoc& document) { OpenRecipeCaloriesAndFats(document); },
        [](CPersonDoc& document) { OpenPersonCaloriesAndFats(document); });
}

CRecipeBarGraphReportView* CGraphReportCommands::OpenRecipeBarGraph(CRecipeDoc& document)
{
    if (!RecipeHasCompare(document.GetBaseFood())) {
        mfc::AfxMessageBox("You must select a profile to view the Bar Graph report.",
                           mfc::MB_OK | mfc::MB_ICONINFORMATION);
        return nullptr;
    }
    if (auto* open = FindView<CRecipeBarGraphReportView>(document)) {
        if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(open->GetParentFrame()))
            frame->ActivateFrame(true);
        return open;
    }
    mfc::CDocTemplate& barGraph = RecipeBarGraphTemplate();
    mfc::CMDIChildWnd* frame = barGraph.CreateNewFrame(&document);
    if (frame == nullptr)
        return nullptr;
    barGraph.InitialUpdateFrame(frame, &document, true);
    return FindView<CRecipeBarGraphReportView>(document);
}

CRecipeCaloriesAndFatsBarGraphReportView*
CGraphReportCommands::OpenRecipeCaloriesAndFats(CRecipeDoc& document)
{
    if (auto* open = FindView<CRecipeCaloriesAndFatsBarGraphReportView>(document)) {
        if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(open->GetParentFrame()))
            frame->ActivateFrame(true);
        return open;
    }
    mfc::CDocTemplate& caloriesAndFats = RecipeCaloriesAndFatsTemplate();
    mfc::CMDIChildWnd* frame = caloriesAndFats.CreateNewFrame(&document);
    if (frame == nullptr)
        return nullptr;
    caloriesAndFats.InitialUpdateFrame(frame, &document, true);
    return FindView<CRecipeCaloriesAndFatsBarGraphReportView>(document);
}

CRecipeSingleNutrientReportView* CGraphReportCommands::OpenRecipeSingleNutrient(CRecipeDoc& document)
{
    return OpenOrActivate<CRecipeSingleNutrientReportView>(document, RecipeSingleNutrientTemplate());
}

CRecipeMyPyramidReportView* CGraphReportCommands::OpenRecipeMyPlate(CRecipeDoc& document)
{
    if (!RecipeHasCompare(document.GetBaseFood())) {
        mfc::AfxMessageBox("You must select a profile to view the My Plate report.",
                           mfc::MB_OK | mfc::MB_ICONINFORMATION);
        return nullptr;
    }
    return OpenOrActivate<CRecipeMyPyramidReportView>(document, RecipeMyPlateTemplate());
}

CRecipeCaloriesAndFatsPieChartView* CGraphReportCommands::OpenRecipePieCharts(CRecipeDoc& document)
{
    if (auto* open = FindView<CRecipeCaloriesAndFatsPieChartView>(document)) {
        if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(open->GetParentFrame()))
            frame->ActivateFrame(true);
        return open;
    }
    mfc::CDocTemplate& pieCharts = RecipePieChartsTemplate();
    mfc::CMDIChildWnd* frame = pieCharts.CreateNewFrame(&document);
    if (frame == nullptr)
        return nullptr;
    pieCharts.InitialUpdateFrame(frame, &document, true);
    return FindView<CRecipeCaloriesAndFatsPieChartView>(document);
}

CPersonBarGraphReportView* CGraphReportCommands::OpenPersonBarGraph(CPersonDoc& document)
{
    return OpenOrActivate<CPersonBarGraphReportView>(
        document,
        PersonTemplate<CPersonBarGraphReportView>(118, KORVANA_RUNTIME_CLASS(CBarGraphReportChildFrame),
                                                  KORVANA_RUNTIME_CLASS(CPersonBarGraphReportView)));
}

CPersonCaloriesAndFatsBarGraphReportView*
CGraphReportCommands::OpenPersonCaloriesAndFats(CPersonDoc& document)
{
    return OpenOrActivate<CPersonCaloriesAndFatsBarGraphReportView>(
        document, PersonTemplate<CPersonCaloriesAndFatsBarGraphReportView>(
                      119, KORVANA_RUNTIME_CLASS(CGraphReportChildFrame),
                      KORVANA_RUNTIME_CLASS(CPersonCaloriesAndFatsBarGraphReportView)));
}

CPersonCaloriesAndFatsPieChartView* CGraphReportCommands::OpenPersonPieCharts(CPersonDoc& document)
{
    return OpenOrActivate<CPersonCaloriesAndFatsPieChartView>(
        document, PersonTemplate<CPersonCaloriesAndFatsPieChartView>(
                      13120, KORVANA_RUNTIME_CLASS(CChildFrame),
                      KORVANA_RUNTIME_CLASS(CPersonCaloriesAndFatsPieChartView)));
}

CPersonSingleNutrientReportView* CGraphReportCommands::OpenPersonSingleNutrient(CPersonDoc& document)
{
    return OpenOrActivate<CPersonSingleNutrientReportView>(
        document, PersonTemplate<CPersonSingleNutrientReportView>(
                      13117, KORVANA_RUNTIME_CLASS(CSingleNutrientReportChildFrame),
                      KORVANA_RUNTIME_CLASS(CPersonSingleNutrientReportView)));
}

CPersonMyPyramidReportView* CGraphReportCommands::OpenPersonMyPlate(CPersonDoc& document)
{
    return OpenOrActivate<CPersonMyPyramidReportView>(
        document,
        PersonTemplate<CPersonMyPyramidReportView>(530, KORVANA_RUNTIME_CLASS(CMyPyramidReportChildFrame),
                                                   KORVANA_RUNTIME_CLASS(CPersonMyPyramidReportView)));
}
