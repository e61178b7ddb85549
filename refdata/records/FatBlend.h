#pragma once
// One blend of the fat formulator: a low-fat and a high-fat food (meat) or,
// for type 1, those two and water (dairy), mixed to reach a target fat
// content. Stored as a row of FatFormulatorItems.

#include "platform/ado/Ado.h"

#include <string>

class CFatBlend
{
public:
    // Blend types.
    static constexpr long kTwoItems = 0;  // low-fat and high-fat item (meat)
    static constexpr long kWithWater = 1; // low-fat, high-fat item and water (dairy)

    CFatBlend() = default;
    CFatBlend(const CFatBlend&) = default;
    CFatBlend& operator=(const CFatBlend&) = default;
    virtual ~CFatBlend() = default;

    long GetKey() const { return m_key; }
    std::string GetName() const { return m_name; }
    long GetType() const { return m_type; }
    long GetLowFatItemId() const { return m_lowFatItemId; }
    long GetHighFatItemId() const { return m_highFatItemId; }
    long GetWaterItemId() const { return m_waterItemId; }

    void SetKey(long key) { m_key = key; }
    void SetName(const std::string& name) { m_name = name; }
    void SetType(long type) { m_type = type; }
    void SetLowFatItemId(long key) { m_lowFatItemId = key; }
    void SetHighFatItemId(long key) { m_highFatItemId = key; }
    void SetWaterItemId(long key) { m_waterItemId = key; }

    // Both food items set, the water item too for type 1, and a name.
    bool IsValid() const;

    // Writes the blend: an existing row of its key is updated; a blend
    // without a stored row is inserted, under a newly allocated key when its
    // key is 0 or less (the new key stays in the blend even if the write then
    // fails). 0 on success; 1 on failure with the reason appended to the
    // error text ("CFatBlend::IsValid is false" replaces it for an invalid
    // blend, which writes nothing). The caller owns the transaction.
    int SaveToDB(_ConnectionPtr connection, std::string& error);

private:
    long m_key = -1;
    std::string m_name;
    long m_type = kTwoItems;
    long m_lowFatItemId = -1;
    long m_highFatItemId = -1;
    long m_waterItemId = -1;
};
