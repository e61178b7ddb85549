#include "foundation/types/MeasureInfo.h"

#include <utility>

CMeasureInfo::CMeasureInfo(int key, int type, double conversionFactor, std::string name,
                           std::string abbreviatedName)
    : m_key(key), m_type(type), m_name(std::move(name)), m_abbreviatedName(std::move(abbreviatedName)),
      m_conversionFactor(conversionFactor)
{
}

void CMeasureInfo::SetAll(int key, int type, double conversionFactor, const std::string& name,
                          const std::string& abbreviatedName)
{
    m_key = key;
    m_type = type;
    m_conversionFactor = conversionFactor;
    m_name = name;
    m_abbreviatedName = abbreviatedName;
}

void CMeasureInfo::Clear()
{
    SetAll(0, 0, -1, std::string(), std::string());
}

int CMeasureInfo::GetMeasureGroup() const
{
    switch (m_key) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 10:
    case 13:
    case 14:
    case 15:
        return 0;
    case 8:
    case 9:
    case 11:
    case 12:
    case 16:
    case 17:
        return 1;
    default:
        return -1;
    }
}

void CMeasureInfo::Dump(std::FILE* file) const
{
    if (file != nullptr) {
        std::fprintf(file, "Measure: %d", m_key);
    }
}
