/*
 * Moves supplement texts between SupplementLabelDescription rows and memory, and keeps the texts
 * chosen during editing in a tree. SelectionOf turns an item key into a column and value,
 * SelectItemRows runs the query, and ReadFromRecordset turns each row into a description; both the
 * list and the find-or-create search go through these three. SaveDescriptionToDB is the one place
 * that writes rows, and a key of -1 marks a description without a row until it assigns one. The
 * tree works in memory alone: item nodes hold language nodes, which hold description arrays, and
 * lookups hand out copies.
 */
#include "labelmodel/supplement/SupplementDescription.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kTable = L"SupplementLabelDescription";

// The column and value that select an item's rows: NutrientKey for the
// nutrient kinds, BlendKey for the blend kinds (a blend keeps its key in the
// nutrient field, a blend item its food's key in the blend field). False for
// any other kind.
bool SelectionOf(const CSupplementItemKey& itemKey, std::wstring& column, long& value)
{
    // The kind only picks the column and is not part of the selection, so a text written for a
    // nutrient under one nutrient kind is also found under another.
    if (itemKey.IsNutrient()) {
        column = L"NutrientKey";
        value = itemKey.GetNutrientKey();
        return true;
    }
    if (itemKey.GetSupplementTypeFlag() == kSupplementBlend) {
        column = L"BlendKey";
        value = itemKey.GetNutrientKey();
        return true;
    }
    if (itemKey.GetSupplementTypeFlag() == kSupplementBlendItem) {
        column = L"BlendKey";
        value = itemKey.GetBlendKey();
        return true;
    }
    return false;
}

// The rows of the language and item in key order.
_RecordsetPtr SelectItemRows(const _ConnectionPtr& connection, int language, const std::wstring& column,
                             long value)
{
    // A column name cannot be bound as a parameter, so it is joined into the text; callers pass
    // one of SelectionOf's two literals. The language and value are bound in the order of the
    // question marks.
    return daxLayer::GetRecordsetPtr(connection,
                                     L"SELECT * FROM SupplementLabelDescription WHERE LanguageEnum=? AND " +
                                         column + L"=? ORDER BY SupplementLabelDescriptionKey",
                                     ado::adLockReadOnly,
                                     {ado::Variant::FromI2(static_cast<std::int16_t>(language)),
                                      ado::Variant::FromI4(static_cast<std::int32_t>(value))});
}

} // namespace

// ---- the record ----

void CSupplementDescription::ReadFromRecordset(_RecordsetPtr recordset)
{
    // The defaults given to GetField match these start values: -1 stands for no key, 0 for no
    // language or kind.
    long key = -1;
    std::string text;
    short language = 0;
    short typeFlag = 0;
    long nutrientKey = -1;
    long blendKey = -1;
    daxLayer::GetField(recordset, L"SupplementLabelDescriptionKey", key, -1L);
    daxLayer::GetField(recordset, L"Description", text, std::string());
    daxLayer::GetField(recordset, L"LanguageEnum", language, static_cast<short>(0));
    daxLayer::GetField(recordset, L"SupplementTypeFlag", typeFlag, static_cast<short>(0));
    daxLayer::GetField(recordset, L"NutrientKey", nutrientKey, -1L);
    daxLayer::GetField(recordset, L"BlendKey", blendKey, -1L);
    SetDescriptionKey(static_cast<std::int32_t>(key));
    SetText(text);
    SetLanguage(language);
    // The key goes back into the field SelectionOf reads for that kind. A blend row with BlendKey
    // 7 becomes an item key with 7 in the nutrient field, a blend item row with BlendKey 7 one
    // with 7 in the blend field; the unused field is -1. Other kinds take the row's NutrientKey.
    switch (typeFlag) {
    case kSupplementBlend:
        m_itemKey = CSupplementItemKey(typeFlag, static_cast<std::int32_t>(blendKey), -1);
        break;
    case kSupplementBlendItem:
        m_itemKey = CSupplementItemKey(typeFlag, -1, static_cast<std::int32_t>(blendKey));
        break;
    default:
        m_itemKey = CSupplementItemKey(typeFlag, static_cast<std::int32_t>(nutrientKey), -1);
        break;
    }
}

bool CSupplementDescription::LoadFromDB(_ConnectionPtr connection, std::int32_t descriptionKey)
{
    _RecordsetPtr rs = daxLayer::SelectFromTable(connection, descriptionKey, kTable,
                                                 L"SupplementLabelDescriptionKey", ado::adLockReadOnly);
    // With no row, or more than one, the description keeps what it held before.
    const bool found = rs->GetRecordCount() == 1;
    if (found)
        ReadFromRecordset(rs);
    rs->Close();
    return found;
}

