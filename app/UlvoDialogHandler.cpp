/*
 * Ties a window to the resources of its template id. Initialize fetches the accelerator table and,
 * where one is wanted, the picture; InstallAccelerators then turns the table into shortcuts, and
 * DrawPicture paints what LoadPicture stored. LoadAccelerators has to run before
 * InstallAccelerators, which otherwise finds no table and only removes old shortcuts. The help
 * callback is a single one shared by all handlers.
 */
#include "app/UlvoDialogHandler.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/MessageBox.h"

#include <QPainter>
#include <QShortcut>
#include <QWidget>

const char* const kHelpNotAvailableText = "Help is not available.";

namespace {

constexpr int kPictureLeft = 10;
constexpr int kPictureTop = 10;
constexpr int kPictureRight = 180;
constexpr int kPictureBottom = 195;

CUlvoDialogHandler::HelpDisplay& Help()
{
    static CUlvoDialogHandler::HelpDisplay help;
    return help;
}

QRect RectFromEdges(int left, int top, int right, int bottom)
{
    // QRect takes a width and height, so the edges 10, 10, 180, 195 become a size of 170 by 185.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

CUlvoDialogHandler::CUlvoDialogHandler()
    : m_pictureRect(RectFromEdges(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom)),
      m_pictureEnabled(0), m_pictureId(-1), m_templateId(-1)
{
}

CUlvoDialogHandler::CUlvoDialogHandler(int templateId, int pictureId)
    : m_pictureRect(RectFromEdges(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom)),
      m_pictureEnabled(1), m_pictureId(pictureId), m_templateId(templateId)
{
}

CUlvoDialogHandler::~CUlvoDialogHandler() = default;

void CUlvoDialogHandler::SetHelpDisplay(HelpDisplay display)
{
    Help() = std::move(display);
}

bool CUlvoDialogHandler::Initialize()
{
    LoadAccelerators();
    // Ids 0 and -1 both mean no picture, which counts as success; a picture already loaded is not
    // loaded again.
    if (m_pictureEnabled == 0 || m_pictureLoaded != 0 || m_pictureId == 0 || m_pictureId == -1) {
        return true;
    }
    return LoadPicture(m_pictureId, kPictureLeft, kPictureTop, kPictureRight, kPictureBottom);
}

void CUlvoDialogHandler::LoadAccelerators()
{
    m_accelerators = mfc::LoadAccelerators(m_templateId);
}

void CUlvoDialogHandler::InstallAccelerators(QWidget* window, Qt::ShortcutContext context)
{
    // The window owns its shortcuts and may have destroyed them already; the QPointer is then null
    // and the delete does nothing.
    for (const QPointer<QShortcut>& shortcut : m_shortcuts) {
        delete shortcut.data();
    }
    m_shortcuts.clear();
    if (m_accelerators == nullptr || window == nullptr) {
        return;
    }
    auto* target = dynamic_cast<mfc::CCmdTarget*>(window);
    for (const mfc::CAccelerator& accelerator : *m_accelerators) {
        QList<QKeySequence> keys{QKeySequence(accelerator.key)};
        if (accelerator.key.key() == Qt::Key_Return) {
            // The keypad's Enter is the same key.
            keys.append(QKeySequence(
                QKeyCombination(accelerator.key.keyboardModifiers() | Qt::KeypadModifier, Qt::Key_Enter)));
        }
        auto* shortcut = new QShortcut(window);
        shortcut->setKeys(keys);
        shortcut->setContext(context);
        const int command = accelerator.command;
        // The command is captured by value because the lambda outlives the loop; with the window
        // as context, the connection ends when the window is destroyed.
        QObject::connect(shortcut, &QShortcut::activated, window,
                         [target, command] { mfc::RouteCommand(target, command); });
        m_shortcuts.emplace_back(shortcut);
    }
}

bool CUlvoDialogHandler::LoadPicture(int pictureId, int left, int top, int right, int bottom)
{
    // Loading into a local first means a failure leaves the previous picture, id and rectangle as
    // they were.
    CDib loaded;
    if (!loaded.Load(pictureId)) {
        return false;
    }
    m_picture = loaded;
    m_pictureId = pictureId;
    m_pictureLoaded = 1;
    m_pictureRect = RectFromEdges(left, top, right, bottom);
    return true;
}

bool CUlvoDialogHandler::DrawPicture(QPainter* painter) const
{
    if (m_pictureLoaded == 0) {
        return false;
    }
    return m_picture.Draw(painter, &m_pictureRect);
}

void CUlvoDialogHandler::ShowHelp()
{
    if (Help()) {
        Help()(m_templateId);
        return;
    }
    // Without a help window the key must not look as if it did something.
    mfc::AfxMessageBox(kHelpNotAvailableText, mfc::MB_OK | mfc::MB_ICONINFORMATION);
}
