#pragma once
// The reports a document offers in the task panel and the Reports menu, in
// two groups per kind of document: "Reports", the program's own reports from
// a fixed table, and "Doreviv UDID", the additional report definitions found
// in the "AdditionalReports" folder beside the program (and its subfolders)
// and those that come with the program. In each group the user chooses which
// entries are shown directly and in which order; the others are under
// "More...". The choice is kept in one user setting per group and kind:
//   ""                  every entry shown in its natural order (the default)
//   "SHOW NO REPORTS"   none shown
//   "0,3,5"             "Reports": the table indices of the shown entries
//   "/Recipe/Cost.xml"  "Doreviv UDID": the shown reports' paths below the
//                       folder, comma-separated, in the order shown
// Additional reports get the commands 33038 to 33238 in the order their
// files are found; files beyond that range are not offered.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPreferences;

// One entry: a report of a group, or a folder of the additional reports.
class CMenuData
{
public:
    CMenuData() = default;
    CMenuData(const CMenuData&) = default;
    CMenuData& operator=(const CMenuData&) = default;
    virtual ~CMenuData() = default;

    // Name, key, bitmap file, command and shown flag (not the bitmap folder
    // or the index).
    virtual void CopyFrom(const CMenuData& other);
    bool operator==(const CMenuData& other) const;

    // The tooltip's markup: a centred table holding the preview picture when
    // the entry has one, else its name (both escaped for the markup).
    std::string GetMarkupText() const;

    std::string m_name;
    // Identifies the entry in stored selections; a file's full path.
    std::string m_key;
    std::string m_bitmapFolder;
    std::string m_bitmapFile;
    int m_commandId = -1;
    int m_index = -1;
    int m_shown = 0;
};

// The markup of an entry as rich text a Qt tooltip shows.
std::string MarkupToRichText(const std::string& markup);

// An ordered list of borrowed entries.
class CMenuDataList
{
public:
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CMenuData* GetAt(int position) const { return m_entries.at(static_cast<std::size_t>(position)); }
    void Append(CMenuData* entry) { m_entries.push_back(entry); }
    void InsertAt(int position, CMenuData* entry);
    void RemoveAt(int position);
    void Clear() { m_entries.clear(); }
    int Find(const CMenuData* entry) const;
    // By name, ignoring case.
    void SortByName();
    const std::vector<CMenuData*>& Entries() const { return m_entries; }

private:
    std::vector<CMenuData*> m_entries;
};

// A folder or a file of a tree of entries.
class CMenuDataTreeNode : public CMenuData
{
public:
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CMenuDataTreeNode& GetChild(int position) { return m_children.at(static_cast<std::size_t>(position)); }
    const CMenuDataTreeNode& GetChild(int position) const
    {
        return m_children.at(static_cast<std::size_t>(position));
    }
    void ClearChildren() { m_children.clear(); }
    bool IsLeaf() const { return m_folder == 0; }
    int CountLeaves() const;
    // The first leaf, depth first, for which the test answers yes.
    CMenuDataTreeNode* FindFirstLeaf(const std::function<bool(const CMenuDataTreeNode&)>& test);
    // Every leaf, depth first in child order.
    void CollectLeaves(std::vector<CMenuDataTreeNode*>& leaves);

    struct BuildOptions
    {
        // File endings (text after the last dot, exact case).
        std::vector<std::string> extensions;
        int firstCommand = 0;
        // Files beyond this many get no entry (0: no limit).
        int maxFiles = 0;
        bool sort = true;
        bool includeFolders = true;
        std::vector<std::string> excludedFolders;
        // A file whose path below the tree's folder answers yes is left out
        // (the program's own reports that a file beside it replaces).
        std::function<bool(const std::string& relativePath)> skip;
    };
    // Fills the node from the folder: matching files get commands from
    // firstCommand + counter in the order they are found; subfolders that
    // hold no such file are dropped; excluded folders stay empty; with sort,
    // folders come before files and each by name ignoring case. The current
    // directory is not changed.
    void BuildTree(const std::string& folder, const BuildOptions& options, int& counter);

