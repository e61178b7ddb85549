// The graph sections of a person's report (the program opens no person
// documents, so the person is built in code): the handler makes each with
// its title, selection and page rule, and the selected ones export their
// texts, the two halves of the calories graph adding none; printed over a
// diet of the fixture database's foods, the bars and MyPlate reach the page.

#include "reports/graphs/PersonGraphSections.h"
#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "persons/CompareValueLookups.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "platform/mfc/MessageBox.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/items/PersonReport.h"
#include "reports/items/PersonReportView.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Appends the ids in the order written and drops no repeats, so the same helper serves the ordered
// and the selected list of a choice.
CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

} // namespace

TEST(PersonGraphSections, TheReportMakesEachGraphSectionWithItsTitleSelectionAndText)
{
    // Declared first and so destroyed last: the preferences written below stay in place until the
    // handler and the document are gone.
    ReportPreferencesScope prefs;
    CReportSectionChoice choice;
    // All seven graph ids are listed but 16, 17 and 21 alone are selected. Thus 15 and 18 show the
    // plain unselected case, while 19 and 20 must report themselves selected without being in the
    // second list.
    choice.Ordered = Ids({15, 16, 17, 18, 19, 20, 21});
    choice.Selected = Ids({16, 17, 21});
    prefs.preferences.SetReportSectionList(3, 1, choice);
    auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
    ASSERT_TRUE(person->CreateLists());
    person->SetFirstName("Ann");
    person->SetLastName("Lee");
    CPersonDoc document;
    // The document lives on the stack. With MFC's automatic deletion left on, it would delete
    // itself once its last view went.
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(person));
    document.SetTitle("Ann Lee");
    CPersonReportHandler handler;
    handler.GetPersonDocumentHandler().SetDocument(&document);
    QWidget parent;

    // The expected values follow from the choice stored above. The rowsKept of 17 is a filler:
    // that section fails the cast to CReportControlSection below, so the number is not compared.
    const struct
    {
        int id;
        const char* title;
        bool selected; // 19 and 20 print whenever a run lists them
        bool page;     // begins on a page of its own
        int rowsKept;
        const char* text; // how the export begins; empty: none
    } cases[] = {
        {15, "Single Nutrient", false, false, 3, "Single Nutrient Report\r\n"},
        {16, "Bar Graph", true, false, 3, "Bar Graph Report\r\n"},
        {17, "Calories and Fats Pie Chart", true, true, 0, "Calories and Fats Pie Chart:\r\nSource of Total"},
        {18, "Calories and Fats Bar Graph", false, false, 3, "Calories and Fats Bar Graph:\r\n"},
        {19, "Source of Total Calories", true, false, 6, ""},
        {20, "Source of Calories from Fat", true, false, 6, ""},
        {21, "MyPlate", true, true, 3, "MyPlate Report\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The section comes back as a plain pointer and is not deleted here, unlike the result of
        // CreatePersonGraphReportSection at the end, which the test takes into a unique_ptr.
        CReportSection* section = handler.GetSectionList().CreateSectionControls(c.id, handler, &parent);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetId(), c.id);
        EXPECT_EQ(section->GetTitle(), c.title);
        EXPECT_EQ(section->IsSelected(0), c.selected);
        EXPECT_EQ(section->IsPageSection(), c.page);
        // The cast doubles as a check of the kind: a section without a report control is accepted
        // for id 17 and fails the test for the other six.
        if (auto* rows = dynamic_cast<CReportControlSection*>(section))
            EXPECT_EQ(rows->GetRowsKeptWithTitle(), c.rowsKept);
        else
            EXPECT_EQ(c.id, 17) << "only the pie charts print without a report control";
        // The text is asked for between BeginPrinting, which hands the section its document, and
        // EndPrinting. The null first argument shows that no printer is needed for an export.
        section->BeginPrinting(nullptr, &document, 0, &parent);
        section->Refresh(kUpdateColumnsHint);
        const std::string text = section->GetExportText(0);
        // An empty expectation needs its own branch, because each string begins with the empty
        // string. Otherwise rfind with start 0 can match at position 0 alone, which makes it a
        // test for the beginning of the text.
        if (*c.text == '\0')
            EXPECT_TRUE(text.empty()) << text;
        else
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        section->EndPrinting(nullptr, nullptr);
    }
    // Ids outside the person's graph sections make none.
    for (const int id : {14, 22, 50, 56})
        EXPECT_EQ(std::unique_ptr<CReportSection>(CreatePersonGraphReportSection(id, &handler)), nullptr)
            << id;
}

// Replaces the compare value lookups, the diet log's registered kinds and the report preferences
// for one test over the fixture database, and puts them back in TearDown so that later tests find
// the earlier state.
class PersonGraphsPrinted : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself. Returning here keeps
        // prefs null, which tells TearDown that nothing was replaced.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        // This call and the next return the state that TearDown hands back, so both results must
        // be kept.
        lookups = InstallCompareValueLookups();
        kinds = CPersonDietLog::RegisterKinds();
        prefs = std::make_unique<ReportPreferencesScope>();
    }
    void TearDown() override
    {
        // prefs is the last thing SetUp makes, so a value here means that lookups and kinds were
        // filled too. Without this test a skipped run would install two empty sets.
        if (prefs != nullptr) {
            prefs.reset();
            CPersonDietLog::RestoreKinds(kinds);
            SetCompareValueLookups(lookups);
        }
        stored.Close();
        BackendTest::TearDown();
    }

    StoredRecipes stored;
    CCompareValueLookups lookups;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> kinds;
    std::unique_ptr<ReportPreferencesScope> prefs;
};

