#pragma once
// Typing into a property grid's in-place edit, as a user does.

#include "platform/toolkit/PropertyGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>
#include <QTest>

namespace settingsui_test {

// Types the text into the item's in-place edit and presses Enter; answers
// whether the edit closed (the text was taken). An edit left open is closed
// with Escape so the next step starts clean.
inline bool TypeAndCommit(CXTPPropertyGrid& grid, CXTPPropertyGridItem* item, const QString& text)
{
    if (!grid.EditItem(item)) {
        ADD_FAILURE() << "no in-place edit";
        return false;
    }
    QPointer<QLineEdit> edit;
    for (QLineEdit* candidate : grid.GetView()->viewport()->findChildren<QLineEdit*>()) {
        if (candidate->isVisible())
            edit = candidate;
    }
    if (edit == nullptr) {
        ADD_FAILURE() << "no line edit";
        return false;
    }
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    const bool closed = edit == nullptr || !edit->isVisible();
    if (!closed) {
        QTest::keyClick(edit, Qt::Key_Escape);
        QApplication::processEvents();
    }
    return closed;
}

} // namespace settingsui_test