    // Appends the children and sorts them again (folders first, by name).
    void AppendChildren(std::vector<CMenuDataTreeNode> children);
    void SortChildren();

    int m_folder = 0;

private:
    void Build(const std::string& folder, const std::string& relative, const BuildOptions& options,
               int& counter);

    std::vector<CMenuDataTreeNode> m_children;
};

// What a group needs of a kind of document.
class CReportsDocObj
{
public:
    explicit CReportsDocObj(CPreferences* preferences) : m_preferences(preferences) {}
    virtual ~CReportsDocObj() = default;
    virtual int GetDocumentType() const = 0;
    virtual int GetEntryCount() const = 0;
    virtual CMenuData GetEntry(int index) const = 0;
    virtual void SetOriginalSelection(const std::string& text) = 0;
    virtual std::string GetFolderName() const = 0;
    virtual void SetPlusSelection(const std::string& text) = 0;
    virtual std::string GetOriginalSelection() const = 0;
    virtual std::string GetPlusSelection() const = 0;
    CPreferences* GetPreferences() const { return m_preferences; }

protected:
    CPreferences* m_preferences;
};

class CReportsRecipeObject : public CReportsDocObj
{
public:
    using CReportsDocObj::CReportsDocObj;
    int GetDocumentType() const override { return 2; }
    int GetEntryCount() const override;
    CMenuData GetEntry(int index) const override;
    void SetOriginalSelection(const std::string& text) override;
    std::string GetFolderName() const override { return "Recipe"; }
    void SetPlusSelection(const std::string& text) override;
    std::string GetOriginalSelection() const override;
    std::string GetPlusSelection() const override;
};

class CReportsPersonObject : public CReportsDocObj
{
public:
    using CReportsDocObj::CReportsDocObj;
    int GetDocumentType() const override { return 3; }
    int GetEntryCount() const override;
    CMenuData GetEntry(int index) const override;
    void SetOriginalSelection(const std::string& text) override;
    std::string GetFolderName() const override { return "Person"; }
    void SetPlusSelection(const std::string& text) override;
    std::string GetOriginalSelection() const override;
    std::string GetPlusSelection() const override;
};

class CReportsConfigurableGroup
{
public:
    static constexpr const char* kShowNoReports = "SHOW NO REPORTS";

    // The settings come from the preferences given (the application's when
    // null).
    CReportsConfigurableGroup(int documentType, CPreferences* preferences);
    CReportsConfigurableGroup(const CReportsConfigurableGroup&) = delete;
    CReportsConfigurableGroup& operator=(const CReportsConfigurableGroup&) = delete;
    virtual ~CReportsConfigurableGroup() = default;

    virtual void CopyFrom(const CReportsConfigurableGroup& other) = 0;
    virtual int GetItemImageId() const = 0;
    // Stores the selection text of the lists (see the top of the file).
    virtual void SaveSelection();
    virtual void SplitEntries(bool allShown) = 0;
    virtual int LoadEntries() = 0;
    virtual void LoadSelection(const std::string& text) = 0;
    virtual void StoreSelection(const std::string& text) = 0;
    // The selection text the lists give now.
    virtual std::string SelectionText() const = 0;

    CMenuDataList& GetShownList() { return m_shown; }
    CMenuDataList& GetHiddenList() { return m_hidden; }
    const CMenuDataList& GetShownList() const { return m_shown; }
    const CMenuDataList& GetHiddenList() const { return m_hidden; }
    int GetShownCount() const { return m_shown.GetCount(); }
    int GetHiddenCount() const { return m_hidden.GetCount(); }
    bool IsEmpty() const { return m_shown.GetCount() == 0 && m_hidden.GetCount() == 0; }
    // The hidden entry at the position goes to the end of the shown list.
    void Show(int hiddenPosition);
    // The shown entry at the position goes to the end of the hidden list.
    void Hide(int shownPosition);
    void RemoveShown(int position) { m_shown.RemoveAt(position); }
    void InsertShown(int position, CMenuData* entry) { m_shown.InsertAt(position, entry); }
    // The shown entries take the reference's order (by command); the others
    // keep their order after them.
    void ReorderShown(const CMenuDataList& reference);
    void SortShown() { m_shown.SortByName(); }
    void SetChanged(int changed) { m_changed = changed; }
    int GetChanged() const { return m_changed; }
    CReportsDocObj& GetDocObj() { return *m_docObj; }
    const CReportsDocObj& GetDocObj() const { return *m_docObj; }
    int GetDocumentType() const { return m_docObj->GetDocumentType(); }

