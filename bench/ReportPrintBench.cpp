// A recipe report of 20 pages to a PDF file: a foodlist section of 780 item
// rows (name, quantity, measure and four nutrient amounts) laid out page
// after page by the section list, with the page header and footer, through
// the report printer. Beside it the floor: the same text runs drawn with
// plain QPainter calls at fixed places onto a PDF writer of the same pages.
//
// Given a database that tools/korvana-db created, also the recipe report of
// stored recipes of the database's USDA foods (their long names as they
// are), with the sections a new user prints (information, items, nutrients,
// notes):
// - the print dialog's page count once a section is ticked, on a recipe of
//   50 items, beside the same pages laid out once by the report's printing
//   steps onto the counting picture;
// - a recipe of 200 items printed to a PDF file the way Print to PDF prints
//   it, beside the same text runs (recorded from the report's own pages)
//   drawn with plain QPainter calls onto a PDF writer of the same pages.
// Run by hand:
//   build/rel/bench/korvana_bench_report_print [PATH/TO/Korvana.db]
// The database is copied first; the recipes go into the copy.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/gdi/PrintDC.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "platform/reportengine/RecordingDevice.h"
#include "printing/RecordingDC.h"
#include "printing/ReportsPrinter.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/PDFPrinter.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"
#include "reports/framework/ReportSectionList.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/StoredMeasures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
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

// ---------------------------------------------------------------- stored recipes

constexpr int kGram = 8;
constexpr int kServing = 31;
constexpr int kRecipeDocument = 2;
constexpr int kYieldsAndMeasures = 35;

_ConnectionPtr g_connection;

// The database's USDA foods spread over its whole list, every one once.
std::vector<int> SpreadFoods(int count)
{
    std::vector<int> keys;
    _RecordsetPtr rs =
        g_connection->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = 1 ORDER BY PrimaryKey", {});
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        std::int64_t key = 0;
        rs->GetValue(L"PrimaryKey").ToInt64(key);
        keys.push_back(static_cast<int>(key));
    }
    std::vector<int> chosen;
    const std::size_t step = std::max<std::size_t>(1, keys.size() / static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < keys.size() && static_cast<int>(chosen.size()) < count; i += step)
        chosen.push_back(keys[i]);
    return chosen;
}

std::unique_ptr<CBaseFoodInterface> Load(int key, int dataType)
{
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> food =
        factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, g_connection, status, nullptr);
    return status == 0 ? std::move(food) : nullptr;
}

// A recipe of the given number of foods, saved; its key (-1 on failure).
int StoredRecipe(const char* name, int items)
{
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    std::unique_ptr<CRecipe> recipe(dynamic_cast<CRecipe*>(made.release()));
    recipe->SetName(name);
    recipe->SetNotes(
        "Mix the dry foods first, then the wet ones; bake at 180 C for 45 minutes and keep chilled.");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    yield->AddMeasure(1, kServing, 150, false, true);
    recipe->AddProperty(yield);
    int i = 0;
    for (const int key : SpreadFoods(items)) {
        std::unique_ptr<CBaseFoodInterface> food = Load(key, 1);
        if (!food)
            return -1;
        std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(std::move(food));
        item->SetAmount(CMeasuredQuantity(5 + (i++ * 13) % 97, kGram));
        recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1);
    }
    std::string error;
    if (recipe->GetFoodlistItemCount() != items || recipe->SaveToDB(g_connection, error) != 0) {
        std::fprintf(stderr, "the recipe %s could not be stored: %s\n", name, error.c_str());
        return -1;
    }
    return recipe->GetKey();
}

// A recipe's document with its report window, as the user opens it.
struct RecipeWindow
{
    explicit RecipeWindow(std::unique_ptr<CBaseFoodInterface> recipe)
    {
        document.m_bAutoDelete = false;
        document.SetBaseFood(std::move(recipe));
        document.AddView(&view);
        view.OnInitialUpdate();
    }
    ~RecipeWindow() { document.RemoveView(&view); }
    CRecipeDoc document;
    CRecipeReportView view;
};

CPreferences* g_preferences = nullptr;
int g_recipe50 = -1;
int g_recipe200 = -1;

