#pragma once
// Report views over the report control. CReportControlView gives the
// control the program's look, keeps each view class's column layout in
// "ReportControls.xml" and prints through the program's page model: the
// page header and footer of the preferences, a body printed by report
// sections, page starts, margins and scale. A document report view prints
// the sections the preferences select for its document type; a stand-alone
// report view prints as the one section it stands for.

#include "app/UlvoView.h"
#include "foundation/types/LongVector.h"
#include "platform/gdi/DC.h"
#include "platform/mfc/DocView.h"
#include "reports/framework/PDFPrinter.h"
#include "reports/framework/ReportHandler.h"

#include <memory>
#include <string>
#include <vector>

class CReportControl;
class CReportsPrinter;
class QImage;
class QPagedPaintDevice;

// Export of a document's item as an exchange file.
constexpr int ID_REPORT_EXPORT_ITEM = 33000;

// A page turned to black and white: a pixel darker than the contrast
// (clamped to 0..255) becomes black, any other white.
void ConvertToBlackAndWhite(QImage& image, int contrast);

// A preference margin in inches as thousandths of an inch, truncated.
int MarginToThousandths(double inches);
// The section ids a document type prints, in the preferences' order: the
// two calories-and-fats bar graphs (18, 53) stand for their two halves.
CLongVector ExpandPrintSectionIds(const CLongVector& selected);

class CReportControlView : public mfc::CView, public CUlvoView
{
    KORVANA_DECLARE_DYNAMIC(CReportControlView)
public:
    CReportControlView();
    CReportControlView(int captionFormatId, bool mainView, int repeatedColumns);
    ~CReportControlView() override;

    // The control in use: another one attached to the view, else its own.
    CReportControl* GetReportControl() const;
    // Shows another control (null: the view's own again); not taken over.
    void AttachReportControl(CReportControl* control);

    // The document report handler behind the view; the base says a
    // programmer error happened and answers null.
    virtual CDocumentReportHandler* GetDocumentReportHandler();
    virtual int GetTitleTextId();
    // Pages that show the section get the page header and footer.
    virtual bool PrintsPageHeader(int) { return true; }
    virtual bool IsColumnBreak(int, bool) { return false; }
    // Decides on each page whether printing goes on.
    virtual void PrepareContinuation(gdi::CDC& dc, mfc::CPrintInfo& info);
    virtual bool IsDocumentView() const { return false; }
    virtual void SetupReportControl();
    virtual void SaveLayout();
    virtual void LoadLayout();
    // The page's body: the next row, -1, or -2 and lower when no page
    // follows. With sectionId only asks which section the page shows.
    virtual int PrintPageBody(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int* sectionId);
    virtual int PrintPageContent(gdi::CDC& dc, mfc::CPrintInfo& info, const RECT& rect);
    virtual void PrintPage(gdi::CDC& dc, mfc::CPrintInfo& info, const RECT& rect);
    virtual bool PrintPreview();
    // The document catches up with what is stored before an output (what,
    // in a word: "Print"); false when the user chose not to make it.
    bool CatchUpForOutput(const std::string& what);
    virtual void UpdateDockingPanes() {}