    // The folder beside the program ("…/AdditionalReports") and the folder of
    // the reports that come with the program; tests may point them elsewhere
    // (empty texts restore the defaults).
    static std::string GetAdditionalReportsFolder();
    static std::string GetBuiltInReportsFolder();
    static void SetReportsFolders(const std::string& folder, const std::string& builtInFolder);

protected:
    std::unique_ptr<CReportsDocObj> m_docObj;
    CMenuDataList m_shown;
    CMenuDataList m_hidden;
    int m_changed = 0;
};

// "Reports": the program's own reports of the kind.
class CReportsOriginalGroup : public CReportsConfigurableGroup
{
public:
    // Offered answers whether a report of the table is offered (its window
    // exists); all are when it is empty. The label-rounded spreadsheet needs
    // product feature 11 as well.
    CReportsOriginalGroup(int documentType, CPreferences* preferences = nullptr,
                          std::function<bool(int commandId)> offered = {});
    void CopyFrom(const CReportsConfigurableGroup& other) override;
    int GetItemImageId() const override { return 56659; }
    void SplitEntries(bool allShown) override;
    int LoadEntries() override;
    void LoadSelection(const std::string& text) override;
    void StoreSelection(const std::string& text) override { m_docObj->SetOriginalSelection(text); }
    std::string SelectionText() const override;
    const std::vector<CMenuData>& GetEntries() const { return m_entries; }

private:
    std::function<bool(int)> m_offered;
    std::vector<CMenuData> m_entries;
};

// "Doreviv UDID": the additional reports.
class CReportsPlusGroup : public CReportsConfigurableGroup
{
public:
    static constexpr int kFirstCommand = 33038;
    static constexpr int kLastCommand = 33238;

    explicit CReportsPlusGroup(int documentType, CPreferences* preferences = nullptr);
    void CopyFrom(const CReportsConfigurableGroup& other) override;
    int GetItemImageId() const override { return 56660; }
    void SplitEntries(bool allShown) override;
    int LoadEntries() override;
    void LoadSelection(const std::string& text) override;
    void StoreSelection(const std::string& text) override { m_docObj->SetPlusSelection(text); }
    std::string SelectionText() const override;
    int GetReportCount() const { return m_reportCount; }
    const CMenuDataTreeNode& GetRoot() const { return m_root; }
    // The first report, depth first, of the command; null when none.
    const CMenuData* FindByCommand(int commandId);
    // A report's path below the reports folder ("/Recipe/Cost.xml").
    static std::string RelativeKey(const std::string& key);

private:
    int m_reportCount = 0;
    CMenuDataTreeNode m_root;
    std::vector<std::string> m_excluded;
};

// The two groups of a kind of document.
class CReportsGroups
{
public:
    CReportsGroups(int documentType, CPreferences* preferences = nullptr,
                   std::function<bool(int commandId)> offered = {});
    // Loads both groups' entries and applies the stored selections.
    void Load();
    CReportsOriginalGroup& GetOriginal() { return m_original; }
    CReportsPlusGroup& GetPlus() { return m_plus; }
    const CReportsOriginalGroup& GetOriginal() const { return m_original; }
    const CReportsPlusGroup& GetPlus() const { return m_plus; }
    int GetDocumentType() const { return m_original.GetDocumentType(); }

private:
    CReportsOriginalGroup m_original;
    CReportsPlusGroup m_plus;
};
