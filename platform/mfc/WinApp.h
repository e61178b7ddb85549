#pragma once
// The application object: one per process, reached through AfxGetApp. It owns
// the document templates, knows the main window, opens documents by the
// extension of their path, keeps the profile (texts and numbers by section and
// entry) and is the last target on every command route.

#include "platform/mfc/CmdTarget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mfc {

class CDocTemplate;
class CDocument;
class CMDIFrameWnd;

class CWinApp : public CCmdTarget
{
    KORVANA_DECLARE_DYNAMIC(CWinApp)
public:
    CWinApp();
    ~CWinApp() override;

    // Start-up; false ends the program before the message loop.
    virtual bool InitInstance() { return true; }
    // Shut-down; answers the exit code.
    virtual int ExitInstance() { return 0; }

    // The main window (not owned).
    CMDIFrameWnd* m_pMainWnd = nullptr;

    // Command targets of the program's windows above the application layer
    // (dialogs, views and reports built on it): each is asked before the
    // application's own maps, in the order added, so a window's folder makes
    // its commands reachable without the application knowing it; a command
    // a target handles is never greyed by the application's update handlers.
    // Takes the target.
    void AddCommandTarget(std::unique_ptr<CCmdTarget> target);
    bool OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui) override;

    // Takes the template.
    void AddDocTemplate(CDocTemplate* docTemplate);
    std::vector<CDocTemplate*> GetDocTemplates() const;
    // The template whose extension the path has; null when none.
    CDocTemplate* FindTemplateForPath(const std::string& path) const;
    // Opens the path with the template of its extension; null when no template
    // takes it or opening fails.
    virtual CDocument* OpenDocumentFile(const std::string& path);

    // The profile. The base keeps it in memory; the program stores it in its
    // settings file.
    virtual std::string GetProfileString(const std::string& section, const std::string& entry,
                                         const std::string& defaultValue = std::string());
    virtual bool WriteProfileString(const std::string& section, const std::string& entry,
                                    const std::string& value);
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);

    // Whether the windows' sizes and places are kept for the next start. A
    // run without a screen keeps none: its windows were never where a user
    // could see them, and a start on a screen would open them so.
    void SetWindowPlacementsKept(bool kept) { m_placementsKept = kept; }
    bool AreWindowPlacementsKept() const { return m_placementsKept; }

private:
    bool m_placementsKept = true;
    std::vector<std::unique_ptr<CCmdTarget>> m_commandTargets;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::map<std::string, std::map<std::string, std::string>> m_profile;
};

// The process's application object; null before it is built and after it is gone.
CWinApp* AfxGetApp();

} // namespace mfc
