// The whole label page as the label tool prints it headless: for every label
// kind the panel fixtures describe, a stored recipe of USDA foods with a
// 2,000-character ingredient statement and declared allergens prints with
// nothing overlapping, nothing outside its frame or the page, and every line
// of each of the label's languages on the page.

#include "foundation/types/IngredientStatementInfo.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "tests/cli/RenderToolSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The label kind a panel fixture asks for.
struct PageKind
{
    std::string fixture;
    int country = 0;
    int labelType = 1;
    int elementType = 0;
    int styleFormat = 0;
    std::vector<int> languages;
};

std::vector<PageKind> FixtureKinds()
{
    std::vector<PageKind> kinds;
    std::set<std::tuple<int, int, int, int, std::vector<int>>> seen;
    const QDir root(QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/labels")));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(root.filePath(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
            PageKind kind;
            kind.fixture = (folder + u'/' + name).toStdString();
            kind.country = json.value(QStringLiteral("country")).toInt(0);
            kind.labelType = json.value(QStringLiteral("labelType")).toInt(1);
            kind.elementType = json.value(QStringLiteral("elementType")).toInt(0);
            kind.styleFormat = json.value(QStringLiteral("styleFormat")).toInt(0);
            for (const QJsonValue& language : json.value(QStringLiteral("languages")).toArray())
                kind.languages.push_back(language.toInt());
            if (kind.languages.empty())
                kind.languages.push_back(kind.country == 3 ? 3 : 1);
            if (seen.emplace(kind.country, kind.labelType, kind.elementType, kind.styleFormat, kind.languages)
                    .second)
                kinds.push_back(kind);
        }
    }
    return kinds;
}

// A statement of about length characters in one language, ending in a word
// found nowhere else, so that its last line on the page can be looked for.
std::string LongStatement(const std::string& ingredient, const std::string& last, std::size_t length)
{
    std::string statement;
    while (statement.size() < length)
        statement += ingredient + ", ";
    return statement + last + ".";
}

} // namespace

class LabelPageRender : public StoredLabelDatabase
{
};

TEST_P(LabelPageRender, EveryKindsPageHoldsALongStatementAndEveryAllergenLine)
{
    const std::map<int, std::pair<std::string, std::string>> statements{
        {1, {"Enriched wheat flour (niacin, reduced iron, thiamin mononitrate)", "Lastword"}},
        {2, {"Farine de blé enrichie (niacine, fer réduit, mononitrate de thiamine)", "Derniermot"}},
        {3,
         {"Harina de trigo enriquecida (niacina, hierro reducido, mononitrato de tiamina)",
          "Ultimapalabra"}}};
    // Whole milk, wheat flour and almonds: milk, wheat and tree nuts to
    // declare, in every language of the label. The statement has 2,000
    // characters on the label: in each language alone, or half in each of
    // two (twice 2,000 characters beside a panel do not fit on Letter, which
    // the page says; the view's own tests show that).
    const auto saveRecipe = [&](const std::string& name, std::size_t length) -> std::unique_ptr<CRecipe> {
        std::unique_ptr<CRecipe> recipe = SaveOneFoodRecipe(name, 1077, 100, 4, 50, CreateLabelOption(0, 1));
        if (recipe == nullptr)
            return nullptr;
        // As a recipe made in the windows: it declares its foods' allergens only.
        for (int allergen = 401; allergen <= 408; ++allergen)
            recipe->SetGroupFlag(allergen, false);
        for (const int food : {20081, 12061}) {
            std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(Load(food, 1));
            EXPECT_NE(line, nullptr);
            if (line == nullptr)
                return nullptr;
            line->SetAmount(CMeasuredQuantity(50, CLabelItemInterface::kGramMeasure));
            EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        }
        CIngredientStatementInfo info;
        for (const auto& [language, texts] : statements)
            info.SetLanguageData(language, true, "", LongStatement(texts.first, texts.second, length));
        std::string error;
        EXPECT_EQ(info.SaveToDB(conn_, error), 0) << error;
        recipe->SetIngredientStatementInfo(info);
        recipe->SetUseStaticIngredientStatement(true);
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        return recipe;
    };
    const std::unique_ptr<CRecipe> oneLanguage = saveRecipe("Almond milk loaf", 2000);
    const std::unique_ptr<CRecipe> twoLanguages = saveRecipe("Almond milk loaf, two languages", 1000);
    ASSERT_NE(oneLanguage, nullptr);
    ASSERT_NE(twoLanguages, nullptr);
    ASSERT_FALSE(HasFailure());

    // On US Letter these panels leave no room: the bilingual US standard
    // panel is seven inches tall beside the statement's column, the bilingual
    // tabular ones wider than the page or pushed below the statements.
    const std::set<std::string> tooBigForLetter{"canada-panels/canada-tabular-simplified-bilingual.json",
                                                "us-panels/us-standard-bilingual.json",
                                                "wide-panels/us-tabular-bilingual.json"};
    const std::map<int, std::string> contains{{1, "Contains"}, {2, "Contient"}, {3, "Contiene"}};
    const std::vector<PageKind> kinds = FixtureKinds();
    ASSERT_GE(kinds.size(), 20u) << "the panel fixtures of every country";
    int labelNumber = 1;
    for (const PageKind& kind : kinds) {
        SCOPED_TRACE(kind.fixture);
        std::unique_ptr<CLabel> label = NewLabel("Page " + std::to_string(labelNumber++), kind.country);
        ASSERT_NE(label, nullptr);
        label->SetLabelOption(CreateLabelOption(kind.country, kind.labelType).release());
        label->SetElementTypeAndStyleFormat(kind.elementType, kind.styleFormat);
        // A supplement panel declares the nutrients a new label of its kind
        // starts with.
        label->RebuildNutrientRows();
        label->GetLabelOption()->InitSupplementElements();
        // The protein quality scores the children's fixtures give: their
        // protein %DV is worked out from them.
        label->SetDoubleOption(3000, 0.9);
        label->SetDoubleOption(3001, 2.5);
        CLabelOptionStore& store = *label->GetLabelOption();
        store.SetLanguage(kind.languages[0], 1, kind.country);
        if (kind.languages.size() > 1)
            store.SetLanguage(kind.languages[1], 2, kind.country);
        store.SetBilingual(kind.languages.size() > 1);
        // Four servings in each language of the label: a count caption
        // printed without its count is a fault the page check names.
        for (const int language : kind.languages)
            label->SetServingsPerContainer("4", language);
        AddRecipeAndSave(*label, kind.languages.size() > 1 ? *twoLanguages : *oneLanguage, 50);
        ASSERT_GT(label->GetKey(), 0);

        QStringList args{"render", "--database", DatabaseName(), "--label", QString::number(label->GetKey()),
                         "--page", "--check",    "--text",       "--dpi",   "96"};
        // The pages to look at, where the journeys put their pictures.
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            const QString name = QDir(shots).filePath(
                QStringLiteral("page-%1").arg(QString::fromStdString(kind.fixture).replace(u'/', u'-')));
            args << "--png" << name + ".png"
                 << "--pdf" << name + ".pdf";
        }
        const ToolRun run = RunTool(args);
        // The milk and the flour hold no trans fat value: a panel that
        // declares it says its sum leaves them out, naming both.
        std::string pageFaults;
        bool valueFaults = false;
        for (const QString& text : QString::fromStdString(run.err).split(u'\n', Qt::SkipEmptyParts)) {
            const std::string line = text.toStdString();
            if (!line.starts_with("korvana-label: value: ")) {
                if (line.starts_with("korvana-label: "))
                    pageFaults += line + "\n";
                continue;
            }
            valueFaults = true;
            EXPECT_NE(line.find("printed as the sum of the other foods alone: \"Milk, whole"),
                      std::string::npos)
                << line;
            EXPECT_NE(line.find("\"Wheat flour, white, all-purpose"), std::string::npos) << line;
        }
        if (tooBigForLetter.count(kind.fixture) != 0) {
            // Nothing overlaps; what the page cannot hold is said.
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(pageFaults.find(" past the "), std::string::npos) << run.err;
            EXPECT_EQ(pageFaults.find("overlap"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.exitCode, valueFaults ? 1 : 0) << run.err;
            EXPECT_EQ(pageFaults, "");
        }
        for (const int language : kind.languages) {
            SCOPED_TRACE(language);
            EXPECT_NE(run.out.find(statements.at(language).second + "."), std::string::npos)
                << "the statement's end\n"
                << run.out;
            EXPECT_NE(run.out.find(contains.at(language)), std::string::npos) << "the allergen line\n"
                                                                              << run.out;
        }
    }
}

