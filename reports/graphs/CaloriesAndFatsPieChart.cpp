/*
 * Shows two pie charts side by side, the sources of total calories and the sources of calories
 * from fat, and exports them as text or prints them to PDF. The view owns two chart widgets; each
 * OnUpdate works out the shares of the document's item and writes them into the slices, which are
 * created on the first pass. Screen painting and printing go through the same Print method, which
 * lays the pie out again for the rectangle it is given. Printing therefore uses the values of the
 * last update. Menu choices leave a chart through its command sink and come back as routed
 * commands.
 */
#include "reports/graphs/CaloriesAndFatsPieChart.h"

#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/text/DisplayText.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PrintFile.h"
#include "refdata/lookups/NutrientMap.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/SourceOfCalories.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

using mfc::CView;
KORVANA_IMPLEMENT_DYNCREATE(CRecipeCaloriesAndFatsPieChartView, CView)

namespace {

constexpr int kTitleHeight = 32;
constexpr int kPrintToPdfCommand = 32804;

QString NutrientName(int key, const char* suffix = "")
{
    return QString::fromStdString(vdk::GetNutrientInfo(key).GetName()) + QString::fromUtf8(suffix);
}

} // namespace

CPieChartGraph::CPieChartGraph(QWidget* parent) : QWidget(parent)
{
    // The renderer is given the address of the slice list, not its contents, so slices added or
    // changed later reach it without another call. The list must stay this same member object.
    m_renderer.SetSlices(&m_slices);
    setMinimumSize(240, 240);
}

// Returns the number of slices after adding, so the first slice gives 1, not its index 0.
int CPieChartGraph::AddSlice(double value, const QString& label, const QColor& color, int position)
{
    m_slices.push_back({value, label, color, position});
    return static_cast<int>(m_slices.size());
}

bool CPieChartGraph::SetSliceValue(const QString& label, double value)
{
    // Labels act as the key, compared without regard to case. Only the first match is changed, so
    // labels within one chart must be distinct; an unknown label changes nothing and returns
    // false.
    for (PieSlice& slice : m_slices) {
        if (slice.label.compare(label, Qt::CaseInsensitive) == 0) {
            slice.value = value;
            return true;
        }
    }
    return false;
}

std::string CPieChartGraph::GetText(char separator) const
{
    std::string text;
    for (const PieSlice& slice : m_slices) {
        // A negative value leaves the field after the separator empty, while zero is still written
        // as a number.
        text += slice.label.toStdString() + separator +
                (slice.value >= 0 ? FormatNumberText(slice.value, -1, false) : std::string()) + "\r\n";
    }
    return text;
}

void DrawPieChartTitle(QPainter* painter, const QRect& rect, const QString& title)
{
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(Qt::white);
    // A one-pixel outline in Qt extends one pixel past the rectangle's width and height, so both
    // are reduced to keep the frame inside the band.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(QPen(Qt::black, 2));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // Back to the thin pen after the two-pixel rule under the title; the caller's own pen and
    // brush return with restore.
    painter->setPen(Qt::black);
    const CTextScribe scribe = PieChartTitleScribe();
    // A title that would have to shrink on one line wraps when lines of
    // about equal length, each fitted to its share of the band, read larger.
    const QStringList lines = PieChartTitleLines(rect, title);
    if (lines.size() > 1) {
        QRect band = rect;
        scribe.DrawLines(painter, band, lines);
    } else {
        scribe.DrawFitted(painter, rect, title);
    }
    painter->restore();
}

// Measuring and drawing both take their size limits from here. If they differed, the line count
// chosen in PieChartTitleLines would not fit what DrawPieChartTitle draws.
CTextScribe PieChartTitleScribe()
{
    CTextScribe scribe;
    scribe.SetSmallestSize(20);
    scribe.SetLargestSize(120);
    return scribe;
}

QStringList PieChartTitleLines(const QRect& rect, const QString& title)
{
    const CTextScribe scribe = PieChartTitleScribe();
    const int count = scribe.BestLineCount(rect, title, kTitleLinesAtMost).first;
    // A single line is returned untouched. Only split lines are trimmed, since a break can leave
    // spaces at their ends.
    if (count == 1)
        return {title};
    QStringList lines = CTextScribe::SplitIntoLines(title, count);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

void CPieChartGraph::Print(QPainter* painter, const QRect& rect)
{
    DrawPieChartTitle(painter, QRect(rect.left(), rect.top(), rect.width(), kTitleHeight), m_title);
    // The pie gets what is left under the title band and one spare pixel: a rectangle 240 high
    // leaves 240 - 33 = 207.
    const QRect area(rect.left(), rect.top() + kTitleHeight + 1, rect.width(),
                     rect.height() - kTitleHeight - 1);
    // Layout must run before Draw, as the same chart may have been laid out for another size or
    // device. When it returns false only the title appears.
    if (m_renderer.Layout(painter, area))
        m_renderer.Draw(painter);
}

void CPieChartGraph::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Each export takes its letter from where the two differ.
    const std::pair<int, const char*> entries[] = {
        {ID_EXPORT_REPORT_TO_FILE, "Export Report to &File..."},
        {ID_EXPORT_REPORT_TO_CLIPBOARD, "Export Report to &Clipboard"}};
    for (const auto& [id, text] : entries) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setObjectName(QString::number(id));
        // The id is captured through an initializer because a structured binding cannot be
        // captured directly in C++17.
        connect(action, &QAction::triggered, this, [this, id = id] {
            if (m_sink)
                m_sink(id);
        });
    }
    // exec blocks until the menu closes, so the local menu and its actions outlive the choice.
    menu.exec(event->globalPos());
}

void CPieChartGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Print(&painter, rect());
}

void FillCaloriesAndFats(CBaseFoodInterface* item, CPieChartGraph& calories, CPieChartGraph& fats)
{
    const CPreferences& prefs = ReportPreferences();
    const SourceOfTotalCalories total = GetSourceOfTotalCalories(item);
    const SourceOfCaloriesFromFat fat = GetSourceOfCaloriesFromFat(item);
    // Titles, labels, colours and decimals are set on the first call only, and later calls change
    // just the values. Testing one chart is enough because both are filled together here.
    if (calories.GetSlices().empty()) {
        calories.SetTitle(QStringLiteral("Source of Total Calories"));
        calories.AddSlice(0, NutrientName(1), ToQColor(prefs.ProteinColor), 0);
        calories.AddSlice(0, NutrientName(2), ToQColor(prefs.CarbohydratesColor), 1);
        calories.AddSlice(0, NutrientName(17), ToQColor(prefs.FatTotalColor), 2);
        calories.AddSlice(0, NutrientName(111), ToQColor(prefs.AlcoholColor), 3);
        fats.SetTitle(QStringLiteral("Source of Calories from Fat"));
        fats.AddSlice(0, NutrientName(18, " (7-10%)"), ToQColor(prefs.SatFatColor), 0);
        fats.AddSlice(0, NutrientName(19, " (10-15%)"), ToQColor(prefs.MonoFatColor), 1);
        fats.AddSlice(0, NutrientName(20, " (up to 10%)"), ToQColor(prefs.PolyFatColor), 2);
        fats.AddSlice(0, NutrientName(21), ToQColor(prefs.TransFattyAcidsColor), 3);
        fats.AddSlice(0, QStringLiteral("Other"), ToQColor(prefs.OtherColor), 4);
        calories.SetDecimals(1);
        fats.SetDecimals(1);
    }
    // The order must match the AddSlice calls above: the index picks a slice, and its label is
    // then used to set the value. The fat list below follows the same rule.
    const double totals[] = {total.protein, total.carbohydrate, total.fat, total.alcohol};
    for (int i = 0; i < 4; ++i)
        calories.SetSliceValue(calories.GetSlices()[static_cast<std::size_t>(i)].label, totals[i]);
    const double fatTypes[] = {fat.saturated, fat.monounsaturated, fat.polyunsaturated, fat.trans, fat.other};
    for (int i = 0; i < 5; ++i)
        fats.SetSliceValue(fats.GetSlices()[static_cast<std::size_t>(i)].label, fatTypes[i]);
    // The repaint is only requested here; Qt delivers the paint event later, when both charts have
    // their new values.
    calories.update();
    fats.update();
}

CRecipeCaloriesAndFatsPieChartView::CRecipeCaloriesAndFatsPieChartView() : CUlvoView(-1, false)
{
    // The layout and both charts have this view as parent, so Qt deletes them with it.
    auto* layout = new QHBoxLayout(this);
    m_calories = new CPieChartGraph(this);
    m_calories->setObjectName(QString::number(IDC_CALORIES_PIE_GRAPH));
    m_fats = new CPieChartGraph(this);
    m_fats->setObjectName(QString::number(IDC_FATS_PIE_GRAPH));
    layout->addWidget(m_calories);
    layout->addWidget(m_fats);
    BeginMessageMap();
    AddGraphExportCommands(
        [this](int id, std::function<void()> handler) { OnCommand(id, std::move(handler)); },
        [this](int id) { OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) { ui->Enable(true); }); }, *this);
    // The menu's commands go to the main window, which routes them to the
    // active view: this one.
    const auto sink = [this](int id) {
        CUlvoApp* app = GetUlvoApp();
        // Without an application or main window the command goes straight to this view. The casts
        // give both branches of the conditional one common type.
        mfc::CCmdTarget* target = app != nullptr && app->GetMainWindow() != nullptr
                                      ? static_cast<mfc::CCmdTarget*>(app->GetMainWindow())
                                      : static_cast<mfc::CCmdTarget*>(this);
        mfc::RouteCommand(target, id);
    };
    m_calories->SetCommandSink(sink);
    m_fats->SetCommandSink(sink);
    OnCommand(kPrintToPdfCommand, [this] { PrintToPDF(); });
    OnUpdateCommandUI(kPrintToPdfCommand, [](mfc::CCmdUI* ui) { ui->Enable(true); });
}

CBaseFoodInterface* CRecipeCaloriesAndFatsPieChartView::GetChartedItem() const
{
    // A missing document, or one that is not a food document, gives null, and that null is passed
    // on to FillCaloriesAndFats.
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    return document != nullptr ? document->GetBaseFood() : nullptr;
}

