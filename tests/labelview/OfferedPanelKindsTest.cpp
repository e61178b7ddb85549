// Every panel a label can be set to — each country's label types, element
// types, styles and language orders, as the label settings offer them, with
// one, two and three items where the kind takes several — for realistic
// items (a cake of twelve USDA foods, an oat bar declaring fifteen vitamins
// and minerals, a 1,000 g bottle of a drink fortified to four-digit
// percentages and five-digit amounts declaring every nutrient a user can
// declare on the kind, under a long name, a whole 1,130 g cheesecake declaring every
// optional line that is no vitamin or mineral, with four-digit calories from
// fat and saturated fat, and a 0.5 g sweetener tablet of zeros, with
// their statements in each language): the
// panel lays out without texts overlapping or touching, without a rule
// through a text or a text past the width its rules span, at the resolutions it
// is checked and printed at, and its page holds nothing over
// anything else, what it cannot hold being said. A page names the faults of
// the panel it carries; a panel grown into the statements' column leaves them
// beside it while the column keeps a readable width.

#include "database/DatabaseBuilder.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/types/Codes.h"
#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/core/NutritionFactsPanel.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelview/LabelNutritionFacts.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/labelview/LabelPageFixture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using labelview_test::CLabelOwner;
using labelview_test::CStatementRecipe;

// One serving (69 g) of a cake of whole milk, egg, wheat flour, soybeans,
// peanuts, almonds, walnuts, cod, shrimp, salted butter, sugar and salt, as
// the program analyses the recipe of those USDA foods; the prepared cake has
// 20 g of whole milk more.
const std::map<int, double> kCake = {
    {0, 243.404},  {1, 5.8405},     {2, 27.98},    {3, 1.2975},    {6, 13.8908},  {17, 12.5098},
    {18, 5.21328}, {19, 3.85302},   {20, 2.57404}, {21, 0.27701},  {22, 52.7333}, {25, 274.033},
    {26, 77.3139}, {37, 0.149167},  {47, 37.9142}, {53, 1.48262},  {60, 177.966}, {129, 1018.4},
    {180, 0.0195}, {1004, 111.506}, {1005, 49.41}, {1016, 26.6825}};
const std::map<int, double> kMilkIn20g = {
    {0, 12.2}, {1, 0.63},  {2, 0.96},   {6, 1.01}, {17, 0.65},   {18, 0.373},  {22, 2},      {25, 32.4},
    {26, 9.2}, {47, 22.6}, {53, 0.006}, {60, 8.6}, {129, 51.04}, {1004, 5.85}, {1005, 3.36}, {1016, 0.96}};

const std::map<int, std::string> kIngredients = {
    {1, "INGREDIENTS: Wheat flour, white, all-purpose, enriched, bleached, Sugars, granulated, Milk, whole, "
        "3.25% milkfat, with added vitamin D, Egg, whole, raw, fresh, Butter, salted, Peanuts, all types, "
        "raw, Nuts, almonds, Nuts, walnuts, english, Soybeans, mature seeds, raw, Fish, cod, Atlantic, raw, "
        "Crustaceans, shrimp, mixed species, raw (may have been previously frozen), Salt, table."},
    {2, "INGRÉDIENTS : Farine de blé blanche tout usage enrichie, sucre granulé, lait entier 3,25 % M.G. "
        "additionné de vitamine D, œuf entier, beurre salé, arachides, amandes, noix de Grenoble, fèves de "
        "soja, morue de l'Atlantique, crevettes, sel de table."},
    {3, "INGREDIENTES: Harina de trigo blanca, enriquecida, Azúcar granulada, Leche entera 3.25% de grasa "
        "con vitamina D añadida, Huevo entero, Mantequilla con sal, Cacahuates, Almendras, Nueces de "
        "Castilla, Soya, Bacalao del Atlántico, Camarón, Sal de mesa."}};
