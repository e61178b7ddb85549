/*
 * Converts a UPC-A setting between three forms: the members, one BaseFoodBarcode row (Load, Save)
 * and one line of eighteen fields (ToText, FromText). An empty string, or -1 for a size, scale or
 * margin, means not set, and SetDefaults fills such gaps from the user's line, then from
 * constants. For the row the three code parts are joined and later cut apart by position, so Save
 * checks their lengths first. ToText and FromText must keep the same field order.
 */
#include "settings/BarcodeData.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/NumberText.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// "Arial,9,400,0,0,00" gives "Arial,9". The comma is added even without a size, so "Arial" gives
// "Arial," and an empty font gives ",".
std::string FaceAndSize(const std::string& font)
{
    const std::size_t first = font.find(',');
    std::string face = font.substr(0, first);
    std::string size;
    if (first != std::string::npos) {
        const std::size_t second = font.find(',', first + 1);
        size = font.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    return face + "," + size;
}

bool AllDigits(const std::string& text, std::size_t length)
{
    if (text.size() != length)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string NumberField(double value)
{
    std::string out;
    return FormatNumber(out, value, kPrecisionTrimmed, "");
}

// Reads up to the first character that does not fit: "4x" gives 4. Text without a leading number
// gives 0, so FromText handles empty fields itself.
int LeadingInt(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

double LeadingNumber(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

// Weights the joined digits 3, 1, 3, 1 from the left, so productType should be one character. For
// "0", "36000", "29145" the sum is 3 * 14 + 16 = 58, and the digit that lifts it to a multiple of
// ten is 2.
std::string ComputeUPCCheckDigit(const std::string& productType, const std::string& manufacturerCode,
                                 const std::string& productCode)
{
    if (productType.empty() || manufacturerCode.size() != 5 || productCode.size() != 5)
        return {};
    const std::string digits = productType + manufacturerCode + productCode;
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        const int value = (c >= '0' && c <= '9') ? c - '0' : 0;
        sum += (i % 2 == 0) ? 3 * value : value; // position i + 1 odd: weight 3
    }
    // The outer remainder is for sums that are already a multiple of ten: 60 gives 10 inside,
    // which must become the single digit 0.
    return std::to_string((10 - sum % 10) % 10);
}

// Each result is the pos of the next call. On "|Arial,9|,5" the call at 0 gives "Arial,9" and
// returns 10, the call at 10 gives "5" and returns 11, the text's length, and a call at 11 returns
// -1. A field between bars cannot itself contain a bar.
int ReadBarcodeTextField(const std::string& text, int pos, std::string& field)
{
    if (pos < 0 || static_cast<std::size_t>(pos) >= text.size())
        return -1;
    std::size_t start = static_cast<std::size_t>(pos);
    char delimiter = ',';
    if (text[start] == '|') {
        delimiter = '|';
        ++start;
    }
    const std::size_t end = text.find(delimiter, start);
    if (end == std::string::npos) {
        field = text.substr(start);
        return static_cast<int>(text.size());
    }
    field = text.substr(start, end - start);
    std::size_t next = end + 1;
    // The comma after a closing bar belongs to this field; left in place, it would be read as an
    // extra empty field.
    if (delimiter == '|' && next < text.size() && text[next] == ',')
        ++next;
    return static_cast<int>(next);
}

std::string CBarcodeData::GetFontDescriptionManufacturerProductCode(bool faceAndSize) const
{
    return faceAndSize ? FaceAndSize(m_fontManufacturerProductCode) : m_fontManufacturerProductCode;
}

std::string CBarcodeData::GetFontDescriptionProductTypeChecksum(bool faceAndSize) const
{
    return faceAndSize ? FaceAndSize(m_fontProductTypeChecksum) : m_fontProductTypeChecksum;
}

std::string CBarcodeData::GetFontDescriptionTopText(bool faceAndSize) const
{
    return faceAndSize ? FaceAndSize(m_fontTopText) : m_fontTopText;
}

std::string CBarcodeData::GetFontDescriptionBottomText(bool faceAndSize) const
{
    return faceAndSize ? FaceAndSize(m_fontBottomText) : m_fontBottomText;
}

// Tests presence only: a manufacturer code of "12" counts as present. Save therefore asks
// IsValidCode as well.
bool CBarcodeData::IsComplete() const
{
    return !m_productType.empty() && !m_manufacturerCode.empty() && !m_productCode.empty();
}

bool CBarcodeData::IsValidCode() const
{
    return AllDigits(m_productType, 1) && AllDigits(m_manufacturerCode, 5) && AllDigits(m_productCode, 5);
}

std::string CBarcodeData::GetCheckDigit() const
{
    return ComputeUPCCheckDigit(m_productType, m_manufacturerCode, m_productCode);
}

// A valid code gives twelve characters, such as "036000291452". If a five-digit part has the wrong
// length, the check digit is empty and only the joined parts come back; Save refuses that case
// before calling this.
std::string CBarcodeData::GetBarcodeText() const
{
    if (!IsComplete())
        return {};
    return m_productType + m_manufacturerCode + m_productCode + GetCheckDigit();
}

// Cuts by position without looking at the characters: "036000291452" gives "0", "36000", "29145"
// and "2". The check digit is the last character at any length. The outputs are cleared first, so
// text must not be one of them.
void CBarcodeData::SplitBarcodeText(const std::string& text, std::string& productType,
                                    std::string& manufacturerCode, std::string& productCode,
                                    std::string& checkDigit)
{
    productType.clear();
    manufacturerCode.clear();
    productCode.clear();
    checkDigit.clear();
    if (text.empty())
        return;
    productType = text.substr(0, 1);
    manufacturerCode = text.size() > 1 ? text.substr(1, 5) : std::string();
    // substr throws when its start is past the end, which a text under six characters would cause
    // here.
    productCode = text.size() > 6 ? text.substr(6, 5) : std::string();
    checkDigit = text.substr(text.size() - 1);
}

// A food without a row counts as success and leaves all members as they were, so the result alone
// does not tell whether a row exists. The stored check digit is read but not kept.
int CBarcodeData::Load(_ConnectionPtr connection, long foodKey, std::string& error)
{
    const int result = CPersist::detail::Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, foodKey, L"BaseFoodBarcode", L"PrimaryKey",
                                                     ado::adLockReadOnly);
        if (rs->GetEndOfFile())
            return 0;
        long format = -1;
        daxLayer::GetField(rs, L"FormatCode", format, -1L);
        m_formatCode = static_cast<int>(format);
        std::string barcode, check;
        daxLayer::GetField(rs, L"Barcode", barcode, std::string());
        SplitBarcodeText(barcode, m_productType, m_manufacturerCode, m_productCode, check);
        const std::pair<const wchar_t*, double*> numbers[] = {
            {L"ScalingFactor", &m_scalingFactor},  {L"LeftMargin", &m_leftMargin},
            {L"TopMargin", &m_topMargin},          {L"RightMargin", &m_rightMargin},
            {L"BottomMargin", &m_bottomMargin},    {L"StartingWidth", &m_startingWidth},
            {L"StartingHeight", &m_startingHeight}};
        for (const auto& [column, target] : numbers)
            daxLayer::GetField(rs, column, *target, -1.0);
        const std::pair<const wchar_t*, std::string*> texts[] = {
            {L"FontDescriptionManufacturerProductCode", &m_fontManufacturerProductCode},
            {L"FontDescriptionProductTypeChecksum", &m_fontProductTypeChecksum},
            {L"TopText", &m_topText},
            {L"BottomText", &m_bottomText},
            {L"FontDescriptionTopText", &m_fontTopText},
            {L"FontDescriptionBottomText", &m_fontBottomText}};
        for (const auto& [column, target] : texts)
            daxLayer::GetField(rs, column, *target, std::string());
        short orientation = -1;
        daxLayer::GetField(rs, L"TopTextOrientation", orientation, short(-1));
        m_topTextOrientation = orientation;
        daxLayer::GetField(rs, L"BottomTextOrientation", orientation, short(-1));
        m_bottomTextOrientation = orientation;
        rs->Close();
        return 0;
    });
    if (result != 0)
        error += " CBarcodeData::Load ";
    return result;
}

