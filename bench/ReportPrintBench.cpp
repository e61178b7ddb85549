// A recipe report of 20 pages to a PDF file: a foodlist section of 780 item
// rows (name, quantity, measure and four nutrient amounts) laid out page
// after page by the section list, with the page header and footer, through
// the report printer. Beside it the floor: the same text runs drawn with
// plain QPainter calls at fixed places onto a PDF writer of the same pages.
// Run by hand:
//   build/rel/bench/korvana_bench_report_print

#include "platform/gdi/PrintDC.h"
#include "platform/mfc/DocView.h"
#include "printing/ReportsPrinter.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"
#include "reports/framework/ReportSectionList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 780;
constexpr int kColumns = 7;

QTemporaryDir* g_folder = nullptr;

QString Cell(int row, int column)
{
    if (column == 0)
        return QStringLiteral("Food item number %1, raw").arg(row + 1);
    if (column == 1)
        return QString::number(1 + row % 9);
    if (column == 2)
        return QStringLiteral("cup");
    return QString::number((row * 37 + column * 11) % 1000 / 10.0, 'f', 1);
}

class ItemsSection : public CReportControlSection
{
public:
    explicit ItemsSection(CDocumentReportHandler* handler)
        : CReportControlSection(handler, 32, "Recipe Foodlist", 1, true, true)
    {
    }
    void UpdateColumns() override
    {
        const char* captions[kColumns] = {"Item", "Qty", "Measure", "Energy", "Protein", "Carbs", "Fat"};
        GetReportControl()->GetColumns()->Clear();
        for (int c = 0; c < kColumns; ++c)
            GetReportControl()->AddColumn(new CXTPReportColumn(c, QString::fromLatin1(captions[c]),
                                                               c == 0 ? 220 : 70, true, -1, true, true));
    }
    void UpdateRecords() override
    {
        GetReportControl()->ResetContent(false);
        for (int r = 0; r < kRows; ++r) {
            auto* record = new CXTPReportRecord;
            for (int c = 0; c < kColumns; ++c)
                record->AddItem(new CXTPReportRecordItemText(Cell(r, c)));
            GetReportControl()->AddRecord(record);
        }
    }
};

class ItemsReport : public CDocumentReportHandler
{
public:
    int GetDocumentType() const override { return 2; }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    CReportSection* CreateSection(int id) override { return id == 32 ? new ItemsSection(this) : nullptr; }

private:
    CReportRecipeDocumentHandler m_document;
};

void BM_RecipeReportToPdf(benchmark::State& state)
{
    ItemsReport report;
    CLongVector ids;
    ids.Add(32);
    report.GetSectionList().CreateSections(nullptr, report, RECT{}, nullptr, ids);
    const std::string path = g_folder->filePath(QStringLiteral("report.pdf")).toStdString();
    int pages = 0;
    for (auto _ : state) {
        gdi::CPdfDC dc(path, 600);
        dc.StartDoc("Recipe: Bench");
        CReportsPrinter printer;
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        report.GetSectionList().CreateSections(&dc, report, RECT{}, nullptr, ids);
        mfc::CPrintInfo info;
        for (unsigned page = 1; page < 200; ++page) {
            info.m_nCurPage = page;
            dc.StartPage();
            printer.OnPrepareDC(dc);
            RECT rect = printer.GetPrintRect(dc);
            int top = 0;
            int bottom = 0;
            printer.DrawPageHeaderFooter(dc, rect, "Recipe: Bench", static_cast<int>(page), top, bottom);
            rect.top += top;
            rect.bottom -= bottom;
            const int result = report.GetSectionList().PrintPage(dc, info, rect, true, true, nullptr);
            dc.EndPage();
            pages = static_cast<int>(page);
            if (result <= kNoFurtherPage)
                break;
        }
        report.GetSectionList().EndPrinting(&dc, &info);
        dc.EndDoc();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RecipeReportToPdf)->Unit(benchmark::kMillisecond);

// The floor: the same cells as text runs at fixed places, 39 rows a page.
void BM_SameTextRunsWithQPainter(benchmark::State& state)
{
    const QString path = g_folder->filePath(QStringLiteral("floor.pdf"));
    const int rowsPerPage = kRows / 20;
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(600);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(10);
        painter.setFont(font);
        for (int r = 0; r < kRows; ++r) {
            if (r > 0 && r % rowsPerPage == 0)
                writer.newPage();
            const int y = 600 + (r % rowsPerPage) * 150;
            int x = 300;
            for (int c = 0; c < kColumns; ++c) {
                painter.drawText(x, y, Cell(r, c));
                x += c == 0 ? 1300 : 420;
            }
        }
        painter.end();
    }
}
BENCHMARK(BM_SameTextRunsWithQPainter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
