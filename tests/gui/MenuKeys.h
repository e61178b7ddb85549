#pragma once
// The keyboard of the journeys that go through menus and windows as a user
// without a mouse does: a key goes where the window system sends it (the
// open popup, else the widget with the focus, else the active window);
// popups are read as the user reads them and chosen by their arrows.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Where a key goes: the open popup, else the widget with the focus, else the
// active window itself when none of its widgets has it.
inline QWidget* KeyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focused = QApplication::focusWidget())
        return focused;
    return QApplication::activeWindow();
}

// The window takes the keyboard back, as a window manager gives it back
// once a dialog or a transient window has closed; the journeys' X server
// runs without one.
inline void TakeKeyboard(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return KeyTarget() != nullptr && KeyTarget()->window() == window; }, 3000));
}

// Presses the key where the keyboard sends it; the window must hold the
// focus for that.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, key, modifiers);
    QTest::qWait(80);
}

// Types the text where the keyboard sends it.
inline void Type(const QString& text)
{
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClicks(target, text);
    QTest::qWait(50);
}

// The popup that is open, after waiting a moment for it.
inline QMenu* OpenPopup()
{
    static_cast<void>(QTest::qWaitFor(
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The popup's entries as the user reads them: visible, no separators;
// greyed ones marked with a leading "-".
inline QStringList Entries(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator())
            entries << (action->isEnabled() ? QString() : QStringLiteral("-")) + action->text();
    }
    return entries;
}

// Moves down the open popup to the entry and presses Enter (the popup's
// keyboard skips greyed entries and separators as the user's does).
inline void ChooseByArrows(const QString& text)
{
    QMenu* menu = OpenPopup();
    ASSERT_NE(menu, nullptr);
    for (int step = 0; step < 40; ++step) {
        // An entry named without its letter (a report, a file listed) is
        // found by its name.
        if (menu->activeAction() != nullptr &&
            (menu->activeAction()->text() == text ||
             (!text.contains(u'&') && QString(menu->activeAction()->text()).remove(u'&') == text))) {
            Press(Qt::Key_Return);
            return;
        }
        Press(Qt::Key_Down);
    }
    FAIL() << "no entry " << text.toStdString() << " in " << Entries(menu).join(u'|').toStdString();
}

inline void CloseAllPopups()
{
    for (int i = 0; i < 4 && QApplication::activePopupWidget() != nullptr; ++i)
        Press(Qt::Key_Escape);
}