// The page is laid out the same whatever the database; one engine is enough
// for the many runs of the tool this takes.
INSTANTIATE_TEST_SUITE_P(SQLite, LabelPageRender, ::testing::Values(korvana::test::Backend::SQLite),
                         korvana::test::BackendParamName);

// The picture of a page is white round the page as well: the margins of
// every side, not only the page the view draws.
TEST(LabelPagePicture, TheMarginsRoundThePageAreWhite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fixture = QString::fromStdString(
        korvana::test::SourcePath("/tests/fixtures/labels/supplement-panels/supplement.json"));
    for (const char* dpi : {"72", "150"}) {
        SCOPED_TRACE(std::string(dpi) + " dpi");
        const QString png = dir.filePath(QStringLiteral("page.png"));
        const ToolRun run = RunTool({"render", fixture, "--page", "--png", png, "--dpi", dpi});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage image(png);
        ASSERT_FALSE(image.isNull());
        // The outermost band of each side, a few pixels deep.
        const struct
        {
            const char* side;
            QRect band;
        } sides[] = {{"top", QRect(0, 0, image.width(), 3)},
                     {"bottom", QRect(0, image.height() - 3, image.width(), 3)},
                     {"left", QRect(0, 0, 3, image.height())},
                     {"right", QRect(image.width() - 3, 0, 3, image.height())}};
        for (const auto& s : sides) {
            int dark = 0;
            for (int y = s.band.top(); y <= s.band.bottom(); ++y)
                for (int x = s.band.left(); x <= s.band.right(); ++x)
                    dark += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            EXPECT_EQ(dark, 0) << s.side;
        }
    }
}

// The shipped examples are printed as a user prints them: each fits the
// Letter page the tool draws and passes the page's check. A panel wider than
// any orientation of the page is shipped apart, in wide-panels/, and its
// check says so rather than passing.
TEST(LabelPageExamples, EveryShippedExampleFitsItsPageOrIsShippedAsAWidePanel)
{
    const QDir root(QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/labels")));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(root.filePath(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            SCOPED_TRACE((folder + u'/' + name).toStdString());
            const ToolRun run = RunTool({"render", dir.filePath(name), "--page", "--check", "--text"});
            if (folder == QStringLiteral("wide-panels")) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_NE(run.err.find("past the right edge of the printable page"), std::string::npos)
                    << run.err;
                EXPECT_EQ(run.err.find("overlap"), std::string::npos) << run.err;
            } else {
                EXPECT_EQ(run.exitCode, 0) << run.err;
            }
        }
    }
}
