#pragma once
// The metadata of one nutrient: one row of UNutrientInfo. The program-wide
// nutrient map hands out copies; the maintenance sheet and the exchange import
// write records back with SaveToDB.

#include "foundation/types/MeasureInfo.h"
#include "platform/ado/Ado.h"

#include <string>

class CNutrientInfo
{
public:
    // Primary group of a nutrient that belongs to no category.
    static constexpr int kNoCategory = 60000;

    CNutrientInfo() = default;
    CNutrientInfo(const CNutrientInfo&) = default;
    CNutrientInfo& operator=(const CNutrientInfo&) = default;
    virtual ~CNutrientInfo() = default;

    int GetNutrientKey() const { return m_key; }
    int GetPrimaryGroup() const { return m_primaryGroup; }
    int GetSecondaryGroup() const { return m_secondaryGroup; }
    bool IsUserCreated() const { return m_userCreated; }
    std::string GetName() const { return m_name; }
    std::string GetAbbreviatedName() const { return m_abbreviatedName; }
    std::string GetUnitOfMeasure() const { return m_unit; }

    void SetNutrientKey(int key) { m_key = key; }
    void SetPrimaryGroup(int group) { m_primaryGroup = group; }
    void SetSecondaryGroup(int group) { m_secondaryGroup = group; }
    void SetIsCalculated(bool calculated) { m_calculated = calculated; }
    void SetIsUserCreated(bool userCreated) { m_userCreated = userCreated; }
    void SetName(const std::string& name) { m_name = name; }
    void SetAbbreviatedName(const std::string& name) { m_abbreviatedName = name; }
    void SetUnitOfMeasure(const std::string& unit) { m_unit = unit; }

    // Every field, in the order in which the nutrient loader reads a row.
    void SetAll(int key, bool calculated, bool userCreated, const std::string& name,
                const std::string& abbreviatedName, const std::string& unit, int primaryGroup,
                int secondaryGroup);
    // Key -1, empty names, no category, secondary group 0; the unit and both
    // flags stay as they are.
    void Reset();

    // Calories from trans fat (1015) and available carbohydrate (1016) are
    // always computed, whatever the table says.
    bool IsCalculated() const;
    bool IsValid() const { return m_key >= 0; }
    // Exact, byte-wise comparisons of the names.
    bool IsNameEqual(const CNutrientInfo& other) const { return m_name == other.m_name; }
    bool IsNameLess(const CNutrientInfo& other) const { return m_name < other.m_name; }

    // "Name (unit)", or the name alone when there is no unit.
    std::string GetNameWithUnit() const;
    std::string GetAbbreviatedNameWithUnit() const;

    // The measure the unit text names (through the measure map). False, with
    // the record cleared, when there is no unit, for the energy and index
    // nutrients whose units are not measures, and when the unit names no
    // valid measure.
    bool GetUnitMeasure(CMeasureInfo& measure) const;

    // Inserts or updates the row of this key; a record without a key (0 or
    // less) that is new gets a new user key. 0 saved, 1 failed, 2 a row with
    // the same name or key exists, 3 a required column was left empty. The
    // error text is emptied first. The caller reloads the nutrient map.
    int SaveToDB(_ConnectionPtr connection, std::string& error);

private:
    int m_key = -1;
    int m_primaryGroup = kNoCategory;
    int m_secondaryGroup = 0;
    bool m_calculated = false;
    bool m_userCreated = true;
    std::string m_name;
    std::string m_abbreviatedName;
    std::string m_unit;
};

// The caption of a nutrient for report columns: its name (or abbreviation),
// followed by " (unit)" when it has a unit. Unknown keys give an empty caption.
std::string GetNutrientCaption(int nutrientKey, bool abbreviate);
