// The MyPlate report: the pattern of the calorie level, each group's intake
// against its daily amount with bars on one scale, the plate picture, and a
// recipe compared with a label profile, on the screen and on paper.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/StandardProfile.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/CompareValueLookups.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/MessageBox.h"
#include "printing/MyPyramidInfo.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/graphs/MyPlateReport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// A handler of a set calorie level and set intakes.
class FixedMyPlate : public CMyPyramidReportHandler
{
public:
    // The handler has no document behind it: the level and the intakes come from the overrides
    // below, so the tests need neither a database nor a recipe.
    CReportDocumentHandler* GetDocumentHandler() override { return nullptr; }
    // The vector for the profile's lines is left untouched, so a null pointer is fine here.
    double GetCalorieLevel(std::vector<std::string>*) override { return level; }
    // In calories; -1 stands for no level, in which case no daily amount is recommended.
    double level = 2000;
    // Keyed by nutrient key (524 is grains, 521 dairy), not by the group number 1 to 5, in the
    // unit of that group's daily amount.
    std::map<int, double> intakes;
    // The intake of a group not in intakes: 0, or negative when no food gives it.
    double otherIntake = 0;

protected:
    // The count comes before operator[], which would insert a missing key as 0 and so hide a
    // negative otherIntake at the next call.
    double GetIntake(int key) override { return intakes.count(key) > 0 ? intakes[key] : otherIntake; }
};

} // namespace

// The patterns are 200 calories apart, from 1000 at index 0 to 3200 at index 11, and the nearest
// one is taken. 1099.9 still falls to 1000, while the midpoint 1100 goes up to 1200. 2750 lies
// past the midpoint 2700 and takes 2800, index 9. 5000 is beyond the table and stays at the last
// row.
TEST(MyPlate, TheCalorieLevelChoosesThePatternAndItsDailyAmounts)
{
    const struct
    {
        double level;
        int index;
        const char* pattern;
        // In group order, so group 1 is at position 0. The leading space is part of the text the
        // handler builds.
        std::array<const char*, 5> recommended;
    } cases[] = {{1099.9,
                  0,
                  "1000 Calories Pattern",
                  {" 3 oz equivalent", " 1 cup equivalent", " 1 cup equivalent", " 2 cup equivalent",
                   " 2 oz equivalent"}},
                 {1100,
                  1,
                  "1200 Calories Pattern",
                  {" 4 oz equivalent", " 1.5 cup equivalent", " 1 cup equivalent", " 2.5 cup equivalent",
                   " 3 oz equivalent"}},
                 {2750,
                  9,
                  "2800 Calories Pattern",
                  {" 10 oz equivalent", " 3.5 cup equivalent", " 2.5 cup equivalent", " 3 cup equivalent",
                   " 7 oz equivalent"}},
                 {5000,
                  11,
                  "3200 Calories Pattern",
                  {" 10 oz equivalent", " 4 cup equivalent", " 2.5 cup equivalent", " 3 cup equivalent",
                   " 7 oz equivalent"}}};
    for (const auto& c : cases) {
        FixedMyPlate handler;
        handler.level = c.level;
        // The level must be set before this call: the group values read below are the ones it
        // stores, and a later change of level has no effect on them until it runs again.
        handler.ComputeGroups();
        EXPECT_EQ(handler.GetPatternIndex(), c.index) << c.level;
        EXPECT_EQ(handler.GetPatternText(), c.pattern) << c.level;
        for (int group = 1; group <= 5; ++group) {
            EXPECT_EQ(handler.GetGroupValues(group).recommendedText, c.recommended[group - 1]) << c.level;
            // A group without intake: a space, 0 and the unit, 0 percent.
            EXPECT_EQ(handler.GetGroupValues(group).intakeText.substr(0, 2), " 0") << c.level;
            EXPECT_EQ(handler.GetGroupValues(group).percentText, "0 % ") << c.level;
        }
    }
}

