// An ingredient's report: the sections the handler makes for each id, the
// title of the yields, measures and costs section by what is selected and
// whether costs are shown, the information grid of shipped and user items,
// the audit trail kept out while it is not shown, and the report printed to
// PDF and exported as text over a stored USDA food.

#include "reports/items/IngredientReport.h"
#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/items/IngredientReportSections.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QFileDialog>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Adds the ids in the order they are written, so a choice's order can be read straight from the
// call.
CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

// Ordered names all nine ids on each call and Selected alone varies, so a test changes what is
// selected without changing the sections' order. The stored choice is replaced, not added to: a
// second call drops the ids selected by the first.
void SelectIngredientSections(CPreferences& preferences, std::initializer_list<int> selected)
{
    CReportSectionChoice choice;
    choice.Ordered = Ids({71, 72, 73, 74, 75, 76, 77, 78, 79});
    choice.Selected = Ids(selected);
    preferences.SetReportSectionList(1, 1, choice);
}

} // namespace

// The table pairs the id asked for with the id the made section reports. 70 and 80 lie just
// outside the range 71 to 79 and, like 31, must give no section.
TEST(IngredientReportHandler, MakesOneSectionKindPerIdAnd74IsTheYieldsSection)
{
    CIngredientReportHandler handler;
    const struct
    {
        int id;
        int madeId;
    } cases[] = {{71, 71}, {72, 72}, {73, 73}, {74, 73}, {75, 75}, {76, 76},
                 {77, 77}, {78, 78}, {79, 79}, {70, 0},  {80, 0},  {31, 0}};
    for (const auto& c : cases) {
        // CreateSection answers a raw pointer that the caller has to delete, so it goes straight
        // into a unique_ptr.
        std::unique_ptr<CReportSection> section(handler.CreateSection(c.id));
        // A null section counts as 0, which lets one comparison cover both outcomes: 74 gives a
        // section whose id is 73, while 80 gives null and so 0.
        EXPECT_EQ(section != nullptr ? section->GetId() : 0, c.madeId) << c.id;
    }
    // Only the nutrients repeat their columns and print captions; the info
    // grid prints no title.
    std::unique_ptr<CReportSection> info(handler.CreateSection(71));
    // The title is a single blank, not the empty string that the yields section answers when it
    // has nothing to show.
    EXPECT_EQ(info->GetTitle(), " ");
    // 74 is left out because it makes the same section kind as 73.
    for (const int id : {71, 72, 73, 75, 79}) {
        std::unique_ptr<CReportSection> section(handler.CreateSection(id));
        auto* control = dynamic_cast<CReportControlSection*>(section.get());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->PrintsCaptions(), id == 72) << id;
        EXPECT_EQ(control->GetRepeatedColumns(), id == 72 ? 1 : 0) << id;
    }
}

// One section object is asked again after each change of the preferences, so its title and
// selection must be worked out from the current values and not kept from its construction.
TEST(IngredientReportHandler, YieldsAndCostsTitleFollowsTheSelectionAndShowCost)
{
    // Declared first so that it is destroyed last, after the handler and the section that points
    // to it.
    ReportPreferencesScope prefs;
    CIngredientReportHandler handler;
    CIngredientYieldsMeasuresCostsReportSection section(&handler);
    const struct
    {
        std::initializer_list<int> selected;
        int showCost;
        bool isSelected;
        const char* title;
    } cases[] = {
        {{73}, 0, true, "Yields And Measures"},
        {{73}, 1, true, "Yields And Measures"},
        {{74}, 1, true, "Costs"},
        // Still made and selected, but with nothing to show.
        {{74}, 0, true, ""},
        {{73, 74}, 1, true, "Yields, Measures and Costs"},
        {{73, 74}, 0, true, "Yields And Measures"},
        {{71, 72}, 1, false, ""},
    };
    for (const auto& c : cases) {
        SelectIngredientSections(prefs.preferences, c.selected);
        prefs.preferences.ShowCost = c.showCost;
        // IsSelected follows the ids alone, whereas the title also depends on ShowCost: with 74
        // selected and ShowCost 0 the section is selected and its title is empty.
        EXPECT_EQ(section.IsSelected(0), c.isSelected) << c.title << " ShowCost " << c.showCost;
        EXPECT_EQ(section.GetTitle(), c.title) << "ShowCost " << c.showCost;
    }
}

// The four cases are every combination of the two conditions; the section is selected only when
// both hold.
TEST(IngredientReportHandler, TheAuditSectionNeedsTheAuditTrailShownAndItsId)
{
    ReportPreferencesScope prefs;
    CIngredientReportHandler handler;
    CIngredientAuditReportSection section(&handler);
    const struct
    {
        int showAuditTrail;
        bool selected79;
        bool printed;
    } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        // 71 stays selected either way, so the choice is never empty and 79 is the only
        // difference. Both arms name the list type because a bare braced list cannot be an operand
        // of the conditional operator.
        SelectIngredientSections(prefs.preferences, c.selected79 ? std::initializer_list<int>{71, 79}
                                                                 : std::initializer_list<int>{71});
        prefs.preferences.ShowAuditTrail = c.showAuditTrail;
        EXPECT_EQ(section.IsSelected(0), c.printed) << c.showAuditTrail << " " << c.selected79;
    }
}

