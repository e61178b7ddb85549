/*
 * Keeps one report and at most one viewer over it. Opening reads the definition and then binds its
 * tables; CreateViewer does nothing until a report is held. The viewer is built on the report
 * object, so closing and releasing delete it before the report.
 */
#include "printing/additional/ReportRuntime.h"

#include "app/FileDialog.h"
#include "foundation/dataaccess/Connections.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"

#include <QPointer>

CReportRuntime::CReportRuntime() = default;

// The body runs before the members are destroyed, so the viewer goes while m_report still exists.
CReportRuntime::~CReportRuntime()
{
    // A viewer still shown outside a destroyed parent must not outlive the report.
    delete m_viewer;
}

int CReportRuntime::CreateApplication()
{
    return 1;
}

_ConnectionPtr CReportRuntime::GetConnection() const
{
    if (m_connection)
        return m_connection;
    // Without the program's connection the report's tables stay unbound and
    // reading them reports it.
    try {
        return daxLayer::GetConnection(0);
    } catch (...) {
        return nullptr;
    }
}

int CReportRuntime::OpenReport(const std::string& path)
{
    mfc::CWaitCursor wait;
    std::string error;
    // The assignment drops a report already held but leaves its viewer alone; close first when
    // replacing one, as OpenReportFromDialog does.
    m_report = reportengine::CReport::Open(path, error);
    if (!m_report) {
        mfc::MessageBox(nullptr, error, std::string(), mfc::MB_OK);
        return 0;
    }
    LogOnReportTables();
    return 1;
}

int CReportRuntime::OpenReportFromDialog(const std::string& initialFolder)
{
    // Closing comes before the dialog, so a cancelled choice (2) leaves no report open.
    CloseReport();
    CFileDialog dialog(true, "xml", std::string(), OFN_HIDEREADONLY, "Report Files (*.xml)|*.xml||");
    dialog.m_ofn.lpstrInitialDir = initialFolder;
    if (dialog.DoModal() != mfc::IDOK)
        return 2;
    return OpenReport(dialog.GetPathName());
}

void CReportRuntime::LogOnReportTables()
{
    if (m_report)
        m_report->LogOnReportTables(GetConnection());
}

void CReportRuntime::CloseReport()
{
    if (!m_report)
        return;
    delete m_viewer;
    m_viewer = nullptr;
    m_report.reset();
}

void CReportRuntime::CreateViewer(QWidget* parent)
{
    if (m_viewer != nullptr || !m_report)
        return;
    m_viewer = new reportengine::CReportViewer(*m_report, parent);
    m_viewer->setObjectName(QStringLiteral("rptviewer"));
    // The parent deletes the viewer with itself; forget it then.
    QObject::connect(m_viewer, &QObject::destroyed, [this] { m_viewer = nullptr; });
}

void CReportRuntime::ResizeViewer(int cx, int cy)
{
    if (m_viewer != nullptr) {
        m_viewer->setGeometry(0, 0, cx, cy);
        m_viewer->update();
    }
}

void CReportRuntime::ReleaseRuntime()
{
    delete m_viewer;
    m_viewer = nullptr;
    m_report.reset();
}

// Looks up the text object in the report header and parses its text. Leading digits are enough for
// std::stoi: "3 x" gives 3, while "x" throws and gives 0, the same result as a missing object.
int CReportRuntime::GetDataType() const
{
    if (!m_report)
        return 0;
    reportengine::CReportArea* header = m_report->FindArea(reportengine::kReportHeaderArea);
    std::string error;
    const reportengine::CReportObject* object =
        header != nullptr ? reportengine::CReport::FindReportObject(header, reportengine::kTextObject,
                                                                    "UlvoDataType", error)
                          : nullptr;
    if (object == nullptr)
        return 0;
    try {
        return std::stoi(object->GetText());
    } catch (...) {
        return 0;
    }
}
