/*
 * Connects the graph report commands to report windows on the active recipe or person. The
 * constructor pairs each command id with one opener for recipes and one for persons, and
 * AddReportCommand picks between them when the command runs. An opener passes the document and a
 * document template, which ties together a document, frame and view class, to OpenOrActivateView
 * and returns the view. The templates are function-local statics, built on first use and kept
 * until the program ends. The recipe's bar graph and MyPlate report also need a comparison, and
 * their openers return null without one.
 */
#include "reports/graphs/GraphReportCommands.h"

#include <functional>

#include "app/ActiveRecipeDocument.h"
#include "app/ItemDocuments.h"
#include "app/ReportViewCommands.h"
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
    // Static, so the reference handed out stays valid after the return and later calls get the
    // same template object.
    static mfc::CMultiDocTemplate barGraph(
        118, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CBarGraphReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeBarGraphReportView));
    return barGraph;
}

mfc::CDocTemplate& RecipeCaloriesAndFatsTemplate()
{
    // The id 119 is also the one OpenPersonCaloriesAndFats passes, with the same frame class, so a
    // change to either belongs in both places.
    static mfc::CMultiDocTemplate caloriesAndFats(
        119, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CGraphReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeCaloriesAndFatsBarGraphReportView));
    return caloriesAndFats;
}

mfc::CDocTemplate& RecipePieChartsTemplate()
{
    // The pie charts open in the plain CChildFrame, while the other four graph reports have frame
    // classes made for reports.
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
    // Each View type has its own copy of this static. The arguments count only on the first call
    // for that View; later calls return the first template whatever they pass. The type argument
    // and the view class passed in must therefore name the same class.
    static mfc::CMultiDocTemplate person(
        id, "Person\n\nPerson\nPerson(*.per)\n.per\nPerson.Document\nPerson Document",
        KORVANA_RUNTIME_CLASS(CPersonDoc), frame, view);
    return person;
}

// Null when there is no application, no main window or no active document, and also when the
// active document is of another kind, since the cast then fails.
CPersonDoc* ActivePersonDocument()
{
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    return frame != nullptr ? dynamic_cast<CPersonDoc*>(frame->GetActiveDocument()) : nullptr;
}

} // namespace

// Both functions are copied into the command's handler, because the caller's temporaries are gone
// by the time the command runs. The document is looked up at that moment and not at registration,
// so one registration serves whichever document is in front.
void CGraphReportCommands::AddReportCommand(int id, const std::function<void(CRecipeDoc&)>& openRecipe,
                                            const std::function<void(CPersonDoc&)>& openPerson)
{
    OnCommand(id, [openRecipe, openPerson] {
        if (CRecipeDoc* recipe = ActiveRecipeDocument())
            openRecipe(*recipe);
        else if (CPersonDoc* person = ActivePersonDocument())
            openPerson(*person);
    });
    // Makes the same two lookups as the handler, so the command is enabled when the handler would
    // find a document. A missing comparison does not disable it: the bar graph and MyPlate
    // commands stay available and explain themselves with a message.
    OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) {
        ui->Enable(ActiveRecipeDocument() != nullptr || ActivePersonDocument() != nullptr);
    });
}

// The lambdas drop the view pointer that the openers return, since a command has no use for it;
// code that needs the view calls the static methods directly.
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
    // The test comes before any window is looked for, so without a comparison a bar graph window
    // that is already open is not brought forward either. A null return here means the user has
    // already been told why.
    if (!RecipeHasCompare(document.GetBaseFood())) {
        mfc::AfxMessageBox("You must select a profile to view the Bar Graph report.",
                           mfc::MB_OK | mfc::MB_ICONINFORMATION);
        return nullptr;
    }
    return OpenOrActivateView<CRecipeBarGraphReportView>(document, RecipeBarGraphTemplate());
}

CRecipeCaloriesAndFatsBarGraphReportView*
CGraphReportCommands::OpenRecipeCaloriesAndFats(CRecipeDoc& document)
{
    return OpenOrActivateView<CRecipeCaloriesAndFatsBarGraphReportView>(document,
                                                                        RecipeCaloriesAndFatsTemplate());
}

