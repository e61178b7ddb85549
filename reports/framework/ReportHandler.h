#pragma once
// Report handlers: what fills a report control. A handler owns the column
// handler of its control (one column-properties object per column), turns
// the model into records, keeps the columns' widths across a column rebuild
// and runs the update road whenever its view is told to update.

#include "foundation/types/LongVector.h"
#include "reports/framework/ColumnProperties.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CReportSection;
class CReportControl;
class IReportControlHandler;
class QAction;
class QContextMenuEvent;
class QMenu;

// The hint bit that rebuilds the columns before the records.
constexpr std::uint32_t kUpdateColumnsHint = 0x10000000;
// Item edits in a foodlist report.
constexpr std::uint32_t kFoodlistItemEditHint = 0x10000001;
// The toolkit's column-header style the handlers install.
constexpr int kReportColumnStyle = 4;

class CDocumentReportHandler;

// What a document report makes for its sections (document report handlers).
class IDocumentReportHandler
{
public:
    virtual ~IDocumentReportHandler() = default;
    // The handler that implements the interface.
    virtual CDocumentReportHandler* AsDocumentReportHandler() = 0;
    // 1 ingredient, 2 recipe, 3 person; 0 when unknown.
    virtual int GetDocumentType() const { return 0; }
    virtual CReportSection* CreateSection(int sectionId) = 0;
    virtual CReportControl* CreateReportControl(int sectionId) = 0;
};

class CDocumentReportHandler;
class CIProgressDisplay;
class CPDFPrinter;
class QListWidget;
namespace mfc {
class CView;
struct CPrintInfo;
} // namespace mfc

// The report view a handler prints and exports for: what the print dialog,
// print to PDF and the page count reach a printable view through.
class IPrintReportView
{
public:
    virtual ~IPrintReportView() = default;
    virtual mfc::CView* GetView() = 0;
    // 1 ingredient, 2 recipe, 3 person; 0 without a document.
    virtual int GetDocumentType() const = 0;
    // The section a stand-alone view prints as; 0 for the others.
    virtual int GetReportSectionId() const { return 0; }
    virtual CPDFPrinter* GetPDFPrinter() = 0;
    // Whether the print dialog offers the report's sections.
    virtual bool HasSectionList() const { return false; }
    // The pages a preview shows; clears the repaginate flag.
    virtual void SetPageRange(int from, int to) = 0;
    // The dialog's list: one checkable item per section of the document
    // type, its id as item data.
    virtual void FillSectionList(QListWidget* list) = 0;
    // Counts the pages on the info's printer and writes "1" and the count.
    virtual unsigned CalculatePageRange(mfc::CPrintInfo& info, std::string& fromText, std::string& toText,
                                        CIProgressDisplay* progress) = 0;
    // Null when the view shows no document report.
    virtual CDocumentReportHandler* GetDocumentReportHandler() = 0;
};

// The state of a print job in progress.
class CReportPrintOptions
{
public:
    IPrintReportView* GetPrintView() const { return m_view; }
    void SetPrintView(IPrintReportView* view) { m_view = view; }
    bool IsPreviewAllowed() const { return m_previewAllowed != 0; }
    void SetPreviewAllowed(bool allowed) { m_previewAllowed = allowed ? 1 : 0; }
    int GetFirstPage() const { return m_firstPage; }
    int GetLastPage() const { return m_lastPage; }
    void SetPageRange(int first, int last)
    {
        m_firstPage = first;
        m_lastPage = last;
    }
    bool IsCounting() const { return m_counting != 0; }
    void SetCounting(bool counting) { m_counting = counting ? 1 : 0; }
    // Set when the page starts must be worked out again (a section was
    // refreshed, a row expanded); cleared when a page range is handed over.
    bool IsRepaginate() const { return m_repaginate != 0; }
    void SetRepaginate(bool repaginate) { m_repaginate = repaginate ? 1 : 0; }

private:
    IPrintReportView* m_view = nullptr;
    int m_repaginate = 1;
    int m_previewAllowed = 1;
    int m_firstPage = -1;
    int m_lastPage = -1;
    int m_counting = 1;
};

// The print and export state of a handler's view.
class CPrintExportReportHandler
{
public:
    virtual ~CPrintExportReportHandler() = default;
    IPrintReportView* GetPrintView() const { return m_view; }
    void SetPrintView(IPrintReportView* view) { m_view = view; }
    CReportPrintOptions& GetPrintOptions() { return m_options; }

private:
    IPrintReportView* m_view = nullptr;
    CReportPrintOptions m_options;
};

