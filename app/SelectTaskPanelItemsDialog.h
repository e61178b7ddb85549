#pragma once
// "Configure Reports to Show": the user chooses which reports of one group
// ("Reports" or "Doreviv UDID") the task panel and the Reports menu show,
// and in which order; the others stay under "More...". The dialog works on
// a copy of the group, which the caller applies to the live group on OK. The
// lists are filled from the group after every change: the group is the only
// state. Hovering an entry shows its preview picture, or its name.

#include "app/UlvoDialog.h"

class CReportsConfigurableGroup;
class QLabel;
class QListWidget;
class QPushButton;

class CSelectTaskPanelItemsDialog : public CUlvoDialog
{
public:
    CSelectTaskPanelItemsDialog(CReportsConfigurableGroup& group, QWidget* parent = nullptr);

    bool OnInitDialog() override;

    void OnPutInShow();
    void OnPutInMore();
    void OnMoveUp();
    void OnMoveDown();
    void OnSort();
    void UpdateMoveButtons();
    // The tooltip's rich text for the list position under the point (list
    // viewport coordinates) and where it is anchored on the screen; false
    // when no entry is there.
    bool GetTooltip(QListWidget* list, const QPoint& point, QString& text, QPoint& anchor) const;

protected:
    void CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLists();

    CReportsConfigurableGroup& m_group;
    QListWidget* m_showList = nullptr;
    QListWidget* m_moreList = nullptr;
    QLabel* m_moreLabel = nullptr;
    QPushButton* m_putInShow = nullptr;
    QPushButton* m_putInMore = nullptr;
    QPushButton* m_moveUp = nullptr;
    QPushButton* m_moveDown = nullptr;
    QPushButton* m_sort = nullptr;
};