const std::map<int, std::string> kAllergens = {
    {1, "Contains: Milk, Eggs, Fish (cod), Crustacean Shellfish (shrimp), Tree Nuts (almonds, walnuts), "
        "Peanuts, Wheat, Soybeans."},
    {2, "Contient : Lait, Œufs, Poisson (morue), Crustacés (crevettes), Noix (amandes, noix), Arachides, "
        "Blé, Soja."},
    {3, "Contiene: Leche, Huevo, Pescado (bacalao), Crustáceos (camarón), Nueces (almendras, nueces), "
        "Cacahuates, Trigo, Soya."}};

// One bar (40 g) of an oat bar fortified with the vitamins and minerals it
// declares: long names beside percentages of three digits on the children's
// and infants' panels make the vitamin and mineral lines their widest.
const std::map<int, double> kOatBar = {
    {0, 100},  {1, 3},    {2, 20},   {3, 3},    {6, 8},    {17, 4},   {18, 1},   {21, 0},
    {22, 0},   {25, 200}, {26, 60},  {30, 0.6}, {31, 0.7}, {32, 8},   {34, 0.8}, {35, 2.4},
    {37, 6},   {38, 160}, {39, 2},   {41, 12},  {42, 2},   {43, 160}, {45, 4},   {47, 100},
    {53, 1.8}, {54, 80},  {57, 200}, {58, 350}, {60, 120}, {61, 6},   {135, 2},  {1004, 36}};
const std::map<int, std::string> kOatBarIngredients = {
    {1, "INGREDIENTS: Whole grain rolled oats, honey, brown rice syrup, almonds, calcium carbonate, "
        "ascorbic acid (vitamin C), ferrous fumarate, salt."},
    {2, "INGRÉDIENTS : Flocons d'avoine à grains entiers, miel, sirop de riz brun, amandes, carbonate de "
        "calcium, acide ascorbique (vitamine C), fumarate ferreux, sel."},
    {3, "INGREDIENTES: Hojuelas de avena integral, miel, jarabe de arroz integral, almendras, carbonato de "
        "calcio, ácido ascórbico (vitamina C), fumarato ferroso, sal."}};
const std::map<int, std::string> kOatBarAllergens = {{1, "Contains: Tree Nuts (almonds)."},
                                                     {2, "Contient : Noix (amandes)."},
                                                     {3, "Contiene: Nueces (almendras)."}};

// One bottle (1,000 g) of a drink fortified far above the daily values: every
// vitamin and mineral at four-digit percentages, sodium, potassium, calcium,
// phosphorus and chloride at five-digit amounts; with its kilojoules,
// starch, the fats and fibres under their totals.
const std::map<int, double> kFortifiedDrink = {
    {0, 480},    {1, 12},     {2, 112},   {3, 6},     {4, 2},     {5, 4},     {6, 96},     {16, 20},
    {17, 4},     {18, 1},     {19, 1.5},  {20, 1},    {21, 0},    {22, 15},   {25, 50000}, {26, 9000},
    {30, 15},    {31, 17},    {32, 200},  {34, 20},   {35, 60},   {36, 3000}, {37, 1000},  {38, 4000},
    {39, 100},   {41, 300},   {42, 200},  {43, 4000}, {44, 800},  {45, 100},  {47, 10000}, {48, 34000},
    {49, 1200},  {50, 20},    {52, 1500}, {53, 180},  {54, 4000}, {55, 20},   {56, 750},   {57, 10000},
    {58, 35000}, {60, 35000}, {61, 150},  {71, 1},    {91, 0.5},  {92, 1},    {116, 4},    {129, 2008},
    {135, 200},  {180, 4},    {1004, 36}, {1005, 9},  {1016, 18}};
