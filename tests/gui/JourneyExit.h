#pragma once
// How a journey ends the program it started: File > Exit as the user
// chooses it, then the main window and the application object go, so that
// the next journey of the run starts from nothing.

#include "app/MainMenus.h"
#include "platform/mfc/CmdTarget.h"

#include <QWidget>

template <typename App, typename Frame>
void ExitJourneyProgram(App& app, Frame* frame)
{
    mfc::RouteCommand(frame, shell::ID_APP_EXIT);
    delete frame;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

// The same end by closing the main window, after every document was closed
// (the journey's message answer decides about unsaved changes).
template <typename App>
void CloseJourneyProgram(App& app)
{
    app.CloseAllDocuments();
    if (QWidget* window = app.GetMainWidget()) {
        window->close();
        delete window;
    }
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}
