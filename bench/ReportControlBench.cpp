// Filling the report control with the largest list the program shows: every
// food of the reference database (8,788) with ten columns. The figure to keep
// under 200 ms is one fill: records added, rows populated, the first screen
// painted. Beside it, the plain floor: the same texts put in a vector.

#include "platform/toolkit/ReportControl.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kFoods = 8788;
constexpr int kColumns = 10;

QString CellText(int row, int column)
{
    if (column == 0) {
        return QStringLiteral("Food number %1, raw, with a description of ordinary length").arg(row);
    }
    return QString::number((row * 37 + column * 11) % 1000 / 10.0, 'f', 1);
}

void FillReportControl(benchmark::State& state)
{
    CXTPReportControl control;
    control.resize(1000, 700);
    for (int c = 0; c < kColumns; ++c) {
        control.AddColumn(new CXTPReportColumn(c, QStringLiteral("Column %1").arg(c), c == 0 ? 300 : 70));
    }
    control.show();
    for (auto _ : state) {
        control.ResetContent(false);
        for (int r = 0; r < kFoods; ++r) {
            auto* record = new CXTPReportRecord;
            for (int c = 0; c < kColumns; ++c) {
                record->AddItem(new CXTPReportRecordItemText(CellText(r, c)));
            }
            control.AddRecord(record);
        }
        control.Populate();
        control.viewport()->repaint();
        benchmark::DoNotOptimize(control.GetRows()->GetCount());
    }
}
BENCHMARK(FillReportControl)->Unit(benchmark::kMillisecond);

void SortReportControl(benchmark::State& state)
{
    CXTPReportControl control;
    control.resize(1000, 700);
    for (int c = 0; c < kColumns; ++c) {
        control.AddColumn(new CXTPReportColumn(c, QStringLiteral("Column %1").arg(c), c == 0 ? 300 : 70));
    }
    for (int r = 0; r < kFoods; ++r) {
        auto* record = new CXTPReportRecord;
        for (int c = 0; c < kColumns; ++c) {
            record->AddItem(new CXTPReportRecordItemText(CellText(r, c)));
        }
        control.AddRecord(record);
    }
    control.show();
    control.Populate();
    bool increasing = false;
    for (auto _ : state) {
        control.SortBy(control.GetColumns()->GetAt(0), increasing);
        increasing = !increasing;
        control.viewport()->repaint();
    }
}
BENCHMARK(SortReportControl)->Unit(benchmark::kMillisecond);

void FillPlainVector(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::vector<QString>> rows;
        rows.reserve(kFoods);
        for (int r = 0; r < kFoods; ++r) {
            std::vector<QString> cells;
            cells.reserve(kColumns);
            for (int c = 0; c < kColumns; ++c) {
                cells.push_back(CellText(r, c));
            }
            rows.push_back(std::move(cells));
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(FillPlainVector)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
