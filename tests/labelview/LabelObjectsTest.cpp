// The layout objects and the report handler of the label page: objects made
// from the page layout, their rectangles at every zoom, texts, automatic
// heights, the panel's size rules, updates after a change, and the page
// drawn onto pictures and PDF files.

#include "tests/labelview/LabelPageFixture.h"

#include "labelview/LabelNutritionFacts.h"
#include "labelview/UPCABarcodeHandler.h"
#include "platform/gdi/PrintDC.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/MessageBox.h"
#include "settings/BarcodeData.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

using namespace labelview_test;

// The text pdftotext reads from the file, blanks squeezed.
std::string PdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).simplified().toStdString();
}

// Messages shown in place of boxes, restored at the end.
struct MessageRecorder
{
    MessageRecorder()
    {
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    ~MessageRecorder() { mfc::SetMessageBoxHandler({}); }
    std::vector<std::string> messages;
};

TEST_F(LabelPageTest, ObjectsAreMadeForEveryEntryOfThePageLayoutInItsOrder)
{
    CLabelViewBaseReportHandler& handler = Handler();
    const CLabelPageLayoutList& layout = *m_label->GetPageLayoutList();
    ASSERT_EQ(handler.GetObjectCount(), layout.GetCount());
    for (int i = 0; i < layout.GetCount(); ++i)
        EXPECT_EQ(handler.GetObjectAt(i)->GetObjectType(), layout.GetAt(i)->GetObjectType());
    EXPECT_NE(dynamic_cast<CLabelNutritionFacts*>(handler.FindObject(kLabelObjectLabel)), nullptr);
    EXPECT_NE(dynamic_cast<CLabelBarcode*>(handler.FindObject(kLabelObjectBarcode)), nullptr);
    EXPECT_EQ(handler.FindObject(12), nullptr);
    EXPECT_EQ(CLabelObjectFactory::CreateLabelObject(nullptr, 0, &handler), nullptr);
    EXPECT_EQ(CLabelObjectFactory::CreateLabelObject(nullptr, 12, &handler), nullptr);
}

TEST_F(LabelPageTest, PositionsAreInchesOfTheEntryAndNeverNegative)
{
    CLabelViewObject& title = *Handler().FindObject(kLabelObjectTitle);
    title.SetPosition(-0.3, 1.25, 3.0, 0.5);
    EXPECT_EQ(Entry(kLabelObjectTitle).GetLeft(), 0.0);
    EXPECT_EQ(Entry(kLabelObjectTitle).GetTop(), 1.25);
    title.SetTop(-2);
    EXPECT_EQ(title.GetTop(), 0.0);
    title.SetHidden(2);
    EXPECT_FALSE(title.IsHidden());
    title.SetHidden(1);
    EXPECT_TRUE(Entry(kLabelObjectTitle).GetHideLabelObject());
}

TEST_F(LabelPageTest, ALogicalRectangleIsTheSameAtEveryZoom)
{
    CLabelViewBaseReportHandler& handler = Handler();
    CLabelViewObject& notes = *handler.FindObject(kLabelObjectNotes);
    notes.SetPosition(1.0, 2.0, 3.0, 0.5);
    Entry(kLabelObjectNotes).SetAutoSizeHeight(false);
    std::vector<RECT> logical;
    std::vector<RECT> device;
    for (double zoom : {1.0, 2.0}) {
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        handler.SetupMapping(dc, zoom);
        RECT rect{};
        notes.Draw(dc, rect);
        logical.push_back(rect);
        dc.LPtoDP(&rect);
        device.push_back(rect);
    }
    EXPECT_EQ(logical[0], logical[1]);
    EXPECT_EQ(logical[0].right - logical[0].left, 3 * 1440);
    // On screen the paper's corner lies one margin (1/16 inch) from the view's
    // corner: 6 + 96 pixels to the notes at 100 %, twice that at 200 %.
    EXPECT_EQ(device[0].left, 102);
    EXPECT_EQ(device[1].left, 204);
    EXPECT_EQ(device[1].right - device[1].left, 2 * (device[0].right - device[0].left));
}

TEST_F(LabelPageTest, TextsComeFromTheDisplayedItemsAndTheLabelsLanguages)
{
    CStatementRecipe& second = AddItem("fig bar", "Figs, wheat flour", "Contains: wheat", 2'000'101);
    second.notes = "Keep dry.";
    m_label->SetCountryAndLabelType(0, 5); // aggregate: every item shows
    CLabelViewBaseReportHandler& handler = Handler();
    EXPECT_EQ(handler.FindObject(kLabelObjectIngredientStatement)->GetText(),
              "Oats, honey, almonds\n\nFigs, wheat flour");
    // The part before the bar is the allergen statement, the part after it
    // the additional one; a text without a bar gives the latter nothing.
    EXPECT_EQ(handler.FindObject(kLabelObjectAllergenStatement)->GetText(),
              "Contains: almonds\nContains: wheat");
    EXPECT_EQ(handler.FindObject(kLabelObjectAdditionalAllergenStatement)->GetText(), "May contain: peanuts");
    EXPECT_EQ(handler.FindObject(kLabelObjectNotes)->GetText(), "Keep dry.");
    // A label of its own declares no claims.
    EXPECT_EQ(handler.FindObject(kLabelObjectNutrientContentClaim)->GetText(), "");
    EXPECT_EQ(handler.FindObject(kLabelObjectTitle)->GetText(), "Oat Bar");
    EXPECT_FALSE(handler.FindObject(kLabelObjectDate)->GetText().empty());
    // Without its codes the bar code has nothing to draw; the number system
    // is the user's default.
    EXPECT_EQ(handler.FindObject(kLabelObjectBarcode)->GetText(), "0   ");
    EXPECT_TRUE(handler.FindObject(kLabelObjectBarcode)->IsEmpty());

    CBarcodeData code;
    std::string message;
    code.SetDefaults({});
    ASSERT_TRUE(CUPCABarcodeHandler::SetCodeFromDigits("036000291452", code, message)) << message;
    m_label->SetBarcodeData(code);
    EXPECT_EQ(handler.FindObject(kLabelObjectBarcode)->GetText(), "0 36000 29145 2");
    EXPECT_FALSE(handler.FindObject(kLabelObjectBarcode)->IsEmpty());
}

// The label's name option puts the recipe's name in front of each allergen
// sentence; a "|" in that name is the name's, not the joint of the two.
TEST_F(LabelPageTest, ARecipeNameHoldingABarStaysInEachAllergenSentence)
{
    auto& recipe = dynamic_cast<CStatementRecipe&>(*m_label->GetLabelItem(0)->GetFood());
    recipe.SetName("Oil | canola \"x\", y");
    recipe.allergens[1] = "contains Milk.|may contain Nuts.";
    m_label->GetLabelOption()->SetAllergenPrefixLowerCase(true);
    m_label->GetLabelOption()->SetAdditionalAllergenPrefixLowerCase(true);
    CLabelViewBaseReportHandler& handler = Handler();
    EXPECT_EQ(handler.FindObject(kLabelObjectAllergenStatement)->GetText(),
              "Oil | canola \"x\", y contains Milk.");
    EXPECT_EQ(handler.FindObject(kLabelObjectAdditionalAllergenStatement)->GetText(),
              "Oil | canola \"x\", y may contain Nuts.");
}

TEST_F(LabelPageTest, RecipeNameInIngredientStatementFollowsTheLabelsOption)
{
    CLabelViewObject& statement = *Handler().FindObject(kLabelObjectIngredientStatement);
    EXPECT_EQ(statement.GetText(), "Oats, honey, almonds");
    m_label->GetLabelOption()->SetIncludeRecipeNameIngredientStmt(true);
    EXPECT_EQ(statement.GetText(), "oat bar Oats, honey, almonds");
    m_label->GetLabelOption()->SetIncludeRecipeNameIngredientStmt(false);
    EXPECT_EQ(statement.GetText(), "Oats, honey, almonds");
}

TEST_F(LabelPageTest, ABilingualLabelAddsTheSecondLanguage)
{
    auto& recipe = dynamic_cast<CStatementRecipe&>(*m_label->GetLabelItem(0)->GetFood());
    recipe.ingredients[3] = "Avena, miel, almendras";
    recipe.allergens[3] = "Contiene: almendras";
    m_label->SetBilingual(true);
    ASSERT_TRUE(m_label->IsBilingual());
    const int second = m_label->GetSecondaryLanguage();
    ASSERT_EQ(second, 3);
    CLabelViewBaseReportHandler& handler = Handler();
    EXPECT_EQ(handler.FindObject(kLabelObjectIngredientStatement)->GetText(),
              "Oats, honey, almonds\n\nAvena, miel, almendras");
    EXPECT_EQ(handler.FindObject(kLabelObjectAllergenStatement)->GetText(),
              "Contains: almonds\n\nContiene: almendras");
}

// The statements print in the languages the panel prints: the label's own on
// a nutrition-facts label; on a supplement-facts label, whose options answer
// English and never bilingual whatever languages are stored, English only,
// as its panel.
TEST_F(LabelPageTest, StatementsTakeTheLanguagesOfThePanel)
{
    auto& recipe = dynamic_cast<CStatementRecipe&>(*m_label->GetLabelItem(0)->GetFood());
    recipe.ingredients[3] = "Avena, miel, almendras";
    recipe.allergens[3] = "Contiene: almendras";
    const struct
    {
        int labelType;
        const char* ingredients;
        const char* allergens;
        const char* heading;
    } cases[] = {
        {1, "Avena, miel, almendras\n\nOats, honey, almonds", "Contiene: almendras\n\nContains: almonds", ""},
        {7, "Oats, honey, almonds", "Contains: almonds", "Supplement Facts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labelType);
        m_label->SetCountryAndLabelType(0, c.labelType);
        CLabelOptionStore& options = *m_label->GetLabelOption();
        options.SetLanguage(3, 1, 0);
        options.SetLanguage(1, 2, 0);
        options.SetBilingual(true);
        m_handler.reset();
        CLabelViewBaseReportHandler& handler = Handler();
        EXPECT_EQ(handler.FindObject(kLabelObjectIngredientStatement)->GetText(), c.ingredients);
        EXPECT_EQ(handler.FindObject(kLabelObjectAllergenStatement)->GetText(), c.allergens);
        const std::string panel = handler.FindObject(kLabelObjectLabel)->GetText();
        EXPECT_NE(panel.find(c.heading), std::string::npos) << panel;
        if (c.labelType == 7) {
            EXPECT_EQ(panel.find("Datos"), std::string::npos) << panel;
        }
    }
}

// The page as the screen shows it, one pixel per 1/96 inch.
QImage PageImage(CLabelViewBaseReportHandler& handler, const std::function<void(gdi::CDC&)>& draw)
{
    const SIZE page = handler.GetPageSizeWithMargins();
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    gdi::CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, page.cx, page.cy))
        return {};
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(RECT{0, 0, page.cx, page.cy}, RGB(255, 255, 255));
    draw(dc);
    dc.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    return bitmap.GetImage();
}

