#include "platform/ado/Connection.h"
#include "platform/reportengine/RecordingDevice.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportRenderer.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using korvana::test::SchemaTest;
using namespace reportengine;

namespace {

// At 1440 dots per inch a device pixel is a twip.
constexpr int kTwipDpi = 1440;

const char* const kAnalysisReport = R"(<?xml version="1.0"?>
<report name="Analysis" pageWidth="12240" pageHeight="4320" margin="360">
  <parameter name="ReportKey" type="number"/>
  <parameter name="OwnerId" type="number"/>
  <table name="ReportDocumentRecipe" alias="Document">
    <link column="ReportKey" parameter="ReportKey"/>
    <link column="OwnerId" parameter="OwnerId"/>
  </table>
  <table name="ReportAnalysis" alias="Analysis" detail="true" order="NutrientKey">
    <link column="ReportKey" parameter="ReportKey"/>
    <link column="OwnerId" parameter="OwnerId"/>
  </table>
  <table name="ReportImage" alias="Panel">
    <link column="ReportKey" parameter="ReportKey"/>
    <link column="OwnerId" parameter="OwnerId"/>
    <link column="ImageEnum" value="2"/>
  </table>
  <area kind="reportHeader">
    <section name="Title" height="720">
      <field name="RecipeName" field="Document.Name" left="0" top="0" width="6000" height="360" size="14" bold="true"/>
      <text name="UlvoDataType" left="6000" top="0" width="1000" height="360" suppress="true">2</text>
      <blob name="NutritionFactsBlob" field="Panel.ImageData" left="7000" top="0" width="2880" height="1440"/>
    </section>
  </area>
  <area kind="pageHeader">
    <section name="Columns" height="300">
      <text name="HeaderText" left="0" top="0" width="4000" height="300">Nutrient</text>
    </section>
  </area>
  <area kind="detail">
    <section name="Row" height="300">
      <field name="Description" field="Analysis.Description" left="0" top="0" width="4000" height="300"/>
      <field name="Value" field="Analysis.DisplayValue" left="4000" top="0" width="2000" height="300" align="right"/>
    </section>
    <section name="Hidden" height="300" suppress="true">
      <text name="Never" left="0" top="0" width="2000" height="300">never shown</text>
    </section>
  </area>
  <area kind="pageFooter">
    <section name="Footer" height="300">
      <field name="PageNofM" special="PageNofM" left="0" top="0" width="3000" height="300"/>
      <field name="DataDate" special="DataDate" left="3000" top="0" width="3000" height="300"/>
    </section>
  </area>
</report>
)";

QByteArray PictureBytes()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

class ReportEngineTest : public SchemaTest
{
protected:
    void AddAnalysisRow(int reportKey, int ownerId, int nutrientKey, const std::string& description,
                        const std::string& value)
    {
        conn_->Execute(
            L"INSERT INTO ReportAnalysis (ReportKey, OwnerId, NutrientKey, Description, DisplayValue) "
            L"VALUES (?, ?, ?, ?, ?)",
            {ado::Variant::FromI4(reportKey), ado::Variant::FromI4(ownerId),
             ado::Variant::FromI4(nutrientKey), ado::Variant::FromUtf8(description),
             ado::Variant::FromUtf8(value)});
    }
    void AddDocument(int reportKey, int ownerId, const std::string& name)
    {
        conn_->Execute(
            L"INSERT INTO ReportDocumentRecipe (ReportKey, OwnerId, Name) VALUES (?, ?, ?)",
            {ado::Variant::FromI4(reportKey), ado::Variant::FromI4(ownerId), ado::Variant::FromUtf8(name)});
    }

    std::unique_ptr<CReport> OpenAnalysis(int reportKey, int ownerId)
    {
        std::string error;
        auto report = CReport::FromText(kAnalysisReport, "Analysis.xml", error);
        EXPECT_TRUE(report) << error;
        if (!report)
            return report;
        report->LogOnReportTables(conn_);
        report->GetParameterByName("ReportKey")->AddCurrentValue(reportKey);
        report->GetParameterByName("OwnerId")->AddCurrentValue(ownerId);
        EXPECT_TRUE(report->ReadData(error)) << error;
        return report;
    }

    // The texts of every page, page by page.
    static std::vector<std::vector<RecordedText>> Render(CReport& report,
                                                         CRecordingPaintDevice* keep = nullptr)
    {
        CReportRenderer renderer(report);
        renderer.Paginate();
        CRecordingPaintDevice local(QSize(renderer.GetPageWidth(), renderer.GetPageHeight()), kTwipDpi);
        CRecordingPaintDevice& device = keep != nullptr ? *keep : local;
        std::vector<std::vector<RecordedText>> pages;
        for (int page = 0; page < renderer.GetPageCount(); ++page) {
            QPainter painter(&device);
            renderer.RenderPage(painter, page, kTwipDpi);
            painter.end();
            pages.push_back(device.TextsOnPage(page));
            device.NewPage();
        }
        return pages;
    }

