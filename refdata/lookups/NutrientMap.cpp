#include "refdata/lookups/NutrientMap.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "refdata/lookups/LoaderSupport.h"

#include <iterator>
#include <map>

namespace vdk {

namespace {

std::map<int, CNutrientInfo>& Nutrients()
{
    static std::map<int, CNutrientInfo> nutrients;
    return nutrients;
}

constexpr int kMyPlateFirst = 510;
constexpr int kMyPlateLast = 526;

} // namespace

bool LoadNutrientInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    Nutrients().clear();
    const auto answer = CPersist::detail::Attempt(error, "Unknown error.", [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, L"UNutrientInfo", ado::adLockOptimistic);
        while (!rs->GetEndOfFile()) {
            long key = -1;
            std::string name;
            std::string abbreviation;
            std::string unit;
            bool calculated = false;
            bool userCreated = false;
            long primaryGroup = -1;
            long secondaryGroup = -1;
            daxLayer::GetField(rs, L"NutrientKey", key, -1);
            daxLayer::GetField(rs, L"Name", name, std::string());
            daxLayer::GetField(rs, L"AbbreviatedName", abbreviation, std::string());
            daxLayer::GetField(rs, L"UnitOfMeasure", unit, std::string());
            daxLayer::GetField(rs, L"IsCalculated", calculated, false);
            daxLayer::GetField(rs, L"IsUserCreated", userCreated, false);
            daxLayer::GetField(rs, L"PrimaryGroup", primaryGroup, -1);
            daxLayer::GetField(rs, L"SecondaryGroup", secondaryGroup, -1);
            CNutrientInfo info;
            info.SetAll(static_cast<int>(key), calculated, userCreated, name, abbreviation, unit,
                        static_cast<int>(primaryGroup), static_cast<int>(secondaryGroup));
            AddNutrientInfo(info);
            if (progress != nullptr)
                progress->SetText("Loading " + name);
            rs->MoveNext();
        }
        return true;
    });
    if (answer)
        return *answer;
    error += TraceADOErrors(connection);
    return false;
}

void AddNutrientInfo(CNutrientInfo nutrient)
{
    const int key = nutrient.GetNutrientKey();
    Nutrients().emplace(key, std::move(nutrient));
}

int GetNutrientInfoCount()
{
    return static_cast<int>(Nutrients().size());
}

CNutrientInfo GetNutrientInfo(int nutrientKey)
{
    const auto& nutrients = Nutrients();
    const auto it = nutrients.find(nutrientKey);
    return it == nutrients.end() ? CNutrientInfo() : it->second;
}

bool IsNutrientKey(int nutrientKey)
{
    return Nutrients().count(nutrientKey) != 0;
}

CNutrientInfo GetNutrientInfoAt(int position)
{
    const auto& nutrients = Nutrients();
    if (position < 0 || position >= static_cast<int>(nutrients.size()))
        return CNutrientInfo();
    return std::next(nutrients.begin(), position)->second;
}

CNutrientInfo FindNutrientInfoByName(std::string name)
{
    name = detail::TrimWhiteSpace(name);
    if (name.empty())
        return CNutrientInfo();
    const std::string folded = detail::FoldCase(name);
    for (const auto& [key, nutrient] : Nutrients()) {
        if (detail::FoldCase(nutrient.GetName()) == folded)
            return nutrient;
    }
    return CNutrientInfo();
}

void GetMyPlateNutrientKeys(CLongVector& keys)
{
    keys.RemoveAll();
    for (int key = kMyPlateFirst; key <= kMyPlateLast; ++key) {
        if (IsNutrientKey(key))
            keys.Add(key);
    }
}

void ClearNutrientInfoList()
{
    Nutrients().clear();
}

} // namespace vdk
