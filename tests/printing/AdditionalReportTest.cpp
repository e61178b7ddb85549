// The additional reports that come with the program: every definition is
// found and names its data type and the objects the report view fills; each
// shows the rows its preparation writes for a sample recipe; the header
// picture is measured and stored.

#include "labelgen/core/PanelValues.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "persons/Person.h"
#include "platform/mfc/MessageBox.h"
#include "platform/reportengine/RecordingDevice.h"
#include "platform/reportengine/ReportRenderer.h"
#include "printing/additional/AdditionalReports.h"
#include "settings/Preferences.h"
#include "tests/printing/ReportFixture.h"
#include "tests/support/SourceTree.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

using namespace report_test;
using reportengine::CReport;

namespace {

// Takes each report along one path: Prepare opens the definition, writes its rows and reads them
// back, and Texts paginates the filled report and paints it on a device that records the texts.
// The tests compare those texts, the rows in the database, or the messages shown when a report is
// refused. The fixture records messages for the whole test, so a successful case can end by
// checking that there were none. Pictures and definitions are tested without the database.
constexpr int kTwipDpi = 1440;

// The data type each shipped definition declares.
const std::map<std::string, int> kShipped = {
    {"Recipe Spreadsheet", 1}, {"Analysis", 2},     {"Nutrient by Ingredient", 3}, {"Nutrition Card", 4},
    {"Profile Comparison", 5}, {"DairyDensity", 6}, {"MyPlate Food Groups", 7},    {"ProteinQuality", 8}};

// Drops the folder and the last extension: ":/reports/AdditionalReports/Recipe/Nutrition Card.xml"
// gives "Nutrition Card". Dots earlier in the name would be kept.
std::string BaseName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

std::string ShippedPath(const std::string& name)
{
    return ":/reports/AdditionalReports/Recipe/" + name + ".xml";
}

// Answers every message box, keeping its text.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        // Keeps the address of this object, which is why copying is ruled out below and the
        // destructor takes the handler out.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            texts.push_back(request.text);
            return mfc::IDOK;
        });
    }
    ~MessageRecorder() { mfc::SetMessageBoxHandler({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> texts;
};

TEST(AdditionalReportDefinitions, EveryShippedReportIsFoundAndCarriesWhatTheViewFills)
{
    std::map<std::string, int> found;
    for (const std::string& path : FindAdditionalReports(2)) {
        CReportRuntime runtime;
        MessageRecorder messages;
        ASSERT_EQ(runtime.OpenReport(path), 1) << path << (messages.texts.empty() ? "" : messages.texts[0]);
        // Collected in a map and compared whole after the loop, so an absent report, an extra one
        // and a wrong data type all make the test fail.
        found[BaseName(path)] = runtime.GetDataType();
        CReport& report = *runtime.GetReport();
        std::string error;
        // The header's objects do not lie in the page header itself but in the detail area of a
        // subreport placed there, so the search goes through two levels.
        reportengine::CReportObject* header =
            CReport::FindReportObject(report.FindArea(reportengine::kPageHeaderArea),
                                      reportengine::kSubreportObject, "PageHeader", error);
        // An ASSERT, because the next line uses the pointer.
        ASSERT_NE(header, nullptr) << path << error;
        reportengine::CReportArea* body = header->OpenSubreport()->FindArea(reportengine::kDetailArea);
        EXPECT_NE(CReport::FindReportObject(body, reportengine::kTextObject, "HeaderText", error), nullptr)
            << path;
        EXPECT_NE(CReport::FindReportObject(body, reportengine::kBlobFieldObject, "HeaderBitmap", error),
                  nullptr)
            << path;
        for (const char* name : {"DataDate", "DataTime", "PageNofM"}) {
            EXPECT_NE(CReport::FindReportObject(report.FindArea(reportengine::kPageFooterArea),
                                                reportengine::kFieldObject, name, error),
                      nullptr)
                << path << " " << name;
        }
        for (const char* parameter : {"ReportKey", "OwnerId", "DocumentType", "NumberOfDays"})
            EXPECT_NE(report.GetParameterByName(parameter), nullptr) << path << " " << parameter;
    }
    EXPECT_EQ(found, kShipped);
    std::vector<std::string> person;
    for (const std::string& path : FindAdditionalReports(3))
        person.push_back(BaseName(path));
    EXPECT_EQ(person, std::vector<std::string>{"MyPyramid"});
}

class AdditionalReportTest : public AdditionalReportRequestTest
{
protected:
    // Opens the shipped report, writes its rows and reads them back.
    bool Prepare(const std::string& name, CAdditionalReportData& data)
    {
        data.ReportPath = ShippedPath(name);
        data.Report = std::make_unique<CReportRuntime>();
        // Given before the definition is opened, so that the runtime has its database by the time
        // the rows are read.
        data.Report->SetConnection(conn_);
        if (data.Report->OpenReport(data.ReportPath) != 1)
            return false;
        // Has to be set before the rows are written: the data type is part of the key under which
        // they are stored and later read.
        data.DataType = data.Report->GetDataType();
        // Any result other than 1 means the report was refused. This returns false without failing
        // the test, because some tests expect exactly that and then look at the message.
        if (UpdateReportData(request_, data) != 1)
            return false;
        std::string error;
        // No test expects the reading to fail, so here, unlike in the steps above, a failure is
        // reported at once with its reason.
        const bool read = data.Report->GetReport()->ReadData(error);
        EXPECT_TRUE(read) << error;
        return read;
    }

    // Every text of every page.
    static std::vector<std::string> Texts(CReport& report)
    {
        reportengine::CReportRenderer renderer(report);
        // Comes first, since the page count used below is the result of dividing the report into
        // pages.
        renderer.Paginate();
        // Page sizes are in twips, 1440 to the inch. A device of 1440 dots per inch makes one
        // device unit equal one twip, so nothing is scaled or rounded on the way.
        reportengine::CRecordingPaintDevice device(QSize(renderer.GetPageWidth(), renderer.GetPageHeight()),
                                                   kTwipDpi);
        std::vector<std::string> texts;
        for (int page = 0; page < renderer.GetPageCount(); ++page) {
            QPainter painter(&device);
            renderer.RenderPage(painter, page, kTwipDpi);
            // The painter is finished before the page's texts are read and before the device moves
            // on.
            painter.end();
            for (const auto& text : device.TextsOnPage(page))
                texts.push_back(text.text.toStdString());
            // Moves the recorder to its next page, so that its page numbers stay level with those
            // of the renderer.
            device.NewPage();
        }
        return texts;
    }

    // A member, so it is in place before SetUp runs and records until the fixture is destroyed.
    MessageRecorder messages_;
};

struct ShownCase
{
    const char* report;
    std::vector<std::string> texts;
};

// The expected texts are a selection, not the whole page. The Nutrition Card is not among the
// cases, because it needs label options that this recipe does not have; it has tests of its own
// below.
TEST_P(AdditionalReportTest, EachReportShowsTheRowsWrittenForTheRecipe)
{
    // The two fat figures of the analysis belong together: 42.0 g in the recipe's 250 g are 42 /
    // 250 x 100 = 16.8 g per 100 g.
    const std::vector<ShownCase> cases = {
        {"Recipe Spreadsheet",
         {"Recipe Spreadsheet", "Flour", "Butter", "Fat (g)", "Prot (g)", "200", "40.0"}},
        {"Analysis", {"Nutrient Analysis", "Fat (g)", "42.0", "16.8", "Protein (g)", "Chill before baking"}},
        {"Nutrient by Ingredient", {"Nutrient by Ingredient", "Flour", "Butter", "Prot (g)"}},
        {"Profile Comparison", {"Profile Comparison", "Protein (g)", "20.5"}},
        {"DairyDensity", {"Dairy Density Values", "42.0", "32.0", "250.0"}},
        {"MyPlate Food Groups", {"Grains Intake", "7.0 oz equivalent", "3 oz equivalent", "Dairy Intake"}},
        {"ProteinQuality", {"Histidine", "24.4", "Methionine + Cystine", "156"}},
    };
    // The single-nutrient report shows the nutrient its window shows.
    request_.SingleNutrientKey = kProtein;
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.report);
        CAdditionalReportData data;
        ASSERT_TRUE(Prepare(c.report, data));
        const std::vector<std::string> texts = Texts(*data.Report->GetReport());
        if (std::string(c.report) == "Nutrient by Ingredient") {
            // That nutrient alone, not the others to view.
            EXPECT_EQ(std::find(texts.begin(), texts.end(), "Fat (g)"), texts.end());
        }
        std::vector<std::string> expected = c.texts;
        // Every one of these reports must also print the name of the recipe.
        expected.push_back("Shortbread");
        for (const std::string& text : expected)
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
        // The rows are those of (recipe key + data type, owner).
        EXPECT_EQ(Count(L"ReportDocumentRecipe", kRecipeKey + data.DataType), 1);
    }
    // Checked once after all cases: none of the reports may have shown a message.
    EXPECT_EQ(messages_.texts, std::vector<std::string>{});
}

