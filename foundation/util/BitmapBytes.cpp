#include "foundation/util/BitmapBytes.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

// The picture in a format whose scan lines hold the BMP pixel layout of its depth.
QImage ToBmpLayout(const QImage& picture, int& bits)
{
    switch (picture.depth()) {
    case 1:
        bits = 1;
        return picture.convertToFormat(QImage::Format_Mono);
    case 8:
        bits = 8;
        return picture.format() == QImage::Format_Indexed8 ? picture
                                                           : picture.convertToFormat(QImage::Format_Indexed8);
    case 16:
        bits = 16;
        return picture.convertToFormat(QImage::Format_RGB555);
    case 24:
        bits = 24;
        return picture.convertToFormat(QImage::Format_BGR888);
    default:
        bits = 32;
        return picture.convertToFormat(QImage::Format_RGB32);
    }
}

} // namespace

bool SaveBitmapToBytes(const QImage& picture, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (picture.isNull()) {
        return false;
    }
    int bits = 0;
    const QImage image = ToBmpLayout(picture, bits);
    const int width = image.width();
    const int height = image.height();

    std::size_t infoSize = 40;
    if (bits == 16 || bits == 32) {
        infoSize += 12;
    } else if (bits < 16) {
        infoSize += 4u << bits;
    }
    const std::size_t rowSize =
        ((static_cast<std::size_t>(bits) * static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t imageSize = rowSize * static_cast<std::size_t>(height);
    const std::size_t offset = 14 + infoSize;
    const std::size_t fileSize = offset + imageSize;
    bytes.assign(fileSize, 0);

    // File header.
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(fileSize));
    Put32(bytes, 10, static_cast<std::uint32_t>(offset));
    // Info header (compression 0: plain rows).
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<std::uint32_t>(width));
    Put32(bytes, 22, static_cast<std::uint32_t>(height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, static_cast<std::uint16_t>(bits));
    Put32(bytes, 30, 0);
    Put32(bytes, 34, static_cast<std::uint32_t>(imageSize));
    std::size_t at = 54;
    if (bits == 16) {
        Put32(bytes, at, 0x7C00);
        Put32(bytes, at + 4, 0x03E0);
        Put32(bytes, at + 8, 0x001F);
    } else if (bits == 32) {
        Put32(bytes, at, 0x00FF0000);
        Put32(bytes, at + 4, 0x0000FF00);
        Put32(bytes, at + 8, 0x000000FF);
    } else if (bits < 16) {
        const QList<QRgb> colours = image.colorTable();
        for (std::size_t i = 0; i < (1u << bits) && i < static_cast<std::size_t>(colours.size()); ++i) {
            const QRgb colour = colours[static_cast<qsizetype>(i)];
            bytes[at + 4 * i] = static_cast<std::uint8_t>(qBlue(colour));
            bytes[at + 4 * i + 1] = static_cast<std::uint8_t>(qGreen(colour));
            bytes[at + 4 * i + 2] = static_cast<std::uint8_t>(qRed(colour));
        }
    }

    // Pixel rows, bottom row first; Qt's scan lines of these formats hold the
    // BMP layout already (BGR byte order, little-endian words).
    // Only the pixels' own bytes: the padding to four bytes stays zero (Qt's
    // scan-line padding is uninitialised, so the stored picture differed
    // from one save to the next).
    const std::size_t pixelBytes = (static_cast<std::size_t>(bits) * static_cast<std::size_t>(width) + 7) / 8;
    const std::size_t lineBytes = std::min(pixelBytes, static_cast<std::size_t>(image.bytesPerLine()));
    for (int y = 0; y < height; ++y) {
        std::memcpy(bytes.data() + offset + rowSize * static_cast<std::size_t>(height - 1 - y),
                    image.constScanLine(y), lineBytes);
    }
    if (bits == 32) {
        // The fourth byte of each pixel is unused in a plain 32-bit BMP.
        for (std::size_t i = offset + 3; i < fileSize; i += 4) {
            bytes[i] = 0;
        }
    }
    return true;
}

bool SaveBitmapToVariant(const QImage& picture, ado::Variant& out)
{
    std::vector<std::uint8_t> bytes;
    if (!SaveBitmapToBytes(picture, bytes)) {
        return false;
    }
    out = ado::Variant::FromBytes(std::move(bytes));
    return true;
}