const std::map<int, std::string> kDrinkIngredients = {
    {1, "INGREDIENTS: Water, orange juice concentrate, carrot juice, tricalcium phosphate, sodium chloride, "
        "potassium chloride, magnesium carbonate, ascorbic acid, vitamin and mineral premix."},
    {2, "INGRÉDIENTS : Eau, jus d'orange concentré, jus de carotte, phosphate tricalcique, chlorure de "
        "sodium, chlorure de potassium, carbonate de magnésium, acide ascorbique, prémélange de vitamines."},
    {3, "INGREDIENTES: Agua, concentrado de jugo de naranja, jugo de zanahoria, fosfato tricálcico, cloruro "
        "de sodio, cloruro de potasio, carbonato de magnesio, ácido ascórbico, premezcla de vitaminas."}};
const std::map<int, std::string> kNoAllergens = {};

// One tablet (0.5 g) of a table sweetener: next to nothing of anything, every
// value rounded to zero or "less than".
const std::map<int, double> kSweetenerTablet = {{0, 1.9}, {1, 0.01}, {2, 0.48},  {6, 0.45}, {17, 0.001},
                                                {22, 0},  {47, 0.5}, {53, 0.01}, {60, 0.2}, {1004, 0}};
const std::map<int, std::string> kTabletIngredients = {{1, "INGREDIENTS: Dextrose, sucralose."},
                                                       {2, "INGRÉDIENTS : Dextrose, sucralose."},
                                                       {3, "INGREDIENTES: Dextrosa, sucralosa."}};

// A whole sugar-free chocolate cheesecake (1,130 g) as one serving, the
// label declaring every optional line its kind takes that is no vitamin or
// mineral (calories from fat and from saturated fat, the fats, fibres and
// carbohydrates under their totals, kilojoules, starch, potassium): four
// digits of calories from saturated fat beside two languages of its name.
const std::map<int, double> kCheesecake = {
    {0, 3627},     {129, 15175}, {1004, 2289}, {1005, 1007}, {1, 62.2}, {2, 288},
    {1016, 259.7}, {3, 28.3},    {4, 10.2},    {5, 18.1},    {6, 33.9}, {16, 90.4},
    {116, 135.6},  {180, 90.4},  {17, 254.3},  {18, 111.9},  {21, 6.8}, {19, 98.3},
    {20, 18.1},    {71, 23.7},   {91, 2.3},    {92, 14.7},   {22, 622}, {60, 4949},
    {58, 1017},    {47, 576},    {53, 6.8},    {25, 11300},  {37, 4.5}};
const std::map<int, std::string> kCheesecakeIngredients = {
    {1,
     "INGREDIENTS: Cream cheese (pasteurized milk and cream, salt, carob bean gum), maltitol, eggs, sour "
     "cream, unsweetened chocolate, wheat flour, butter, cocoa, erythritol, inulin, vanilla extract, salt."},
    {2,
     "INGRÉDIENTS : Fromage à la crème (lait et crème pasteurisés, sel, gomme de caroube), maltitol, œufs, "
     "crème sure, chocolat non sucré, farine de blé, beurre, cacao, érythritol, inuline, extrait de "
     "vanille, sel."},
    {3,
     "INGREDIENTES: Queso crema (leche y crema pasteurizadas, sal, goma de algarrobo), maltitol, huevo, "
     "crema ácida, chocolate sin azúcar, harina de trigo, mantequilla, cacao, eritritol, inulina, extracto "
     "de vainilla, sal."}};
const std::map<int, std::string> kCheesecakeAllergens = {{1, "Contains: Milk, Eggs, Wheat."},
                                                         {2, "Contient : Lait, Œufs, Blé."},
                                                         {3, "Contiene: Leche, Huevo, Trigo."}};

// The lines a supplement panel of the cheesecake lists besides the
// vitamins and minerals: its calories, fats, carbohydrates and protein, the
// optional ones among them.
const std::vector<int> kEveryOtherSupplementLine = {0,  1004, 1005, 17, 18, 21, 20, 19,  71, 22,
                                                    60, 58,   2,    3,  4,  5,  6,  116, 16, 1};

