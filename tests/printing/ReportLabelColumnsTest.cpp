// The reports' "Label" figures of a recipe are its label's: for a recipe with
// a United States, a Canadian and a Mexican label, the label-rounded
// spreadsheet's serving row and the Label and % DV columns of the Analysis
// and Recipe Card reports against the panel's rows as korvana-label reads
// them from the same database.

#include "app/ItemDocuments.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "platform/mfc/MessageBox.h"
#include "printing/additional/AdditionalReports.h"
#include "refdata/records/NutrientInfo.h"
#include "reports/analysis/SpreadsheetReport.h"
#include "reports/framework/ReportHandler.h"
#include "settings/Preferences.h"
#include "tests/printing/StoredRecipeFixture.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <QProcess>

#include <cctype>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long kOwner = 7;
constexpr int kEnergy = 0;
constexpr int kCarbohydrate = 2;
constexpr int kAvailableCarbohydrate = 1016;

// What a report or the label gives for a nutrient: the amount (without its
// unit) and the %DV (without its sign).
struct LabelFigures
{
    std::string amount;
    std::string percent;
    bool operator==(const LabelFigures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LabelFigures& figures)
{
    return out << '"' << figures.amount << "\" \"" << figures.percent << '"';
}

struct PanelRow
{
    std::string amount; // with its unit, as korvana-label writes it
    std::string percent;
};

// "17\tTotal Fat\t11.98\t12g\t18%": the rows of the panel by nutrient key.
std::map<int, PanelRow> ReadPanelRows(const std::string& output)
{
    std::map<int, PanelRow> rows;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::vector<std::string> cells;
        std::size_t cell = start;
        while (cell <= end) {
            const std::size_t tab = output.find('\t', cell);
            const std::size_t stop = tab == std::string::npos || tab > end ? end : tab;
            cells.push_back(output.substr(cell, stop - cell));
            cell = stop + 1;
        }
        if (cells.size() == 5) {
            std::string percent = cells[4];
            if (!percent.empty() && percent.back() == '%')
                percent.pop_back();
            rows[std::stoi(cells[0])] = {cells[3], percent};
        }
        start = end + 1;
    }
    return rows;
}

class ReportLabelColumns : public StoredRecipeDatabase
{
protected:
    // Butter, apples, broccoli and flour, four servings of 192.5 g, with a
    // label of the country declaring vitamin A (Canada and Mexico count it
    // in retinol equivalents) and iron; stored and loaded back.
    std::unique_ptr<CRecipe> StoreRecipe(int country)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        if (recipe == nullptr)
            return nullptr;
        recipe->SetName("Crumble " + std::to_string(country));
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        yield->AddMeasure(1, CRecipe::kServingMeasure, 192.5, false, true);
        recipe->AddProperty(yield);
        CBaseFoodInterfaceFactory factory;
        for (const auto& [food, grams] :
             {std::pair{1001, 20.0}, {9003, 400.0}, {11090, 250.0}, {20081, 100.0}}) {
            int status = -1;
            std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(
                factory.AllocAndLoadFromDB(CItemKey(food, 1, 1), false, conn_, status, nullptr));
            EXPECT_EQ(status, 0) << factory.GetErrorText();
            if (line == nullptr)
                return nullptr;
            line->SetAmount(CMeasuredQuantity(grams, CLabelItemInterface::kGramMeasure));
            EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        }
        std::unique_ptr<CLabelOptionStore> option = CreateLabelOption(country, 1);
        for (const int key : {25, 26, 53}) {
            if (option->IsVoluntaryRow(key))
                option->SetVoluntaryNutrient(key, true);
        }
        recipe->SetLabelOption(option.release());
        std::string error;
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> loaded = factory.AllocAndLoadFromDB(
            CItemKey(recipe->GetKey(), 1, CRecipe::kDataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(loaded.release()));
    }

    // The database as the tool is told it: an SQLite file by its path, a
    // PostgreSQL database by its connection string.
    QString DatabaseName() const
    {
        const QString connection = QString::fromStdWString(Database().ConnectionString());
        if (GetParam() != korvana::test::Backend::SQLite)
            return connection;
        const qsizetype start = connection.indexOf(QStringLiteral("Data Source=")) + 12;
        return connection.mid(start, connection.indexOf(u';', start) - start);
    }

