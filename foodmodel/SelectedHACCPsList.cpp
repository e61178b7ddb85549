/*
 * Keeps a recipe's selected HACCP keys in step with its database rows, turns them into headed
 * groups of texts, and breaks texts into lines for a given width. BuildHACCPGroups reads each
 * selected point and its ancestors from the database, and the group getters return what it stored.
 * Changing the keys or the heading level leaves the stored groups as they were, so
 * BuildHACCPGroups has to run again before the getters reflect the change. WrapHACCPText uses no
 * member state.
 */
#include "foodmodel/SelectedHACCPsList.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "refdata/records/HACCPInfo.h"

#include <algorithm>

namespace {

// Both prefixes are six bytes long and kIndentLength has to match them: WrapHACCPText takes it as
// the position where the text proper starts, on item and continuation lines alike.
constexpr const char* kItemIndent = "    - ";
constexpr const char* kContinuationIndent = "      ";
constexpr std::size_t kIndentLength = 6;

bool IsBlank(char c)
{
    return c == ' ';
}

// The length of the UTF-8 character that starts at the byte.
std::size_t CharacterLength(const std::string& text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // A character cut short at the end of the text yields just the bytes left, so the caller never
    // steps past the end: lead byte 0xC3 gives 2, but 1 when it is the last byte.
    return std::min(length, text.size() - at);
}

// Whether the text holds anything but blanks from the position on.
bool HasContentFrom(const std::string& text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i) {
        if (!IsBlank(text[i]))
            return true;
    }
    return false;
}

} // namespace

int CSelectedHACCPsList::LoadHACCPs(_ConnectionPtr connection, long recipeKey, std::string& error)
{
    const auto answer = CPersist::detail::Attempt(error, "Unknown error in LoadHACCPs", [&] {
        m_keys.RemoveAll();
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, recipeKey, L"BaseFoodHACCP", L"PrimaryKey",
                                                     ado::adLockReadOnly);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            daxLayer::GetField(rs, L"HACCPKey", key, -1L);
            Add(static_cast<int>(key));
        }
        rs->Close();
        return 0;
    });
    if (answer)
        return *answer;
    error += " CBaseFood::LoadHACCPs ";
    return 1;
}

int CSelectedHACCPsList::SaveHACCPs(_ConnectionPtr connection, long recipeKey, std::string& error)
{
    const auto answer = CPersist::detail::Attempt(error, "Unknown error in SaveHACCPs", [&] {
        // The old rows go first, so the loop can add one row per key without comparing. After a
        // failure from here on, the old rows come back only through the caller's rollback.
        daxLayer::DeleteFromTable(connection, recipeKey, L"BaseFoodHACCP", L"PrimaryKey");
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, recipeKey, L"BaseFoodHACCP", L"PrimaryKey",
                                                     ado::adLockOptimistic);
        for (int i = 0; i < m_keys.GetCount(); ++i) {
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", recipeKey);
            daxLayer::SetField(rs, L"HACCPKey", static_cast<long>(m_keys.GetAt(i)));
            rs->Update();
        }
        rs->Close();
        return 0;
    });
    if (answer)
        return *answer;
    error += " CBaseFood::SaveHACCPs ";
    return 1;
}