// A bar is a share of the largest amount among all intakes and daily amounts, so bars of different
// groups can be compared. The percentage is instead the group's intake against its own daily
// amount.
TEST(MyPlate, PercentAndBarsShareOneScaleOfTheLargestAmount)
{
    FixedMyPlate handler;
    handler.level = 1000; // every daily amount at most 3
    // Dairy has 2 recommended at this level, so 4.5 gives 4.5 / 2 = 225 percent. It also exceeds
    // every daily amount and thereby becomes the scale's 100.
    handler.intakes[521] = 4.5;
    handler.ComputeGroups();
    const MyPlateGroupValues& dairy = handler.GetGroupValues(4);
    EXPECT_EQ(dairy.percentText, "225 % ");
    EXPECT_EQ(dairy.intakeText, " 4.5 cup equivalent");
    EXPECT_DOUBLE_EQ(dairy.intakeBar, 100);
    // Bars below the full scale carry an extra half: 2 / 4.5 is 44.44, drawn as 44.94, and the
    // grains' 3 / 4.5 is 66.67, drawn as 67.17. The largest amount stays at exactly 100.
    EXPECT_NEAR(dairy.recommendedBar, 2 / 4.5 * 100 + 0.5, 1e-9);
    EXPECT_NEAR(handler.GetGroupValues(1).recommendedBar, 3 / 4.5 * 100 + 0.5, 1e-9);

    // Without a calorie level nothing is recommended.
    handler.level = -1;
    handler.ComputeGroups();
    // The intake remains and is still the largest amount, so its bar keeps the full scale. The
    // percentage is empty rather than 0, since there is nothing to divide by.
    EXPECT_EQ(handler.GetPatternText(), "No calorie level");
    EXPECT_TRUE(handler.GetGroupValues(4).recommendedText.empty());
    EXPECT_TRUE(handler.GetGroupValues(4).percentText.empty());
    EXPECT_DOUBLE_EQ(handler.GetGroupValues(4).intakeBar, 100);
    EXPECT_DOUBLE_EQ(handler.GetGroupValues(4).recommendedBar, 0);
}

// Group and key must map to each other in both directions. Groups run from 1 to 5, and 0 is the
// answer for a key that belongs to none of them.
TEST(MyPlate, GroupsVegetableAdviceAndTheirKeys)
{
    const int keys[] = {524, 525, 510, 521, 526};
    for (int group = 1; group <= 5; ++group) {
        EXPECT_EQ(GetMyPlateGroup(group).nutrientKey, keys[group - 1]);
        EXPECT_EQ(GetGroupOfNutrientKey(keys[group - 1]), group);
    }
    // A group number outside 1 to 5 yields a placeholder entry with key 0 and an error text as its
    // unit, so callers can still read its fields.
    EXPECT_EQ(GetMyPlateGroup(6).nutrientKey, 0);
    EXPECT_STREQ(GetMyPlateGroup(0).unit, "Invalid MyPlate Nutrient");
    EXPECT_EQ(GetGroupOfNutrientKey(17), 0);
    // Subgroups run from 0 to 4 and patterns from 0 to 11. One step past either range gives -1,
    // which cannot be mistaken for an amount.
    EXPECT_DOUBLE_EQ(GetVegetableAdvice(0, 12), -1);
    EXPECT_DOUBLE_EQ(GetVegetableAdvice(5, 0), -1);
}

