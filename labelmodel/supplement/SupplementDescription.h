#pragma once
// The descriptive texts of supplement elements. Each text is one shared row of
// SupplementLabelDescription, written for one nutrient or blend in one
// language; elements only link to rows (SupplementLabelItemDescriptionBridge),
// so many elements may share a text and rows outlive the elements. Texts of
// blend items are shared per ingredient food, not per recipe item.
//
// Besides the record, a list of all texts of one item and language (the
// choices offered to the user) and the tree in which the supplement pages keep
// the texts chosen per item and language while the user edits them.

#include "labelmodel/supplement/SupplementItemKey.h"
#include "platform/ado/Ado.h"

#include <string>
#include <vector>

class CSupplementDescription : public CSupplementLanguageDescription
{
public:
    CSupplementDescription() = default;
    CSupplementDescription(const CSupplementItemKey& itemKey, std::int32_t language, const std::string& text)
        : CSupplementLanguageDescription(language, -1, text), m_itemKey(itemKey)
    {
    }
    ~CSupplementDescription() override = default;
    CSupplementDescription(const CSupplementDescription&) = default;
    CSupplementDescription& operator=(const CSupplementDescription&) = default;

    const CSupplementItemKey& GetItemKey() const { return m_itemKey; }
    void SetItemKey(const CSupplementItemKey& itemKey) { m_itemKey = itemKey; }

    // Fills the description from the current SupplementLabelDescription row.
    // Data-access failures leave as exceptions.
    void ReadFromRecordset(_RecordsetPtr recordset);
    // True, with the description filled, when exactly one row has the key.
    // Data-access failures leave as exceptions.
    bool LoadFromDB(_ConnectionPtr connection, std::int32_t descriptionKey);
    // Updates the row of this language and key, or adds one (a description
    // with key -1 gets a new key first). 0, or 1 with the reason appended.
    int SaveDescriptionToDB(_ConnectionPtr connection, std::string& error);
    // Makes this description the English row of the item with exactly that
    // text (letter case counts), adding the row when there is none. 0, or 1
    // with the reason appended (also for an item key of no nutrient or blend
    // kind, which has no rows to search).
    int FindDescriptionCreateIfNotFound(_ConnectionPtr connection, const std::string& text,
                                        const CSupplementItemKey& itemKey, std::string& error);

    bool HasSameText(const CSupplementDescription& other) const { return GetText() == other.GetText(); }
    bool IsTextBefore(const CSupplementDescription& other) const { return GetText() < other.GetText(); }

private:
    CSupplementItemKey m_itemKey;
};

// A new description of the item in the language, saved. 0 with the new key
// in the description; 1 with the description's key -1 and the error text
// "Failed to save new description to DB: " followed by the reason (the caller
// decides what to show).
int CreateAndSaveDescription(_ConnectionPtr connection, const CSupplementItemKey& itemKey, int language,
                             const std::string& text, CSupplementDescription& description,
                             std::string& error);

class CSupplementDescriptionArray
{
public:
    void Clear() { m_descriptions.clear(); }
    int GetCount() const { return static_cast<int>(m_descriptions.size()); }
    // False outside 0..count-1.
    bool GetAt(int index, CSupplementDescription& description) const;
    void Add(const CSupplementDescription& description) { m_descriptions.push_back(description); }
    void RemoveAt(int index);
    // Whether a description has the key (copied out when asked).
    bool FindByKey(std::int32_t descriptionKey, CSupplementDescription* description = nullptr) const;
    bool ContainsText(const std::string& text) const;
    // Ascending by text, byte-wise; equal texts keep their order.
    void SortByText();
    bool AreAllValid() const;

private:
    std::vector<CSupplementDescription> m_descriptions;
};

// Every description of one nutrient or blend in one language.
class CSupplementDescriptionList
{
public:
    static constexpr int kNotANutrientOrBlend = 5;

    const CSupplementDescriptionArray& GetDescriptions() const { return m_descriptions; }
    std::int32_t GetLanguage() const { return m_language; }
    void SetLanguage(std::int32_t language) { m_language = language; }
    const CSupplementItemKey& GetItemKey() const { return m_itemKey; }
    void SetItemKey(const CSupplementItemKey& itemKey) { m_itemKey = itemKey; }

    // Replaces the list by the rows of the language and the item's nutrient
    // (nutrient kinds, whatever the kind) or blend key (blend kinds), in key
    // order. 0; 1 with the reason appended on failure; 5 for an item key of
    // no nutrient or blend kind.
    int LoadFromDB(_ConnectionPtr connection, std::string& error);

private:
    CSupplementDescriptionArray m_descriptions;
    std::int32_t m_language = 0;
    CSupplementItemKey m_itemKey;
};

