#include "labelview/UPCABarcodeHandler.h"

#include "app/SmallControls.h"
#include "labelpage/PrinterPageMetrics.h"

#include <array>
#include <cstdlib>

namespace {

// The symbol's patterns, "1" a bar module and "0" a space module.
const std::string kQuietZone = "0000000000";
const std::string kOuterGuard = "101";
const std::string kCentreGuard = "01010";
const std::array<const char*, 10> kLeftSet = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                              "0110001", "0101111", "0111011", "0110111", "0001011"};
const std::array<const char*, 10> kRightSet = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                               "1001110", "1010000", "1000100", "1001000", "1110100"};

// The module width is the starting width over 113 modules: the nominal
// symbol's 95 modules and its two quiet zones of 9 (the drawn quiet zones
// are 10 each, so the pattern is 115/113 of the width).
constexpr double kModulesInWidth = 113.0;

const char* const kDefaultCodesFont = "Arial,9,400,0,0,0";

// Module ranges whose bars stop at the top of the digits under them: the
// manufacturer code (with the centre guard's first, always empty, module)
// and the product code.
bool IsShortBar(int module)
{
    return (module >= 20 && module <= 55) || (module >= 60 && module <= 94);
}

bool IsDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A font of the font text (the default text when it reads as no font), its
// character height in points converted to the units per inch.
bool CreateTextFont(gdi::CFont& font, const std::string& text, const char* defaultText, int unitsPerInch)
{
    CFontDescription description;
    if (text.empty() || !description.FromString(text) || !description.IsValid())
        description.FromString(defaultText);
    LOGFONT logFont = description.GetLogFont();
    logFont.lfHeight = -MulDiv(description.GetPointSize(), unitsPerInch, 72);
    return font.CreateFontIndirect(&logFont);
}

int Truncate(double value)
{
    return static_cast<int>(value);
}

} // namespace

std::string CUPCABarcodeHandler::EncodeDigits(const std::string& digits, bool rightSet)
{
    std::string modules;
    for (char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : 0;
        modules +=
            rightSet ? kRightSet[static_cast<std::size_t>(digit)] : kLeftSet[static_cast<std::size_t>(digit)];
    }
    return modules;
}

std::string CUPCABarcodeHandler::GetRefusal(const CBarcodeData& data)
{
    if (!data.IsComplete())
        return kMissingCodesMessage;
    if (!data.IsValidCode())
        return kInvalidCodeMessage;
    return std::string();
}

bool CUPCABarcodeHandler::SetCodeFromDigits(const std::string& digits, CBarcodeData& data,
                                            std::string& message)
{
    if (digits.size() != 12 || !IsDigits(digits)) {
        message =
            "A UPC-A code is 12 digits (number system, manufacturer code, product code, check digit): \"" +
            digits + "\" is not.";
        return false;
    }
    const std::string productType = digits.substr(0, 1);
    const std::string manufacturerCode = digits.substr(1, 5);
    const std::string productCode = digits.substr(6, 5);
    const std::string checkDigit = ComputeUPCCheckDigit(productType, manufacturerCode, productCode);
    if (digits.substr(11, 1) != checkDigit) {
        message = "The check digit of the UPC-A code " + digits + " is wrong: it must be " + checkDigit + ".";
        return false;
    }
    data.SetProductType(productType);
    data.SetManufacturerCode(manufacturerCode);
    data.SetProductCode(productCode);
    return true;
}

