#pragma once
// A picture as the bytes of a BMP file, the form in which pictures are stored
// in the database (report header and label pictures).

#include "platform/ado/Variant.h"

#include <cstdint>
#include <vector>

class QImage;

// The BMP file of the picture: the 14-byte file header, the 40-byte info header
// (followed by 12 bytes of colour masks for 16 and 32 bits per pixel, or by the
// colour table of 4 × 2^bits bytes below 16 bits, nothing for 24 bits), then
// the pixel rows bottom-up, each padded to 4 bytes. The picture keeps its bits
// per pixel (1, 8, 16, 24 or 32); other depths are written with 32. False
// (bytes emptied) for a null picture.
bool SaveBitmapToBytes(const QImage& picture, std::vector<std::uint8_t>& bytes);
// The same bytes as a byte-array variant.
bool SaveBitmapToVariant(const QImage& picture, ado::Variant& out);