    static bool Has(const std::vector<RecordedText>& texts, const QString& text)
    {
        return std::any_of(texts.begin(), texts.end(), [&](const RecordedText& t) { return t.text == text; });
    }
};

TEST_P(ReportEngineTest, ParameterFilterSelectsOnlyItsKeyPairsRows)
{
    AddDocument(11, 1, "Apple Pie");
    AddDocument(11, 2, "Other Owner");
    AddDocument(12, 1, "Other Report");
    AddAnalysisRow(11, 1, 208, "Energy", "250");
    AddAnalysisRow(11, 1, 203, "Protein", "3.1");
    AddAnalysisRow(11, 2, 204, "Fat of owner 2", "9");
    AddAnalysisRow(12, 1, 205, "Carbohydrate of report 12", "31");

    auto report = OpenAnalysis(11, 1);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->GetRows("Analysis").size(), 2u);
    const auto pages = Render(*report);
    ASSERT_EQ(pages.size(), 1u);
    const auto& texts = pages[0];
    EXPECT_TRUE(Has(texts, "Apple Pie"));
    EXPECT_TRUE(Has(texts, "Energy"));
    EXPECT_TRUE(Has(texts, "Protein"));
    EXPECT_TRUE(Has(texts, "Page 1 of 1"));
    for (const char* foreign : {"Other Owner", "Other Report", "Fat of owner 2", "Carbohydrate of report 12"})
        EXPECT_FALSE(Has(texts, foreign)) << foreign;
    // Ordered by nutrient key: Protein (203) above Energy (208).
    const auto y = [&](const char* text) {
        return std::find_if(texts.begin(), texts.end(), [&](const RecordedText& t) { return t.text == text; })
            ->origin.y();
    };
    EXPECT_LT(y("Protein"), y("Energy"));

    // Another owner's key pair reads its own rows; a missing value is refused.
    report->GetParameterByName("OwnerId")->AddCurrentValue(2);
    std::string error;
    ASSERT_TRUE(report->ReadData(error)) << error;
    ASSERT_EQ(report->GetRows("Analysis").size(), 1u);
    report->GetParameterByName("OwnerId")->ClearCurrentValues();
    EXPECT_FALSE(report->ReadData(error));
    EXPECT_EQ(error, "The report parameter \"OwnerId\" has no value.");
}

TEST_P(ReportEngineTest, SuppressedObjectsAndSectionsAreNotDrawn)
{
    AddDocument(5, 1, "Bread");
    AddAnalysisRow(5, 1, 208, "Energy", "120");
    auto report = OpenAnalysis(5, 1);
    ASSERT_TRUE(report);
    auto pages = Render(*report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(Has(pages[0], "2"));
    EXPECT_FALSE(Has(pages[0], "never shown"));

    std::string error;
    CReportObject* type =
        CReport::FindReportObject(report->FindArea(kReportHeaderArea), kTextObject, "UlvoDataType", error);
    ASSERT_NE(type, nullptr) << error;
    type->Suppress = false;
    CReportObject* value =
        CReport::FindReportObject(report->FindArea(kDetailArea), kFieldObject, "Value", error);
    ASSERT_NE(value, nullptr) << error;
    value->Suppress = true;
    pages = Render(*report);
    EXPECT_TRUE(Has(pages[0], "2"));
    EXPECT_FALSE(Has(pages[0], "120"));
}

TEST_P(ReportEngineTest, BlobFieldIsDrawnAtItsSizeInTwips)
{
    AddDocument(7, 1, "Soup");
    const QByteArray bytes = PictureBytes();
    conn_->Execute(L"INSERT INTO ReportImage (ReportKey, OwnerId, ImageEnum, ImageData) VALUES (?, ?, ?, ?)",
                   {ado::Variant::FromI4(7), ado::Variant::FromI4(1), ado::Variant::FromI4(2),
                    ado::Variant::FromBytes(ado::ByteArray(bytes.begin(), bytes.end()))});
    auto report = OpenAnalysis(7, 1);
    ASSERT_TRUE(report);
    for (const QSize size : {QSize(2880, 1440), QSize(4320, 2160)}) {
        std::string error;
        CReportObject* blob = CReport::FindReportObject(report->FindArea(kReportHeaderArea), kBlobFieldObject,
                                                        "NutritionFactsBlob", error);
        ASSERT_NE(blob, nullptr) << error;
        blob->Width = size.width();
        blob->Height = size.height();
        CReportRenderer renderer(*report);
        renderer.Paginate();
        CRecordingPaintDevice device(QSize(renderer.GetPageWidth(), renderer.GetPageHeight()), kTwipDpi);
        QPainter painter(&device);
        renderer.RenderPage(painter, 0, kTwipDpi);
        painter.end();
        const auto& shapes = device.GetShapes();
        const auto image = std::find_if(shapes.begin(), shapes.end(), [](const RecordedShape& s) {
            return s.kind == RecordedShape::Image;
        });
        ASSERT_NE(image, shapes.end());
        // The margin (360) plus the object's place (7000, 0) in the report
        // header, which opens the page, at its size.
        EXPECT_EQ(image->bounds, QRectF(360 + 7000, 360, size.width(), size.height()));
    }
}

TEST_P(ReportEngineTest, DetailRowsRunOverPagesWithTheirHeaderAndFooter)
{
    AddDocument(9, 3, "Stew");
    for (int i = 0; i < 20; ++i)
        AddAnalysisRow(9, 3, 300 + i, "Nutrient " + std::to_string(i), std::to_string(i));
    auto report = OpenAnalysis(9, 3);
    ASSERT_TRUE(report);
    const auto pages = Render(*report);
    ASSERT_GT(pages.size(), 1u);
    int details = 0;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        EXPECT_TRUE(Has(pages[page], "Nutrient"));
        EXPECT_TRUE(Has(pages[page], QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())));
        EXPECT_EQ(Has(pages[page], "Stew"), page == 0);
        for (const auto& text : pages[page])
            details += text.text.startsWith("Nutrient ") ? 1 : 0;
    }
    EXPECT_EQ(details, 20);

    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext is not installed (tools/install-deps installs it)";
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("analysis.pdf"));
    CReportRenderer renderer(*report);
    std::string error;
    ASSERT_TRUE(renderer.RenderToPdf(pdf.toStdString(), error)) << error;
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Nutrient 19")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages.size())));
}

