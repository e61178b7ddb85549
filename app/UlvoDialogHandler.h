#pragma once
// What every window built from a dialog template shares, keyed by the
// template id: the accelerator table of that id (F1 gives the context-help
// command), help at the topic of that id, and an optional picture painted into
// a fixed rectangle of the window.
//
// The table's keys become shortcuts of the window: a key of the table pressed
// in the window sends its command to the window before the focused control
// sees the key, unless the control claims the key for itself (typing into an
// edit, its copy and paste keys).

#include "app/Dib.h"
#include "platform/mfc/Accelerators.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class QPainter;
class QShortcut;
class QWidget;

class CUlvoDialogHandler
{
public:
    // Template -1, picture -1, picture disabled.
    CUlvoDialogHandler();
    CUlvoDialogHandler(int templateId, int pictureId);
    virtual ~CUlvoDialogHandler();

    // Loads the accelerators, then the picture when one is asked for; false
    // only when the picture cannot be loaded.
    bool Initialize();
    void LoadAccelerators();
    // Makes the loaded table's keys shortcuts of the window in the context (a
    // dialog: the whole window; a page or a form view: the page or view and
    // its controls); the shortcuts made before go.
    void InstallAccelerators(QWidget* window, Qt::ShortcutContext context);
    bool LoadPicture(int pictureId, int left, int top, int right, int bottom);
    bool DrawPicture(QPainter* painter) const;
    // Opens the help topic of the template id (the default topic for 0).
    void ShowHelp();
    int GetTemplateId() const { return m_templateId; }

    bool IsPictureLoaded() const { return m_pictureLoaded != 0; }
    int GetPictureId() const { return m_pictureId; }
    QRect GetPictureRect() const { return m_pictureRect; }

    // The application's help: opens the topic of a context id (0: the default
    // topic). Without one installed, a help request tells the user that help
    // is not available.
    using HelpDisplay = std::function<void(int contextId)>;
    static void SetHelpDisplay(HelpDisplay display);

protected:
    CDib m_picture;
    const mfc::CAcceleratorTable* m_accelerators = nullptr;
    std::vector<QPointer<QShortcut>> m_shortcuts;
    // Right and bottom exclusive, as (10, 10, 180, 195).
    QRect m_pictureRect;
    int m_pictureEnabled;
    int m_pictureLoaded = 0;
    int m_pictureId;
    int m_templateId;
};

// "Help is not available."
extern const char* const kHelpNotAvailableText;
