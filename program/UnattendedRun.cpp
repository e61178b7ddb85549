/*
 * Puts writers to standard error in the four places where the program would wait for a user:
 * message boxes, dialogs, file dialogs and error reports. The constructor sets these process-wide
 * hooks and the destructor empties them, so the object must live as long as the unattended part of
 * the run. CurrentExceptionText stands apart from them and turns a caught failure into text.
 */
#include "program/UnattendedRun.h"

#include "app/FileDialog.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"

#include <QFileDialog>
#include <QString>

#include <cstdio>
#include <exception>

namespace {

void Write(const char* kind, const std::string& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.c_str());
    std::fflush(stderr);
}

} // namespace

CUnattendedRun::CUnattendedRun()
{
    mfc::SetMessageBoxHandler([](mfc::MessageBoxRequest& request) {
        // Nobody can press Details here: the server's words follow the text.
        Write("message",
              request.text + (request.details.empty() ? std::string() : "\nDetails: " + request.details));
        // The low four bits name the set of buttons; icon and other flags lie above them and would
        // keep the cases from matching. A style of 0x24 gives 4 here.
        switch (request.style & 0xF) {
        case mfc::MB_YESNO:
            return mfc::IDNO;
        case mfc::MB_OKCANCEL:
        case mfc::MB_YESNOCANCEL:
            return mfc::IDCANCEL;
        default:
            return mfc::IDOK;
        }
    });
    mfc::SetDialogRunner([](mfc::CDialog& dialog) {
        Write("dialog", dialog.windowTitle().toStdString() + " (" +
                            std::to_string(dialog.GetDialogTemplateId()) + "), cancelled" +
                            dialog.TextForTheRecord());
    });
    SetFileDialogRunner([](CFileDialog&, QFileDialog& shown) {
        Write("dialog", shown.windowTitle().toStdString() + " (a file to choose), cancelled");
        return mfc::IDCANCEL;
    });
    GetApplicationServices().GetErrorHandler().SetDisplay([](const CErrorMessage& report) {
        Write("error", report.headline + "\n" + report.message +
                           (report.details.empty() ? std::string() : "\nDetails: " + report.details));
    });
}

// Handlers set before the constructor ran are not brought back, so two such objects must not
// overlap: the first to go would end the recording for both.
CUnattendedRun::~CUnattendedRun()
{
    GetApplicationServices().GetErrorHandler().SetDisplay({});
    SetFileDialogRunner({});
    mfc::SetDialogRunner({});
    mfc::SetMessageBoxHandler({});
}

std::string CurrentExceptionText()
{
    // Throwing again lets the handlers below sort the current exception by type; with none being
    // handled, this statement would end the process.
    try {
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "A failure of an unknown kind.";
    }
}