// An item the labels show: its values per serving, statements and the
// voluntary nutrients the label declares (every one the kind takes, when
// asked); kinds of several items show it as sold, prepared with 20 g of
// whole milk and, where a kind takes three, in a size half as large again.
struct STestItem
{
    std::string name;
    const std::map<int, double>* perServing;
    double servingGrams;
    const std::map<int, std::string>* ingredients;
    const std::map<int, std::string>* allergens;
    std::vector<int> declared;
    bool declaresEveryVitaminAndMineral = false;
    bool declaresEveryOtherOptionalLine = false;
};

const STestItem kCakeItem{"Almond walnut butter cake", &kCake, 69, &kIngredients, &kAllergens, {}};
const STestItem kOatBarItem{
    "Oat bar", &kOatBar, 40, &kOatBarIngredients, &kOatBarAllergens, {26, 37, 47, 53, 30, 31, 32,
                                                                      34, 35, 38, 39, 41, 42, 43,
                                                                      45, 54, 57, 58, 61, 135}};
const STestItem kDrinkItem{"Fortified orange and carrot breakfast drink with added vitamins and minerals",
                           &kFortifiedDrink,
                           1000,
                           &kDrinkIngredients,
                           &kNoAllergens,
                           {},
                           true,
                           true};
const STestItem kCheesecakeItem{"Sugar-free chocolate cheesecake, whole",
                                &kCheesecake,
                                1130,
                                &kCheesecakeIngredients,
                                &kCheesecakeAllergens,
                                {},
                                false,
                                true};
const STestItem kTabletItem{"Sweetener tablet",  &kSweetenerTablet, 0.5,
                            &kTabletIngredients, &kNoAllergens,     {}};

constexpr int kPotassium = 58;

// The vitamins and minerals a supplement panel of the item lists besides
// calcium, iron and vitamin C.
const std::vector<int> kEveryVitaminAndMineral = {26, 30, 31, 32, 34, 35, 36, 39, 43, 44, 45,
                                                  48, 49, 50, 52, 54, 55, 56, 57, 58, 61, 135};

// A kind of panel as the label settings set it.
struct SPanelKind
{
    int country;
    int labelType;
    int elementType;
    int styleFormat;
    std::vector<int> languages;
};

std::string PanelKindText(const SPanelKind& kind)
{
    std::string text = "country " + std::to_string(kind.country) + ", label type " +
                       std::to_string(kind.labelType) + ", element type " + std::to_string(kind.elementType) +
                       ", style " + std::to_string(kind.styleFormat) + ", languages";
    for (const int language : kind.languages)
        text += " " + std::to_string(language);
    return text;
}

// Every combination the label settings can choose: the country's label
// types, the three element types, both styles, and each of its two label
// languages alone and in both orders (the language order of the settings
// offers English and Spanish for the United States, English and French for
// Canada, Spanish and English for Mexico).
std::vector<SPanelKind> SettableKinds()
{
    const struct
    {
        int country;
        std::vector<int> labelTypes;
        int first;
        int second;
    } countries[] = {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 3}, {1, {1, 5, 6}, 1, 2}, {3, {1}, 3, 1}};
    std::vector<SPanelKind> kinds;
    for (const auto& c : countries)
        for (const int labelType : c.labelTypes)
            for (int elementType = 0; elementType <= 2; ++elementType)
                for (int styleFormat = 0; styleFormat <= 1; ++styleFormat)
                    for (const std::vector<int>& languages : std::vector<std::vector<int>>{
                             {c.first}, {c.second}, {c.first, c.second}, {c.second, c.first}})
                        kinds.push_back({c.country, labelType, elementType, styleFormat, languages});
    return kinds;
}

std::string FaultLines(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

} // namespace

class OfferedPanelKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDpi = gdi::SetScreenDpi(96);
        m_previousSource = SetPrinterPageInfoSource(labelview_test::LetterPrinter);
        // The reference data of a new database: display rules, texts,
        // nutrients and measures, as the program loads them at start. They
        // read the same from either engine, and the panels and pages touch no
        // database: SQLite alone is enough.
        m_conn = m_database.Connect();
        korvana::db::BuildDatabase(m_conn, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        m_measures.Install(m_conn);
        std::string error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(m_conn, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(m_conn, error)) << error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(m_conn, error, nullptr)) << error;
    }
    void TearDown() override
    {
        GetAllDisplayRules().Clear();
        vdk::GetApplicationTexts().RemoveAll();
        vdk::ClearNutrientInfoList();
        StoredMeasures::Uninstall();
        m_conn.reset();
        SetPrinterPageInfoSource(std::move(m_previousSource));
        gdi::SetScreenDpi(m_previousDpi);
    }

    // How many items a kind shows at most: an aggregate panel three (of
    // any number), a dual panel two, any other one.
    static int MostItemsOf(int labelType)
    {
        if (labelType == 5 || labelType == 9)
            return 3;
        return labelType == 6 || labelType == 8 ? 2 : 1;
    }

    // The label of the kind showing the item (and, on the kinds of two
    // items, the item prepared; on those of three, also a larger size), with
    // the default page layout of its element type; null when the label model
    // does not keep the languages.
    std::unique_ptr<CLabel> MakeLabel(const SPanelKind& kind, const STestItem& item = kCakeItem,
                                      int itemCount = -1)
    {
        if (itemCount < 0)
            itemCount = std::min(2, MostItemsOf(kind.labelType));
        auto label = std::make_unique<CLabel>(2'000'500, 0, CLabel::kDataType);
        label->CreateLists();
        label->SetName(item.name);
        label->SetLabelOption(CreateLabelOption(kind.country, kind.labelType).release());
        label->SetElementTypeAndStyleFormat(kind.elementType, kind.styleFormat);
        CLabelOptionStore& options = *label->GetLabelOption();
        options.SetLanguage(kind.languages[0], 1, kind.country);
        if (kind.languages.size() > 1)
            options.SetLanguage(kind.languages[1], 2, kind.country);
        options.SetBilingual(kind.languages.size() > 1);
        if (ulvo::IsSupplementLabelType(kind.labelType)) {
            options.AddSupplementElement(CreateSupplementElement(kSupplementStandard, 47, 47));
            options.AddSupplementElement(CreateSupplementElement(kSupplementStandard, 53, 53));
            options.AddSupplementElement(CreateSupplementElement(kSupplementStandard, 37, 37));
            if (item.declaresEveryVitaminAndMineral)
                for (const int key : kEveryVitaminAndMineral)
                    options.AddSupplementElement(CreateSupplementElement(kSupplementStandard, key, key));
            if (item.declaresEveryOtherOptionalLine)
                for (const int key : kEveryOtherSupplementLine)
                    options.AddSupplementElement(CreateSupplementElement(kSupplementStandard, key, key));
            else
                options.AddSupplementElement(CreateSupplementElement(kSupplementOther, 17, 17));
        }
        for (const int key : item.declared)
            label->SetVoluntaryNutrient(key, true);
        // Every vitamin and mineral the kind's table lets a label declare
        // (potassium among the nutrient lines).
        if (item.declaresEveryVitaminAndMineral)
            for (int key = 0; key < 1100; ++key)
                if (options.IsVoluntaryRow(key) && (options.IsVitaminMineralRow(key) || key == kPotassium))
                    label->SetVoluntaryNutrient(key, true);
        // Every optional line of the kind's table that is no vitamin or
        // mineral.
        if (item.declaresEveryOtherOptionalLine)
            for (int key = 0; key < 1100; ++key)
                if (options.IsVoluntaryRow(key) && !options.IsVitaminMineralRow(key))
                    label->SetVoluntaryNutrient(key, true);
        AddItem(*label, item, item.name, *item.perServing, item.servingGrams, 2'000'100);
        if (itemCount >= 2) {
            std::map<int, double> prepared = *item.perServing;
            for (const auto& [key, value] : kMilkIn20g)
                prepared[key] += value;
            AddItem(*label, item, item.name + ", prepared", prepared, item.servingGrams + 20, 2'000'101);
        }
        if (itemCount >= 3) {
            std::map<int, double> larger = *item.perServing;
            for (auto& [key, value] : larger)
                value *= 1.5;
            AddItem(*label, item, item.name + ", large size", larger, item.servingGrams * 1.5, 2'000'102);
        }
        label->RebuildNutrientRows();
        auto layout = std::make_unique<CLabelPageLayoutList>();
        layout->CreateDefaultLayout(kind.elementType);
        label->SetPageLayoutList(layout.release());

        const bool bilingual = kind.languages.size() > 1;
        const bool kept = label->GetPrimaryLanguage() == kind.languages[0] &&
                          label->IsBilingual() == bilingual &&
                          (!bilingual || label->GetSecondaryLanguage() == kind.languages[1]);
        return kept ? std::move(label) : nullptr;
    }

    static void AddItem(CLabel& label, const STestItem& item, const std::string& name,
                        const std::map<int, double>& perServing, double servingGrams, int key)
    {
        auto recipe = std::make_unique<CStatementRecipe>(key);
        recipe->CreateLists();
        recipe->SetName(name);
        recipe->perServing = perServing;
        recipe->servingGrams = servingGrams;
        recipe->ingredients = *item.ingredients;
        recipe->allergens = *item.allergens;
        auto labelItem = std::make_unique<CLabelItem>(key, 0, 2, std::move(recipe));
        labelItem->CreateLists();
        label.AddLabelItem(std::move(labelItem));
    }

    // The label's page as its view holds it.
    struct SLabelPage
    {
        explicit SLabelPage(CLabel& label) : owner(label)
        {
            screen.CreateCompatibleDC(nullptr);
            handler.Initialize(screen, &owner, 1);
        }

        CLabelOwner owner;
        gdi::CDC screen;
        CLabelReportHandler handler;
    };

    // The page of the label as its view prints it, arranged: what it cannot
    // hold.
    static std::vector<std::string> PageFaults(CLabelViewBaseReportHandler& handler)
    {
        gdi::CDC screen;
        screen.CreateCompatibleDC(nullptr);
        handler.RecreateObjects(&screen);
        handler.UpdateAll(&screen, -1);
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        handler.SetupMapping(dc, 1.0);
        return handler.ArrangePage(dc);
    }

    // Where the object of the type stands on the arranged page.
    static RECT Placed(CLabelViewBaseReportHandler& handler, int objectType)
    {
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        handler.SetupMapping(dc, 1.0);
        RECT rect{};
        if (CLabelViewObject* object = handler.FindObject(objectType))
            object->Draw(dc, rect);
        return rect;
    }

    korvana::test::TestDatabase m_database{korvana::test::Backend::SQLite};
    _ConnectionPtr m_conn;
    StoredMeasures m_measures;
    foodlist_test::FoodlistKindsScope m_kinds;
    PrinterPageInfoSource m_previousSource;
    int m_previousDpi = 0;
};