int CSupplementDescription::SaveDescriptionToDB(_ConnectionPtr connection, std::string& error)
{
    return CPersist::detail::Framed(connection, error, " CSupplementDescription::SaveDescriptionToDB;", [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, GetLanguage(), GetDescriptionKey(), kTable, L"LanguageEnum",
                                      L"SupplementLabelDescriptionKey", ado::adLockOptimistic);
        // No row has this language and key, so one is added. A key of -1 is replaced by a new one
        // first; another key is kept, so a description with key 12 but no row in its language is
        // inserted under 12. When a row exists, the steps below overwrite it.
        if (rs->GetEndOfFile()) {
            if (GetDescriptionKey() == -1)
                SetDescriptionKey(static_cast<std::int32_t>(
                    CPersist::GetNewPrimaryKey(connection, kTable, L"SupplementLabelDescriptionKey")));
            rs->AddNew();
            daxLayer::SetField(rs, L"SupplementLabelDescriptionKey", static_cast<long>(GetDescriptionKey()));
        }
        // The reverse of the switch in ReadFromRecordset; both must change together or a saved
        // item will not read back. Blend 7 is written as NutrientKey -1 and BlendKey 7. Both
        // columns are written each time, so an updated row keeps no key from an earlier kind.
        long nutrientKey = -1;
        long blendKey = -1;
        if (m_itemKey.IsNutrient())
            nutrientKey = m_itemKey.GetNutrientKey();
        else if (m_itemKey.GetSupplementTypeFlag() == kSupplementBlend)
            blendKey = m_itemKey.GetNutrientKey();
        else if (m_itemKey.GetSupplementTypeFlag() == kSupplementBlendItem)
            blendKey = m_itemKey.GetBlendKey();
        daxLayer::SetField(rs, L"Description", GetText());
        daxLayer::SetField(rs, L"LanguageEnum", static_cast<short>(GetLanguage()));
        daxLayer::SetField(rs, L"SupplementTypeFlag", static_cast<short>(m_itemKey.GetSupplementTypeFlag()));
        daxLayer::SetField(rs, L"NutrientKey", nutrientKey);
        daxLayer::SetField(rs, L"BlendKey", blendKey);
        rs->Update();
        rs->Close();
        return 0;
    });
}

int CSupplementDescription::FindDescriptionCreateIfNotFound(_ConnectionPtr connection,
                                                            const std::string& text,
                                                            const CSupplementItemKey& itemKey,
                                                            std::string& error)
{
    static constexpr const char* kTag = "CSupplementDescription::FindDescriptionCreateIfNotFound;";
    return CPersist::detail::Framed(connection, error, kTag, [&] {
        std::wstring column;
        long value = -1;
        // Checked before anything is changed, so a key of another kind leaves the description as
        // it was.
        if (!SelectionOf(itemKey, column, value)) {
            error += "The supplement item is neither a nutrient nor a blend. ";
            error += kTag;
            return 1;
        }
        // From here -1 means "not found yet": the test after the loop relies on it, and
        // SaveDescriptionToDB needs it to assign a new key instead of looking for the row this
        // object stood for before.
        SetDescriptionKey(-1);
        _RecordsetPtr rs = SelectItemRows(connection, 1, column, value);
        while (!rs->GetEndOfFile()) {
            CSupplementDescription row;
            row.ReadFromRecordset(rs);
            // The comparison is made here, byte for byte, and not in the query, so "Zinc" and
            // "zinc" are different texts. Rows come in key order, so among equal texts the lowest
            // key wins.
            if (row.GetText() == text) {
                SetLanguage(1);
                SetDescriptionKey(row.GetDescriptionKey());
                SetText(text);
                m_itemKey = itemKey;
                break;
            }
            rs->MoveNext();
        }
        rs->Close();
        if (GetDescriptionKey() != -1)
            return 0;
        // No English row has the text. The key is still -1, so the save below adds a row.
        SetLanguage(1);
        m_itemKey = itemKey;
        SetText(text);
        // The save reports into its own string, so that its reason is appended to the caller's
        // text before this method's tag.
        std::string saveError;
        if (SaveDescriptionToDB(connection, saveError) != 0) {
            error += saveError;
            error += kTag;
            return 1;
        }
        return 0;
    });
}

