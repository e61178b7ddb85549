// Filling the report control with the largest list the program shows: every
// food of the reference database (8,788) with ten columns. The figure to keep
// under 200 ms is one fill: records added, rows populated, the first screen
// painted on a window the display has exposed. Beside it, the floors: a plain
// QTreeView over a bare model of the same texts (filled and painted the same
// way), and the same texts put in a vector.
//
// Run it on a display (an X server, as under Xvfb): an offscreen window is
// exposed too, but draws into memory only. Each figure carries the number of
// paints per iteration; a run that never painted fails.

#include "platform/toolkit/ReportControl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTreeView>
#include <QWindow>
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

int ColumnWidth(int column)
{
    return column == 0 ? 300 : 70;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    long long paints = 0;
};

// Shows the window and lets the display expose it; false when it never was.
bool ShowExposed(QWidget* window)
{
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window->windowHandle() != nullptr && window->windowHandle()->isExposed()) {
            QCoreApplication::processEvents(); // the first paint of the empty window
            return true;
        }
    }
    return false;
}

void ReportPaints(benchmark::State& state, const PaintCounter& counter)
{
    if (counter.paints == 0) {
        state.SkipWithError("the window was never painted");
        return;
    }
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(counter.paints), benchmark::Counter::kAvgIterations);
}

void FillReportControl(benchmark::State& state)
{
    CXTPReportControl control;
    control.resize(1000, 700);
    for (int c = 0; c < kColumns; ++c) {
        control.AddColumn(new CXTPReportColumn(c, QStringLiteral("Column %1").arg(c), ColumnWidth(c)));
    }
    if (!ShowExposed(&control)) {
        state.SkipWithError("the window was not exposed");
        return;
    }
    PaintCounter counter(control.viewport());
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
    ReportPaints(state, counter);
}
BENCHMARK(FillReportControl)->Unit(benchmark::kMillisecond);

void SortReportControl(benchmark::State& state)
{
    CXTPReportControl control;
    control.resize(1000, 700);
    for (int c = 0; c < kColumns; ++c) {
        control.AddColumn(new CXTPReportColumn(c, QStringLiteral("Column %1").arg(c), ColumnWidth(c)));
    }
    for (int r = 0; r < kFoods; ++r) {
        auto* record = new CXTPReportRecord;
        for (int c = 0; c < kColumns; ++c) {
            record->AddItem(new CXTPReportRecordItemText(CellText(r, c)));
        }
        control.AddRecord(record);
    }
    if (!ShowExposed(&control)) {
        state.SkipWithError("the window was not exposed");
        return;
    }
    control.Populate();
    PaintCounter counter(control.viewport());
    bool increasing = false;
    for (auto _ : state) {
        control.SortBy(control.GetColumns()->GetAt(0), increasing);
        increasing = !increasing;
        control.viewport()->repaint();
    }
    ReportPaints(state, counter);
}
BENCHMARK(SortReportControl)->Unit(benchmark::kMillisecond);

// The floor of a list view: the texts in a vector behind the least model Qt
// takes, shown by a plain QTreeView.
class PlainModel : public QAbstractTableModel
{
public:
    void Fill()
    {
        beginResetModel();
        rows_.clear();
        rows_.reserve(kFoods);
        for (int r = 0; r < kFoods; ++r) {
            std::vector<QString> cells;
            cells.reserve(kColumns);
            for (int c = 0; c < kColumns; ++c) {
                cells.push_back(CellText(r, c));
            }
            rows_.push_back(std::move(cells));
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
            return {};
        }
        return QStringLiteral("Column %1").arg(section);
    }

private:
    std::vector<std::vector<QString>> rows_;
};

void FillPlainTreeView(benchmark::State& state)
{
    PlainModel model;
    QTreeView view;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.header()->setStretchLastSection(false);
    for (int c = 0; c < kColumns; ++c) {
        view.header()->resizeSection(c, ColumnWidth(c));
    }
    view.resize(1000, 700);
    if (!ShowExposed(&view)) {
        state.SkipWithError("the window was not exposed");
        return;
    }
    PaintCounter counter(view.viewport());
    for (auto _ : state) {
        model.Fill();
        view.viewport()->repaint();
        benchmark::DoNotOptimize(model.rowCount({}));
    }
    ReportPaints(state, counter);
}
BENCHMARK(FillPlainTreeView)->Unit(benchmark::kMillisecond);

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
        setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") != nullptr ? "xcb" : "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
