// The Mexican nutrition panel drawn by korvana-label, read back through
// --text: from a fixture in Spanish and bilingual (no vitamin chosen, so no
// intake line), and from a label stored on both backends whose chosen
// vitamins bring the intake line.

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/cli/RenderToolSupport.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using korvana::test::BackendTest;

namespace {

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
        // A serving text given once stands in both languages.
        {"[3, 1]",
         {"Información Nutrimental / Nutrition Facts",
          "Tamaño de la Porción 1 pieza 100g / Serving Size 1 pieza 100g",
          "Porciones por envase 4 / Servings Per Container 4",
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
        EXPECT_EQ(RenderTextLines({"render", path, "--text"}, error), c.lines) << c.languages << " " << error;
    }
}

// A database built from the fixture's data with the label model's start-up
// tables loaded and its kinds registered, as the program has them.
class StoredMexicanLabel : public StoredLabelDatabase
{
protected:
    // A Mexican label of one item: a recipe of 100 g of raw broccoli shown at
    // 100 g, with vitamins A and C, calcium and iron chosen; answers its key.
    int SaveBroccoliLabel(bool bilingual)
    {
        constexpr int kBroccoli = 11090;
        std::unique_ptr<CRecipe> recipe =
            SaveOneFoodRecipe(bilingual ? "Broccoli recipe, bilingual" : "Broccoli recipe", kBroccoli, 100, 1,
                              100, CreateLabelOption(3, 1));
        std::unique_ptr<CLabel> label = NewLabel(bilingual ? "Brócoli / Broccoli" : "Brócoli", 3);
        if (recipe == nullptr || label == nullptr)
            return -1;
        for (const int vitamin : {26, 37, 47, 53})
            label->SetVoluntaryNutrient(vitamin, true);
        label->SetEnumOption(7000, 1);
        label->SetBilingual(bilingual);
        AddRecipeAndSave(*label, *recipe, 100, "1 taza", 3);
        return label->GetKey();
    }
};

TEST_P(StoredMexicanLabel, ChosenVitaminsBringTheIntakeLine)
{
    // 100 g of raw broccoli: 2.82 g protein, 0.37 g fat and 4.04 g available
    // carbohydrate round to 3, 0 and 4 g (28 kcal, 119 kJ); vitamin A is 11 %
    // and vitamin C 149 % of their intakes, calcium 5.2 % and iron 4.3 %, so
    // iron is left out.
    const struct
    {
        bool bilingual;
        std::vector<std::string> lines;
    } cases[] = {
        {false,
         {"Información Nutrimental", "Tamaño de la Porción 1 taza 100g", "Porciones por envase",
          "Contenido Energético\t119 kJ (28 kcal)", "Proteínas\t3 g", "Grasa\t0 g",
          "de la cual Grasa Saturada\t0 g", "Carbohidratos Total\t4 g", "de la cual Azúcares\t2 g",
          "Fibra Dietética\t3 g", "Sodio\t35 mg", "Vitamina A\t11\t%", "Vitamina C (Acido ascórbico)\t149\t%",
          "Calcio\t5\t%", "% De la Ingesta Diaria Recomendada ponderada para",
          "la población Mexicana conforme a la", "NOM-051-SCFI/SSA1"}},
        {true,
         {"Información Nutrimental / Nutrition Facts", "Tamaño de la Porción 1 taza 100g / Serving Size 100g",
          "Porciones por envase / Servings Per Container",
          "Contenido Energético / Calories\t119 kJ (28 kcal)", "Proteínas / Protein\t3 g",
          "Grasa / Total Fat\t0 g", "de la cual Grasa Saturada / Saturated Fat\t0 g",
          "Carbohidratos Total / Total Carbohydrate\t4 g", "de la cual Azúcares / Sugars\t2 g",
          "Fibra Dietética / Dietary Fiber\t3 g", "Sodio / Sodium\t35 mg", "Vitamina A / Vitamin A\t11\t%",
          "Vitamina C (Acido ascórbico) / Vitamin C\t149\t%", "Calcio / Calcium\t5\t%",
          "% De la Ingesta Diaria Recomendada ponderada para la población Mexicana conforme a",
          "la NOM-051-SCFI/SSA1",
          "% of the average Recommended Daily Intake for the Mexican population according to the",
          "NOM-051-SCFI/SSA1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bilingual ? "bilingual" : "Spanish");
        const int key = SaveBroccoliLabel(c.bilingual);
        ASSERT_GT(key, 0);
        std::string error;
        EXPECT_EQ(
            RenderTextLines({"render", "--database", QString::fromStdWString(Database().ConnectionString()),
                             "--label", QString::number(key), "--text"},
                            error),
            c.lines)
            << error;
    }
}

KORVANA_ON_BOTH_BACKENDS(StoredMexicanLabel);

} // namespace
