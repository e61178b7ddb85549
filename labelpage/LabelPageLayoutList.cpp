#include "labelpage/LabelPageLayoutList.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

#include <algorithm>
#include <array>

namespace {

// Left, top, width, height in inches. Index 19 is the unset rectangle.
//
// A default layout on US Letter (printable from 1/4 inch in) has no two
// objects on top of each other: the title and date run across the top; a
// standard panel stands in the left column, the statements, the notes and
// the bar code in the right one, where a statement that grows pushes what
// follows it down; a tabular or linear panel is too wide for the left
// column and stands right below the right column's objects (the bar code
// ends at 5.17 in), which leaves a dual or aggregate panel of that kind the
// room to the pictures; the pictures close the page.
const std::array<CLabelObjectRect, 20>& PresetRects()
{
    static const std::array<CLabelObjectRect, 20> presets = {{
        {0.5, 1.5, 2, 4},      // 0: nutrition facts, standard
        {0.5, 5.5, 6, 2},      // 1: nutrition facts, tabular
        {0.5, 5.5, 4, 2},      // 2: nutrition facts, linear
        {0.5, 1.5, 4, 6},      // 3
        {0.5, 1.5, 6, 5},      // 4
        {0.5, 1.5, 2, 4},      // 5
        {0.5, 0.5, 7.5, 0.3},  // 6: title
        {0.5, 0.9, 7.5, 0.3},  // 7: date
        {3, 3.3, 5, 0.3},      // 8: notes
        {3, 1.5, 5, 0.5},      // 9: ingredient statement
        {0.5, 9.5, 2, 1},      // 10: bitmap 1
        {2.75, 9.5, 2, 1},     // 11: bitmap 2
        {3, 2.1, 5, 0.3},      // 12: allergen statement
        {3, 2.5, 5, 0.3},      // 13: additional allergen statement
        {3, 2.9, 5, 0.3},      // 14: nutrient content claim
        {3, 3.75, 1.72, 1.42}, // 15: bar code
        {0.5, 1.5, 4, 4},      // 16
        {0.5, 1.5, 4, 2},      // 17
        {0.5, 1.5, 5, 3.5},    // 18
        {-1, -1, -1, -1},      // 19: unset
    }};
    return presets;
}

// The preset of each type in a default layout (the panel's comes from the
// caller).
constexpr int kDefaultLayoutPresets[] = {0, 6, -1, 9, 8, 7, 10, 11, 12, 14, 15, 13};

} // namespace

CLabelObjectRect GetDefaultRect(int presetIndex)
{
    if (presetIndex == -1)
        presetIndex = 0;
    if (presetIndex < 0 || presetIndex > 19)
        return CLabelObjectRect();
    return PresetRects()[static_cast<std::size_t>(presetIndex)];
}

std::unique_ptr<CLabelPageLayoutList> CLabelPageLayoutList::Clone() const
{
    auto clone = std::make_unique<CLabelPageLayoutList>();
    clone->CopyFrom(*this);
    return clone;
}

CLabelPageLayout* CLabelPageLayoutList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

CLabelPageLayout* CLabelPageLayoutList::FindByType(int objectType) const
{
    for (const auto& entry : m_entries)
        if (entry->GetObjectType() == objectType)
            return entry.get();
    return nullptr;
}

bool CLabelPageLayoutList::Add(std::unique_ptr<CLabelPageLayout>& entry, bool replace)
{
    if (!entry || !entry->IsValid())
        return false;
    if (FindByType(entry->GetObjectType()) != nullptr) {
        if (!replace)
            return false;
        RemoveByType(entry->GetObjectType());
    }
    m_entries.push_back(std::move(entry));
    return true;
}

bool CLabelPageLayoutList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_entries.erase(m_entries.begin() + index);
    return true;
}

bool CLabelPageLayoutList::RemoveByType(int objectType)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return entry->GetObjectType() == objectType; });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

bool CLabelPageLayoutList::CopyFrom(const CLabelPageLayoutList& other)
{
    if (&other == this)
        return true;
    RemoveAll();
    for (const auto& entry : other.m_entries) {
        std::unique_ptr<CLabelPageLayout> clone = entry->Clone();
        Add(clone, true);
    }
    return true;
}

