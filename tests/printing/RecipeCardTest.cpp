// The recipe card of a stored recipe with label options: its preparation
// draws the nutrition-facts panel of the recipe's label, stores it with the
// report, and the view sizes the card's picture to the panel; a panel that
// prints a caption without its value is asked about before the card prints.

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/types/Codes.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/reportengine/RecordingDevice.h"
#include "platform/reportengine/ReportRenderer.h"
#include "printing/additional/AdditionalReports.h"
#include "settings/Preferences.h"
#include "tests/printing/StoredRecipeFixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr long kOwner = 5;

// Adds nothing to its base; it gives these tests a suite name of their own.
class RecipeCardTest : public StoredRecipeDatabase
{
};

TEST_P(RecipeCardTest, TheCardOfAStoredRecipeShowsItsPanel)
{
    // The handler answers in place of a message box, so no window waits for a user, and keeps each
    // text. The list has to be empty at the end: preparing this card must raise no message.
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    std::unique_ptr<CRecipe> recipe = StoreButterRecipe("Butter Card");
    ASSERT_NE(recipe, nullptr);
    CPreferences prefs;
    // With the header's bitmap off, an image found on the page later is not the one from the
    // header.
    prefs.AdditionalRptsHdrShowBitmap = 0;
    CAdditionalReportRequest request;
    request.Connection = conn_;
    // The request holds bare pointers to the recipe and the preferences, so both have to outlive
    // the view, which the inner block ends first.
    request.Recipe = recipe.get();
    request.OwnerId = kOwner;
    request.Preferences = &prefs;
    request.DocumentTitle = recipe->GetName();
    request.NutrientKeys = {0, 17}; // calories, total fat
    {
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReport(":/reports/AdditionalReports/Recipe/Nutrition Card.xml", request);
        ASSERT_NE(view, nullptr);

        // The stored panel, a BMP, and the card's picture of its size.
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_, L"SELECT ImageData FROM ReportImage WHERE ReportKey=? AND OwnerId=? AND ImageEnum=2",
            ado::adLockReadOnly,
            {ado::Variant::FromI4(recipe->GetKey() + 4), ado::Variant::FromI4(static_cast<int>(kOwner))});
        // The report's rows are looked up under the recipe's key plus 4. No row here means that
        // opening the card stored no panel.
        ASSERT_FALSE(rs->GetEndOfFile());
        const ado::ByteArray bytes = rs->GetValue(L"ImageData").Bytes();
        QImage panel;
        // Naming the format makes the load fail for data that is not a BMP, instead of letting Qt
        // guess.
        ASSERT_TRUE(panel.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
        reportengine::CReport& report = *view->GetRuntime()->GetReport();
        std::string error;
        reportengine::CReportObject* holder = report.FindObjectByName("NutritionFactsSubreport");
        ASSERT_NE(holder, nullptr);
        // The picture belongs to the subreport, so it is searched for there and not in the main
        // report.
        reportengine::CReportObject* blob = holder->OpenSubreport()->FindObjectByName("NutritionFactsBlob");
        ASSERT_NE(blob, nullptr);
        // The picture keeps the panel's proportions, and its subreport holds it whole.
        ASSERT_GT(blob->Width, 0);
        // The picture and the bitmap are measured in different units, so their ratios of height to
        // width are compared and not their sizes. The width was checked above, which keeps the
        // division from dividing by zero.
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
        // Each row becomes one text of key, type, value and percent, so a single comparison checks
        // the values, their order and the number of rows.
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
        // Calories have a value of 100 and no percent, which leaves the end of the first text
        // empty; total fat has 11 and 17 percent.
        EXPECT_EQ(rows, (std::vector<std::string>{"0|2|100|", "17|2|11|17"}));

        // The first page draws the panel and names the recipe.
        reportengine::CReportRenderer renderer(report);
        renderer.Paginate();
        // At 1440 units an inch, one unit of the device is one twip, the unit of the page size, so
        // positions are recorded without scaling.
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
    // The handler refers to the local list of messages, so it must be removed before that list
    // goes.
    mfc::SetMessageBoxHandler({});
    // The view is already gone here, so the request can let go of its share of the connection.
    request.Connection.reset();
    EXPECT_EQ(messages, std::vector<std::string>{});
}

// A word pdftotext reads off the printed page, its box in points from the
// page's top left.
struct PrintedWord
{
    int page = 0;
    QRectF box;
    QString text;
};

// Runs pdftotext with -bbox, which writes a tag for each page and one for each word with its
// corners, and turns the word tags into boxes in reading order. If the program gives no output,
// the result is empty.
std::vector<PrintedWord> ReadPrintedWords(const QString& pdf)
{
    std::vector<PrintedWord> words;
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    reader.waitForFinished(120000);
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    // One pattern matches both tags, so pages and words arrive in the order of the output. The
    // page branch has no groups, which is how the loop tells the two apart.
    const QRegularExpression pattern(QStringLiteral(
        R"re(<page |<word xMin="([^"]*)" yMin="([^"]*)" xMax="([^"]*)" yMax="([^"]*)">([^<]*)</word>)re"));
    // Starting at -1 makes the first page tag give page 0, the number the renderer uses for it as
    // well.
    int page = -1;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).isEmpty()) {
            ++page;
            continue;
        }
        words.push_back({page,
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)});
    }
    return words;
}