// Overwrites the caller's description with a fresh one whose key is -1, so the save adds a row and
// does not update an existing one.
int CreateAndSaveDescription(_ConnectionPtr connection, const CSupplementItemKey& itemKey, int language,
                             const std::string& text, CSupplementDescription& description, std::string& error)
{
    description = CSupplementDescription(itemKey, language, text);
    std::string saveError;
    if (description.SaveDescriptionToDB(std::move(connection), saveError) == 0)
        return 0;
    // The save assigns the new key before it writes the row, so after a failure the description
    // may carry a key that no row has.
    description.SetDescriptionKey(-1);
    error += "Failed to save new description to DB: " + saveError;
    return 1;
}

// ---- the array ----

bool CSupplementDescriptionArray::GetAt(int index, CSupplementDescription& description) const
{
    // Outside the range the caller's description is left untouched.
    if (index < 0 || index >= GetCount())
        return false;
    description = m_descriptions[static_cast<std::size_t>(index)];
    return true;
}

void CSupplementDescriptionArray::RemoveAt(int index)
{
    // An index outside the array is ignored without notice.
    if (index >= 0 && index < GetCount())
        m_descriptions.erase(m_descriptions.begin() + index);
}

bool CSupplementDescriptionArray::FindByKey(std::int32_t descriptionKey,
                                            CSupplementDescription* description) const
{
    // Answers the first match. Unsaved descriptions all have key -1, so a search for -1 finds just
    // the first of them.
    for (const CSupplementDescription& d : m_descriptions) {
        if (d.GetDescriptionKey() == descriptionKey) {
            if (description != nullptr)
                *description = d;
            return true;
        }
    }
    return false;
}

bool CSupplementDescriptionArray::ContainsText(const std::string& text) const
{
    return std::any_of(m_descriptions.begin(), m_descriptions.end(),
                       [&text](const CSupplementDescription& d) { return d.GetText() == text; });
}

void CSupplementDescriptionArray::SortByText()
{
    // The stable sort is what keeps equal texts in their previous order, for instance the key
    // order in which LoadFromDB adds them.
    std::stable_sort(
        m_descriptions.begin(), m_descriptions.end(),
        [](const CSupplementDescription& a, const CSupplementDescription& b) { return a.IsTextBefore(b); });
}

bool CSupplementDescriptionArray::AreAllValid() const
{
    // An empty array counts as valid.
    return std::all_of(m_descriptions.begin(), m_descriptions.end(),
                       [](const CSupplementDescription& d) { return d.IsValid(); });
}

// ---- the list ----

int CSupplementDescriptionList::LoadFromDB(_ConnectionPtr connection, std::string& error)
{
    // Cleared before the kind is checked, so a result of kNotANutrientOrBlend leaves an empty list
    // and not the previous item's texts. That result adds nothing to the error text.
    m_descriptions.Clear();
    std::wstring column;
    long value = -1;
    if (!SelectionOf(m_itemKey, column, value))
        return kNotANutrientOrBlend;
    return CPersist::detail::Framed(connection, error, "CSupplementDescriptionList::LoadFromDB;", [&] {
        _RecordsetPtr rs = SelectItemRows(connection, m_language, column, value);
        while (!rs->GetEndOfFile()) {
            CSupplementDescription description;
            description.ReadFromRecordset(rs);
            m_descriptions.Add(description);
            rs->MoveNext();
        }
        rs->Close();
        return 0;
    });
}

// ---- the tree ----

void CSupplementDescriptionTreeNutrientNode::AddLanguageNode(
    const CSupplementDescriptionTreeLanguageNode& node)
{
    // Removing first keeps one node per language, and moves a replaced language to the end of the
    // order.
    RemoveLanguage(node.GetLanguage());
    m_languages.push_back(node);
}

bool CSupplementDescriptionTreeNutrientNode::FindLanguageNode(
    std::int32_t language, CSupplementDescriptionTreeLanguageNode* node) const
{
    for (const CSupplementDescriptionTreeLanguageNode& candidate : m_languages) {
        if (candidate.GetLanguage() == language) {
            if (node != nullptr)
                *node = candidate;
            return true;
        }
    }
    return false;
}

bool CSupplementDescriptionTreeNutrientNode::GetDescriptionAt(std::int32_t language, int index,
                                                              CSupplementDescription& description) const
{
    // Reads from the node in place, where FindLanguageNode would copy its whole array. The first
    // node of the language decides: an index outside its array gives false.
    for (const CSupplementDescriptionTreeLanguageNode& candidate : m_languages) {
        if (candidate.GetLanguage() == language)
            return candidate.GetDescriptions().GetAt(index, description);
    }
    return false;
}

