#pragma once
// The nodes of a dynamic ingredient statement: one per ingredient, and one
// per sub-recipe holding its own ingredients. Equal ingredients merge into
// one node whose weights add up; children stand heaviest first, so the
// statement lists ingredients in descending order of weight, a sub-recipe's
// ingredients in parentheses, theirs in square brackets, and so on.

#include <memory>
#include <string>
#include <vector>

class CISItem
{
public:
    // Weight indexes of GetNodeWeight and SetNodeWeight.
    static constexpr int kFinishedWeight = 0;
    static constexpr int kRawWeight = 1;

    CISItem() = default;
    CISItem(const CISItem&) = delete;
    CISItem& operator=(const CISItem&) = delete;
    virtual ~CISItem() = default;

    // Takes the node (emptying the pointer) as a child, or merges its weights
    // into an equal child and leaves it with the caller. A leaf takes nothing.
    virtual void AddChild(std::unique_ptr<CISItem>& node, int language) = 0;
    // The child equal to the node in the language; null when none.
    virtual CISItem* FindChild(const CISItem* node, int language) const = 0;
    virtual int GetChildCount() const = 0;
    virtual CISItem* GetChildAt(int index) const = 0;
    // The node's text and, for a sub-recipe, its ingredients enclosed.
    virtual void GetStatementText(std::string& text, int depth, int language) const = 0;
    // Shares and weights of the node and everything below it, for checking a tree.
    virtual void GetDebugText(std::string& text, int depth) const = 0;
    virtual std::unique_ptr<CISItem> Clone() const = 0;
    // Texts, keys, weights and the parent; a sub-recipe also its children.
    virtual void CopyFrom(const CISItem& other);

    // 2 French, 3 Spanish, any other language English.
    const std::string& GetText(int language) const;
    // Languages 1 to 3; other languages change nothing.
    void SetText(const std::string& text, int language);
    // 0 finished (the recipe's analysed weight), 1 raw; other indexes 0.
    double GetNodeWeight(int index) const;
    void SetNodeWeight(double value, int index);
    // Adds the other node's weights to this node's; nothing for null.
    void Merge(const CISItem* other);

    int GetStatementKey() const { return m_statementKey; }
    void SetStatementKey(int key) { m_statementKey = key; }
    int GetFoodKey() const { return m_foodKey; }
    void SetFoodKey(int key) { m_foodKey = key; }
    CISItem* GetParent() const { return m_parent; }
    void SetParent(CISItem* parent) { m_parent = parent; }

    // The node's part of its parent's finished weight; 1 without a parent of
    // some weight.
    double GetShareOfParent() const;
    // The node's part of the whole statement's finished weight.
    double GetShareOfTotal() const;

protected:
    // "[%share, weight]text" of the node alone.
    std::string GetDebugLine() const;

private:
    int m_statementKey = -1;
    int m_foodKey = -1;
    std::string m_texts[3];
    double m_rawWeight = 0;
    double m_finishedWeight = 0;
    CISItem* m_parent = nullptr;
};

// An ingredient: a leaf.
class CISItemIngredient : public CISItem
{
public:
    void AddChild(std::unique_ptr<CISItem>& node, int language) override;
    CISItem* FindChild(const CISItem* node, int language) const override;
    int GetChildCount() const override { return 0; }
    CISItem* GetChildAt(int) const override { return nullptr; }
    void GetStatementText(std::string& text, int depth, int language) const override;
    void GetDebugText(std::string& text, int depth) const override;
    std::unique_ptr<CISItem> Clone() const override;
};

// A sub-recipe, or the root of a statement: owns its children.
class CISItemRecipe : public CISItem
{
public:
    // Equal to a child: a statement key above 0 that matches, the same food
    // key, or the same text ignoring case. Nodes without a text in the
    // language, and any node under a node without one, match nothing.
    void AddChild(std::unique_ptr<CISItem>& node, int language) override;
    CISItem* FindChild(const CISItem* node, int language) const override;
    int GetChildCount() const override;
    CISItem* GetChildAt(int index) const override;
    void GetStatementText(std::string& text, int depth, int language) const override;
    void GetDebugText(std::string& text, int depth) const override;
    std::unique_ptr<CISItem> Clone() const override;
    void CopyFrom(const CISItem& other) override;

private:
    // Heaviest first; equal weights keep the order in which they came, so a
    // statement reads the same every time it is built.
    void SortChildren();

    std::vector<std::unique_ptr<CISItem>> m_children;
};