// Replaces the row by deleting and inserting. The code check comes before the delete, so a refused
// code leaves the stored row alone, and an object with nothing set ends with no row. An incomplete
// code is saved as a row without a code.
int CBarcodeData::Save(_ConnectionPtr connection, long foodKey, std::string& error)
{
    // A complete code must be one digit and two groups of five digits: anything
    // else would be stored as a code that reads back split at the wrong places,
    // or printed with a check digit computed from non-digits.
    if (IsComplete() && !IsValidCode()) {
        error += "The UPC-A bar code needs a number-system digit and two codes of five digits each.";
        error += " CBarcodeData::Save ";
        return 1;
    }
    const int result = CPersist::detail::Framed(connection, error, nullptr, [&] {
        daxLayer::DeleteFromTable(connection, foodKey, L"BaseFoodBarcode", L"PrimaryKey");
        const std::string barcode = GetBarcodeText();
        // The fonts, texts and sizes are kept even while the code is still
        // incomplete; such a row has no code.
        const bool anySetting = !barcode.empty() || !m_fontManufacturerProductCode.empty() ||
                                !m_fontProductTypeChecksum.empty() || !m_fontTopText.empty() ||
                                !m_fontBottomText.empty() || !m_topText.empty() || !m_bottomText.empty() ||
                                m_startingWidth >= 0 || m_startingHeight >= 0 || m_leftMargin >= 0 ||
                                m_topMargin >= 0 || m_rightMargin >= 0 || m_bottomMargin >= 0;
        // Scale and orientations do not count as settings here: they start at ordinary values (1.0
        // and 4), which cannot show that something was entered.
        if (!anySetting)
            return 0;
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, foodKey, L"BaseFoodBarcode", L"PrimaryKey",
                                                     ado::adLockOptimistic);
        rs->AddNew();
        daxLayer::SetField(rs, L"PrimaryKey", static_cast<long>(foodKey));
        daxLayer::SetField(rs, L"FormatCode", static_cast<long>(m_formatCode));
        if (!barcode.empty())
            daxLayer::SetField(rs, L"Barcode", barcode);
        daxLayer::SetField(rs, L"ScalingFactor", m_scalingFactor);
        // Margins are stored directly, not through the getters, so -1 still means not set after
        // the next Load.
        daxLayer::SetField(rs, L"LeftMargin", m_leftMargin);
        daxLayer::SetField(rs, L"TopMargin", m_topMargin);
        daxLayer::SetField(rs, L"RightMargin", m_rightMargin);
        daxLayer::SetField(rs, L"BottomMargin", m_bottomMargin);
        daxLayer::SetField(rs, L"StartingWidth", m_startingWidth);
        daxLayer::SetField(rs, L"StartingHeight", m_startingHeight);
        daxLayer::SetField(rs, L"FontDescriptionManufacturerProductCode", m_fontManufacturerProductCode);
        daxLayer::SetField(rs, L"FontDescriptionProductTypeChecksum", m_fontProductTypeChecksum);
        daxLayer::SetField(rs, L"TopText", m_topText);
        daxLayer::SetField(rs, L"BottomText", m_bottomText);
        daxLayer::SetField(rs, L"FontDescriptionTopText", m_fontTopText);
        daxLayer::SetField(rs, L"FontDescriptionBottomText", m_fontBottomText);
        daxLayer::SetField(rs, L"TopTextOrientation", static_cast<short>(m_topTextOrientation));
        daxLayer::SetField(rs, L"BottomTextOrientation", static_cast<short>(m_bottomTextOrientation));
        rs->Update();
        rs->Close();
        return 0;
    });
    if (result != 0)
        error += " CBarcodeData::Save ";
    return result;
}