class IngredientReport : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before connecting. TearDown still runs after a skip, with the pointers null.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        // The connection is static, shared by the ingredient sections of the whole program, which
        // is why TearDown sets it back to null before the store closes.
        CIngredientReportSection::SetConnection(stored.conn);
        prefs = std::make_unique<ReportPreferencesScope>();
        prefs->preferences.ShowCost = 1;
        // 79 is selected below, so in these tests this preference alone keeps the audit trail out.
        prefs->preferences.ShowAuditTrail = 0;
        SelectIngredientSections(prefs->preferences, {71, 72, 73, 74, 75, 76, 77, 78, 79});
    }
    void TearDown() override
    {
        // The view goes before the document it shows, and both go before the preferences and the
        // connection they were set up with.
        view.reset();
        document.reset();
        prefs.reset();
        CIngredientReportSection::SetConnection(nullptr);
        stored.Close();
        BackendTest::TearDown();
    }
    // The item in a document with its report view.
    void Open(std::unique_ptr<CBaseFoodInterface> item)
    {
        document = std::make_unique<CIngredientDoc>();
        // The fixture's unique_ptr owns the document. An MFC document with this flag set deletes
        // itself when its last view goes, and TearDown destroys the view first, so the document
        // would be deleted twice.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(item));
        view = std::make_unique<CIngredientReportView>();
        document->AddView(view.get());
        // No frame window sends the initial update here, so it is called by hand, once the item is
        // set and the view is attached.
        view->OnInitialUpdate();
    }
    // The row must exist, as the record is used unchecked; callers assert the record count first.
    static std::vector<std::string> Row(CXTPReportControl* control, int row)
    {
        std::vector<std::string> cells;
        CXTPReportRecord* record = control->GetRecords()->GetAt(row);
        for (int c = 0; c < record->GetItemCount(); ++c)
            cells.push_back(record->GetItem(c)->GetCaption(nullptr).toStdString());
        return cells;
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CIngredientDoc> document;
    std::unique_ptr<CIngredientReportView> view;
};

TEST_P(IngredientReport, InfoLinesOfShippedAndUserItems)
{
    std::unique_ptr<CBaseFoodInterface> butter = stored.Load(kButter, 1);
    ASSERT_NE(butter, nullptr);
    // The codes are set here so that the expected lines do not depend on what the database holds
    // for them.
    butter->SetUlvoCode(1001);
    butter->SetUSDACode(1001);
    butter->SetUserCode("B-1");
    const std::string name = butter->GetNameOfKind(0);

    std::unique_ptr<CBaseFoodInterface> own = CBaseFoodInterfaceFactory().CreateNew(1);
    own->SetName("House spice");
    own->SetCommonName("Spice");
    SYSTEMTIME changed;
    changed.wYear = 2023;
    changed.wMonth = 6;
    changed.wDay = 15;
    changed.wHour = 12;
    own->SetModifyDate(changed);

    const struct
    {
        // Not owned: butter and own hold the items, and butter is moved into the document only
        // after the loop.
        CBaseFoodInterface* item;
        std::vector<std::string> left, middle;
        bool dateLine;
    } cases[] = {
        {butter.get(),
         {name, "Common Name: " + butter->GetCommonName(), "Gram Weight: 100.0"},
         {"Ulvo Code: 1001", "User Code: B-1", "Gov. Code: 1001"},
         false},
        // A user's item: no codes, no weight, the date it was changed.
        {own.get(),
         {"House spice", "Common Name: Spice", "Gram Weight: "},
         {"Ulvo Code: ", "User Code: ", "Gov. Code: "},
         true},
    };
    for (const auto& c : cases) {
        const CIngredientInfoLines lines = BuildIngredientInfoLines(*c.item, 1, "%m/%d/%Y");
        EXPECT_EQ(lines.columns[0], c.left);
        EXPECT_EQ(lines.columns[1], c.middle);
        ASSERT_EQ(lines.columns[2].size(), 3u);
        EXPECT_EQ(lines.columns[2][0], "Product: " + c.item->GetProductName());
        if (c.dateLine) {
            // rfind with position 0 matches only at the start, so this tests the prefix. Of the
            // date itself just the year is checked.
            EXPECT_EQ(lines.columns[2][2].rfind("Last Modified Date: ", 0), 0u) << lines.columns[2][2];
            EXPECT_NE(lines.columns[2][2].find("2023"), std::string::npos) << lines.columns[2][2];
        } else {
            EXPECT_EQ(lines.columns[2][2], "");
        }
    }

    // The window shows the grid: three rows of three cells, no header.
    Open(std::move(butter));
    CReportControl* control = view->GetReportControl();
    ASSERT_EQ(control->GetRecords()->GetCount(), 3);
    // The grid turns the lines on their side: row 0 holds the first line of each of the three
    // columns, and cell 0 of row 2 is the third line of the first column.
    EXPECT_EQ(Row(control, 0), (std::vector<std::string>{name, "Ulvo Code: 1001", "Product: "}));
    EXPECT_EQ(Row(control, 2)[0], "Gram Weight: 100.0");
    EXPECT_TRUE(control->isHeaderHidden());
}

