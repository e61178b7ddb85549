#include "ServicesFixture.h"

#include "foundation/errors/ErrorHandler.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ErrorHandlerTest : public ::testing::Test
{
protected:
    ErrorHandlerTest()
    {
        handler.SetDisplay([this](const CErrorMessage& texts) { shown.push_back(texts); });
    }

    CErrorHandler handler;
    std::vector<CErrorMessage> shown;
};

TEST_F(ErrorHandlerTest, DisplayModesZeroFourFiveAreSilentAndEveryModeClears)
{
    const struct
    {
        int mode;
        bool shows;
    } cases[] = {{0, false}, {4, false}, {5, false}, {1, true}, {2, true}, {3, true}, {-1, true}, {6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        shown.clear();
        handler.SetFailedAction("load document");
        handler.AddText("Function Persist::LockItem failed.");
        handler.AddDetails("dax Open : no table");
        handler.DisplayError(c.mode);

        ASSERT_EQ(shown.size(), c.shows ? 1u : 0u);
        if (c.shows) {
            EXPECT_EQ(shown[0].headline, "Failed to load document");
            EXPECT_EQ(shown[0].message, "Function Persist::LockItem failed.");
            EXPECT_EQ(shown[0].details, "dax Open : no table");
        }
        EXPECT_EQ(handler.GetHeadline(), "");
        EXPECT_EQ(handler.GetMessage(), "");
        EXPECT_EQ(handler.GetDetails(), "");
        EXPECT_EQ(handler.GetMode(), 5);
    }
}

TEST_F(ErrorHandlerTest, AReportWithoutHeadlineOrReasonIsNeverShownBlank)
{
    // The incomplete reports reach the notifier as they were made; the
    // display gets the missing part said in words.
    std::vector<CErrorMessage> incomplete;
    handler.SetIncompleteReportNotifier([&](const CErrorMessage& texts) { incomplete.push_back(texts); });
    const struct
    {
        const char* action; // null: no headline set at all
        const char* message;
        const char* details;
        bool complete;
    } cases[] = {
        {nullptr, "", "", false},
        {"", "LoadFatBlendList", "no table", false},
        {"load the item groups.", "", "no table", false},
        {"load the item groups.", "  ", "", false},
        {"load the item groups.", "The groups cannot be read.", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action == nullptr ? "(none)" : c.action) + "|" + c.message);
        shown.clear();
        incomplete.clear();
        if (c.action != nullptr)
            handler.SetFailedAction(c.action);
        handler.AddText(c.message);
        handler.AddDetails(c.details);
        handler.DisplayError(1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(incomplete.size(), c.complete ? 0u : 1u);
        EXPECT_TRUE(CErrorHandler::IsComplete(shown[0])) << shown[0].headline << " / " << shown[0].message;
        EXPECT_EQ(shown[0].details, c.details);
        if (c.complete) {
            EXPECT_EQ(shown[0].message, c.message);
        } else {
            EXPECT_EQ(incomplete[0].message, c.message);
        }
    }
    handler.SetIncompleteReportNotifier({});
}

TEST_F(ErrorHandlerTest, DetailsKeepTheirPartsApartButLoseTabsAndLineFeeds)
{
    handler.AddDetails("a\tb\nc\r\nd");
    EXPECT_EQ(handler.GetDetails(), "a b c\r d");

    // A data-access error text: its messages follow one another, one blank apart.
    handler.ClearAll();
    handler.AddDetails("dax GetConnection : \n\tLogin failed.\n\t\t");
    handler.AddDetails(" CPersist::LockItem ");
    EXPECT_EQ(handler.GetDetails(), "dax GetConnection : Login failed. CPersist::LockItem ");
    handler.ClearAll();
    handler.AddDetails("Unknown error.\nADO Errors: 1\n");
    handler.AddDetails("database");
    handler.AddDetails("-2147467259");
    EXPECT_EQ(handler.GetDetails(), "Unknown error. ADO Errors: 1 database-2147467259");
}

TEST_F(ErrorHandlerTest, TextsAccumulateAndTheHeadlineIsReplaced)
{
    handler.AddText("A ");
    handler.AddText("B");
    handler.SetFailedAction("connect to database.");
    handler.SetFailedAction("initialize application");
    EXPECT_EQ(handler.GetMessage(), "A B");
    EXPECT_EQ(handler.GetHeadline(), "Failed to initialize application");
}

TEST_F(ErrorHandlerTest, HeadlineDoesNotSurviveADisplay)
{
    std::vector<CErrorMessage> incomplete;
    handler.SetIncompleteReportNotifier([&](const CErrorMessage& texts) { incomplete.push_back(texts); });
    handler.SetFailedAction("clear unused locks on records.");
    handler.AddText("Function Persist::LockItem failed.");
    handler.DisplayError(1);
    handler.AddText("LoadFatBlendList");
    handler.DisplayError(1);
    ASSERT_EQ(incomplete.size(), 1u);
    EXPECT_EQ(incomplete[0].headline, "");
    EXPECT_EQ(incomplete[0].message, "LoadFatBlendList");
    handler.SetIncompleteReportNotifier({});
}

TEST_F(ErrorHandlerTest, StringTableTextsAreAppended)
{
    handler.AddText("Reason: ");
    handler.AddText(IDS_OPEN_DATABASE_FAILED);
    handler.AddDetails(IDS_OPEN_DATABASE_FAILED);
    EXPECT_EQ(handler.GetMessage(), "Reason: Failed to open the database connection.");
    EXPECT_EQ(handler.GetDetails(), "Failed to open the database connection.");
    EXPECT_EQ(LoadResourceString(-7), "");
}

TEST_F(ErrorHandlerTest, ReportErrorShowsWhateverTheReportsModeAndReplacesPendingTexts)
{
    handler.SetFailedAction("stale action");
    handler.AddText("stale message ");
    handler.ReportError(
        CErrorReport{"create base food item", "Failed to allocate base food item", "x\ty\n", 0});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].headline, "Failed to create base food item");
    EXPECT_EQ(shown[0].message, "Failed to allocate base food item");
    EXPECT_EQ(shown[0].details, "x y");
    EXPECT_EQ(handler.GetMode(), 5);
    EXPECT_EQ(handler.GetMessage(), "");
}