// The shipped spreadsheet prints every nutrient column of the view, not only
// those that fit across one landscape page: the rest follow on pages beside,
// each with the ingredient names.
TEST_P(AdditionalReportTest, SpreadsheetPrintsEveryNutrientColumn)
{
    // Only the beginnings of the headings, because the printed ones go on with a unit, as in "Fat
    // (g)".
    const std::vector<std::string> names = {
        "Prot",   "Fat",        "Water",         "Cystine",   "Histidine",  "Isoleucine", "Leucine",
        "Lysine", "Methionine", "Phenylalanine", "Threonine", "Tryptophan", "Tyrosine",   "Valine"};
    // Fourteen keys, one for each name above, so that the columns cannot all fit on one page.
    request_.NutrientKeys = {kProtein, kFat, kMoisture, 96, 99, 100, 101, 102, 103, 104, 107, 108, 109, 110};
    CAdditionalReportData data;
    ASSERT_TRUE(Prepare("Recipe Spreadsheet", data));
    CReport& report = *data.Report->GetReport();
    reportengine::CReportRenderer renderer(report);
    renderer.Paginate();
    // Amount, measure and 14 nutrients: 16 columns, 10 to a landscape page.
    EXPECT_EQ(renderer.GetPageWidth(), 15840);
    // 16 columns at 10 to a page leave 6 for a second page beside the first.
    EXPECT_EQ(renderer.GetPagesAcross(), 2);
    const std::vector<std::string> texts = Texts(report);
    for (const std::string& name : names) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        const auto heading = std::find_if(texts.begin(), texts.end(),
                                          [&](const std::string& text) { return text.rfind(name, 0) == 0; });
        EXPECT_NE(heading, texts.end()) << name;
    }
    // One "Butter" for each page, the pages beside included: a page showing only nutrients would
    // not say whose values they are.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Butter"), renderer.GetPageCount());
}

