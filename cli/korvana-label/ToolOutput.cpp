/*
 * Turns a drawing callback into a PNG picture or a one-page PDF. WritePicture and WritePdfPage
 * both call MapInches before draw, so one callback written in 1440ths of an inch serves either
 * format at its own resolution. The picture then goes through SavePng, while the page is drawn
 * inside WritePdfWhole, which supplies a temporary file name and swaps the file in afterwards.
 * Failures found here return what ReportFailure returns.
 */
#include "cli/korvana-label/ToolOutput.h"

#include "cli/korvana-label/LabelToolCommand.h"
#include "platform/gdi/PrintDC.h"
#include "platform/win/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <charconv>
#include <cmath>

namespace korvana::label {

std::optional<int> ParseInteger(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no leading space and accepts no plus sign, so " 12" and "+12" fail. "12x"
    // stops before end, and a number too large for int sets the error.
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

void MapInches(gdi::CDC& dc)
{
    // By GDI's rules the extents count only in a scalable mode, so the mode comes first. At 300
    // dpi, 1440 units then span 300 pixels.
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
    dc.SetViewportExt(dc.GetDeviceCaps(gdi::LOGPIXELSX), dc.GetDeviceCaps(gdi::LOGPIXELSY));
}

int WritePicture(long width, long height, int dpi, const std::string& path,
                 const std::function<void(gdi::CDC&)>& draw)
{
    const auto pixels = [dpi](long units) {
        // Rounding up keeps a partly covered last pixel: 1000 units at 300 dpi are 208.33 pixels,
        // so 209.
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
    // A bitmap that could not be created and one that could not be selected both show here, before
    // anything is drawn.
    if (dc.GetCurrentBitmap() != &bitmap)
        return ReportFailure("cannot make a picture of " + std::to_string(pixelWidth) + " by " +
                             std::to_string(pixelHeight) + " pixels");
    // Filled before MapInches because this rectangle is in pixels; afterwards its numbers would be
    // read as 1440ths of an inch.
    dc.FillSolidRect(RECT{0, 0, pixelWidth, pixelHeight}, RGB(255, 255, 255));
    MapInches(dc);
    draw(dc);
    dc.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    dc.DeleteDC();

    QImage image = bitmap.GetImage();
    // Qt takes the resolution in dots per meter: 300 dpi becomes 11811.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return SavePng(image, path);
}

int SavePng(const QImage& image, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first means that a failed encoding never touches the file at path.
    if (!image.save(&buffer, "PNG"))
        return ReportFailure("cannot write the picture " + path);
    std::string error;
    if (!win::WriteWholeFile(path, bytes, error))
        return ReportFailure(error);
    return 0;
}

int WritePdfWhole(const std::string& path, const std::function<bool(const std::string& written)>& write)
{
    const QString target = QString::fromStdString(path);
    int error = 0;
    const QString written = win::NewFileBeside(target, &error);
    if (written.isEmpty())
        return ReportFailure(
            win::NotWrittenText(path, win::WriteFailureReason(error), QFileInfo::exists(target)));
    // A drawing that throws leaves no half-written file beside the old one.
    bool ended = false;
    try {
        ended = write(written.toStdString());
    } catch (...) {
        QFile::remove(written);
        throw;
    }
    // When write answered false, the check fails without looking at the file's content.
    const std::string failure = win::ReplaceWhenWhole(
        written, target, [ended](QFile& file) { return ended && win::IsWholePdf(file); });
    return failure.empty() ? 0 : ReportFailure(failure);
}

int WritePdfPage(long width, long height, const std::string& title, const std::string& path,
                 const std::function<void(gdi::CDC&)>& draw)
{
    // ExactMatch keeps the given size from snapping to a nearby standard one: 12240 by 15840 units
    // stay 8.5 by 11 inches.
    const QPageLayout layout(QPageSize(QSizeF(static_cast<double>(width) / kUnitsPerInch,
                                              static_cast<double>(height) / kUnitsPerInch),
                                       QPageSize::Inch, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    return WritePdfWhole(path, [&](const std::string& written) {
        gdi::CPdfDC dc(written, 1200, layout);
        if (dc.StartDoc(title) <= 0 || dc.StartPage() <= 0)
            return false;
        MapInches(dc);
        draw(dc);
        dc.EndPage();
        return dc.EndDoc() > 0;
    });
}

} // namespace korvana::label