void CSupplementDescriptionTreeNutrientNode::RemoveLanguage(std::int32_t language)
{
    std::erase_if(m_languages, [language](const CSupplementDescriptionTreeLanguageNode& node) {
        return node.GetLanguage() == language;
    });
}

bool CSupplementDescriptionTreeNutrientNode::IsValid() const
{
    // The limit counts nodes of any language, including those the tally below passes over.
    if (m_languages.size() >= 4)
        return false;
    // Indexed directly by language 1 to 3; slot 0 stays unused. Languages 1, 2, 2 fail when slot 2
    // reaches 2. A language outside 1 to 3 is not tallied, and the range test keeps it from
    // indexing past the array.
    int perLanguage[4] = {0, 0, 0, 0};
    for (const CSupplementDescriptionTreeLanguageNode& node : m_languages) {
        if (!node.IsValid())
            return false;
        const int language = node.GetLanguage();
        if (language >= 1 && language <= 3 && ++perLanguage[language] > 1)
            return false;
    }
    return true;
}

int CSupplementDescriptionTree::AddNutrientNode(const CSupplementDescriptionTreeNutrientNode& node)
{
    // Nothing checks for a node with the same key. Find and RemoveLanguage act on the first match,
    // so a second one is reached by SetLanguageNode alone. Appending can also move the nodes,
    // which ends the validity of pointers obtained from Find.
    m_nutrients.push_back(node);
    return GetNutrientNodeCount() - 1;
}

// The pointer leads into m_nutrients, so it must not be kept across a call that adds a node; the
// callers here use it at once.
const CSupplementDescriptionTreeNutrientNode*
CSupplementDescriptionTree::Find(const CSupplementItemKey& itemKey) const
{
    for (const CSupplementDescriptionTreeNutrientNode& node : m_nutrients) {
        if (node.GetItemKey().MatchesTypeAndNutrient(itemKey))
            return &node;
    }
    return nullptr;
}

bool CSupplementDescriptionTree::GetLanguageNode(const CSupplementItemKey& itemKey, std::int32_t language,
                                                 CSupplementDescriptionTreeLanguageNode& node) const
{
    const CSupplementDescriptionTreeNutrientNode* nutrient = Find(itemKey);
    // The caller's node is written only when both the item and the language are found.
    return nutrient != nullptr && nutrient->FindLanguageNode(language, &node);
}

int CSupplementDescriptionTree::GetDescriptionCount(const CSupplementItemKey& itemKey,
                                                    std::int32_t language) const
{
    const CSupplementDescriptionTreeNutrientNode* nutrient = Find(itemKey);
    // -1 sets an item without a node apart from one whose node lacks the language, which gives 0.
    if (nutrient == nullptr)
        return -1;
    CSupplementDescriptionTreeLanguageNode node;
    return nutrient->FindLanguageNode(language, &node) ? node.GetDescriptions().GetCount() : 0;
}

bool CSupplementDescriptionTree::GetDescriptionAt(const CSupplementItemKey& itemKey, std::int32_t language,
                                                  int index, CSupplementDescription& description) const
{
    const CSupplementDescriptionTreeNutrientNode* nutrient = Find(itemKey);
    return nutrient != nullptr && nutrient->GetDescriptionAt(language, index, description);
}

void CSupplementDescriptionTree::RemoveLanguage(const CSupplementItemKey& itemKey, std::int32_t language)
{
    for (CSupplementDescriptionTreeNutrientNode& node : m_nutrients) {
        if (node.GetItemKey().MatchesTypeAndNutrient(itemKey)) {
            node.RemoveLanguage(language);
            return;
        }
    }
}

void CSupplementDescriptionTree::SetLanguageNode(const CSupplementItemKey& itemKey,
                                                 const CSupplementDescriptionTreeLanguageNode& node)
{
    // Adds no nutrient node: if none matches, the call does nothing, so AddNutrientNode has to
    // come first for a new item. In each match the language's earlier texts are replaced as a
    // whole, not merged.
    for (CSupplementDescriptionTreeNutrientNode& nutrient : m_nutrients) {
        if (nutrient.GetItemKey().MatchesTypeAndNutrient(itemKey))
            nutrient.AddLanguageNode(node);
    }
}