TEST(MyPlate, TheVegetableAdviceIsTheWeeklySubgroupsOfThePatternShown)
{
    // The vegetable subgroups of the 2010 USDA Food Patterns, cups a week.
    const struct
    {
        // These levels are patterns themselves and select the indexes 0, 5 and 10.
        double level;
        std::array<double, 5> weekly; // dark green, red and orange, beans and peas, starchy, other
    } cases[] = {{1000, {0.5, 2.5, 0.5, 2, 1.5}}, {2000, {1.5, 5.5, 1.5, 5, 4}}, {3000, {2.5, 7.5, 3, 8, 7}}};
    for (const auto& c : cases) {
        FixedMyPlate handler;
        handler.level = c.level;
        // The index is taken from the handler instead of being written into the cases, so the
        // advice is checked for the same pattern that the report displays.
        handler.ComputeGroups();
        for (int subgroup = 0; subgroup < 5; ++subgroup)
            EXPECT_DOUBLE_EQ(GetVegetableAdvice(subgroup, handler.GetPatternIndex()),
                             c.weekly[static_cast<std::size_t>(subgroup)])
                << c.level << " subgroup " << subgroup;
    }
    // At every level the week's subgroups make up seven days of the
    // vegetables the table's row recommends.
    for (int index = 0; index < 12; ++index) {
        double week = 0;
        for (int subgroup = 0; subgroup < 5; ++subgroup)
            week += GetVegetableAdvice(subgroup, index);
        // Group 2 is the vegetables. For 2000 calories the week is 1.5 + 5.5 + 1.5 + 5 + 4 = 17.5
        // cups, which is 7 times the daily 2.5. This ties two separate tables together: changing
        // an amount in one requires the matching change in the other.
        EXPECT_DOUBLE_EQ(week, 7 * CMyPyramidInfo::GetPatternAmount(2, index)) << index;
    }
}

