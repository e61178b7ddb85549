/*
 * Builds and fills a read-only window of version, database and system details. The strings travel
 * one way: OnInitDialog collects them into the public members, then UpdateData(false) runs
 * DoDataExchange, which copies them into the labels made by CreateControls. The database part
 * comes from the application unless SetDatabase gave another source, so that call has to come
 * before the dialog is initialised. The text functions are static and need no dialog, so they can
 * be used and checked on their own.
 */
#include "app/InformationDialog.h"

#include "app/DBVersion.h"
#include "app/UlvoApp.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/BitmapResources.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QDate>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// 1024 * 1024 bytes. The 16314104 kB of the example below come to 15931.74 of these units, which
// TotalMemoryText prints as 15932.
constexpr double kMegabyte = 1048576.0;

// The picture at the left: the program's colours with a large "i".
QImage InformationPicture()
{
    // A new QImage has undefined pixels, so the gradient must cover the whole rectangle before
    // anything else is drawn. The circle is centred across the width: 35 + 100 + 35 = 170.
    QImage image(170, 185, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, image.height());
    fill.setColorAt(0, QColor(147, 30, 49));
    fill.setColorAt(1, QColor(60, 10, 20));
    painter.fillRect(image.rect(), fill);
    const QRectF circle(35, 42, 100, 100);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(circle);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("i"));
    return image;
}

// A value label whose text the dialog fills.
QLabel* AddValue(QWidget* parent, QFormLayout* form, const QString& caption, int id, const char* name)
{
    // The id is what DoDataExchange later finds the label by. A row without a caption spans both
    // form columns, which suits the memory lines, whose text already includes its caption.
    auto* value = new QLabel(parent);
    mfc::SetDlgCtrlID(value, id, name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (caption.isEmpty())
        form->addRow(value);
    else
        form->addRow(caption, value);
    return value;
}

// The value of a /proc/meminfo line in bytes ("MemTotal:  16314104 kB").
bool MemInfoValue(const QByteArray& text, const char* key, double& bytes)
{
    // The first line that starts with the key decides the result. The key includes its colon, so a
    // longer name with the same beginning does not match.
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(key))
            continue;
        // For "MemTotal:  16314104 kB" the rest after the key is reduced to "16314104 kB" and
        // split into number and unit. value() returns an empty array for a missing part, so a line
        // without a unit is taken as bytes, and one without a number returns false and leaves the
        // output as it was.
        const QList<QByteArray> parts = line.mid(static_cast<int>(qstrlen(key))).simplified().split(' ');
        bool ok = false;
        const double value = parts.value(0).toDouble(&ok);
        if (!ok)
            return false;
        bytes = parts.value(1) == "kB" ? value * 1024.0 : value;
        return true;
    }
    return false;
}

} // namespace

CInformationDialog::CInformationDialog(QWidget* parent)
    : CUlvoDialog(IDD_INFORMATION, IDB_INFORMATION, parent)
{
    // CreateControls asks for the picture's rectangle, so the picture is registered here, before
    // the controls are built.
    mfc::RegisterBitmapResource(IDB_INFORMATION, InformationPicture);
    setWindowTitle(QStringLiteral("Information"));
}

void CInformationDialog::SetDatabase(std::function<_ConnectionPtr()> open, std::string databaseName,
                                     std::string serverName)
{
    // The source counts as given even if the function is empty: the dialog then opens no
    // connection, shows the given names and leaves the version fields blank.
    m_openConnection = std::move(open);
    m_databaseGiven = true;
    m_givenDatabaseName = std::move(databaseName);
    m_givenServerName = std::move(serverName);
}

void CInformationDialog::CreateControls()
{
    auto* outer = new QHBoxLayout(this);
    // The left column: the dialog base paints the picture at the top.
    auto* left = new QVBoxLayout;
    const QRect picture = GetPictureRect();
    left->addSpacing(picture.bottom());
    auto* explanation = new QLabel(QStringLiteral("Please have these details at hand when you contact "
                                                  "support: they tell which program, database and system "
                                                  "you work with."),
                                   this);
    KORVANA_SET_ID(explanation, IDC_INFO_EXPLANATION);
    explanation->setWordWrap(true);
    explanation->setFixedWidth(picture.width());
    left->addWidget(explanation);
    left->addStretch(1);
    // The layout's own margin already covers part of the distance. With a picture at x = 20 and a
    // margin of 9, 11 pixels are added and the text lines up with the picture.
    outer->addSpacing(picture.left() - outer->contentsMargins().left());
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* program = new QGroupBox(QStringLiteral("Program:"), this);
    auto* programForm = new QFormLayout(program);
    AddValue(this, programForm, QStringLiteral("Program Version:"), IDC_INFO_PROGRAM_VERSION,
             "IDC_INFO_PROGRAM_VERSION");
    right->addWidget(program);
    auto* database = new QGroupBox(QStringLiteral("Database:"), this);
    auto* databaseForm = new QFormLayout(database);
    AddValue(this, databaseForm, QStringLiteral("Name:"), IDC_INFO_DATABASE_NAME, "IDC_INFO_DATABASE_NAME");
    AddValue(this, databaseForm, QStringLiteral("Server Name:"), IDC_INFO_SERVER_NAME,
             "IDC_INFO_SERVER_NAME");
    AddValue(this, databaseForm, QStringLiteral("Structure Version:"), IDC_INFO_STRUCTURE_VERSION,
             "IDC_INFO_STRUCTURE_VERSION");
    AddValue(this, databaseForm, QStringLiteral("Content Version:"), IDC_INFO_CONTENT_VERSION,
             "IDC_INFO_CONTENT_VERSION");
    AddValue(this, databaseForm, QStringLiteral("Content Date:"), IDC_INFO_CONTENT_DATE,
             "IDC_INFO_CONTENT_DATE");
    right->addWidget(database);
    auto* system = new QGroupBox(QStringLiteral("System:"), this);
    auto* systemForm = new QFormLayout(system);
    AddValue(this, systemForm, QStringLiteral("Operating System:"), IDC_INFO_OPERATING_SYSTEM,
             "IDC_INFO_OPERATING_SYSTEM");
    AddValue(this, systemForm, QString(), IDC_INFO_TOTAL_MEMORY, "IDC_INFO_TOTAL_MEMORY");
    AddValue(this, systemForm, QString(), IDC_INFO_AVAILABLE_MEMORY, "IDC_INFO_AVAILABLE_MEMORY");
    right->addWidget(system);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    mfc::SetDlgCtrlID(close, mfc::IDOK, "IDOK");
    buttons->addWidget(close);
    right->addLayout(buttons);
    outer->addLayout(right, 1);
    // The size is in dialog units, so the minimum grows with the dialog's font.
    setMinimumSize(mfc::MapDialogRect(this, 0, 0, 346, 207).size());
}