CRecipeSingleNutrientReportView* CGraphReportCommands::OpenRecipeSingleNutrient(CRecipeDoc& document)
{
    return OpenOrActivateView<CRecipeSingleNutrientReportView>(document, RecipeSingleNutrientTemplate());
}

CRecipeMyPyramidReportView* CGraphReportCommands::OpenRecipeMyPlate(CRecipeDoc& document)
{
    // Same condition as in OpenRecipeBarGraph, tested here so that direct callers get it as well
    // as the menu command.
    if (!RecipeHasCompare(document.GetBaseFood())) {
        mfc::AfxMessageBox("You must select a profile to view the My Plate report.",
                           mfc::MB_OK | mfc::MB_ICONINFORMATION);
        return nullptr;
    }
    return OpenOrActivateView<CRecipeMyPyramidReportView>(document, RecipeMyPlateTemplate());
}

CRecipeCaloriesAndFatsPieChartView* CGraphReportCommands::OpenRecipePieCharts(CRecipeDoc& document)
{
    return OpenOrActivateView<CRecipeCaloriesAndFatsPieChartView>(document, RecipePieChartsTemplate());
}

CPersonBarGraphReportView* CGraphReportCommands::OpenPersonBarGraph(CPersonDoc& document)
{
    // The view class is named three times and must agree: it sets the type returned, selects the
    // static template, and tells that template which view to create. The other person openers
    // follow the same pattern.
    return OpenOrActivateView<CPersonBarGraphReportView>(
        document,
        PersonTemplate<CPersonBarGraphReportView>(118, KORVANA_RUNTIME_CLASS(CBarGraphReportChildFrame),
                                                  KORVANA_RUNTIME_CLASS(CPersonBarGraphReportView)));
}

CPersonCaloriesAndFatsBarGraphReportView*
CGraphReportCommands::OpenPersonCaloriesAndFats(CPersonDoc& document)
{
    return OpenOrActivateView<CPersonCaloriesAndFatsBarGraphReportView>(
        document, PersonTemplate<CPersonCaloriesAndFatsBarGraphReportView>(
                      119, KORVANA_RUNTIME_CLASS(CGraphReportChildFrame),
                      KORVANA_RUNTIME_CLASS(CPersonCaloriesAndFatsBarGraphReportView)));
}

CPersonCaloriesAndFatsPieChartView* CGraphReportCommands::OpenPersonPieCharts(CPersonDoc& document)
{
    // Uses the same id 13120 and plain child frame as RecipePieChartsTemplate, but over a person
    // document.
    return OpenOrActivateView<CPersonCaloriesAndFatsPieChartView>(
        document, PersonTemplate<CPersonCaloriesAndFatsPieChartView>(
                      13120, KORVANA_RUNTIME_CLASS(CChildFrame),
                      KORVANA_RUNTIME_CLASS(CPersonCaloriesAndFatsPieChartView)));
}

CPersonSingleNutrientReportView* CGraphReportCommands::OpenPersonSingleNutrient(CPersonDoc& document)
{
    return OpenOrActivateView<CPersonSingleNutrientReportView>(
        document, PersonTemplate<CPersonSingleNutrientReportView>(
                      13117, KORVANA_RUNTIME_CLASS(CSingleNutrientReportChildFrame),
                      KORVANA_RUNTIME_CLASS(CPersonSingleNutrientReportView)));
}

CPersonMyPyramidReportView* CGraphReportCommands::OpenPersonMyPlate(CPersonDoc& document)
{
    // No comparison test here, unlike OpenRecipeMyPlate, so this opener shows no message of its
    // own.
    return OpenOrActivateView<CPersonMyPyramidReportView>(
        document,
        PersonTemplate<CPersonMyPyramidReportView>(530, KORVANA_RUNTIME_CLASS(CMyPyramidReportChildFrame),
                                                   KORVANA_RUNTIME_CLASS(CPersonMyPyramidReportView)));
}