// A negative intake means that no food states the group, while 0 is a known amount. The third case
// keeps the two apart: grains known to be 0 count as data and show 0 percent, whereas fruits
// without a value show the no-data text.
TEST(MyPlate, AGroupNoFoodGivesShowsNoIntakeInsteadOfZero)
{
    const struct
    {
        const char* name;
        std::map<int, double> intakes;
        bool anyData;
    } cases[] = {{"no group in any food", {}, false},
                 {"grains only", {{524, 1.5}}, true},
                 {"grains known to be none", {{524, 0}}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedMyPlate handler;
        handler.level = 1000;
        // Groups missing from the map now report unknown instead of 0.
        handler.otherIntake = -1;
        handler.intakes = c.intakes;
        CReportControl control{nullptr};
        handler.Attach(&control, nullptr, nullptr);
        // The refresh computes the groups and fills the records from them, so both the values and
        // the rows can be checked without a call of ComputeGroups here.
        handler.RefreshReport(&control, kUpdateColumnsHint);
        EXPECT_EQ(handler.HasGroupData(), c.anyData);
        // Fruits: no food gives them; their daily amount is still recommended.
        const MyPlateGroupValues& fruits = handler.GetGroupValues(3);
        EXPECT_FALSE(fruits.measured);
        EXPECT_EQ(fruits.intakeText, graphs::kMyPlateNoIntake);
        EXPECT_TRUE(fruits.percentText.empty());
        EXPECT_DOUBLE_EQ(fruits.intakeBar, 0);
        EXPECT_EQ(fruits.recommendedText, " 1 cup equivalent");
        // A group takes two rows, intake and then recommended, so the intake of group g is at row
        // 2 * (g - 1): fruits, group 3, are at row 4. Item 1 is the percentage and item 3 the
        // amount.
        CXTPReportRecord* intakeRow = control.GetRecords()->GetAt(4);
        EXPECT_EQ(intakeRow->GetItem(1)->GetCaption(nullptr), QString());
        EXPECT_EQ(intakeRow->GetItem(3)->GetCaption(nullptr), QString::fromUtf8(graphs::kMyPlateNoIntake));
        const MyPlateGroupValues& grains = handler.GetGroupValues(1);
        // Grains are the one group the cases give an intake, so its measured flag has to agree
        // with the flag for the whole report.
        EXPECT_EQ(grains.measured, c.anyData);
        if (c.anyData) {
            // At 1000 calories 3 oz of grains are recommended, so 1.5 is 50 percent.
            EXPECT_EQ(grains.percentText, c.intakes.at(524) > 0 ? "50 % " : "0 % ");
        }
    }
}

TEST(MyPlate, ThePlateShowsEachGroupInItsPart)
{
    // The format has no alpha channel, so the pixels read back are opaque and can be compared with
    // the group colours directly.
    QImage image(110, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        DrawMyPlatePicture(painter, image.rect());
    }
    // The plate is 82 wide: its quarters around (41, 50), the cup top right.
    const struct
    {
        QPoint at;
        // The samples on the plate lie 16 across and 15 up or down from its centre, away from the
        // lines between the quarters. The cup's sample at x 96 is to the right of the plate, which
        // ends at 82.
        int group;
    } cases[] = {{{25, 35}, 3}, {{57, 35}, 1}, {{57, 65}, 5}, {{25, 65}, 2}, {{96, 19}, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(image.pixelColor(c.at), GetMyPlateGroup(c.group).color) << c.group;
}

TEST(MyPlate, TheComparisonColumnDrawsBothRowsOfAGroupOnTheScale)
{
    FixedMyPlate handler;
    handler.level = 1000;
    handler.intakes[524] = 1.5; // grains: half the 3 recommended
    CReportControl control{nullptr};
    handler.Attach(&control, nullptr, nullptr);
    handler.RefreshReport(&control, kUpdateColumnsHint);
    ASSERT_EQ(handler.GetColumnCount(), 4);
    // Five groups with an intake row and a recommended row each.
    ASSERT_EQ(control.GetRecords()->GetCount(), 10);
    EXPECT_EQ(control.GetRecords()->GetAt(0)->GetItem(1)->GetCaption(nullptr), QStringLiteral("50 % "));
    EXPECT_EQ(control.GetRecords()->GetAt(1)->GetItem(3)->GetCaption(nullptr),
              QStringLiteral(" 3 oz equivalent"));
    EXPECT_EQ(control.GetRecords()->GetAt(1)->GetItem(0)->GetBackgroundColor(), QColor(192, 192, 192));
    QImage image(500, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CXTPReportColumn* bars = control.GetColumns()->GetAt(2);
    bars->SetWidth(400);
    // The header is drawn with the same width of 400 as the cells below, and the grid positions
    // are read after it, so the expected bar ends refer to the scale as it was drawn.
    handler.DrawColumnHeader(&painter, bars, QRect(0, 0, 400, 30), *control.GetPaintManager());
    const int zero = handler.GetDrawer().GetGridX(0);
    const int full = handler.GetDrawer().GetGridX(5);
    const QColor grains = GetMyPlateGroup(1).color;
    for (int row = 0; row < 2; ++row) {
        XTP_REPORTRECORDITEM_DRAWARGS args;
        args.painter = &painter;
        args.column = bars;
        args.item = control.GetRecords()->GetAt(row)->GetItem(2);
        // The header takes the first 30 pixels and each row the next 30, so y 45 and y 75 sampled
        // below are the middles of the intake and the recommended row.
        args.rect = QRect(0, 30 + row * 30, 400, 30);
        XTP_REPORTRECORDITEM_METRICS metrics;
        ASSERT_TRUE(handler.DrawItemCaption(args, metrics));
    }
    painter.end();
    // Intake 1.5 of the largest amount 3 (50.5 %), recommended the whole scale.
    const int half = zero + static_cast<int>(0.505 * (full - zero) + 0.5);
    EXPECT_EQ(image.pixelColor(half - 3, 45), grains);
    EXPECT_NE(image.pixelColor(half + 3, 45), grains);
    EXPECT_EQ(image.pixelColor(full - 3, 75), grains);
}

// ---------------------------------------------------------------- a recipe

class RecipeMyPlate : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base set-up does not leave this function by itself. Returning here leaves
        // document and prefs null, which TearDown has to cope with.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        // The lookups returned here are kept so that TearDown can put them back; they are shared
        // by the whole program and would otherwise leak into later tests.
        lookups = InstallCompareValueLookups();
        prefs = std::make_unique<ReportPreferencesScope>();
        std::unique_ptr<CRecipe> recipe = stored.Make("Buttered apples", {{kApple, 200}, {kButter, 20}}, 110);
        ASSERT_NE(recipe, nullptr);
        // 100 is the number of the standard profile, the same one the title test looks up by
        // FindStandardProfile.
        recipe->SetCompareProfile(CItemKey(100, 1, 5));
        recipe->SetCompareKind(1);
        document = std::make_unique<CRecipeDoc>();
        // As in MFC, a document deletes itself when its last view is removed unless this is off.
        // Here the unique_ptr owns it, and the print tests remove their view before TearDown, so
        // leaving it on would delete the document twice.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(recipe));
    }
    void TearDown() override
    {
        // The document with its recipe goes first, while the lookups and the stored recipes are
        // still in place.
        document.reset();
        // prefs is created right after the lookups are stored, so a non-null prefs tells that
        // there is something to put back.
        if (prefs != nullptr)
            SetCompareValueLookups(lookups);
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    CRecipe& Recipe() { return *dynamic_cast<CRecipe*>(document->GetBaseFood()); }

    StoredRecipes stored;
    CCompareValueLookups lookups;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
};

TEST_P(RecipeMyPlate, TheLabelProfileGivesItsLevelLinesAndTitle)
{
    CRecipeMyPyramidReportHandler handler;
    CReportControl control{nullptr};
    handler.Attach(&control, document.get(), nullptr);
    std::vector<std::string> lines;
    const double level = handler.GetCalorieLevel(&lines);
    const double energy = Recipe().GetCompareValue(0);
    // A profile without a positive energy value falls back to 2000 calories.
    EXPECT_DOUBLE_EQ(level, energy > 0 ? energy : 2000);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[1].find(" Yrs."), std::string::npos);
    EXPECT_EQ(lines[5].rfind("BMI: ", 0), 0u);
    const std::string name = FindStandardProfile(100)->name;
    // The report's own prefix is dropped from the title and the profile's name is added.
    EXPECT_EQ(handler.GetHeaderTitle("MyPlate: Buttered apples"), "Buttered apples Compared to " + name);
    // The intakes are the recipe's own group amounts.
    handler.RefreshReport(&control, kUpdateColumnsHint);
    EXPECT_EQ(control.GetRecords()->GetCount(), 10);
    // USDA SR28 foods carry no group amounts: nothing is measured.
    EXPECT_LT(Recipe().GetDefaultNutrientValue(510, 1, nullptr, nullptr), 0);
    EXPECT_FALSE(handler.HasGroupData());
    EXPECT_EQ(handler.GetGroupValues(3).intakeText, graphs::kMyPlateNoIntake);
    EXPECT_NE(handler.GetTitledReportText('\t').find("Group\tPercent of Rec.\tComparison\tAmount (Daily)"),
              std::string::npos);
    // Without a comparison there is no level and no profile.
    Recipe().SetCompareKind(0);
    // Emptied first, so that the check below proves the call added no line.
    lines.clear();
    EXPECT_EQ(handler.GetCalorieLevel(&lines), -1);
    EXPECT_TRUE(lines.empty());
}

TEST_P(RecipeMyPlate, TheSectionPrintsHeaderTableAndAdviceOnAPageOfItsOwn)
{
    auto report = std::make_unique<CRecipeReportView>();
    document->AddView(report.get());
    report->OnInitialUpdate();
    CReportSectionChoice choice;
    CLongVector ids;
    // Another section is put before MyPlate, which is 56, so that the test can see MyPlate start a
    // new page: its table must be missing from the first page and present on the second.
    ids.Add(31);
    ids.Add(56);
    choice.Ordered = ids;
    choice.Selected = ids;
    prefs->preferences.SetReportSectionList(2, 1, choice);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("myplate.pdf"));
    // The runners answer the dialogs in place of a user: the file dialog gets the temporary path,
    // and the print dialog is accepted with its settings as they are.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    std::vector<std::string> messages;
    // Messages are collected instead of shown, as a box would wait for an answer. A single one
    // fails the test.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    const bool printed = report->PrintReportToPDF();
    // The handlers refer to local variables and the document to the local view, so all are taken
    // back before the first ASSERT, which returns from the function when it fails.
    mfc::SetMessageBoxHandler({});
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    document->RemoveView(report.get());
    ASSERT_TRUE(printed);
    // The streamed part is evaluated only when the check fails, that is when there is a first
    // message.
    EXPECT_TRUE(messages.empty()) << messages.front();
    const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    if (!shots.isEmpty())
        QFile::copy(pdf, shots + QStringLiteral("/MyPlateSection.pdf"));
    QProcess text;
    // The layout option keeps the columns of a table row on one line, and the final dash sends the
    // text to standard output, where a form feed ends each page.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    const QStringList pages =
        QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Percent of Rec.")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Percent of Rec."))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Fruits Recommended"))) << pages[1].toStdString();
    // The foods carry no group amounts, and the page says so instead of
    // printing zeros; the vegetable advice is the 2000 calorie pattern's.
    const QString page2 = pages[1].simplified();
    for (const char* expected :
         {graphs::kMyPlateNoGroupData, "Fruits Intake No group data",
          "Dark Green Vegetables = 1.5 cups weekly", "Red & Orange Vegetables = 5.5 cups weekly",
          "Beans and Peas = 1.5 cups weekly", "Starchy Vegetables = 5 cups weekly",
          "Other Vegetables = 4 cups weekly"})
        EXPECT_TRUE(page2.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << pages[1].toStdString();
    EXPECT_FALSE(page2.contains(QStringLiteral("0 cup equivalent"))) << pages[1].toStdString();
    EXPECT_FALSE(page2.contains(QStringLiteral("0 % "))) << pages[1].toStdString();
    // The plate and the bars are on the page in the groups' colours.
    const QString prefix = folder.filePath(QStringLiteral("page"));
    QProcess raster;
    // Page 2 alone is rendered, at 50 dots per inch. The tool appends the page number to the
    // prefix, without leading zeros as long as the PDF has fewer than ten pages.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("2"),
                  QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-png"), pdf, prefix});
    raster.waitForFinished();
    QImage page(prefix + QStringLiteral("-2.png"));
    ASSERT_FALSE(page.isNull());
    int purple = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // Each channel may differ by up to 19 from the group's purple, because smoothing at
            // this low resolution blends the edges with their surroundings.
            purple += std::abs(pixel.red() - 105) < 20 && std::abs(pixel.green() - 79) < 20 &&
                              std::abs(pixel.blue() - 161) < 20
                          ? 1
                          : 0;
        }
    }
    EXPECT_GT(purple, 30);
}

