/*
 * Builds the two lists of reports a document offers and turns the user's choice of shown entries
 * into setting text and back. CReportsGroups::Load first lets each group collect its entries, from
 * a fixed table or from folder trees, and then applies the stored text, which marks entries and
 * sorts them into a shown and a hidden list. The lists only borrow pointers into the group's own
 * entries, so they are cleared before those entries are replaced and refilled afterwards. Each
 * entry's m_shown flag says which list it belongs to, and SplitEntries rebuilds both lists from
 * the flags. Saving goes the other way, from the lists through SelectionText to the preferences.
 */
#include "app/ReportsGroups.h"

#include "app/UlvoApp.h"
#include "foundation/types/Codes.h"
#include "foundation/util/SystemHelpers.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

struct TableRow
{
    int command;
    const char* name;
};

// A row's position is the index written to the user's setting, so inserting or moving rows changes
// what saved choices mean. Here "0,3" stands for Label Display and Multi-Column.
const TableRow kRecipeTable[] = {
    {10032, "Label Display"},
    {10055, "Spreadsheet"},
    {10074, "Spreadsheet (Label Rounded)"},
    {10061, "Multi-Column"},
    {10059, "Single Nutrient"},
    {10057, "Bar Graph"},
    {10064, "Calories and Fats Pie Chart"},
    {10066, "Calories and Fats Bar Graph"},
    {10072, "MyPlate"},
};

// The same rule on row order holds here, but the positions differ from the recipe table: index 3
// is Bar Graph, not Multi-Column.
const TableRow kPersonTable[] = {
    {10056, "Spreadsheet"},
    {10062, "Multi-Column"},
    {10060, "Single Nutrient"},
    {10058, "Bar Graph"},
    {10065, "Calories and Fats Pie Chart"},
    {10067, "Calories and Fats Bar Graph"},
    {10063, "Recommendations"},
    {10071, "MyPlate"},
};

constexpr int kLabelRoundedCommand = 10074;
constexpr int kLabelRoundedFeature = 11;
// The report definitions of this program are XML files.
const char* const kReportExtension = "xml";

// An index outside the table gives a default entry, with command and index both -1.
template <std::size_t N>
CMenuData TableEntry(const TableRow (&table)[N], int index)
{
    CMenuData entry;
    if (index >= 0 && index < static_cast<int>(N)) {
        entry.m_commandId = table[index].command;
        entry.m_name = table[index].name;
        entry.m_index = index;
    }
    return entry;
}

// Returned by reference so that SetReportsFolders can assign to it; while it is empty the default
// folder applies.
std::string& DiskFolderOverride()
{
    static std::string folder;
    return folder;
}

std::string& BuiltInFolderOverride()
{
    static std::string folder;
    return folder;
}

CPreferences* PreferencesOrApplications(CPreferences* preferences)
{
    if (preferences != nullptr)
        return preferences;
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->GetPreferences() : nullptr;
}

// Without preferences the result is empty text, which LoadSelection takes as every entry shown.
std::string Read(const CPreferences* preferences, std::string CPreferences::*member)
{
    return preferences != nullptr ? preferences->*member : std::string();
}

void Write(CPreferences* preferences, std::string CPreferences::*member, const std::string& text)
{
    if (preferences != nullptr)
        preferences->*member = text;
}

bool NameLess(const CMenuData* a, const CMenuData* b)
{
    return QString::fromStdString(a->m_name).compare(QString::fromStdString(b->m_name), Qt::CaseInsensitive) <
           0;
}

// Gives one item more than there are commas, so "a,,b" yields three items with an empty one in the
// middle, and empty text yields one empty item.
std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    for (const char c : text) {
        if (c == ',') {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    items.push_back(item);
    return items;
}

// The preview pictures of a folder: title → path.
std::vector<std::pair<std::string, std::string>> FindBitmaps(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> bitmaps;
    if (folder.empty())
        return bitmaps;
    // Sorting by name puts "Cost.bmp" before "Cost.png", and callers stop at the first title that
    // fits, so the bmp is used when both exist.
    const QFileInfoList files = QDir(QString::fromStdString(folder)).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        // The endings are compared in exact case, so a file ending in "BMP" is passed over. The
        // title keeps inner dots: "Cost.v2.png" has the title "Cost.v2".
        if (file.suffix() == QLatin1String("bmp") || file.suffix() == QLatin1String("png"))
            bitmaps.emplace_back(file.completeBaseName().toStdString(), file.filePath().toStdString());
    }
    return bitmaps;
}