// A value already set wins, then the user's line, then the built-in value; the format code becomes
// 0 in every case. Product code, printed texts and orientations are not filled, so the code can
// still be incomplete afterwards.
void CBarcodeData::SetDefaults(const std::string& defaultText)
{
    m_formatCode = 0;
    CBarcodeData saved;
    if (!defaultText.empty())
        saved.FromText(defaultText);

    if (m_productType.empty())
        m_productType = saved.m_productType.empty() ? "0" : saved.m_productType;
    if (m_manufacturerCode.empty() && !saved.m_manufacturerCode.empty())
        m_manufacturerCode = saved.m_manufacturerCode;

    const auto font = [](std::string& target, const std::string& fromSaved, const char* builtIn) {
        if (target.empty())
            target = fromSaved.empty() ? builtIn : fromSaved;
    };
    font(m_fontManufacturerProductCode, saved.m_fontManufacturerProductCode, kDefaultCodeFont);
    font(m_fontProductTypeChecksum, saved.m_fontProductTypeChecksum, kDefaultChecksumFont);
    font(m_fontTopText, saved.m_fontTopText, kDefaultTextFont);
    font(m_fontBottomText, saved.m_fontBottomText, kDefaultTextFont);

    // Exact comparison works because -1.0 is assigned as a mark, not calculated. A left margin of
    // -1 becomes 0.25 if the user's line says 0.25, and 0.125 if that line has none.
    const auto number = [](double& target, double fromSaved, double builtIn) {
        if (target == -1.0)
            target = fromSaved != -1.0 ? fromSaved : builtIn;
    };
    number(m_scalingFactor, saved.m_scalingFactor, 1.0);
    number(m_startingWidth, saved.m_startingWidth, 1.469);
    number(m_startingHeight, saved.m_startingHeight, 1.02);
    number(m_leftMargin, saved.m_leftMargin, 0.125);
    number(m_topMargin, saved.m_topMargin, 0.2);
    number(m_rightMargin, saved.m_rightMargin, 0.125);
    number(m_bottomMargin, saved.m_bottomMargin, 0.2);
}

