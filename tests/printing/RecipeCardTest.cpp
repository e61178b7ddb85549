// The recipe card of a stored recipe with label options: its preparation
// draws the nutrition-facts panel of the recipe's label, stores it with the
// report, and the view sizes the card's picture to the panel.

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "platform/mfc/MessageBox.h"
#include "platform/reportengine/RecordingDevice.h"
#include "platform/reportengine/ReportRenderer.h"
#include "printing/additional/AdditionalReports.h"
#include "settings/Preferences.h"
#include "tests/printing/StoredRecipeFixture.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr long kOwner = 5;

class RecipeCardTest : public StoredRecipeDatabase
{
};

TEST_P(RecipeCardTest, TheCardOfAStoredRecipeShowsItsPanel)
{
    if (!conn_)
        GTEST_SKIP();
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    std::unique_ptr<CRecipe> recipe = StoreButterRecipe("Butter Card");
    ASSERT_NE(recipe, nullptr);
    CPreferences prefs;
    prefs.AdditionalRptsHdrShowBitmap = 0;
    CAdditionalReportRequest request;
    request.Connection = conn_;
    request.Recipe = recipe.get();
    request.OwnerId = kOwner;
    request.Preferences = &prefs;
    request.DocumentTitle = recipe->GetName();
    request.NutrientKeys = {0, 17}; // calories, total fat
    {
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReport(":/reports/AdditionalReports/Recipe/RecipeCard.xml", request);
        ASSERT_NE(view, nullptr);

        // The stored panel, a BMP, and the card's picture of its size.
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_, L"SELECT ImageData FROM ReportImage WHERE ReportKey=? AND OwnerId=? AND ImageEnum=2",
            ado::adLockReadOnly,
            {ado::Variant::FromI4(recipe->GetKey() + 4), ado::Variant::FromI4(static_cast<int>(kOwner))});
        ASSERT_FALSE(rs->GetEndOfFile());
        const ado::ByteArray bytes = rs->GetValue(L"ImageData").Bytes();
        QImage panel;
        ASSERT_TRUE(panel.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
        reportengine::CReport& report = *view->GetRuntime()->GetReport();
        std::string error;
        reportengine::CReportObject* holder = report.FindObjectByName("NutritionFactsSubreport");
        ASSERT_NE(holder, nullptr);
        reportengine::CReportObject* blob = holder->OpenSubreport()->FindObjectByName("NutritionFactsBlob");
        ASSERT_NE(blob, nullptr);
        // The picture keeps the panel's proportions, and its subreport holds it whole.
        ASSERT_GT(blob->Width, 0);
        EXPECT_NEAR(static_cast<double>(blob->Height) / blob->Width,
                    static_cast<double>(panel.height()) / panel.width(), 0.02);
        EXPECT_GE(holder->Width, blob->Width);
        EXPECT_GE(holder->Height, blob->Height);

        // The label's values of the nutrients, as the panel prints them.
        _RecordsetPtr values = daxLayer::GetRecordsetPtr(
            conn_,
            L"SELECT NutrientKey, NutrientType, LabelValue, LabelPercent FROM ReportAnalysis WHERE "
            L"ReportKey=? AND "
            L"OwnerId=? ORDER BY RowId",
            ado::adLockReadOnly,
            {ado::Variant::FromI4(recipe->GetKey() + 4), ado::Variant::FromI4(static_cast<int>(kOwner))});
        std::vector<std::string> rows;
        for (; !values->GetEndOfFile(); values->MoveNext()) {
            long key = -1, type = -1;
            std::string value, percent;
            daxLayer::GetField(values, L"NutrientKey", key, -1L);
            daxLayer::GetField(values, L"NutrientType", type, -1L);
            daxLayer::GetField(values, L"LabelValue", value, std::string());
            daxLayer::GetField(values, L"LabelPercent", percent, std::string());
            rows.push_back(std::to_string(key) + "|" + std::to_string(type) + "|" + value + "|" + percent);
        }
        EXPECT_EQ(rows, (std::vector<std::string>{"0|2|100|", "17|2|11|17"}));

        // The first page draws the panel and names the recipe.
        reportengine::CReportRenderer renderer(report);
        renderer.Paginate();
        reportengine::CRecordingPaintDevice device(QSize(renderer.GetPageWidth(), renderer.GetPageHeight()),
                                                   1440);
        QPainter painter(&device);
        renderer.RenderPage(painter, 0, 1440);
        painter.end();
        const auto& shapes = device.GetShapes();
        EXPECT_TRUE(std::any_of(shapes.begin(), shapes.end(), [](const reportengine::RecordedShape& shape) {
            return shape.kind == reportengine::RecordedShape::Image;
        }));
        const auto texts = device.TextsOnPage(0);
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const reportengine::RecordedText& text) {
            return text.text == QStringLiteral("Butter Card");
        }));
    }
    mfc::SetMessageBoxHandler({});
    request.Connection.reset();
    EXPECT_EQ(messages, std::vector<std::string>{});
}

KORVANA_ON_BOTH_BACKENDS(RecipeCardTest);

} // namespace
