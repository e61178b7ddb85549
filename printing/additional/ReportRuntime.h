#pragma once
// The wrapper of one additional report for its whole life: the report read
// from its definition file with every table (and every table of the
// subreports placed in its sections) bound to the program's open database
// connection, and the viewer window that shows it. The report engine is our
// own and always present, so there is nothing to install and no credentials
// pass: logging on binds the connection.

#include "platform/ado/Ado.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportViewer.h"

#include <memory>
#include <string>

class QWidget;

class CReportRuntime
{
public:
    CReportRuntime();
    virtual ~CReportRuntime();
    CReportRuntime(const CReportRuntime&) = delete;
    CReportRuntime& operator=(const CReportRuntime&) = delete;

    // The engine is part of the program: always 1.
    int CreateApplication();
    // Reads the definition and logs its tables on; 1 when done, 0 after the
    // reason was shown in a message box. The connection is the program's
    // open one unless SetConnection gave another.
    int OpenReport(const std::string& path);
    // Closes the report held, then opens the definition the user chooses in
    // an open-file dialog that starts in the folder: 1 or 0 as OpenReport, 2
    // when the user cancelled.
    int OpenReportFromDialog(const std::string& initialFolder);
    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }
    _ConnectionPtr GetConnection() const;
    // Destroys the viewer and releases the report.
    void CloseReport();
    // The report; null when none is open.
    reportengine::CReport* GetReport() const { return m_report.get(); }
    // The viewer over the report, in the parent; a second call keeps the first.
    void CreateViewer(QWidget* parent);
    reportengine::CReportViewer* GetViewer() const { return m_viewer; }
    void ResizeViewer(int cx, int cy);
    // Releases the report (the viewer goes with its parent window).
    void ReleaseRuntime();
    // Binds every table of the report and of its subreports to the connection.
    void LogOnReportTables();
    // The report's data type: the integer text of the text object
    // "UlvoDataType" of its report header; 0 when it has none.
    int GetDataType() const;

private:
    _ConnectionPtr m_connection;
    std::unique_ptr<reportengine::CReport> m_report;
    reportengine::CReportViewer* m_viewer = nullptr;
};
