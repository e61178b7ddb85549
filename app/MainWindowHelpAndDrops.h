#pragma once
// Two things the main window does for whatever lies on it: context help
// (Shift+F1) shows the help topic of the window under the pointer, and files
// dropped on it from the desktop open as item documents when they are
// exchange files; others are refused with a message naming them.

#include <QPoint>
#include <QStringList>

class QWidget;

namespace mfc {
class CCmdTarget;
}

namespace shellwindow {

// The help of the window at the screen position: the nearest view, page or
// dialog there that has a help topic shows it; elsewhere (the task panel, the
// bars, the empty client area) the Help command runs along the route from
// start (the active window's topic, else the contents).
void ShowContextHelpAt(const QPoint& globalPosition, mfc::CCmdTarget* start);

// Whether a dropped file opens as a document: an exchange file (*.qvx,
// *.xml) on this computer.
bool IsOpenableDroppedFile(const QString& path);
// Opens each openable file as a document (one already open comes to the
// front); the others are named in one message. Answers the number opened.
int OpenDroppedFiles(const QStringList& paths);
// Lets the window accept files dragged from the desktop; they open after the
// drop has finished, so the desktop is never kept waiting.
void InstallFileDrops(QWidget& window);

} // namespace shellwindow