// One kind of label to print. Country and label type are the numbers CreateLabelOption takes; the
// name also goes into the recipe's name and the names of the kept copies.
struct PanelCase
{
    const char* name;
    int country;
    int labelType;
    bool bilingual;
};

// The card of every country's panel, printed: the panel stands whole, at its
// own proportions, inside the page, and no word of the card lies on it or on
// another word.
TEST_P(RecipeCardTest, EveryCountrysPanelStandsWholeBesideItsStatements)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        FAIL() << "pdftotext (package poppler-utils, installed by tools/install-deps) is not installed";
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<PanelCase> cases = {
        {"United States", 0, 1, false},   {"United States bilingual", 0, 1, true},
        {"Canada bilingual", 1, 1, true}, {"Mexico bilingual", 3, 1, true},
        {"Mexico", 3, 1, false},          {"Supplement facts", 0, 7, false},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The option has to be complete before StoreButterRecipe takes it over: the language
        // setting and the supplement rows are added while the test still owns it.
        std::unique_ptr<CLabelOptionStore> option = CreateLabelOption(c.country, c.labelType);
        ASSERT_NE(option, nullptr);
        option->SetBilingual(c.bilingual);
        // A supplement panel holds the rows its user lists.
        if (ulvo::IsSupplementLabelType(c.labelType)) {
            for (const int key : {0, 17, 18, 60, 2, 1, 25, 47}) {
                std::unique_ptr<CSupplementElement> element =
                    CreateSupplementElement(kSupplementStandard, key, -1);
                // The count before the element is added becomes its place, so key 0 gets 0 and key
                // 47, the eighth, gets 7. Adding first would shift each place by one.
                element->SetNutrientOrder(option->GetSupplementElementCount());
                option->AddSupplementElement(std::move(element));
            }
        }
        std::unique_ptr<CRecipe> recipe = StoreButterRecipe(std::string("Card ") + c.name, std::move(option));
        ASSERT_NE(recipe, nullptr);
        CPreferences prefs;
        prefs.AdditionalRptsHdrShowBitmap = 0;
        CAdditionalReportRequest request;
        request.Connection = conn_;
        request.Recipe = recipe.get();
        request.OwnerId = kOwner;
        request.Preferences = &prefs;
        request.DocumentTitle = recipe->GetName();
        request.NutrientKeys = {0, 17, 18, 60, 2, 1};
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReport(":/reports/AdditionalReports/Recipe/Nutrition Card.xml", request);
        ASSERT_NE(view, nullptr);
        reportengine::CReport& report = *view->GetRuntime()->GetReport();
        reportengine::CReportObject* holder = report.FindObjectByName("NutritionFactsSubreport");
        ASSERT_NE(holder, nullptr);
        reportengine::CReportObject* blob = holder->OpenSubreport()->FindObjectByName("NutritionFactsBlob");
        ASSERT_NE(blob, nullptr);
        // The subreport holds the picture whole: nothing of it is clipped.
        EXPECT_LE(blob->Left + blob->Width, holder->Width);
        EXPECT_LE(blob->Top + blob->Height, holder->Height);

        // Where the panel stands on the first page (twips), as the renderer
        // that writes the file draws it.
        reportengine::CReportRenderer renderer(report);
        renderer.Paginate();
        reportengine::CRecordingPaintDevice device(QSize(renderer.GetPageWidth(), renderer.GetPageHeight()),
                                                   1440);
        QPainter painter(&device);
        renderer.RenderPage(painter, 0, 1440);
        painter.end();
        // The last image drawn on the page is taken as the panel. If there is none the rectangle
        // stays empty, and the check below stops the test before its height is used as a divisor.
        QRectF panel;
        for (const reportengine::RecordedShape& shape : device.GetShapes()) {
            if (shape.kind == reportengine::RecordedShape::Image)
                panel = shape.bounds;
        }
        ASSERT_FALSE(panel.isEmpty()) << "no panel on the first page";
        // Its own proportions, and at its own size unless the page is too small.
        EXPECT_NEAR(panel.width() / panel.height(), static_cast<double>(blob->Width) / blob->Height, 0.01);
        // The page without its margin on each of the four sides. The check allows one twip beyond
        // it for rounding.
        const QRectF body(report.Margin, report.Margin, renderer.GetPageWidth() - 2.0 * report.Margin,
                          renderer.GetPageHeight() - 2.0 * report.Margin);
        EXPECT_TRUE(body.adjusted(-1, -1, 1, 1).contains(panel)) << "the panel runs off the page";

        // The printed page: the card's words stand off the panel and off
        // each other.
        const QString pdf = folder.filePath(QStringLiteral("card%1.pdf").arg(&c - cases.data()));
        std::string error;
        ASSERT_TRUE(view->ExportPdf(pdf.toStdString(), error)) << error;
        // The page size is in twips, so 96 / 1440 turns it into screen pixels: a page 12,240 twips
        // wide becomes 816 pixels.
        if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            // The page as the report window shows it at 100 %.
            QImage screen(QSize(renderer.GetPageWidth(), renderer.GetPageHeight()) * 96 / 1440,
                          QImage::Format_RGB32);
            QPainter onScreen(&screen);
            renderer.RenderPage(onScreen, 0, 96);
            onScreen.end();
            screen.save(QString::fromLocal8Bit(shots) +
                        QStringLiteral("/recipe-card-screen-%1.png").arg(c.name));
        }
        if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
            QFile::copy(pdf,
                        QString::fromLocal8Bit(shots) + QStringLiteral("/recipe-card-%1.pdf").arg(c.name));
        const std::vector<PrintedWord> words = ReadPrintedWords(pdf);
        // A point is 20 twips, so this brings the panel into the units of the words read from the
        // PDF; 1,440 twips become 72 points.
        const QRectF panelPoints(panel.left() / 20, panel.top() / 20, panel.width() / 20,
                                 panel.height() / 20);
        // The panel was measured on the first page, so words on later pages cannot collide with it
        // and are left out.
        std::vector<PrintedWord> first;
        for (const PrintedWord& word : words) {
            if (word.page == 0)
                first.push_back(word);
        }
        // Without this check a page with no words would pass the overlap tests below. Each caption
        // is a single word because pdftotext splits at blanks.
        for (const char* caption : {"Ingredients", "Allergens", "Claims", "Notes", "Nutrient", "Label"}) {
            EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const PrintedWord& word) {
                return word.text == caption;
            })) << caption;
        }
        // Each box is drawn in by half a point on its four sides, so words that merely touch do
        // not count as overlapping.
        for (std::size_t i = 0; i < first.size(); ++i) {
            const QRectF inner = first[i].box.adjusted(0.5, 0.5, -0.5, -0.5);
            EXPECT_FALSE(inner.intersects(panelPoints))
                << first[i].text.toStdString() << " lies on the panel";
            // Starting after i compares each pair once and never a word with itself.
            for (std::size_t j = i + 1; j < first.size(); ++j) {
                EXPECT_FALSE(inner.intersects(first[j].box.adjusted(0.5, 0.5, -0.5, -0.5)))
                    << first[i].text.toStdString() << " lies on " << first[j].text.toStdString();
            }
        }
        // The view goes first, then the request's share of the connection it was opened with.
        view.reset();
        request.Connection.reset();
    }
    mfc::SetMessageBoxHandler({});
    EXPECT_EQ(messages, std::vector<std::string>{});
}

