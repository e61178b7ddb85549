#include "labelmodel/options/LabelOptionValue.h"

#include "foundation/text/NumberText.h"
#include "labelmodel/options/DisplayRules.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Options that exist only for the label as a whole: an integer-family value of
// one of them never carries a nutrient.
bool IsLabelWideOption(int optionKey)
{
    switch (optionKey) {
    case 2007:
    case 4000:
    case 4001:
    case 4006:
    case 4016:
    case 4020:
    case 4022:
    case 5009:
        return true;
    default:
        return false;
    }
}

// A whole decimal number in the 32-bit range, blanks allowed around it.
bool ParseWholeInteger(const std::string& text, std::int32_t& value)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::size_t last = text.find_last_not_of(' ');
    const std::string number = text.substr(first, last - first + 1);
    std::size_t digits = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    if (digits == number.size())
        return false;
    for (std::size_t i = digits; i < number.size(); ++i) {
        if (number[i] < '0' || number[i] > '9')
            return false;
    }
    errno = 0;
    const long long parsed = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

const char* DataTypeName(int dataType)
{
    switch (dataType) {
    case kLODataTypeEnumeration:
        return "an enumeration value";
    case kLODataTypeRounding:
        return "a rounding choice";
    case kLODataTypeDouble:
        return "a number";
    case kLODataTypeBoolean:
        return "a flag (0 or 1)";
    case kLODataTypeInteger:
        return "a whole number";
    default:
        return "a text";
    }
}

std::unique_ptr<CLOInterface> MakeEmptyValue(int optionKey, int dataType, int nutrientKey)
{
    switch (dataType) {
    case kLODataTypeEnumeration:
        return std::make_unique<CLOEnumeration>(optionKey, nutrientKey);
    case kLODataTypeRounding:
        return std::make_unique<CLORounding>(optionKey, nutrientKey);
    case kLODataTypeDouble:
        return std::make_unique<CLODouble>(optionKey, nutrientKey);
    case kLODataTypeBoolean:
        return std::make_unique<CLOBoolean>(optionKey, nutrientKey);
    case kLODataTypeInteger:
        return std::make_unique<CLOInteger>(optionKey, nutrientKey);
    case kLODataTypeString:
        return std::make_unique<CLOString>(optionKey, nutrientKey);
    default:
        return nullptr;
    }
}

// A clone made through the factory and filled from the original.
std::unique_ptr<CLOInterface> CloneOf(const CLOInterface& original)
{
    std::unique_ptr<CLOInterface> copy = CreateLabelOptionValue(
        original.GetOptionKey(), original.GetDataType(), original.GetNutrientKey(), std::string());
    if (copy && !copy->CopyFrom(original))
        return nullptr;
    return copy;
}

} // namespace

// ---- CLOInterface ----

CLOInterface::CLOInterface(int optionKey, int nutrientKey)
    : m_optionKey(optionKey), m_nutrientKey(nutrientKey)
{
}

void CLOInterface::GetFields(int& optionKey, int& nutrientKey, std::string& text) const
{
    optionKey = m_optionKey;
    nutrientKey = m_nutrientKey;
    text = GetValueText();
}

bool CLOInterface::IsValid() const
{
    if (m_optionKey < 0 || m_optionKey > 9999)
        return false;
    if (m_nutrientKey < -1)
        return false;
    // Country and label type are kept apart from the value sets.
    return m_optionKey != 513 && m_optionKey != 514;
}

void CLOInterface::CopyKeys(const CLOInterface& other)
{
    m_optionKey = other.m_optionKey;
    m_nutrientKey = other.m_nutrientKey;
}

// ---- integer family ----

CLOInteger::CLOInteger(int optionKey, int nutrientKey) : CLOInterface(optionKey, nutrientKey) {}

std::unique_ptr<CLOInterface> CLOInteger::Clone() const
{
    return CloneOf(*this);
}

std::unique_ptr<CLOInterface> CLOEnumeration::Clone() const
{
    return CloneOf(*this);
}

std::unique_ptr<CLOInterface> CLORounding::Clone() const
{
    return CloneOf(*this);
}

bool CLOInteger::CopyFrom(const CLOInterface& other)
{
    if (other.GetDataType() != GetDataType())
        return false;
    CopyKeys(other);
    m_value = static_cast<const CLOInteger&>(other).m_value;
    return true;
}

bool CLOInteger::GetValueBytes(CLOTypedValue& destination) const
{
    if (!std::holds_alternative<std::int32_t>(destination))
        return false;
    destination = m_value;
    return true;
}

std::string CLOInteger::GetValueText() const
{
    return std::to_string(m_value);
}

bool CLOInteger::SetValueText(const std::string& text)
{
    return ParseWholeInteger(text, m_value);
}