void CRecipeCaloriesAndFatsPieChartView::OnInitialUpdate()
{
    // The charts get their values in OnUpdate, not here; this adds only the window title.
    mfc::CView::OnInitialUpdate();
    UpdateFrameTitle(this);
}

void CRecipeCaloriesAndFatsPieChartView::UpdateFrameTitle(mfc::CView*)
{
    if (mfc::CFrameWnd* frame = GetParentFrame(); frame != nullptr && GetDocument() != nullptr)
        frame->SetWindowText("Calories and Fats Pie Chart: " + GetDocument()->GetTitle() +
                             (GetDocument()->IsModified() ? " *" : ""));
}

// The hint is ignored, so each update works out all shares again.
void CRecipeCaloriesAndFatsPieChartView::OnUpdate(mfc::CView*, long, mfc::CObject*)
{
    FillCaloriesAndFats(GetChartedItem(), *m_calories, *m_fats);
}

std::string CaloriesAndFatsGraphsText(const CPieChartGraph& calories, const CPieChartGraph& fats)
{
    // The text of a chart already ends its last line, so the extra line break leaves an empty line
    // between the two charts.
    return calories.GetTitle().toStdString() + "\r\n" + calories.GetText('\t') + "\r\n" +
           fats.GetTitle().toStdString() + "\r\n" + fats.GetText('\t');
}

std::string CRecipeCaloriesAndFatsPieChartView::GetGraphsText(char separator) const
{
    return m_calories->GetTitle().toStdString() + "\r\n" + m_calories->GetText(separator) + "\r\n" +
           m_fats->GetTitle().toStdString() + "\r\n" + m_fats->GetText(separator);
}

void PrintCaloriesAndFatsPage(QPainter* painter, const QRect& page, const QString& itemName,
                              CPieChartGraph& calories, CPieChartGraph& fats)
{
    DrawPieChartTitle(painter, QRect(page.left(), page.top(), page.width(), 40),
                      QStringLiteral("Calories and Fats: ") + itemName);
    // A page 720 wide gives a gap of 18 and charts of (720 - 18) / 2 = 351, the second starting
    // 369 from the left edge.
    const int gap = page.width() / 40;
    const int width = (page.width() - gap) / 2;
    const int top = page.top() + 60;
    // Each chart is at most 200 taller than it is wide: with a width of 351 and a page 960 high,
    // the smaller of 900 and 551 is used. The 60 covers the 40-high title and a space of 20.
    const int height = std::min(page.height() - 60, width + 200);
    calories.Print(painter, QRect(page.left(), top, width, height));
    fats.Print(painter, QRect(page.left() + width + gap, top, width, height));
}

void CRecipeCaloriesAndFatsPieChartView::PrintPage(QPainter* painter, const QRect& page)
{
    const std::string title = GetDocument() != nullptr ? GetDocument()->GetTitle() : std::string();
    PrintCaloriesAndFatsPage(painter, page, QString::fromStdString(title), *m_calories, *m_fats);
}

bool CRecipeCaloriesAndFatsPieChartView::PrintToPDF()
{
    mfc::CPrintInfo info;
    const std::string title =
        "Calories and Fats - " + (GetDocument() != nullptr ? GetDocument()->GetTitle() : std::string());
    // Anything but 1, or a missing printer, ends the attempt before a file is written.
    if (m_pdf.PreparePDFPrint(this, info, title) != 1 || info.m_pPrinter == nullptr)
        return false;
    const bool printed = mfc::PrintIntoFile(*info.m_pPrinter, this, [&] {
        QPainter painter;
        if (!painter.begin(info.m_pPrinter))
            return false;
        // Laid out in screen pixels, so the page looks as the window does,
        // inside the report margins as every printed report is.
        const double scale = info.m_pPrinter->resolution() / 96.0;
        const QPageLayout layout = info.m_pPrinter->pageLayout();
        const QRect paper = layout.fullRectPixels(96);
        const CPreferences& prefs = ReportPreferences();
        const auto pixels = [](double inches) { return static_cast<int>(inches * 96); };
        // Margins are in inches and cut down to whole units: 0.5 becomes 48. Paper of 8.5 by 11
        // inches is 816 by 1056 units, and with such margins on all sides the page is 720 by 960.
        const QRect page = paper.adjusted(pixels(prefs.PrintLeftMargin), pixels(prefs.PrintTopMargin),
                                          -pixels(prefs.PrintRightMargin), -pixels(prefs.PrintBottomMargin));
        painter.scale(scale, scale);
        // The painter starts at the printer's printable area; the margins
        // count from the paper's edge.
        painter.translate(-layout.paintRectPixels(96).topLeft());
        PrintPage(&painter, page);
        // Ending the painter explicitly lets a failure at this point count as a failed print; its
        // destructor would drop the result.
        return painter.end();
    });
    // Runs after a failed print as well as a successful one, because the result is kept until
    // afterwards.
    m_pdf.RestorePrinter();
    return printed;
}