// Without a nutrient to show, the single-nutrient report asks for one
// rather than print the recipe's name alone.
TEST_P(AdditionalReportTest, SingleNutrientWithoutANutrientAsksForOne)
{
    // The value -1 stands for no nutrient chosen.
    request_.SingleNutrientKey = -1;
    CAdditionalReportData data;
    EXPECT_FALSE(Prepare("Nutrient by Ingredient", data));
    EXPECT_EQ(messages_.texts,
              std::vector<std::string>{
                  "Choose the nutrient to show in the Single Nutrient window, then open this report again."});
}

TEST_P(AdditionalReportTest, RecipeCardOfARecipeWithoutLabelOptionsFails)
{
    CAdditionalReportData data;
    EXPECT_FALSE(Prepare("Nutrition Card", data));
    EXPECT_EQ(
        messages_.texts,
        std::vector<std::string>{"Failed to update label data for reason: The recipe has no label options."});
}

// The card prints the recipe's label panel: its lines the flour and the
// butter hold no value of (neither has calories) are asked about before the
// card prints, naming both foods; the protein they both hold is not.
TEST_P(AdditionalReportTest, RecipeCardAsksAboutThePanelLinesItsFoodsDoNotHold)
{
    // The recipe takes over the option from the released pointer. This is the one difference from
    // the test above, where the card is refused.
    recipe_->SetLabelOption(CreateLabelOption(0, 1).release());
    CAdditionalReportData data;
    ASSERT_TRUE(Prepare("Nutrition Card", data));
    // An ASSERT, because the first fault is used further down to check the question.
    ASSERT_FALSE(data.PanelValueFaults.empty());
    bool calories = false;
    for (const std::string& fault : data.PanelValueFaults) {
        // The quotes belong to the search, so it finds the caption alone and not the word inside
        // another text.
        EXPECT_EQ(fault.find("\"Protein\""), std::string::npos) << fault;
        // Stays true once a fitting line is found. One and the same fault must both start with the
        // caption and name the two foods.
        calories =
            calories || (fault.starts_with("\"Calories\"") &&
                         fault.find(" printed without a value: \"Flour\" and \"Butter\" have no value of") !=
                             std::string::npos);
    }
    EXPECT_TRUE(calories) << ::testing::PrintToString(data.PanelValueFaults);
    const std::string question =
        PanelFaultsQuestion(data.PanelCaptionFaults, data.PanelValueFaults, "Print anyway?");
    // The first value fault has to follow directly after the heading and its line break.
    EXPECT_NE(question.find("The label's panel prints values its foods' data does not hold:\n" +
                            data.PanelValueFaults.front()),
              std::string::npos)
        << question;
    EXPECT_TRUE(question.ends_with("\n\nPrint anyway?")) << question;
}

