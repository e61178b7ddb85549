#pragma once
// The task panel: a column of collapsible groups of link items. A click on a
// link hands its command id to the owner; a group's expanded state is kept
// by group id, so a group removed and added again comes back as the user
// left it.

#include <QIcon>
#include <QScrollArea>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CXTPTaskPanel;
class CXTPTaskPanelGroup;
class QToolButton;

namespace toolkit {
// The message number owners receive task panel notifications under.
constexpr int kTaskPanelNotifyMessage = 10220;
} // namespace toolkit

class CXTPTaskPanelGroupItem
{
public:
    int GetID() const { return id_; }
    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& caption);
    int GetIconIndex() const { return iconIndex_; }
    void SetIconIndex(int index);
    std::intptr_t GetItemData() const { return itemData_; }
    void SetItemData(std::intptr_t data) { itemData_ = data; }
    // Shown on hover; may be rich text.
    QString GetTooltip() const { return tooltip_; }
    void SetTooltip(const QString& tooltip);
    CXTPTaskPanelGroup* GetGroup() const { return group_; }

private:
    friend class CXTPTaskPanelGroup;
    friend class CXTPTaskPanel;
    CXTPTaskPanelGroup* group_ = nullptr;
    int id_ = 0;
    QString caption_;
    int iconIndex_ = -1;
    std::intptr_t itemData_ = 0;
    QString tooltip_;
    QToolButton* button_ = nullptr;
};

class CXTPTaskPanelGroup
{
public:
    int GetID() const { return id_; }
    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& caption);
    int GetIconIndex() const { return iconIndex_; }
    bool IsExpanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    // A link that runs the command id when clicked.
    CXTPTaskPanelGroupItem* AddLinkItem(int id, int iconIndex = -1);
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    CXTPTaskPanelGroupItem* GetAt(int index) const;
    CXTPTaskPanelGroupItem* FindItem(int id) const;
    void RemoveAllItems();
    CXTPTaskPanel* GetTaskPanel() const { return panel_; }

private:
    friend class CXTPTaskPanel;
    CXTPTaskPanel* panel_ = nullptr;
    int id_ = 0;
    QString caption_;
    int iconIndex_ = -1;
    bool expanded_ = true;
    std::vector<std::unique_ptr<CXTPTaskPanelGroupItem>> items_;
    QToolButton* header_ = nullptr;
    QWidget* body_ = nullptr;
};

class CXTPTaskPanel : public QScrollArea
{
public:
    explicit CXTPTaskPanel(QWidget* parent = nullptr);
    ~CXTPTaskPanel() override;

    // A new group, expanded unless a group of that id was collapsed before.
    CXTPTaskPanelGroup* AddGroup(int id, int iconIndex = -1);
    int GetGroupCount() const { return static_cast<int>(groups_.size()); }
    CXTPTaskPanelGroup* GetAt(int index) const;
    CXTPTaskPanelGroup* FindGroup(int id) const;
    void RemoveAllGroups();

    // While locked the panel neither lays itself out nor repaints.
    void SetLockRedraw(bool lock);
    void SetTheme(int theme) { theme_ = theme; }
    int GetTheme() const { return theme_; }

    // Pictures by image id.
    void SetImage(int id, const QIcon& icon);
    void RemoveImages();
    QIcon GetImage(int id) const;

    // A click on a link: the owner runs the item's command.
    using ClickHandler = std::function<void(int commandId, CXTPTaskPanelGroupItem* item)>;
    void SetClickHandler(ClickHandler handler) { click_ = std::move(handler); }
    // Clicks a link as the user would.
    void ClickItem(CXTPTaskPanelGroupItem* item);

    // The link under a point of the panel; null when none (or its group is collapsed).
    CXTPTaskPanelGroupItem* HitTestItem(QPoint point) const;
    // The group whose caption is under the point; null when none.
    CXTPTaskPanelGroup* HitTestGroup(QPoint point) const;
    // Where a link lies, in the panel's coordinates.
    QRect GetItemRect(const CXTPTaskPanelGroupItem* item) const;

    // Puts the widgets in step with the groups (done at once unless locked).
    void Reposition();

    // The panel width that shows every link's caption whole, leaving out the
    // groups named (whose links, names of documents, are cut instead).
    int GetWidthForWholeLinks(const std::vector<int>& cutGroups) const;

    // The panel keeps the width the user gives it, whatever its links say.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CXTPTaskPanelGroup;
    friend class CXTPTaskPanelGroupItem;

    void Changed();
    void ClearWidgets();
    void ToggleGroup(CXTPTaskPanelGroup* group);
    // Cuts each link's caption to the panel's width with "...", the whole
    // caption then under the pointer.
    void ElideLinks();

    std::vector<std::unique_ptr<CXTPTaskPanelGroup>> groups_;
    std::map<int, bool> expandedById_;
    std::map<int, QIcon> images_;
    QWidget* content_;
    ClickHandler click_;
    int theme_ = 0;
    bool locked_ = false;
    bool dirty_ = false;
};
