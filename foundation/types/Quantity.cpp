#include "foundation/types/Quantity.h"

#include "foundation/text/FractionText.h"
#include "foundation/text/NumberText.h"

namespace {

std::string TrimWhiteSpace(const std::string& text)
{
    const char* const kSpaces = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kSpaces);
    return text.substr(first, last - first + 1);
}

} // namespace

CQuantity::CQuantity(double value)
{
    SetValue(value);
}

CQuantity::CQuantity(const std::string& text)
{
    SetText(text);
}

void CQuantity::SetValue(double value)
{
    m_value = value;
    m_text.clear();
}

void CQuantity::SetEmpty()
{
    SetValue(-1);
}

void CQuantity::Multiply(double factor)
{
    if (!IsSet()) {
        SetEmpty();
        return;
    }
    SetValue(m_value * factor);
}

double CQuantity::GetText(std::string& text) const
{
    if (HasText()) {
        text = m_text;
    } else {
        FormatNumber(text, m_value, kPrecisionShort, "");
    }
    return m_value;
}

std::string CQuantity::GetText() const
{
    std::string text;
    GetText(text);
    return text;
}

void CQuantity::SetText(const std::string& text)
{
    if (text.empty()) {
        SetEmpty();
        return;
    }
    const std::string trimmed = TrimWhiteSpace(text);
    double parsed = -1;
    if (!ParseQuantityString(trimmed, parsed)) {
        m_text = text;
        return;
    }
    if (ContainsSlash(trimmed)) {
        m_value = parsed;
        m_text = trimmed;
    } else {
        SetValue(parsed);
    }
}

bool CQuantity::IsValid() const
{
    if (!(m_value >= 0) || !(m_value <= kMaxValue)) {
        return false;
    }
    if (!HasText()) {
        return true;
    }
    double parsed = -1;
    return ParseQuantityValue(m_text, parsed) && parsed == m_value;
}
