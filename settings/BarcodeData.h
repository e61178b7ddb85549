#pragma once
// A food's UPC-A bar-code settings: the three code parts (number-system digit,
// five-digit manufacturer code, five-digit product code), the fonts and texts
// printed with the symbol, its size, scale and margins. The check digit is never
// stored in the record; it is computed from the code parts when needed.
//
// The settings travel as one line of eighteen fields (the barcode dialog, the
// user's saved defaults, exchange files); see ToText. The food's row lives in
// BaseFoodBarcode.

#include "platform/ado/Ado.h"

#include <string>

class CBarcodeData
{
public:
    // Fonts the bar code is printed with when neither the record nor the
    // user's defaults name one.
    static constexpr const char* kDefaultCodeFont = "Arial,9,400,0,0,00";
    static constexpr const char* kDefaultChecksumFont = "Arial,7,400,0,0,00";
    static constexpr const char* kDefaultTextFont = "Arial,8,400,0,0,00";

    int GetFormatCode() const { return m_formatCode; }
    void SetFormatCode(int code) { m_formatCode = code; }

    std::string GetProductType() const { return m_productType; }
    void SetProductType(const std::string& text) { m_productType = text; }
    std::string GetManufacturerCode() const { return m_manufacturerCode; }
    void SetManufacturerCode(const std::string& text) { m_manufacturerCode = text; }
    std::string GetProductCode() const { return m_productCode; }
    void SetProductCode(const std::string& text) { m_productCode = text; }
    std::string GetTopText() const { return m_topText; }
    void SetTopText(const std::string& text) { m_topText = text; }
    std::string GetBottomText() const { return m_bottomText; }
    void SetBottomText(const std::string& text) { m_bottomText = text; }

    // faceAndSize: only the first two comma-separated fields ("Arial,9").
    std::string GetFontDescriptionManufacturerProductCode(bool faceAndSize) const;
    std::string GetFontDescriptionProductTypeChecksum(bool faceAndSize) const;
    std::string GetFontDescriptionTopText(bool faceAndSize) const;
    std::string GetFontDescriptionBottomText(bool faceAndSize) const;
    void SetFontDescriptionManufacturerProductCode(const std::string& t)
    {
        m_fontManufacturerProductCode = t;
    }
    void SetFontDescriptionProductTypeChecksum(const std::string& t) { m_fontProductTypeChecksum = t; }
    void SetFontDescriptionTopText(const std::string& t) { m_fontTopText = t; }
    void SetFontDescriptionBottomText(const std::string& t) { m_fontBottomText = t; }

    int GetTopTextOrientation() const { return m_topTextOrientation; }
    void SetTopTextOrientation(int value) { m_topTextOrientation = value; }
    int GetBottomTextOrientation() const { return m_bottomTextOrientation; }
    void SetBottomTextOrientation(int value) { m_bottomTextOrientation = value; }
    double GetScalingFactor() const { return m_scalingFactor; }
    void SetScalingFactor(double value) { m_scalingFactor = value; }
    double GetStartingWidth() const { return m_startingWidth; }
    void SetStartingWidth(double value) { m_startingWidth = value; }
    double GetStartingHeight() const { return m_startingHeight; }
    void SetStartingHeight(double value) { m_startingHeight = value; }

    // A negative margin is "not set": the getters then give 0.125 (left and
    // right) or 0.2 (top and bottom) inches.
    double GetLeftMargin() const { return m_leftMargin >= 0 ? m_leftMargin : 0.125; }
    double GetTopMargin() const { return m_topMargin >= 0 ? m_topMargin : 0.2; }
    double GetRightMargin() const { return m_rightMargin >= 0 ? m_rightMargin : 0.125; }
    double GetBottomMargin() const { return m_bottomMargin >= 0 ? m_bottomMargin : 0.2; }
    void SetLeftMargin(double value) { m_leftMargin = value; }
    void SetTopMargin(double value) { m_topMargin = value; }
    void SetRightMargin(double value) { m_rightMargin = value; }
    void SetBottomMargin(double value) { m_bottomMargin = value; }

    // All three code parts are present.
    bool IsComplete() const;
    // All three code parts are digits of the right lengths (1, 5 and 5).
    bool IsValidCode() const;
    // Empty unless the two five-character parts have five characters.
    std::string GetCheckDigit() const;
    // The three parts and the check digit when complete, else empty.
    std::string GetBarcodeText() const;
    static void SplitBarcodeText(const std::string& text, std::string& productType,
                                 std::string& manufacturerCode, std::string& productCode,
                                 std::string& checkDigit);

    // Reads and writes the food's BaseFoodBarcode row: 0 success, 1 failure with
    // the reason appended to error.
    int Load(_ConnectionPtr connection, long foodKey, std::string& error);
    int Save(_ConnectionPtr connection, long foodKey, std::string& error);

    // Fills the settings that are not set from the user's default text, else
    // from the built-in defaults.
    void SetDefaults(const std::string& defaultText);

    std::string ToText() const;
    void FromText(const std::string& text);

    bool operator==(const CBarcodeData&) const = default;

private:
    int m_formatCode = -1;
    std::string m_productType;
    std::string m_manufacturerCode;
    std::string m_productCode;
    std::string m_fontManufacturerProductCode;
    std::string m_fontProductTypeChecksum;
    std::string m_fontTopText;
    std::string m_fontBottomText;
    std::string m_topText;
    std::string m_bottomText;
    int m_topTextOrientation = 4;
    int m_bottomTextOrientation = 4;
    double m_scalingFactor = 1.0;
    double m_startingWidth = -1.0;
    double m_startingHeight = -1.0;
    double m_leftMargin = -1.0;
    double m_topMargin = -1.0;
    double m_rightMargin = -1.0;
    double m_bottomMargin = -1.0;
};

// The UPC-A check digit of the number-system digit and the two five-digit
// codes; empty when a part is missing or a code has not five characters. A
// character that is not a digit counts 0.
std::string ComputeUPCCheckDigit(const std::string& productType, const std::string& manufacturerCode,
                                 const std::string& productCode);

// One field of the bar-code text form at pos: a field that starts with "|" runs
// to the next "|" (or the end), any other to the next ",". Returns the position
// of the next field, -1 (output unchanged) when pos is outside the text.
int ReadBarcodeTextField(const std::string& text, int pos, std::string& field);
