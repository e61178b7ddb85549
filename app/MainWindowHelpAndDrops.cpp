/*
 * Context help is a two-stage lookup: the widget under the pointer and its parents are asked
 * first, and the command route from the given start is the fallback. Dropped files pass through an
 * event filter that gathers their paths and hands them to the opener from a zero-delay timer. The
 * opener sorts openable paths from refused ones and reports the refused ones together after the
 * loop. The main frame's command handler joins the help lookup to the command route and holds back
 * the reports that need a profile.
 */
#include "app/MainWindowHelpAndDrops.h"

#include "app/MainMenus.h"
#include "app/ReportCommandServices.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace shellwindow {

namespace {

// The window at the widget that answers context help itself: a view, or a
// dialog or page (an embedded form). Frames route commands onward, so the
// search ends at the first frame.
mfc::CCmdTarget* HelpOwnerAt(QWidget* widget)
{
    // A null widget, which QApplication::widgetAt gives where no widget of the application lies,
    // ends the loop at once with no owner.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (dynamic_cast<mfc::CFrameWnd*>(widget) != nullptr)
            return nullptr;
        mfc::CCmdTarget* target = dynamic_cast<mfc::CView*>(widget);
        if (target == nullptr)
            target = dynamic_cast<mfc::CDialog*>(widget);
        // HasHandler only asks and runs nothing. A view or dialog that does not handle the command
        // is passed over, and the search goes on with its parent.
        if (target != nullptr && target->OnCmdMsg(ID_HELP_CONTEXT, mfc::CmdMsg::HasHandler, nullptr))
            return target;
    }
    return nullptr;
}

class CFileDropFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The one cast serves both event types, because QDragEnterEvent and QDragMoveEvent
            // derive from QDropEvent.
            auto* drag = static_cast<QDropEvent*>(event);
            if (!drag->mimeData()->hasUrls())
                return false;
            // Qt offers the drop only to a widget that accepted the drag, so the enter and move
            // events must be accepted too.
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasUrls())
                return false;
            QStringList paths;
            // A URL that is not local stays as its full text. It names no file on disk, so the
            // test for openable files refuses it later and it still appears in the message.
            for (const QUrl& url : drop->mimeData()->urls())
                paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
            drop->acceptProposedAction();
            // The lambda holds its own copy of the paths because the event is gone when it runs.
            // With the window as the timer's context, the call is dropped if the window is
            // destroyed first.
            QTimer::singleShot(0, watched, [paths] { OpenDroppedFiles(paths); });
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

void ShowContextHelpAt(const QPoint& globalPosition, mfc::CCmdTarget* start)
{
    if (mfc::CCmdTarget* owner = HelpOwnerAt(QApplication::widgetAt(globalPosition))) {
        owner->OnCmdMsg(ID_HELP_CONTEXT, mfc::CmdMsg::Execute, nullptr);
        return;
    }
    if (start != nullptr)
        mfc::RouteCommand(start, shell::ID_HELP_TOPICS);
}

bool IsOpenableDroppedFile(const QString& path)
{
    const QFileInfo file(path);
    // The suffix is the part after the last dot, in lower case: "Meal.QVX" gives "qvx" and passes,
    // "meal.qvx.bak" gives "bak" and fails. A folder named "old.xml" fails at isFile.
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QStringLiteral("qvx") || suffix == QStringLiteral("xml"));
}

int OpenDroppedFiles(const QStringList& paths)
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return 0;
    int opened = 0;
    QStringList refused;
    for (const QString& path : paths) {
        if (!IsOpenableDroppedFile(path)) {
            const QString name = QFileInfo(path).fileName();
            // A path that ends in a slash has an empty file name, so the message shows the whole
            // path instead.
            refused << (name.isEmpty() ? path : name);
            continue;
        }
        // A file that passes the test but yields no document is neither counted nor put among the
        // refused.
        if (app->OpenDocumentFile(path.toStdString()) != nullptr)
            ++opened;
    }
    if (!refused.isEmpty()) {
        // Both values go into one arg call, which replaces the markers in a single pass, so a file
        // name that itself contains "%2" is shown unchanged.
        const QString text =
            QStringLiteral("%1 cannot be opened here:\n\n%2\n\nOnly Ulvo Data Files (*.qvx) and "
                           "XML Files (*.xml) open when they are dropped on the window; open "
                           "other items with the Open commands of the File menu.")
                .arg(refused.size() == 1 ? QStringLiteral("This file") : QStringLiteral("These files"),
                     refused.join(QLatin1Char('\n')));
        mfc::MessageBoxRequest request;
        request.parent = app->GetMainWidget();
        request.text = text.toStdString();
        request.caption = app->GetProductName().empty() ? "Korvana" : app->GetProductName();
        request.style = mfc::MB_OK | mfc::MB_ICONWARNING;
        mfc::ShowMessageBox(request);
    }
    return opened;
}

void InstallFileDrops(QWidget& window)
{
    window.setAcceptDrops(true);
    // The window is the filter's parent and deletes it, so the filter needs no other owner.
    window.installEventFilter(new CFileDropFilter(&window));
}

} // namespace shellwindow

// ---- the main frame's context help ------------------------------------------------------------

bool CUlvoMainFrame::OnCmdMsg(int id, mfc::CmdMsg kind, mfc::CCmdUI* ui)
{
    // Context help asks the window under the pointer before the active one.
    if (id == ID_HELP_CONTEXT && kind != mfc::CmdMsg::Update) {
        // A HasHandler query is answered true without showing any help; only Execute reads the
        // pointer position.
        if (kind == mfc::CmdMsg::Execute)
            shellwindow::ShowContextHelpAt(QCursor::pos(), this);
        return true;
    }
    // The bar graph and MyPlate of a recipe need a profile: without one the
    // user is asked first, and the command ends unless one was chosen.
    if (kind == mfc::CmdMsg::Execute && !ProfileGuardMessage(id).empty()) {
        // Returning true here marks the command as handled, so it never reaches the base class and
        // the report does not open.
        CUlvoApp* app = GetUlvoApp();
        if (app != nullptr && !app->CheckReportProfile(id))
            return true;
    }
    return mfc::CMDIFrameWnd::OnCmdMsg(id, kind, ui);
}
