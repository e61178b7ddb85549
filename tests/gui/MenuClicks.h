#pragma once
// The mouse of the journeys that go through the menu bar as a user with a
// mouse does: a click on the menu's title opens its popup, a click on the
// entry chooses it.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

// Opens the menu bar's popup by a click on its title and clicks its entry,
// which must be there and enabled.
inline void ClickMenuEntry(QMainWindow* frame, const QString& title, const QString& entry)
{
    QMenuBar* bar = frame->menuBar();
    QAction* popup = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == title)
            popup = action;
    }
    ASSERT_NE(popup, nullptr) << title.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popup).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (QAction* action : menu->actions()) {
        if (action->text() == entry && action->isVisible()) {
            ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    FAIL() << "no entry " << entry.toStdString();
}
