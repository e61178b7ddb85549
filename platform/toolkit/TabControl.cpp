#include "platform/toolkit/TabControl.h"

CXTPTabControl::CXTPTabControl(QWidget* parent) : QTabBar(parent)
{
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!byCode_ && selChange_ && index >= 0) {
            selChange_(index);
        }
    });
}

int CXTPTabControl::InsertItem(int index, const QString& caption)
{
    byCode_ = true;
    const int position = insertTab(index, caption);
    byCode_ = false;
    return position;
}

bool CXTPTabControl::DeleteItem(int index)
{
    if (index < 0 || index >= count()) {
        return false;
    }
    byCode_ = true;
    removeTab(index);
    byCode_ = false;
    return true;
}

void CXTPTabControl::DeleteAllItems()
{
    byCode_ = true;
    while (count() > 0) {
        removeTab(0);
    }
    byCode_ = false;
}

int CXTPTabControl::SetCurSel(int index)
{
    if (index < 0 || index >= count()) {
        return -1;
    }
    const int previous = currentIndex();
    byCode_ = true;
    setCurrentIndex(index);
    byCode_ = false;
    return previous;
}
