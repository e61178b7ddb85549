#pragma once
// A small enumeration of the profile: the gender or life stage (0 male,
// 1 female, 2 pregnant, 3 lactating; 666 not yet chosen) or the activity level
// (0..3; 4 not yet chosen).
//
// An unchosen activity level reads as the most active level: GetValue,
// IsValidLevel and SetValue turn a stored 4 into 3 for good. The gender is read
// as stored (GetRawValue).

class CProfileEnumValue
{
public:
    static constexpr int kGenderUnchosen = 666;
    static constexpr int kActivityUnchosen = 4;

    explicit CProfileEnumValue(int value) : m_value(value) {}

    // The activity reads: a stored 4 becomes 3 before it is used.
    int GetValue() const;
    void SetValue(int value);
    bool IsValidLevel() const;

    // The gender reads: 0..3 are life stages.
    int GetRawValue() const { return m_value; }
    void SetRawValue(int value) { m_value = value; }
    bool IsValid() const { return m_value >= 0 && m_value <= 3; }

private:
    void SettleUnchosenLevel() const;

    // Mutable because a read settles an unchosen level for good.
    mutable int m_value;
};