std::string Lower(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

} // namespace

// ---------------------------------------------------------------- CMenuData

void CMenuData::CopyFrom(const CMenuData& other)
{
    m_name = other.m_name;
    m_key = other.m_key;
    m_bitmapFile = other.m_bitmapFile;
    m_commandId = other.m_commandId;
    m_shown = other.m_shown;
}

// Compares the same five fields CopyFrom copies, so a copy equals its source even when index or
// bitmap folder differ.
bool CMenuData::operator==(const CMenuData& other) const
{
    return m_name == other.m_name && m_key == other.m_key && m_bitmapFile == other.m_bitmapFile &&
           m_commandId == other.m_commandId && m_shown == other.m_shown;
}

std::string CMenuData::GetMarkupText() const
{
    // A name or path holding markup characters would break the table.
    auto escaped = [](const std::string& text) {
        return QString::fromStdString(text).toHtmlEscaped().toStdString();
    };
    // MarkupToRichText searches for these tags letter by letter, so a change to the wording here
    // needs the same change there.
    std::string markup = "<table align=center valign=middle><tr><td>";
    if (m_bitmapFile.empty())
        markup += escaped(m_name);
    markup += "</td></tr>";
    if (!m_bitmapFile.empty())
        markup += "<tr><td><bmp file=\"" + escaped(m_bitmapFile) + "\" mask></td></tr>";
    markup += "</table>";
    return markup;
}

std::string MarkupToRichText(const std::string& markup)
{
    QString text = QString::fromStdString(markup);
    // The path ends at the first quote mark. That works because GetMarkupText escapes quotes
    // within the path.
    static const QRegularExpression bitmap(QStringLiteral("<bmp file=\"([^\"]*)\" mask>"));
    text.replace(bitmap, QStringLiteral("<img src=\"\\1\">"));
    text.replace(QStringLiteral("<table align=center valign=middle>"),
                 QStringLiteral("<table align=\"center\">"));
    text.replace(QStringLiteral("<td>"), QStringLiteral("<td align=\"center\" valign=\"middle\">"));
    return text.toStdString();
}

// ------------------------------------------------------------ CMenuDataList

void CMenuDataList::InsertAt(int position, CMenuData* entry)
{
    // A position below 0 inserts at the front and one past the end appends.
    position = std::clamp(position, 0, GetCount());
    m_entries.insert(m_entries.begin() + position, entry);
}

void CMenuDataList::RemoveAt(int position)
{
    if (position >= 0 && position < GetCount())
        m_entries.erase(m_entries.begin() + position);
}

