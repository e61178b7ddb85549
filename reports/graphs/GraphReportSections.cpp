/*
 * Prints and exports the graph reports as sections of a larger report. A bar-graph section
 * attaches its graph handler to the section's report control, lets the handler fill columns and
 * records, fits the text columns, and prints through CBarGraphPrintSource, which divides the page
 * width between text and bars. Bars, scales and pies are drawn with QPainter by way of PaintOnDC,
 * which paints an image and copies it to the device context. The pie-chart section builds its two
 * graphs on demand and drops them in EndPrinting. The factory at the end turns a section id into
 * its recipe section.
 */
#include "reports/graphs/GraphReportSections.h"

#include "app/UlvoDocument.h"
#include "platform/mfc/DocView.h"
#include "printing/ReportsPrinter.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/graphs/MyPlateReport.h"
#include "settings/Preferences.h"

#include <QPainter>

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The recipe sections look up their selection in the report preferences under this number.
constexpr int kRecipeDocumentType = 2;

// The rectangle inside a printed cell's frame lines.
RECT Inside(const RECT& rect)
{
    // Keeps the opaque picture that PaintOnDC copies off the frame lines. A cell of 100 by 20
    // leaves 98 by 18; a cell two units wide or less leaves no width, and PaintOnDC then draws
    // nothing.
    return RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

} // namespace

// The callback sees a rectangle starting at 0,0 with the size of rect, whatever the image's pixel
// count. It runs before the function returns, so callers may capture locals by reference, and it
// is not called for an empty rect. The image is filled white and copied whole, so it replaces what
// was drawn inside rect before.
void PaintOnDC(gdi::CDC& dc, const RECT& rect, const std::function<void(QPainter&, const QRect&)>& paint)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return;
    // Drawn in the context's logical units on a picture of the device's
    // resolution (at most 300 dots per inch), then copied onto the page.
    const int dpi = std::clamp(dc.GetDeviceCaps(gdi::LOGPIXELSX), 96, 300);
    // One logical unit is taken as a hundredth of an inch. A 600 dpi printer is clamped to 300,
    // giving a scale of 3, so a rect of 200 by 50 becomes an image of 600 by 150 pixels.
    const double scale = dpi / 100.0;
    QImage image(std::max(1, static_cast<int>(width * scale + 0.5)),
                 std::max(1, static_cast<int>(height * scale + 0.5)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has a block of its own so that painting has ended before the image is
        // converted and copied below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Uses the rounded image size instead of scale, so the drawing reaches the image's edges
        // exactly. At 96 dpi a width of 33 gives 31.68, rounded to 32 pixels, and the factor is
        // 32/33 and not 0.96.
        painter.scale(static_cast<double>(image.width()) / width,
                      static_cast<double>(image.height()) / height);
        paint(painter, QRect(0, 0, width, height));
    }
    gdi::CBitmap bitmap;
    bitmap.CreateBitmap(image.width(), image.height(), 1, 32);
    // The picture is converted to the format the bitmap was created with, so the bitmap's format
    // does not change under the memory context.
    bitmap.GetImage() = image.convertToFormat(bitmap.GetImage().format());
    gdi::CDC memory;
    memory.CreateCompatibleDC(&dc);
    gdi::CBitmap* old = memory.SelectObject(&bitmap);
    // COLORONCOLOR drops surplus pixel lines when shrinking, where GDI's default mode combines
    // them and darkens the picture. The old mode is put back because the context belongs to the
    // caller.
    const int oldMode = dc.SetStretchBltMode(gdi::COLORONCOLOR);
    dc.StretchBlt(rect.left, rect.top, width, height, &memory, 0, 0, image.width(), image.height(),
                  gdi::SRCCOPY);
    dc.SetStretchBltMode(oldMode);
    // A bitmap must not be destroyed while selected into a context, so the former one goes back
    // before both locals are destroyed.
    memory.SelectObject(old);
}

namespace {

} // namespace

// ---------------------------------------------------------------- print source

CBarGraphPrintSource::CBarGraphPrintSource(CXTPReportControl& control, IBarGraphReportHandler& handler)
    : CReportControlPrintSource(control), m_graphControl(control), m_handler(handler),
      m_visible(control.GetVisibleColumns())
{
}

