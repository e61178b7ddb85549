#pragma once
// One physical activity of UActivityInfo: key, name, heading flag (a heading
// groups the activities below it) and metabolic equivalent (METs, -1 when
// unknown), with its child activities. A value type: copies are deep.

#include "platform/ado/Ado.h"

#include <string>
#include <vector>

class CActivityInfo
{
public:
    CActivityInfo() = default;
    CActivityInfo(int key, std::string name, double mets, bool isHeading)
        : m_key(key), m_isHeading(isHeading), m_name(std::move(name)), m_mets(mets)
    {
    }

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool IsHeading() const { return m_isHeading; }
    void SetIsHeading(bool heading) { m_isHeading = heading; }
    double GetMETs() const { return m_mets; }
    void SetMETs(double mets) { m_mets = mets; }
    void SetSecondKey(int key) { m_secondKey = key; }

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // The position must lie in 0 .. count-1 (std::out_of_range otherwise).
    CActivityInfo GetChildAt(int position) const { return m_children.at(static_cast<std::size_t>(position)); }
    void AddChild(CActivityInfo child) { m_children.push_back(std::move(child)); }

    // Loads key, heading flag and name of the record of its own key
    // ("spRET_Activity"): 0 loaded, 1 failed (the reason appended to error).
    int LoadFromDB(_ConnectionPtr connection, std::string& error);
    // Writes the record (a new one under a new key when its key is negative):
    // 0 saved, 1 failed, 2 refused by the database. An existing row keeps its
    // heading flag. The METs are neither read nor written by these two.
    int SaveToDB(_ConnectionPtr connection, std::string& error);

private:
    int m_key = -1;
    int m_secondKey = -1;
    bool m_isHeading = true;
    std::string m_name;
    double m_mets = -1.0;
    std::vector<CActivityInfo> m_children;
};
