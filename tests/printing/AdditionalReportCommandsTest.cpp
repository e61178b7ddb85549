// The additional reports' commands: one command per report of the active
// document's kind, opening the report through the host the program installs,
// which a second command finds open; an id past the reports is refused.

#include "tests/printing/StoredRecipeFixture.h"

#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "printing/additional/AdditionalReportCommands.h"
#include "printing/additional/AdditionalReports.h"
#include "refdata/lookups/NutrientMap.h"

#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the command target with two lambdas in place of the program: one describes the active
// document, the other owns the opened views and looks for a matching one before making another.
// The test checks the list of commands first, then opens two reports, then tries ids that must be
// refused. The count of views made and the recorded message texts carry over from step to step, so
// the steps depend on their order.
class AdditionalReportCommands : public StoredRecipeDatabase
{
};

TEST_P(AdditionalReportCommands, EachReportHasItsCommandAndASecondCommandFindsTheOpenView)
{
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    std::unique_ptr<CRecipe> recipe = StoreButterRecipe("Butter Shortbread");
    ASSERT_NE(recipe, nullptr);
    mfc::CDocument document;
    // The host keeps the views it was given, as the program's windows would.
    std::vector<std::unique_ptr<mfc::CView>> windows;
    int made = 0;
    auto host = [&](mfc::CDocument*, const std::function<bool(mfc::CView*)>& matches,
                    const std::function<mfc::CView*()>& make) -> mfc::CView* {
        // A match returns before make is called, so running the card's command twice leaves the
        // count at 1.
        for (const auto& view : windows)
            if (matches(view.get()))
                return view.get();
        mfc::CView* view = make();
        if (view != nullptr) {
            ++made;
            // The raw pointer from make becomes owned here. The pointer returned below stays valid
            // when the vector grows, because only the smart pointers move.
            windows.emplace_back(view);
        }
        return view;
    };
    auto source = [&](CAdditionalReportCommands::ActiveDocument& active) {
        active.document = &document;
        // The same kind is passed to FindAdditionalReports and ReportEntries below, so a command's
        // offset means the same report in both lists.
        active.documentType = 2;
        active.recipe = recipe.get();
        active.connection = conn_;
        active.ownerId = 3;
        active.title = recipe->GetName();
        active.nutrientKeys = {0, 17};
        active.singleNutrientKey = 17;
        return true;
    };
    CAdditionalReportCommands commands(source, host);

    const std::vector<std::string> reports = FindAdditionalReports(2);
    const auto entries = CAdditionalReportCommands::ReportEntries(2);
    ASSERT_EQ(entries.size(), reports.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first, CAdditionalReportCommands::kFirstReportCommand + static_cast<int>(i));
        EXPECT_EQ(entries[i].second,
                  QFileInfo(QString::fromStdString(reports[i])).completeBaseName().toStdString());
    }
    EXPECT_TRUE(CAdditionalReportCommands::ReportEntries(18).empty());

    // Stays -1 when no entry has the name, which the check after the loop then catches.
    int card = -1;
    for (const auto& [id, name] : entries)
        if (name == "Nutrition Card")
            card = id;
    ASSERT_GT(card, 0);
    mfc::CCmdUI ui(card);
    mfc::UpdateCommandUI(&commands, ui);
    EXPECT_TRUE(ui.IsEnabled());
    ASSERT_TRUE(mfc::RouteCommand(&commands, card));
    ASSERT_EQ(made, 1) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(windows.front()->objectName(), QStringLiteral("AdditionalReport:Nutrition Card"));
    mfc::RouteCommand(&commands, card);
    EXPECT_EQ(made, 1);

    // The single-nutrient report writes the nutrient of the document's
    // Single Nutrient window as its one nutrient column.
    int single = -1;
    for (const auto& [id, name] : entries)
        if (name == "Nutrient by Ingredient")
            single = id;
    ASSERT_GT(single, 0);
    ASSERT_TRUE(mfc::RouteCommand(&commands, single));
    ASSERT_EQ(made, 2) << (messages.empty() ? "" : messages.front());
    _ConnectionPtr connection = conn_;
    // The two threes differ in meaning: the first is the report's data type, added to the recipe
    // key to form the report key, and the second is the owner id given in the source.
    _RecordsetPtr headings = daxLayer::GetRecordsetPtr(
        connection, L"SELECT ColumnCount, Col3 FROM ReportHeader WHERE ReportKey=? AND OwnerId=?",
        ado::adLockReadOnly,
        {ado::Variant::FromI4(static_cast<int>(recipe->GetKey() + 3)), ado::Variant::FromI4(3)});
    ASSERT_FALSE(headings->GetEndOfFile());
    long columns = 0;
    std::string nutrient;
    daxLayer::GetField(headings, L"ColumnCount", columns, 0L);
    daxLayer::GetField(headings, L"Col3", nutrient, std::string());
    headings->Close();
    // Three columns with the nutrient in the third: the two before it are not nutrients, so
    // nothing but nutrient 17 was written, although the document also lists key 0.
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(nutrient, vdk::GetNutrientInfo(17).GetAbbreviatedNameWithUnit());

    // Past the last report: greyed, and refused when run anyway.
    const int past = CAdditionalReportCommands::kFirstReportCommand + static_cast<int>(entries.size());
    mfc::CCmdUI pastUi(past);
    mfc::UpdateCommandUI(&commands, pastUi);
    EXPECT_FALSE(pastUi.IsEnabled());
    messages.clear();
    mfc::RouteCommand(&commands, past);
    EXPECT_EQ(messages, std::vector<std::string>{"Report index error"});
    EXPECT_EQ(made, 2);
    // A person's MyPlate needs a person document.
    mfc::CCmdUI myPlate(CAdditionalReportCommands::kMyPlateCommand);
    mfc::UpdateCommandUI(&commands, myPlate);
    EXPECT_FALSE(myPlate.IsEnabled());
    // The views go first, while the document, the recipe and the message handler they may use
    // still exist.
    windows.clear();
    // The handler refers to the local list of texts, so it is taken out before that list ends.
    mfc::SetMessageBoxHandler({});
}

KORVANA_ON_BOTH_BACKENDS(AdditionalReportCommands);

} // namespace