int CBarGraphPrintSource::CaptionWidth(gdi::CDC& dc, int column) const
{
    if (column < 0 || column >= static_cast<int>(m_visible.size()))
        return 0;
    // As DrawReportCellBox writes a caption: bold, inside the frame.
    gdi::CFont* current = dc.GetCurrentFont();
    // Declared outside the block because the font must exist for as long as it is selected; the
    // caller's font is selected again before this one is destroyed.
    gdi::CFont heavy;
    if (current != nullptr) {
        LOGFONT logFont;
        current->GetLogFont(&logFont);
        logFont.lfWeight = gdi::FW_BOLD;
        heavy.CreateFontIndirect(&logFont);
        dc.SelectObject(&heavy);
    }
    const int width =
        dc.GetTextExtent(m_visible[static_cast<std::size_t>(column)]->GetCaption().toStdString()).cx + 6;
    if (current != nullptr)
        dc.SelectObject(current);
    return width;
}

// Divides the band between text columns and bar columns. Take a band of 800 with names 400, two
// number columns of 150 and one bar column. The text needs 700 but may use 600, so the names give
// up 100 and become 300, and the bar column gets the remaining 200. If the text needed only 500,
// nothing would be narrowed and the bars would get 300.
std::vector<int> CBarGraphPrintSource::FittedWidths(gdi::CDC& dc, int bandWidth) const
{
    std::vector<int> widths(static_cast<std::size_t>(GetColumnCount()), 0);
    int fixed = 0;
    int shared = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        // The text columns were fitted to their texts on the control
        // (FitTextColumnsForPrint).
        widths[static_cast<std::size_t>(c)] = ScreenColumnWidth(c);
        if (IsColumnAutoSize(c))
            ++shared;
        else
            fixed += widths[static_cast<std::size_t>(c)];
    }
    // Without a bar column there is nothing to share out, and the division by shared below would
    // fail.
    if (shared == 0 || bandWidth <= 0)
        return widths;
    // Text may take three quarters of the band, which leaves a quarter for the bars.
    const int room = bandWidth - bandWidth / 4;
    bool narrowed = false;
    if (fixed > room) {
        // The widest text column (the names, whose texts break into lines)
        // gives up width, down to its bold caption or a quarter of the band;
        // the numbers keep theirs.
        int widest = -1;
        // The strict comparison keeps the leftmost of equally wide columns. A column is sure to be
        // found: fixed exceeds a positive room, so at least one text column has a width.
        for (int c = 0; c < GetColumnCount(); ++c) {
            if (!IsColumnAutoSize(c) && (widest < 0 || widths[static_cast<std::size_t>(c)] >
                                                           widths[static_cast<std::size_t>(widest)]))
                widest = c;
        }
        int& names = widths[static_cast<std::size_t>(widest)];
        const int floor = std::max(CaptionWidth(dc, widest), bandWidth / 4);
        // The inner max keeps the upper limit from falling below 0, which std::clamp does not
        // allow; a column already narrower than its floor gives up nothing.
        const int given = std::clamp(fixed - room, 0, std::max(0, names - floor));
        names -= given;
        fixed -= given;
        // False when the floor stopped the column from giving enough; the bar columns then take
        // the wider choice below.
        narrowed = fixed <= room;
    }
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (!IsColumnAutoSize(c))
            continue;
        int& width = widths[static_cast<std::size_t>(c)];
        const int rest = (bandWidth - fixed) / shared;
        // When the text fits, by itself or after narrowing, the bars can take the rest. Otherwise
        // a bar column keeps at least the smaller of its screen width and a quarter of the band,
        // so the bars stay readable.
        width = narrowed ? rest : std::max(std::min(width, bandWidth / 4), rest);
    }
    return widths;
}

int CBarGraphPrintSource::GetColumnPrintWidth(gdi::CDC& dc, int column, int bandWidth) const
{
    if (!IsColumnVisible(column))
        return 0;
    // One column's width depends on the others, so the full set is worked out on each call and one
    // entry taken.
    return FittedWidths(dc, bandWidth)[static_cast<std::size_t>(column)];
}

int CBarGraphPrintSource::GetRowHeight(gdi::CDC& dc, int row, int width) const
{
    // A row is at least as high as one line of text and as the height set for printed bars;
    // wrapped text can only raise it.
    int height = std::max(SingleLineRowHeight(dc), graphs::kPrintedBarRowHeight);
    // A text broken into lines makes its row as tall as the lines.
    const std::vector<int> widths = FittedWidths(dc, width);
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (!WrapsText(c))
            continue;
        const std::string text = CellText(row, c);
        // The text's room is the fitted width less 4 units and the row's indent: a column of 200
        // with an indent of 20 leaves 176. It starts from the same widths that GetColumnPrintWidth
        // reports, so the row is measured for the width it prints in.
        const int room = widths[static_cast<std::size_t>(c)] - 4 - TextIndent(dc, row, c);
        if (text.empty() || room <= 0 || dc.GetTextExtent(text).cx <= room)
            continue;
        // DT_CALCRECT measures without drawing, and DrawText returns the height of the broken
        // lines. Three lines of 16 units give 48 + 4 = 52.
        RECT lines{0, 0, room, 0};
        height = std::max(
            height, dc.DrawText(text, &lines, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX) + 4);
    }
    return height;
}

