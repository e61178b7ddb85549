// A person's recommendations in the multi-column report's window, over a
// person built in code (the program opens no person documents): the groups
// follow the option pane's count, each group holds the nutrient and the
// person's recommended amount, the option pane shows only the count, the
// weight keys are never rows, and the window's text is the captions and
// rows without a title.

#include "app/ItemDocuments.h"
#include "persons/Person.h"
#include "reports/items/RecommendationsReportView.h"
#include "reports/lists/MultiColumnReportWindow.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;

namespace {

constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kFat = 17;
constexpr int kSodium = 60;

class RecommendationsReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefs.preferences.ReportColCount = 2;
        // The multi-column report's own switches are all on: none of them
        // may put a column into the recommendations.
        prefs.preferences.ShowPerServingCol = 1;
        prefs.preferences.ShowPer100gCol = 1;
        prefs.preferences.ShowRecommendationCol = 1;
        prefs.preferences.ShowPercentRecommendationCol = 1;
        auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
        person->CreateLists();
        person->SetFirstName("Anna");
        person->SetLastName("Berg");
        ASSERT_TRUE(person->SetRecommendationOverride(kProtein, 56, 0));
        ASSERT_TRUE(person->SetRecommendationOverride(kSodium, 1500, 0));
        document.m_bAutoDelete = false;
        document.SetBaseFood(std::move(person));
        document.SetTitle("Anna Berg");
    }
    void TearDown() override
    {
        form.reset();
        view.reset();
    }
    // The window's view with its option pane linked, as the frame links them.
    void OpenView(std::vector<int> keys)
    {
        view = std::make_unique<CRecommendationsReportView>();
        view->GetMultiColumnHandler()->SetNutrientKeys(std::move(keys));
        document.AddView(view.get());
        form = std::make_unique<CMultiColumnReportFormView>();
        form->SetReportView(view.get());
        view->SetFormView(form.get());
        view->OnInitialUpdate();
        form->OnInitialUpdate();
    }
    template <typename Widget>
    Widget* Control(int id) const
    {
        return form->findChild<Widget*>(QString::number(id));
    }
    CReportControl& ViewControl() const { return *view->GetReportControl(); }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (int c = 0; c < ViewControl().GetColumns()->GetCount(); ++c)
            captions.push_back(ViewControl().GetColumns()->GetAt(c)->GetCaption().toStdString());
        return captions;
    }
    std::string Cell(int row, int column) const
    {
        return ViewControl().GetRecords()->GetAt(row)->GetItem(column)->GetCaption(nullptr).toStdString();
    }

    ReportPreferencesScope prefs;
    CPersonDoc document;
    std::unique_ptr<CRecommendationsReportView> view;
    std::unique_ptr<CMultiColumnReportFormView> form;
};

TEST_F(RecommendationsReport, GroupsHoldTheNutrientAndThePersonsAmountWhateverTheSwitchesSay)
{
    OpenView({kEnergy, 1000, kProtein, 1001, kFat, kSodium});
    EXPECT_EQ(view->GetReportSectionId(), 8);
    ASSERT_NE(view->GetReportControl(), nullptr);
    // Two groups of two columns and the separator between them; the weight
    // keys are left out, so four nutrients run down two rows.
    const std::vector<std::string> group = {"Nutrients", "Rcmd"};
    const std::vector<std::string> captions = Captions();
    ASSERT_EQ(captions.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 2), group);
    EXPECT_EQ(std::vector<std::string>(captions.begin() + 3, captions.end()), group);
    EXPECT_EQ(ViewControl().GetRecords()->GetCount(), 2);
    // The recommended amounts are the person's own: energy (first group)
    // and fat (second) have none, so their cells stay empty.
    const struct
    {
        int row, column;
        const char* text;
    } cells[] = {{0, 1, ""}, {1, 1, "56.0"}, {0, 4, ""}, {1, 4, "1500.0"}};
    for (const auto& cell : cells)
        EXPECT_EQ(Cell(cell.row, cell.column), cell.text) << cell.row << "," << cell.column;
}

TEST_F(RecommendationsReport, TheOptionPaneShowsOnlyTheGroupCount)
{
    OpenView({kEnergy, kProtein, kFat, kSodium});
    for (const int hidden : {IDC_MULTICOL_PER_SERVING, IDC_MULTICOL_PER_100G, IDC_MULTICOL_RECOMMENDATION,
                             IDC_MULTICOL_PERCENT_RECOMMENDATION})
        EXPECT_TRUE(Control<QCheckBox>(hidden)->isHidden()) << hidden;
    EXPECT_TRUE(Control<QLabel>(IDC_MULTICOL_SOURCE_NAME)->isHidden());
    auto* spin = Control<QSpinBox>(IDC_MULTICOL_COUNT_SPIN);
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->isHidden());
    EXPECT_EQ(spin->value(), 2);

    // One group: the two columns and four rows; the setting is the user's.
    spin->setValue(1);
    EXPECT_EQ(prefs.preferences.ReportColCount, 1);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Nutrients", "Rcmd"}));
    EXPECT_EQ(ViewControl().GetRecords()->GetCount(), 4);
    // The report's own switches are left as the user set them.
    EXPECT_EQ(prefs.preferences.ShowPerServingCol, 1);
    EXPECT_EQ(prefs.preferences.ShowRecommendationCol, 1);
}

TEST_F(RecommendationsReport, TheWindowsTextIsTheCaptionsAndRowsWithoutATitle)
{
    prefs.preferences.ReportColCount = 1;
    OpenView({kProtein, kSodium});
    const std::string text = view->GetReportText('\t');
    EXPECT_EQ(text.rfind("Nutrients\tRcmd\r\n", 0), 0u) << text;
    for (int row = 0; row < 2; ++row)
        EXPECT_NE(text.find(Cell(row, 0) + "\t" + Cell(row, 1)), std::string::npos) << text;
    // The section's export keeps its title.
    EXPECT_EQ(
        view->GetMultiColumnHandler()->GetExportText('\t').rfind("Recommendations\r\nNutrients\tRcmd", 0),
        0u);
    // Export Analysis has the person's diet to send.
    EXPECT_NE(view->GetAnalysisBaseFood(), nullptr);
}

} // namespace
