#pragma once
// A row of tabs. Selecting a tab by code changes nothing else; a tab the user
// picks is reported to the owner.

#include <QTabBar>

#include <functional>

class CXTPTabControl : public QTabBar
{
public:
    explicit CXTPTabControl(QWidget* parent = nullptr);

    // Inserts before the tab at that position (at the end when past it); answers the position.
    int InsertItem(int index, const QString& caption);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return count(); }
    QString GetItemText(int index) const { return tabText(index); }
    // -1 when there is no tab.
    int GetCurSel() const { return currentIndex(); }
    // Answers the previous selection; -1 when the position is not a tab.
    int SetCurSel(int index);

    // The user selected another tab.
    using SelChangeHandler = std::function<void(int index)>;
    void SetSelChangeHandler(SelChangeHandler handler) { selChange_ = std::move(handler); }

private:
    SelChangeHandler selChange_;
    bool byCode_ = false;
};
