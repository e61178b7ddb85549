// The reports' "Label" figures of a recipe are the lines its panel prints:
// for a recipe with a United States, a Canadian, a Mexican and a supplement
// label, the label-rounded spreadsheet's serving row and the Label and % DV
// columns of the Analysis and Recipe Card reports against the panel's own
// text as korvana-label draws it from the same database.

#include "app/ItemDocuments.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/Codes.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/layout/LabelNutrientRow.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "platform/mfc/MessageBox.h"
#include "printing/additional/AdditionalReports.h"
#include "refdata/records/NutrientInfo.h"
#include "reports/analysis/SpreadsheetReport.h"
#include "reports/framework/ReportHandler.h"
#include "settings/Preferences.h"
#include "tests/printing/StoredRecipeFixture.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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

// The panel's text as korvana-label draws it: one line per visual line,
// texts that share a line joined by tabs.
std::vector<QString> ReadPanelLines(const std::string& output)
{
    std::vector<QString> lines;
    for (const QString& line : QString::fromStdString(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.push_back(line);
    return lines;
}

// What the panel prints on the line named `name` (a text of the line
// starting with it, or ending with it after a sub-row prefix): the amount's
// figure (the kilocalories of an energy line that gives kilojoules first)
// and the %DV's figure; found false when the panel prints no such line.
struct PanelLine
{
    bool found = false;
    std::string amount;
    std::string percent;
};

PanelLine FindPanelLine(const std::vector<QString>& lines, const QString& name)
{
    // A figure, or the "--" of a nutrient without a value.
    static const QRegularExpression figure(QStringLiteral("^\\s*(<?\\s*[0-9]+(?:\\.[0-9]+)?|--)"));
    static const QRegularExpression kcal(QStringLiteral("\\(([0-9]+(?:\\.[0-9]+)?) kcal\\)"));
    static const QRegularExpression percent(QStringLiteral("(<?\\s*[0-9]+(?:\\.[0-9]+)?)[\\t ]*%"));
    for (std::size_t at = 0; at < lines.size(); ++at) {
        QString line = lines[at];
        // Canada's saturated and trans fat share one %DV, beside the
        // "+ Trans" line that closes the pair.
        if (at + 1 < lines.size() && lines[at + 1].startsWith(QStringLiteral("+ ")))
            line += QLatin1Char('\t') + lines[at + 1];
        const QStringList texts = line.split(QLatin1Char('\t'));
        for (int i = 0; i < texts.size(); ++i) {
            const QString& text = texts[i];
            QString rest;
            if (text == name || text.endsWith(QLatin1Char(' ') + name))
                rest.clear();
            else if (text.startsWith(name + QLatin1Char(' ')))
                rest = text.mid(name.size() + 1);
            else
                continue;
            // The rest of the line up to the next name of a shared line ("•").
            for (int j = i + 1; j < texts.size() && texts[j] != QStringLiteral("•"); ++j)
                rest += QLatin1Char('\t') + texts[j];
            PanelLine found;
            found.found = true;
            const QRegularExpressionMatch energy = kcal.match(rest);
            const QRegularExpressionMatch amount = energy.hasMatch() ? energy : figure.match(rest);
            const QRegularExpressionMatch share = percent.match(rest);
            if (share.hasMatch()) {
                found.percent = share.captured(1).trimmed().toStdString();
                // A figure that is the %DV itself is no amount.
                if (amount.hasMatch() && amount.capturedStart(1) == share.capturedStart(1))
                    return found;
            }
            if (amount.hasMatch())
                found.amount = amount.captured(1).trimmed().toStdString();
            return found;
        }
    }
    return {};
}

class ReportLabelColumns : public StoredRecipeDatabase
{
protected:
    // Butter, apples, broccoli and flour, four servings of 192.5 g, with a
    // label of the country and kind declaring vitamin A (Canada and Mexico
    // count it in retinol equivalents) and iron; stored and loaded back.
    std::unique_ptr<CRecipe> StoreRecipe(int country, int labelType)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        if (recipe == nullptr)
            return nullptr;
        recipe->SetName("Crumble " + std::to_string(country) + "-" + std::to_string(labelType));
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
        std::unique_ptr<CLabelOptionStore> option = CreateLabelOption(country, labelType);
        for (const int key : {25, 26, 53}) {
            if (option->IsVoluntaryRow(key))
                option->SetVoluntaryNutrient(key, true);
        }
        // A supplement's panel prints the rows its user lists: the
        // nutrients a food label would declare, and vitamin A, vitamin C,
        // calcium and iron.
        if (ulvo::IsSupplementLabelType(labelType)) {
            for (const int key : {0, 17, 18, 60, 2, 3, 4, 6, 1, 25, 37, 47, 53}) {
                std::unique_ptr<CSupplementElement> element =
                    CreateSupplementElement(kSupplementStandard, key, -1);
                element->SetNutrientOrder(option->GetSupplementElementCount());
                option->AddSupplementElement(std::move(element));
            }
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

    std::vector<QString> PanelText(const CRecipe& recipe)
    {
        QProcess tool;
        tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
                   {QStringLiteral("render"), QStringLiteral("--database"), DatabaseName(),
                    QStringLiteral("--recipe"), QString::number(recipe.GetKey()), QStringLiteral("--text")});
        EXPECT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return ReadPanelLines(tool.readAllStandardOutput().toStdString());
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
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    reports_test::ReportPreferencesScope preferences;
    // Energy, calories from fat and from saturated fat, the fats and
    // cholesterol, sodium, both carbohydrates, fibre and soluble fibre,
    // sugars, protein, vitamin A in both units, vitamin C, calcium, iron, and
    // moisture (on no label).
    const std::vector<int> keys{0, 1004, 1005, 17, 18, 19, 20, 21, 22, 60, 2, kAvailableCarbohydrate,
                                3, 4,    6,    1,  25, 26, 37, 47, 53, 23};
    struct Country
    {
        int code;
        int labelType;
        const char* name;
    };
    for (const Country& country :
         {Country{0, 1, "United States"}, Country{1, 1, "Canada"}, Country{3, 1, "Mexico"},
          Country{0, ulvo::kLabelSupplementFacts, "United States supplement"}}) {
        SCOPED_TRACE(country.name);
        std::unique_ptr<CRecipe> recipe = StoreRecipe(country.code, country.labelType);
        ASSERT_NE(recipe, nullptr);
        const std::vector<QString> panel = PanelText(*recipe);
        ASSERT_FALSE(panel.empty());
        const auto* rules = dynamic_cast<const CLabelOptionStore*>(recipe->GetLabelOption());
        ASSERT_NE(rules, nullptr);
        // The names the panel prints its lines under.
        CLabelProxy label(recipe->GetKey(), 1, CLabelProxy::kDataType, recipe.get());
        label.RebuildNutrientRows();
        const bool mexico = country.code == 3;
        const bool supplement = ulvo::IsSupplementLabelType(country.labelType);
        if (mexico) {
            // One carbohydrate line, that of available carbohydrate; the
            // energy is the one worked out from the rounded macronutrients.
            ASSERT_TRUE(rules->GetBooleanOption(9002));
            ASSERT_NE(FindPanelLine(panel, QStringLiteral("Contenido Energético")).amount,
                      FormatNutrientValueText(recipe->GetDefaultNutrientValue(kEnergy, 1, nullptr, nullptr),
                                              0, false))
                << "the figures cannot tell the label's energy from the recipe's";
        }

        // What the panel prints for each nutrient: the figures of its line
        // (its declared nutrient's line: Mexico's one carbohydrate line);
        // nothing for a nutrient the panel prints no line of. A food label
        // prints a vitamin or mineral by its %DV alone, a supplement with its
        // amount.
        auto expected = [&](int key, bool spreadsheet) {
            const int shown = rules->GetDeclaredNutrientKey(key);
            CLabelNutrientRow row;
            if (!label.GetNutrientRow(row, shown))
                return LabelFigures{};
            const PanelLine line =
                FindPanelLine(panel, QString::fromStdString(row.GetDisplayName(label.IsBilingual())));
            if (!line.found)
                return LabelFigures{};
            std::string amount = line.amount;
            if (rules->IsVitaminMineralRow(shown)) {
                // The spreadsheet's vitamin and mineral cells hold the
                // amount to the user's decimals; the reports' Label column
                // what the panel prints: a food label nothing.
                if (spreadsheet)
                    amount = FormatNutrientValueText(
                        recipe->GetDefaultNutrientValue(shown, 1, nullptr, nullptr), -1, false);
                else if (!supplement)
                    amount.clear();
            }
            return LabelFigures{amount, spreadsheet ? std::string() : line.percent};
        };
        std::string text;
        for (const QString& line : panel)
            text += line.toStdString() + "\n";
        SCOPED_TRACE(text);

        const std::map<int, LabelFigures> spreadsheet = SpreadsheetRow(*recipe, keys);
        for (const int key : keys) {
            SCOPED_TRACE("Spreadsheet (Label Rounded), nutrient " + std::to_string(key));
            const LabelFigures want = expected(key, true);
            const auto cell = spreadsheet.find(key);
            if (!want.amount.empty()) {
                ASSERT_NE(cell, spreadsheet.end()) << "no column; the label shows " << want;
                EXPECT_EQ(cell->second, want);
            } else {
                // "Show Label Nutrients Only": no column for a line the
                // panel does not print.
                EXPECT_EQ(cell, spreadsheet.end()) << cell->second;
            }
        }
        for (const auto& [file, dataType] :
             {std::pair{"Analysis.xml", 2L}, std::pair{"Nutrition Card.xml", 4L}}) {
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
