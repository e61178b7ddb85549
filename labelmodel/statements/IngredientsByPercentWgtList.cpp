/*
 * Flattens the tree that CIngredientStatement builds for one recipe and language into rows of
 * name, indent and share. The tree lives only while the list is being constructed; the entries
 * hold their own strings and numbers, so reading them later needs neither the tree nor the recipe.
 */
#include "labelmodel/statements/IngredientsByPercentWgtList.h"

#include "foundation/text/NumberText.h"
#include "foundation/text/StringHelpers.h"
#include "labelmodel/statements/IngredientStatement.h"

#include <functional>

namespace {

// The members of a group stand this many blanks further in.
constexpr int kIndentStep = 5;

} // namespace

CIngredientsByPercentWgtEntry::CIngredientsByPercentWgtEntry(std::string name, double percent,
                                                             int indentLevel)
    : m_name(std::move(name)), m_indent(static_cast<std::size_t>(std::max(indentLevel, 0)), ' '),
      m_percent(percent)
{
}

std::string CIngredientsByPercentWgtEntry::GetNameText(bool indent) const
{
    return indent ? m_indent + m_name : m_name;
}

std::string CIngredientsByPercentWgtEntry::GetValueText(bool indent, int decimals) const
{
    std::string number;
    // FormatNumber writes a decimal point in every locale; a negative share
    // (the empty entry) has no number.
    FormatNumber(number, m_percent * 100.0, decimals, "");
    // The test is on the stored share, since the empty entry's -1 has by now been formatted as
    // -100.
    if (m_percent < 0)
        number.clear();
    return indent ? m_indent + number : number;
}

CIngredientsByPercentWgtList::CIngredientsByPercentWgtList(CFoodlist& recipe, int language, bool upperCase)
{
    CIngredientStatement statement;
    statement.Build(recipe, language, upperCase);
    const CISItemRecipe* root = statement.GetTree(language);
    // A language outside 1 to 3 has no tree, which leaves the list empty.
    if (root == nullptr)
        return;
    // A std::function, because the lambda has to call itself by name. The node is added before its
    // children, so a member two groups deep follows its group with 10 blanks.
    const std::function<void(const CISItem&, int)> add = [&](const CISItem& node, int level) {
        const std::string& name = node.GetText(language);
        m_entries.emplace_back(upperCase ? ToUpperText(name) : name, node.GetShareOfTotal(), level);
        for (int i = 0; i < node.GetChildCount(); ++i) {
            if (const CISItem* child = node.GetChildAt(i))
                add(*child, level + kIndentStep);
        }
    };
    // The root stands for the recipe itself and gets no entry; its children start at level 0.
    for (int i = 0; i < root->GetChildCount(); ++i) {
        if (const CISItem* node = root->GetChildAt(i))
            add(*node, 0);
    }
}

CIngredientsByPercentWgtEntry CIngredientsByPercentWgtList::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_entries[static_cast<std::size_t>(index)];
}
