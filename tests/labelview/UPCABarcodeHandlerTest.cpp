#include "labelview/UPCABarcodeHandler.h"
#include "labelpage/PrinterPageMetrics.h"
#include "platform/gdi/PrintDC.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gdi;

namespace {

constexpr int kUnitsPerInch = 1440;

// A 600-dpi printer with US Letter paper.
PrinterPageInfo LetterPrinter()
{
    PrinterPageInfo info;
    info.dpiX = info.dpiY = 600;
    info.physicalSize = SIZE{5100, 6600};
    info.printingOffset = POINT{150, 150};
    info.horzRes = 4800;
    info.vertRes = 6300;
    return info;
}

// The number-set widths of the published UPC-A tables, for digits 0 to 9:
// space, bar, space, bar in the left half (set A); bar, space, bar, space in
// the right half (set C).
const char* const kDigitWidths[] = {"3211", "2221", "2122", "1411", "1132",
                                    "1231", "1114", "1312", "1213", "3112"};

std::string Widths(char digit, bool rightHalf)
{
    std::string modules;
    bool bar = rightHalf;
    for (char width : std::string(kDigitWidths[digit - '0'])) {
        modules.append(static_cast<std::size_t>(width - '0'), bar ? '1' : '0');
        bar = !bar;
    }
    return modules;
}

// The modules of a twelve-digit code with ten-module quiet zones.
std::string ExpectedModules(const std::string& code)
{
    std::string modules = std::string(10, '0') + "101";
    for (int i = 0; i < 6; ++i)
        modules += Widths(code[static_cast<std::size_t>(i)], false);
    modules += "01010";
    for (int i = 6; i < 12; ++i)
        modules += Widths(code[static_cast<std::size_t>(i)], true);
    return modules + "101" + std::string(10, '0');
}

CBarcodeData DefaultSettings(const std::string& code, double scale = 1.0)
{
    CBarcodeData data;
    data.SetDefaults(std::string());
    std::string message;
    EXPECT_TRUE(CUPCABarcodeHandler::SetCodeFromDigits(code, data, message)) << message;
    data.SetScalingFactor(scale);
    return data;
}

void MapInches(CDC& dc)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
}

bool IsInk(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

class UPCABarcodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDpi = SetScreenDpi(96);
        m_previousSource = SetPrinterPageInfoSource(LetterPrinter);
    }
    void TearDown() override
    {
        SetPrinterPageInfoSource(std::move(m_previousSource));
        SetScreenDpi(m_previousDpi);
    }

    // Draws the bar code from (0, 0) into a white picture of dpi pixels per
    // inch as large as the given rectangle; rect receives the drawn extent.
    static QImage Draw(CUPCABarcodeHandler& handler, RECT& rect, int dpi)
    {
        const int width = rect.right * dpi / kUnitsPerInch + 1;
        const int height = rect.bottom * dpi / kUnitsPerInch + 1;
        const int screen = SetScreenDpi(dpi);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        SetScreenDpi(screen);
        CBitmap bitmap;
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, width, height));
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
        MapInches(dc);
        handler.DrawBars(dc, rect);
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
        return bitmap.GetImage().copy();
    }

    // The extent the bar code takes from (0, 0).
    static RECT Measure(CUPCABarcodeHandler& handler)
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        MapInches(dc);
        RECT rect{0, 0, 0, 0};
        handler.DrawBars(dc, rect);
        return rect;
    }

    int m_previousDpi = 0;
    PrinterPageInfoSource m_previousSource;
};