// A picture file of the size and resolution (pixels per metre; 0 for none).
std::string WritePicture(const QTemporaryDir& folder, const char* name, int width, int height, int perMetre)
{
    // The resolution cannot be left out when the picture is written this way, so a picture without
    // one is first saved with 1 dot per metre and its header is then changed. That step knows only
    // the BMP layout, so 0 may be used only with a .bmp name.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.setDotsPerMeterX(perMetre > 0 ? perMetre : 1);
    picture.setDotsPerMeterY(perMetre > 0 ? perMetre : 1);
    const QString path = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(picture.save(path));
    if (perMetre == 0) {
        // A BMP whose header gives no resolution.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // A BMP starts with a file header of 14 bytes. In the info header after it the horizontal
        // resolution lies at byte 24 and the vertical one at 28, four bytes each, so the file's
        // bytes 38 to 45 are set to zero.
        for (int at : {14 + 24, 14 + 28})
            std::fill_n(bytes.begin() + at, 4, '\0');
        // Reading moved the position to the end, and writing there would append a second picture
        // instead of replacing the first.
        file.seek(0);
        file.write(bytes);
    }
    return path.toStdString();
}

// The width and height are in pixels and the last two fields are the result expected in twips;
// perMetre 0 stands for a file that gives no resolution.
struct PictureCase
{
    const char* name;
    int width, height, perMetre;
    bool overrideSize;
    int widthTwips, heightTwips;
};