void CBarGraphPrintSource::DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank)
{
    // The base class draws first, because the scale is painted over its cell; in the other order
    // the cell could cover the scale.
    CReportControlPrintSource::DrawHeaderCell(dc, column, rect, blank);
    if (blank || !IsColumnAutoSize(column) || column >= static_cast<int>(m_visible.size()))
        return;
    // The scale is written in the printed text's size, in logical units.
    CXTPReportPaintManager* manager = m_graphControl.GetPaintManager();
    const QFont screenFont = manager->GetCaptionFont();
    QFont printFont = screenFont;
    // Two thirds of the height of a printed line, but at least 4: a line height of 18 gives 12.
    printFont.setPixelSize(std::max(4, dc.GetTextExtent("X").cy * 2 / 3));
    manager->SetCaptionFont(printFont);
    CXTPReportColumn* info = m_visible[static_cast<std::size_t>(column)];
    PaintOnDC(dc, Inside(rect), [&](QPainter& painter, const QRect& area) {
        painter.setPen(Qt::black);
        m_handler.DrawColumnHeader(&painter, info, area, *manager);
    });
    // The paint manager belongs to the control, so its own font has to return. PaintOnDC has
    // already run the callback by now, so the scale was drawn in the print font.
    manager->SetCaptionFont(screenFont);
}

void CBarGraphPrintSource::DrawCell(gdi::CDC& dc, int row, int column, const RECT& rect, bool blank)
{
    // Row, record and column can each be missing, and the item then stays null, which sends the
    // cell down the plain text path.
    CXTPReportRow* displayed = m_graphControl.GetRows()->GetAt(row);
    CXTPReportColumn* info = column >= 0 && column < static_cast<int>(m_visible.size())
                                 ? m_visible[static_cast<std::size_t>(column)]
                                 : nullptr;
    CXTPReportRecordItem* item = displayed != nullptr && displayed->GetRecord() != nullptr && info != nullptr
                                     ? displayed->GetRecord()->GetItem(info->GetItemIndex())
                                     : nullptr;
    // Only the bar columns (those sharing the page's rest) hold bars: a text
    // cell's item data is its item's key, which is no bar to draw.
    if (blank || item == nullptr || !IsColumnAutoSize(column) || GetBarItem(item) == nullptr) {
        CReportControlPrintSource::DrawCell(dc, row, column, rect, blank);
        return;
    }
    // Passes true for blank so that the base class leaves out the cell's text, since the bar is
    // painted in its place afterwards.
    CReportControlPrintSource::DrawCell(dc, row, column, rect, true);
    PaintOnDC(dc, Inside(rect), [&](QPainter& painter, const QRect& area) {
        XTP_REPORTRECORDITEM_DRAWARGS args;
        args.painter = &painter;
        args.control = &m_graphControl;
        args.row = displayed;
        args.column = info;
        args.item = item;
        // Both rectangles are in the picture's own coordinates, starting at 0,0, since PaintOnDC
        // places the picture on the page.
        args.rect = area;
        args.captionRect = area;
        args.printing = true;
        XTP_REPORTRECORDITEM_METRICS metrics;
        m_handler.DrawItemCaption(args, metrics);
    });
}

