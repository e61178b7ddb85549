// The label tool's check of what a panel prints that its foods' data does not
// hold, on the label of every panel fixture (each country, kind, format and
// language): a recipe of salmon, which has no trans fat or sugars value, and
// salted butter, which has both, prints those lines as the butter's share
// alone; salmon alone prints them without a value; the fixture's own foods,
// which hold every value, are no fault. Neither food has a statement name of
// its own in any language: the check names both for each language the label
// prints.

#include "tests/cli/RenderToolSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kSalmonCode = 15076;
constexpr int kSaltedButterCode = 1001;

struct SPanelFixture
{
    std::string name;
    QJsonObject json;
};

std::vector<SPanelFixture> EveryPanelFixture()
{
    std::vector<SPanelFixture> fixtures;
    const QDir root(QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/labels")));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(root.filePath(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                fixtures.push_back(
                    {(folder + u'/' + name).toStdString(), QJsonDocument::fromJson(file.readAll()).object()});
        }
    }
    return fixtures;
}

// The fixture's label with each of its items replaced by a recipe of the
// lines (grams of foods by maker code), four servings, four to a container.
// A supplement panel lists trans fat and sugars as well.
std::string WithRecipeItems(QJsonObject fixture, const std::vector<std::pair<int, double>>& lines)
{
    QJsonArray recipeLines;
    for (const auto& [food, grams] : lines)
        recipeLines.append(QJsonObject{{QStringLiteral("food"), food}, {QStringLiteral("grams"), grams}});
    const QJsonObject item{
        {QStringLiteral("name"), QStringLiteral("oat mix")},
        {QStringLiteral("recipe"),
         QJsonObject{{QStringLiteral("items"), recipeLines}, {QStringLiteral("servings"), 4}}},
        {QStringLiteral("serving"), QJsonObject{{QStringLiteral("text"), QStringLiteral("1/2 cup")}}},
        {QStringLiteral("servingsPerContainer"), QStringLiteral("4")}};
    QJsonArray items;
    for (qsizetype i = 0; i < fixture.value(QStringLiteral("items")).toArray().size(); ++i)
        items.append(item);
    fixture.insert(QStringLiteral("items"), items);
    if (fixture.contains(QStringLiteral("supplement"))) {
        QJsonArray elements = fixture.value(QStringLiteral("supplement")).toArray();
        for (const int nutrient : {21, 6})
            elements.append(QJsonObject{{QStringLiteral("kind"), 2}, {QStringLiteral("nutrient"), nutrient}});
        fixture.insert(QStringLiteral("supplement"), elements);
    }
    return QJsonDocument(fixture).toJson().toStdString();
}

// The check's value and statement sentences, and every other line it said.
struct SCheckLines
{
    std::vector<std::string> values;
    std::vector<std::string> statements;
    std::string others;
};

SCheckLines CheckLinesOf(const std::string& err)
{
    SCheckLines lines;
    for (const QString& text : QString::fromStdString(err).split(u'\n', Qt::SkipEmptyParts)) {
        const std::string line = text.toStdString();
        if (line.starts_with("korvana-label: value: "))
            lines.values.push_back(line.substr(22));
        else if (line.starts_with("korvana-label: statement: "))
            lines.statements.push_back(line.substr(26));
        else if (line.starts_with("korvana-label: "))
            lines.others += line + "\n";
    }
    return lines;
}

// The quoted line names a sentence begins with, up to " is printed" or
// " are printed".
std::vector<std::string> NamedLines(const std::string& sentence)
{
    std::vector<std::string> names;
    const std::size_t end = sentence.find(" printed ");
    for (std::size_t at = sentence.find('"'); at < end; at = sentence.find('"', at + 1)) {
        const std::size_t close = sentence.find('"', at + 1);
        if (close == std::string::npos || close > end)
            break;
        names.push_back(sentence.substr(at + 1, close - at - 1));
        at = close;
    }
    return names;
}

