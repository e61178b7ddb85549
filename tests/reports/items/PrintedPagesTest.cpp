// The document reports on paper: a recipe of 200 long-named USDA foods with
// a 2,000-character statement printed with its items, statements and
// ingredients by percent weight, an ingredient of a long name printed with
// every section, and the pie chart as its window and as the recipe report's
// section print it. A cut text keeps its words in the PDF, so the pages
// are read with their word boxes and looked at as pictures: every word
// stands inside the margins, no word runs into another, and each word's end
// is inked (a word cut off by its cell is blank on the page).

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/mfc/MessageBox.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/graphs/CaloriesAndFatsPieChart.h"
#include "reports/items/IngredientReport.h"
#include "reports/items/IngredientReportSections.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

constexpr int kItems = 200;
constexpr double kMargin = 0.5; // inches, each side

CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

// A stored ingredient statement of 2,000 characters, each part ending in a
// word of its own ("Part7"); each language's words are its own, as a label
// that printed one language's text under another's heading is marked.
std::string LongStatement(long language = 1)
{
    const std::string puree = language == 2   ? "Tomato Purée (Eau, Tomato Pâte), Part"
                              : language == 3 ? "Tomato Puré (Agua, Tomato Pasta), Part"
                                              : "Tomato Puree (Water, Tomato Paste), Part";
    std::string statement;
    for (int part = 1; statement.size() < 2000; ++part)
        statement += (part > 1 ? ", " : "") + puree + std::to_string(part);
    return statement;
}

int StatementParts()
{
    const std::string statement = LongStatement();
    int parts = 0;
    for (std::size_t at = statement.find("Part"); at != std::string::npos;
         at = statement.find("Part", at + 1))
        ++parts;
    return parts;
}

// A long USDA-like name ending in a word of its own ("Lot7").
std::string LongName(int item)
{
    return "Beverages, V8 SPLASH Smoothies, Peach Mango, with added vitamin C and calcium, Lot" +
           std::to_string(item);
}

struct SPdfWord
{
    int page = 0;
    QRectF box; // points from the page's top left
    QString text;
};

struct SPdfPages
{
    std::vector<QSizeF> sizes; // points
    std::vector<SPdfWord> words;
    std::vector<QImage> pictures;
    double dpi = 100;
};

SPdfPages ReadPdf(const QString& pdf, const QTemporaryDir& folder)
{
    SPdfPages pages;
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    boxes.waitForFinished(120000);
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    const QRegularExpression pattern(QStringLiteral(
        R"re(<page width="([^"]*)" height="([^"]*)"|<word xMin="([^"]*)" yMin="([^"]*)" xMax="([^"]*)" yMax="([^"]*)">([^<]*)</word>)re"));
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        pages.words.push_back({static_cast<int>(pages.sizes.size()) - 1, QRectF(topLeft, bottomRight),
                               m.captured(7).replace(QStringLiteral("&amp;"), QStringLiteral("&"))});
    }
    const QString prefix = folder.filePath(QStringLiteral("page"));
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(pages.dpi), QStringLiteral("-png"), pdf, prefix});
    raster.waitForFinished(120000);
    for (std::size_t page = 1; page <= pages.sizes.size(); ++page) {
        QImage image;
        for (int digits = 1; digits <= 3 && image.isNull(); ++digits)
            image = QImage(prefix + QStringLiteral("-%1.png").arg(page, digits, 10, QChar('0')));
        pages.pictures.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// Whether the picture has ink (a dark pixel, not a grey grid line) inside
// the box (points).
bool Inked(const QImage& picture, const QRectF& box, double dpi)
{
    const double scale = dpi / 72.0;
    const QRect pixels =
        QRectF(box.left() * scale, box.top() * scale, box.width() * scale, box.height() * scale)
            .toAlignedRect()
            .intersected(picture.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 110)
                return true;
        }
    }
    return false;
}