// Compares addresses, not contents: an equal entry belonging to another group is not found and
// gives -1.
int CMenuDataList::Find(const CMenuData* entry) const
{
    const auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

void CMenuDataList::SortByName()
{
    std::sort(m_entries.begin(), m_entries.end(), NameLess);
}

// -------------------------------------------------------- CMenuDataTreeNode

int CMenuDataTreeNode::CountLeaves() const
{
    int count = 0;
    for (const CMenuDataTreeNode& child : m_children)
        count += child.IsLeaf() ? 1 : child.CountLeaves();
    return count;
}

// The test is called for leaves only; folders are searched but never tested themselves, and
// neither is the node the search starts from.
CMenuDataTreeNode* CMenuDataTreeNode::FindFirstLeaf(const std::function<bool(const CMenuDataTreeNode&)>& test)
{
    for (CMenuDataTreeNode& child : m_children) {
        if (child.IsLeaf()) {
            if (test(child))
                return &child;
        } else if (CMenuDataTreeNode* found = child.FindFirstLeaf(test)) {
            return found;
        }
    }
    return nullptr;
}

// The pointers lead into the child vectors, so they hold only until children are added, sorted or
// cleared anywhere along the path.
void CMenuDataTreeNode::CollectLeaves(std::vector<CMenuDataTreeNode*>& leaves)
{
    for (CMenuDataTreeNode& child : m_children) {
        if (child.IsLeaf())
            leaves.push_back(&child);
        else
            child.CollectLeaves(leaves);
    }
}

// Starting with an empty relative path makes the paths below begin with a slash, as in
// "/Recipe/Cost.xml", the same form RelativeKey gives.
void CMenuDataTreeNode::BuildTree(const std::string& folder, const BuildOptions& options, int& counter)
{
    Build(folder, std::string(), options, counter);
}

void CMenuDataTreeNode::Build(const std::string& folder, const std::string& relative,
                              const BuildOptions& options, int& counter)
{
    m_key = folder;
    const QDir dir(QString::fromStdString(folder));
    // A missing or unreadable folder is no error: the node keeps its key, gets no children, and
    // the counter stays as it was.
    if (!dir.exists() || !dir.isReadable())
        return;
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
    if (options.includeFolders)
        filters |= QDir::Dirs;
    // Files and folders in one run, by name: the order the search finds them.
    const QFileInfoList found = dir.entryInfoList(filters, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : found) {
        const bool isFolder = info.isDir();
        if (!isFolder) {
            const QString name = info.fileName();
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            if (!options.extensions.empty()) {
                // For "Cost.v2.xml" this is "xml". A name without a dot has an empty ending and
                // passes only if the list holds one.
                const std::string extension = dot < 0 ? std::string() : name.mid(dot + 1).toStdString();
                if (std::find(options.extensions.begin(), options.extensions.end(), extension) ==
                    options.extensions.end())
                    continue;
            }
        }
        CMenuDataTreeNode child;
        child.m_name = (isFolder ? info.fileName() : info.completeBaseName()).toStdString();
        child.m_key = info.filePath().toStdString();
        // Handed down unchanged, so files at every depth look for their preview in the one folder
        // set on the root.
        child.m_bitmapFolder = m_bitmapFolder;
        const std::string childRelative = relative + "/" + info.fileName().toStdString();
        if (!isFolder) {
            // Tested before the counter moves, so a skipped file uses up no command.
            if (options.skip && options.skip(childRelative))
                continue;
            // The loop goes on past the limit; later subfolders are still visited, but they gain
            // no files and so are dropped below.
            if (options.maxFiles > 0 && counter >= options.maxFiles)
                continue;
            // With firstCommand 33038, the first file found gets 33038 and the third 33040.
            child.m_commandId = options.firstCommand + counter;
            ++counter;
        } else {
            child.m_folder = 1;
            const bool excluded = std::find(options.excludedFolders.begin(), options.excludedFolders.end(),
                                            child.m_name) != options.excludedFolders.end();
            // Subfolders are entered only from a node marked as a folder, so callers set m_folder
            // to 1 on the root before BuildTree. An excluded folder skips this block and is added
            // without children.
            if (!excluded && m_folder != 0) {
                const int before = counter;
                child.Build(child.m_key, childRelative, options, counter);
                // An unchanged counter means nothing in the whole subtree got a command, so the
                // folder is left out. A folder holding only pictures disappears this way.
                if (counter == before)
                    continue;
            }
        }
        m_children.push_back(std::move(child));
    }
    if (m_children.empty())
        return;
    const auto bitmaps = FindBitmaps(m_bitmapFolder);
    for (CMenuDataTreeNode& child : m_children) {
        if (!child.IsLeaf())
            continue;
        for (const auto& [title, path] : bitmaps) {
            // The title must equal the entry's name exactly, including case.
            if (title == child.m_name) {
                child.m_bitmapFile = path;
                break;
            }
        }
    }
    // Sorting comes after the commands were given, so commands follow the order of finding, not
    // the order shown.
    if (options.sort)
        SortChildren();
}

void CMenuDataTreeNode::SortChildren()
{
    // The stable sort keeps entries whose names differ only in case in the order they already had.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const CMenuDataTreeNode& a, const CMenuDataTreeNode& b) {
                         if (a.IsLeaf() != b.IsLeaf())
                             return !a.IsLeaf();
                         return NameLess(&a, &b);
                     });
}

// Adding and sorting both move nodes, so leaf pointers collected earlier must be collected again.
void CMenuDataTreeNode::AppendChildren(std::vector<CMenuDataTreeNode> children)
{
    for (CMenuDataTreeNode& child : children)
        m_children.push_back(std::move(child));
    SortChildren();
}

// ------------------------------------------------------ document objects

int CReportsRecipeObject::GetEntryCount() const
{
    return static_cast<int>(std::size(kRecipeTable));
}