// Call this after the records are filled, as UpdateRecords does, because it measures their texts.
// Columns are only widened, never narrowed, and auto-sized columns are left alone.
// CBarGraphPrintSource later starts from these widths when it fits the columns to the band.
void FitTextColumnsForPrint(CXTPReportControl& control)
{
    // No header to drag on paper: the text columns get the width of their
    // caption (bold) and widest cell; the bars share what is left. The
    // section's paint manager holds the report font the rows print in, so
    // the widths measured here are those the texts take on paper.
    constexpr int kPadding = 12;
    constexpr int kIndent = 20;
    QFont captionFont = control.GetPaintManager()->GetCaptionFont();
    captionFont.setBold(true);
    const QFontMetrics captions(captionFont);
    const QFontMetrics cells(control.GetPaintManager()->GetTextFont());
    CXTPReportColumns* columns = control.GetColumns();
    for (int c = 0; c < columns->GetCount(); ++c) {
        CXTPReportColumn* column = columns->GetAt(c);
        if (column->IsAutoSize())
            continue;
        int width = column->GetCaption().isEmpty()
                        ? 0
                        : captions.horizontalAdvance(column->GetCaption()) + 2 * kPadding;
        // Child rows are indented in the first column.
        std::function<void(CXTPReportRecords*, int)> measure = [&](CXTPReportRecords* records, int depth) {
            // The walk does not ask whether a row is expanded, so texts in collapsed child rows
            // count too. The function is held in a std::function because it calls itself.
            for (int r = 0; r < records->GetCount(); ++r) {
                CXTPReportRecord* record = records->GetAt(r);
                // A record may hold fewer items than there are columns; it then adds nothing to
                // this column, but its children are still measured.
                if (column->GetItemIndex() < record->GetItemCount()) {
                    const QString text = record->GetItem(column->GetItemIndex())->GetCaption(nullptr);
                    const int indent = c == 0 ? depth * kIndent : 0;
                    // A text 100 wide in the first column, two levels down, needs 100 + 12 + 2 *
                    // 20 = 152.
                    width = std::max(width, cells.horizontalAdvance(text) + kPadding + indent);
                }
                measure(record->GetChilds(), depth + 1);
            }
        };
        measure(control.GetRecords(), 0);
        if (width > column->GetWidth())
            column->SetWidth(width);
    }
}

// ---------------------------------------------------------------- bar-graph sections

CGraphReportControlSection::CGraphReportControlSection(CDocumentReportHandler* handler, int id,
                                                       std::string title, int documentType)
    : CReportControlSection(handler, id, std::move(title), 0, true, true), m_documentType(documentType)
{
}

bool CGraphReportControlSection::IsSelected(int)
{
    // The argument is ignored: the choice depends only on whether this section's id is stored for
    // its document type.
    return ReportPreferences().GetSelectedReportSectionIds(m_documentType).HasKey(GetId());
}

void CGraphReportControlSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(true);
        control->ShowHeader(true);
    }
}

void CGraphReportControlSection::AttachDocument()
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    CBargraphReportControlHandler& graph = GetGraphHandler();
    // Attaches only when the handler is not yet on this control. UpdateColumns and UpdateRecords
    // both come through here, and attaching again would replace the view that BeginPrinting passed
    // with null.
    if (handler != nullptr && GetReportControl() != nullptr && graph.GetReportControl() != GetReportControl())
        graph.Attach(GetReportControl(), handler->GetDocument(), nullptr);
}

void CGraphReportControlSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                               QWidget* view)
{
    // Attaches without the test in AttachDocument, since a new run may bring another document or
    // view for the same control. It comes before the base call so that an update started there
    // finds the handler ready.
    if (GetReportControl() != nullptr)
        GetGraphHandler().Attach(GetReportControl(), document, view);
    CReportControlSection::BeginPrinting(dc, document, pageWidth, view);
}

void CGraphReportControlSection::UpdateColumns()
{
    AttachDocument();
    if (CReportControl* control = GetReportControl())
        GetGraphHandler().UpdateColumns(control);
}

void CGraphReportControlSection::UpdateRecords()
{
    AttachDocument();
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    GetGraphHandler().UpdateRecords(control);
    // Has to follow the filling of the records, whose texts decide the widths.
    FitTextColumnsForPrint(*control);
}

std::unique_ptr<IReportPrintSource> CGraphReportControlSection::CreatePrintSource(CReportControl& control)
{
    // The print source reads the visible columns once, in its constructor, so the columns must be
    // in place before this call.
    return std::make_unique<CBarGraphPrintSource>(control, GetGraphHandler());
}

CRecipeBarGraphReportSection::CRecipeBarGraphReportSection(CDocumentReportHandler* handler)
    : CBarGraphReportSectionOf(handler, kRecipeBarGraphSection, kRecipeDocumentType)
{
}

CRecipeCaloriesAndFatsBarGraphReportSection::CRecipeCaloriesAndFatsBarGraphReportSection(
    CDocumentReportHandler* handler)
    : CCaloriesAndFatsBarGraphReportSectionOf(handler, graphs::kRecipeCaloriesAndFatsSection,
                                              kRecipeDocumentType)
{
}