    std::map<int, PanelRow> PanelRows(const CRecipe& recipe)
    {
        QProcess tool;
        tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
                   {QStringLiteral("render"), QStringLiteral("--database"), DatabaseName(),
                    QStringLiteral("--recipe"), QString::number(recipe.GetKey()), QStringLiteral("--rows")});
        EXPECT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return ReadPanelRows(tool.readAllStandardOutput().toStdString());
    }

    // The label-rounded spreadsheet's serving row (the recipe's row: one
    // serving, as the label shows it), by nutrient key; the nutrients off
    // the label have no column.
    std::map<int, LabelFigures> SpreadsheetRow(CRecipe& recipe, const std::vector<int>& keys)
    {
        CRecipeDoc document;
        document.m_bAutoDelete = false;
        document.SetBaseFood(recipe.Clone());
        CRecipeSpreadsheetReportHandler handler(true);
        handler.SetNutrientKeys(keys);
        CSpreadsheetReportControl control;
        handler.Attach(&control, &document, nullptr);
        handler.RefreshReport(&control, kUpdateColumnsHint);
        std::map<int, LabelFigures> row;
        EXPECT_EQ(control.GetRecords()->GetCount(), 1);
        if (control.GetRecords()->GetCount() == 0)
            return row;
        CXTPReportRecord* serving = control.GetRecords()->GetAt(0);
        for (const int key : keys) {
            const std::string caption = GetNutrientCaption(key, true);
            for (int c = 0; c < control.GetColumns()->GetCount(); ++c) {
                if (control.GetColumns()->GetAt(c)->GetCaption().toStdString() == caption)
                    row[key].amount = serving->GetItem(c)->GetCaption(nullptr).toStdString();
            }
        }
        return row;
    }

    // The Label and % DV columns of an additional report (the file under
    // the recipe reports, its data type), by nutrient key.
    std::map<int, LabelFigures> AdditionalReportColumns(CRecipe& recipe, const std::vector<int>& keys,
                                                        const char* file, long dataType)
    {
        CPreferences prefs;
        prefs.AdditionalRptsHdrShowBitmap = 0;
        CAdditionalReportRequest request;
        request.Connection = conn_;
        request.Recipe = &recipe;
        request.OwnerId = kOwner;
        request.Preferences = &prefs;
        request.DocumentTitle = recipe.GetName();
        request.NutrientKeys.assign(keys.begin(), keys.end());
        std::map<int, LabelFigures> columns;
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReport(std::string(":/reports/AdditionalReports/Recipe/") + file, request);
        EXPECT_NE(view, nullptr) << file;
        _RecordsetPtr rows = daxLayer::GetRecordsetPtr(
            conn_,
            L"SELECT NutrientKey, LabelValue, LabelPercent FROM ReportAnalysis WHERE ReportKey=? AND "
            L"OwnerId=? ORDER BY RowId",
            ado::adLockReadOnly,
            {ado::Variant::FromI4(static_cast<int>(recipe.GetKey() + dataType)),
             ado::Variant::FromI4(static_cast<int>(kOwner))});
        for (; !rows->GetEndOfFile(); rows->MoveNext()) {
            long key = -1;
            LabelFigures figures;
            daxLayer::GetField(rows, L"NutrientKey", key, -1L);
            daxLayer::GetField(rows, L"LabelValue", figures.amount, std::string());
            daxLayer::GetField(rows, L"LabelPercent", figures.percent, std::string());
            columns[static_cast<int>(key)] = figures;
        }
        rows->Close();
        view.reset();
        request.Connection.reset();
        return columns;
    }
};