// What the pages show wrongly, one line per fault: a word outside the
// margins, two words over each other, a word whose end is blank.
std::vector<std::string> PageFaults(const SPdfPages& pages)
{
    std::vector<std::string> faults;
    const double margin = kMargin * 72 - 1;
    for (std::size_t i = 0; i < pages.words.size(); ++i) {
        const SPdfWord& word = pages.words[i];
        const QSizeF size = pages.sizes[static_cast<std::size_t>(word.page)];
        const std::string where =
            "page " + std::to_string(word.page + 1) + " '" + word.text.toStdString() + "'";
        if (word.box.left() < margin || word.box.right() > size.width() - margin ||
            word.box.top() < margin - 1 || word.box.bottom() > size.height() - margin + 1)
            faults.push_back(where + " outside the margins");
        for (std::size_t j = i + 1; j < pages.words.size(); ++j) {
            const SPdfWord& other = pages.words[j];
            if (other.page != word.page)
                continue;
            const QRectF common = word.box.intersected(other.box);
            if (common.width() > 1 && common.height() > word.box.height() / 3)
                faults.push_back(where + " over '" + other.text.toStdString() + "'");
        }
        // The word's last quarter (its last letters) is on the paper.
        const QImage& picture = pages.pictures[static_cast<std::size_t>(word.page)];
        const QRectF end(word.box.right() - word.box.width() / 4, word.box.top() + 1, word.box.width() / 4,
                         word.box.height() - 2);
        if (!picture.isNull() && !Inked(picture, end, pages.dpi))
            faults.push_back(where + " cut off");
    }
    return faults;
}

QString PageText(const SPdfPages& pages)
{
    QString text;
    for (const SPdfWord& word : pages.words)
        text += word.text + QChar(' ');
    return text;
}

} // namespace

class PrintedPages : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            FAIL() << "poppler's tools are not installed (tools/install-deps installs it)";
        stored.Open(Connect());
        previousBuilder = InstallIngredientStatementBuilder();
        CIngredientReportSection::SetConnection(stored.conn);
        prefs = std::make_unique<ReportPreferencesScope>();
        CPreferences& p = prefs->preferences;
        p.PrintLeftMargin = p.PrintRightMargin = p.PrintTopMargin = p.PrintBottomMargin = kMargin;
        p.PrintScale = 3;
        p.WordWrapText = 1;
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
        CPrintReportDialog::SetRunner([](CPrintReportWindow& window) {
            window.OnOK();
            return window.result();
        });
    }
    void TearDown() override
    {
        CPrintReportDialog::SetRunner({});
        SetFileDialogRunner({});
        mfc::SetMessageBoxHandler({});
        for (auto& [document, view] : opened)
            document->RemoveView(view.get());
        opened.clear();
        documents.clear();
        if (prefs != nullptr) {
            CIngredientReportSection::SetConnection(nullptr);
            CRecipe::InstallIngredientStatementBuilder(previousBuilder);
        }
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    // The recipe of 200 long-named foods (the fixture's foods by turns).
    std::unique_ptr<CRecipe> LongRecipe()
    {
        const int foods[] = {kApple, kMilk, kFlour, kSugar, kAlmonds, kBroccoli, kSalmon, kButter};
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        recipe->SetName("Harvest Vegetable and Grain Soup with Roasted Peppers, Kale and Chickpeas");
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        yield->AddMeasure(1, kServing, 250, false, true);
        recipe->AddProperty(yield);
        recipe->SetUseStaticIngredientStatement(true);
        CIngredientStatementInfo statement = recipe->GetIngredientStatementInfo();
        // Typed in every language: the pages are what this test reads, not
        // the question a statement of the foods' descriptions asks first.
        for (const long language : {1L, 2L, 3L})
            statement.SetLanguageData(language, true, std::string(), LongStatement(language));
        recipe->SetIngredientStatementInfo(statement);
        recipe->SetUseStaticAllergenStatement(true);
        recipe->SetUseStaticAdditionalAllergenStatement(true);
        CAllergenStatementInfo allergens = recipe->GetAllergenStatementInfo();
        allergens.SetAllergenStatement("Contains: Milk, Egg, Wheat, Soy, Tree Nuts (Almond, Cashew, "
                                       "Hazelnut, Pecan, Pistachio, Walnut), "
                                       "Fish (Salmon), Crustacean Shellfish (Shrimp, Crab), Sesame, Mustard, "
                                       "Celery, Lupin, Molluscs and "
                                       "Sulphites above ten parts per million, Allergen9|Made in a facility "
                                       "that also processes peanuts, "
                                       "Facility9",
                                       1);
        recipe->SetAllergenStatementInfo(allergens);
        for (int item = 1; item <= kItems; ++item) {
            std::unique_ptr<CBaseFoodInterface> food = stored.Load(foods[item % 8], 1);
            food->SetName(LongName(item));
            std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(std::move(food));
            line->SetAmount(CMeasuredQuantity(10 + item, kGram));
            EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        }
        return recipe;
    }
    // The view over a new document of the item; the test keeps both.
    template <typename Document, typename View>
    View& Open(std::unique_ptr<CBaseFoodInterface> item)
    {
        auto document = std::make_unique<Document>();
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(item));
        auto view = std::make_unique<View>();
        View& shown = *view;
        document->AddView(view.get());
        opened.emplace_back(document.get(), std::move(view));
        documents.push_back(std::move(document));
        shown.OnInitialUpdate();
        return shown;
    }
    // Prints through the view's print-to-PDF command, the dialogs confirmed.
    QString Print(const std::function<bool()>& print, const QString& name)
    {
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        SetFileDialogRunner([pdf](CFileDialog&, QFileDialog& shown) {
            shown.selectFile(pdf);
            return mfc::IDOK;
        });
        EXPECT_TRUE(print()) << name.toStdString();
        EXPECT_TRUE(messages.empty()) << messages.front();
        // Kept for a look when shots are asked for.
        const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        if (!shots.isEmpty())
            QFile::copy(pdf, shots + QStringLiteral("/printed-") + name + QStringLiteral(".pdf"));
        return pdf;
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::vector<std::unique_ptr<mfc::CDocument>> documents;
    std::vector<std::pair<mfc::CDocument*, std::unique_ptr<mfc::CView>>> opened;
    std::vector<std::string> messages;
    QTemporaryDir folder;
    CRecipe::IngredientStatementBuilder previousBuilder;
};