// The table runs in shards, each item's kinds dealt among them, so that the
// runs may go side by side.
constexpr int kShards = 3;

class OfferedPanelKindsOfItem : public OfferedPanelKinds,
                                public ::testing::WithParamInterface<std::tuple<const STestItem*, int>>
{
};

TEST_P(OfferedPanelKindsOfItem, EveryPanelAndItsPageLayOutWithoutTextsRunningIntoEachOther)
{
    const STestItem& item = *std::get<0>(GetParam());
    const int shard = std::get<1>(GetParam());
    // The drink, whose values are the widest and which declares every
    // nutrient the kind lets a user declare, runs every kind in every
    // language choice with the most items it takes, and with fewer items one
    // language choice in turn (each choice taken by a quarter of the kinds);
    // the cake, the oat bar and the cheesecake every kind with the most
    // items it takes; the tablet's zeros every kind with one language choice
    // in turn, with one item and with the most.
    std::vector<std::pair<SPanelKind, int>> runs;
    const std::vector<SPanelKind> kinds = SettableKinds();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const SPanelKind& kind = kinds[k];
        const int most = MostItemsOf(kind.labelType);
        const bool languageInTurn = (k / 4 + k) % 4 == 0;
        if (&item == &kDrinkItem) {
            runs.emplace_back(kind, most);
            for (int count = 1; languageInTurn && count < most; ++count)
                runs.emplace_back(kind, count);
        } else if (&item != &kTabletItem) {
            runs.emplace_back(kind, most);
        } else if (languageInTurn) {
            runs.emplace_back(kind, 1);
            if (most > 1)
                runs.emplace_back(kind, most);
        }
    }
    for (std::size_t run = static_cast<std::size_t>(shard); run < runs.size(); run += kShards) {
        const auto& [kind, itemCount] = runs[run];
        SCOPED_TRACE(item.name + ", " + PanelKindText(kind) + ", " + std::to_string(itemCount) + " item(s)");
        std::unique_ptr<CLabel> label = MakeLabel(kind, item, itemCount);
        if (label == nullptr) {
            // Only the supplement labels are English alone.
            EXPECT_TRUE(ulvo::IsSupplementLabelType(kind.labelType) && kind.country == 0 &&
                        kind.languages != std::vector<int>{1});
            continue;
        }
        ASSERT_NE(CLabelGeneratorFactory::ChooseGenerator(*label), ELabelGeneratorKind::None);

        // The panel, at the resolutions of the label tool's check and of
        // the panel's picture (which the screen shows and the page prints).
        CNutritionFactsPanel panel;
        ASSERT_TRUE(panel.Build(nullptr, *label, 1.0, false));
        for (const int dpi : {150, 300, CNutritionFactsPanel::kPictureDpi}) {
            const std::vector<std::string>& faults = panel.CheckLayout(dpi);
            EXPECT_TRUE(faults.empty()) << "at " << dpi << " dpi:" << FaultLines(faults);
        }

        // The page: nothing over anything else; what Letter cannot hold
        // (a panel taller or wider than the room it is planned in, two
        // languages of two items' statements) is said.
        SLabelPage page(*label);
        CLabelReportHandler& handler = page.handler;
        for (const std::string& fault : PageFaults(handler))
            EXPECT_NE(fault.find("of the printable page."), std::string::npos) << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(RealisticProducts, OfferedPanelKindsOfItem,
                         ::testing::Combine(::testing::Values(&kCakeItem, &kOatBarItem, &kDrinkItem,
                                                              &kCheesecakeItem, &kTabletItem),
                                            ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<const STestItem*, int>>& info) {
                             const STestItem* item = std::get<0>(info.param);
                             const std::string name = item == &kCakeItem         ? "Cake"
                                                      : item == &kOatBarItem     ? "OatBar"
                                                      : item == &kDrinkItem      ? "FortifiedDrink"
                                                      : item == &kCheesecakeItem ? "Cheesecake"
                                                                                 : "SweetenerTablet";
                             return name + "_" + std::to_string(std::get<1>(info.param) + 1) + "of" +
                                    std::to_string(kShards);
                         });

// A panel whose texts run into each other fails its page's check too, named
// with its fault: a supplement panel the user narrowed (2.5 inches, the
// names' column 85 percent of it) leaves its amounts no room beside the
// percentages.
TEST_F(OfferedPanelKinds, APageNamesTheFaultsOfThePanelItCarries)
{
    std::unique_ptr<CLabel> label = MakeLabel({0, 7, 0, 0, {1}});
    ASSERT_NE(label, nullptr);
    CLabelOptionStore& options = *label->GetLabelOption();
    options.SetProgramCalculatesLabelSize(false);
    options.SetSpacingWidth(2.5);
    options.SetDoubleOption(kOptFirstColPercent, 0.85);
    dynamic_cast<CStatementRecipe&>(*label->GetLabelItem(0)->GetFood()).perServing[37] = 60;
    SLabelPage page(*label);
    CLabelReportHandler& handler = page.handler;
    const std::vector<std::string> faults = PageFaults(handler);
    const std::vector<std::string>& panelFaults =
        dynamic_cast<CLabelNutritionFacts&>(*handler.FindObject(kLabelObjectLabel))
            .GetPanel()
            .CheckLayout(CNutritionFactsPanel::kPictureDpi);
    ASSERT_FALSE(panelFaults.empty()) << "the narrowed panel's own check";
    for (const std::string& fault : panelFaults)
        EXPECT_NE(std::find(faults.begin(), faults.end(), "In the Label, " + fault + "."), faults.end())
            << fault << " not among the page's faults:" << FaultLines(faults);
    EXPECT_NE(PrintedPageFaultsText(faults).find("touches"), std::string::npos);
}

// The statements' column that a bilingual, dual or aggregate panel grows
// into stays beside the panel while the width left there holds a readable
// column (at least 2.5 inches); where it then runs past the page the page
// says so. It stands below the panel, from its left edge, only without such
// room, or where below the panel, wider, the page holds it all.
TEST_F(OfferedPanelKinds, TextsThePanelGrowsIntoStayBesideItWhileTheirColumnHasRoom)
{
    std::string longStatement = "INGREDIENTS: ";
    while (longStatement.size() < 2000)
        longStatement += "Enriched wheat flour (niacin, reduced iron, thiamin mononitrate), ";
    const struct
    {
        SPanelKind kind;
        bool longStatements;
        bool beside;
        bool holdsAll;
    } cases[] = {
        // Two items' statements in two languages run past Letter either way.
        {{0, 6, 0, 0, {1, 3}}, false, true, false},
        {{0, 6, 0, 0, {1, 3}}, true, true, false},
        // Past the page beside the panel; below it the page holds it all.
        {{1, 5, 0, 0, {1, 2}}, false, false, true},
        // Two items in two languages: 7.4 inches, no room beside.
        {{0, 5, 0, 0, {1, 3}}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PanelKindText(c.kind) + (c.longStatements ? ", 2,000-character statements" : ""));
        std::unique_ptr<CLabel> label = MakeLabel(c.kind);
        ASSERT_NE(label, nullptr);
        if (c.longStatements)
            for (int i = 0; i < label->GetLabelItemCount(); ++i)
                for (const int language : c.kind.languages)
                    dynamic_cast<CStatementRecipe&>(*label->GetLabelItem(i)->GetFood())
                        .ingredients[language] = longStatement;
        SLabelPage page(*label);
        CLabelReportHandler& handler = page.handler;
        const std::vector<std::string> faults = PageFaults(handler);
        const RECT panel = Placed(handler, kLabelObjectLabel);
        const RECT statement = Placed(handler, kLabelObjectIngredientStatement);
        if (c.beside) {
            EXPECT_GT(statement.left, panel.right);
            EXPECT_EQ(statement.top, panel.top) << "planned at the panel's top, it stays there";
            EXPECT_GE(statement.right - statement.left, 1440 * 5 / 2);
        } else {
            EXPECT_EQ(statement.left, panel.left);
            EXPECT_GT(statement.top, panel.bottom);
        }
        for (const std::string& fault : faults)
            EXPECT_NE(fault.find("of the printable page."), std::string::npos) << fault;
        EXPECT_EQ(faults.empty(), c.holdsAll) << FaultLines(faults);
        if (!faults.empty()) {
            EXPECT_NE(faults.front().find("past the bottom"), std::string::npos) << faults.front();
        }
    }
}
