/*
 * Keeps the ordered list of report sections for one document type and converts it to and from two
 * comma-separated id texts, one for the order and one for the selection. Load and AssignChoice
 * rebuild the entries from ids, while Save and GetChoice read them back through GetIds. Validity,
 * defaults and names come from the settings code and depend on the document type, so the list's
 * type must be right before it is filled. AddUnique keeps ids from repeating as the list is
 * filled.
 */
#include "printing/ReportSectionCatalogue.h"

#include "foundation/types/Codes.h"
#include "settings/Preferences.h"
#include "settings/ReportSectionNames.h"

#include <algorithm>
#include <cctype>

namespace {

// Both ends belong to the range.
struct Range
{
    int first;
    int last;
};

// For an unknown document type the range is left as the caller set it.
bool RangeOf(int documentType, Range& range)
{
    switch (documentType) {
    case ulvo::kDataIngredient:
        range = {71, 79};
        return true;
    case ulvo::kDataRecipe:
        range = {31, 56};
        return true;
    case ulvo::kDataPerson:
        range = {2, 21};
        return true;
    default:
        return false;
    }
}

// Each comma-separated field must be a whole decimal number (blanks around it
// allowed): a stored text with anything else in it is not a list of ids.
bool ParseIds(const std::string& text, std::vector<int>& ids)
{
    ids.clear();
    // Blank text is a valid list of no ids, which differs from text that cannot be parsed.
    if (text.find_first_not_of(" \t") == std::string::npos)
        return true;
    std::size_t start = 0;
    // The bound includes the text's end so that a trailing comma is noticed: "31," leaves an empty
    // last field, which is refused. Without a further comma, start moves past the end and the loop
    // stops.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string field = text.substr(start, comma - start);
        const auto first = field.find_first_not_of(" \t");
        const auto last = field.find_last_not_of(" \t");
        if (first == std::string::npos)
            return false;
        // Only the outer blanks go; "3 1" keeps its inner one and fails the digit check.
        field = field.substr(first, last - first + 1);
        std::size_t pos = (field[0] == '-' || field[0] == '+') ? 1 : 0;
        if (pos == field.size() || field.size() > 10)
            return false;
        for (; pos < field.size(); ++pos) {
            // The cast matters because isdigit is undefined for negative char values.
            if (!std::isdigit(static_cast<unsigned char>(field[pos])))
                return false;
        }
        ids.push_back(std::stoi(field));
        start = comma + 1;
    }
    return true;
}

} // namespace

// The ranges and defaults are the user settings' own, so that the stored
// lists and the catalogue never disagree.
bool IsValidReportSectionId(int documentType, int id)
{
    return CPreferences::IsValidReportSectionId(documentType, id);
}

bool IsDefaultSelectedReportSectionId(int documentType, int id)
{
    return CPreferences::IsDefaultReportSection(documentType, id);
}

bool ParseReportSectionIds(int documentType, const std::string& text)
{
    std::vector<int> ids;
    if (!ParseIds(text, ids))
        return false;
    // An empty list passes, so a blank text counts as a valid choice of no sections.
    return std::all_of(ids.begin(), ids.end(),
                       [&](int id) { return IsValidReportSectionId(documentType, id); });
}

void BuildDefaultReportSectionLists(int documentType, int firstId, int endId, std::string& ordered,
                                    std::string& selected)
{
    CPreferences::BuildDefaultReportSectionTexts(documentType, firstId, endId, ordered, selected);
}

std::string ReportSectionId2Text(int documentType, int id)
{
    return ReportSectionName(documentType, id);
}

bool IsHiddenReportSection(const CReportSectionEntry& entry, bool costsShown)
{
    return IsExcludedReportSectionId(entry.GetId(), costsShown);
}

CReportSectionEntry::CReportSectionEntry(int id, bool selected, std::string name)
    : m_id(id), m_selected(selected), m_name(std::move(name))
{
}

bool CReportSectionEntry::IsValid() const
{
    return !m_name.empty() && m_name != "undefined" && m_id >= 0;
}

// A position outside the list answers false and leaves the caller's entry untouched.
bool CReportSectionEntryList::GetAt(int position, CReportSectionEntry& entry) const
{
    if (position < 0 || position >= GetCount())
        return false;
    entry = m_entries[static_cast<std::size_t>(position)];
    return true;
}

// The first entry with an id wins; a later one is dropped without notice, even if its selection or
// name differs.
void CReportSectionEntryList::AddUnique(const CReportSectionEntry& entry)
{
    if (CountById(entry.GetId()) == 0)
        m_entries.push_back(entry);
}

bool CReportSectionEntryList::FindById(int id, CReportSectionEntry& entry) const
{
    for (const auto& held : m_entries) {
        if (held.GetId() == id) {
            entry = held;
            return true;
        }
    }
    return false;
}