// The size is pixels / dots per inch x 1440. 3780 dots per metre x 0.0254 are about 96 per inch,
// so 96 by 48 pixels give 1 by 0.5 inches, or 1440 by 720 twips. The override ignores the pixels:
// 2.5 x 1440 = 3600 and 0.75 x 1440 = 1080.
TEST(AdditionalReportHeader, PictureIsMeasuredInTwips)
{
    QTemporaryDir folder;
    const std::vector<PictureCase> cases = {
        {"plain.bmp", 96, 48, 3780, false, 1440, 720},    // 96 dots per inch
        {"bare.bmp", 72, 36, 0, false, 1440, 720},        // no resolution: 72 dots per inch
        {"override.bmp", 96, 48, 3780, true, 3600, 1080}, // the settings' 2.5 by 0.75 inches
        {"logo.png", 192, 96, 3780, false, 2880, 1440},   // stored as a BMP
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPreferences prefs;
        // The sizes below are filled in for every case but count only when this is 1, so the other
        // cases also show that they are ignored when it is 0.
        prefs.AdditionalRptsOverrideHeaderBitmapSize = c.overrideSize ? 1 : 0;
        prefs.AdditionalRptsOverrideHeaderBitmapInchWidth = 2.5;
        prefs.AdditionalRptsOverrideHeaderBitmapInchHeight = 0.75;
        ado::ByteArray bytes;
        // Starts at -1, a value no measurement gives, so a result that was not written would be
        // noticed.
        int width = -1, height = -1;
        ASSERT_TRUE(ReadReportHeaderBitmap(WritePicture(folder, c.name, c.width, c.height, c.perMetre), prefs,
                                           bytes, width, height));
        EXPECT_EQ(width, c.widthTwips);
        EXPECT_EQ(height, c.heightTwips);
        ASSERT_GT(bytes.size(), 2u);
        // A BMP file begins with the letters "BM". For the PNG this shows that the picture was
        // converted and not copied as it was.
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "BM");
    }
    ado::ByteArray bytes;
    int width = -1, height = -1;
    EXPECT_FALSE(ReadReportHeaderBitmap(folder.filePath("missing.bmp").toStdString(), CPreferences(), bytes,
                                        width, height));
    // A file that cannot be read sets the width to 0; the -1 from before the call does not
    // survive.
    EXPECT_EQ(width, 0);
}

TEST_P(AdditionalReportTest, HeaderPictureIsStoredWithTheReport)
{
    QTemporaryDir folder;
    // Both the switch and the path are set, and the folder must last until the rows are written,
    // since the file is read during Prepare.
    prefs_.AdditionalRptsHdrShowBitmap = 1;
    prefs_.AdditionalRptsHdrBmpFilepath = WritePicture(folder, "header.bmp", 96, 48, 3780);
    CAdditionalReportData data;
    ASSERT_TRUE(Prepare("Analysis", data));
    EXPECT_EQ(data.HeaderPictureWidth, 1440);
    EXPECT_EQ(data.HeaderPictureHeight, 720);
    // The picture is stored under the same key as the other rows of the analysis, the recipe key
    // plus its data type 2.
    EXPECT_EQ(Count(L"ReportImage", kRecipeKey + 2), 1);
    EXPECT_EQ(Rows(L"ReportImage", kRecipeKey + 2, {L"ImageEnum"}, L"ImageEnum"),
              std::vector<std::string>{"1"});
}

TEST_P(AdditionalReportTest, PersonMyPlateReportShowsThePersonAndTheFoodGroups)
{
    CPerson anna(CItemKey(2'000'300, 1, CPerson::kDataType));
    ASSERT_TRUE(anna.CreateLists());
    anna.MakeUserItem();
    anna.SetFirstName("Anna");
    anna.GetProfile().Set(-1, 30.7, 170, 62.5, 1, 2, 0);
    // The request describes either a recipe or a person, so the fixture's recipe is taken out
    // first.
    request_.Recipe = nullptr;
    request_.Person = &anna;
    std::unique_ptr<CAdditionalReportView> view =
        OpenAdditionalReport(":/reports/AdditionalReports/Person/MyPyramid.xml", request_);
    ASSERT_NE(view, nullptr);
    // The key is that of the person, 2'000'300, plus the report's data type 7. The age 30.7 is cut
    // to 30 whole years, and 170 cm are 66.9 inches, cut to 66, which is 5 ft. 6 in.
    EXPECT_EQ(Rows(L"ReportDocumentPerson", 2'000'307, {L"Name", L"Age", L"Height"}),
              std::vector<std::string>{"Anna | All Days|30 yrs.|5 ft. 6 in."});
    EXPECT_EQ(Count(L"ReportDetails", 2'000'307), 5);
    const std::vector<std::string> texts = Texts(*view->GetRuntime()->GetReport());
    // An empty diet log gives no food-group amounts: the rows say so rather
    // than show a measured 0.
    for (const char* text : {"Anna | All Days", "Grains Intake", "No group data", "30 yrs."})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    EXPECT_EQ(messages_.texts, std::vector<std::string>{});
    // Closed here, while the person it shows still exists.
    view.reset();
    // The person is local to this test, so the fixture's request must not keep pointing to it.
    request_.Person = nullptr;
}

