/*
 * Turns command ids into reports of the active document and opens them through the window host. An
 * id is a position in the list FindAdditionalReports gives for the document's kind, and the
 * entries, the handler and the enabling each fetch that list anew, so they agree as long as the
 * list stays the same. The handlers ask the source for the active document when they run and keep
 * nothing of it between commands.
 */
#include "printing/additional/AdditionalReportCommands.h"

#include "foundation/types/Codes.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "printing/additional/AdditionalReports.h"

#include <QFileInfo>
#include <QString>

namespace {

// Cuts the folder and the last extension: "Label.v2.rpt" becomes "Label.v2".
std::string ReportName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

} // namespace

CAdditionalReportCommands::CAdditionalReportCommands(ActiveDocumentSource source, ViewHost host)
    : m_source(std::move(source)), m_host(std::move(host))
{
    BeginMessageMap();
    OnCommandRange(kFirstReportCommand, kLastReportCommand, [this](int id) {
        ActiveDocument active;
        if (!m_source || !m_source(active))
            return;
        const std::vector<std::string> reports = FindAdditionalReports(active.documentType);
        const int index = id - kFirstReportCommand;
        // The list may have become shorter since the entries were made, so the position is checked
        // again.
        if (index < 0 || index >= static_cast<int>(reports.size())) {
            mfc::AfxMessageBox("Report index error");
            return;
        }
        OpenReport(reports[static_cast<std::size_t>(index)]);
    });
    OnUpdateCommandUIRange(kFirstReportCommand, kLastReportCommand, [this](mfc::CCmdUI* ui) {
        ActiveDocument active;
        const bool ready =
            m_source && m_source(active) && (active.recipe != nullptr || active.person != nullptr);
        // With three reports the ids 33038 to 33040 are enabled.
        ui->Enable(ready && ui->m_nID - kFirstReportCommand <
                                static_cast<int>(FindAdditionalReports(active.documentType).size()));
    });
    // The MyPlate report of a person.
    OnCommand(kMyPlateCommand, [this] {
        ActiveDocument active;
        if (!m_source || !m_source(active) || active.person == nullptr)
            return;
        // Takes the first person report of that name, in upper or lower case; without one the
        // command does nothing.
        for (const std::string& path : FindAdditionalReports(3)) {
            if (QString::fromStdString(ReportName(path))
                    .compare(QStringLiteral("MyPlate"), Qt::CaseInsensitive) == 0) {
                OpenReport(path);
                return;
            }
        }
    });
    OnUpdateCommandUI(kMyPlateCommand, [this](mfc::CCmdUI* ui) {
        ActiveDocument active;
        ui->Enable(m_source && m_source(active) && active.person != nullptr);
    });
}

std::vector<std::pair<int, std::string>> CAdditionalReportCommands::ReportEntries(int documentType)
{
    std::vector<std::pair<int, std::string>> entries;
    if (documentType != ulvo::kDataRecipe && documentType != ulvo::kDataPerson)
        return entries;
    int id = kFirstReportCommand;
    for (const std::string& path : FindAdditionalReports(documentType)) {
        // The range has room for 201 ids; reports beyond that get no entry.
        if (id > kLastReportCommand)
            break;
        entries.emplace_back(id++, ReportName(path));
    }
    return entries;
}

std::string CAdditionalReportCommands::ViewName(const std::string& reportPath)
{
    return "AdditionalReport:" + ReportName(reportPath);
}

mfc::CView* CAdditionalReportCommands::OpenReport(const std::string& reportPath)
{
    ActiveDocument active;
    if (!m_source || !m_host || !m_source(active) || active.document == nullptr ||
        (active.recipe == nullptr && active.person == nullptr))
        return nullptr;
    // When there is nothing to tell, the report is opened even without a connection.
    if (active.connection == nullptr && active.tellNoConnection) {
        // Without the database the report has nothing to show: said, not
        // opened empty, and not left to do nothing.
        active.tellNoConnection();
        return nullptr;
    }
    const QString name = QString::fromStdString(ViewName(reportPath));
    auto matches = [name](mfc::CView* view) { return view != nullptr && view->objectName() == name; };
    // Borrows active and reportPath by reference, so the host must call it before OpenReport
    // returns and must not keep it.
    auto make = [&active, &reportPath, name]() -> mfc::CView* {
        CAdditionalReportRequest request;
        request.Connection = active.connection;
        request.Recipe = active.recipe;
        request.Person = active.person;
        request.OwnerId = active.ownerId;
        request.Preferences = active.preferences;
        request.NutrientKeys = active.nutrientKeys;
        request.SingleNutrientKey = active.singleNutrientKey;
        request.DocumentTitle = active.title;
        request.SourceView = active.activeView;
        request.SelectProfile = active.selectProfile;
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReportWithProgress(reportPath, request, active.parent);
        if (view == nullptr)
            return nullptr;
        // The matches test looks for this name; without it a second command would open a second
        // window.
        view->setObjectName(name);
        // Ownership passes to the host with the plain pointer.
        return view.release();
    };
    return m_host(active.document, matches, make);
}