CRecipeSourceOfTotalCaloriesBarGraphReportSection::CRecipeSourceOfTotalCaloriesBarGraphReportSection(
    CDocumentReportHandler* handler)
    : CCaloriesHalfReportSection(handler, graphs::kRecipeSourceOfTotalCaloriesSection,
                                 "Source of Total Calories", kRecipeDocumentType)
{
}

CRecipeSourceOfCaloriesFromFatBarGraphReportSection::CRecipeSourceOfCaloriesFromFatBarGraphReportSection(
    CDocumentReportHandler* handler)
    : CCaloriesHalfReportSection(handler, graphs::kRecipeSourceOfCaloriesFromFatSection,
                                 "Source of Calories from Fat", kRecipeDocumentType)
{
}

CSingleNutrientReportSection::CSingleNutrientReportSection(CDocumentReportHandler* handler, int id,
                                                           int documentType)
    : CGraphReportControlSection(handler, id, "Single Nutrient", documentType)
{
}

CRecipeSingleNutrientReportSection::CRecipeSingleNutrientReportSection(CDocumentReportHandler* handler)
    : CSingleNutrientReportSection(handler, graphs::kRecipeSingleNutrientSection, kRecipeDocumentType)
{
}

void CSingleNutrientReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                 QWidget* view)
{
    CGraphReportControlSection::BeginPrinting(dc, document, pageWidth, view);
    // Set anew at the start of each run, so the report follows the nutrient the document gives at
    // that time.
    GetSingleNutrientHandler().SetNutrientKey(GetSingleNutrientKey(document));
}

void CSingleNutrientReportSection::UpdateColumns()
{
    CSingleNutrientReportHandler& graph = GetSingleNutrientHandler();
    // A negative key means no nutrient has been set yet, as when the columns are built without
    // BeginPrinting. The key is set before the base call because the handler builds its columns
    // there.
    if (graph.GetNutrientKey() < 0 && GetDocumentReportHandler() != nullptr)
        graph.SetNutrientKey(GetSingleNutrientKey(GetDocumentReportHandler()->GetDocument()));
    CGraphReportControlSection::UpdateColumns();
}

void CSingleNutrientReportSection::Refresh(std::uint32_t hint)
{
    CGraphReportControlSection::Refresh(hint);
    // Done after the base refresh so that it works on the refreshed rows, and left out when there
    // is no tree view control to mirror.
    if (m_treeViewControl != nullptr)
        MirrorExpandedRows(m_tree, m_treeViewControl, GetReportControl());
}

// ---------------------------------------------------------------- pie charts

CCaloriesAndFatsPieChartReportSection::CCaloriesAndFatsPieChartReportSection(CDocumentReportHandler* handler,
                                                                             int id, int documentType)
    : CReportSection(id, "Calories and Fats Pie Chart", kPageSection), m_handler(handler),
      m_documentType(documentType)
{
}

// Defined here because the unique_ptr members need the complete CPieChartGraph type to delete the
// graphs.
CCaloriesAndFatsPieChartReportSection::~CCaloriesAndFatsPieChartReportSection() = default;

CRecipeCaloriesAndFatsPieChartReportSection::CRecipeCaloriesAndFatsPieChartReportSection(
    CDocumentReportHandler* handler)
    : CCaloriesAndFatsPieChartReportSection(handler, graphs::kRecipePieChartSection, kRecipeDocumentType)
{
}

bool CCaloriesAndFatsPieChartReportSection::IsSelected(int)
{
    return ReportPreferences().GetSelectedReportSectionIds(m_documentType).HasKey(GetId());
}

void CCaloriesAndFatsPieChartReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document,
                                                          int pageWidth, QWidget* view)
{
    CReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_document = document;
}

mfc::CDocument* CCaloriesAndFatsPieChartReportSection::GetRunDocument() const
{
    // The document of the print run goes before the handler's. An export with no run before it
    // falls back to the handler, and the result is null when there is neither.
    if (m_document != nullptr)
        return m_document;
    return m_handler != nullptr ? m_handler->GetDocument() : nullptr;
}

CBaseFoodInterface* CCaloriesAndFatsPieChartReportSection::GetChartedItem(mfc::CDocument* document)
{
    // A null document or one of another kind gives null, for which FillCaloriesAndFats shows
    // shares of 0.
    auto* food = dynamic_cast<CBaseFoodDocument*>(document);
    return food != nullptr ? food->GetBaseFood() : nullptr;
}