void CInformationDialog::DoDataExchange(mfc::CDataExchange* exchange)
{
    // Each id here must match one given to a label in CreateControls.
    CUlvoDialog::DoDataExchange(exchange);
    mfc::DDX_Text(exchange, IDC_INFO_PROGRAM_VERSION, m_programVersion);
    mfc::DDX_Text(exchange, IDC_INFO_DATABASE_NAME, m_databaseName);
    mfc::DDX_Text(exchange, IDC_INFO_SERVER_NAME, m_serverName);
    mfc::DDX_Text(exchange, IDC_INFO_STRUCTURE_VERSION, m_structureVersion);
    mfc::DDX_Text(exchange, IDC_INFO_CONTENT_VERSION, m_contentVersion);
    mfc::DDX_Text(exchange, IDC_INFO_CONTENT_DATE, m_contentDate);
    mfc::DDX_Text(exchange, IDC_INFO_OPERATING_SYSTEM, m_operatingSystem);
    mfc::DDX_Text(exchange, IDC_INFO_TOTAL_MEMORY, m_totalMemory);
    mfc::DDX_Text(exchange, IDC_INFO_AVAILABLE_MEMORY, m_availableMemory);
}

bool CInformationDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    CUlvoApp* app = GetUlvoApp();
    _ConnectionPtr connection;
    // The given function comes first. The application's connection is used only if SetDatabase was
    // never called, so the details of one database are never shown under another's names.
    if (m_openConnection)
        connection = m_openConnection();
    else if (!m_databaseGiven && app != nullptr)
        connection = app->OpenDatabaseConnection();
    if (connection) {
        CDBVersion version;
        // A failed read is reported but does not end the initialisation; names, system and memory
        // are still filled in.
        if (version.LoadFromDB(connection) != 0)
            mfc::AfxMessageBox("Failed to read database version information", mfc::MB_OK, this);
        m_structureVersion = version.GetStructureVersion();
        m_contentVersion = version.GetNutrientVersion();
        m_contentDate = ContentDateText(version.GetNutrientDate());
    }
    if (m_databaseGiven) {
        m_databaseName = m_givenDatabaseName;
        m_serverName = m_givenServerName;
    } else if (app != nullptr) {
        m_databaseName = app->GetDatabaseName();
        m_serverName = app->GetServerName();
    }
    m_programVersion = GetAppVersionString(2);
    GetOSName(m_operatingSystem);
    double total = 0;
    double available = 0;
    // When the figures can't be read, both strings stay empty instead of showing zeros.
    if (ReadMemoryStatus(total, available)) {
        m_totalMemory = TotalMemoryText(total);
        m_availableMemory = AvailableMemoryText(available, total);
    }
    // Must come last, because it copies the members to the labels as they are at this moment.
    UpdateData(false);
    return false;
}

std::string CInformationDialog::TotalMemoryText(double totalBytes)
{
    char text[96];
    std::snprintf(text, sizeof text, "Total Physical Memory: %.0f MBytes", totalBytes / kMegabyte);
    return text;
}

std::string CInformationDialog::AvailableMemoryText(double availableBytes, double totalBytes)
{
    char text[128];
    // The test for a positive total avoids a division by zero. With 3 GB available of 8 GB the
    // share is 37.5, and the line reads 3072.00 MBytes with 37.5 % in brackets.
    const double share = availableBytes > 0 && totalBytes > 0 ? 100.0 * availableBytes / totalBytes : 0.0;
    std::snprintf(text, sizeof text, "Available Physical Memory: %.2f MBytes  (%.1f %%) ",
                  availableBytes / kMegabyte, share);
    return text;
}

std::string CInformationDialog::ContentDateText(const SYSTEMTIME& date)
{
    // A zeroed date has year 0 and ends here. QDate then rejects days such as February 30. The
    // fifth of March 2024 becomes 03/05/2024.
    if (date.wYear < 1900)
        return {};
    const QDate day(date.wYear, date.wMonth, date.wDay);
    if (!day.isValid())
        return {};
    return day.toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

bool CInformationDialog::ReadMemoryStatus(double& totalBytes, double& availableBytes)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // If only the second line is missing, totalBytes has already been written although the result
    // is false, so use the values only after a true result.
    return MemInfoValue(text, "MemTotal:", totalBytes) && MemInfoValue(text, "MemAvailable:", availableBytes);
}