class IReportHandler
{
public:
    virtual ~IReportHandler() = default;
    virtual void Update(std::uint32_t hint) = 0;
};

class CReportHandler : public IReportHandler
{
public:
    // What the view's document report makes; null without a view or a document report.
    virtual CReportSection* CreateSection(int sectionId);
    CReportPrintOptions& GetPrintOptions() { return m_printExport.GetPrintOptions(); }
    void SetPrintView(IPrintReportView* view) { m_printExport.SetPrintView(view); }
    IPrintReportView* GetPrintView() const { return m_printExport.GetPrintView(); }

private:
    CPrintExportReportHandler m_printExport;
};

// The program's report control: the toolkit's, keeping the handler that
// fills it and the one column its rows were last sorted by, so that a
// rebuild can sort them the same way again.
class CReportControl : public CXTPReportControl
{
public:
    explicit CReportControl(IReportControlHandler* handler, QWidget* parent = nullptr)
        : CXTPReportControl(parent), m_handler(handler)
    {
    }
    IReportControlHandler* GetHandler() const { return m_handler; }
    // The rows, then the sort remembered: the one sorted column's item
    // index and direction, or -1 (direction kept) when not exactly one
    // column is sorted.
    void Populate() override;
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortColumn(int column) { m_sortColumn = column; }
    bool IsSortAscending() const { return m_sortAscending != 0; }
    void SetSortAscending(bool ascending) { m_sortAscending = ascending ? 1 : 0; }
    // The right-click menu's resource id; 0 no menu.
    virtual int GetContextMenuId() const { return 0; }
    // The row comparison the item lists install: numbers sort as numbers,
    // and cells with sort priorities (summary rows) keep their order in
    // either direction. The column's result before its direction is applied
    // (the control applies it).
    static int CompareRows(CXTPReportRow* a, CXTPReportRow* b, CXTPReportColumn* column);
    // The right-click menu: tests choose from it without showing it (the
    // runner answers the chosen action, null for none).
    using ContextMenuRunner = std::function<QAction*(QMenu& menu)>;
    static void SetContextMenuRunner(ContextMenuRunner runner);
    // Shows the menu of GetContextMenuId at the point of the viewport (its
    // commands run along the main window's route); false without a menu.
    bool ShowContextMenu(QPoint point);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    IReportControlHandler* m_handler;
    int m_sortColumn = -1;
    int m_sortAscending = 0;
};

// The paint manager of every report control: grid lines as the user set them.
class CUlvoReportPaintManager : public CXTPReportPaintManager
{
public:
    CUlvoReportPaintManager();
    // A printed glyph is drawn on a picture of its own, filled with the
    // page's background colour, which then replaces the square on the page:
    // the sign or check box prints the same on a shaded row as on a plain one.
    int DrawGlyph(QPainter* painter, const QRect& rect, int glyph) override;
};

class IColumnHandler
{
public:
    virtual ~IColumnHandler() = default;
    virtual int GetCount() const = 0;
    // Takes ownership.
    virtual void Add(IColumnProperties* column) = 0;
    virtual IColumnProperties* GetAt(int index) const = 0;
    virtual void RemoveAll() = 0;
    virtual void AddColumns(CXTPReportControl* control) = 0;
};

class CColumnHandler : public IColumnHandler
{
public:
    CColumnHandler() = default;
    CColumnHandler(const CColumnHandler&) = delete;
    CColumnHandler& operator=(const CColumnHandler&) = delete;
    ~CColumnHandler() override { CColumnHandler::RemoveAll(); }

    int GetCount() const override { return static_cast<int>(m_columns.size()); }
    void Add(IColumnProperties* column) override { m_columns.emplace_back(column); }
    IColumnProperties* GetAt(int index) const override;
    void RemoveAll() override { m_columns.clear(); }
    // The controls that keep a plain column handler add their columns themselves.
    void AddColumns(CXTPReportControl*) override {}

    // Makes a toolkit column of the properties and, when that worked, holds
    // the properties. Answers the column's item index, or -1 (nothing held:
    // the caller still owns the properties).
    int AddColumn(CXTPReportControl* control, IColumnProperties* properties, bool autoSize, bool sortable,
                  bool editable, bool allowWordWrap);
    // The column of a nutrient list (sized to fit, not sortable, words
    // wrapped): as AddColumn, but a column that cannot be made deletes the
    // properties and says so over the control. Answers the index or -1.
    int AddListColumnOrSay(CXTPReportControl* control, IColumnProperties* properties, bool editable);
    // The captions of all columns joined by the separator.
    std::string GetCaptionLine(char separator) const;

private:
    std::vector<std::unique_ptr<IColumnProperties>> m_columns;
};

