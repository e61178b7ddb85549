// The recipe's spreadsheets: the recipe's row is one serving and equals the
// recipe's analysis, its items add up to that serving, the Total row is the
// whole recipe; the label-rounded spreadsheet shows the label's texts for
// the nutrients on the label and brings its summary rows only when asked;
// the recipe report prints and exports them as its sections 47 and 48.

#include "app/ItemDocuments.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "persons/CompareValueLookups.h"
#include "persons/LabelDailyValues.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/ReportSectionList.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kFat = 17;
constexpr int kSodium = 60;
constexpr int kMoisture = 23;

CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

} // namespace

class RecipeSpreadsheet : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        previousLookups = InstallCompareValueLookups();
        // The US adult daily values of the nutrients the tests read (sodium
        // left out: a nutrient without one shows the no-data text).
        previousDailyValues = SetLabelDailyValueLookup([](int set, int key) {
            if (set != kLabelDVUSAdult)
                return -1.0;
            return key == kEnergy ? 2000.0 : key == kFat ? 78.0 : key == kProtein ? 50.0 : -1.0;
        });
        prefs = std::make_unique<ReportPreferencesScope>();
        CReportSectionChoice choice;
        choice.Ordered = Ids({31, 32, 34, 47, 48});
        choice.Selected = Ids({31, 47, 48});
        prefs->preferences.SetReportSectionList(2, 1, choice);
        std::unique_ptr<CRecipe> recipe = stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}}, 160);
        std::unique_ptr<CLabelOptionStore> option = CreateLabelOption(0, 1);
        ASSERT_NE(option, nullptr);
        recipe->SetLabelOption(option.release());
        std::unique_ptr<CBaseFoodInterface> loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        document = std::make_unique<CRecipeDoc>();
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(loaded));
        view = std::make_unique<CRecipeReportView>();
        document->AddView(view.get());
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        sections.clear();
        view.reset();
        document.reset();
        prefs.reset();
        SetLabelDailyValueLookup(previousDailyValues);
        SetCompareValueLookups(previousLookups);
        stored.Close();
        BackendTest::TearDown();
    }
    CRecipe& Recipe() { return *dynamic_cast<CRecipe*>(document->GetBaseFood()); }
    // A spreadsheet section of the view's report, built.
    CRecipeSpreadsheetReportSection& Section(bool labelRounded)
    {
        auto* handler = view->GetDocumentReportHandler();
        sections.push_back(std::make_unique<CRecipeSpreadsheetReportSection>(handler, labelRounded));
        CRecipeSpreadsheetReportSection& section = *sections.back();
        section.GetSpreadsheetHandler().SetNutrientKeys({kEnergy, kProtein, kFat, kMoisture, kSodium});
        section.SetReportControl(handler->CreateReportControl(section.GetId()));
        section.Update(kUpdateColumnsHint);
        return section;
    }
    static int Column(CReportControl& control, int nutrientKey)
    {
        const std::string caption = GetNutrientCaption(nutrientKey, true);
        for (int c = 0; c < control.GetColumns()->GetCount(); ++c) {
            const std::string text = control.GetColumns()->GetAt(c)->GetCaption().toStdString();
            if (text == caption || text == caption + "*")
                return c;
        }
        return -1;
    }
    static std::string Cell(CXTPReportRecord* record, int column)
    {
        return record->GetItem(column)->GetCaption(nullptr).toStdString();
    }

    StoredRecipes stored;
    CCompareValueLookups previousLookups;
    LabelDailyValueLookup previousDailyValues;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    std::unique_ptr<CRecipeReportView> view;
    std::vector<std::unique_ptr<CRecipeSpreadsheetReportSection>> sections;
};

