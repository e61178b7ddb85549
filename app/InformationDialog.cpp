#include "app/InformationDialog.h"

#include "app/DBVersion.h"
#include "app/UlvoApp.h"
#include "foundation/text/DateText.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include <cstdio>

void FormatMemoryTexts(std::uint64_t totalBytes, std::uint64_t availableBytes, std::string& total,
                       std::string& available)
{
    constexpr double kMegabyte = 1048576.0;
    char text[160];
    std::snprintf(text, sizeof(text), "Total Physical Memory: %.0f MBytes",
                  static_cast<double>(totalBytes) / kMegabyte);
    total = text;
    const double share = availableBytes == 0 || totalBytes == 0
                             ? 0.0
                             : 100.0 * static_cast<double>(availableBytes) / static_cast<double>(totalBytes);
    std::snprintf(text, sizeof(text), "Available Physical Memory: %.2f MBytes  (%.1f %%) ",
                  static_cast<double>(availableBytes) / kMegabyte, share);
    available = text;
}

bool ReadMemoryStatus(std::uint64_t& totalBytes, std::uint64_t& availableBytes)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    totalBytes = 0;
    availableBytes = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const std::uint64_t kilobytes = fields[1].toULongLong();
        if (fields[0] == "MemTotal:")
            totalBytes = kilobytes * 1024;
        else if (fields[0] == "MemAvailable:")
            availableBytes = kilobytes * 1024;
    }
    return totalBytes > 0;
}

CInformationDialog::CInformationDialog(QWidget* parent) : CUlvoDialog(IDD_INFORMATION, parent) {}

void CInformationDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Information"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("help-about")).pixmap(64, 64));
    picture->setAlignment(Qt::AlignHCenter);
    auto* explanation = new QLabel(
        QStringLiteral("Give these details when you ask for support: they say which program, database and "
                       "system you work with."),
        this);
    mfc::SetDlgCtrlID(explanation, IDC_INFORMATION_TEXT, "IDC_INFORMATION_TEXT");
    explanation->setWordWrap(true);
    explanation->setMaximumWidth(fontMetrics().averageCharWidth() * 30);
    left->addWidget(picture);
    left->addWidget(explanation);
    left->addStretch(1);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    auto group = [this, right](const char* title) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* form = new QFormLayout(box);
        right->addWidget(box);
        return form;
    };
    auto value = [this](QFormLayout* form, const char* label, int id, const char* name) {
        auto* text = new QLabel(this);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        mfc::SetDlgCtrlID(text, id, name);
        if (label != nullptr)
            form->addRow(QString::fromLatin1(label), text);
        else
            form->addRow(text);
    };
    QFormLayout* program = group("Program:");
    value(program, "Program Version:", IDC_INFORMATION_PROGRAM_VERSION, "IDC_INFORMATION_PROGRAM_VERSION");
    QFormLayout* database = group("Database:");
    value(database, "Name:", IDC_INFORMATION_DATABASE_NAME, "IDC_INFORMATION_DATABASE_NAME");
    value(database, "Server Name:", IDC_INFORMATION_SERVER_NAME, "IDC_INFORMATION_SERVER_NAME");
    value(database, "Structure Version:", IDC_INFORMATION_STRUCTURE_VERSION,
          "IDC_INFORMATION_STRUCTURE_VERSION");
    value(database, "Content Version:", IDC_INFORMATION_CONTENT_VERSION, "IDC_INFORMATION_CONTENT_VERSION");
    value(database, "Content Date:", IDC_INFORMATION_CONTENT_DATE, "IDC_INFORMATION_CONTENT_DATE");
    QFormLayout* system = group("System:");
    value(system, "Operating System:", IDC_INFORMATION_OPERATING_SYSTEM, "IDC_INFORMATION_OPERATING_SYSTEM");
    value(system, nullptr, IDC_INFORMATION_TOTAL_MEMORY, "IDC_INFORMATION_TOTAL_MEMORY");
    value(system, nullptr, IDC_INFORMATION_AVAILABLE_MEMORY, "IDC_INFORMATION_AVAILABLE_MEMORY");
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    mfc::SetDlgCtrlID(close, mfc::IDOK, "IDOK");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    row->addWidget(close);
    layout->addLayout(row);
}

bool CInformationDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    CUlvoApp* app = GetUlvoApp();
    if (app != nullptr) {
        if (_ConnectionPtr connection = app->OpenDatabaseConnection(0)) {
            CDBVersion version;
            if (version.LoadFromDB(connection) != 0)
                mfc::AfxMessageBox("Failed to read database version information", mfc::MB_OK, this);
            m_structureVersion = version.GetStructureVersion();
            m_contentVersion = version.GetNutrientVersion();
            // A date the record does not hold shows as nothing.
            const SYSTEMTIME date = version.GetNutrientDate();
            m_contentDate = date.wYear >= 1900 ? FormatDate(date, "%m/%d/%Y") : std::string();
        }
        m_databaseName = app->GetDatabaseName();
        m_serverName = app->GetServerName();
    }
    // Three parts of the file version: major, minor, patch.
    m_programVersion = GetAppVersionString(2);
    m_operatingSystem = QSysInfo::prettyProductName().toStdString();
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    if (ReadMemoryStatus(total, available))
        FormatMemoryTexts(total, available, m_totalMemory, m_availableMemory);
    SetDlgItemText(IDC_INFORMATION_PROGRAM_VERSION, m_programVersion);
    SetDlgItemText(IDC_INFORMATION_DATABASE_NAME, m_databaseName);
    SetDlgItemText(IDC_INFORMATION_SERVER_NAME, m_serverName);
    SetDlgItemText(IDC_INFORMATION_STRUCTURE_VERSION, m_structureVersion);
    SetDlgItemText(IDC_INFORMATION_CONTENT_VERSION, m_contentVersion);
    SetDlgItemText(IDC_INFORMATION_CONTENT_DATE, m_contentDate);
    SetDlgItemText(IDC_INFORMATION_OPERATING_SYSTEM, m_operatingSystem);
    SetDlgItemText(IDC_INFORMATION_TOTAL_MEMORY, m_totalMemory);
    SetDlgItemText(IDC_INFORMATION_AVAILABLE_MEMORY, m_availableMemory);
    return false;
}
