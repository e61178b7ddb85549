#pragma once
// The task panel in the main window's "Task Panel" bar: the "Open" group (a
// link per kind of item) and, while documents are open, the "Documents"
// group that brings one to the front. A click runs the link's command along
// the main window's route. Each group keeps its expanded state by group id
// from one rebuild to the next.

#include "platform/toolkit/TaskPanel.h"

#include <functional>
#include <string>
#include <vector>

class CTaskPanel : public CXTPTaskPanel
{
public:
    static constexpr int kOpenGroup = 1;
    static constexpr int kDocumentsGroup = 2;
    static constexpr int kReportsGroup = 3;
    static constexpr int kUdidReportsGroup = 4;
    static constexpr int kFirstDocumentCommand = 56450;

    struct DocumentEntry
    {
        std::string name;
        std::string path;
        int iconId = -1;
    };

    explicit CTaskPanel(QWidget* parent = nullptr);

    // Sets the panel up inside its bar: images, theme, the click route.
    bool Create(std::function<void(int commandId)> runCommand, bool personFeatures, bool labelFeatures);
    // The icons of the item kinds and report groups, by image id.
    void BuildImages();
    // Rebuilds the groups for the open documents.
    void Refresh(const std::vector<DocumentEntry>& documents);
    const std::vector<DocumentEntry>& GetDocuments() const { return m_documents; }

    int m_personIconId = -1;
    int m_recipeIconId = -1;
    int m_ingredientIconId = -1;
    int m_labelIconId = -1;

private:
    std::vector<DocumentEntry> m_documents;
    bool m_personFeatures = false;
    bool m_labelFeatures = true;
};
