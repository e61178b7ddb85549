#pragma once
// What every document view of the program carries beside its view class:
// the frame title (item name, modified mark, disk file), the frame placement
// stored under the view's class name, the print-preview state, the print job
// title, and the report text of the export commands. Also the form-view base
// with the accelerators and help of its template.

#include "app/UlvoDialogHandler.h"
#include "platform/mfc/DocView.h"

#include <string>

namespace mfc {
class CFrameWnd;
}

class CUlvoView
{
public:
    CUlvoView(int titleFormatId, bool mainView);
    virtual ~CUlvoView();

    virtual bool IsViewValid() { return true; }
    virtual std::string GetViewText() { return {}; }
    // The item name, " *" when modified, " - " and the disk file when read
    // from one; formatted with the title format when there is one; set on
    // the parent frame.
    virtual void UpdateFrameTitle(mfc::CView* view);
    // The parent frame's text without the modified mark.
    virtual std::string GetDocumentTitle();
    // The view's report as text, cells separated by the separator.
    virtual std::string GetReportText(char separator) = 0;
    virtual void ViewHook() {}
    virtual void UpdateView() = 0;

    bool IsMainView() const { return m_mainView != 0; }
    bool IsInPrintPreview() const { return m_inPrintPreview != 0; }
    void SetInPrintPreview(bool on) { m_inPrintPreview = on ? 1 : 0; }
    bool IsPreviewClosing() const { return m_previewClosing != 0; }
    void SetPreviewClosing(bool on) { m_previewClosing = on ? 1 : 0; }
    void SetPreviewEndPending(bool on) { m_previewEndPending = on ? 1 : 0; }
    void SetParentFrame(mfc::CFrameWnd* frame) { m_parentFrame = frame; }
    bool IsPlacementTracked() const { return m_placementTracked != 0; }

    // Restores the frame's stored placement (application profile, section of
    // the view's class name, entry "Placement") and starts tracking it.
    void RestoreWindowPlacement(mfc::CView* view);
    // Stores the frame's placement once tracking has started.
    void SaveFramePlacement(mfc::CView* view);

    // The modal preview of the view's pages (see PrintPreview.h).
    bool DoPrintPreview(mfc::CView* view);
    void EndPrintPreview();
    // Before printing: the document's title becomes the print title; after
    // printing RestorePrintDocumentTitle puts the saved one back.
    void SetPrintDocumentTitle(mfc::CDocument* document);
    void RestorePrintDocumentTitle(mfc::CDocument* document);
    // Outside preview the print range is 1 to 65535.
    void PreparePrintInfo(mfc::CPrintInfo* info);

    // The document title, the report header and the report (tab-separated)
    // with the footer.
    std::string BuildExportText();
    // Appends the report text, after a line break when the text is not empty.
    int AppendExportText(std::string& text, int mode);
    // A cell of the export texts: quoted when it holds the separator, followed
    // by the separator, or by a line break when last.
    static std::string FormatCell(const std::string& cell, char separator, bool last);
    // Writes the report text into the file; tells the user the outcome.
    bool ExportReportToFile(const std::string& path);
    bool ExportReportToClipboard();

protected:
    int m_mainView;
    int m_placementTracked = 0;
    std::string m_savedDocumentTitle;
    mfc::CFrameWnd* m_parentFrame = nullptr;
    int m_titleFormatId;
    int m_inPrintPreview = 0;
    int m_previewClosing = 0;
    int m_previewEndPending = 0;
};

class CUlvoFormView : public mfc::CView, public CUlvoDialogHandler
{
    KORVANA_DECLARE_DYNAMIC(CUlvoFormView)
public:
    CUlvoFormView();
    explicit CUlvoFormView(int templateId);
    ~CUlvoFormView() override;

    // Loads the template's accelerators (no picture), then the view's update.
    void OnInitialUpdate() override;
    // A key pressed in the form, before the focused control.
    virtual bool PreTranslateMessage(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMessageMap();
};