// On every paper the section's page holds its header, table and advice above
// the footer: nothing of it runs into "Page N" or off the paper.
TEST_P(RecipeMyPlate, TheAdviceStaysAboveTheFooterOnEveryPaper)
{
    auto report = std::make_unique<CRecipeReportView>();
    document->AddView(report.get());
    report->OnInitialUpdate();
    CReportSectionChoice choice;
    CLongVector ids;
    ids.Add(56);
    choice.Ordered = ids;
    choice.Selected = ids;
    prefs->preferences.SetReportSectionList(2, 1, choice);
    // The footer has to be printed, since its position is what the other words are measured
    // against.
    prefs->preferences.PrintPageNumbers = 1;
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    const struct
    {
        const char* paper;
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
    } papers[] = {{"Letter portrait", QPageSize::Letter, QPageLayout::Portrait},
                  {"Letter landscape", QPageSize::Letter, QPageLayout::Landscape},
                  {"A4 landscape", QPageSize::A4, QPageLayout::Landscape},
                  {"A5 landscape", QPageSize::A5, QPageLayout::Landscape}};
    QTemporaryDir folder;
    for (const auto& p : papers) {
        SCOPED_TRACE(p.paper);
        // The layout belongs to the application's printer, not to the report, so it is set before
        // each print and reset after the last one.
        mfc::AppPrinter().setPageLayout(QPageLayout(QPageSize(p.size), p.orientation,
                                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        const QString pdf =
            folder.filePath(QStringLiteral("myplate-%1.pdf").arg(QString::fromLatin1(p.paper)));
        // Set anew in each round because it refers to that round's pdf, and removed before the
        // check that may leave the test.
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            shown.selectFile(pdf);
            return mfc::IDOK;
        });
        const bool printed = report->PrintReportToPDF();
        SetFileDialogRunner({});
        ASSERT_TRUE(printed);
        const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        if (!shots.isEmpty())
            QFile::copy(pdf, shots + QStringLiteral("/MyPlate-%1.pdf").arg(QString::fromLatin1(p.paper)));
        // The words of the report and where they stand.
        QProcess boxes;
        // This mode writes a page element with its size and a word element with its box for every
        // word. Heights are measured from the top of the page, so a larger y is lower down.
        boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(boxes.waitForFinished(20000));
        const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
        const QRegularExpression pagePattern(
            QStringLiteral(R"re(<page width="([^"]*)" height="([^"]*)">)re"));
        const QRegularExpressionMatch pageMatch = pagePattern.match(html);
        ASSERT_TRUE(pageMatch.hasMatch());
        // The first page's height serves for all, as one report is printed on one paper size.
        const double pageHeight = pageMatch.captured(2).toDouble();
        struct Word
        {
            int page;
            double top;
            double bottom;
            QString text;
        };
        std::vector<Word> words;
        int page = 0;
        const QRegularExpression wordPattern(QStringLiteral(
            R"re(<page |<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re"));
        // One pattern matches both page starts and words, in document order, so counting the page
        // starts gives each word its page, from 1.
        for (QRegularExpressionMatchIterator it = wordPattern.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.captured(0).startsWith(QStringLiteral("<page")))
                ++page;
            else
                words.push_back(
                    {page, match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3)});
        }
        // Each page's footer "Page N" is its lowest text; every other word of
        // the page ends above it, on the paper.
        std::map<int, double> footerTop;
        for (const Word& word : words)
            if (word.text == QStringLiteral("Page"))
                footerTop[word.page] = std::max(footerTop[word.page], word.top);
        ASSERT_FALSE(footerTop.empty());
        int weekly = 0;
        for (const Word& word : words) {
            if (word.text == QStringLiteral("weekly"))
                ++weekly;
            if (word.text == QStringLiteral("Page") || footerTop.count(word.page) == 0)
                continue;
            // The number beside "Page" shares its line, so words whose top is within 1 of the
            // footer's belong to the footer and need not end above it.
            const bool footer = std::abs(word.top - footerTop[word.page]) < 1.0;
            if (!footer) {
                EXPECT_LT(word.bottom, footerTop[word.page])
                    << word.text.toStdString() << " on page " << word.page;
            }
            EXPECT_LE(word.bottom, pageHeight) << word.text.toStdString();
        }
        // The whole advice is printed: five weekly vegetable amounts.
        EXPECT_EQ(weekly, 5) << html.toStdString();
    }
    // The printer is shared by the whole program; without this, later tests would print on A5
    // landscape.
    mfc::ResetAppPrinter();
    CPrintReportDialog::SetRunner({});
    document->RemoveView(report.get());
}

// TEST_P cases run only when their fixture is instantiated with parameters, which this line
// provides.
KORVANA_ON_BOTH_BACKENDS(RecipeMyPlate);