TEST_P(IngredientReport, TheReportExportsAndPrintsTheSelectedSections)
{
    prefs->preferences.ReportColCount = 2;
    std::unique_ptr<CBaseFoodInterface> milk = stored.Load(kMilk, 1);
    ASSERT_NE(milk, nullptr);
    milk->SetNotes("Keep cold.");
    const std::string name = milk->GetNameOfKind(0);
    Open(std::move(milk));

    const std::string text = view->GetReportText('\t');
    for (const char* expected : {"Ingredient Info", "Nutrients", "Notes", "Keep cold."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_NE(text.find(name), std::string::npos);
    // The audit trail stays out while it is not shown.
    EXPECT_EQ(text.find("Audit"), std::string::npos) << text;

    std::vector<std::string> messages;
    // This handler and the two runners below replace the user's part in the dialogs. They capture
    // local variables by reference, so they must be removed before the test returns.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("milk.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    std::vector<std::string> listed;
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        auto* list = window.findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
        for (int row = 0; row < list->count(); ++row)
            listed.push_back(list->item(row)->text().toStdString());
        window.OnOK();
        return window.result();
    });
    // The result is kept and asserted only after the handlers are removed, because a failing
    // ASSERT returns at once and would leave them pointing at dead locals.
    const bool printed = view->PrintReportToPDF();
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    mfc::SetMessageBoxHandler({});
    ASSERT_TRUE(printed);
    // The streamed front() is evaluated only when the check fails, that is, when there is a
    // message.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_FALSE(listed.empty());
    QProcess pdftotext;
    // The pdftotext program must be installed. The -layout option keeps texts that stand side by
    // side on one line, and the final dash sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    // Runs of blanks and line ends become single blanks, so the expected rows match whatever the
    // spacing between the printed columns.
    const QString pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const char* expected :
         {"Common Name:", "Gram Weight:", "Nutrients", "Yields, Measures and Costs", "Keep cold."})
        EXPECT_TRUE(pages.contains(QString::fromUtf8(expected))) << expected << "\n" << pages.toStdString();
    EXPECT_TRUE(pages.contains(QString::fromStdString(name).simplified())) << pages.toStdString();
    // The nutrients print in two groups with their names whole.
    for (const char* row :
         {"Nutrients Value Nutrients Value", "Calories (kcal) 61.0 Total Carbohydrate (g) 4.8",
          "Protein (g) 3.2 Total Fat (g) 3.3"})
        EXPECT_TRUE(pages.contains(QString::fromUtf8(row))) << row << "\n" << pages.toStdString();
}

TEST_P(IngredientReport, TheNutrientsRunDownTheGroupsWithTheIngredientsAmounts)
{
    prefs->preferences.ReportColCount = 2;
    SelectIngredientSections(prefs->preferences, {71, 72});
    Open(stored.Load(kMilk, 1));
    CIngredientReportHandler& handler = view->GetIngredientReportHandler();
    auto* section = dynamic_cast<CIngredientNutrientsReportSection*>(
        handler.GetSectionList().CreateSectionControls(72, handler, view.get()));
    ASSERT_NE(section, nullptr);
    // No nutrients to view are chosen here: energy, protein, carbohydrate
    // and fat, in two groups of two rows, the list running down the first
    // group and on at the top of the second.
    section->UpdateColumns();
    section->UpdateRecords();
    CReportControl* control = section->GetReportControl();
    ASSERT_NE(control, nullptr);
    // Two groups of two columns and one between them make five, so the second group starts at
    // column 3 and the values stand in columns 1 and 4.
    ASSERT_EQ(control->GetColumns()->GetCount(), 5);
    EXPECT_EQ(control->GetColumns()->GetAt(0)->GetCaption(), control->GetColumns()->GetAt(3)->GetCaption());
    EXPECT_FALSE(control->isHeaderHidden());
    ASSERT_EQ(control->GetRecords()->GetCount(), 2);
    // The stored amounts of whole milk per 100 g: 61 kcal, 3.15 g protein,
    // 4.80 g carbohydrate, 3.25 g fat.
    const struct
    {
        int row, column;
        double value;
    } cells[] = {{0, 1, 61}, {1, 1, 3.15}, {0, 4, 4.80}, {1, 4, 3.25}};
    for (const auto& c : cells) {
        const std::string text = Row(control, c.row)[static_cast<std::size_t>(c.column)];
        // Cells show one decimal, so 3.15 may read 3.1 or 3.2, off by 0.05; the extra 0.001
        // absorbs floating-point error.
        EXPECT_NEAR(std::stod(text), c.value, 0.051) << c.row << "," << c.column << ": " << text;
    }
    // Printed pages break between the groups.
    EXPECT_EQ(section->GetMultiColumnHandler().GetColumnsPerGroup(), 2);
}

// Tests written with TEST_P run only once they are instantiated, as here; the handler tests above
// use plain TEST and need no database.
KORVANA_ON_BOTH_BACKENDS(IngredientReport);