// The file's lines (CR LF or LF), without the line ends.
std::vector<std::string> GoldenLines(const char* name)
{
    QFile file(QString::fromStdString(korvana::test::SourcePath("/tests/printing/golden/")) +
               QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    std::vector<std::string> lines;
    // Splitting at the line feed leaves the carriage return of a CR LF file on each line, and it
    // is cut off here, so both kinds of file give the same list.
    for (const QByteArray& line : file.readAll().split('\n'))
        lines.push_back(line.endsWith('\r') ? line.chopped(1).toStdString() : line.toStdString());
    // A line feed at the very end leaves an empty last piece: "a", "b" and "" for a file of two
    // lines. Just one is dropped, so a blank line that really stands at the end is kept.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

TEST_P(AdditionalReportTest, AnalysisRowsAndPageEqualTheHandWrittenFiles)
{
    // Four servings of 62.5 g: the amounts are those of one serving. The
    // statements stay empty: no statement builder is installed here and the
    // fixture's foods carry no statements of their own.
    recipe_->GetPropertyByYieldKey(1)->AddMeasure(4, CRecipe::kServingMeasure, -1, false, false);
    // Date and time would differ on every run, so the page could not be compared with a fixed
    // file. The footer is left without its page number as well.
    prefs_.AdditionalRptsFooterShowDate = 0;
    prefs_.AdditionalRptsFooterShowTime = 0;
    prefs_.AdditionalRptsFooterShowPageNum = 0;
    std::unique_ptr<CAdditionalReportView> view = OpenAdditionalReport(ShippedPath("Analysis"), request_);
    ASSERT_NE(view, nullptr);
    const long key = kRecipeKey + 2;
    // The name of each table stands before its rows, so a difference in the list shows at once
    // which table it belongs to.
    std::vector<std::string> rows = {"ReportDocumentRecipe"};
    for (const std::string& row : Rows(L"ReportDocumentRecipe", key, {L"Name", L"ServingSize", L"Weight"}))
        rows.push_back(row);
    rows.push_back("ReportAnalysis");
    for (const std::string& row :
         Rows(L"ReportAnalysis", key,
              {L"Description", L"NutrientKey", L"NutrientType", L"DisplayValue", L"Per100gValue",
               L"LabelValue", L"LabelPercent", L"RDI", L"PercentRDI"}))
        rows.push_back(row);
    rows.push_back("ReportLabel");
    for (const std::string& row :
         Rows(L"ReportLabel", key, {L"Notes", L"IngredientStatement", L"AllergenStatement"}))
        rows.push_back(row);
    // Compared as whole lists: the order of the rows, their number and every formatted value have
    // to agree with the file.
    EXPECT_EQ(rows, GoldenLines("analysis-rows.txt"));
    // Unlike the test of all reports, this one compares every text of the page in the order it is
    // painted, so moving or adding a text in the definition also means changing the file.
    EXPECT_EQ(Texts(*view->GetRuntime()->GetReport()), GoldenLines("analysis-page.txt"));
    EXPECT_EQ(messages_.texts, std::vector<std::string>{});
}

KORVANA_ON_BOTH_BACKENDS(AdditionalReportTest);

} // namespace
