// The graph sections of a person's report (the program opens no person
// documents, so the person is built in code): the handler makes each with
// its title, selection and page rule, and the selected ones export their
// texts, the two halves of the calories graph adding none.

#include "reports/graphs/PersonGraphSections.h"
#include "app/ItemDocuments.h"
#include "persons/Person.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/items/PersonReport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace reports_test;

namespace {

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
    ReportPreferencesScope prefs;
    CReportSectionChoice choice;
    choice.Ordered = Ids({15, 16, 17, 18, 19, 20, 21});
    choice.Selected = Ids({16, 17, 21});
    prefs.preferences.SetReportSectionList(3, 1, choice);
    auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
    ASSERT_TRUE(person->CreateLists());
    person->SetFirstName("Ann");
    person->SetLastName("Lee");
    CPersonDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(person));
    document.SetTitle("Ann Lee");
    CPersonReportHandler handler;
    handler.GetPersonDocumentHandler().SetDocument(&document);
    QWidget parent;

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
        CReportSection* section = handler.GetSectionList().CreateSectionControls(c.id, handler, &parent);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetId(), c.id);
        EXPECT_EQ(section->GetTitle(), c.title);
        EXPECT_EQ(section->IsSelected(0), c.selected);
        EXPECT_EQ(section->IsPageSection(), c.page);
        if (auto* rows = dynamic_cast<CReportControlSection*>(section))
            EXPECT_EQ(rows->GetRowsKeptWithTitle(), c.rowsKept);
        else
            EXPECT_EQ(c.id, 17) << "only the pie charts print without a report control";
        section->BeginPrinting(nullptr, &document, 0, &parent);
        section->Refresh(kUpdateColumnsHint);
        const std::string text = section->GetExportText(0);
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
