/*
 * Walks from the application to its main window to the active document; the cast turns a document
 * of another kind into null.
 */
#include "app/ActiveRecipeDocument.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "platform/mfc/Frames.h"

CRecipeDoc* ActiveRecipeDocument()
{
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    return frame != nullptr ? dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument()) : nullptr;
}