TEST_P(RecipeSpreadsheet, TheRecipeRowIsOneServingAndTheTotalIsTheWholeRecipe)
{
    Recipe().SetCompareProfile(CItemKey(100, 1, CCompare::kProfileDataType));
    CReportControl& control = *Section(false).GetReportControl();
    CXTPReportRecords* records = control.GetRecords();
    // The recipe, the Total and the percent of the label reference.
    ASSERT_EQ(records->GetCount(), 3);
    CXTPReportRecord* percent = records->GetAt(2);
    EXPECT_EQ(Cell(percent, 0), "% Recommendation (US Label Adult)");
    EXPECT_GT(Recipe().GetCompareValueFromSource(kEnergy, 1), 0);
    CXTPReportRecord* recipeRow = records->GetAt(0);
    EXPECT_EQ(Cell(recipeRow, 0), "Apple bowl");
    ASSERT_EQ(recipeRow->GetChilds()->GetCount(), 2);
    EXPECT_EQ(Cell(recipeRow->GetChilds()->GetAt(0), 0), "Apples, raw, with skin");
    CXTPReportRecord* total = records->GetAt(1);
    EXPECT_EQ(Cell(total, 0), "Total");
    CNutrientFormatOption whole(Recipe().GetAmount(), CNutrientFormatOption::kApplyCookedYield,
                                CNutrientFormatOption::kComputedOnly);
    const double servings = Recipe().GetWeight(whole) / Recipe().GetRawServingWeight();
    ASSERT_GT(servings, 1.0);
    for (const int key : {kEnergy, kFat, kSodium, kProtein}) {
        SCOPED_TRACE(key);
        const int column = Column(control, key);
        ASSERT_GE(column, 3);
        const double perServing = Recipe().GetDefaultNutrientValue(key, 1, nullptr, nullptr);
        ASSERT_GT(perServing, 0);
        EXPECT_EQ(Cell(recipeRow, column), FormatNutrientValueText(perServing, -1, false));
        // The items' shares of the serving add up to it.
        const double items = std::stod(Cell(recipeRow->GetChilds()->GetAt(0), column)) +
                             std::stod(Cell(recipeRow->GetChilds()->GetAt(1), column));
        EXPECT_NEAR(items, perServing, 0.11);
        const double compare = Recipe().GetCompareValueFromSource(key, 1);
        EXPECT_EQ(Cell(percent, column), key == kSodium
                                             ? std::string("--")
                                             : FormatNumberText(perServing * 100 / compare, 0, false) + "%");
        EXPECT_NEAR(std::stod(Cell(total, column)), perServing * servings,
                    0.06 + perServing * servings * 1e-3);
    }
}

TEST_P(RecipeSpreadsheet, LabelRoundedCellsAreThePanelsAmountTexts)
{
    const auto* label = dynamic_cast<const CLabelOptionStore*>(Recipe().GetLabelOption());
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->HasNutrientRow(kMoisture));
    {
        // A new installation: label nutrients only, no summary rows.
        CRecipeSpreadsheetReportSection& section = Section(true);
        CReportControl& control = *section.GetReportControl();
        EXPECT_EQ(control.GetRecords()->GetCount(), 1);
        EXPECT_EQ(Column(control, kMoisture), -1);
        CXTPReportRecord* recipeRow = control.GetRecords()->GetAt(0);
        for (const int key : {kEnergy, kFat, kSodium, kProtein}) {
            SCOPED_TRACE(key);
            const int column = Column(control, key);
            ASSERT_GE(column, 3);
            const double perServing = Recipe().GetDefaultNutrientValue(key, 1, nullptr, nullptr);
            EXPECT_EQ(Cell(recipeRow, column), label->RoundNutrient(key, perServing).amountText);
        }
    }
    // All nutrients to view: the ones off the label are marked and unrounded;
    // the Total row brings the whole recipe back.
    prefs->preferences.ShowLabelNutrientsOnly = 0;
    prefs->preferences.ShowTotalRow = 1;
    CReportControl& control = *Section(true).GetReportControl();
    const int moisture = Column(control, kMoisture);
    ASSERT_GE(moisture, 3);
    EXPECT_EQ(control.GetColumns()->GetAt(moisture)->GetCaption().toStdString(),
              GetNutrientCaption(kMoisture, true) + "*");
    ASSERT_GE(control.GetRecords()->GetCount(), 2);
    EXPECT_EQ(Cell(control.GetRecords()->GetAt(1), 0), "Total");
}

TEST_P(RecipeSpreadsheet, TheReportExportsTheSelectedSpreadsheets)
{
    const std::string text = view->GetSectionsText(0);
    const std::size_t plain = text.find("Spreadsheet\r\nItem");
    const std::size_t info = text.find("Recipe Information\r\n");
    ASSERT_NE(info, std::string::npos) << text;
    ASSERT_NE(plain, std::string::npos) << text;
    EXPECT_LT(info, plain);
    EXPECT_NE(text.find("\r\nTotal\t", plain), std::string::npos) << text;
    // 48 is selected on its own: a second spreadsheet after the first.
    EXPECT_NE(text.find("Spreadsheet\r\n", plain + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("Recipe Foodlist"), std::string::npos);
}

KORVANA_ON_BOTH_BACKENDS(RecipeSpreadsheet);