    // The print steps on a device context of the printer (or of a page
    // picture): begin, per page prepare and print, end.
    virtual void BeginPrinting(gdi::CDC* dc, mfc::CPrintInfo* info);
    void PrepareDC(gdi::CDC& dc, mfc::CPrintInfo* info);
    void PrintOnDC(gdi::CDC& dc, mfc::CPrintInfo* info);
    virtual void EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info);
    // The pages of the info's range onto the device (a printer or a PDF
    // file), as the print loop prints them, with progress and Cancel once
    // the job runs for a moment. False when nothing could be printed or the
    // user cancelled. pageCount, when not 0, is the report's page count found
    // before the job (the print dialog counts them): the progress names the
    // pages a range without an end prints out of it.
    bool PrintOnto(QPagedPaintDevice& device, mfc::CPrintInfo& info, unsigned pageCount = 0);
    // What the run's sections will not hold on the printer (begun on dc),
    // for the pages of the info's range; asked before the first page prints.
    virtual std::string GetPrintWarnings(gdi::CDC& dc, const mfc::CPrintInfo& info);

    // The class library's print loop reaches the steps through pictures of
    // the pages (print preview and the page count).
    void OnBeginPrinting(QPainter* painter, mfc::CPrintInfo* info) override;
    void OnPrepareDC(QPainter* painter, mfc::CPrintInfo* info) override;
    void OnPrint(QPainter* painter, mfc::CPrintInfo* info) override;
    void OnEndPrinting(QPainter* painter, mfc::CPrintInfo* info) override;
    void OnEndPrintPreview(QPainter* painter, mfc::CPrintInfo* info) override;

    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    // The control's column captions, then its displayed rows (children
    // indented), cells joined by the separator.
    std::string GetReportText(char separator) override;
    void UpdateView() override;
    void OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView) override;

    // Print (57607, 57608) and print to PDF (32804): the print job onto the
    // report printer. False when it was not printed.
    virtual bool PrintReport();
    bool PrintReportToPDF();
    // Export Report to File (56019) and to Clipboard (56020); a document
    // view asks for the report sections of its document type first.
    void ExportReportToFileCommand();
    CPDFPrinter* GetPDFPrinter() { return &m_pdfPrinter; }

    // Black-and-white printing: each page is drawn on a picture, turned to
    // black and white with the contrast and then copied to the page.
    void SetBlackWhitePrinting(bool on, int contrast = 128)
    {
        m_blackWhite = on;
        m_blackWhiteContrast = contrast;
    }
    bool IsBlackWhitePrinting() const { return m_blackWhite; }
    int GetBlackWhiteContrast() const { return m_blackWhiteContrast; }

    // The margins of the print options, thousandths of an inch.
    RECT GetMargins() const { return m_margins; }
    const std::vector<unsigned>& GetPageStarts() const { return m_pageStarts; }
    // True once a run laid the pages out to the report's last page; a run
    // cancelled or given a range stops before and leaves the starts of the
    // pages it reached only, which no later run may take for the report.
    bool ArePagesLaidOutWhole() const { return m_pagesWhole; }
    // The view's column layouts file in the user data folder.
    static std::string LayoutFilePath();
    // The view's section of the layouts file: its class name.
    virtual std::string GetLayoutSectionName() const;

protected:
    // Stand-alone views with pages of their own say whether they can lay out
    // pages up to the page; views printing through sections cannot.
    virtual bool CanPaginateTo(unsigned) { return false; }
    void hideEvent(QHideEvent* event) override;
    CReportsPrinter& GetViewReportsPrinter() { return *m_printer; }

private:
    void RegisterCommands();
    void ApplyLook();
    void PrintBlackWhitePage(gdi::CDC& dc, mfc::CPrintInfo& info);

    std::unique_ptr<CReportControl> m_ownControl;
    CReportControl* m_attached = nullptr;
    int m_repeatedColumns = 0;
    std::unique_ptr<CReportsPrinter> m_printer;
    CPDFPrinter m_pdfPrinter;
    bool m_printCancelled = false;
    // The job could not begin on its printer or file.
    bool m_printNotStarted = false;
    // The last job's device finished its pages (its file was closed whole).
    bool m_printEnded = false;
    RECT m_margins{};
    std::vector<unsigned> m_pageStarts;
    bool m_pagesWhole = false;
    // The device context of the page pictures the class library's loop
    // prints through.
    struct PagePicture;
    std::unique_ptr<PagePicture> m_picture;
    bool m_blackWhite = false;
    int m_blackWhiteContrast = 128;
    // The black-and-white page, kept while the page size stays the same.
    std::unique_ptr<PagePicture> m_blackWhitePage;
    bool m_drawingBlackWhitePage = false;
};

