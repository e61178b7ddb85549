#include "persons/EnergyDistribution.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool IsPercent(int value)
{
    return value >= 0 && value <= 100;
}

// Reads the next decimal integer as "%d" does (leading white space, a sign);
// values beyond int are clamped, which no valid split holds.
bool ReadInteger(const char*& cursor, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(cursor, &end, 10);
    if (end == cursor) {
        return false;
    }
    cursor = end;
    if (errno == ERANGE || number > INT_MAX || number < INT_MIN) {
        value = number < 0 ? INT_MIN : INT_MAX;
    } else {
        value = static_cast<int>(number);
    }
    return true;
}

} // namespace

void CEnergyDistribution::Clear()
{
    Set(-1, -1, -1, -1, -1, -1);
}

void CEnergyDistribution::SetDefaults()
{
    Set(55, 28, 10, 9, 9, 17);
}

void CEnergyDistribution::Set(int carbohydrate, int fat, int monounsaturated, int polyunsaturated,
                              int saturated, int protein)
{
    m_carbohydrate = carbohydrate;
    m_fat = fat;
    m_monounsaturated = monounsaturated;
    m_polyunsaturated = polyunsaturated;
    m_saturated = saturated;
    m_protein = protein;
}

bool CEnergyDistribution::IsValid() const
{
    for (int value : {m_carbohydrate, m_fat, m_monounsaturated, m_polyunsaturated, m_saturated, m_protein}) {
        if (!IsPercent(value)) {
            return false;
        }
    }
    return m_carbohydrate + m_fat + m_protein == 100 &&
           m_monounsaturated + m_polyunsaturated + m_saturated == m_fat;
}

void CEnergyDistribution::SetFromText(const std::string& text)
{
    int values[6] = {};
    const char* cursor = text.c_str();
    for (int& value : values) {
        if (!ReadInteger(cursor, value)) {
            SetDefaults();
            return;
        }
    }
    Set(values[0], values[1], values[2], values[3], values[4], values[5]);
}

std::string CEnergyDistribution::GetText()
{
    if (!IsValid()) {
        SetDefaults();
    }
    std::string text;
    for (int value : {m_carbohydrate, m_fat, m_monounsaturated, m_polyunsaturated, m_saturated, m_protein}) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(value);
    }
    return text;
}
