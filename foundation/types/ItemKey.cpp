#include "foundation/types/ItemKey.h"

#include "foundation/text/NumberText.h"
#include "foundation/text/StringHelpers.h"

CItemKey::CItemKey(int key, int yieldKey, int dataType)
    : m_key(key), m_yieldKey(yieldKey), m_dataType(dataType)
{
}

void CItemKey::SetEmpty()
{
    Set(-1, -1, 0);
}

bool CItemKey::IsEqual(const CItemKey& other) const
{
    return m_key == other.m_key && m_yieldKey == other.m_yieldKey && m_dataType == other.m_dataType;
}

int CItemKey::Get(int& key, int& yieldKey, int& dataType) const
{
    key = m_key;
    yieldKey = m_yieldKey;
    dataType = m_dataType;
    return m_dataType;
}

void CItemKey::Set(int key, int yieldKey, int dataType)
{
    m_key = key;
    m_yieldKey = yieldKey;
    m_dataType = dataType;
}

std::string CItemKey::ToString() const
{
    std::string text;
    return FormatString(text, "%d|%d|%d", m_key, m_yieldKey, m_dataType);
}

bool CItemKey::FromString(const std::string& text)
{
    if (text.empty()) {
        return false;
    }
    int fields[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int& field : fields) {
        if (start > text.size()) {
            break;
        }
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string::npos ? text.size() : bar;
        field = ParseLeadingInteger(text.substr(start, end - start));
        start = bar == std::string::npos ? text.size() + 1 : bar + 1;
    }
    Set(fields[0], fields[1], fields[2]);
    return true;
}

bool CItemKey::IsValid() const
{
    return (m_key > 0 || m_key == -1) && m_yieldKey > 0 && m_dataType >= 1 && m_dataType <= 23;
}