// The base of the stand-alone report views: each prints as the one section
// it stands for, made for the run by the document's report.
class CReportsReportControlView : public CReportControlView, public IPrintReportView
{
    KORVANA_DECLARE_DYNAMIC(CReportsReportControlView)
public:
    CReportsReportControlView() = default;
    CReportsReportControlView(int captionFormatId, bool mainView, int repeatedColumns)
        : CReportControlView(captionFormatId, mainView, repeatedColumns)
    {
    }

    mfc::CView* GetView() override { return this; }
    int GetDocumentType() const override;
    CPDFPrinter* GetPDFPrinter() override { return CReportControlView::GetPDFPrinter(); }
    void SetPageRange(int from, int to) override;
    void FillSectionList(QListWidget* list) override;
    unsigned CalculatePageRange(mfc::CPrintInfo& info, std::string& fromText, std::string& toText,
                                CIProgressDisplay* progress) override;
    // The handler of the document's first view (its document report).
    CDocumentReportHandler* GetDocumentReportHandler() override;
    virtual void AddSectionIds(CLongVector& ids) { ids.Add(GetReportSectionId()); }

    bool OnPreparePrinting(mfc::CPrintInfo* info) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CPrintInfo* info) override;
    int PrintPageBody(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int* sectionId) override;
    void EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info) override;
    std::string GetPrintWarnings(gdi::CDC& dc, const mfc::CPrintInfo& info) override;
};

// The first view of a recipe, person or ingredient document: its report
// control on screen, every selected section of the document report in print,
// preview and text export.
class CDocumentReportControlView : public CReportControlView, public IPrintReportView
{
    KORVANA_DECLARE_DYNAMIC(CDocumentReportControlView)
public:
    CDocumentReportControlView();
    CDocumentReportControlView(int captionFormatId, int repeatedColumns);

    mfc::CView* GetView() override { return this; }
    int GetDocumentType() const override { return 0; }
    CPDFPrinter* GetPDFPrinter() override { return CReportControlView::GetPDFPrinter(); }
    bool HasSectionList() const override { return true; }
    void SetPageRange(int from, int to) override;
    void FillSectionList(QListWidget* list) override;
    unsigned CalculatePageRange(mfc::CPrintInfo& info, std::string& fromText, std::string& toText,
                                CIProgressDisplay* progress) override;
    CDocumentReportHandler* GetDocumentReportHandler() override { return nullptr; }
    bool IsDocumentView() const override { return true; }
    // The page sections print without page header and footer.
    bool PrintsPageHeader(int sectionId) override;
    void PrepareContinuation(gdi::CDC&, mfc::CPrintInfo&) override {}

    virtual CReportControlHandler* GetReportHandler() { return nullptr; }
    virtual QWidget* GetFormView() { return nullptr; }
    virtual void SelectSection(int) {}
    virtual const CLongVector* GetSelectedSectionIds() { return nullptr; }

    // The ids the preferences select for the type, the bar-graph pairs expanded.
    CLongVector GetPrintSectionIds(int documentType) const;
    // The text of every selected section, for the report's text export.
    std::string GetSectionsText(int flags);
    // What the selected sections' texts hold that the label marks is asked
    // about once before they go out.
    bool ConfirmReportExport(const std::string& question) override;

    bool OnPreparePrinting(mfc::CPrintInfo* info) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CPrintInfo* info) override;
    int PrintPageBody(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int* sectionId) override;
    void EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info) override;
    std::string GetPrintWarnings(gdi::CDC& dc, const mfc::CPrintInfo& info) override;
    bool PrintPreview() override;

    // Export (33000): the document's item as an exchange file, telling the
    // user how it went. False when nothing was written.
    bool ExportItemToFile(const std::string& path);

private:
    void RegisterExportCommand();
};

// The preparation of a report view's print job: outside preview the
// print-report dialog becomes the job's dialog with pages 1 to 65535; when
// the view prints to PDF the file is asked for. False abandons the job.
bool PrepareReportPrintJob(CReportPrintOptions& options, mfc::CPrintInfo& info, IPrintReportView& view,
                           bool inPreview, const std::string& title);
