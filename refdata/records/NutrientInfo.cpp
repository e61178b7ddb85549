/*
 * Saves nutrient metadata records and builds the texts shown for them. SaveToDB inserts or updates
 * one row and sorts database failures into result codes; for a duplicate it looks up the clashing
 * record in the program-wide nutrient map to explain the refusal. The map is read here but not
 * updated, so a save does not show in it until the caller reloads it.
 */
#include "refdata/records/NutrientInfo.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/StringHelpers.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"

using CPersist::detail::Attempt;

void CNutrientInfo::SetAll(int key, bool calculated, bool userCreated, const std::string& name,
                           const std::string& abbreviatedName, const std::string& unit, int primaryGroup,
                           int secondaryGroup)
{
    m_key = key;
    m_calculated = calculated;
    m_userCreated = userCreated;
    m_name = name;
    m_abbreviatedName = abbreviatedName;
    m_unit = unit;
    m_primaryGroup = primaryGroup;
    m_secondaryGroup = secondaryGroup;
}

void CNutrientInfo::Reset()
{
    m_key = -1;
    m_name.clear();
    m_abbreviatedName.clear();
    m_primaryGroup = kNoCategory;
    m_secondaryGroup = 0;
}

// SaveToDB stores this result, not the flag, so rows of these two nutrients are written as
// calculated even when the flag is false.
bool CNutrientInfo::IsCalculated() const
{
    return m_key == 1015 || m_key == 1016 || m_calculated;
}

std::string CNutrientInfo::GetNameWithUnit() const
{
    return m_unit.empty() ? m_name : m_name + " (" + m_unit + ")";
}

std::string CNutrientInfo::GetAbbreviatedNameWithUnit() const
{
    return m_unit.empty() ? m_abbreviatedName : m_abbreviatedName + " (" + m_unit + ")";
}

// Clears measure first, so the early exits leave nothing in it from an earlier use. The switch
// refuses by key, not by unit text, and the measure map is asked only for the remaining nutrients.
bool CNutrientInfo::GetUnitMeasure(CMeasureInfo& measure) const
{
    measure.Clear();
    if (m_unit.empty())
        return false;
    switch (m_key) {
    case 0:
    case 129:
    case 1004:
    case 1005:
    case 1012:
    case 1014:
    case 1015:
        // Energy and index values: their units ("kcal", "kJ") are not measures.
        return false;
    default:
        break;
    }
    measure = vdk::FindMeasureInfoByName(m_unit);
    return measure.IsValid();
}

namespace {

// Looks for the clash by name first, and by key only when the name is not found. Saving a name
// under key 9001 that the map holds under 305 reports 305 as the existing key. When neither is
// found, the general sentence stands alone.
std::string DuplicateReport(const std::string& name, int key)
{
    std::string existingName;
    std::string existingKey;
    const CNutrientInfo byName = vdk::FindNutrientInfoByName(name);
    if (byName.IsValid()) {
        existingName = name;
        existingKey = std::to_string(byName.GetNutrientKey());
    } else if (vdk::IsNutrientKey(key)) {
        existingName = vdk::GetNutrientInfo(key).GetName();
        existingKey = std::to_string(key);
    }
    std::string text = " Failed to save nutrient because there is an existing nutrient.\r\n";
    if (!existingName.empty() && !existingKey.empty()) {
        std::string details;
        FormatString(details,
                     "Attempted to save nutrient with name - %s and key - %s.\r\n"
                     "Existing nutrient has name - %s and key - %s.\r\n"
                     "Please contact Ulvo technical support for assistance in resolving this issue.\r\n\r\n",
                     name.c_str(), std::to_string(key).c_str(), existingName.c_str(), existingKey.c_str());
        text += details;
    }
    return text;
}

} // namespace

// The existence of a row decides between insert and update, not the sign of the key: key 5000
// without a row is inserted as 5000, while key -1 without a row gets a new key.
int CNutrientInfo::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    // The lambda changes this copy by reference, so the duplicate report below names the key
    // actually tried, including a newly made one.
    int key = m_key;
    const auto saved = Attempt(error, "Unknown error. ", [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, key, L"UNutrientInfo", L"NutrientKey",
                                                     ado::adLockOptimistic);
        const bool isNew = rs->GetRecordCount() == 0;
        if (isNew) {
            if (key <= 0)
                key = static_cast<int>(
                    CPersist::GetNewPrimaryKey(connection, L"UNutrientInfo", L"NutrientKey"));
            m_key = key;
        }
        if (key <= 0) {
            error = "primary key is less than 0";
            return 1;
        }
        if (isNew) {
            rs->AddNew();
            daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(key));
        }
        daxLayer::SetField(rs, L"Name", m_name);
        daxLayer::SetField(rs, L"AbbreviatedName", m_abbreviatedName);
        daxLayer::SetField(rs, L"UnitOfMeasure", m_unit);
        daxLayer::SetField(rs, L"IsCalculated", IsCalculated());
        daxLayer::SetField(rs, L"IsUserCreated", m_userCreated);
        daxLayer::SetField(rs, L"PrimaryGroup", static_cast<long>(m_primaryGroup));
        daxLayer::SetField(rs, L"SecondaryGroup", static_cast<long>(m_secondaryGroup));
        rs->Update();
        rs->Close();
        return 0;
    });
    if (saved)
        return *saved;
    const CPersist::detail::DatabaseError& failure = saved.Failure();
    // Code and kind must both match. An error with only one of them falls through to the general
    // failure, result 1.
    if (failure.code == DB_E_ERRORSINCOMMAND && failure.kind == ado::ErrorKind::NotNull) {
        error += " Cannot insert the value NULL into column.";
        return 3;
    }
    if (failure.code == DB_E_INTEGRITYVIOLATION && failure.kind == ado::ErrorKind::Duplicate) {
        error += DuplicateReport(m_name, key);
        return 2;
    }
    error += TraceADOErrors(connection);
    return 1;
}

// A nutrient named "Iron" with the unit "mg" gives "Iron (mg)".
std::string GetNutrientCaption(int nutrientKey, bool abbreviate)
{
    const CNutrientInfo info = vdk::GetNutrientInfo(nutrientKey);
    std::string caption = abbreviate ? info.GetAbbreviatedName() : info.GetName();
    const std::string unit = info.GetUnitOfMeasure();
    if (!unit.empty())
        caption += " (" + unit + ")";
    return caption;
}