// Fonts and printed texts go between bars because they can contain commas; the code parts have no
// bars and must not contain any. The format code is not written, and FromText sets it to 0.
std::string CBarcodeData::ToText() const
{
    std::string text = m_productType + "," + m_manufacturerCode + "," + m_productCode + ",";
    for (const std::string* field : {&m_fontManufacturerProductCode, &m_fontProductTypeChecksum, &m_topText,
                                     &m_bottomText, &m_fontTopText, &m_fontBottomText})
        text += "|" + *field + "|,";
    text += std::to_string(m_topTextOrientation) + "," + std::to_string(m_bottomTextOrientation) + ",";
    text += NumberField(m_scalingFactor) + "," + NumberField(m_startingWidth) + "," +
            NumberField(m_startingHeight) + ",";
    // The getters replace an unset margin, so it counts as set once read back. Width and height
    // above go out unchanged, -1 included.
    text += NumberField(GetLeftMargin()) + "," + NumberField(GetTopMargin()) + "," +
            NumberField(GetRightMargin()) + "," + NumberField(GetBottomMargin());
    return text;
}

// Replaces all members, even from a short line: "0,12345,67890" fills the three parts, then the
// position turns -1 and the other fields stay empty, giving empty fonts and texts, orientation 4
// and -1 for the numbers.
void CBarcodeData::FromText(const std::string& text)
{
    std::string fields[18];
    int pos = 0;
    for (std::string& field : fields) {
        if (pos >= 0)
            pos = ReadBarcodeTextField(text, pos, field);
    }
    m_formatCode = 0;
    m_productType = fields[0];
    m_manufacturerCode = fields[1];
    m_productCode = fields[2];
    m_fontManufacturerProductCode = fields[3];
    m_fontProductTypeChecksum = fields[4];
    m_topText = fields[5];
    m_bottomText = fields[6];
    m_fontTopText = fields[7];
    m_fontBottomText = fields[8];
    m_topTextOrientation = fields[9].empty() ? 4 : LeadingInt(fields[9]);
    m_bottomTextOrientation = fields[10].empty() ? 4 : LeadingInt(fields[10]);
    // The order of fields 11 to 17 in ToText. An empty scale becomes -1, not the 1.0 of a new
    // object, so that SetDefaults can fill it.
    double* numbers[] = {&m_scalingFactor, &m_startingWidth, &m_startingHeight, &m_leftMargin,
                         &m_topMargin,     &m_rightMargin,   &m_bottomMargin};
    for (int i = 0; i < 7; ++i)
        *numbers[i] = fields[11 + i].empty() ? -1.0 : LeadingNumber(fields[11 + i]);
}
