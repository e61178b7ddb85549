/*
 * Opens the label settings sheet for the active view, label document or recipe and carries an
 * accepted result into the document. Each route builds a sheet, adds its pages, picks the start
 * page and runs it modally; the pages must be added before one can be picked. For a label view or
 * label document the sheet edits the label itself and restores it on Cancel, while a recipe is
 * edited through a clone that is copied back on OK. After OK the nutrient rows are rebuilt before
 * the views are told to redraw. The page last used is shared by all routes.
 */
#include "settingsui/LabelSettingsCommands.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewObjects.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settingsui/LabelSettingsSheet.h"
#include "settingsui/ObjectPropertiesPages.h"

#include <exception>
#include <memory>

namespace {

// Null when there is no application or main window, or when the active view is not a label view.
CLabelViewBase* ActiveLabelView()
{
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    return frame != nullptr ? dynamic_cast<CLabelViewBase*>(frame->GetActiveView()) : nullptr;
}

// The page the label settings were left on last time they ended with OK.
int& RememberedPage()
{
    // Lives as long as the program and holds an index, not a page. Recipe and label document
    // sheets differ only in their first page when filled with AddPages(false), so an index means
    // the same page in both.
    static int page = 0;
    return page;
}

void DocumentChanged(mfc::CDocument& document)
{
    document.SetModifiedFlag(true);
    // A null sender leaves no view out of the update.
    document.UpdateAllViews(nullptr);
}

} // namespace

CLabelSettingsCommands::CLabelSettingsCommands()
{
    BeginMessageMap();
    OnCommand(ID_LABEL_SETTINGS, [] {
        if (CLabelViewBase* view = ActiveLabelView())
            RunLabelSettingsSheet(*view);
    });
    OnUpdateCommandUI(ID_LABEL_SETTINGS, [](mfc::CCmdUI* ui) {
        CLabelViewBase* view = ActiveLabelView();
        ui->Enable(view != nullptr && view->GetLabelInterface() != nullptr);
    });
    OnCommand(ID_RECIPE_LABEL_SETTINGS, [] { ShowLabelSettings(0); });
    // Stays enabled whatever is active; ShowLabelSettings returns false without opening a sheet
    // when no recipe or label is found.
    OnUpdateCommandUI(ID_RECIPE_LABEL_SETTINGS, [](mfc::CCmdUI* ui) { ui->Enable(true); });
}

void CLabelSettingsCommands::SelectStartPage(CLabelSettingsSheetXTP& sheet, int objectType)
{
    if (objectType != 0) {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (dynamic_cast<CLabelSettingsObjectPropertiesXTP*>(sheet.GetPage(i)) != nullptr) {
                // The object type is set before the page is activated, so it is already known when
                // the page comes up.
                sheet.SetObjectTypeToShow(objectType);
                sheet.SetActivePage(i);
                return;
            }
    }
    // Reached also when an object was asked for but no page can show it. Index 0 needs no call, as
    // the sheets start there, and an index past the last page is ignored.
    if (RememberedPage() > 0 && RememberedPage() < sheet.GetPageCount())
        sheet.SetActivePage(RememberedPage());
}

bool CLabelSettingsCommands::RunLabelSettingsSheet(CLabelViewBase& view)
{
    CLabelInterface* label = view.GetLabelInterface();
    if (label == nullptr)
        return false;
    std::unique_ptr<CLabelSettingsSheetXTP> sheet;
    if (view.GetLabelViewKind() == 1)
        sheet = std::make_unique<CLabelDocumentLabelPropertySheetXTP>(label, view.window());
    else
        sheet = std::make_unique<CRecipeDocumentLabelPropertySheetXTP>(label, view.window());
    sheet->AddPages(false);
    // With an object selected the sheet opens on that object's properties.
    const CLabelViewObject* selected = view.GetSelectedObject();
    const int objectType = selected != nullptr ? selected->GetObjectType() : 0;
    SelectStartPage(*sheet, objectType);
    if (sheet->DoModal() != mfc::IDOK)
        return false;
    // A sheet opened for an object started on a page the user did not choose, so it does not
    // replace the remembered one.
    if (objectType == 0)
        RememberedPage() = sheet->GetActivePageAtOK();
    // Must come before the views update, or they would draw the rows of the old settings.
    label->RebuildNutrientRows();
    if (mfc::CDocument* document = view.GetDocument())
        DocumentChanged(*document);
    else
        view.UpdateView();
    return true;
}

