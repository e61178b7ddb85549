#pragma once
// The UPC-A symbol of a food's bar-code settings: quiet zones, the start,
// centre and end guards, the number-system digit and manufacturer code in the
// left (odd-parity) set, the product code and check digit in the right set,
// the human-readable digits under the bars, the optional texts above and
// below, in the settings' fonts, sized from the settings' width, height,
// scale and margins.
//
// A code that is missing or is not one digit and two groups of five digits is
// never drawn as bars: the drawer shows why instead.

#include "labelview/BarcodeHandler.h"

#include <string>

class CUPCABarcodeHandler : public CBarcodeHandler
{
public:
    static constexpr const char* kMissingCodesMessage =
        "Cannot draw barcode. Manufacturer code and/or product code are missing";
    static constexpr const char* kInvalidCodeMessage =
        "Cannot draw barcode. The number system must be one digit and the manufacturer and "
        "product codes five digits each";

    explicit CUPCABarcodeHandler(const CBarcodeData& data) : CBarcodeHandler(data) {}

    void DrawBars(gdi::CDC& dc, RECT& rect) override;

    // Why the settings' code cannot be drawn (one of the two messages above),
    // or empty when it can.
    static std::string GetRefusal(const CBarcodeData& data);
    // Takes a whole UPC-A code of twelve digits (number system, manufacturer
    // code, product code, check digit) into the settings. False with the
    // reason, and the settings unchanged, for anything else or a wrong check
    // digit.
    static bool SetCodeFromDigits(const std::string& digits, CBarcodeData& data, std::string& message);

private:
    // The seven-module patterns of the digits of the text, concatenated
    // ("1" a bar, "0" a space) in the left or the right set.
    static std::string EncodeDigits(const std::string& digits, bool rightSet);
    // One line of text in the font, placed in the rectangle shrunk by the
    // inner margin by the orientation (0 to 8: bottom, middle, top, by left,
    // centre, right).
    static void DrawAlignedText(gdi::CDC& dc, const std::string& text, const std::string& font,
                                int orientation, RECT rect, SIZE innerMargin, int unitsPerInch);
};
