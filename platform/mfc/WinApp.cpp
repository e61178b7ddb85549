#include "platform/mfc/WinApp.h"

#include "platform/mfc/DocView.h"
#include "platform/mfc/ReadOnlyLook.h"

namespace mfc {
namespace {
CWinApp* g_app = nullptr;
}

KORVANA_IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp()
{
    g_app = this;
    InstallReadOnlyFieldLook();
}

CWinApp::~CWinApp()
{
    if (g_app == this) {
        g_app = nullptr;
    }
}

CWinApp* AfxGetApp()
{
    return g_app;
}

void CWinApp::AddCommandTarget(std::unique_ptr<CCmdTarget> target)
{
    if (target != nullptr)
        m_commandTargets.push_back(std::move(target));
}

bool CWinApp::OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui)
{
    for (const auto& target : m_commandTargets) {
        if (target->OnCmdMsg(id, kind, ui))
            return true;
    }
    // A command an added target handles is not greyed by the application's
    // own update handlers (which grey the commands no installed target
    // handles): its state comes from the handler being there.
    if (kind == CmdMsg::Update) {
        for (const auto& target : m_commandTargets) {
            if (target->OnCmdMsg(id, CmdMsg::HasHandler, nullptr))
                return false;
        }
    }
    return CCmdTarget::OnCmdMsg(id, kind, ui);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (docTemplate != nullptr) {
        m_templates.emplace_back(docTemplate);
    }
}

std::vector<CDocTemplate*> CWinApp::GetDocTemplates() const
{
    std::vector<CDocTemplate*> templates;
    for (const auto& t : m_templates) {
        templates.push_back(t.get());
    }
    return templates;
}

CDocTemplate* CWinApp::FindTemplateForPath(const std::string& path) const
{
    for (const auto& t : m_templates) {
        if (t->MatchesExtension(path)) {
            return t.get();
        }
    }
    return nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path)
{
    CDocTemplate* docTemplate = FindTemplateForPath(path);
    return docTemplate != nullptr ? docTemplate->OpenDocumentFile(path) : nullptr;
}

std::string CWinApp::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& defaultValue)
{
    const auto s = m_profile.find(section);
    if (s == m_profile.end()) {
        return defaultValue;
    }
    const auto e = s->second.find(entry);
    return e == s->second.end() ? defaultValue : e->second;
}

bool CWinApp::WriteProfileString(const std::string& section, const std::string& entry,
                                 const std::string& value)
{
    m_profile[section][entry] = value;
    return true;
}

int CWinApp::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    const std::string text = GetProfileString(section, entry, std::string());
    if (text.empty()) {
        return defaultValue;
    }
    try {
        return std::stoi(text);
    } catch (...) {
        return defaultValue;
    }
}

bool CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    return WriteProfileString(section, entry, std::to_string(value));
}

} // namespace mfc