// The whole entry is replaced, its id included, while its place in the order stays the same.
bool CReportSectionEntryList::SetById(int id, const CReportSectionEntry& entry)
{
    for (auto& held : m_entries) {
        if (held.GetId() == id) {
            held = entry;
            return true;
        }
    }
    return false;
}

void CReportSectionEntryList::CopyFrom(const CReportSectionEntryList& other)
{
    // Copying a list onto itself would otherwise clear the entries it is about to read.
    if (&other == this)
        return;
    Clear();
    for (const auto& entry : other.m_entries)
        AddUnique(entry);
    m_documentType = other.m_documentType;
}

// Entries are checked against the list's current document type, so the same entries can be valid
// under one type and not under another. An empty list is valid.
bool CReportSectionEntryList::IsValid() const
{
    return std::all_of(m_entries.begin(), m_entries.end(), [&](const CReportSectionEntry& entry) {
        return entry.IsValid() && IsValidReportSectionId(m_documentType, entry.GetId());
    });
}

// Mode 0 gives the ids of the whole list, any other mode those of the selected entries, both in
// list order. Earlier contents of the vector are dropped, which lets Save reuse one vector for
// both texts.
bool CReportSectionEntryList::GetIds(int mode, CLongVector& ids) const
{
    ids.RemoveAll();
    for (const auto& entry : m_entries) {
        if (mode == 0 || entry.IsSelected())
            ids.Add(entry.GetId());
    }
    return true;
}

// Position is -1 when the id is not held.
void CReportSectionEntryList::IndexOf(int id, int& position) const
{
    position = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].GetId() == id) {
            position = static_cast<int>(i);
            return;
        }
    }
}

bool CReportSectionEntryList::RemoveById(int id)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [id](const CReportSectionEntry& entry) { return entry.GetId() == id; });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

int CReportSectionEntryList::CountById(int id) const
{
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [id](const CReportSectionEntry& entry) { return entry.GetId() == id; }));
}

// An id not in the list yields a default-constructed entry, since FindById leaves its output alone
// on a miss.
CReportSectionEntry CReportSectionEntryList::GetEntryById(int id) const
{
    CReportSectionEntry entry;
    FindById(id, entry);
    return entry;
}

// The two texts are treated differently: an unusable selection is replaced as a whole by the
// defaults, while the order text is filtered id by id. With 31 and 33 valid and 99 not, order
// "33,99,31,33" and selection "31" give 33 unselected, then 31 selected. A selected id absent from
// the order text is lost.
bool CReportSectionEntryList::Load(const std::string& orderedText, const std::string& selectedText)
{
    std::string selected = selectedText;
    if (!ParseReportSectionIds(m_documentType, selected)) {
        Range range{};
        RangeOf(m_documentType, range);
        std::string ordered;
        // The end id is exclusive, hence the + 1: recipes pass 31 and 57. Only the default
        // selection is used; this inner ordered text is discarded, and the order still comes from
        // orderedText.
        BuildDefaultReportSectionLists(m_documentType, range.first, range.last + 1, ordered, selected);
    }
    const CLongVector chosen(selected);
    const CLongVector ordered(orderedText);
    Clear();
    for (int i = 0; i < ordered.GetCount(); ++i) {
        const int id = ordered.GetAt(i);
        if (IsValidReportSectionId(m_documentType, id))
            AddUnique(CReportSectionEntry(id, chosen.HasKey(id), ReportSectionId2Text(m_documentType, id)));
    }
    return IsValid();
}

// Unlike Load, this takes the ids without checking them against the document type, so a caller
// that needs that must ask IsValid afterwards. Selected ids missing from Ordered have no effect.
void CReportSectionEntryList::AssignChoice(const CReportSectionChoice& choice)
{
    Clear();
    for (int i = 0; i < choice.Ordered.GetCount(); ++i) {
        const int id = choice.Ordered.GetAt(i);
        AddUnique(
            CReportSectionEntry(id, choice.Selected.HasKey(id), ReportSectionId2Text(m_documentType, id)));
    }
}

// Selected comes out in list order and is a subset of Ordered, so AssignChoice can rebuild the
// same order and selection from it.
CReportSectionChoice CReportSectionEntryList::GetChoice() const
{
    CReportSectionChoice choice;
    GetIds(0, choice.Ordered);
    GetIds(1, choice.Selected);
    return choice;
}

void CReportSectionEntryList::Save(std::string& orderedText, std::string& selectedText) const
{
    CLongVector ids;
    GetIds(0, ids);
    orderedText = ids.ToString();
    GetIds(1, ids);
    selectedText = ids.ToString();
}