CMenuData CReportsRecipeObject::GetEntry(int index) const
{
    return TableEntry(kRecipeTable, index);
}

void CReportsRecipeObject::SetOriginalSelection(const std::string& text)
{
    // The group passes plain text and this object picks the setting. The person object does the
    // same with its own pair, so the choices for the two kinds stay apart.
    Write(m_preferences, &CPreferences::ShowRecipeReportsOriginalListString, text);
}

void CReportsRecipeObject::SetPlusSelection(const std::string& text)
{
    Write(m_preferences, &CPreferences::ShowRecipeReportsPlusListString, text);
}

std::string CReportsRecipeObject::GetOriginalSelection() const
{
    return Read(m_preferences, &CPreferences::ShowRecipeReportsOriginalListString);
}

std::string CReportsRecipeObject::GetPlusSelection() const
{
    return Read(m_preferences, &CPreferences::ShowRecipeReportsPlusListString);
}

int CReportsPersonObject::GetEntryCount() const
{
    return static_cast<int>(std::size(kPersonTable));
}

CMenuData CReportsPersonObject::GetEntry(int index) const
{
    return TableEntry(kPersonTable, index);
}

void CReportsPersonObject::SetOriginalSelection(const std::string& text)
{
    Write(m_preferences, &CPreferences::ShowPersonReportsOriginalListString, text);
}

void CReportsPersonObject::SetPlusSelection(const std::string& text)
{
    Write(m_preferences, &CPreferences::ShowPersonReportsPlusListString, text);
}

std::string CReportsPersonObject::GetOriginalSelection() const
{
    return Read(m_preferences, &CPreferences::ShowPersonReportsOriginalListString);
}

std::string CReportsPersonObject::GetPlusSelection() const
{
    return Read(m_preferences, &CPreferences::ShowPersonReportsPlusListString);
}

// ------------------------------------------------- CReportsConfigurableGroup

CReportsConfigurableGroup::CReportsConfigurableGroup(int documentType, CPreferences* preferences)
{
    preferences = PreferencesOrApplications(preferences);
    // Any type other than person gets the recipe object.
    if (documentType == ulvo::kDataPerson)
        m_docObj = std::make_unique<CReportsPersonObject>(preferences);
    else
        m_docObj = std::make_unique<CReportsRecipeObject>(preferences);
}

void CReportsConfigurableGroup::SaveSelection()
{
    StoreSelection(SelectionText());
}

// Moves the borrowed pointer and sets the flag with it, so that a later SplitEntries puts the
// entry in the same list. A position outside the list does nothing, and m_changed is left for the
// caller to set.
void CReportsConfigurableGroup::Show(int hiddenPosition)
{
    if (hiddenPosition < 0 || hiddenPosition >= m_hidden.GetCount())
        return;
    CMenuData* entry = m_hidden.GetAt(hiddenPosition);
    entry->m_shown = 1;
    m_shown.Append(entry);
    m_hidden.RemoveAt(hiddenPosition);
}

// The reverse of Show, with the same care for the flag: an entry left at 1 would return to the
// shown list at the next SplitEntries.
void CReportsConfigurableGroup::Hide(int shownPosition)
{
    if (shownPosition < 0 || shownPosition >= m_shown.GetCount())
        return;
    CMenuData* entry = m_shown.GetAt(shownPosition);
    entry->m_shown = 0;
    m_hidden.Append(entry);
    m_shown.RemoveAt(shownPosition);
}

// With 10032, 10055 and 10061 shown and a reference of 10061, 10032, the result is 10061, 10032,
// 10055. Reference entries that are not shown here are ignored.
void CReportsConfigurableGroup::ReorderShown(const CMenuDataList& reference)
{
    std::vector<CMenuData*> ordered;
    std::vector<CMenuData*> rest = m_shown.Entries();
    for (const CMenuData* wanted : reference.Entries()) {
        const auto found = std::find_if(rest.begin(), rest.end(), [wanted](const CMenuData* entry) {
            // Matched by command rather than by address, because CopyFrom passes a list that
            // points into another group's entries.
            return entry->m_commandId == wanted->m_commandId;
        });
        if (found != rest.end()) {
            ordered.push_back(*found);
            // Taking the entry out of the rest means a reference that names it twice still places
            // it once.
            rest.erase(found);
        }
    }
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    m_shown.Clear();
    for (CMenuData* entry : ordered)
        m_shown.Append(entry);
}