TEST_F(ErrorHandlerTest, AReportMadeWhileTheDisplayIsOpenIsShownOnItsOwn)
{
    // The display is modal: other operations can fail while it is open.
    bool nested = false;
    handler.SetDisplay([&](const CErrorMessage& texts) {
        shown.push_back(texts);
        if (!nested) {
            nested = true;
            handler.SetFailedAction("save document");
            handler.AddText("second");
            handler.DisplayError(1);
        }
    });
    handler.SetFailedAction("load document");
    handler.AddText("first");
    handler.DisplayError(1);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, "first");
    EXPECT_EQ(shown[1].headline, "Failed to save document");
    EXPECT_EQ(shown[1].message, "second");
    EXPECT_EQ(handler.GetMessage(), "");
}

TEST(ApplicationServices, ReportErrorForwardsUnlessTheModeIsZeroOrFour)
{
    CServicesScope scope;
    CApplicationServices& services = GetApplicationServices();
    services.ReportError("delete document", "to delete", "quiet", 0);
    services.ReportError(CErrorReport{"delete document", "to delete", "quiet", 4});
    EXPECT_TRUE(scope.shownErrors.empty());

    services.ReportError("delete document", "to delete", "ADO Errors: 0\r\n", 5);
    services.ReportError(CErrorReport{"open", "m", "d", 1});
    ASSERT_EQ(scope.shownErrors.size(), 2u);
    EXPECT_EQ(scope.shownErrors[0].headline, "Failed to delete document");
    EXPECT_EQ(scope.shownErrors[0].details, "ADO Errors: 0\r");
    EXPECT_EQ(&services.GetErrorHandler(), &GetApplicationServices().GetErrorHandler());
}

} // namespace
