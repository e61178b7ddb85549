#include "cli/korvana-label/ToolOutput.h"

#include "cli/korvana-label/LabelToolCommand.h"
#include "platform/gdi/PrintDC.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>

#include <charconv>
#include <cmath>

namespace korvana::label {

std::optional<int> ParseInteger(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

void MapInches(gdi::CDC& dc)
{
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
    dc.SetViewportExt(dc.GetDeviceCaps(gdi::LOGPIXELSX), dc.GetDeviceCaps(gdi::LOGPIXELSY));
}

int WritePicture(long width, long height, int dpi, const std::string& path,
                 const std::function<void(gdi::CDC&)>& draw)
{
    const auto pixels = [dpi](long units) {
        return static_cast<int>(std::ceil(static_cast<double>(units) * dpi / kUnitsPerInch));
    };
    const int pixelWidth = pixels(width);
    const int pixelHeight = pixels(height);
    // A memory context of the picture's resolution.
    const int screenDpi = gdi::SetScreenDpi(dpi);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    gdi::SetScreenDpi(screenDpi);
    gdi::CBitmap bitmap;
    if (bitmap.CreateCompatibleBitmap(&dc, pixelWidth, pixelHeight))
        dc.SelectObject(&bitmap);
    if (dc.GetCurrentBitmap() != &bitmap)
        return ReportFailure("cannot make a picture of " + std::to_string(pixelWidth) + " by " +
                             std::to_string(pixelHeight) + " pixels");
    dc.FillSolidRect(RECT{0, 0, pixelWidth, pixelHeight}, RGB(255, 255, 255));
    MapInches(dc);
    draw(dc);
    dc.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    dc.DeleteDC();

    QImage image = bitmap.GetImage();
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    if (!image.save(QString::fromStdString(path), "PNG"))
        return ReportFailure("cannot write the picture " + path);
    return 0;
}

int WritePdfPage(long width, long height, const std::string& title, const std::string& path,
                 const std::function<void(gdi::CDC&)>& draw)
{
    const QPageLayout layout(QPageSize(QSizeF(static_cast<double>(width) / kUnitsPerInch,
                                              static_cast<double>(height) / kUnitsPerInch),
                                       QPageSize::Inch, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    {
        gdi::CPdfDC dc(path, 1200, layout);
        if (dc.StartDoc(title) <= 0 || dc.StartPage() <= 0)
            return ReportFailure("cannot write the PDF file " + path);
        MapInches(dc);
        draw(dc);
        dc.EndPage();
        if (dc.EndDoc() <= 0)
            return ReportFailure("cannot write the PDF file " + path);
    }
    const QFileInfo written(QString::fromStdString(path));
    if (!written.exists() || written.size() == 0)
        return ReportFailure("cannot write the PDF file " + path);
    return 0;
}

} // namespace korvana::label