KORVANA_ON_BOTH_BACKENDS(ReportEngineTest);

TEST(ReportDefinition, MissingObjectsAreReportedWithTheirKinds)
{
    std::string error;
    auto report = CReport::FromText(kAnalysisReport, "Analysis.xml", error);
    ASSERT_TRUE(report) << error;
    CReportArea* header = report->FindArea(kReportHeaderArea);
    EXPECT_EQ(CReport::FindReportObject(header, kSubreportObject, "PageHeader", error), nullptr);
    EXPECT_EQ(error, " The object \"PageHeader\" was not found.");
    EXPECT_EQ(CReport::FindReportObject(header, kTextObject, "NutritionFactsBlob", error), nullptr);
    EXPECT_EQ(
        error,
        "The object \"NutritionFactsBlob\" is not the expected kind of object. The object was Blob Field "
        "Object kind.  Expected Text Object kind. ");
    EXPECT_EQ(CReport::FindReportObject(report->FindArea(kPageFooterArea), kFieldObject, "DataTime", error),
              nullptr);
    EXPECT_EQ(error, " The object \"DataTime\" was not found.");
    EXPECT_EQ(report->FindArea(kGroupHeaderArea), nullptr);
    EXPECT_EQ(GetObjectKindText(42), "Unknown object kind. ");
}

TEST(ReportDefinition, MalformedDefinitionsAreRefusedWithFileAndLine)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    const Case cases[] = {
        {"<report>\n<area kind=\"detail\">\n<section>\n</area>\n</report>", "Bad.xml, line 4: "},
        {"<report>\n<area kind=\"sideways\"/>\n</report>", "Bad.xml, line 2: unknown area kind \"sideways\""},
        {"<report>\n<area kind=\"detail\">\n<section height=\"tall\"/>\n</area>\n</report>",
         "Bad.xml, line 3: the attribute height must be a whole number, not \"tall\""},
        {"<report>\n<area kind=\"detail\">\n<section>\n<field name=\"x\" "
         "field=\"Nowhere.Name\"/>\n</section>\n"
         "</area>\n</report>",
         "Bad.xml, line 4: the field \"Nowhere.Name\" names no table of the report"},
        {"<report>\n<table name=\"ReportLabel\">\n<link column=\"ReportKey\" "
         "parameter=\"Missing\"/>\n</table>\n"
         "</report>",
         "Bad.xml, line 3: the link names the unknown parameter \"Missing\""},
        {"<layout/>", "Bad.xml, line 1: the definition must begin with <report>, not <layout>"},
        {"", "Bad.xml, line 1: "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(CReport::FromText(c.xml, "Bad.xml", error), nullptr) << c.xml;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Broken.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<report>\n  <area kind=\"detail\">\n    <section>\n      <text>unclosed\n    </section>\n");
    file.close();
    std::string error;
    EXPECT_EQ(CReport::Open(path.toStdString(), error), nullptr);
    EXPECT_EQ(error.rfind(path.toStdString() + ", line 5: ", 0), 0u) << error;
}

} // namespace

