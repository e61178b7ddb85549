#pragma once
// What the journeys share: a picture of a window as the X server shows it,
// saved when KORVANA_GUI_SHOTS names a folder (to look at), and the check
// that every visible control lies inside its window.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// The window's picture read back from the X server.
inline QImage GrabFromScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    return screen == nullptr ? QImage() : screen->grabWindow(window->winId()).toImage();
}

inline void SaveShot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    // With the frame a window manager draws (its title whole or cut), when
    // one runs; the window alone otherwise.
    QScreen* screen = window->screen();
    const QImage shot =
        screen != nullptr && window->isWindow() && window->frameGeometry() != window->geometry()
            ? screen->grabWindow(0).copy(window->frameGeometry()).toImage()
            : GrabFromScreen(window);
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

inline void ExpectControlsInside(QWidget* window)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // A popup owned by the window (a drop-down list) is a window of its own.
        if (control->isVisible() && control->parentWidget() == window && !control->isWindow()) {
            EXPECT_TRUE(window->rect().contains(control->geometry()))
                << control->objectName().toStdString() << " lies outside its window";
        }
    }
}

// The number of pixels darker than the background, as text and icons leave.
inline int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return dark;
}

// A control of the window by its name; a missing one fails the test.
template <typename T>
T* Control(QWidget* window, const char* name)
{
    T* control = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Lets the window settle, checks its controls lie inside it and saves its picture.
inline void Show(QWidget* window, const QString& shot)
{
    QTest::qWait(150);
    ExpectControlsInside(window);
    SaveShot(window, shot);
}