bool CLabelSettingsCommands::ShowLabelSettings(int objectType)
{
    CUlvoApp* app = GetUlvoApp();
    mfc::CDocument* document = app != nullptr ? app->GetActiveDocument() : nullptr;
    if (auto* recipe = dynamic_cast<CRecipeDoc*>(document))
        return RunRecipeLabelSettings(*recipe, objectType);
    auto* labelDocument = dynamic_cast<CLabelDoc*>(document);
    auto* label =
        labelDocument != nullptr ? dynamic_cast<CLabelInterface*>(labelDocument->GetBaseFood()) : nullptr;
    // A label found here implies a non-null application, so it is used below without another test.
    if (label == nullptr)
        return false;
    // The sheet gives the label back what it had when it is cancelled.
    CLabelDocumentLabelPropertySheetXTP sheet(label, app->GetMainWidget());
    sheet.AddPages(false);
    SelectStartPage(sheet, objectType);
    if (sheet.DoModal() != mfc::IDOK)
        return false;
    if (objectType == 0)
        RememberedPage() = sheet.GetActivePageAtOK();
    label->RebuildNutrientRows();
    DocumentChanged(*labelDocument);
    return true;
}

bool CLabelSettingsCommands::RunRecipeLabelSettings(CRecipeDoc& document, int objectType)
{
    CBaseFoodInterface* recipe = document.GetBaseFood();
    if (recipe == nullptr)
        return false;
    try {
        std::unique_ptr<CBaseFoodInterface> clone = recipe->Clone();
        if (clone == nullptr)
            return false;
        const CItemKey key = clone->GetItemKey();
        // The proxy works on the clone through a plain pointer. Declaration order matters: the
        // sheet goes first, then the proxy, then the clone they both depend on.
        CLabelProxy label(key.GetKey(), key.GetYieldKey(), key.GetDataType(), clone.get());
        // Read before the sheet runs, because its pages write into this label; afterwards the old
        // country and type could not be compared.
        const int country = label.GetCountry();
        const int labelType = label.GetLabelType();
        CUlvoApp* app = GetUlvoApp();
        CRecipeDocumentLabelPropertySheetXTP sheet(&label, app != nullptr ? app->GetMainWidget() : nullptr);
        sheet.AddPages(false);
        SelectStartPage(sheet, objectType);
        // On Cancel the clone is simply dropped; the document's recipe was never written.
        if (sheet.DoModal() != mfc::IDOK)
            return false;
        if (objectType == 0)
            RememberedPage() = sheet.GetActivePageAtOK();
        label.RebuildNutrientRows();
        if (!recipe->CopyFrom(*clone))
            return false;
        // The document's label over the copied recipe.
        if (CLabelProxy* own = document.GetLabelProxy()) {
            // The comparison follows the copy, so the document's label is set against the values
            // from before the sheet. Changing the country from the United States to Canada turns
            // automatic sizing on; changing only a nutrient option leaves the sizing setting
            // alone.
            if (own->GetCountry() != country || own->GetLabelType() != labelType)
                own->SetProgramCalculatesLabelSize(true);
            // The rebuild above was for the temporary proxy; the document's own label needs its
            // rows rebuilt too before its views redraw.
            own->RebuildNutrientRows();
        }
        DocumentChanged(document);
        return true;
    } catch (const std::exception& failure) {
        mfc::AfxMessageBox(std::string("Error occurred : ") + failure.what(), mfc::MB_OK | mfc::MB_ICONERROR);
    } catch (...) {
        mfc::AfxMessageBox("Error occurred : Unknown error. ", mfc::MB_OK | mfc::MB_ICONERROR);
    }
    return false;
}
