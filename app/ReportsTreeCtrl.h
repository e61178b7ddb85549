#pragma once
// A tree of report groups and their reports with a check box before each
// report: ticked reports are shown directly, the others are under "More...".
// A click on a box, or Space on the selected row, steps it between unticked
// and ticked and sets the report entry's shown flag; group rows have no box
// and show an open or closed folder as they are expanded or collapsed.

#include <QTreeWidget>

class CMenuData;

class CReportsTreeCtrl : public QTreeWidget
{
public:
    // Check states: no box, unticked, ticked.
    static constexpr int kNoCheck = 0;
    static constexpr int kUnchecked = 1;
    static constexpr int kChecked = 2;
    // Images: closed folder, open folder, (unused), report.
    static constexpr int kClosedFolderImage = 0;
    static constexpr int kOpenFolderImage = 1;
    static constexpr int kReportImage = 3;

    explicit CReportsTreeCtrl(QWidget* owner = nullptr);

    // A row with its text, image, selected image and check state under the
    // parent (the root when null), after the given row (at the end when null).
    QTreeWidgetItem* InsertItem(const QString& text, int image, int selectedImage, int check,
                                QTreeWidgetItem* parent = nullptr, QTreeWidgetItem* after = nullptr);
    int GetCheck(const QTreeWidgetItem* item) const;
    void SetCheck(QTreeWidgetItem* item, int check);
    int GetImage(const QTreeWidgetItem* item) const;
    // The report entry a row stands for (borrowed).
    void SetItemEntry(QTreeWidgetItem* item, CMenuData* entry);
    CMenuData* GetItemEntry(const QTreeWidgetItem* item) const;
    // A click on the row's box: unticked becomes ticked and back, and the
    // entry's shown flag follows; false for a row without a box.
    bool ToggleCheck(QTreeWidgetItem* item);
    // Whether the point (viewport coordinates) lies on the row's box.
    bool IsOnCheckBox(const QTreeWidgetItem* item, const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetImage(QTreeWidgetItem* item, int image);
};