// The print dialog on the recipe of 50 items with Pages chosen; each round
// ticks Yields and Measures, which counts the pages again (timed), and
// unticks it again (not timed).
void BM_PageCountAfterTickingASection(benchmark::State& state)
{
    RecipeWindow window(Load(g_recipe50, CRecipe::kDataType));
    mfc::CPrintInfo info;
    CPrintReportWindow dialog(window.view, &info, true, false, &ReportJobPrinter(), nullptr);
    QListWidget* list = dialog.GetSectionList();
    QListWidgetItem* yields = nullptr;
    for (int row = 0; row < list->count(); ++row) {
        if (SectionIdOfItem(list, row) == kYieldsAndMeasures)
            yields = list->item(row);
    }
    if (yields == nullptr) {
        state.SkipWithError("no Yields and Measures in the list");
        return;
    }
    dialog.findChild<QRadioButton*>(QStringLiteral("IDC_PRD_RANGE_PAGES"))->click();
    const QString before = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_PRD_TO"))->text();
    QString after;
    for (auto _ : state) {
        yields->setCheckState(Qt::Checked);
        state.PauseTiming();
        after = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_PRD_TO"))->text();
        yields->setCheckState(Qt::Unchecked);
        state.ResumeTiming();
    }
    state.counters["pages_before"] = before.toDouble();
    state.counters["pages_after"] = after.toDouble();
}

// The floor: the same report (the section ticked) laid out once, page
// after page, by its section list with the page header and footer, onto a
// page that only records; its sections made and filled before.
void BM_SamePagesLaidOutOnce(benchmark::State& state)
{
    RecipeWindow window(Load(g_recipe50, CRecipe::kDataType));
    CReportSectionChoice choice = g_preferences->GetReportSectionList(kRecipeDocument, 1);
    choice.Selected.AddUnique(kYieldsAndMeasures);
    g_preferences->SetReportSectionList(kRecipeDocument, 1, choice);
    CDocumentReportHandler* handler = window.view.GetDocumentReportHandler();
    CReportSectionList& sections = handler->GetSectionList();
    RECT area{};
    sections.CreateSelectedSections(nullptr, window.view, area);
    const QPageLayout layout = ReportJobPrinter().pageLayout();
    const QRectF paper = layout.paintRect(QPageLayout::Inch);
    CRecordingDC dc(paper.width(), paper.height(), 150);
    int pages = 0;
    for (auto _ : state) {
        dc.GetDevice().Clear();
        for (int i = 0; i < sections.GetSectionIds().GetCount(); ++i) {
            if (CReportSection* section = sections.FindSection(sections.GetSectionIds().GetAt(i)))
                section->BeginPrinting(&dc, handler->GetDocument(), 0, &window.view);
        }
        mfc::CPrintInfo info;
        for (unsigned page = 1; page < 1000; ++page) {
            info.m_nCurPage = page;
            if (page > 1)
                dc.NewPage();
            CReportsPrinter printer;
            printer.BeginPrintJob(0, ReportPrintScale(), true, true, 1);
            printer.OnPrepareDC(dc);
            RECT rect = printer.GetPrintRect(dc);
            int top = 0;
            int bottom = 0;
            printer.DrawPageHeaderFooter(dc, rect, "Recipe: Fifty foods bake", static_cast<int>(page), top,
                                         bottom);
            rect.top += top;
            rect.bottom -= bottom;
            pages = static_cast<int>(page);
            if (sections.PrintPage(dc, info, rect, true, false, nullptr) <= kNoFurtherPage)
                break;
        }
    }
    sections.EndPrinting(&dc, nullptr);
    choice.Selected.Remove(kYieldsAndMeasures);
    g_preferences->SetReportSectionList(kRecipeDocument, 1, choice);
    state.counters["pages"] = pages;
}

// Print to PDF of the recipe of 200 items: the print dialog answered OK at
// once, the file named.
void BM_RecipeOf200ItemsToPdf(benchmark::State& state)
{
    RecipeWindow window(Load(g_recipe200, CRecipe::kDataType));
    const QString pdf = g_folder->filePath(QStringLiteral("recipe200.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    CPrintReportDialog::SetRunner([](CPrintReportWindow& dialog) {
        dialog.OnOK();
        return dialog.result();
    });
    for (auto _ : state) {
        if (!window.view.PrintReportToPDF()) {
            state.SkipWithError("the print failed");
            break;
        }
    }
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    state.counters["bytes"] = static_cast<double>(QFile(pdf).size());
}

reportengine::CRecordingPaintDevice* g_recorded = nullptr;