TEST_F(UPCABarcodeTest, SymbolMatchesThePublishedEncodingModuleByModule)
{
    // The line height of the codes font (Arial 9 points at 1440 units per
    // inch) shortens the code bars by half of it.
    LOGFONT codesFont;
    SetFaceName(codesFont, "Arial");
    codesFont.lfHeight = -180;
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&codesFont));
    CDC measuring;
    measuring.CreateCompatibleDC(nullptr);
    MapInches(measuring);
    measuring.SelectObject(&font);
    TEXTMETRIC metrics;
    measuring.GetTextMetrics(&metrics);
    const int th = metrics.tmHeight;

    constexpr int dpi = 720; // two units to the pixel
    const struct
    {
        const char* code;
        double scale;
        int moduleWidth; // units: the starting width over 113, truncated
    } cases[] = {
        {"012345678905", 1.0, 18},
        {"036000291452", 0.8, 14},
        {"036000291452", 2.0, 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(c.scale));
        CUPCABarcodeHandler handler(DefaultSettings(c.code, c.scale));
        RECT rect{0, 0, 0, 0};
        const RECT measured = Measure(handler);
        // Margins of 1/8 inch (180 units) round the 115 modules.
        EXPECT_EQ(measured.right, 180 + 115 * c.moduleWidth + 180);
        rect = measured;
        const QImage image = Draw(handler, rect, dpi);
        EXPECT_EQ(rect.right, measured.right);
        EXPECT_EQ(rect.bottom, measured.bottom);

        const std::string expected = ExpectedModules(c.code);
        ASSERT_EQ(expected.size(), 115u);
        const int x0 = 180;
        const int y0 = 288; // the 0.2-inch top margin
        const int bh = static_cast<int>(1.02 * c.scale * kUnitsPerInch);
        std::string drawn;
        for (int i = 0; i < 115; ++i) {
            const int x = (x0 + i * c.moduleWidth + c.moduleWidth / 2) * dpi / kUnitsPerInch;
            const int top = (y0 + 10) * dpi / kUnitsPerInch;
            drawn += IsInk(image, x, top) ? '1' : '0';
            if (expected[static_cast<std::size_t>(i)] != '1' || !IsInk(image, x, top))
                continue;
            // Guards, number system and check digit reach the middle of the
            // digits; the code bars stop at their top.
            int y = top;
            while (y < image.height() && IsInk(image, x, y))
                ++y;
            const bool shortBar = (i >= 20 && i <= 55) || (i >= 60 && i <= 94);
            const int bottom = (y0 + (shortBar ? bh - th / 2 : bh)) * dpi / kUnitsPerInch;
            EXPECT_NEAR(y, bottom, 1) << "bar of module " << i;
        }
        EXPECT_EQ(drawn, expected);
        // Nothing drawn at the left and right of the quiet zones but the two
        // outer digits.
        EXPECT_FALSE(IsInk(image, 1, (y0 + 10) * dpi / kUnitsPerInch));
    }
}

TEST_F(UPCABarcodeTest, CodesThatCannotBeReadAreRefusedNotDrawn)
{
    const struct
    {
        const char* productType;
        const char* manufacturerCode;
        const char* productCode;
        const char* refusal;
    } cases[] = {
        {"0", "12345", "", CUPCABarcodeHandler::kMissingCodesMessage},
        {"", "12345", "67890", CUPCABarcodeHandler::kMissingCodesMessage},
        {"0", "12345", "67A90", CUPCABarcodeHandler::kInvalidCodeMessage},
        {"0", "1234", "67890", CUPCABarcodeHandler::kInvalidCodeMessage},
        {"00", "12345", "67890", CUPCABarcodeHandler::kInvalidCodeMessage},
        {"0", "12345", "67890", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.productType) + "-" + c.manufacturerCode + "-" + c.productCode);
        CBarcodeData data;
        data.SetDefaults(std::string());
        data.SetProductType(c.productType);
        data.SetManufacturerCode(c.manufacturerCode);
        data.SetProductCode(c.productCode);
        EXPECT_EQ(CUPCABarcodeHandler::GetRefusal(data), c.refusal);

        CUPCABarcodeHandler handler(data);
        RECT rect{0, 0, 2880, 2160};
        const QImage image = Draw(handler, rect, 144);
        if (*c.refusal == '\0') {
            EXPECT_NE(rect.right, 2880);
            continue;
        }
        EXPECT_EQ(rect.right, 2880) << "the rectangle is left as it was";
        EXPECT_EQ(rect.bottom, 2160);
        // The message's lines, and no bar: no column holds ink taller than a
        // line of text.
        int inkRows = 0;
        int longestRun = 0;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width(); ++x)
                ink = ink || IsInk(image, x, y);
            inkRows += ink ? 1 : 0;
        }
        for (int x = 0; x < image.width(); ++x) {
            int run = 0;
            for (int y = 0; y < image.height(); ++y) {
                run = IsInk(image, x, y) ? run + 1 : 0;
                longestRun = std::max(longestRun, run);
            }
        }
        EXPECT_GT(inkRows, 0) << "the reason is shown";
        EXPECT_LT(longestRun, 144 * 12 / 72) << "no bars";
    }
}

TEST_F(UPCABarcodeTest, TwelveDigitCodesAreCheckedBeforeTheyAreTaken)
{
    CBarcodeData data;
    data.SetDefaults(std::string());
    std::string message;
    ASSERT_TRUE(CUPCABarcodeHandler::SetCodeFromDigits("036000291452", data, message)) << message;
    EXPECT_EQ(data.GetProductType(), "0");
    EXPECT_EQ(data.GetManufacturerCode(), "36000");
    EXPECT_EQ(data.GetProductCode(), "29145");
    EXPECT_EQ(data.GetCheckDigit(), "2");

    const struct
    {
        const char* digits;
        const char* reason;
    } refused[] = {
        {"036000291453", "it must be 2"}, {"012345678900", "it must be 5"}, {"03600029145", "12 digits"},
        {"0360002914520", "12 digits"},   {"03600029145a", "12 digits"},    {"", "12 digits"},
        {"03600-291452", "12 digits"},
    };
    for (const auto& r : refused) {
        message.clear();
        EXPECT_FALSE(CUPCABarcodeHandler::SetCodeFromDigits(r.digits, data, message)) << r.digits;
        EXPECT_NE(message.find(r.reason), std::string::npos) << message;
        EXPECT_EQ(data.GetBarcodeText(), "036000291452") << "a refused code changes nothing";
    }
}

