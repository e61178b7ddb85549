#pragma once
// Report sections: the titled parts a document report prints one after
// another (the item's information, its items, its nutrients, ...). A
// section takes part in printing page by page through PrintSectionPage; a
// control section shows its content in a report control of its own and
// prints it through its report printer, repeating its title with " cont."
// on the pages it continues on.

#include "platform/gdi/DC.h"
#include "printing/ReportsPrinter.h"
#include "reports/framework/ReportHandler.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class CDocumentReportHandler;
class QWidget;

namespace mfc {
class CDocument;
struct CPrintInfo;
} // namespace mfc

// Section flags.
constexpr int kSectionHasControl = 1;
// A page section begins only at the top of a page.
constexpr int kPageSection = 2;

// The answers of PrintSectionPage.
enum SectionPageStep
{
    kSectionNotStarted = 0,
    kSectionPageFull = 1,
    kSectionDoneWithPage = 2,
    kSectionFound = 3
};

class CReportSection
{
public:
    // Ids 21 and 56 (the two MyPlate sections) are page sections whatever
    // the flags say; a page section may not start until the section list
    // finds an empty page.
    CReportSection(int id, std::string title, int flags);
    virtual ~CReportSection() = default;
    CReportSection(const CReportSection&) = delete;
    CReportSection& operator=(const CReportSection&) = delete;

    // The handler that builds the section's content; none here.
    virtual CReportControlHandler* GetReportHandler() { return nullptr; }
    // Whether the preferences select the section for printing.
    virtual bool IsSelected(int) { return false; }
    virtual bool HasContent() { return true; }
    virtual void Refresh(std::uint32_t) {}
    // A print or export run begins: the section is not started, not ended
    // and included.
    virtual void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view);
    virtual void EndPrinting(gdi::CDC*, mfc::CPrintInfo*) {}
    // Asked once the run has begun on the printer, before any page prints:
    // what the section's pages will not hold on it, to be said (and the
    // print given up) before a file is written; empty when they hold it.
    virtual std::string GetPrintWarning(gdi::CDC&) { return {}; }
    // Asked before the section's text is exported or copied: what the text
    // holds that is to be said first; empty when nothing.
    virtual std::string GetExportWarning() { return {}; }
    virtual std::string GetExportText(int) { return {}; }
    virtual bool CanStartOnPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int& result);
    // Prints the section's share of the page; the next row or a status.
    virtual int PrintBody(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished) = 0;
    virtual void SetStartPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int& result);
    virtual std::string GetTitle() const { return m_title; }

    // The page step (0 to 3, see SectionPageStep). rect is the page's
    // remaining content rectangle, top the page's top before any section
    // printed on it; with sectionId the call only asks which section the
    // page shows.
    int PrintSectionPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, bool repaginating, int top,
                         int& result, int* sectionId);

    int GetId() const { return m_id; }
    int GetFlags() const { return m_flags; }
    bool IsPageSection() const { return (m_flags & kPageSection) != 0; }
    bool HasControl() const { return (m_flags & kSectionHasControl) != 0; }
    bool GetMayStart() const { return m_mayStart; }
    void SetMayStart(bool mayStart) { m_mayStart = mayStart; }
    unsigned GetStartPage() const { return m_startPage; }
    void SetStartPageNumber(unsigned page) { m_startPage = page; }
    unsigned GetEndPage() const { return m_endPage; }
    void SetEndPage(unsigned page) { m_endPage = page; }
    bool IsIncluded() const { return m_included; }
    void SetIncluded(bool included) { m_included = included; }
    void SetTitle(const std::string& title) { m_title = title; }

private:
    int m_id;
    bool m_mayStart = true;
    unsigned m_startPage = 0;
    unsigned m_endPage = 0;
    bool m_included = true;
    int m_flags;
    std::string m_title;
};

class CReportControlSection : public CReportSection
{
public:
    CReportControlSection(CDocumentReportHandler* handler, int id, std::string title, int repeatedColumns,
                          bool captions, bool frame);
    // Deletes the section's control unless its window is gone already.
    ~CReportControlSection() override;

    bool HasContent() override;
    void Refresh(std::uint32_t hint) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    bool CanStartOnPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int& result) override;
    int PrintBody(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished) override;
    void SetStartPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int& result) override;

    // The section look: column style 4, grey grid colour, no grid lines,
    // the report font.
    virtual void SetupReportControl();
    virtual void UpdateColumns() {}
    virtual void UpdateRecords() {}
    // Columns first when the hint asks, then records when there are columns.
    virtual void Update(std::uint32_t hint);
    // Leading rows that must fit under the title for the section to begin.
    virtual int GetRowsKeptWithTitle() const { return 3; }
    virtual int PrintRows(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished);

    CReportControl* GetReportControl() const { return m_control.data(); }
    // Takes ownership (null releases the control without deleting it).
    void SetReportControl(CReportControl* control) { m_control = control; }
    CDocumentReportHandler* GetDocumentReportHandler() const { return m_handler; }
    CReportsPrinter& GetReportsPrinter() { return m_printer; }
    int GetRepeatedColumns() const { return m_repeatedColumns; }
    bool PrintsCaptions() const { return m_captions; }
    bool PrintsFrame() const { return m_frame; }

    // The report font of the preferences as text and caption font of the control.
    void ApplyReportFont();

protected:
    // Prints the source's share of the page in the report font; a section
    // that prints its control through a source of its own calls it from
    // PrintRows.
    int PrintSourceRows(IReportPrintSource& source, gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect,
                        bool& finished);
    // The source the rows print through. The page-start check measures with
    // the same source, so a section whose rows are taller on paper (bars)
    // is not begun where its first rows do not fit.
    virtual std::unique_ptr<IReportPrintSource> CreatePrintSource(CReportControl& control);
    // The source of the print job under way, made once when the section is
    // placed: it measures every row's columns and heights, which a large
    // report would otherwise do again for each of its pages. Made anew when
    // the rows change or the control is another.
    IReportPrintSource& JobPrintSource(CReportControl& control);

private:
    std::string PageTitle(const mfc::CPrintInfo& info) const;

    CDocumentReportHandler* m_handler;
    QPointer<CReportControl> m_control;
    int m_repeatedColumns;
    bool m_frame;
    bool m_captions;
    CReportsPrinter m_printer;
    std::unique_ptr<IReportPrintSource> m_jobSource;
    const CReportControl* m_jobSourceControl = nullptr;
};

// The preferred print scale: (PrintScale + 1) x 0.25.
double ReportPrintScale();
