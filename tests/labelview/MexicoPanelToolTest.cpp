// The Mexican nutrition panel drawn by korvana-label from a fixture, read
// back through --text, in Spanish and bilingual.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tool's standard output split into lines; empty when it failed.
std::vector<std::string> RenderTextLines(const QString& fixturePath, std::string& error)
{
    QProcess process;
    process.start(QStringLiteral(KORVANA_LABEL_TOOL), {"render", fixturePath, "--text"});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        error = "did not finish";
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = "exit " + std::to_string(process.exitCode()) + ": " +
                process.readAllStandardError().toStdString();
        return {};
    }
    std::vector<std::string> lines;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    return lines;
}

// One item whose energy components round to 2.5 g of fat, 5 g of protein and
// 28 g of available carbohydrate (30.2 g less 2.5 g of fiber): 154.5 kcal and
// 653.5 kJ. Vitamin A is not chosen for the label, so no vitamin is shown and
// the panel ends after sodium, without the intake line.
std::string Fixture(const std::string& languages)
{
    return R"({"country": 3, "labelType": 1, "languages": )" + languages +
           R"(, "options": {"7000": "1"},
 "items": [{"name": "tamal",
   "nutrientsPer100g": {"17": 2.3, "18": 1.2, "21": 0, "22": 12, "2": 30.2, "6": 6.4, "3": 2.5,
                        "60": 143, "1": 5.4, "26": 100},
   "serving": {"grams": 100, "text": "1 pieza"}, "servingsPerContainer": "4"}]})";
}

TEST(MexicoPanelTool, SpanishAndBilingualPanelsAsText)
{
    const struct
    {
        const char* languages;
        std::vector<std::string> lines;
    } cases[] = {
        {"[3]",
         {"Información Nutrimental", "Tamaño de la Porción 1 pieza 100g", "Porciones por envase 4",
          "Contenido Energético\t654 kJ (155 kcal)", "Proteínas\t5 g", "Grasa\t2.5 g",
          "de la cual Grasa Saturada\t1 g", "Carbohidratos Total\t28 g", "de la cual Azúcares\t6 g",
          "Fibra Dietética\t3 g", "Sodio\t145 mg"}},
        // The serving texts of a fixture are the primary language's.
        {"[3, 1]",
         {"Información Nutrimental / Nutrition Facts",
          "Tamaño de la Porción 1 pieza 100g / Serving Size 100g",
          "Porciones por envase 4 / Servings Per Container",
          "Contenido Energético / Calories\t654 kJ (155 kcal)", "Proteínas / Protein\t5 g",
          "Grasa / Total Fat\t2.5 g", "de la cual Grasa Saturada / Saturated Fat\t1 g",
          "Carbohidratos Total / Total Carbohydrate\t28 g", "de la cual Azúcares / Sugars\t6 g",
          "Fibra Dietética / Dietary Fiber\t3 g", "Sodio / Sodium\t145 mg"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        const QString path = dir.filePath("mexico.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(Fixture(c.languages)));
        file.close();
        std::string error;
        EXPECT_EQ(RenderTextLines(path, error), c.lines) << c.languages << " " << error;
    }
}

} // namespace