namespace {

const char* const kSubreportReport = R"(<report name="Card" pageWidth="12240" pageHeight="15840" margin="720">
  <parameter name="ReportKey"/><parameter name="OwnerId"/>
  <area kind="pageHeader">
    <section name="Header" height="1440">
      <subreport name="PageHeader" left="1000" top="100" width="6000" height="1000">
        <report name="PageHeader">
          <parameter name="ReportKey"/><parameter name="OwnerId"/>
          <table name="ReportLabel" alias="Label">
            <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
          </table>
          <area kind="detail">
            <section name="Texts" height="600">
              <text name="HeaderText" left="0" top="0" width="6000" height="300">Company Header</text>
              <field name="Notes" field="Label.Notes" left="0" top="300" width="6000" height="300"/>
            </section>
          </area>
        </report>
      </subreport>
    </section>
  </area>
  <area kind="detail"><section height="300"><text name="Body" left="0" top="0" width="3000" height="300">Body</text></section></area>
</report>)";

class ReportSubreportTest : public SchemaTest
{
};

// A subreport reads its tables with its parent's parameter values and draws
// inside its object's place; its texts can be set and its sections hidden.
TEST_P(ReportSubreportTest, SubreportTakesItsParentsParametersAndDrawsInItsPlace)
{
    for (const auto& [key, notes] : {std::pair{4, "Keep refrigerated"}, std::pair{5, "Other report"}}) {
        conn_->Execute(L"INSERT INTO ReportLabel (ReportKey, OwnerId, Notes) VALUES (?, 1, ?)",
                       {ado::Variant::FromI4(key), ado::Variant::FromUtf8(notes)});
    }
    std::string error;
    auto report = CReport::FromText(kSubreportReport, "Card.xml", error);
    ASSERT_TRUE(report) << error;
    report->LogOnReportTables(conn_);
    report->GetParameterByName("ReportKey")->AddCurrentValue(4);
    report->GetParameterByName("OwnerId")->AddCurrentValue(1);
    ASSERT_TRUE(report->ReadData(error)) << error;

    CReportObject* object =
        CReport::FindReportObject(report->FindArea(kPageHeaderArea), kSubreportObject, "PageHeader", error);
    ASSERT_NE(object, nullptr) << error;
    CReport* sub = object->OpenSubreport();
    ASSERT_NE(sub, nullptr);
    CReportObject* headerText =
        CReport::FindReportObject(sub->FindArea(kDetailArea), kTextObject, "HeaderText", error);
    ASSERT_NE(headerText, nullptr) << error;
    headerText->SetText("Ulvo Kitchens");

    CReportRenderer renderer(*report);
    renderer.Paginate();
    CRecordingPaintDevice device(QSize(renderer.GetPageWidth(), renderer.GetPageHeight()), kTwipDpi);
    {
        QPainter painter(&device);
        renderer.RenderPage(painter, 0, kTwipDpi);
    }
    const auto& texts = device.GetTexts();
    const auto find = [&](const QString& wanted) {
        return std::find_if(texts.begin(), texts.end(),
                            [&](const RecordedText& t) { return t.text == wanted; });
    };
    ASSERT_NE(find("Ulvo Kitchens"), texts.end());
    ASSERT_NE(find("Keep refrigerated"), texts.end());
    EXPECT_EQ(find("Other report"), texts.end());
    EXPECT_EQ(find("Company Header"), texts.end());
    // Inside the object's place: margin 720 + left 1000, top 720 + 100.
    EXPECT_GE(find("Ulvo Kitchens")->origin.x(), 1720);
    EXPECT_GT(find("Ulvo Kitchens")->origin.y(), 820);
    EXPECT_LT(find("Keep refrigerated")->origin.y(), 820 + 1000);

    sub->FindArea(kDetailArea)->Sections[0]->Suppress = true;
    CRecordingPaintDevice hidden(QSize(renderer.GetPageWidth(), renderer.GetPageHeight()), kTwipDpi);
    {
        QPainter painter(&hidden);
        renderer.RenderPage(painter, 0, kTwipDpi);
    }
    for (const auto& text : hidden.GetTexts())
        EXPECT_NE(text.text, "Ulvo Kitchens");
}

KORVANA_ON_BOTH_BACKENDS(ReportSubreportTest);

} // namespace
