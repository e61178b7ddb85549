#pragma once
// The clipboard: plain text (8-bit texts are UTF-8 here) and pictures with
// their resolution.

#include <string>

class QImage;

namespace mfc {

// False when there is no clipboard.
bool SetClipboardText(const std::string& text);
std::string GetClipboardText();
// The picture with its resolution in dots per inch (0 keeps the image's own).
bool SetClipboardImage(const QImage& image, int dotsPerInch = 0);
QImage GetClipboardImage();

} // namespace mfc
