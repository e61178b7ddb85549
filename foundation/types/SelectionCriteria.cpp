#include "foundation/types/SelectionCriteria.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/services/IPreferences.h"

CSelectionCriteria::CSelectionCriteria()
{
    SetDefaults();
}

void CSelectionCriteria::SetDefaults()
{
    m_itemTypes.RemoveAll();
    m_includedGroups.RemoveAll();
    m_excludedGroups.RemoveAll();
    for (std::string& text : m_texts) {
        text.clear();
    }
    m_mode = 0;
    m_searchLimit = 500;
    m_orSearch = 0;
    m_itemSearch = false;
    m_commandTimeout = -1;
    m_frequencyFloor = 1;
    m_priorityCeiling = 20;
    m_frequencyLimit = 8;
    m_frequencySearch = 1;
}

std::string CSelectionCriteria::GetText(int index) const
{
    if (index < 0 || index >= kTextCount) {
        return {};
    }
    return m_texts[index];
}

void CSelectionCriteria::SetText(int index, const std::string& text)
{
    if (index >= 0 && index < kTextCount) {
        m_texts[index] = text;
    }
}

bool CSelectionCriteria::IsValid() const
{
    if (m_itemTypes.GetCount() == 0) {
        return false;
    }
    for (int i = 0; i < m_itemTypes.GetCount(); ++i) {
        const int type = m_itemTypes.GetAt(i);
        if (type != 1 && type != 2 && type != 3 && type != 6 && type != 18) {
            return false;
        }
    }
    return m_mode >= 0 && m_mode <= 11 && (m_orSearch == 0 || m_orSearch == 1) &&
           m_includedGroups.IsValid() && m_excludedGroups.IsValid();
}

void InitSelectionCriteria(CSelectionCriteria& criteria, int mode, int itemKindBits)
{
    criteria.SetMode(mode);
    criteria.ClearItemTypes();
    static constexpr struct
    {
        int bit;
        int dataType;
    } kKinds[] = {{kSearchPersons, 3},
                  {kSearchRecipes, 2},
                  {kSearchIngredients, 1},
                  {kSearchLabels, 18},
                  {kSearchType6, 6}};
    for (const auto& kind : kKinds) {
        if ((itemKindBits & kind.bit) != 0) {
            criteria.AddItemType(kind.dataType);
        }
    }
    const IPreferences* preferences = GetApplicationServices().GetPreferences();
    if (preferences == nullptr) {
        return;
    }
    criteria.SetSearchLimit(preferences->GetSearchLimit());
    criteria.SetExcludedGroups(preferences->GetExcludeGroups());
    criteria.SetFrequencyFloor(preferences->GetFrequencyFloor());
    criteria.SetPriorityCeiling(preferences->GetPriorityCeiling());
    criteria.SetFrequencyLimit(preferences->GetFrequencyLimit());
    criteria.SetFrequencySearch(preferences->GetPerformFrequencySearch() == 1 ? 1 : 0);
    criteria.SetCommandTimeout(preferences->GetCommandTimeout());
}
