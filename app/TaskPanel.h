#pragma once
// The task panel in the main window's "Task Panel" bar: the "Open" group (a
// link per kind of item), while documents are open the "Documents" group that
// brings one to the front, and for a document with reports the "Reports" and
// "Doreviv UDID" groups (the reports the user chose to show, "More..." for
// the others, "Configure..." to choose). A click runs the link's command
// along the main window's route. Each group keeps its expanded state by group
// id from one rebuild to the next.

#include "platform/toolkit/TaskPanel.h"

#include <functional>
#include <string>
#include <vector>

class CReportsConfigurableGroup;
class CReportsGroups;
namespace mfc {
class CDocument;
}

class CTaskPanel : public CXTPTaskPanel
{
public:
    static constexpr int kOpenGroup = 1;
    static constexpr int kDocumentsGroup = 2;
    static constexpr int kReportsGroup = 3;
    static constexpr int kUdidReportsGroup = 4;
    static constexpr int kFirstDocumentCommand = 56450;
    static constexpr int kAdditionalGroupCommand = 45046;
    static constexpr int kReportsMoreCommand = 45047;
    static constexpr int kReportsConfigureCommand = 45048;
    static constexpr int kAdditionalMoreCommand = 45049;
    static constexpr int kAdditionalConfigureCommand = 45050;
    static constexpr int kReportsImage = 56659;
    static constexpr int kUdidReportsImage = 56660;

    // An open document: its item's name, its path and the document itself
    // (only compared with the open ones, never reached through).
    struct DocumentEntry
    {
        std::string name;
        std::string path;
        int iconId = -1;
        const mfc::CDocument* document = nullptr;
    };

    explicit CTaskPanel(QWidget* parent = nullptr);

    // Sets the panel up inside its bar: images, theme, the click route.
    bool Create(std::function<void(int commandId)> runCommand, bool personFeatures, bool labelFeatures);
    // The icons of the item kinds and report groups, by image id.
    void BuildImages();
    // Rebuilds the groups for the open documents and the active document's
    // report groups (none: no report group). A report link keeps its entry
    // (item data) and shows the entry's preview picture, or its name, as its
    // tooltip.
    void Refresh(const std::vector<DocumentEntry>& documents, const CReportsGroups* groups = nullptr);
    const std::vector<DocumentEntry>& GetDocuments() const { return m_documents; }
    // Whether the group of the id was expanded when last shown (1 at first).
    bool GetExpandedState(int groupId) const;

    int m_personIconId = -1;
    int m_recipeIconId = -1;
    int m_ingredientIconId = -1;
    int m_labelIconId = -1;

private:
    void AddReportGroup(int groupId, const char* caption, const CReportsConfigurableGroup& group,
                        int moreCommand, int configureCommand);

    std::vector<DocumentEntry> m_documents;
    int m_expanded[5] = {1, 1, 1, 1, 1};
    bool m_personFeatures = false;
    bool m_labelFeatures = true;
};