std::string CReportsConfigurableGroup::GetAdditionalReportsFolder()
{
    if (!DiskFolderOverride().empty())
        return DiskFolderOverride();
    // No separator is added here, so the application folder has to end with one.
    return GetApplicationFolder() + "AdditionalReports";
}

std::string CReportsConfigurableGroup::GetBuiltInReportsFolder()
{
    if (!BuiltInFolderOverride().empty())
        return BuiltInFolderOverride();
    // The leading ":/" makes this a path into the Qt resources built into the program, which QDir
    // lists like a folder on disk.
    return ":/reports/AdditionalReports";
}

// The folders are shared by all groups. Set them before loading: entries already loaded keep their
// old paths, and RelativeKey can then no longer shorten them.
void CReportsConfigurableGroup::SetReportsFolders(const std::string& folder, const std::string& builtInFolder)
{
    DiskFolderOverride() = folder;
    BuiltInFolderOverride() = builtInFolder;
}

// ----------------------------------------------------- CReportsOriginalGroup

CReportsOriginalGroup::CReportsOriginalGroup(int documentType, CPreferences* preferences,
                                             std::function<bool(int)> offered)
    : CReportsConfigurableGroup(documentType, preferences), m_offered(std::move(offered))
{
}

void CReportsOriginalGroup::CopyFrom(const CReportsConfigurableGroup& other)
{
    const auto* original = dynamic_cast<const CReportsOriginalGroup*>(&other);
    // A group of the other class, or the group itself, leaves everything as it is.
    if (original == nullptr || original == this)
        return;
    m_changed = original->m_changed;
    m_offered = original->m_offered;
    // The lists point into m_entries, so they are emptied before the assignment replaces it. They
    // are then refilled with pointers to this group's own copies, never the other group's. The
    // document object is not copied, so saving still goes to this group's preferences.
    m_shown.Clear();
    m_hidden.Clear();
    m_entries = original->m_entries;
    SplitEntries(false);
    // SplitEntries gives the entries' natural order; this brings back the order the user had
    // arranged in the other group.
    ReorderShown(original->m_shown);
}

void CReportsOriginalGroup::SplitEntries(bool allShown)
{
    m_shown.Clear();
    m_hidden.Clear();
    for (CMenuData& entry : m_entries) {
        if (allShown)
            entry.m_shown = 1;
        (entry.m_shown == 1 ? m_shown : m_hidden).Append(&entry);
    }
}

// Leaves both lists empty; they are filled by the LoadSelection or SplitEntries call that follows.
int CReportsOriginalGroup::LoadEntries()
{
    m_shown.Clear();
    m_hidden.Clear();
    m_entries.clear();
    CUlvoApp* app = GetUlvoApp();
    for (int i = 0; i < m_docObj->GetEntryCount(); ++i) {
        CMenuData entry = m_docObj->GetEntry(i);
        // Without an application object the feature cannot be asked for, and the entry stays.
        if (entry.m_commandId == kLabelRoundedCommand && app != nullptr &&
            !app->IsFeatureAvailable(kLabelRoundedFeature))
            continue;
        if (m_offered && !m_offered(entry.m_commandId))
            continue;
        // The entry keeps its index from the table even when earlier rows were left out, so saved
        // indices still name the same reports.
        m_entries.push_back(entry);
    }
    const auto bitmaps = FindBitmaps(GetAdditionalReportsFolder() + "/Previews/Original Reports");
    for (CMenuData& entry : m_entries) {
        for (const auto& [title, path] : bitmaps) {
            if (title == entry.m_name) {
                entry.m_bitmapFile = path;
                break;
            }
        }
    }
    return static_cast<int>(m_entries.size());
}

void CReportsOriginalGroup::LoadSelection(const std::string& text)
{
    if (text.empty()) {
        SplitEntries(true);
        return;
    }
    m_shown.Clear();
    m_hidden.Clear();
    if (text == kShowNoReports)
        return;
    std::set<int> indices;
    for (const std::string& item : SplitAtCommas(text))
        indices.insert(std::atoi(item.c_str()));
    // A saved index that no loaded entry carries, such as that of a report left out by
    // LoadEntries, simply marks nothing.
    for (CMenuData& entry : m_entries) {
        entry.m_shown = indices.count(entry.m_index) != 0 ? 1 : 0;
        (entry.m_shown == 1 ? m_shown : m_hidden).Append(&entry);
    }
}

