// The application's services to the rest of the program: security questions,
// the shared progress dialog, walks over the open documents and copies of
// reference records.

#include "app/ProgressDlg.h"
#include "app/UlvoApp.h"
#include "foundation/persist/SecurityGroups.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/MeasureMap.h"

#include <QMdiArea>

#include <algorithm>

// Answers false without a connection. Only the flag is handed back; the default level and the
// error text that the query fills in go no further than this method.
bool CUlvoApp::IsSecurityEnabled(_ConnectionPtr connection)
{
    if (connection == nullptr)
        return false;
    bool enabled = false;
    long defaultLevel = 0;
    std::string error;
    CPersist::GetSecuritySettings(connection, enabled, defaultLevel, error);
    return enabled;
}

// Answers the highest level found for the user's name and, for anyone but a database login, the
// names of the user's groups. With 1 for the user and 3 for one group the answer is 3. The answer
// is -1 without a connection, after a failed query, or when no name yields anything higher. An
// empty user name stands for the connection's current user.
int CUlvoApp::GetItemPermission(_ConnectionPtr connection, long itemKey, std::string userName)
{
    if (connection == nullptr)
        return -1;
    mfc::CWaitCursor wait;
    if (userName.empty())
        userName = GetCurrentUserName(connection);
    std::vector<std::string> names{userName};
    std::string error;
    // A database login has its own rights; anyone else has those of the
    // groups the system puts them in as well.
    if (CPersist::IsSqlServerLoginUser(connection, userName, error) != 1) {
        std::vector<std::string> groups;
        // When the groups cannot be read, the user's own name is still asked about.
        if (GetUserDomainGroups(groups))
            names.insert(names.end(), groups.begin(), groups.end());
    }
    long highest = -1;
    for (const std::string& name : names) {
        // Reset for each name, so that one name's level cannot carry over to the next.
        long permission = -1;
        error.clear();
        if (CPersist::GetItemPermission(connection, itemKey, name, permission, error) != 0) {
            // A question the database could not answer grants nothing.
            MessageBox(error, mfc::MB_OK);
            // A failure discards the levels already found: 3 for the user followed by a failed
            // group query still gives -1.
            return -1;
        }
        highest = std::max(highest, permission);
    }
    return static_cast<int>(highest);
}

// Nested operations share one dialog: the first call creates it, and later calls only raise the
// count, so their captions are not used. The application keeps ownership, and the pointer is good
// only until the EndProgress that brings the count back to 0.
CIProgressDisplay* CUlvoApp::BeginProgress(const std::string& caption)
{
    if (m_progress == nullptr)
        m_progress = std::make_unique<CProgressDlg>(caption, GetMainWidget());
    ++m_progressNesting;
    return m_progress.get();
}

void CUlvoApp::EndProgress()
{
    // The count stops at 0. If a surplus call took it to -1, the next BeginProgress would only
    // bring it to 0, and an inner EndProgress could close the dialog too early.
    if (m_progressNesting > 0)
        --m_progressNesting;
    if (m_progressNesting < 1 && m_progress != nullptr) {
        m_progress->DestroyWindow();
        m_progress.reset();
    }
}

// The list is a fresh copy in template order, but the pointers in it still belong to the
// templates; callers must not delete them.
std::vector<mfc::CDocument*> CUlvoApp::GetOpenDocuments() const
{
    std::vector<mfc::CDocument*> documents;
    for (mfc::CDocTemplate* docTemplate : GetDocTemplates()) {
        for (mfc::CDocument* document : docTemplate->GetDocuments())
            documents.push_back(document);
    }
    return documents;
}

// Finds the document that holds the given view and answers that document's first view, which may
// be the same one. The argument is only compared by address, so it is never dereferenced here.
mfc::CView* CUlvoApp::FindDocumentFirstView(mfc::CView* view) const
{
    for (mfc::CDocument* document : GetOpenDocuments()) {
        const std::vector<mfc::CView*>& views = document->GetViews();
        if (std::find(views.begin(), views.end(), view) != views.end())
            return views.empty() ? nullptr : views.front();
    }
    return nullptr;
}

mfc::CView* CUlvoApp::FindViewOfClass(mfc::CDocument* document, const mfc::CRuntimeClass* viewClass) const
{
    if (document == nullptr)
        return nullptr;
    for (mfc::CView* view : document->GetViews()) {
        // An exact match: a view of a class derived from viewClass is passed over.
        if (view->GetRuntimeClass() == viewClass)
            return view;
    }
    return nullptr;
}

int CUlvoApp::CountDocumentsOfClass(const mfc::CRuntimeClass* documentClass,
                                    const mfc::CRuntimeClass* viewClass, mfc::CFrameWnd** frame) const
{
    int count = 0;
    if (frame != nullptr)
        *frame = nullptr;
    for (mfc::CDocument* document : GetOpenDocuments()) {
        if (document->GetRuntimeClass() != documentClass)
            continue;
        // Only the first matching document can supply the frame. If it has no view of viewClass,
        // the frame stays null even when a later document has one.
        if (count == 0 && frame != nullptr) {
            if (mfc::CView* view = FindViewOfClass(document, viewClass))
                *frame = view->GetParentFrame();
        }
        ++count;
    }
    return count;
}

bool CUlvoApp::CloseFrameOfWindow(QWidget* window, bool activate)
{
    for (mfc::CDocument* document : GetOpenDocuments()) {
        for (mfc::CView* view : document->GetViews()) {
            mfc::CFrameWnd* frame = view->GetParentFrame();
            if (frame == nullptr || frame->GetFrameWidget() != window)
                continue;
            auto* child = dynamic_cast<mfc::CMDIChildWnd*>(frame);
            if (activate) {
                if (child != nullptr && m_pMainWnd != nullptr)
                    m_pMainWnd->MDIActivate(child);
            } else {
                window->close();
            }
            // Leaving at once keeps both loops from touching the document and its views after the
            // close.
            return true;
        }
    }
    return false;
}

void CUlvoApp::UpdateAllDocuments(long hint)
{
    mfc::CWaitCursor wait;
    for (mfc::CDocument* document : GetOpenDocuments())
        document->UpdateAllViews(nullptr, hint);
}

CMeasureInfo CUlvoApp::GetMeasureInfo(int measureKey) const
{
    // The vdk qualifier is needed here and in the three methods below: without it the name would
    // find the member itself, which would call itself without end.
    return vdk::GetMeasureInfo(measureKey);
}

CYieldInfo CUlvoApp::GetYieldInfo(int key) const
{
    return vdk::GetYieldInfo(key);
}

CGenderInfo CUlvoApp::GetGenderInfo(int key) const
{
    return vdk::GetGenderInfo(key);
}

CActivityLevelInfo CUlvoApp::GetActivityLevelInfo(int key) const
{
    return vdk::GetActivityLevelInfo(key);
}
