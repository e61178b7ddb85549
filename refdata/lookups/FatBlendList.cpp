/*
 * Holds the fat blends in one process-wide vector whose order is visible to callers through
 * positions. Loading replaces the contents, saving moves a blend to the end, and sorting is a
 * separate step that callers ask for. Lookups by key scan from the front and return copies, so
 * changing a returned blend does not change the list until it is saved.
 */
#include "refdata/lookups/FatBlendList.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/ClassicLocale.h"

#include <algorithm>
#include <ctype.h>
#include <vector>

namespace vdk {

namespace {

std::vector<CFatBlend>& Blends()
{
    static std::vector<CFatBlend> blends;
    return blends;
}

// Gives the first match or end(). The iterator must be used before the vector is next changed,
// since adding or erasing can invalidate it.
std::vector<CFatBlend>::iterator FindBlend(long blendKey)
{
    auto& blends = Blends();
    return std::find_if(blends.begin(), blends.end(),
                        [blendKey](const CFatBlend& b) { return b.GetKey() == blendKey; });
}

// Compares character by character in lower case, and a name that is the start of another comes
// first: "butter" precedes "Butter Mix". The casts to unsigned char are needed because tolower_l
// is undefined for negative values other than EOF.
bool NameLess(const CFatBlend& a, const CFatBlend& b)
{
    const std::string x = a.GetName();
    const std::string y = b.GetName();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char c, char d) {
        return tolower_l(static_cast<unsigned char>(c), ClassicLocale()) <
               tolower_l(static_cast<unsigned char>(d), ClassicLocale());
    });
}

} // namespace

bool LoadFatBlendList(_ConnectionPtr connection, std::string& error)
{
    const auto answer = CPersist::detail::Attempt(error, "Unknown error. ", [&] {
        // Emptied before the table is opened, so a reload does not double the blends, but a
        // failure to open it leaves the list empty.
        ClearFatBlendList();
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, L"FatFormulatorItems", ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            std::string name;
            bool withWater = false;
            long lowFat = -1;
            long highFat = -1;
            long water = -1;
            daxLayer::GetField(rs, L"FatBlendKey", key, -1L);
            daxLayer::GetField(rs, L"FatBlendName", name, std::string());
            daxLayer::GetField(rs, L"FatBlendType", withWater, false);
            daxLayer::GetField(rs, L"LowFatItemId", lowFat, -1L);
            daxLayer::GetField(rs, L"HighFatItemId", highFat, -1L);
            daxLayer::GetField(rs, L"WaterItemId", water, -1L);
            CFatBlend blend;
            blend.SetKey(key);
            blend.SetName(name);
            blend.SetType(withWater ? CFatBlend::kWithWater : CFatBlend::kTwoItems);
            blend.SetLowFatItemId(lowFat);
            blend.SetHighFatItemId(highFat);
            blend.SetWaterItemId(water);
            AddFatBlend(blend);
        }
        rs->Close();
        return true;
    });
    if (answer)
        return *answer;
    // Attempt was given error itself, so the failure's text is already there and these lines
    // append to it.
    error += " LoadFatBlendList";
    error += TraceADOErrors(connection);
    return false;
}

int GetFatBlendCount()
{
    return static_cast<int>(Blends().size());
}

CFatBlend GetFatBlendAt(int position)
{
    const auto& blends = Blends();
    if (position < 0 || position >= static_cast<int>(blends.size()))
        return CFatBlend();
    return blends[static_cast<std::size_t>(position)];
}

CFatBlend GetFatBlend(long blendKey)
{
    auto it = FindBlend(blendKey);
    return it == Blends().end() ? CFatBlend() : *it;
}

// Does not look for the key first, so duplicates can arise here; SaveFatBlend is the way to
// replace a blend.
void AddFatBlend(CFatBlend blend)
{
    Blends().push_back(std::move(blend));
}

// Erasing moves later blends down by one: after position 2 goes, the former 3 is found at 2.
bool RemoveFatBlend(long blendKey)
{
    auto it = FindBlend(blendKey);
    if (it == Blends().end())
        return false;
    Blends().erase(it);
    return true;
}

// With keys 1, 2, 3, saving 2 gives 1, 3, 2, so a sorted list must be sorted again. A new blend
// has nothing to remove, which is why the result is ignored.
void SaveFatBlend(CFatBlend blend)
{
    RemoveFatBlend(blend.GetKey());
    AddFatBlend(std::move(blend));
}

// The stable sort keeps names that differ only in case in the order they had.
void SortFatBlendList()
{
    std::stable_sort(Blends().begin(), Blends().end(), NameLess);
}

void ClearFatBlendList()
{
    Blends().clear();
}

} // namespace vdk
