#pragma once
// What every window built from a dialog template shares, keyed by the
// template id: the accelerator table of that id (F1 gives the context-help
// command), help at the topic of that id, and an optional picture painted into
// a fixed rectangle of the window.

#include "app/Dib.h"
#include "platform/mfc/Accelerators.h"

#include <QRect>

#include <functional>

class QKeyEvent;
class QPainter;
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
    // True when the key is one of the table's: its command has been sent to
    // the window.
    bool TranslateAccelerators(QWidget* window, QKeyEvent* event);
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
    // Right and bottom exclusive, as (10, 10, 180, 195).
    QRect m_pictureRect;
    int m_pictureEnabled;
    int m_pictureLoaded = 0;
    int m_pictureId;
    int m_templateId;
};

// "Help is not available."
extern const char* const kHelpNotAvailableText;