// The pages of the recipe of 200 items as the report draws them, recorded.
int RecordRecipePages(reportengine::CRecordingPaintDevice& device)
{
    RecipeWindow window(Load(g_recipe200, CRecipe::kDataType));
    QPainter painter(&device);
    mfc::CPrintInfo info;
    info.m_pPrinter = &ReportJobPrinter();
    const QRect page = ReportJobPrinter().pageLayout().fullRectPixels(ReportJobPrinter().resolution());
    window.view.OnBeginPrinting(&painter, &info);
    int pages = 0;
    for (unsigned current = 1; current < 1000; ++current) {
        info.m_nCurPage = current;
        info.m_rectDraw = page;
        window.view.OnPrepareDC(&painter, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (current > 1)
            device.NewPage();
        window.view.OnPrint(&painter, &info);
        pages = static_cast<int>(current);
        if (info.m_nMaxPage != 65535 && current >= info.m_nMaxPage)
            break;
    }
    window.view.OnEndPrinting(&painter, &info);
    return pages;
}

// The floor: the recorded text runs, each in its font at its place, drawn
// onto a PDF writer of the same paper and resolution.
void BM_SameRecipeTextRunsWithQPainter(benchmark::State& state)
{
    const QString path = g_folder->filePath(QStringLiteral("floor200.pdf"));
    const std::vector<reportengine::RecordedText>& texts = g_recorded->GetTexts();
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(ReportJobPrinter().resolution());
        writer.setPageLayout(ReportJobPrinter().pageLayout());
        QPainter painter(&writer);
        int page = texts.empty() ? 0 : texts.front().page;
        for (const reportengine::RecordedText& text : texts) {
            for (; page < text.page; ++page)
                writer.newPage();
            painter.setFont(text.font);
            painter.setPen(text.color);
            painter.drawText(text.origin, text.text);
        }
        painter.end();
    }
    state.counters["runs"] = static_cast<double>(texts.size());
    state.counters["pages"] = texts.empty() ? 0 : texts.back().page + 1;
}

// The program-wide lists a recipe report reads, and the recipes; false when
// something is missing.
bool OpenDatabase(const QString& path, StoredMeasures& measures)
{
    g_connection = ado::Connection::Create();
    g_connection->PutCursorLocation(ado::adUseClient);
    g_connection->Open(L"Provider=SQLite;Data Source=" + path.toStdWString());
    CPersist::RegisterDatabaseProcedures();
    measures.Install(g_connection);
    std::string error;
    if (!vdk::LoadNutrientInfoList(g_connection, error, nullptr) ||
        !vdk::LoadYieldInfoList(g_connection, error, nullptr) ||
        !vdk::LoadNutrientCategoryInfoList(g_connection, error, nullptr) ||
        !vdk::LoadApplicationTexts(g_connection, error) || !vdk::LoadDisplayRules(g_connection, error)) {
        std::fprintf(stderr, "the lists could not be loaded: %s\n", error.c_str());
        return false;
    }
    g_recipe50 = StoredRecipe("Fifty foods bake", 50);
    g_recipe200 = StoredRecipe("Two hundred foods stew", 200);
    return g_recipe50 > 0 && g_recipe200 > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    benchmark::Initialize(&argc, argv);
    StoredMeasures measures;
    CPreferences preferences;
    IPreferences* previousPreferences = GetApplicationServices().GetPreferences();
    std::unique_ptr<reportengine::CRecordingPaintDevice> recorded;
    if (argc > 1) {
        const QString copy = folder.filePath(QStringLiteral("bench.db"));
        if (!QFile::copy(QString::fromLocal8Bit(argv[1]), copy)) {
            std::fprintf(stderr, "cannot copy %s\n", argv[1]);
            return 1;
        }
        // A message box would wait for a user: say it instead.
        mfc::SetMessageBoxHandler([](mfc::MessageBoxRequest& request) {
            std::fprintf(stderr, "message: %s\n", request.text.c_str());
            return mfc::IDOK;
        });
        GetApplicationServices().SetPreferences(&preferences);
        CReportSectionChoice choice;
        for (int id = 31; id <= 56; ++id)
            choice.Ordered.Add(id);
        for (const int id : {31, 32, 34, 39})
            choice.Selected.Add(id);
        preferences.SetReportSectionList(kRecipeDocument, 1, choice);
        InstallLabelOptionMaker();
        CLabelItemInterface::RegisterKinds();
        g_preferences = &preferences;
        if (!OpenDatabase(copy, measures))
            return 1;
        const QRect page = ReportJobPrinter().pageLayout().fullRectPixels(ReportJobPrinter().resolution());
        recorded = std::make_unique<reportengine::CRecordingPaintDevice>(page.size(),
                                                                         ReportJobPrinter().resolution());
        std::fprintf(stderr, "the recipe of 200 items takes %d pages\n", RecordRecipePages(*recorded));
        g_recorded = recorded.get();
        benchmark::RegisterBenchmark("BM_PageCountAfterTickingASection", BM_PageCountAfterTickingASection)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SamePagesLaidOutOnce", BM_SamePagesLaidOutOnce)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_RecipeOf200ItemsToPdf", BM_RecipeOf200ItemsToPdf)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SameRecipeTextRunsWithQPainter", BM_SameRecipeTextRunsWithQPainter)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    g_connection.reset();
    StoredMeasures::Uninstall();
    GetApplicationServices().SetPreferences(previousPreferences);
    mfc::SetMessageBoxHandler({});
    benchmark::Shutdown();
    return 0;
}
