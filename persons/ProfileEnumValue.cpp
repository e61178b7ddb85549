#include "persons/ProfileEnumValue.h"

void CProfileEnumValue::SettleUnchosenLevel() const
{
    if (m_value == kActivityUnchosen) {
        m_value = 3;
    }
}

int CProfileEnumValue::GetValue() const
{
    SettleUnchosenLevel();
    return m_value;
}

void CProfileEnumValue::SetValue(int value)
{
    m_value = value;
    SettleUnchosenLevel();
}

bool CProfileEnumValue::IsValidLevel() const
{
    SettleUnchosenLevel();
    return m_value >= 0 && m_value <= 3;
}