std::string CReportsOriginalGroup::SelectionText() const
{
    // Empty text stands for the default. Once m_changed is set, the indices are written out even
    // with nothing hidden.
    if (m_changed == 0 && m_hidden.GetCount() == 0)
        return std::string();
    if (m_shown.GetCount() == 0)
        return kShowNoReports;
    std::string text;
    for (const CMenuData* entry : m_shown.Entries())
        text += (text.empty() ? "" : ",") + std::to_string(entry->m_index);
    return text;
}

// --------------------------------------------------------- CReportsPlusGroup

CReportsPlusGroup::CReportsPlusGroup(int documentType, CPreferences* preferences)
    : CReportsConfigurableGroup(documentType, preferences)
{
    // Keeps the other kind's folder out of the tree: a person document excludes "Recipe", and any
    // other type excludes "Person".
    m_excluded.push_back(documentType == ulvo::kDataPerson ? "Recipe" : "Person");
}

void CReportsPlusGroup::CopyFrom(const CReportsConfigurableGroup& other)
{
    const auto* plus = dynamic_cast<const CReportsPlusGroup*>(&other);
    if (plus == nullptr || plus == this)
        return;
    m_changed = plus->m_changed;
    m_reportCount = plus->m_reportCount;
    m_shown.Clear();
    m_hidden.Clear();
    // Copies the whole tree by value, so the lists, emptied just before, are refilled from this
    // group's own leaves.
    m_root = plus->m_root;
    m_excluded = plus->m_excluded;
    SplitEntries(false);
    ReorderShown(plus->m_shown);
}

void CReportsPlusGroup::SplitEntries(bool allShown)
{
    m_shown.Clear();
    m_hidden.Clear();
    std::vector<CMenuDataTreeNode*> leaves;
    m_root.CollectLeaves(leaves);
    for (CMenuDataTreeNode* leaf : leaves) {
        if (allShown)
            leaf->m_shown = 1;
        (leaf->m_shown == 1 ? m_shown : m_hidden).Append(leaf);
    }
}

int CReportsPlusGroup::LoadEntries()
{
    m_shown.Clear();
    m_hidden.Clear();
    m_root = CMenuDataTreeNode();
    m_reportCount = 0;
    // Without this mark Build would add the subfolders but not look inside them.
    m_root.m_folder = 1;
    const std::string folder = GetAdditionalReportsFolder();
    m_root.m_name = QFileInfo(QString::fromStdString(folder)).fileName().toStdString();
    m_root.m_key = folder;
    m_root.m_bitmapFolder = folder + "/Previews";

    CMenuDataTreeNode::BuildOptions options;
    options.extensions = {kReportExtension};
    options.firstCommand = kFirstCommand;
    // Both ends count: 33238 - 33038 + 1 allows 201 files, and the last one gets 33238.
    options.maxFiles = kLastCommand - kFirstCommand + 1;
    options.excludedFolders = m_excluded;
    // m_reportCount serves as the running counter for both trees. If this call finds five files,
    // they take 33038 to 33042 and the first report of the second tree gets 33043.
    m_root.BuildTree(folder, options, m_reportCount);

    // The reports that come with the program follow, each unless a file of
    // the same place and name beside the program replaces it.
    std::set<std::string> present;
    std::vector<CMenuDataTreeNode*> leaves;
    m_root.CollectLeaves(leaves);
    for (const CMenuDataTreeNode* leaf : leaves)
        present.insert(Lower(RelativeKey(leaf->m_key)));
    // Built as a separate tree first, so that its folders can be joined with those already
    // present.
    CMenuDataTreeNode builtIn;
    builtIn.m_folder = 1;
    builtIn.m_bitmapFolder = m_root.m_bitmapFolder;
    // Both sides are in lower case, so "/Recipe/Cost.xml" on disk also replaces a built-in
    // "/recipe/cost.xml". It is set only now, so the first tree was built without it.
    options.skip = [&present](const std::string& relative) { return present.count(Lower(relative)) != 0; };
    builtIn.BuildTree(GetBuiltInReportsFolder(), options, m_reportCount);

    // Folders of the same name become one.
    std::function<void(CMenuDataTreeNode&, CMenuDataTreeNode&)> merge = [&merge](CMenuDataTreeNode& into,
                                                                                 CMenuDataTreeNode& from) {
        // Collected first and appended after the loop, so the children being searched do not
        // change or move meanwhile.
        std::vector<CMenuDataTreeNode> added;
        for (int i = 0; i < from.GetChildCount(); ++i) {
            CMenuDataTreeNode& child = from.GetChild(i);
            CMenuDataTreeNode* same = nullptr;
            // Only folders look for a partner; a file goes straight to the added ones.
            for (int j = 0; j < into.GetChildCount() && !child.IsLeaf(); ++j) {
                CMenuDataTreeNode& existing = into.GetChild(j);
                if (!existing.IsLeaf() && Lower(existing.m_name) == Lower(child.m_name))
                    same = &existing;
            }
            if (same != nullptr)
                merge(*same, child);
            else
                added.push_back(child);
        }
        // Sorts again, so built-in reports mix by name with those from disk rather than standing
        // after them.
        into.AppendChildren(std::move(added));
    };
    merge(m_root, builtIn);
    return m_reportCount;
}

