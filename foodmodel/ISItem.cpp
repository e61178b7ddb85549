/*
 * Builds a tree of weighted nodes and renders it as nested text. A recipe node takes nodes in
 * through AddChild, which looks for an equal child, merges weights or takes ownership, and then
 * sorts again; GetStatementText and GetDebugText later walk the children in that order. Recipes
 * own their children through unique pointers, while the parent link is a plain pointer that the
 * share calculations climb.
 */
#include "foodmodel/ISItem.h"

#include "foundation/text/StringHelpers.h"

#include <QString>

#include <algorithm>

namespace {

// Language 2 gives slot 1 and 3 gives slot 2; 1, 0 or 7 give slot 0, so the index stays within the
// three texts.
int TextIndex(int language)
{
    return language == 2 || language == 3 ? language - 1 : 0;
}

// Both texts are decoded from UTF-8 first, so that accented letters such as É and é also compare
// equal, which a byte comparison would miss.
bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}

} // namespace

void CISItem::CopyFrom(const CISItem& other)
{
    if (this == &other)
        return;
    for (int i = 0; i < 3; ++i)
        m_texts[i] = other.m_texts[i];
    m_statementKey = other.m_statementKey;
    m_foodKey = other.m_foodKey;
    m_rawWeight = other.m_rawWeight;
    m_finishedWeight = other.m_finishedWeight;
    m_parent = other.m_parent;
}

const std::string& CISItem::GetText(int language) const
{
    return m_texts[TextIndex(language)];
}

void CISItem::SetText(const std::string& text, int language)
{
    if (language >= 1 && language <= 3)
        m_texts[language - 1] = text;
}

double CISItem::GetNodeWeight(int index) const
{
    switch (index) {
    case kFinishedWeight:
        return m_finishedWeight;
    case kRawWeight:
        return m_rawWeight;
    default:
        return 0;
    }
}

void CISItem::SetNodeWeight(double value, int index)
{
    if (index == kFinishedWeight)
        m_finishedWeight = value;
    else if (index == kRawWeight)
        m_rawWeight = value;
}

void CISItem::Merge(const CISItem* other)
{
    if (other == nullptr)
        return;
    // Only the weights move over; this node's texts, keys and children stay as they are.
    m_finishedWeight += other->m_finishedWeight;
    m_rawWeight += other->m_rawWeight;
}

double CISItem::GetShareOfParent() const
{
    if (m_parent != nullptr && m_parent->m_finishedWeight > 0)
        return m_finishedWeight / m_parent->m_finishedWeight;
    return 1;
}

double CISItem::GetShareOfTotal() const
{
    // 50 g in a sub-recipe of 200 g, itself in a root of 1000 g, gives 0.25 * 0.2 * 1 = 0.05; the
    // root adds the factor 1 because it has no parent.
    double share = 1;
    for (const CISItem* node = this; node != nullptr; node = node->m_parent)
        share *= node->GetShareOfParent();
    return share;
}

std::string CISItem::GetDebugLine() const
{
    std::string line;
    // The doubled percent sign prints one, so a share of 0.05 and 50 g read "[%5.00, 50.00]".
    FormatString(line, "[%%%.2f, %.2f]", GetShareOfTotal() * 100, m_finishedWeight);
    return line + GetText(1);
}

void CISItemIngredient::AddChild(std::unique_ptr<CISItem>&, int) {}

CISItem* CISItemIngredient::FindChild(const CISItem*, int) const
{
    return nullptr;
}

void CISItemIngredient::GetStatementText(std::string& text, int, int language) const
{
    text = GetText(language);
}

void CISItemIngredient::GetDebugText(std::string& text, int) const
{
    text = GetDebugLine();
}

std::unique_ptr<CISItem> CISItemIngredient::Clone() const
{
    auto copy = std::make_unique<CISItemIngredient>();
    copy->CopyFrom(*this);
    return copy;
}

void CISItemRecipe::AddChild(std::unique_ptr<CISItem>& node, int language)
{
    if (!node)
        return;
    if (CISItem* match = FindChild(node.get(), language)) {
        match->Merge(node.get());
    } else {
        // The parent is set before the move, since the pointer is empty afterwards.
        node->SetParent(this);
        m_children.push_back(std::move(node));
    }
    // Needed after a merge too: the added weight can lift the matching child above its neighbours.
    SortChildren();
}

CISItem* CISItemRecipe::FindChild(const CISItem* node, int language) const
{
    if (node == nullptr || node->GetText(language).empty() || GetText(language).empty())
        return nullptr;
    // The three tests run child by child, so an earlier child with the same text wins over a later
    // one with the same statement key.
    for (const auto& child : m_children) {
        if (child->GetStatementKey() > 0 && child->GetStatementKey() == node->GetStatementKey())
            return child.get();
        // Nodes without a food (key -1) are told apart by their texts.
        if (child->GetFoodKey() > 0 && child->GetFoodKey() == node->GetFoodKey())
            return child.get();
        if (SameTextIgnoringCase(child->GetText(language), node->GetText(language)))
            return child.get();
    }
    return nullptr;
}

int CISItemRecipe::GetChildCount() const
{
    return static_cast<int>(m_children.size());
}

CISItem* CISItemRecipe::GetChildAt(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

void CISItemRecipe::GetStatementText(std::string& text, int depth, int language) const
{
    text = GetText(language);
    if (m_children.empty())
        return;
    // Even depths use parentheses and odd ones brackets, as in "Pie (Filling [Apple, Sugar],
    // Flour)" from depth 0.
    const bool round = depth % 2 == 0;
    text += round ? " (" : " [";
    // One string serves all children because each call assigns its text anew instead of appending.
    std::string child;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (i > 0)
            text += ", ";
        m_children[i]->GetStatementText(child, depth + 1, language);
        text += child;
    }
    text += round ? ")" : "]";
}

void CISItemRecipe::GetDebugText(std::string& text, int depth) const
{
    text = GetDebugLine() + "\r\n";
    std::string child;
    for (const auto& node : m_children) {
        node->GetDebugText(child, depth + 1);
        text.append(static_cast<std::size_t>(depth + 1), '\t');
        text += child + "\r\n";
    }
}

std::unique_ptr<CISItem> CISItemRecipe::Clone() const
{
    auto copy = std::make_unique<CISItemRecipe>();
    copy->CopyFrom(*this);
    return copy;
}

void CISItemRecipe::CopyFrom(const CISItem& other)
{
    if (this == &other)
        return;
    // Cloned before the own children go, in case the other node is one of them.
    std::vector<std::unique_ptr<CISItem>> children;
    for (int i = 0; i < other.GetChildCount(); ++i) {
        children.push_back(other.GetChildAt(i)->Clone());
        // Clone copies the source's parent link, so it has to be turned to this node.
        children.back()->SetParent(this);
    }
    CISItem::CopyFrom(other);
    m_children = std::move(children);
}

void CISItemRecipe::SortChildren()
{
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const std::unique_ptr<CISItem>& a, const std::unique_ptr<CISItem>& b) {
                         // The comparison must stay strict: with >= equal weights would each come
                         // before the other, which std::stable_sort does not allow.
                         return a->GetNodeWeight(kFinishedWeight) > b->GetNodeWeight(kFinishedWeight);
                     });
}