bool CLOInteger::SetValueBytes(const CLOTypedValue& source)
{
    if (!std::holds_alternative<std::int32_t>(source))
        return false;
    m_value = std::get<std::int32_t>(source);
    return true;
}

bool CLOInteger::IsValid() const
{
    if (!CLOInterface::IsValid())
        return false;
    return !(GetNutrientKey() >= 0 && IsLabelWideOption(GetOptionKey()));
}

// ---- CLODouble ----

CLODouble::CLODouble(int optionKey, int nutrientKey) : CLOInterface(optionKey, nutrientKey) {}

std::unique_ptr<CLOInterface> CLODouble::Clone() const
{
    return CloneOf(*this);
}

bool CLODouble::CopyFrom(const CLOInterface& other)
{
    if (other.GetDataType() != GetDataType())
        return false;
    CopyKeys(other);
    const auto& from = static_cast<const CLODouble&>(other);
    m_decimalPlaces = from.m_decimalPlaces;
    m_value = from.m_value;
    return true;
}

bool CLODouble::GetValueBytes(CLOTypedValue& destination) const
{
    if (!std::holds_alternative<double>(destination))
        return false;
    destination = m_value;
    return true;
}

std::string CLODouble::GetValueText() const
{
    std::string text;
    FormatFixedNumber(text, m_value, m_decimalPlaces, '.');
    return text;
}

bool CLODouble::SetValueText(const std::string& text)
{
    double parsed = 0.0;
    if (!ParseStrictNumber(text.c_str(), parsed) || !std::isfinite(parsed))
        return false;
    m_value = parsed;
    return true;
}

bool CLODouble::SetValueBytes(const CLOTypedValue& source)
{
    if (!std::holds_alternative<double>(source))
        return false;
    m_value = std::get<double>(source);
    return true;
}

// ---- CLOBoolean ----

CLOBoolean::CLOBoolean(int optionKey, int nutrientKey) : CLOInterface(optionKey, nutrientKey) {}

std::unique_ptr<CLOInterface> CLOBoolean::Clone() const
{
    return CloneOf(*this);
}

bool CLOBoolean::CopyFrom(const CLOInterface& other)
{
    if (other.GetDataType() != GetDataType())
        return false;
    CopyKeys(other);
    m_value = static_cast<const CLOBoolean&>(other).m_value;
    return true;
}

bool CLOBoolean::GetValueBytes(CLOTypedValue& destination) const
{
    if (!std::holds_alternative<bool>(destination))
        return false;
    destination = m_value;
    return true;
}

std::string CLOBoolean::GetValueText() const
{
    return m_value ? "1" : "0";
}

bool CLOBoolean::SetValueText(const std::string& text)
{
    if (text != "0" && text != "1")
        return false;
    m_value = text == "1";
    return true;
}

bool CLOBoolean::SetValueBytes(const CLOTypedValue& source)
{
    if (!std::holds_alternative<bool>(source))
        return false;
    m_value = std::get<bool>(source);
    return true;
}

// ---- CLOString ----

CLOString::CLOString(int optionKey, int nutrientKey) : CLOInterface(optionKey, nutrientKey) {}

std::unique_ptr<CLOInterface> CLOString::Clone() const
{
    return CloneOf(*this);
}

bool CLOString::CopyFrom(const CLOInterface& other)
{
    if (other.GetDataType() != GetDataType())
        return false;
    CopyKeys(other);
    m_value = static_cast<const CLOString&>(other).m_value;
    return true;
}

bool CLOString::GetValueBytes(CLOTypedValue& destination) const
{
    if (!std::holds_alternative<std::string>(destination))
        return false;
    destination = m_value;
    return true;
}

bool CLOString::SetValueText(const std::string& text)
{
    m_value = text;
    return true;
}

bool CLOString::SetValueBytes(const CLOTypedValue& source)
{
    if (!std::holds_alternative<std::string>(source))
        return false;
    m_value = std::get<std::string>(source);
    return true;
}

// ---- factory ----

std::unique_ptr<CLOInterface> CreateLabelOptionValue(int optionKey, int dataType, int nutrientKey,
                                                     const std::string& text, std::string* problems)
{
    std::unique_ptr<CLOInterface> value = MakeEmptyValue(optionKey, dataType, nutrientKey);
    if (!value)
        return nullptr;
    const std::string defaultText = GetDisplayDefaultValueText(dataType, optionKey);
    if (dataType == kLODataTypeString || !text.empty()) {
        if (!value->SetValueText(text)) {
            value->SetValueText(defaultText);
            if (problems != nullptr) {
                *problems += "Option " + std::to_string(optionKey) + ": the stored text \"" + text +
                             "\" is not " + DataTypeName(dataType) + "; the default " +
                             value->GetValueText() + " is used instead. ";
            }
        }
    } else {
        value->SetValueText(defaultText);
    }
    if (!value->IsValid())
        return nullptr;
    return value;
}