TEST_P(PrintedPages, EveryDocumentReportPrintsItsTextsWholeInsideTheMargins)
{
    CReportSectionChoice recipeSections;
    // Information, items, statements, ingredients by percent weight.
    recipeSections.Ordered = Ids({31, 32, 42, 43, 45});
    recipeSections.Selected = recipeSections.Ordered;
    prefs->preferences.SetReportSectionList(2, 1, recipeSections);
    CReportSectionChoice ingredientSections;
    ingredientSections.Ordered = Ids({71, 72, 73, 74, 75, 76, 77, 78});
    ingredientSections.Selected = ingredientSections.Ordered;
    prefs->preferences.SetReportSectionList(1, 1, ingredientSections);
    prefs->preferences.ShowCost = 1;

    auto& recipe = Open<CRecipeDoc, CRecipeReportView>(LongRecipe());
    std::unique_ptr<CBaseFoodInterface> milk = stored.Load(kMilk, 1);
    milk->SetName(LongName(0));
    milk->SetNotes("Keep refrigerated after opening and use within seven days of the date printed on the "
                   "carton; shake well before pouring, Lot0");
    auto& ingredient = Open<CIngredientDoc, CIngredientReportView>(std::move(milk));

    const struct
    {
        const char* name;
        std::function<bool()> print;
        // Words that must be on the pages, and how often at least.
        std::vector<std::pair<QString, int>> words;
    } cases[] = {
        // Each name stands in the items, the statement and the percent list.
        {"recipe",
         [&] { return recipe.PrintReportToPDF(); },
         {{QStringLiteral("Lot1"), 2},
          {QStringLiteral("Lot200"), 1},
          {QStringLiteral("Cal"), 1},
          {QStringLiteral("Percentage"), 1},
          {QStringLiteral("Allergen9"), 1},
          {QStringLiteral("Facility9"), 1}}},
        {"ingredient",
         [&] { return ingredient.PrintReportToPDF(); },
         {{QStringLiteral("Lot0"), 2}, {QStringLiteral("pouring,"), 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SPdfPages pages = ReadPdf(Print(c.print, QString::fromUtf8(c.name)), folder);
        ASSERT_FALSE(pages.words.empty());
        const QString text = PageText(pages);
        for (const auto& [word, least] : c.words) {
            const QRegularExpression whole(QStringLiteral("(^| )%1( |$)").arg(word));
            EXPECT_GE(text.count(whole), least) << word.toStdString();
        }
        if (std::string(c.name) == "recipe") {
            // Every item's name, word by word, on the paper.
            for (int item = 1; item <= kItems; ++item)
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(" Lot%1( |$)").arg(item))))
                    << item;
            // And every part of the statement, in lines that fill the width:
            // no line holds a word or two that broke off a line too wide.
            for (int part = 1; part <= StatementParts(); ++part)
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(" Part%1(,| |$)").arg(part))))
                    << part;
            std::map<std::pair<int, int>, int> statementLines;
            for (const SPdfWord& word : pages.words) {
                if (word.text.startsWith(QStringLiteral("Tomato")) ||
                    word.text.startsWith(QStringLiteral("Puree")) ||
                    word.text.startsWith(QStringLiteral("(Water")) ||
                    word.text.startsWith(QStringLiteral("Paste")))
                    ++statementLines[{word.page, static_cast<int>(word.box.top())}];
            }
            EXPECT_GT(statementLines.size(), 10u);
            for (const auto& [line, words] : statementLines)
                EXPECT_GE(words, 3) << "page " << line.first + 1 << " at " << line.second << " pt";
        }
        const std::vector<std::string> faults = PageFaults(pages);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
    }
}

