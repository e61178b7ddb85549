#include "app/DBVersion.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/text/NumberText.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// A decimal integer as the C library reads it: leading blanks, a sign, digits
// up to the first other character; 0 when the text starts with no digit.
int ReadDecimal(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

int CDBVersion::LoadFromDB(_ConnectionPtr connection)
{
    try {
        _RecordsetPtr table = daxLayer::SelectFromTable(connection, L"UDatabaseVersion", ado::adLockReadOnly);
        daxLayer::GetField(table, L"StructureVersion", m_structureVersion, "");
        daxLayer::GetField(table, L"StructureDate", m_structureDate);
        daxLayer::GetField(table, L"NutrientVersion", m_nutrientVersion, "");
        daxLayer::GetField(table, L"NutrientDate", m_nutrientDate);
        return 0;
    } catch (...) {
        // The caller tells the user; the record keeps what it had.
        return 1;
    }
}

std::uint32_t CDBVersion::GetStructureVersionNumber() const
{
    return static_cast<std::uint32_t>(VersionTextToNumber(m_structureVersion.c_str()));
}

std::uint32_t CDBVersion::GetNutrientVersionNumber() const
{
    return static_cast<std::uint32_t>(VersionTextToNumber(m_nutrientVersion.c_str()));
}

bool CDBVersion::IsStructureVersionAbove(const std::string& version) const
{
    return static_cast<std::uint32_t>(VersionTextToNumber(version.c_str())) < GetStructureVersionNumber();
}

int CDBVersion::CompareStructureVersion(const CDBVersion& other) const
{
    return CompareVersionTexts(m_structureVersion, other.m_structureVersion);
}

int CDBVersion::CompareStructureVersion(const std::string& version) const
{
    return CompareVersionTexts(m_structureVersion, version);
}

int CDBVersion::CompareNutrientVersion(const CDBVersion& other) const
{
    return CompareVersionTexts(m_nutrientVersion, other.m_nutrientVersion);
}

int CDBVersion::CompareNutrientVersion(const std::string& version) const
{
    return CompareVersionTexts(m_nutrientVersion, version);
}

int CDBVersion::CompareVersionTexts(const std::string& a, const std::string& b)
{
    const int parts[3][2] = {{GetMajorPart(a), GetMajorPart(b)},
                             {GetMinorPart(a), GetMinorPart(b)},
                             {GetPatchPart(a), GetPatchPart(b)}};
    for (const auto& part : parts) {
        if (part[0] != part[1])
            return part[0] > part[1] ? 1 : -1;
    }
    return 0;
}

int CDBVersion::GetMajorPart(const std::string& version)
{
    return ReadDecimal(version);
}

int CDBVersion::GetMinorPart(const std::string& version)
{
    const std::size_t dot = version.find('.');
    return dot == std::string::npos ? 0 : ReadDecimal(version.substr(dot + 1));
}

int CDBVersion::GetPatchPart(const std::string& version)
{
    const std::size_t dot = version.rfind('.');
    return dot == std::string::npos ? 0 : ReadDecimal(version.substr(dot + 1));
}

CIncorrectDatabaseVersion::CIncorrectDatabaseVersion(QWidget* parent)
    : mfc::CDialog(IDD_INCORRECT_DATABASE_VERSION, parent)
{
    setWindowTitle(QStringLiteral("Incorrect Database Version"));
    // No close box: the user answers Yes or No (Escape counts as No).
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
}

void CIncorrectDatabaseVersion::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* message = new QLabel(this);
    message->setWordWrap(true);
    message->setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 240, 0).width());
    KORVANA_SET_ID(message, IDC_VERSION_MESSAGE);
    column->addWidget(message);

    auto* grid = new QGridLayout;
    auto addRow = [&](int row, const QString& caption, int id, const char* name) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* value = new QLabel(QStringLiteral("Static"), this);
        if (id != 0)
            mfc::SetDlgCtrlID(value, id, name);
        else
            value->setObjectName(QString::fromLatin1(name));
        grid->addWidget(value, row, 1);
        return value;
    };
    // Which database is meant: several may be set up on one computer.
    QLabel* database = addRow(0, QStringLiteral("Database:"), 0, "DatabaseName");
    database->setWordWrap(true);
    database->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(1, QStringLiteral("Application Version:"), IDC_APPLICATION_VERSION, "IDC_APPLICATION_VERSION");
    grid->addWidget(new QLabel(QStringLiteral("<b>Database Structure Version</b>"), this), 2, 0, 1, 2);
    addRow(3, QStringLiteral("Current:"), IDC_DATABASE_VERSION_CURRENT, "IDC_DATABASE_VERSION_CURRENT");
    addRow(4, QStringLiteral("Expected:"), IDC_DATABASE_VERSION_EXPECTED, "IDC_DATABASE_VERSION_EXPECTED");
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto* link = new QLabel(this);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(false);
    KORVANA_SET_ID(link, IDC_VERSION_HELP_LINK);
    connect(link, &QLabel::linkActivated, this,
            [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    column->addWidget(link);
    column->addWidget(new QLabel(QStringLiteral("Continue opening the application?"), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* yes = new QPushButton(QStringLiteral("&Yes"), this);
    mfc::SetDlgCtrlID(yes, mfc::IDYES, "IDYES");
    auto* no = new QPushButton(QStringLiteral("&No"), this);
    // Going on with a database of another version may damage it: Enter
    // alone does not.
    no->setDefault(true);
    no->setAutoDefault(true);
    yes->setAutoDefault(false);
    mfc::SetDlgCtrlID(no, mfc::IDNO, "IDNO");
    buttons->addWidget(yes);
    buttons->addWidget(no);
    column->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, [this] { EndDialog(mfc::IDYES); });
    connect(no, &QPushButton::clicked, this, [this] { EndDialog(mfc::IDNO); });
}

bool CIncorrectDatabaseVersion::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    QString message = QString::fromStdString(LoadResourceString(IDS_INCORRECT_DATABASE_VERSION));
    message.replace(QStringLiteral("%1"), QString::fromStdString(m_applicationVersion));
    message.replace(QStringLiteral("%2"), QString::fromStdString(m_databaseVersion));
    SetDlgItemText(IDC_VERSION_MESSAGE, message.toStdString());
    if (auto* database = findChild<QLabel*>(QStringLiteral("DatabaseName")))
        database->setText(QString::fromStdString(m_database));
    SetDlgItemText(IDC_APPLICATION_VERSION, m_applicationVersion);
    SetDlgItemText(IDC_DATABASE_VERSION_CURRENT, m_databaseVersion);
    SetDlgItemText(IDC_DATABASE_VERSION_EXPECTED, m_expectedVersion);
    if (auto* link = qobject_cast<QLabel*>(GetDlgItem(IDC_VERSION_HELP_LINK))) {
        link->setText(
            QStringLiteral("<a href=\"%1\">Click here for more information and steps to correct this "
                           "issue.</a>")
                .arg(QString::fromStdString(LoadResourceString(IDS_DATABASE_VERSION_HELP_URL))
                         .toHtmlEscaped()));
    }
    return true;
}