class CSupplementDescriptionTreeLanguageNode
{
public:
    CSupplementDescriptionTreeLanguageNode() = default;
    CSupplementDescriptionTreeLanguageNode(const CSupplementItemKey& itemKey, std::int32_t language)
        : m_language(language), m_itemKey(itemKey)
    {
    }
    virtual ~CSupplementDescriptionTreeLanguageNode() = default;
    CSupplementDescriptionTreeLanguageNode(const CSupplementDescriptionTreeLanguageNode&) = default;
    CSupplementDescriptionTreeLanguageNode&
    operator=(const CSupplementDescriptionTreeLanguageNode&) = default;

    CSupplementDescriptionArray& GetDescriptions() { return m_descriptions; }
    const CSupplementDescriptionArray& GetDescriptions() const { return m_descriptions; }
    std::int32_t GetLanguage() const { return m_language; }
    const CSupplementItemKey& GetItemKey() const { return m_itemKey; }
    // Every description valid.
    bool IsValid() const { return m_descriptions.AreAllValid(); }

private:
    CSupplementDescriptionArray m_descriptions;
    std::int32_t m_language = 0;
    CSupplementItemKey m_itemKey;
};

class CSupplementDescriptionTreeNutrientNode
{
public:
    explicit CSupplementDescriptionTreeNutrientNode(const CSupplementItemKey& itemKey = CSupplementItemKey())
        : m_itemKey(itemKey)
    {
    }
    virtual ~CSupplementDescriptionTreeNutrientNode() = default;
    CSupplementDescriptionTreeNutrientNode(const CSupplementDescriptionTreeNutrientNode&) = default;
    CSupplementDescriptionTreeNutrientNode&
    operator=(const CSupplementDescriptionTreeNutrientNode&) = default;

    const CSupplementItemKey& GetItemKey() const { return m_itemKey; }
    // Replaces the nodes of the node's language by a copy of it.
    void AddLanguageNode(const CSupplementDescriptionTreeLanguageNode& node);
    // Whether a node of the language exists (copied out when asked).
    bool FindLanguageNode(std::int32_t language,
                          CSupplementDescriptionTreeLanguageNode* node = nullptr) const;
    bool GetDescriptionAt(std::int32_t language, int index, CSupplementDescription& description) const;
    // Removes every node of the language.
    void RemoveLanguage(std::int32_t language);
    int GetLanguageNodeCount() const { return static_cast<int>(m_languages.size()); }
    // Fewer than 4 language nodes, each valid, at most one per language 1 to 3.
    bool IsValid() const;
    // The copy of a node as it is, for building a node by copying.
    void AppendLanguageNodeUnchecked(const CSupplementDescriptionTreeLanguageNode& node)
    {
        m_languages.push_back(node);
    }

private:
    std::vector<CSupplementDescriptionTreeLanguageNode> m_languages;
    CSupplementItemKey m_itemKey;
};

// Nutrient nodes are found by kind and nutrient key (the blend key is not
// compared).
class CSupplementDescriptionTree
{
public:
    virtual ~CSupplementDescriptionTree() = default;

    // Appends a copy; answers its index.
    int AddNutrientNode(const CSupplementDescriptionTreeNutrientNode& node);
    int GetNutrientNodeCount() const { return static_cast<int>(m_nutrients.size()); }
    bool GetLanguageNode(const CSupplementItemKey& itemKey, std::int32_t language,
                         CSupplementDescriptionTreeLanguageNode& node) const;
    // The number of descriptions of the language; 0 when the item's node has
    // no such language; -1 when the item has no node.
    int GetDescriptionCount(const CSupplementItemKey& itemKey, std::int32_t language) const;
    bool GetDescriptionAt(const CSupplementItemKey& itemKey, std::int32_t language, int index,
                          CSupplementDescription& description) const;
    // On the first matching node.
    void RemoveLanguage(const CSupplementItemKey& itemKey, std::int32_t language);
    // On every matching node.
    void SetLanguageNode(const CSupplementItemKey& itemKey,
                         const CSupplementDescriptionTreeLanguageNode& node);

private:
    const CSupplementDescriptionTreeNutrientNode* Find(const CSupplementItemKey& itemKey) const;

    std::vector<CSupplementDescriptionTreeNutrientNode> m_nutrients;
};