// Pixels of the object's text, drawn alone where the page puts it, that the
// whole page shows light: text that another object painted over. The
// object's own dark pixels are counted in inked.
int CoveredTextPixels(CLabelViewBaseReportHandler& handler, const QImage& page, CLabelViewObject& object,
                      int& inked)
{
    const QImage alone = PageImage(handler, [&](gdi::CDC& dc) {
        handler.SetupMapping(dc, 1.0);
        RECT rect{};
        object.Draw(dc, rect);
        object.DrawContents(dc, rect, false);
    });
    int covered = 0;
    inked = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (qGray(alone.pixel(x, y)) < 80) {
                ++inked;
                covered += qGray(page.pixel(x, y)) > 170 ? 1 : 0;
            }
    return covered;
}

TEST_F(LabelPageTest, OnABilingualPageEmptyObjectsDrawNothingAndNoTextIsCovered)
{
    auto& recipe = dynamic_cast<CStatementRecipe&>(*m_label->GetLabelItem(0)->GetFood());
    recipe.ingredients[3] = "Avena, miel, almendras";
    // No vertical bar: nothing for the additional allergen statement in
    // either language.
    recipe.allergens[1] = "Contains: Milk, Eggs, Fish (cod), Crustacean shellfish (shrimp), Tree nuts "
                          "(almonds, pecans), Peanuts, Wheat, Soybeans.";
    recipe.allergens[3] = "Contiene: Leche, Huevo, Pescado (bacalao), Crustáceos (camarón), Nueces "
                          "(almendras, nueces pecanas), Cacahuates, Trigo, Soya.";
    m_label->SetBilingual(true);
    CLabelViewBaseReportHandler& handler = Handler();
    CLabelViewObject& additional = *handler.FindObject(kLabelObjectAdditionalAllergenStatement);
    EXPECT_EQ(additional.GetText(), "");
    EXPECT_TRUE(additional.IsEmpty());

    const QImage page = PageImage(handler, [&](gdi::CDC& dc) { handler.DrawAll(dc, nullptr); });
    // Every text on the page reads in full: no box, empty or not, lies over it.
    for (int type : {kLabelObjectTitle, kLabelObjectIngredientStatement, kLabelObjectAllergenStatement,
                     kLabelObjectDate}) {
        int inked = 0;
        const int covered = CoveredTextPixels(handler, page, *handler.FindObject(type), inked);
        EXPECT_GT(inked, 50) << GetObjectTypeName(type);
        EXPECT_EQ(covered, 0) << GetObjectTypeName(type);
    }
    EXPECT_TRUE(handler.GetPageFaults().empty()) << handler.GetPageFaults().front();

    // On paper both languages' allergen lines are there.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bilingual.pdf"));
    {
        gdi::CPdfDC dc(path.toStdString());
        ASSERT_GT(dc.StartDoc("Oat Bar"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        handler.PrintPage(dc);
        EXPECT_GT(dc.EndPage(), 0);
        EXPECT_GT(dc.EndDoc(), 0);
    }
    const std::string text = PdfText(path);
    for (const char* expected : {"Contains: Milk, Eggs", "Contiene: Leche, Huevo", "Soybeans.", "Soya."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in: " << text;
}

// A statement that grows with its text pushes what was planned below it
// down; when the page cannot hold the result, or a text does not fit its
// fixed frame, the page says so.
TEST_F(LabelPageTest, AGrowingStatementPushesTheObjectsBelowItOrThePageSaysItCannotHoldIt)
{
    auto& recipe = dynamic_cast<CStatementRecipe&>(*m_label->GetLabelItem(0)->GetFood());
    std::string statement = "INGREDIENTS: ";
    while (statement.size() < 2000)
        statement += "Enriched wheat flour (niacin, reduced iron, thiamin mononitrate), ";
    recipe.ingredients[1] = statement;
    recipe.notes = "Keep in a cool, dry place.";
    CLabelViewBaseReportHandler& handler = Handler();
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    handler.SetupMapping(dc, 1.0);
    handler.ArrangePage(dc);
    RECT grown{};
    handler.FindObject(kLabelObjectIngredientStatement)->Draw(dc, grown);
    EXPECT_GT(grown.bottom - grown.top, 4 * 1440) << "2,000 characters take several inches";
    for (int type :
         {kLabelObjectAllergenStatement, kLabelObjectAdditionalAllergenStatement, kLabelObjectNotes}) {
        RECT below{};
        handler.FindObject(type)->Draw(dc, below);
        EXPECT_GE(below.top, grown.bottom) << GetObjectTypeName(type);
        EXPECT_GT(handler.GetPushDown(type), 0) << GetObjectTypeName(type);
    }
    EXPECT_TRUE(handler.GetPageFaults().empty()) << handler.GetPageFaults().front();

    // Twice the text: the notes would run off the page.
    recipe.ingredients[1] = statement + statement;
    const std::vector<std::string> faults = handler.ArrangePage(dc);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.front().find("past the bottom of the printable page"), std::string::npos)
        << faults.front();

    // A frame of fixed height that cannot hold its text.
    recipe.ingredients[1] = statement;
    Entry(kLabelObjectIngredientStatement).SetAutoSizeHeight(false);
    const std::vector<std::string> cut = handler.ArrangePage(dc);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_NE(cut.front().find("The Ingredient Statement needs"), std::string::npos) << cut.front();
}

TEST_F(LabelPageTest, AFramedAutoSizedTextFollowsItsTextDownwardsOnly)
{
    CLabelViewBaseReportHandler& handler = Handler();
    auto& statement = dynamic_cast<CTextLabelObject&>(*handler.FindObject(kLabelObjectIngredientStatement));
    statement.SetPosition(0.5, 3.0, 1.0, 2.0);
    Entry(kLabelObjectIngredientStatement).SetHideLabelObjectFrame(false);
    Entry(kLabelObjectIngredientStatement).SetAutoSizeHeight(true);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    handler.SetupMapping(dc, 1.0);
    RECT given{};
    statement.CLabelViewObject::Draw(dc, given);
    RECT drawn{};
    statement.Draw(dc, drawn);
    EXPECT_EQ(drawn.left, given.left);
    EXPECT_EQ(drawn.top, given.top);
    EXPECT_EQ(drawn.right, given.right);
    // Three short words wrap to lines of 12-point text: far less than the
    // two inches given, and one inset below the last line.
    gdi::CFont font;
    ASSERT_TRUE(statement.CreateTextFont(font));
    dc.SelectObject(&font);
    // The text keeps 60 units (1/24 inch) from a shown frame, more than the
    // user's inset of 20.
    RECT text = given;
    text.left += 60;
    text.right -= 60;
    text.top += 60;
    dc.DrawText(statement.GetText(), &text, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
    EXPECT_EQ(drawn.bottom, text.bottom + 60);
    EXPECT_LT(drawn.bottom - drawn.top, 2 * 1440);
    EXPECT_GT(drawn.bottom - drawn.top, 2 * 240);
}

TEST_F(LabelPageTest, TextIsSetInTheFontOfItsEntryAtItsSizeInPoints)
{
    CLabelViewBaseReportHandler& handler = Handler();
    auto& title = dynamic_cast<CTextLabelObject&>(*handler.FindObject(kLabelObjectTitle));
    title.SetPosition(0.5, 0.5, 6.0, 0.1);
    Entry(kLabelObjectTitle).SetAutoSizeHeight(true);
    Entry(kLabelObjectTitle).SetHideLabelObjectFrame(true);
    const auto heightWith = [&](const std::string& font) {
        Entry(kLabelObjectTitle).SetFont(font);
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        handler.SetupMapping(dc, 1.0);
        RECT rect{};
        title.Draw(dc, rect);
        return rect.bottom - rect.top;
    };
    // One line of 12 points is about 12 x 20 units high, of 24 points twice
    // that; the weight and the slant come along.
    const int twelve = heightWith("Arial,12");
    const int twentyFour = heightWith("Arial,24,700,1");
    EXPECT_GT(twelve, 240);
    EXPECT_LT(twelve, 320);
    EXPECT_NEAR(twentyFour, 2 * twelve, 20);
    const LOGFONT font = title.GetFontDescription();
    EXPECT_EQ(font.lfHeight, -480);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
}

TEST_F(LabelPageTest, TheProgramSizedPanelTakesItsGeneratedSizeIntoTheLayout)
{
    m_label->SetProgramCalculatesLabelSize(true);
    Entry(kLabelObjectLabel).SetWidth(7.0);
    CLabelViewBaseReportHandler& handler = Handler();
    CLabelNutritionFacts& panel = *handler.FindPanel();
    const SIZE picture = panel.GetPanel().GetBitmapSize();
    ASSERT_GT(picture.cx, 0);
    EXPECT_DOUBLE_EQ(panel.GetWidth(), picture.cx * 2 / 1440.0);
    EXPECT_NE(Entry(kLabelObjectLabel).GetWidth(), panel.GetWidth());
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    handler.UpdateAll(&dc, -1);
    EXPECT_DOUBLE_EQ(Entry(kLabelObjectLabel).GetWidth(), panel.GetWidth());
    EXPECT_DOUBLE_EQ(Entry(kLabelObjectLabel).GetHeight(), panel.GetHeight());

    // Sized by the user, the panel keeps the size of its entry.
    m_label->SetProgramCalculatesLabelSize(false);
    Entry(kLabelObjectLabel).SetWidth(3.0);
    Entry(kLabelObjectLabel).SetHeight(5.0);
    EXPECT_DOUBLE_EQ(panel.GetWidth(), 3.0);
    EXPECT_DOUBLE_EQ(panel.GetHeight(), 5.0);
}

TEST_F(LabelPageTest, AnUpdateDropsEmptyAndHiddenObjectsButKeepsThePanel)
{
    Entry(kLabelObjectTitle).SetHideLabelObject(true);
    CLabelViewBaseReportHandler& handler = Handler();
    CLabelViewObject* panel = handler.FindObject(kLabelObjectLabel);
    ASSERT_NE(handler.FindObject(kLabelObjectNotes), nullptr);
    ASSERT_NE(handler.FindObject(kLabelObjectTitle), nullptr);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    handler.RecreateObjects(&dc);
    EXPECT_EQ(handler.FindObject(kLabelObjectNotes), nullptr);
    EXPECT_EQ(handler.FindObject(kLabelObjectTitle), nullptr);
    EXPECT_EQ(handler.FindObject(kLabelObjectBarcode), nullptr);
    EXPECT_EQ(handler.FindObject(kLabelObjectLabel), panel);
    EXPECT_NE(handler.FindObject(kLabelObjectIngredientStatement), nullptr);
}

TEST_F(LabelPageTest, ALabelKindWithoutAGeneratorIsReported)
{
    MessageRecorder recorder;
    // Mexico has no dual panel.
    m_label->SetLabelOption(new CLabelOptionMXDual);
    Handler();
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.front(), "Failed to update label");
}

TEST_F(LabelPageTest, ThePagePrintsToAPdfFileWithThePanelAndTheStatements)
{
    CBarcodeData code;
    std::string message;
    code.SetDefaults({});
    ASSERT_TRUE(CUPCABarcodeHandler::SetCodeFromDigits("036000291452", code, message)) << message;
    m_label->SetBarcodeData(code);
    CLabelViewBaseReportHandler& handler = Handler();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("label.pdf"));
    {
        gdi::CPdfDC dc(path.toStdString());
        ASSERT_GT(dc.StartDoc("Oat Bar"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        handler.PrintPage(dc);
        EXPECT_GT(dc.EndPage(), 0);
        EXPECT_GT(dc.EndDoc(), 0);
    }
    const std::string text = PdfText(path);
    for (const char* expected : {"Nutrition Facts", "Calories", "Total Fat", "Oats, honey, almonds",
                                 "Contains: almonds", "May contain: peanuts", "Oat Bar"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in: " << text;
    // The printer's metrics are those of the view again afterwards.
    EXPECT_EQ(handler.GetPageMetrics()->GetDevice().resolution.cx, 96);
}

TEST_F(LabelPageTest, ThePageDrawsOnScreenWithThePanelWhereItsEntrySaysAndBlackBars)
{
    CBarcodeData code;
    std::string message;
    code.SetDefaults({});
    ASSERT_TRUE(CUPCABarcodeHandler::SetCodeFromDigits("036000291452", code, message)) << message;
    m_label->SetBarcodeData(code);
    CLabelViewBaseReportHandler& handler = Handler();
    const SIZE page = handler.GetPageSizeWithMargins();
    EXPECT_EQ(page.cx, 816 + 12);
    EXPECT_EQ(page.cy, 1056 + 12);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    gdi::CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, page.cx, page.cy));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(RECT{0, 0, page.cx, page.cy}, RGB(128, 128, 128));
    handler.DrawAll(dc, nullptr);
    dc.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    const QImage& image = bitmap.GetImage();
    // The paper is white inside its border, grey outside it.
    EXPECT_EQ(image.pixelColor(page.cx - 2, page.cy - 2), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(page.cx / 2, page.cy - 12), QColor(Qt::white));
    // The panel's heading, bold black letters, just inside its entry's
    // corner; the paper above the panel stays white.
    const CLabelPageLayout& panel = Entry(kLabelObjectLabel);
    const int x = 6 + static_cast<int>(panel.GetLeft() * 96);
    const int y = 6 + static_cast<int>(panel.GetTop() * 96);
    const auto darkIn = [&image](int left, int top, int width, int height) {
        int dark = 0;
        for (int dx = 0; dx < width; ++dx)
            for (int dy = 0; dy < height; ++dy)
                dark += qGray(image.pixel(left + dx, top + dy)) < 100 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(darkIn(x + 4, y + 4, 150, 24), 300);
    EXPECT_EQ(darkIn(x + 4, y - 10, 150, 8), 0);
}

TEST_F(LabelPageTest, ObjectsExportAsPicturesAtTheExportResolution)
{
    CLabelViewBaseReportHandler& handler = Handler();
    CLabelViewObject& statement = *handler.FindObject(kLabelObjectIngredientStatement);
    statement.SetPosition(1, 1, 2, 0.5);
    Entry(kLabelObjectIngredientStatement).SetAutoSizeHeight(false);
    QTemporaryDir folder;
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const struct
    {
        const char* name;
        const char* written;
        const char* format;
    } cases[] = {{"a.png", "a.png", "png"},
                 {"b.bmp", "b.bmp", "bmp"},
                 {"c.tif", "c.tif", "tiff"},
                 {"d", "d.bmp", "bmp"}};
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(handler.ExportObjectImage(dc, statement, path.toStdString())) << c.name;
        QImageReader reader(folder.filePath(QString::fromLatin1(c.written)));
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(1200, 300)) << c.name;
        if (QByteArray(c.format) != "tiff") { // TIFF keeps its resolution in its own units
            EXPECT_EQ(image.dotsPerMeterX(), 23622) << c.name;
        }
    }
    // Qt writes no GIF: the export says it failed instead of writing nothing.
    EXPECT_FALSE(
        handler.ExportObjectImage(dc, statement, folder.filePath(QStringLiteral("e.gif")).toStdString()));

    // The bar code's picture is the symbol as drawn, margins and digits
    // included, at the export resolution.
    CBarcodeData code;
    std::string message;
    code.SetDefaults({});
    ASSERT_TRUE(CUPCABarcodeHandler::SetCodeFromDigits("036000291452", code, message)) << message;
    m_label->SetBarcodeData(code);
    handler.UpdateBarcode(&dc);
    CLabelViewObject& barcode = *handler.FindObject(kLabelObjectBarcode);
    const QString barcodePath = folder.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(handler.ExportObjectImage(dc, barcode, barcodePath.toStdString()));
    const QImage symbol(barcodePath);
    EXPECT_NEAR(symbol.width(), barcode.GetWidth() * 600, 8);
    EXPECT_NEAR(symbol.height(), barcode.GetHeight() * 600, 8);

    ASSERT_TRUE(handler.CopyObjectImageToClipboard(dc, statement));
    const QImage copied = mfc::GetClipboardImage();
    EXPECT_EQ(copied.size(), QSize(1200, 300));
    EXPECT_EQ(copied.dotsPerMeterX(), 23622);
    EXPECT_EQ(copied.dotsPerMeterY(), 23622);
    // The text is in the picture: dark pixels in its first line.
    int dark = 0;
    for (int x = 0; x < 1200; ++x)
        for (int y = 0; y < 100; ++y)
            dark += qGray(copied.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
    mfc::SetClipboardText(std::string());
}

} // namespace
