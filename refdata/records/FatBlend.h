#pragma once
// One blend of the fat formulator (FatFormulatorItems): a low-fat and a
// high-fat item, and for blend type 1 water, mixed to reach a fat content.

#include <string>

class CFatBlend
{
public:
    CFatBlend() = default;
    virtual ~CFatBlend() = default;
    CFatBlend(const CFatBlend&) = default;
    CFatBlend& operator=(const CFatBlend&) = default;

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // 1: low-fat item, high-fat item and water; any other value: the two items.
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetLowFatItemId() const { return m_lowFatItemId; }
    void SetLowFatItemId(int key) { m_lowFatItemId = key; }
    int GetHighFatItemId() const { return m_highFatItemId; }
    void SetHighFatItemId(int key) { m_highFatItemId = key; }
    int GetWaterItemId() const { return m_waterItemId; }
    void SetWaterItemId(int key) { m_waterItemId = key; }

private:
    int m_key = -1;
    std::string m_name;
    int m_type = 0;
    int m_lowFatItemId = -1;
    int m_highFatItemId = -1;
    int m_waterItemId = -1;
};
