#pragma once
// What every document view of the program carries beside its view class:
// the frame title (item name, modified mark, disk file), the frame placement
// stored under the view's class name, the print-preview state, the print job
// title, and the report text of the export commands. Also the form-view base
// with the accelerators and help of its template.

#include "app/UlvoDialogHandler.h"
#include "foundation/types/LongVector.h"
#include "platform/mfc/DocView.h"

#include <string>
#include <vector>

class CBaseFoodInterface;
class CPreferences;
class CXTPReportControl;

namespace mfc {
class CDocument;
class CFrameWnd;
} // namespace mfc

// One intake day of a person's diet log, for the frame title.
struct CIntakeDayTitle
{
    std::string name;
    bool included = false;
};

// What the view base asks of an item document; the program's document bases
// implement it. A document without it is titled by its plain title.
class IUlvoItemDocument
{
public:
    virtual ~IUlvoItemDocument() = default;
    virtual std::string GetItemName() const = 0;
    // The exchange file the item was read from; empty for a database item.
    virtual std::string GetDiskFilePath() const { return {}; }
    // Person documents: the intake days of the diet log, in order.
    virtual bool IsPersonDocument() const { return false; }
    virtual std::vector<CIntakeDayTitle> GetIntakeDays() const { return {}; }
    // The item's record lock is held by another user.
    virtual bool IsLockedByOtherUser() const { return false; }
};

// The application operations the view bases call; the application object
// implements them. Without them a view does its own part only.
class IUlvoViewApplication
{
public:
    virtual ~IUlvoViewApplication() = default;
    // Whether the active view is its document's main view.
    virtual void SetActiveMainView(bool mainView) = 0;
    // The document of the view just activated.
    virtual void OnDocumentActivated(mfc::CDocument* document) = 0;
    // The menu bar back to the main menu, the main frame and bars refreshed.
    virtual void ResetMainMenu() = 0;
    // The nutrients-to-view selection, in its order.
    virtual CLongVector GetNutrientsToView() const = 0;
};

// The application's view operations; null when the application has none.
IUlvoViewApplication* GetViewApplication();

// The nutrients to view, in their order: the view application's when there is
// one, else the program's own selection; empty without either.
CLongVector GetApplicationNutrientsToView();

// The documents' views measure again for the printer (Print Setup).
void RefreshViewsForPrinter(const std::vector<mfc::CDocument*>& documents);

class CUlvoView
{
public:
    CUlvoView(int titleFormatId, bool mainView);
    virtual ~CUlvoView();

    virtual bool IsViewValid() { return true; }
    // Typing the view shows but has not yet written into its item (a field
    // not yet left, a page not yet validated). The document's open cell
    // editors count without the view's word (see CBaseFoodDocument).
    virtual bool HasPendingEdits() { return false; }
    // Before anything saves the item: the editing in front of the user ends
    // and what it shows is written into the item. False, with the reason
    // shown and the view as it was, when a value cannot be taken.
    virtual bool CommitPendingEdits() { return true; }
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
    // The item whose analysis Export Analysis writes; none in the base.
    virtual CBaseFoodInterface* GetAnalysisBaseFood() { return nullptr; }
    // After Print Setup chose another printer: views laid out for the printer
    // (the label views) measure again; nothing in the base.
    virtual void RefreshForPrinter() {}
    // The help topic of a view that is not a form of a template of its own
    // (0: the view has none, and F1 shows the contents).
    virtual int GetHelpContextId() const { return 0; }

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
    // On activation: tells the application whether this is a main view and
    // has the menu bar reset to the main menu.
    void ActivateViewMenu();

    // The modal preview of the view's pages (see PrintPreview.h); a report
    // header picture named in the preferences that does not exist is warned
    // about first.
    bool DoPrintPreview(mfc::CView* view);
    void EndPrintPreview();
    // Before printing: the document's title becomes the print title; after
    // printing RestorePrintDocumentTitle puts the saved one back.
    void SetPrintDocumentTitle(mfc::CDocument* document);
    void RestorePrintDocumentTitle(mfc::CDocument* document);
    // Outside preview: the print settings template when one is set (copied
    // whole, dialog included), else the program's print dialog with pages 1
    // to 65535. In preview the info stays as it is. Then, with a view, the
    // class library's print preparation (the dialog) runs and answers.
    bool PreparePrintInfo(mfc::CPrintInfo* info, mfc::CView* view = nullptr);
    // Set by a view for the duration of a print it starts with given settings.
    void SetPrintSettingsTemplate(const mfc::CPrintInfo* info) { m_printSettingsTemplate = info; }

    // The document title, the report header and the report (tab-separated)
    // with the footer, each text a cell.
    std::string BuildExportText();
    // Appends the report text, after a line break when the text is not empty.
    int AppendExportText(std::string& text, int mode);
    // A cell of the export texts: in double quotes, a quote inside doubled,
    // when it holds the separator, a quote or a line break (so a spreadsheet
    // reads it back whole); followed by the separator, or by a line break
    // when last.
    static std::string FormatCell(const std::string& cell, char separator, bool last);
    // The export command: with a document type whose report sections are all
    // unselected the user is told so; otherwise the save dialog, then the
    // report text into the chosen path with ".txt" (WriteReportFile).
    void ExportReportToFile(int documentType);
    // The save dialog of ExportReportToFile: 1 (export to a text file) with
    // the chosen path, 0 when cancelled.
    int SelectExportFile(std::string& path);
    // Writes the report text into the file; tells the user the outcome.
    bool WriteReportFile(const std::string& path);
    bool ExportReportToClipboard();
    // Asked before the report's text is exported or copied: true when there
    // is nothing to say, or the user answers the question (after what is to
    // be said) with Yes.
    virtual bool ConfirmReportExport(const std::string& question);
    // Export Analysis: the item's analysis into a text file the user chooses
    // (overwritten or appended, with or without a field-name line).
    void ExportAnalysis(CBaseFoodInterface* item);
    // The analysis of one item: the field-name line when asked, then the data
    // line (no line end), as Export Analysis writes them.
    static std::string BuildAnalysisText(CBaseFoodInterface& item, const CLongVector& nutrientKeys,
                                         bool fieldNames);
    // The text of a report control's displayed rows from the first row on:
    // cells of the columns first .. end - 1, indented four blanks per tree level.
    static std::string GetReportControlText(CXTPReportControl* control, char separator, int firstColumn,
                                            int columnEnd, int firstRow);
    // Creates or truncates the file with the text; on failure tells the user
    // "Could not write data to <path>." and answers false.
    static bool WriteTextFile(const std::string& path, const std::string& text);

protected:
    int m_mainView;
    int m_placementTracked = 0;
    std::string m_savedDocumentTitle;
    mfc::CFrameWnd* m_parentFrame = nullptr;
    int m_titleFormatId;
    int m_inPrintPreview = 0;
    int m_previewClosing = 0;
    int m_previewEndPending = 0;
    const mfc::CPrintInfo* m_printSettingsTemplate = nullptr;

private:
    void InstallPrintSettings(mfc::CPrintInfo* info);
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

private:
    void BuildMessageMap();
};