class PanelValueRender : public StoredLabelDatabase
{
protected:
    ToolRun Render(const std::string& json)
    {
        const QString path = dir_.filePath(QStringLiteral("values.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.data(), static_cast<qint64>(json.size()));
        file.close();
        return RunTool({"render", path, "--database", DatabaseName(), "--text", "--check"});
    }

private:
    QTemporaryDir dir_;
};

TEST_P(PanelValueRender, EveryKindSaysTheLinesItsFoodsDoNotHoldAndNamesTheFoods)
{
    const std::vector<SPanelFixture> fixtures = EveryPanelFixture();
    ASSERT_FALSE(fixtures.empty());
    for (const SPanelFixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const bool severalItems = fixture.json.value(QStringLiteral("items")).toArray().size() > 1;
        const std::string salmon = "\"Fish, salmon, Atlantic, wild, raw\"";
        const std::string salmonAlone = (severalItems ? "in item 1, " : ": ") + salmon + " has no value of";

        // Salmon and as much butter: the lines the salmon lacks are the
        // butter's share (enough trans fat for the simplified formats to
        // print the line), said so, naming the salmon alone; no other fault.
        const ToolRun mixed =
            Render(WithRecipeItems(fixture.json, {{kSalmonCode, 100}, {kSaltedButterCode, 100}}));
        EXPECT_EQ(mixed.exitCode, 1) << mixed.err;
        const SCheckLines mixedLines = CheckLinesOf(mixed.err);
        const std::string printed = QString::fromStdString(mixed.out).simplified().toStdString();
        EXPECT_EQ(mixedLines.others, "");
        bool summed = false;
        for (const std::string& sentence : mixedLines.values) {
            EXPECT_NE(sentence.find(salmon), std::string::npos) << sentence;
            summed = summed ||
                     (sentence.find(" printed as the sum of the other foods alone") != std::string::npos &&
                      sentence.find(salmonAlone) != std::string::npos);
            // A bilingual line's names, where the panel prints each apart.
            for (const std::string& line : NamedLines(sentence))
                for (const QString& name : QString::fromStdString(line).split(QStringLiteral(" / ")))
                    EXPECT_NE(printed.find(name.toStdString()), std::string::npos)
                        << line << " not on the panel\n"
                        << mixed.out;
        }
        EXPECT_TRUE(summed) << mixed.err;
        // Neither food has an ingredient statement name of its own: each
        // language's statement prints their database descriptions, said so.
        const qsizetype languages =
            std::max<qsizetype>(1, fixture.json.value(QStringLiteral("languages")).toArray().size());
        EXPECT_EQ(static_cast<qsizetype>(mixedLines.statements.size()), languages) << mixed.err;
        for (const std::string& sentence : mixedLines.statements) {
            EXPECT_NE(
                sentence.find(salmon + " and \"Butter, salted\", which have no ingredient statement name"),
                std::string::npos)
                << sentence;
        }

        // Salmon alone: those lines print no value ("--", or a blank on a
        // supplement panel), said so.
        const ToolRun alone = Render(WithRecipeItems(fixture.json, {{kSalmonCode, 100}}));
        EXPECT_EQ(alone.exitCode, 1) << alone.err;
        const SCheckLines aloneLines = CheckLinesOf(alone.err);
        EXPECT_EQ(aloneLines.others, "");
        bool missing = false;
        for (const std::string& sentence : aloneLines.values)
            missing = missing || (sentence.find(" printed without a value: ") != std::string::npos &&
                                  sentence.find(salmonAlone) != std::string::npos);
        EXPECT_TRUE(missing) << alone.err;

        // The fixture's own foods hold every value its panel prints.
        const ToolRun whole = Render(QJsonDocument(fixture.json).toJson().toStdString());
        EXPECT_EQ(CheckLinesOf(whole.err).values, std::vector<std::string>()) << whole.err;
        EXPECT_EQ(CheckLinesOf(whole.err).statements, std::vector<std::string>()) << whole.err;
    }
}

KORVANA_ON_BOTH_BACKENDS(PanelValueRender);

// Whether the panel's text prints the no-data text as a word of its own.
bool PrintsNoDataText(const std::string& text)
{
    for (const QString& word :
         QString::fromStdString(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (word == QStringLiteral("--"))
            return true;
    return false;
}

// The fixture with each item's values of the nutrient left out.
QJsonObject WithoutNutrient(QJsonObject fixture, const QString& nutrient)
{
    QJsonArray items = fixture.value(QStringLiteral("items")).toArray();
    for (QJsonValueRef item : items) {
        QJsonObject object = item.toObject();
        QJsonObject values = object.value(QStringLiteral("nutrientsPer100g")).toObject();
        values.remove(nutrient);
        object.insert(QStringLiteral("nutrientsPer100g"), values);
        item = object;
    }
    fixture.insert(QStringLiteral("items"), items);
    return fixture;
}

// Every shipped panel fixture, and each of them without the protein quality
// scores, without the protein values and (a supplement panel) without its
// elements, and the children's kinds as the infants' kind too: a panel that
// prints the no-data text, protein from no protein value or no nutrient at
// all fails its check with the line named; a shipped fixture does none of
// these and passes.
TEST(PanelNoDataText, NoPanelPrintsALineWithoutItsValueWhileItsCheckPasses)
{
    const std::vector<SPanelFixture> fixtures = EveryPanelFixture();
    ASSERT_FALSE(fixtures.empty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.json"));
    const auto render = [&](const QJsonObject& json) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(json).toJson());
        file.close();
        return RunTool({"render", path, "--text", "--check"});
    };
    for (const SPanelFixture& fixture : fixtures) {
        std::vector<std::pair<std::string, QJsonObject>> kinds{{"as shipped", fixture.json}};
        if (fixture.json.value(QStringLiteral("labelType")).toInt() == 2) {
            QJsonObject infants = fixture.json;
            infants.insert(QStringLiteral("labelType"), 3);
            kinds.emplace_back("the infants' kind", infants);
        }
        for (const auto& [kindName, kind] : kinds) {
            QJsonObject withoutScores = kind;
            QJsonObject options = withoutScores.value(QStringLiteral("options")).toObject();
            options.remove(QStringLiteral("3000"));
            options.remove(QStringLiteral("3001"));
            withoutScores.insert(QStringLiteral("options"), options);
            std::vector<std::pair<std::string, QJsonObject>> variants{
                {"", kind}, {"without protein values", WithoutNutrient(kind, QStringLiteral("1"))}};
            if (withoutScores != kind)
                variants.emplace_back("without the protein quality scores", withoutScores);
            if (kind.contains(QStringLiteral("supplement"))) {
                QJsonObject withoutElements = kind;
                withoutElements.remove(QStringLiteral("supplement"));
                variants.emplace_back("without supplement elements", withoutElements);
            }
            for (const auto& [variant, json] : variants) {
                SCOPED_TRACE(fixture.name + ", " + kindName + " " + variant);
                const ToolRun run = render(json);
                const SCheckLines lines = CheckLinesOf(run.err);
                EXPECT_EQ(lines.others, "");
                if (PrintsNoDataText(run.out)) {
                    EXPECT_EQ(run.exitCode, 1) << run.out;
                    EXPECT_FALSE(lines.values.empty()) << run.out;
                }
                const bool namesProtein =
                    std::any_of(lines.values.begin(), lines.values.end(), [](const std::string& line) {
                        return line.find("\"Prot") != std::string::npos;
                    });
                if (variant == "without protein values" && run.out.find("Protein") != std::string::npos) {
                    EXPECT_TRUE(namesProtein) << run.out << run.err;
                }
                if (variant == "without supplement elements") {
                    EXPECT_EQ(run.exitCode, 1) << run.out;
                    EXPECT_EQ(lines.values,
                              std::vector<std::string>{"The panel declares no nutrient: it prints its "
                                                       "title, serving lines and headings alone"});
                }
                if (kindName == "as shipped" && variant.empty()) {
                    EXPECT_EQ(run.exitCode, 0) << run.err;
                    EXPECT_FALSE(PrintsNoDataText(run.out)) << run.out;
                }
            }
        }
    }
}

} // namespace