TEST_F(UPCABarcodeTest, TextsAboveAndBelowFollowTheirOrientation)
{
    // Where the ink of the top text lies in the top margin, in thirds of the
    // width and in the order of its height.
    const struct
    {
        int orientation;
        int column; // 0 left, 1 centre, 2 right
        int row;    // 0 top, 1 middle, 2 bottom
    } cases[] = {
        {0, 0, 2}, {1, 0, 1}, {2, 0, 0}, {3, 1, 2}, {4, 1, 1},  {5, 1, 0},
        {6, 2, 2}, {7, 2, 1}, {8, 2, 0}, {9, 0, 0}, {-1, 0, 0},
    };
    int inkTop[3] = {-1, -1, -1};
    for (const auto& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        CBarcodeData data = DefaultSettings("036000291452");
        data.SetTopMargin(0.5); // room to tell top from bottom
        data.SetTopText("I");
        data.SetTopTextOrientation(c.orientation);
        CUPCABarcodeHandler handler(data);
        RECT rect = Measure(handler);
        const QImage image = Draw(handler, rect, 288);
        const int bandBottom = 720 * 288 / kUnitsPerInch; // y0
        int left = image.width(), right = -1, top = -1;
        for (int y = 0; y < bandBottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (IsInk(image, x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    if (top < 0)
                        top = y;
                }
        ASSERT_GE(right, 0) << "the text is drawn";
        const int centre = (left + right) / 2;
        EXPECT_EQ(centre * 3 / image.width(), c.column);
        if (c.orientation >= 0 && c.orientation <= 2)
            inkTop[c.row] = top;
    }
    EXPECT_LT(inkTop[0], inkTop[1]);
    EXPECT_LT(inkTop[1], inkTop[2]);
}

TEST_F(UPCABarcodeTest, PrintersPdfAndExportPicturesGetTheSymbol)
{
    CUPCABarcodeHandler handler(DefaultSettings("012345678905"));
    const RECT extent = Measure(handler);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A printer and a PDF file: the human-readable digits are text there.
    const QString printerPath = dir.filePath("printer.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerPath);
        CPrintDC dc(printer);
        ASSERT_GT(dc.StartDoc("bar code"), 0);
        dc.StartPage();
        MapInches(dc);
        RECT rect{720, 720, 0, 0};
        handler.DrawBars(dc, rect);
        EXPECT_EQ(rect.right - rect.left, extent.right);
        dc.EndPage();
        dc.EndDoc();
    }
    const QString pdfPath = dir.filePath("file.pdf");
    {
        CPdfDC dc(pdfPath.toStdString(), 600);
        ASSERT_GT(dc.StartDoc("bar code"), 0);
        dc.StartPage();
        MapInches(dc);
        RECT rect{0, 0, 0, 0};
        handler.DrawBars(dc, rect);
        dc.EndPage();
        dc.EndDoc();
    }
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    for (const QString& path : {printerPath, pdfPath}) {
        ASSERT_GT(QFileInfo(path).size(), 0) << path.toStdString();
        if (pdftotext.isEmpty())
            continue;
        QProcess process;
        process.start(pdftotext, {path, "-"});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        for (const char* digits : {"12345", "67890"})
            EXPECT_TRUE(text.contains(digits)) << path.toStdString() << ": " << text.toStdString();
    }

    // The export picture: the drawn extent at the export resolution, each
    // side raised to the next multiple of 4.
    handler.SetBounds(0, 0, extent.right, extent.bottom);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap exported;
    ASSERT_TRUE(handler.CreateExportBitmap(screen, exported, 300, 150));
    const int width = extent.right * 300 / kUnitsPerInch;
    const int height = extent.bottom * 150 / kUnitsPerInch;
    EXPECT_EQ(exported.GetImage().width(), (width / 4 + 1) * 4);
    EXPECT_EQ(exported.GetImage().height(), (height / 4 + 1) * 4);
    EXPECT_EQ(handler.GetBitmapSize().cx, extent.right / 2) << "the picture has 720 pixels per inch";
    // The first guard bar, at module 10 after the 1/8-inch margin.
    const int guard = (180 + 10 * 18 + 9) * 300 / kUnitsPerInch;
    EXPECT_TRUE(IsInk(exported.GetImage(), guard, height / 2));
    EXPECT_FALSE(IsInk(exported.GetImage(), 2, height / 2));

    // With its frame, the picture's edge is black.
    ASSERT_TRUE(handler.RenderBitmap(true));
    EXPECT_TRUE(IsInk(handler.GetBitmap().GetImage(), 0, handler.GetBitmapSize().cy / 2));
}

} // namespace
