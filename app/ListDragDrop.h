#pragma once
// Putting the rows of a list box in order by dragging them. The list box's
// drop target remembers the pressed row, starts the drag once the mouse has
// moved more than 5 pixels, scrolls the list while the cursor rests in the 16
// pixels at its top or bottom edge (one row every 250 ms, one list at a time),
// and on a move-drop rebuilds the list with the dragged row directly below the
// row it was dropped on (last when dropped below the rows).
//
// Rows carry their key as item data (Qt::UserRole); rows without one are
// left out when the list is rebuilt.

#include <QListWidget>
#include <QPoint>

#include <map>
#include <string>

class CListItemOleDropTarget;
class QDrag;

// The registered format of the drag (the drag's data object carries no data).
extern const char* const kNutrientDragFormat;
// The format's type in Qt's drag data.
QString NutrientDragMimeType();

// Drop effects.
constexpr int DROPEFFECT_NONE = 0;
constexpr int DROPEFFECT_COPY = 1;
constexpr int DROPEFFECT_MOVE = 2;

// A list box that accepts drops of its own rows.
class IDragAndDropEnabledListBox
{
public:
    virtual ~IDragAndDropEnabledListBox() = default;
    virtual CListItemOleDropTarget* GetDropTarget() = 0;
    virtual void OnItemDropped(int newRow) = 0;
    virtual QListWidget* GetListBox() = 0;
};

// What the owner of a reorderable list is told (a row moved or was double-clicked).
class IReorderableListOwner
{
public:
    virtual ~IReorderableListOwner() = default;
    virtual void OnListNotify(QListWidget* list) = 0;
};

// The source side of a list drag: the cursor of a move shows one dragged row
// (cursor 148) or several (149); other effects keep the system's cursors.
class CListOleDropSource
{
public:
    explicit CListOleDropSource(int draggedItemCount) : m_draggedItemCount(draggedItemCount) {}
    // The cursor resource of the effect; 0 for the system's default.
    int GetCursorId(int effect) const;
    // Gives the drag the move cursor.
    void ApplyCursors(QDrag* drag) const;

private:
    int m_draggedItemCount;
};

class CItemOleDropTarget
{
public:
    CItemOleDropTarget();
    virtual ~CItemOleDropTarget() = default;

    // True when an armed drag has moved more than 5 pixels from its start.
    virtual bool IsDragStarted(QPoint point, int& effect);
    virtual void SetDragStartPoint(int row, QPoint point);

    int OnDragEnter(QPoint point);
    int OnDragOver(QPoint point);
    bool OnDrop(QPoint point, int effect);
    void OnDragLeave();

    QPoint GetLastPoint() const { return m_lastPoint; }
    bool IsDragInProgress() const { return m_dragInProgress != 0; }

protected:
    bool MovedFarEnough(QPoint point) const;

    QPoint m_lastPoint{-1, -1};
    int m_dragInProgress = 0;
    QPoint m_dragStartPoint{-1, -1};
    int m_currentEffect = DROPEFFECT_NONE;
};

class CListItemOleDropTarget : public CItemOleDropTarget
{
public:
    CListItemOleDropTarget() = default;
    ~CListItemOleDropTarget() override;

    void Register(IDragAndDropEnabledListBox* list);
    // -1 outside the list's client area; else the row under the point, at most
    // the row count (below the last row).
    int ItemFromPoint(QPoint point) const;
    // Moves the top row by -1 or +1; false when it would leave the rows.
    bool ScrollBy(int direction);
    void MoveItem(int from, int to);

    bool IsDragStarted(QPoint point, int& effect) override;
    void SetDragStartPoint(int row, QPoint point) override;
    virtual void OnItemDropped(QPoint point, int fromRow);
    // The text of a row's key when the list is rebuilt.
    virtual std::string GetItemText(int key) = 0;

    // Answers the current effect; starts the scroll timer when the cursor is
    // in a band and no list scrolls yet.
    int OnDragScroll(QPoint point);
    // One tick of the scroll timer with the cursor at the point (client
    // coordinates of the list).
    void OnScrollTimer(QPoint point);
    bool IsScrollTimerRunning() const;
    void StopScrollTimer();
    int GetDragRow() const { return m_dragRow; }

protected:
    // The system's drag loop; answers the effect it ended with.
    virtual int RunDragLoop();
    IDragAndDropEnabledListBox* m_list = nullptr;
    // The rows' texts by key while the list is rebuilt.
    std::map<int, std::string> m_rowTexts;
    int m_dragRow = -1;
    int m_draggedItemCount = 1;

private:
    int m_timerId = 0;
};

// Rows stay within their nutrient category; category rows (keys 60001 to
// 60014) cannot be dragged.
class CNutrientListItemOleDropTarget : public CListItemOleDropTarget
{
public:
    bool IsDragStarted(QPoint point, int& effect) override;
    void OnItemDropped(QPoint point, int fromRow) override;
    std::string GetItemText(int key) override;
};

class CReorderableListBox : public QListWidget, public IDragAndDropEnabledListBox
{
public:
    explicit CReorderableListBox(IReorderableListOwner* owner, QWidget* parent = nullptr);
    ~CReorderableListBox() override;

    void SetDragEnabled(bool enabled) { m_dragEnabled = enabled ? 1 : 0; }
    bool IsDragEnabled() const { return m_dragEnabled != 0; }
    // Adds a row with its key.
    void AddRow(const std::string& text, int key);
    int GetRowKey(int row) const;

    CListItemOleDropTarget* GetDropTarget() override { return m_dropTarget; }
    void OnItemDropped(int newRow) override;
    QListWidget* GetListBox() override { return this; }

protected:
    // Nutrient lists build their own target.
    CReorderableListBox(IReorderableListOwner* owner, CListItemOleDropTarget* target, QWidget* parent);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    IReorderableListOwner* m_owner;

private:
    CListItemOleDropTarget* m_dropTarget;
    int m_dragEnabled = 1;
};

// A list box of text rows that keeps its rows' own texts when rebuilt.
class CTextListItemOleDropTarget : public CListItemOleDropTarget
{
public:
    std::string GetItemText(int key) override;
};

class CNutrientReorderableListBox : public CReorderableListBox
{
public:
    explicit CNutrientReorderableListBox(IReorderableListOwner* owner, QWidget* parent = nullptr);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
