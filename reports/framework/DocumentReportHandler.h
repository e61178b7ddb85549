#pragma once
// The base of the document report handlers (recipe, person, ingredient):
// the handler that owns a document's section list, makes the sections and
// their controls, refreshes them on document updates and collects their
// export text.

#include "platform/win/WinTypes.h"
#include "reports/framework/ReportHandler.h"

#include <memory>
#include <string>

class CReportDocumentHandler;
class CReportSectionList;
class QWidget;

namespace gdi {
class CDC;
} // namespace gdi
namespace mfc {
class CDocument;
} // namespace mfc

class CDocumentReportHandler : public CReportHandler, public IDocumentReportHandler
{
public:
    CDocumentReportHandler();
    ~CDocumentReportHandler() override;
    CDocumentReportHandler(const CDocumentReportHandler&) = delete;
    CDocumentReportHandler& operator=(const CDocumentReportHandler&) = delete;

    CDocumentReportHandler* AsDocumentReportHandler() override { return this; }
    // The embedded report document handler.
    virtual CReportDocumentHandler* GetDocumentHandler() = 0;
    // Binds the document and makes the first section current on the
    // window's own control (the control the window shows it on).
    virtual void InitializeReport(mfc::CDocument* document, CReportControl* control);
    // The section the window shows; 0 none.
    virtual int GetFirstSectionId() const { return 0; }
    mfc::CDocument* GetDocument();
    // Null for an id the handler does not know.
    CReportSection* CreateSection(int sectionId) override = 0;
    // A plain report control for the section.
    CReportControl* CreateReportControl(int sectionId) override;

    // The installed section list, else the embedded one.
    CReportSectionList& GetSectionList();
    // Takes ownership.
    void InstallSectionList(std::unique_ptr<CReportSectionList> list);

    // Refreshes the sections with the hint.
    void Update(std::uint32_t hint) override;
    // The text of the sections the preferences select for the document's
    // type, in their order.
    std::string GetExportText(gdi::CDC* dc, const RECT& rect, QWidget* parent, int flags);

private:
    std::unique_ptr<CReportSectionList> m_sections;
    std::unique_ptr<CReportSectionList> m_installed;
};

// The column handler a document report installs: the columns are those of
// the section that is current in the handler's section list.
class CDocumentReportColumnHandler : public CColumnHandler
{
public:
    explicit CDocumentReportColumnHandler(CDocumentReportHandler* handler) : m_handler(handler) {}
    // Runs the current section's column update; nothing without one.
    void AddColumns(CXTPReportControl* control) override;

private:
    CDocumentReportHandler* m_handler;
};

class IDocumentReportControlHandler
{
public:
    virtual ~IDocumentReportControlHandler() = default;
    // The document report the section belongs to.
    virtual CDocumentReportHandler* GetDocumentReportHandler() = 0;
};

// The base of the handler of one section of a document report.
class CDocumentReportControlHandler : public CReportControlHandler, public IDocumentReportControlHandler
{
public:
    explicit CDocumentReportControlHandler(CDocumentReportHandler* handler) : m_documentHandler(handler) {}
    CDocumentReportHandler* GetDocumentReportHandler() override { return m_documentHandler; }

private:
    CDocumentReportHandler* m_documentHandler;
};
