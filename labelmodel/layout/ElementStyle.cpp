#include "labelmodel/layout/ElementStyle.h"

#include <algorithm>
#include <cstring>

std::string CElementFontRecord::GetFaceName() const
{
    const auto end = std::find(faceName.begin(), faceName.end(), '\0');
    return std::string(faceName.begin(), end);
}

void CElementFontRecord::SetFaceName(const std::string& name)
{
    faceName.fill('\0');
    std::memcpy(faceName.data(), name.data(), std::min(name.size(), faceName.size() - 1));
}

std::string CElementStyle::GetDrawingFaceName() const
{
    return m_hasFontRecord ? m_fontRecord.GetFaceName() : std::string("Arial");
}

std::int32_t CElementStyle::GetDrawingPointSize() const
{
    return m_hasFontRecord ? m_fontRecord.height : size;
}

std::int32_t CElementStyle::GetDrawingWeight() const
{
    return m_hasFontRecord ? m_fontRecord.weight : weight;
}
