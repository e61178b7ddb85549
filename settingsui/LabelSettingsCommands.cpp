#include "settingsui/LabelSettingsCommands.h"

#include "app/UlvoApp.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelview/LabelView.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settingsui/LabelSettingsSheet.h"

#include <memory>

namespace {

CLabelViewBase* ActiveLabelView()
{
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    return frame != nullptr ? dynamic_cast<CLabelViewBase*>(frame->GetActiveView()) : nullptr;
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
    if (sheet->DoModal() != mfc::IDOK)
        return false;
    label->RebuildNutrientRows();
    if (mfc::CDocument* document = view.GetDocument()) {
        document->SetModifiedFlag(true);
        document->UpdateAllViews(nullptr);
    } else {
        view.UpdateView();
    }
    return true;
}