TEST_P(PersonGraphsPrinted, TheSelectedGraphSectionsPrintTheirBarsAndMyPlateOnAPageOfItsOwn)
{
    CReportSectionChoice choice;
    // 18 is listed but left unselected, so its title must be missing from the printed pages while
    // its two halves, 19 and 20, appear.
    choice.Ordered = Ids({16, 18, 19, 20, 21});
    choice.Selected = Ids({16, 19, 20, 21});
    prefs->preferences.SetReportSectionList(3, 1, choice);
    prefs->preferences.ShowDietAdequacy = 1;
    auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
    ASSERT_TRUE(person->CreateLists());
    person->SetFirstName("Ann");
    person->SetLastName("Lee");
    // After the leading -1 come 30 years, 165 cm, 60 kg, gender 1 and activity level 1.
    person->GetProfile().Set(-1, 30, 165, 60, 1, 1, 0);
    SYSTEMTIME date{};
    date.wYear = 2026;
    date.wMonth = 3;
    date.wDay = 2;
    date.wHour = 12;
    CFoodlistItem* day = person->AddDay("Day 1", date);
    ASSERT_NE(day, nullptr);
    for (const auto& [key, grams] :
         {std::pair{kMilk, 250.0}, std::pair{kAlmonds, 30.0}, std::pair{kApple, 200.0}}) {
        std::unique_ptr<CFoodlistItem> item = CPersonMealItemFactory().CreateNewItem();
        std::unique_ptr<CBaseFoodInterface> food = stored.Load(key, 1);
        ASSERT_NE(food, nullptr);
        // The keys must be read before the next statement: moving food into the item leaves the
        // local pointer null.
        item->SetItemKey(food->GetKey(), food->GetItemKey().GetYieldKey(), 1);
        item->SetFood(std::move(food));
        item->SetAmount(CMeasuredQuantity(grams, kGram));
        item->SetMealType(1);
        // Ties the food to the day added above through that day's key.
        item->SetIntakeKey(day->GetKey());
        ASSERT_TRUE(person->AddDietLogItem(item, 0, -1));
    }
    CPersonDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(person));
    document.SetTitle("Ann Lee");
    CPersonReportView view;
    // The view is a local too, so Qt must not delete it when it closes.
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    document.AddView(&view);
    view.OnInitialUpdate();

    std::vector<std::string> messages;
    // Answers each message box at once, so the run cannot wait for a user, and keeps the text so
    // that an unexpected message fails the test below.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("person.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    // Presses OK in the print window without showing it; the file dialog runner above then
    // supplies the path of the PDF.
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    const bool printed = view.PrintReportToPDF();
    // The three hooks are cleared before the first assertion on the result, since a failed ASSERT
    // returns at once and would leave lambdas behind that refer to locals of this test.
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    mfc::SetMessageBoxHandler({});
    document.RemoveView(&view);
    ASSERT_TRUE(printed);
    // The streamed part is evaluated on failure alone, when the list has at least one message, so
    // front() is not called on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The temporary folder is removed with its object at the end of the test, so a PDF wanted for
    // viewing has to be copied out first.
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, shots + QStringLiteral("/person-graphs.pdf"));

    QProcess text;
    // The final "-" sends the text to standard output. If the tool is missing or takes longer than
    // 20 seconds, the wait returns false and the test fails.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    // The bar graph, both halves of the calories graph and MyPlate; the
    // calories graph itself is not selected.
    for (const char* expected : {"Bar Graph", "Source of Total Calories", "Source of Calories from Fat",
                                 "MyPlate", "Percent of Rec.", "Amount (Daily)"})
        EXPECT_TRUE(pages.contains(QString::fromUtf8(expected))) << expected << "\n" << pages.toStdString();
    // "Bar Graph" is also the end of this title, so its absence shows that the match above did not
    // come from section 18.
    EXPECT_FALSE(pages.contains(QStringLiteral("Calories and Fats Bar Graph"))) << pages.toStdString();
    // MyPlate begins a page: the page before it ends with the calories halves.
    const QStringList split = pages.split(QChar('\f'), Qt::SkipEmptyParts);
    // pdftotext ends a page with a form feed. The empty piece after the last one is skipped, so
    // last() is the final page with text.
    ASSERT_GE(split.size(), 2);
    EXPECT_TRUE(split.last().contains(QStringLiteral("MyPlate")));
    EXPECT_FALSE(split.last().contains(QStringLiteral("Source of Calories from Fat")));
}

// A TEST_P body runs only once its suite is instantiated, which this line does for the fixture.
KORVANA_ON_BOTH_BACKENDS(PersonGraphsPrinted);