TEST_P(ReportLabelColumns, EachReportsLabelFiguresAreTheLabelsOwnForItsCountry)
{
    if (!conn_)
        GTEST_SKIP();
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    reports_test::ReportPreferencesScope preferences;
    // Energy, fats, sodium, both carbohydrates, fibre, sugars, protein,
    // vitamin A in both units, vitamin C, calcium, iron, and moisture (on no
    // label).
    const std::vector<int> keys{0, 17, 18, 21, 22, 60, 2, kAvailableCarbohydrate, 3, 6,
                                1, 25, 26, 37, 47, 53, 23};
    struct Country
    {
        int code;
        const char* name;
    };
    for (const Country& country : {Country{0, "United States"}, Country{1, "Canada"}, Country{3, "Mexico"}}) {
        SCOPED_TRACE(country.name);
        std::unique_ptr<CRecipe> recipe = StoreRecipe(country.code);
        ASSERT_NE(recipe, nullptr);
        const std::map<int, PanelRow> panel = PanelRows(*recipe);
        ASSERT_FALSE(panel.empty());
        const auto* rules = dynamic_cast<const CLabelOptionStore*>(recipe->GetLabelOption());
        ASSERT_NE(rules, nullptr);
        // A Mexican panel prints one carbohydrate line, that of available
        // carbohydrate; the recipe's energy there is the one worked out from
        // the panel's rounded macronutrients.
        const bool mexico = country.code == 3;
        if (mexico) {
            ASSERT_TRUE(rules->GetBooleanOption(9002));
            ASSERT_TRUE(panel.count(kAvailableCarbohydrate));
            ASSERT_NE(panel.at(kEnergy).amount,
                      FormatNutrientValueText(recipe->GetDefaultNutrientValue(kEnergy, 1, nullptr, nullptr),
                                              0, false))
                << "the figures cannot tell the label's energy from the recipe's";
        }

        // What the label gives for each nutrient: the amount without the
        // unit the panel writes after it, its %DV; nothing for a nutrient the
        // label leaves out. A vitamin or mineral is shown by its %DV alone.
        auto expected = [&](int key, bool spreadsheet) {
            int shown = key;
            if (mexico && key == kCarbohydrate)
                shown = kAvailableCarbohydrate;
            const auto row = panel.find(shown);
            if (row == panel.end())
                return LabelFigures{};
            // The unit: the letters after the figure, and a blank before them.
            std::string amount = row->second.amount;
            while (!amount.empty() && std::isalpha(static_cast<unsigned char>(amount.back())))
                amount.pop_back();
            while (!amount.empty() && amount.back() == ' ')
                amount.pop_back();
            if (rules->IsVitaminMineralRow(shown)) {
                // The spreadsheet's vitamin and mineral cells hold the
                // amount to the user's decimals; the reports' Label column
                // what the panel prints: nothing.
                amount = spreadsheet
                             ? FormatNutrientValueText(
                                   recipe->GetDefaultNutrientValue(shown, 1, nullptr, nullptr), -1, false)
                             : std::string();
            }
            return LabelFigures{amount, spreadsheet ? std::string() : row->second.percent};
        };

        const std::map<int, LabelFigures> spreadsheet = SpreadsheetRow(*recipe, keys);
        for (const int key : keys) {
            SCOPED_TRACE("Spreadsheet (Label Rounded), nutrient " + std::to_string(key));
            const LabelFigures want = expected(key, true);
            const auto cell = spreadsheet.find(key);
            if (!want.amount.empty()) {
                ASSERT_NE(cell, spreadsheet.end()) << "no column; the label shows " << want;
                EXPECT_EQ(cell->second, want);
            } else if (cell != spreadsheet.end()) {
                // A vitamin or mineral of the label's table that this label
                // does not declare keeps its column, with its amount to the
                // user's decimals; nothing else off the label has one.
                EXPECT_TRUE(rules->IsVitaminMineralRow(key)) << cell->second;
                EXPECT_EQ(cell->second.amount,
                          FormatNutrientValueText(recipe->GetDefaultNutrientValue(key, 1, nullptr, nullptr),
                                                  -1, false));
            }
        }
        for (const auto& [file, dataType] :
             {std::pair{"Analysis.xml", 2L}, std::pair{"RecipeCard.xml", 4L}}) {
            const std::map<int, LabelFigures> columns =
                AdditionalReportColumns(*recipe, keys, file, dataType);
            for (const int key : keys) {
                SCOPED_TRACE(std::string(file) + ", nutrient " + std::to_string(key));
                ASSERT_TRUE(columns.count(key));
                EXPECT_EQ(columns.at(key), expected(key, false));
            }
        }
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    mfc::SetMessageBoxHandler({});
}

KORVANA_ON_BOTH_BACKENDS(ReportLabelColumns);

} // namespace