// A card whose panel prints "Servings Per Container" without a number asks
// before it prints, with the label window's question and where the number is
// typed: No prints nothing (no printer is chosen, no file written), Yes
// writes the file. With the number typed nothing is asked.
TEST_P(RecipeCardTest, ACardWhosePanelLacksServingsPerContainerAsksBeforeItPrints)
{
    // The destructor also runs when a failed ASSERT leaves the test early, so neither handler
    // stays installed for the next test.
    struct Restore
    {
        ~Restore()
        {
            mfc::SetMessageBoxHandler({});
            mfc::SetPrintDialogRunner({});
        }
    } restore;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int dialogs = 0;
    QString target;
    // Takes the place of the print dialog: it counts the call, sends the output to a PDF at the
    // current target and answers OK. It reads target when it runs, so each case can set its own
    // file.
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
        ++dialogs;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(target);
        return mfc::IDOK;
    });
    // True when the file exists and begins like a PDF. A missing file fails to open, which gives
    // false and not an error.
    const auto written = [&target] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) && file.read(5) == QByteArray("%PDF-");
    };
    struct Case
    {
        const char* name;
        const char* perContainer;
        int answer;
        bool asked;
        bool printed;
    };
    // The last case would answer No if asked. Its file therefore gets written only if the question
    // does not come up.
    const std::vector<Case> cases = {
        {"no number, No", "", mfc::IDNO, true, false},
        {"no number, Yes", "", mfc::IDYES, true, true},
        {"number typed", "6", mfc::IDNO, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRecipe> recipe = StoreButterRecipe(std::string("Asked Card ") + c.name);
        ASSERT_NE(recipe, nullptr);
        // The number is set before the card is opened, because opening it prepares the panel. An
        // empty text stands for a number not typed.
        CLabelProxy(recipe->GetKey(), 1, CLabelProxy::kDataType, recipe.get())
            .SetServingsPerContainer(c.perContainer, 1);
        std::vector<std::string> messages;
        // Installed after the recipe is stored, so the list holds what opening and printing the
        // card say. The case's answer is given to whatever is asked.
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return c.answer;
        });
        CPreferences prefs;
        prefs.AdditionalRptsHdrShowBitmap = 0;
        CAdditionalReportRequest request;
        request.Connection = conn_;
        request.Recipe = recipe.get();
        request.OwnerId = kOwner;
        request.Preferences = &prefs;
        request.DocumentTitle = recipe->GetName();
        request.NutrientKeys = {0, 17};
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReport(":/reports/AdditionalReports/Recipe/Nutrition Card.xml", request);
        ASSERT_NE(view, nullptr);
        // Nothing has been said up to this point, so a message counted below comes from printing.
        EXPECT_EQ(messages, std::vector<std::string>{}) << "opening the card says nothing";
        target = folder.filePath(QStringLiteral("card%1.pdf").arg(&c - cases.data()));
        dialogs = 0;
        view->OnFilePrint();
        if (c.asked) {
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
            const std::string& asked = messages[0];
            // A search limited to position 0 finds the text only at the start, so this checks how
            // the message begins.
            EXPECT_EQ(asked.rfind("The label's panel prints a caption without its value:\n\"Servings Per "
                                  "Container\" is printed without its value",
                                  0),
                      0u)
                << asked;
            EXPECT_NE(asked.find(". Type the number in Label > Settings, General, Servings Per Container, or "
                                 "hide the line there with Format Options, Hide Servings Per Container.\n\n"),
                      std::string::npos)
                << asked;
            // The closing question with its two line breaks is 15 characters long.
            EXPECT_EQ(asked.substr(asked.size() - 15), "\n\nPrint anyway?") << asked;
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{});
        }
        // The question comes before the print dialog: after No the dialog must not open, and
        // otherwise it opens once.
        EXPECT_EQ(dialogs, c.printed ? 1 : 0);
        EXPECT_EQ(written(), c.printed);
        if (!c.printed) {
            // Nothing may be left in the folder, not even a hidden file. This relies on each case
            // removing its own PDF below.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        }
        QFile::remove(target);
        view.reset();
        request.Connection.reset();
    }
}

// TEST_P bodies do not run until the suite is instantiated, which is done here for both database
// backends.
KORVANA_ON_BOTH_BACKENDS(RecipeCardTest);

} // namespace