TEST_P(PrintedPages, ThePieChartPagesKeepTheMarginsAndALegibleLegend)
{
    CReportSectionChoice sections;
    sections.Ordered = Ids({52});
    sections.Selected = sections.Ordered;
    prefs->preferences.SetReportSectionList(2, 1, sections);
    auto& report = Open<CRecipeDoc, CRecipeReportView>(LongRecipe());
    auto& charts = Open<CRecipeDoc, CRecipeCaloriesAndFatsPieChartView>(LongRecipe());
    charts.OnUpdate(nullptr, 0, nullptr);
    const QColor protein = ToQColor(prefs->preferences.ProteinColor);
    const QColor carbohydrate = ToQColor(prefs->preferences.CarbohydratesColor);
    const struct
    {
        const char* name;
        std::function<bool()> print;
    } cases[] = {
        // The window's own print, and the recipe report's pie chart section.
        {"pie-window", [&] { return charts.PrintToPDF(); }},
        {"pie-section", [&] { return report.PrintReportToPDF(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SPdfPages pages = ReadPdf(Print(c.print, QString::fromUtf8(c.name)), folder);
        ASSERT_EQ(pages.pictures.size(), 1u);
        const QImage& picture = pages.pictures.front();
        ASSERT_FALSE(picture.isNull());
        // The drawing's extent on the paper, and where each colour first
        // shows from the top: its swatch in the legend above the pie.
        QRect drawn;
        int proteinTop = -1;
        int carbohydrateTop = -1;
        const auto near = [](QRgb pixel, const QColor& colour) {
            return std::abs(qRed(pixel) - colour.red()) < 24 &&
                   std::abs(qGreen(pixel) - colour.green()) < 24 &&
                   std::abs(qBlue(pixel) - colour.blue()) < 24;
        };
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qGray(pixel) < 250)
                    drawn |= QRect(x, y, 1, 1);
                if (proteinTop < 0 && near(pixel, protein))
                    proteinTop = y;
                if (carbohydrateTop < 0 && near(pixel, carbohydrate))
                    carbohydrateTop = y;
            }
        }
        const int margin = static_cast<int>(kMargin * pages.dpi) - 1;
        EXPECT_GE(drawn.left(), margin);
        EXPECT_GE(drawn.top(), margin);
        EXPECT_LE(drawn.right(), picture.width() - margin);
        EXPECT_LE(drawn.bottom(), picture.height() - margin);
        // The legend's lines (one line of text and a point) are those of a
        // font of eight points at least: a line is 1.15 times the font's size.
        const double line = (carbohydrateTop - proteinTop) * 72.0 / pages.dpi;
        EXPECT_GE(line, 8 * 1.15) << proteinTop << " " << carbohydrateTop;
        const std::vector<std::string> faults = PageFaults(pages);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
    }
}

KORVANA_ON_BOTH_BACKENDS(PrintedPages);