bool CLabelPageLayoutList::ValidateAll()
{
    for (const auto& entry : m_entries)
        if (!entry->IsValid())
            entry->ResetToDefault();
    return true;
}

void CLabelPageLayoutList::CreateDefaultLayout(int nutritionFactsPreset)
{
    RemoveAll();
    for (int type = kLabelObjectTitle; type <= kLabelObjectAdditionalAllergenStatement; ++type) {
        const int preset = type == kLabelObjectLabel ? nutritionFactsPreset : kDefaultLayoutPresets[type];
        // An unset rectangle makes the entry invalid: Add refuses it.
        auto entry = std::make_unique<CLabelPageLayout>(type, GetDefaultRect(preset), false, false, true,
                                                        CLabelPageLayout::kDefaultFont);
        Add(entry, true);
    }
}

int CLabelPageLayoutList::LoadFromDB(_ConnectionPtr connection, long itemKey, std::string& error)
{
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, itemKey, L"LabelPageLayout", L"PrimaryKey",
                                                     ado::adLockReadOnly);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long type = -1;
            daxLayer::GetField(rs, L"LabelObjectType", type, -1L);
            CLabelPageLayout* entry = FindByType(static_cast<int>(type));
            if (entry == nullptr)
                continue;
            double value = -1.0;
            daxLayer::GetField(rs, L"LabelObjectTop", value, -1.0);
            entry->SetTop(value);
            daxLayer::GetField(rs, L"LabelObjectLeft", value, -1.0);
            entry->SetLeft(value);
            daxLayer::GetField(rs, L"LabelObjectWidth", value, -1.0);
            entry->SetWidth(value);
            daxLayer::GetField(rs, L"LabelObjectHeight", value, -1.0);
            entry->SetHeight(value);
            bool flag = false;
            daxLayer::GetField(rs, L"AutoSizeHeight", flag, false);
            entry->SetAutoSizeHeight(flag);
            daxLayer::GetField(rs, L"HideLabelObjectFrame", flag, false);
            entry->SetHideLabelObjectFrame(flag);
            daxLayer::GetField(rs, L"HideLabelObject", flag, false);
            entry->SetHideLabelObject(flag);
            std::string font;
            daxLayer::GetField(rs, L"LabelObjectFont", font, std::string());
            if (!font.empty())
                entry->SetFont(font);
            // Stored values that make no sense on a page never reach the view.
            if (!entry->IsValid())
                entry->ResetToDefault();
        }
        rs->Close();
        return 0;
    } catch (...) {
        error.clear();
        CPersist::detail::AppendFailure(error, "Unknown error in CLabelPageLayoutList::LoadFromDB");
    }
    return 1;
}

int CLabelPageLayoutList::SaveToDB(_ConnectionPtr connection, long itemKey, std::string& error)
{
    try {
        daxLayer::DeleteFromTable(connection, itemKey, L"LabelPageLayout", L"PrimaryKey");
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, itemKey, L"LabelPageLayout", L"PrimaryKey",
                                                     ado::adLockOptimistic);
        for (const auto& entry : m_entries) {
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", itemKey);
            daxLayer::SetField(rs, L"LabelObjectType", static_cast<long>(entry->GetObjectType()));
            daxLayer::SetField(rs, L"LabelObjectTop", entry->GetTop());
            daxLayer::SetField(rs, L"LabelObjectLeft", entry->GetLeft());
            daxLayer::SetField(rs, L"LabelObjectWidth", entry->GetWidth());
            daxLayer::SetField(rs, L"LabelObjectHeight", entry->GetHeight());
            daxLayer::SetField(rs, L"HideLabelObject", entry->GetHideLabelObject());
            daxLayer::SetField(rs, L"AutoSizeHeight", entry->GetAutoSizeHeight());
            daxLayer::SetField(rs, L"HideLabelObjectFrame", entry->GetHideLabelObjectFrame());
            daxLayer::SetField(rs, L"LabelObjectFont", entry->GetFont());
            rs->Update();
        }
        rs->Close();
        return 0;
    } catch (...) {
        error.clear();
        CPersist::detail::AppendFailure(error, "Unknown error in CLabelPageLayoutList");
    }
    error += " CLabelPageLayoutList::SaveToDB ";
    return 1;
}