void CReportsPlusGroup::LoadSelection(const std::string& text)
{
    if (text.empty()) {
        SplitEntries(true);
        return;
    }
    if (text == kShowNoReports) {
        // Nodes start with the flag at 0 after LoadEntries, so this puts every report in the
        // hidden list.
        SplitEntries(false);
        return;
    }
    // Flags already set are not cleared, so the text is meant for a freshly loaded tree.
    CMenuDataList marked;
    for (const std::string& item : SplitAtCommas(text)) {
        // A path whose file no longer exists finds no leaf and is passed over. As the paths are
        // relative, a choice still holds when a file on disk replaces the built-in report of the
        // same path.
        CMenuDataTreeNode* leaf = m_root.FindFirstLeaf(
            [&item](const CMenuDataTreeNode& node) { return RelativeKey(node.m_key) == item; });
        if (leaf != nullptr) {
            leaf->m_shown = 1;
            marked.Append(leaf);
        }
    }
    SplitEntries(false);
    // The split lists the leaves in tree order; the marked list then puts them in the order of the
    // saved text.
    ReorderShown(marked);
}

std::string CReportsPlusGroup::SelectionText() const
{
    if (m_changed == 0 && m_hidden.GetCount() == 0)
        return std::string();
    if (m_shown.GetCount() == 0)
        return kShowNoReports;
    std::string text;
    for (const CMenuData* entry : m_shown.Entries()) {
        // InsertShown does not set the flag, so an entry in the list may still carry 0; such an
        // entry is not written.
        if (entry->m_shown == 1)
            text += (text.empty() ? "" : ",") + RelativeKey(entry->m_key);
    }
    // If every entry was passed over, empty text would mean all shown, so the text for none is
    // given instead.
    return text.empty() ? std::string(kShowNoReports) : text;
}

const CMenuData* CReportsPlusGroup::FindByCommand(int commandId)
{
    return m_root.FindFirstLeaf(
        [commandId](const CMenuDataTreeNode& node) { return node.m_commandId == commandId; });
}

// Either folder as prefix gives the same result: ":/reports/AdditionalReports/Recipe/Cost.xml"
// becomes "/Recipe/Cost.xml". A key below neither folder comes back unchanged.
std::string CReportsPlusGroup::RelativeKey(const std::string& key)
{
    for (const std::string& folder : {GetAdditionalReportsFolder(), GetBuiltInReportsFolder()}) {
        if (!folder.empty() && key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
            key[folder.size()] == '/')
            return key.substr(folder.size());
    }
    return key;
}

// ------------------------------------------------------------ CReportsGroups

CReportsGroups::CReportsGroups(int documentType, CPreferences* preferences, std::function<bool(int)> offered)
    : m_original(documentType, preferences, std::move(offered)), m_plus(documentType, preferences)
{
}

void CReportsGroups::Load()
{
    // Entries come first, because applying a selection only marks entries that are already loaded.
    m_original.LoadEntries();
    m_plus.LoadEntries();
    m_original.LoadSelection(m_original.GetDocObj().GetOriginalSelection());
    m_plus.LoadSelection(m_plus.GetDocObj().GetPlusSelection());
}