void CCaloriesAndFatsPieChartReportSection::MakeGraphs()
{
    // The two graphs are made and dropped together, so testing one is enough. The values are
    // filled in on each call, so a later call picks up changes to the item.
    if (!m_calories) {
        m_calories = std::make_unique<CPieChartGraph>();
        m_fats = std::make_unique<CPieChartGraph>();
    }
    FillCaloriesAndFats(GetChartedItem(GetRunDocument()), *m_calories, *m_fats);
}

CPieChartGraph* CCaloriesAndFatsPieChartReportSection::GetCaloriesGraph()
{
    MakeGraphs();
    // The section keeps ownership; the pointer is valid until EndPrinting or the section's
    // destruction.
    return m_calories.get();
}

CPieChartGraph* CCaloriesAndFatsPieChartReportSection::GetFatsGraph()
{
    MakeGraphs();
    return m_fats.get();
}

int CCaloriesAndFatsPieChartReportSection::PrintBody(gdi::CDC& dc, mfc::CPrintInfo&, int, RECT& rect,
                                                     bool& finished)
{
    MakeGraphs();
    mfc::CDocument* document = GetRunDocument();
    const QString title = QString::fromStdString(document != nullptr ? document->GetTitle() : std::string());
    // The charts keep the window's proportions: as wide as the page, as
    // high as they need.
    RECT area = rect;
    // Half the width plus 260, but not past the page's end. For a rect 750 wide from top 100 to
    // bottom 1000 this gives 100 + 375 + 260 = 735; with a bottom of 700 it would stop at 700.
    area.bottom = std::min(rect.bottom, rect.top + (rect.right - rect.left) / 2 + 260);
    PaintOnDC(dc, area, [&](QPainter& painter, const QRect& page) {
        // Laid out in screen pixels, as the window and its own print are, so
        // that the legend keeps its eight points on paper.
        constexpr double kPixelsPerUnit = 96.0 / 100.0;
        // Comes on top of the scaling in PaintOnDC, so that one unit is now a pixel of 1/96 inch.
        // An area 750 units wide is laid out as 720 pixels, and 720 / 0.96 covers the 750 again.
        painter.scale(1 / kPixelsPerUnit, 1 / kPixelsPerUnit);
        PrintCaloriesAndFatsPage(&painter,
                                 QRect(0, 0, static_cast<int>(page.width() * kPixelsPerUnit),
                                       static_cast<int>(page.height() * kPixelsPerUnit)),
                                 title, *m_calories, *m_fats);
    });
    // The charts have the page to themselves.
    rect.top = rect.bottom;
    // Set on the first call, so the charts take one page and the body is not continued on another.
    finished = true;
    return 0;
}

void CCaloriesAndFatsPieChartReportSection::EndPrinting(gdi::CDC*, mfc::CPrintInfo*)
{
    // Pointers obtained from GetCaloriesGraph and GetFatsGraph end here; the next MakeGraphs
    // creates new graphs.
    m_calories.reset();
    m_fats.reset();
}

std::string CCaloriesAndFatsPieChartReportSection::GetExportText(int)
{
    // Makes the graphs if needed, so the export works without a print run before it.
    MakeGraphs();
    return "Calories and Fats Pie Chart:\r\n" + CaloriesAndFatsGraphsText(*m_calories, *m_fats) + "\r\n\r\n";
}

// ---------------------------------------------------------------- factory

CReportSection* CreateRecipeGraphReportSection(int sectionId, CDocumentReportHandler* handler)
{
    // The section is created with new and passed to the caller as a plain pointer. An id that is
    // not listed gives null, so the caller has to test the result.
    switch (sectionId) {
    case graphs::kRecipeSingleNutrientSection:
        return new CRecipeSingleNutrientReportSection(handler);
    case kRecipeBarGraphSection:
        return new CRecipeBarGraphReportSection(handler);
    case graphs::kRecipePieChartSection:
        return new CRecipeCaloriesAndFatsPieChartReportSection(handler);
    case graphs::kRecipeCaloriesAndFatsSection:
        return new CRecipeCaloriesAndFatsBarGraphReportSection(handler);
    case graphs::kRecipeSourceOfTotalCaloriesSection:
        return new CRecipeSourceOfTotalCaloriesBarGraphReportSection(handler);
    case graphs::kRecipeSourceOfCaloriesFromFatSection:
        return new CRecipeSourceOfCaloriesFromFatBarGraphReportSection(handler);
    case graphs::kRecipeMyPlateSection:
        return new CRecipeMyPyramidReportSection(handler);
    default:
        return nullptr;
    }
}