bool CSelectedHACCPsList::BuildHACCPGroups(_ConnectionPtr connection)
{
    m_groups.clear();
    CHACCPInfo record;
    for (int i = 0; i < m_keys.GetCount(); ++i) {
        // The first pass of the loop below reads the point itself and costs no level; each later
        // pass reads one ancestor and costs one. At level 2, a point C under B under A gets the
        // item "C" and the heading "A : B : "; at level 0 the heading stays empty. The falling
        // level also ends the climb if parent keys form a circle.
        int level = m_HACCPHeadingLevel;
        std::string heading;
        std::string item;
        bool first = true;
        int current = m_keys.GetAt(i);
        do {
            record.SetKey(current);
            std::string ignored;
            const auto read = CPersist::detail::Attempt(
                ignored, "", [&] { return record.LoadFromDB(connection, ignored); });
            const bool loaded = read && *read == 0;
            if (!loaded) {
                // The parent key of a record that could not be read is not
                // fresh: the climb ends here.
                record.SetName(std::string());
                break;
            }
            if (first)
                item = record.GetName();
            else
                heading = record.GetName() + " : " + heading;
            current = record.GetParentKey();
            if (!first)
                --level;
            first = false;
        } while (current > 0 && level > 0);

        // Groups are matched by heading text, not by key, so parents with equal names share one.
        // push_back may move the elements, hence the iterator is taken anew after it.
        auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                  [&](const CHACCPGroup& g) { return g.heading == heading; });
        if (group == m_groups.end()) {
            m_groups.push_back(CHACCPGroup{heading, {}});
            group = m_groups.end() - 1;
        }
        // A point that could not be read still adds an empty item, so there is one item per
        // selected key.
        group->items.push_back(item);
    }
    return true;
}

std::string CSelectedHACCPsList::GetGroupHeading(int group) const
{
    if (group < 0 || group >= GetGroupCount())
        return std::string();
    return m_groups[static_cast<std::size_t>(group)].heading;
}

int CSelectedHACCPsList::GetGroupItemCount(int group) const
{
    if (group < 0 || group >= GetGroupCount())
        return 0;
    return static_cast<int>(m_groups[static_cast<std::size_t>(group)].items.size());
}

std::string CSelectedHACCPsList::GetGroupItem(int group, int item) const
{
    // A group index out of range has an item count of 0, so this test covers both indexes.
    if (item < 0 || item >= GetGroupItemCount(group))
        return std::string();
    return m_groups[static_cast<std::size_t>(group)].items[static_cast<std::size_t>(item)];
}

void CSelectedHACCPsList::WrapHACCPText(const std::string& text, bool heading, int maxWidth,
                                        int& runningHeight, std::vector<std::string>& lines,
                                        const MeasureText& measure)
{
    if (text.empty())
        return;
    std::string working = heading ? text : kItemIndent + text;
    // The part of the working text that only indents it; a line must carry
    // something beyond it, so that every line uses up part of the text.
    std::size_t indent = heading ? 0 : kIndentLength;
    for (;;) {
        std::string candidate = working;
        TextExtent extent = measure(candidate);
        std::size_t cut = std::string::npos;
        // Drops one word at a time from the end until the line fits. At a width of 1 per character
        // and maxWidth 12, "    - Cook beef well" shrinks from 20 to 15 and then 10, which leaves
        // "beef well" for the next lines. The tests against indent keep the break out of the
        // prefix, where it would give a line without text.
        while (extent.width >= maxWidth) {
            const std::size_t blank = candidate.rfind(' ');
            if (blank == std::string::npos || blank < indent ||
                !HasContentFrom(candidate.substr(0, blank), indent))
                break;
            cut = blank;
            candidate.erase(blank);
            extent = measure(candidate);
        }
        std::size_t restFrom = 0;
        if (extent.width < maxWidth) {
            restFrom = cut == std::string::npos ? working.size() : cut + 1;
        } else {
            // No blank is left to break at: the longest start of the text
            // that fits, at least one character beyond the indent.
            std::size_t end = indent + CharacterLength(working, indent);
            // The first character is taken without a width test, so each pass uses up some text
            // even when maxWidth is too small for it.
            candidate = working.substr(0, end);
            extent = measure(candidate);
            while (end < working.size()) {
                const std::size_t next = end + CharacterLength(working, end);
                const TextExtent longer = measure(working.substr(0, next));
                if (longer.width >= maxWidth)
                    break;
                end = next;
                candidate = working.substr(0, end);
                extent = longer;
            }
            restFrom = end;
        }
        lines.push_back(candidate);
        runningHeight += extent.height;
        // Blanks left at the end of the text are dropped instead of making an empty last line.
        if (restFrom >= working.size() || !HasContentFrom(working, restFrom))
            return;
        working = kContinuationIndent + working.substr(restFrom);
        indent = kIndentLength;
    }
}