class IReportControlHandler
{
public:
    virtual ~IReportControlHandler() = default;
    virtual CReportControl* CreateReportControl(int sectionId) = 0;
    virtual void UpdateColumns(CXTPReportControl* control) = 0;
    virtual void UpdateRecords(CXTPReportControl* control) = 0;
    virtual void Update(CXTPReportControl* control, std::uint32_t hint) = 0;
};

class CFoodlistItem;

// The side the record builders read.
class IReportControlHandlerEx
{
public:
    virtual ~IReportControlHandlerEx() = default;
    virtual int GetColumnCount() const = 0;
    virtual IColumnProperties* GetColumnProperties(int index) const = 0;
    // Nonzero: cells after the first column of a top-level row get colours only.
    virtual bool KeepItemCaptions() const = 0;
    virtual bool AppliesItemFilter(const CFoodlistItem& item) const = 0;
    virtual bool IsItemIncluded(const CFoodlistItem& item) const = 0;
    virtual std::intptr_t GetExtraValue() const = 0;
};

class CReportControlHandler : public CReportHandler,
                              public IReportControlHandler,
                              public IReportControlHandlerEx
{
public:
    CReportControlHandler() = default;
    CReportControlHandler(const CReportControlHandler&) = delete;
    CReportControlHandler& operator=(const CReportControlHandler&) = delete;
    ~CReportControlHandler() override = default;

    // IReportHandler: refreshes the handler's own control.
    void Update(std::uint32_t hint) override;
    // The update road: columns first when the hint asks, then records when
    // there are columns.
    void Update(CXTPReportControl* control, std::uint32_t hint) override;

    // Binds the control and installs the paint manager (once per handler).
    virtual void Attach(CXTPReportControl* control, void* document, void* view);
    // Runs the update road and rebuilds the rows: 1, or 0 while updates are suspended.
    virtual int RefreshReport(CXTPReportControl* control, std::uint32_t hint);
    virtual void SetExtraValue(std::intptr_t value) { m_extraValue = value; }
    virtual CXTPReportPaintManager* CreatePaintManager();
    virtual void SetupPaintManager(CXTPReportControl* control, void* view);

    CReportControl* CreateReportControl(int sectionId) override;

    int GetColumnCount() const override { return GetColumnHandler()->GetCount(); }
    IColumnProperties* GetColumnProperties(int index) const override
    {
        return GetColumnHandler()->GetAt(index);
    }
    bool KeepItemCaptions() const override { return false; }
    bool AppliesItemFilter(const CFoodlistItem&) const override { return true; }
    bool IsItemIncluded(const CFoodlistItem& item) const override;
    std::intptr_t GetExtraValue() const override { return m_extraValue; }

    CXTPReportControl* GetReportControl() const { return m_control; }
    CColumnHandler* GetColumnHandler() const;
    // Takes ownership.
    void SetColumnHandler(CColumnHandler* handler) { m_installedColumns.reset(handler); }
    void SuspendUpdates(bool suspend) { m_suspended = suspend ? 1 : 0; }

    // Keeps the current widths for one rebuild; -1 when widths are already kept.
    int SaveColumnWidths(CXTPReportColumns* columns);
    // Puts the kept widths back on the columns of the same captions, when the
    // token is the kept one; a column new to the rebuild keeps its own width.
    void RestoreColumnWidths(CXTPReportColumns* columns, int token);
    int GetColumnWidthToken() const { return m_widthToken; }

protected:
    bool IsPaintManagerInstalled() const { return m_paintManagerInstalled != 0; }

private:
    int m_suspended = 0;
    CXTPReportControl* m_control = nullptr;
    int m_paintManagerInstalled = 0;
    std::intptr_t m_extraValue = 0;
    mutable CColumnHandler m_columns;
    std::unique_ptr<CColumnHandler> m_installedColumns;
    CLongVector m_widths;
    std::vector<std::string> m_widthCaptions;
    int m_widthToken = -1;
};

// The message shown when a column cannot be made while the columns are rebuilt.
std::string ColumnAllocationFailedText();
