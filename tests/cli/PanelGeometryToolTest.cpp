// korvana-label render as a label designer checks its pictures: every panel
// kind of the test fixtures keeps its geometry at 150 and 300 dpi (--check),
// and input that no package could carry, a label kind the label model does
// not have, or a text the panel could not print as written is refused with the
// field named instead of being drawn; bilingual texts print without double
// blanks and untranslated headings once.

#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "tests/cli/RenderToolSupport.h"
#include "tests/support/SourceTree.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(PanelGeometry, EveryPanelKindOfTheFixturesKeepsItsGeometry)
{
    const QDir labels(QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/labels")));
    QStringList fixtures;
    for (const QString& folder : labels.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& file : QDir(labels.filePath(folder)).entryList({"*.json"}, QDir::Files))
            fixtures.append(labels.filePath(folder + "/" + file));
    // The United States, Canadian, Mexican and supplement panels.
    ASSERT_GE(fixtures.size(), 30);
    for (const QString& fixture : fixtures)
        for (const char* dpi : {"150", "300"}) {
            SCOPED_TRACE(fixture.toStdString() + " at " + dpi + " dpi");
            const ToolRun run = RunTool({"render", fixture, "--check", "--dpi", dpi});
            EXPECT_EQ(run.exitCode, 0) << run.err;
        }
}

// A standard panel with the full footnote beside the facts is as wide as its
// kind says, the facts' 2.0 inches and the footnote's 2.0 (3.5 and 3.3
// bilingual), with the picture's margin of 1/16 inch round it.
TEST(PanelGeometry, ASideFootnotePanelHasTheWidthOfItsKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(QString::fromStdString(
        korvana::test::SourcePath("/tests/fixtures/labels/us-panels/us-standard-side-footnote.json")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray fixture = source.readAll();
    constexpr int kDpi = 144;
    for (const auto& [languages, inches] : {std::pair{"[1]", 4.0}, std::pair{"[1, 3]", 6.8}}) {
        SCOPED_TRACE(languages);
        QByteArray text = fixture;
        text.replace("\"country\": 0,", QByteArray("\"country\": 0, \"languages\": ") + languages + ",");
        const QString path = dir.filePath("side.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        const QString png = dir.filePath("side.png");
        const ToolRun run =
            RunTool({"render", path, "--png", png, "--check", "--dpi", QString::number(kDpi)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage image(png);
        ASSERT_FALSE(image.isNull());
        EXPECT_NEAR(image.width(), (inches + 2.0 / 16) * kDpi, 1.0);
    }
}

// The item names of a supplement aggregate stand close under the heavy bar
// above them, not below a band of empty lines.
TEST(PanelGeometry, SupplementAggregateNamesStandUnderTheirBar)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("aggregate.png");
    constexpr int kDpi = 150;
    const ToolRun run = RunTool({"render",
                                 QString::fromStdString(korvana::test::SourcePath(
                                     "/tests/fixtures/labels/supplement-panels/supplement-aggregate.json")),
                                 "--png", png, "--dpi", QString::number(kDpi)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // Rows of ink inside the frame (its two pixels at each side left out);
    // the first bar across the panel is the heavy bar under the serving lines.
    const auto inkInRow = [&image](int y) {
        int ink = 0;
        for (int x = kDpi / 16 + 3; x < image.width() - kDpi / 16 - 3; ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    };
    const int inner = image.width() - 2 * (kDpi / 16 + 3);
    int y = kDpi / 16 + 3;
    while (y < image.height() && inkInRow(y) < inner * 9 / 10)
        ++y;
    while (y < image.height() && inkInRow(y) >= inner * 9 / 10)
        ++y;
    const int barEnd = y;
    while (y < image.height() && inkInRow(y) == 0)
        ++y;
    ASSERT_LT(y, image.height());
    // About the rule's spacing and the names' own leading: well under the
    // height of one line of the serving texts above (8 points, 0.11 inch).
    EXPECT_LE(y - barEnd, kDpi / 10) << "empty rows between the bar and the item names";
}

// A supplement panel the user sized himself (option 506 off, 507 the width)
// keeps that width, its rules run across it and its two value columns stand
// apart; a first-column share that leaves them no room is a fault --check
// names, texts closer than a blank being read as one word.
TEST(PanelGeometry, ASupplementPanelOfTheUsersWidthSpreadsItsColumns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(QString::fromStdString(
        korvana::test::SourcePath("/tests/fixtures/labels/supplement-panels/supplement.json")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray fixture = source.readAll();
    const auto sized = [&](const QString& name, const QByteArray& options) {
        QByteArray text = fixture;
        text.replace("\"3018\": \"1\"", "\"3018\": \"1\", " + options);
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    };
    constexpr int kDpi = 150;
    const struct
    {
        double inches;
        QByteArray options;
    } widths[] = {{4.0, R"("506": "0", "507": "4")"}, {6.5, R"("506": "0", "507": "6.5", "509": "0.4")"}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.options.toStdString());
        const QString path = sized(QStringLiteral("wide.json"), w.options);
        const QString png = dir.filePath(QStringLiteral("wide.png"));
        const ToolRun run =
            RunTool({"render", path, "--check", "--dpi", QString::number(kDpi), "--png", png});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The panel and the margin of 1/16 inch round its frame.
        const QImage image(png);
        ASSERT_FALSE(image.isNull());
        EXPECT_NEAR(image.width(), (w.inches + 2.0 / 16) * kDpi, 2);
        // The longest rule inside the frame (an eighth of an inch in from the
        // picture's edges) runs from margin to margin.
        int longest = 0;
        for (int y = kDpi / 8; y < image.height() - kDpi / 8; ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        EXPECT_NEAR(longest, (w.inches - 2.0 / 16) * kDpi, 3);
        const ToolRun text = RunTool({"render", path, "--text"});
        EXPECT_NE(text.out.find("Vitamin C\t60 mg\t100%"), std::string::npos) << text.out;
    }

    const QString squeezedPath =
        sized(QStringLiteral("squeezed.json"), R"("506": "0", "507": "2.5", "509": "0.85")");
    const ToolRun squeezed = RunTool({"render", squeezedPath, "--check", "--dpi", QString::number(kDpi)});
    EXPECT_EQ(squeezed.exitCode, 1);
    EXPECT_NE(squeezed.err.find(R"("60 mg" at )"), std::string::npos) << squeezed.err;
    EXPECT_NE(squeezed.err.find(R"(touches "100%")"), std::string::npos) << squeezed.err;
    // The page that carries the panel fails its check with the panel's fault.
    const ToolRun page = RunTool({"render", squeezedPath, "--page", "--check"});
    EXPECT_EQ(page.exitCode, 1);
    EXPECT_NE(page.err.find(R"(page: In the Label, "60 mg" at )"), std::string::npos) << page.err;
}

// The split panel at the user's width: its title stays on one line across the
// panel when half the panel cannot hold it, and on a narrow panel the names
// give the value cells room, so that no amount runs into its %DV.
TEST(PanelGeometry, ASplitPanelOfTheUsersWidthKeepsItsTitleWholeAndItsValuesApart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(QString::fromStdString(
        korvana::test::SourcePath("/tests/fixtures/labels/supplement-panels/supplement-split.json")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray fixture = source.readAll();
    for (const char* inches : {"3.5", "4", "4.5", "5.25"}) {
        SCOPED_TRACE(std::string(inches) + " inches");
        QByteArray text = fixture;
        text.replace("\"3018\": \"1\"",
                     QByteArray("\"3018\": \"1\", \"506\": \"0\", \"507\": \"") + inches + "\"");
        const QString path = dir.filePath(QStringLiteral("split.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        for (const char* dpi : {"150", "300"}) {
            const ToolRun checked = RunTool({"render", path, "--check", "--dpi", dpi});
            EXPECT_EQ(checked.exitCode, 0) << dpi << " dpi: " << checked.err;
        }
        const ToolRun run = RunTool({"render", path, "--text"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.rfind("Supplement Facts\n", 0), 0u) << run.out;
        for (const char* line : {"\nIron\t0.04 mg\t< 1%\t", "\nSodium\t10 mg\t< 1%\n"})
            EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
    }
}

// A Canadian dual panel of two items whose headings in two languages one
// line of the amount-in footnote cannot hold: the footnote wraps within the
// panel's rules, each language on a line of its own, and the panel and its
// page pass their checks.
TEST(PanelGeometry, ACanadianDualFootnoteOfLongHeadingsWrapsWithinThePanel)
{
    const QString fixture = QString::fromStdString(
        korvana::test::SourcePath("/tests/fixtures/labels/canada-panels/canada-dual-long-headings.json"));
    for (const QStringList& check :
         {QStringList{"--check", "--dpi", "300"}, QStringList{"--page", "--check"}}) {
        const ToolRun run = RunTool(QStringList{"render", fixture} + check);
        EXPECT_EQ(run.exitCode, 0) << check.join(' ').toStdString() << ": " << run.err;
    }
    const ToolRun text = RunTool({"render", fixture, "--text"});
    for (const char* line :
         {"\n* Amount in Almond walnut butter cake mix\n", "\n/ Teneur de Almond walnut butter cake mix\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << " in\n" << text.out;
}

// The Canadian fixture of the name with the options given set over its own
// and the footnote with its daily-value table shown (option 516 off),
// written into dir; the path of the file, or empty when it cannot be written.
QString CanadianFixture(const QTemporaryDir& dir, const char* name, const QJsonObject& set,
                        const QJsonArray& languages = {})
{
    QFile source(
        QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/labels/canada-panels/") + name));
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QJsonObject label = QJsonDocument::fromJson(source.readAll()).object();
    QJsonObject options = label.value("options").toObject();
    options.insert("516", "0");
    for (auto it = set.begin(); it != set.end(); ++it)
        options.insert(it.key(), it.value());
    label.insert("options", options);
    if (!languages.isEmpty())
        label.insert("languages", languages);
    const QString path = dir.filePath("label.json");
    QFile file(path);
    if (label.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(QJsonDocument(label).toJson());
    return path;
}

// A Canadian label whose footnote orientation says top or bottom right (set
// by a tabular style, or stored so by a label of another country) prints its
// footnote and daily-value table under the facts, as at the bottom: the
// panel has no side area for them, and they stood in a column of no width,
// the table's "Less than" over "Saturated + Trans" and every word of the
// footnote on a line of its own, outside the frame.
TEST(PanelGeometry, ACanadianFootnoteStaysUnderTheFactsWhateverItsOrientation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kDpi = 150;
    for (const char* name : {"canada-standard-full-pairs.json", "canada-standard-full-french.json",
                             "canada-standard-full-french-only.json"}) {
        const auto render = [&](const char* orientation, QImage& image, std::string& text) {
            const QString path = CanadianFixture(dir, name, QJsonObject{{"3011", orientation}});
            ASSERT_FALSE(path.isEmpty()) << name;
            const QString png = dir.filePath("label.png");
            QFile::remove(png);
            const ToolRun run =
                RunTool({"render", path, "--png", png, "--check", "--dpi", QString::number(kDpi)});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            image = QImage(png);
            text = RunTool({"render", path, "--text"}).out;
        };
        QImage bottom;
        std::string bottomText;
        render("1", bottom, bottomText);
        ASSERT_FALSE(bottom.isNull()) << name;
        EXPECT_TRUE(bottomText.find("Less than\t") != std::string::npos ||
                    bottomText.find("moins de\t") != std::string::npos)
            << name << ":\n"
            << bottomText;
        for (const char* orientation : {"2", "3"}) {
            SCOPED_TRACE(std::string(name) + ", footnote orientation " + orientation);
            QImage image;
            std::string text;
            render(orientation, image, text);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), bottom.size());
            EXPECT_EQ(text, bottomText);
        }
    }
}

// A Canadian panel the user sized himself (option 506 off, 507 the width)
// to 2 or 2.25 inches keeps the columns of its daily-value table apart: they
// started at fixed shares of the width, and "Saturated + Trans" ran into
// "Less than" (or stood closer to it than a blank, reading as one word).
TEST(PanelGeometry, ACanadianDailyValueTableOfTheUsersWidthKeepsItsColumnsApart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        QJsonArray languages;
        const char* inches;
        const char* line; // a line of the table as --text gives it
    } cases[] = {
        {{1}, "2", "Saturated + Trans\tLess than\t20 g\t25 g"},
        {{1}, "2.25", "Saturated + Trans\tLess than\t20 g\t25 g"},
        {{1, 2}, "2", "saturés + trans\tmoins de\t20 g\t25 g"},
        {{2, 1}, "2.25", "Saturated + Trans\tLess than\t20 g\t25 g"},
        {{2}, "2", "Fibres alimentaires\t25 g\t30 g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.languages).toJson(QJsonDocument::Compact).toStdString() + " at " +
                     c.inches + " inches");
        const QString path = CanadianFixture(dir, "canada-standard-full-pairs.json",
                                             QJsonObject{{"506", "0"}, {"507", c.inches}}, c.languages);
        ASSERT_FALSE(path.isEmpty());
        for (const char* dpi : {"150", "300"}) {
            const ToolRun run = RunTool({"render", path, "--check", "--dpi", dpi});
            EXPECT_EQ(run.exitCode, 0) << dpi << " dpi: " << run.err;
        }
        const ToolRun text = RunTool({"render", path, "--text"});
        EXPECT_NE(text.out.find(std::string("\n") + c.line + "\n"), std::string::npos) << text.out;
    }
}

class RenderRefusal : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Runs the tool on the fixture text; the input must be refused (exit
    // status 3, not the 1 of a panel fault) and the message must hold the
    // expected part.
    void ExpectRefused(const std::string& json, const std::string& message)
    {
        SCOPED_TRACE(message);
        const QString path = dir_.filePath("label.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.data(), static_cast<qint64>(json.size()));
        file.close();
        const ToolRun run = RunTool({"render", path, "--text"});
        EXPECT_EQ(run.exitCode, kRefused) << run.out;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }

    static std::string Item(const std::string& name, const std::string& servingText = "1 bar")
    {
        return R"({"name": ")" + name + R"(", "nutrientsPer100g": {"0": 250, "17": 10, "60": 300},
                   "serving": {"grams": 40, "text": ")" +
               servingText + R"("}})";
    }

    static std::string Label(const std::string& head, int items = 1,
                             const std::string& item = Item("oat bar"))
    {
        std::string list;
        for (int i = 0; i < items; ++i)
            list += (i == 0 ? "" : ", ") + item;
        return "{" + head + (head.empty() ? "" : ", ") + R"("items": [)" + list + "]}";
    }

    QTemporaryDir dir_;
};

// Input beyond any package: too many items, texts too long, panel-sizing
// options out of range, and an aggregate panel wider than 40 inches.
TEST_F(RenderRefusal, WhatNoPackageCouldCarry)
{
    ExpectRefused(Label(R"("labelType": 5)", 501), "items: lists 501 items; a label shows at most 500");
    ExpectRefused(Label("", 1, Item(std::string(501, 'x'))), "items[0].name: is 501 characters long");
    ExpectRefused(Label("", 1, Item("oat bar", std::string(5000, 'y'))),
                  "items[0].serving.text: is 5000 characters long");
    ExpectRefused(Label(R"("options": {"3036": "100000"})"),
                  R"(options."3036": "100000" is not a title size)");
    ExpectRefused(Label(R"("options": {"3036": "4"})"), R"(options."3036": "4" is not a title size)");
    ExpectRefused(Label(R"("options": {"506": "1000"})"), R"(options."506": "1000" is not "0" or "1")");
    ExpectRefused(Label(R"("options": {"506": "0", "507": "1000"})"),
                  R"(options."507": "1000" is not a panel width (1 to 24 inches))");
    ExpectRefused(Label(R"("options": {"506": "0", "507": "0.2"})"),
                  R"(options."507": "0.2" is not a panel width)");
    ExpectRefused(Label(R"("labelType": 5)", 60), "a label panel may be at most 40 inches each way");
}

// A kind the label model does not have is named, never drawn as another.
TEST_F(RenderRefusal, LabelKindsTheModelDoesNotHave)
{
    ExpectRefused(Label(R"("country": 1, "labelType": 7)"), "labelType: Canada has no label of type 7");
    ExpectRefused(Label(R"("country": 1, "labelType": 2)"), "labelType: Canada has no label of type 2");
    ExpectRefused(Label(R"("country": 3, "labelType": 6)"), "labelType: Mexico has no label of type 6");
    ExpectRefused(Label(R"("labelType": 7, "languages": [1, 3], "supplement": [{"nutrient": 17}])"),
                  "languages: a label of type 7 for the United States cannot be printed in [1, 3]");
}

// An item beyond what the kind shows would be left off the panel without a
// word: a dual shows two (as packaged and as prepared), a standard panel one.
TEST_F(RenderRefusal, MoreItemsThanTheKindShows)
{
    ExpectRefused(Label(R"("labelType": 6)", 3),
                  "items[2]: a label of type 6 for the United States shows 2 items (as packaged and as "
                  "prepared); 3 are given");
    ExpectRefused(Label(R"("country": 1, "labelType": 6, "languages": [1, 2])", 3),
                  "items[2]: a label of type 6 for Canada shows 2 items");
    ExpectRefused(Label(R"("labelType": 1)", 2),
                  "items[1]: a label of type 1 for the United States shows one "
                  "item; 2 are given");
    ExpectRefused(Label(R"("country": 3, "labelType": 1)", 2),
                  "items[1]: a label of type 1 for Mexico shows one item");
}

// A member given twice, a control character, a character without a glyph.
TEST_F(RenderRefusal, TextsThePanelCannotPrintAsWritten)
{
    ExpectRefused(R"({"country": 0, "country": 1, "items": [)" + Item("oat bar") + "]}",
                  "country: is given twice");
    ExpectRefused(
        R"({"items": [{"name": "a", "name": "b", "nutrientsPer100g": {"0": 1}, "serving": {"grams": 5}}]})",
        "items[0].name: is given twice");
    ExpectRefused(Label(R"("options": {"500": "1", "500": "0"})"), R"(options.500: is given twice)");
    ExpectRefused(Label("", 1, Item(R"(oat\u0000bar)")), "items[0].name: has the control character U+0000");
    ExpectRefused(Label("", 1, Item("oat bar", R"(1\tbar)")),
                  "items[0].serving.text: has the control character U+0009");
    ExpectRefused(
        Label("", 1, Item("oat bar \xF0\x9F\x98\x80")),
        "items[0].name: has the character U+1F600 (\"\xF0\x9F\x98\x80\"), which the label font cannot draw");
}

// A bilingual serving line of an item without a serving text and with its
// gram weight hidden has no double blank; an item heading that has no
// translation is printed once in a bilingual aggregate.
TEST(BilingualPanelTexts, NoDoubleBlanksAndNoRepeatedHeadings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto render = [&dir](const std::string& json) {
        const QString path = dir.filePath("label.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.data(), static_cast<qint64>(json.size()));
        file.close();
        return RunTool({"render", path, "--text"});
    };
    const std::string item = R"({"name": "oat bar", "nutrientsPer100g": {"0": 250, "17": 10, "60": 300},
                                 "serving": {"grams": 40}})";
    // A dual shows two items, the standard panels one.
    for (const auto& [head, items] :
         {std::pair{R"("country": 1, "labelType": 1, "languages": [1, 2], "options": {"501": "1"})", item},
          std::pair{R"("country": 1, "labelType": 6, "languages": [1, 2], "options": {"501": "1"})",
                    item + ", " + item},
          std::pair{R"("country": 0, "labelType": 1, "languages": [1, 3], "options": {"501": "1"})", item}}) {
        SCOPED_TRACE(head);
        const ToolRun run = render("{" + std::string(head) + R"(, "items": [)" + items + "]}");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("Serving Size"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("  /"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Serving Size  "), std::string::npos) << run.out;
    }
    for (const std::string head : {R"("country": 0, "labelType": 5, "languages": [1, 3])",
                                   R"("country": 1, "labelType": 5, "languages": [1, 2])"}) {
        SCOPED_TRACE(head);
        const ToolRun run = render("{" + head + R"(, "items": [)" + item + "]}");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::size_t headings = 0;
        for (std::size_t at = run.out.find("oat bar"); at != std::string::npos;
             at = run.out.find("oat bar", at + 1))
            ++headings;
        EXPECT_EQ(headings, 1u) << run.out;
    }
}

// A bilingual panel prints each language's serving texts: a text given once
// stands in every language of the label, a text given per language in its
// own; a text left out for a language of the label is refused, and a caption
// printed without its value is a fault --check names.
TEST(BilingualPanelTexts, EveryLanguageHasItsServingTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The bilingual linear panel: each language's serving line of its own.
    const std::string head = R"({"country": 1, "labelType": 1, "elementType": 2, "languages": [1, 2], )";
    // The bar holds a value of every line the panel declares: the check
    // then speaks of the serving texts alone.
    const auto linear = [&](const std::string& serving, const std::string& count) {
        const std::string json = head + R"("items": [{"name": "oat bar", "nutrientsPer100g": {"0": 250,
            "17": 10, "18": 2, "21": 0, "22": 0, "60": 300, "2": 60, "6": 5, "3": 20, "1": 8, "26": 0,
            "37": 0, "47": 50, "53": 2}, "serving": {"grams": 40, "text": )" +
                                 serving + R"(}, "servingsPerContainer": )" + count + "}]}";
        const QString path = dir.filePath("linear.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.data(), static_cast<qint64>(json.size()));
        file.close();
        return RunTool({"render", path, "--text", "--check"});
    };

    const ToolRun once = linear(R"("1 bar")", "6");
    EXPECT_EQ(once.exitCode, 0) << once.err;
    EXPECT_NE(once.out.find("Portion 1 bar (40 g):\tPortions par contenant 6:"), std::string::npos)
        << once.out;

    const ToolRun each = linear(R"({"1": "1 bar", "2": "1 barre"})", R"({"1": 6, "2": "six"})");
    EXPECT_EQ(each.exitCode, 0) << each.err;
    EXPECT_NE(each.out.find("Serving Size 1 bar (40 g):\tServings Per Container 6:"), std::string::npos)
        << each.out;
    EXPECT_NE(each.out.find("Portion 1 barre (40 g):\tPortions par contenant six:"), std::string::npos)
        << each.out;

    // A language of the label left out, or one it does not print.
    const ToolRun missing = linear(R"({"1": "1 bar"})", "6");
    EXPECT_EQ(missing.exitCode, kRefused);
    EXPECT_NE(missing.err.find("items[0].serving.text: gives no text for French, a language of this label"),
              std::string::npos)
        << missing.err;
    const ToolRun other = linear(R"("1 bar")", R"({"1": 6, "2": 6, "3": 6})");
    EXPECT_EQ(other.exitCode, kRefused);
    EXPECT_NE(other.err.find(R"(items[0].servingsPerContainer."3": Spanish is not a language of this label)"),
              std::string::npos)
        << other.err;

    // Empty French texts: the captions stand alone on the panel.
    const ToolRun empty = linear(R"({"1": "1 bar", "2": ""})", R"({"1": 6, "2": ""})");
    EXPECT_EQ(empty.exitCode, 1) << empty.out;
    EXPECT_NE(empty.err.find(R"("Portions par contenant" is printed without its value: item 1 has no )"
                             "servings per container in French"),
              std::string::npos)
        << empty.err;
    EXPECT_NE(empty.err.find(R"("Portion" is printed without the serving the English line gives ("1 bar"))"),
              std::string::npos)
        << empty.err;
}

// A count of only blanks is no count: --check calls its caption a fault as
// it does for an empty one, and the panel prints the caption alone. A tab is
// refused as in every label text.
TEST(BilingualPanelTexts, ABlankCountIsNoCount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* count : {R"("")", R"(" ")", R"("   ")", R"("\t")"}) {
        SCOPED_TRACE(count);
        const std::string json = std::string(R"({"country": 0, "labelType": 1, "items": [{"name": "oat bar",
            "nutrientsPer100g": {"0": 250, "17": 10, "60": 300}, "serving": {"grams": 40, "text": "1 bar"},
            "servingsPerContainer": )") +
                                 count + "}]}";
        const QString path = dir.filePath("blank.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.data(), static_cast<qint64>(json.size()));
        file.close();
        const ToolRun run = RunTool({"render", path, "--text", "--check"});
        if (std::string(count).find('\\') != std::string::npos) {
            EXPECT_EQ(run.exitCode, kRefused);
            EXPECT_NE(run.err.find("items[0].servingsPerContainer: has the control character U+0009"),
                      std::string::npos)
                << run.err;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_NE(run.err.find(R"("Servings Per Container" is printed without its value: item 1 has no )"
                               "servings per container in English"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("Servings Per Container "), std::string::npos)
            << "no blanks after it: " << run.out;
    }
}

// A name of the row tables that ends in a blank ("Potasio ") is printed
// without it: no double blank before " / " or before the amount that follows
// the name, in either language order.
TEST(BilingualPanelTexts, RowNamesEndWithoutABlank)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [languages, name] :
         {std::pair{"[1, 3]", "Potassium / Potasio"}, std::pair{"[3, 1]", "Potasio / Potassium"}}) {
        SCOPED_TRACE(languages);
        const std::string json = std::string(R"({"languages": )") + languages +
                                 R"(, "declared": [58], "items": [{"name": "oat bar", "nutrientsPer100g":
                                 {"0": 250, "17": 10, "60": 300, "58": 87500}, "serving": {"grams": 40,
                                 "text": "1 bar"}, "servingsPerContainer": 6}]})";
        const QString path = dir.filePath("potassium.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.data(), static_cast<qint64>(json.size()));
        file.close();
        // The rows give the name as the panel draws it, up to the tab.
        const ToolRun rows = RunTool({"render", path, "--rows", "--text"});
        ASSERT_EQ(rows.exitCode, 0) << rows.err;
        EXPECT_NE(rows.out.find("58\t" + std::string(name) + "\t35000\t35000mg\t1000%"), std::string::npos)
            << rows.out;
        EXPECT_NE(rows.out.find(std::string(name) + "\t35000mg"), std::string::npos) << rows.out;
        std::istringstream lines(rows.out);
        for (std::string line; std::getline(lines, line);)
            if (line.find("Potas") != std::string::npos) {
                EXPECT_EQ(line.find("  "), std::string::npos) << line;
            }
    }
}

// French writes a decimal comma: a French Canadian panel, and the French run
// of a bilingual linear panel; a bilingual table prints each amount once, with
// the point.
TEST(BilingualPanelTexts, FrenchAmountsHaveADecimalComma)
{
    const QString folder =
        QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/labels/canada-panels/"));
    const struct
    {
        const char* fixture;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"canada-standard-full-french-only.json", {"+ trans\t0,5 g\t23\t%"}, {"0.5"}},
        {"canada-linear-full-bilingual.json",
         {"Trans\t0.5 g (23 %),", "trans\t0,5 g (23 %),"},
         {"Trans\t0,5", "trans\t0.5"}},
        {"canada-standard-full-french.json", {"+ trans / Trans\t0.5 g\t23\t%"}, {"0,5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const ToolRun run = RunTool({"render", folder + c.fixture, "--text"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const std::string& text : c.present)
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
        for (const std::string& text : c.absent)
            EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
}

// A recipe stored with a title size no panel holds is refused when it is
// shown as a label, as a fixture's option is.
class StoredPanelSize : public StoredLabelDatabase
{
};

TEST_P(StoredPanelSize, RefusesATitleSizeNoPanelHolds)
{
    constexpr int kButter = 1001;
    std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(0, 1);
    options->SetIntegerOption(3036, 100000);
    std::unique_ptr<CRecipe> recipe = SaveOneFoodRecipe("butter", kButter, 14, 1, 14, std::move(options));
    ASSERT_NE(recipe, nullptr);
    ASSERT_FALSE(HasFailure());

    const ToolRun run =
        RunTool({"render", "--database", QString::fromStdWString(Database().ConnectionString()), "--recipe",
                 QString::number(recipe->GetKey()), "--text"});
    EXPECT_EQ(run.exitCode, kRefused) << run.out;
    EXPECT_NE(run.err.find("option 3036 (title size) is 100000 points"), std::string::npos) << run.err;
}

KORVANA_ON_BOTH_BACKENDS(StoredPanelSize);

} // namespace