void CUPCABarcodeHandler::DrawBars(gdi::CDC& dc, RECT& rect)
{
    // Units per inch of the page's mapping. The scale enters through the
    // symbol's width and height only: as the metrics' zoom it would pass
    // through the device's whole-pixel viewport, and the symbol's size would
    // change with the device (at 80 % a 96-dpi screen measures 15 units to a
    // module where a printer draws 14).
    CPrinterPageMetrics metrics;
    metrics.PrepareDC(dc, 1.0);
    const int ux = metrics.GetUnitsPerInchX();
    const int uy = metrics.GetUnitsPerInchY();

    gdi::CFont codesFont;
    CreateTextFont(codesFont, m_data.GetFontDescriptionManufacturerProductCode(false), kDefaultCodesFont, uy);

    dc.FillSolidRect(rect, RGB(255, 255, 255));
    gdi::CFont* previousFont = dc.SelectObject(&codesFont);

    const std::string refusal = GetRefusal(m_data);
    if (!refusal.empty()) {
        // The reason in place of the symbol, centred; the rectangle stays.
        const UINT format = gdi::DT_CENTER | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX;
        RECT measured = rect;
        dc.DrawText(refusal, &measured, format | gdi::DT_CALCRECT);
        RECT box = rect;
        box.top = rect.top + (rect.bottom - rect.top - (measured.bottom - measured.top)) / 2;
        dc.DrawText(refusal, &box, format);
        dc.SelectObject(previousFont);
        return;
    }

    const std::string productType = m_data.GetProductType();
    const std::string manufacturerCode = m_data.GetManufacturerCode();
    const std::string productCode = m_data.GetProductCode();
    const std::string checkDigit = m_data.GetCheckDigit();
    const std::string modules = kQuietZone + kOuterGuard + EncodeDigits(productType, false) +
                                EncodeDigits(manufacturerCode, false) + kCentreGuard +
                                EncodeDigits(productCode, true) + EncodeDigits(checkDigit, true) +
                                kOuterGuard + kQuietZone;

    const double scale = m_data.GetScalingFactor();
    const double width = m_data.GetStartingWidth() * scale;
    const double height = m_data.GetStartingHeight() * scale;
    const int mw = Truncate(width / kModulesInWidth * ux);
    const int bh = Truncate(height * uy);

    RECT measured{0, 0, 0, 0};
    dc.DrawText(manufacturerCode, &measured, gdi::DT_CALCRECT | gdi::DT_SINGLELINE | gdi::DT_CENTER);
    const int th = measured.bottom - measured.top;

    const int x0 = rect.left + Truncate(m_data.GetLeftMargin() * ux);
    const int y0 = rect.top + Truncate(m_data.GetTopMargin() * uy);

    // Where the digit boxes begin and end: after modules 20, 55, 60 and 94,
    // and the symbol's end after the last module.
    int a = x0, b = x0, c = x0, d = x0, e = x0;
    const int n = static_cast<int>(modules.size());
    for (int i = 0; i < n; ++i) {
        if (modules[static_cast<std::size_t>(i)] == '1') {
            const int barHeight = IsShortBar(i) ? bh - th / 2 : bh;
            const int x = x0 + i * mw;
            dc.FillSolidRect(RECT{x, y0, x + mw, y0 + barHeight}, RGB(0, 0, 0));
        }
        const int x = x0 + (i + 1) * mw;
        if (i == 20)
            a = x;
        else if (i == 55)
            b = x;
        else if (i == 60)
            c = x;
        else if (i == 94)
            d = x;
        if (i == n - 1)
            e = x;
    }

    const int tt = y0 + bh - th / 2;
    const int tb = y0 + bh + th / 2;
    dc.SetBkColor(RGB(255, 255, 255));

    const UINT centred = gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX;
    RECT box{a, tt, b, tb};
    dc.DrawText(manufacturerCode, &box, centred);
    box = RECT{c, tt, d, tb};
    dc.DrawText(productCode, &box, centred);

    gdi::CFont digitFont;
    CreateTextFont(digitFont, m_data.GetFontDescriptionProductTypeChecksum(false),
                   CBarcodeData::kDefaultChecksumFont, uy);
    dc.SelectObject(&digitFont);
    measured = RECT{0, 0, 0, 0};
    dc.DrawText(productType, &measured, gdi::DT_CALCRECT | gdi::DT_SINGLELINE | gdi::DT_LEFT);
    const int th2 = measured.bottom - measured.top;
    const int w2 = 2 * (measured.right - measured.left);
    box = RECT{x0 + 2 * mw, tb - th2, x0 + 2 * mw + w2, tb};
    dc.DrawText(productType, &box, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
    box = RECT{e - w2, tb - th2, e - 2 * mw, tb};
    dc.DrawText(checkDigit, &box, gdi::DT_RIGHT | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);

    rect.right = e + Truncate(m_data.GetRightMargin() * ux);
    rect.bottom = tb + Truncate(m_data.GetBottomMargin() * uy);

    const SIZE inner{ux / 64, uy / 64};
    if (!m_data.GetTopText().empty())
        DrawAlignedText(dc, m_data.GetTopText(), m_data.GetFontDescriptionTopText(false),
                        m_data.GetTopTextOrientation(), RECT{rect.left, rect.top, rect.right, y0}, inner, uy);
    if (!m_data.GetBottomText().empty())
        DrawAlignedText(dc, m_data.GetBottomText(), m_data.GetFontDescriptionBottomText(false),
                        m_data.GetBottomTextOrientation(), RECT{rect.left, tb, rect.right, rect.bottom},
                        inner, uy);

    dc.SelectObject(previousFont);
}

void CUPCABarcodeHandler::DrawAlignedText(gdi::CDC& dc, const std::string& text, const std::string& font,
                                          int orientation, RECT rect, SIZE innerMargin, int unitsPerInch)
{
    gdi::CFont textFont;
    CreateTextFont(textFont, font, CBarcodeData::kDefaultTextFont, unitsPerInch);
    gdi::CFont* previous = dc.SelectObject(&textFont);
    rect.left += innerMargin.cx;
    rect.right -= innerMargin.cx;
    rect.top += innerMargin.cy;
    rect.bottom -= innerMargin.cy;

    UINT vertical = gdi::DT_TOP;
    UINT horizontal = gdi::DT_LEFT;
    if (orientation >= 0 && orientation <= 8) {
        const UINT verticals[] = {gdi::DT_BOTTOM, gdi::DT_VCENTER, gdi::DT_TOP};
        const UINT horizontals[] = {gdi::DT_LEFT, gdi::DT_CENTER, gdi::DT_RIGHT};
        vertical = verticals[orientation % 3];
        horizontal = horizontals[orientation / 3];
    }
    dc.DrawText(text, &rect, vertical | horizontal | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
    dc.SelectObject(previous);
}
