#include "app/ExportFileDialog.h"

#include "app/ReportCommandServices.h"
#include "app/UlvoDocument.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/LongVector.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "settings/ReportSectionNames.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cctype>
#include <cstdint>

namespace {

// The section panel below the file dialog (its controls keep the ids of the
// print dialog's section list where they do the same).
constexpr int IDD_EXPORT_SECTIONS = 212;
constexpr int IDC_EXPORT_SELECT_ALL = 1088;
constexpr int IDC_EXPORT_SECTIONS = 1156;
constexpr int IDC_EXPORT_SINGLE_TEXT_FILE = 1160;
constexpr int IDC_EXPORT_CLIPBOARD = 1159;

constexpr int kRecipeDocument = 2;
constexpr int kLabelDisplaySection = 46;
constexpr int kBarGraphSection = 51;
constexpr int kMyPlateSection = 56;

CPreferences* WritablePreferences()
{
    return dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences());
}

// The file dialog enables its accept button whenever a name is typed or
// chosen; this keeps it off while the export choices allow no export.
class CAcceptGuard : public QObject
{
public:
    CAcceptGuard(QPushButton* button, const CExportFileDialog& dialog)
        : QObject(button), m_button(button), m_dialog(dialog)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && event->type() == QEvent::EnabledChange && m_button->isEnabled() &&
            !m_dialog.CanAccept())
            m_button->setEnabled(false);
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* m_button;
    const CExportFileDialog& m_dialog;
};

QPushButton* AcceptButton(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    if (box == nullptr)
        return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

} // namespace

CExportFileDialog::CExportFileDialog(CBaseFoodDocument* document, bool openFileDialog,
                                     const std::string& defaultExt, const std::string& fileName,
                                     unsigned flags, const std::string& filter, QWidget* parent)
    : CFileDialog(openFileDialog, defaultExt, fileName, flags, filter, parent), m_document(document)
{
    if (m_document != nullptr)
        m_documentType = m_document->GetDocumentType();
}

CExportFileDialog::CExportFileDialog(bool openFileDialog, const std::string& defaultExt,
                                     const std::string& fileName, unsigned flags, const std::string& filter,
                                     QWidget* parent)
    : CExportFileDialog(nullptr, openFileDialog, defaultExt, fileName, flags, filter, parent)
{
}

std::string CExportFileDialog::TextExportPath(const std::string& path)
{
    const std::string suffix = ".txt";
    if (path.size() >= suffix.size()) {
        std::string end = path.substr(path.size() - suffix.size());
        for (char& c : end) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (end == suffix) {
            return path;
        }
    }
    return path + suffix;
}

std::string CExportFileDialog::SectionsExportPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t firstDot = path.find('.', nameStart);
    const std::size_t lastDot = path.find_last_of('.');
    if (firstDot == std::string::npos || firstDot == nameStart) {
        return path + ".txt";
    }
    return path.substr(0, lastDot) + ".txt";
}

std::string CExportFileDialog::GetTargetPath() const
{
    return m_sectionsRule ? SectionsExportPath(GetPathName()) : TextExportPath(GetPathName());
}

void CExportFileDialog::AddControls(QFileDialog& dialog)
{
    m_shown = &dialog;
    QObject::connect(&dialog, &QObject::destroyed, [this] {
        m_shown = nullptr;
        m_sections = nullptr;
        m_selectAll = nullptr;
        m_toFile = nullptr;
        m_toClipboard = nullptr;
        m_ok = nullptr;
    });
    // Without a document the dialog stays the plain one.
    if (!HasDocument())
        return;
    auto* panel = new QWidget(&dialog);
    mfc::SetDlgCtrlID(panel, IDD_EXPORT_SECTIONS, "IDD_EXPORT_SECTIONS");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);

    auto* sectionsColumn = new QVBoxLayout;
    auto* header = new QHBoxLayout;
    m_selectAll = new QCheckBox(panel);
    KORVANA_SET_ID(m_selectAll, IDC_EXPORT_SELECT_ALL);
    m_selectAll->setToolTip(QStringLiteral("Select all report sections"));
    header->addWidget(m_selectAll);
    header->addWidget(new QLabel(QStringLiteral("Report Sections to Export:"), panel), 1);
    sectionsColumn->addLayout(header);
    m_sections = new QListWidget(panel);
    KORVANA_SET_ID(m_sections, IDC_EXPORT_SECTIONS);
    // Room for a recipe's usual sections without scrolling.
    m_sections->setMinimumHeight(m_sections->fontMetrics().height() * 8);
    sectionsColumn->addWidget(m_sections);
    row->addLayout(sectionsColumn, 1);

    auto* destinations = new QGroupBox(QStringLiteral("Export To:"), panel);
    auto* destinationsLayout = new QVBoxLayout(destinations);
    m_toFile = new QCheckBox(QStringLiteral("Single &Text File"), destinations);
    KORVANA_SET_ID(m_toFile, IDC_EXPORT_SINGLE_TEXT_FILE);
    m_toClipboard = new QCheckBox(QStringLiteral("&Clipboard"), destinations);
    KORVANA_SET_ID(m_toClipboard, IDC_EXPORT_CLIPBOARD);
    destinationsLayout->addWidget(m_toFile);
    destinationsLayout->addWidget(m_toClipboard);
    row->addWidget(destinations, 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());

    FillSectionList();
    // The last export's destinations.
    const CPreferences* preferences = WritablePreferences();
    const std::uint32_t flags = preferences != nullptr ? preferences->ExportReportFlags : kExportToFile;
    m_toFile->setChecked((flags & kExportToFile) != 0);
    m_toClipboard->setChecked((flags & kExportToClipboard) != 0);
    OnExportToFile();

    QObject::connect(m_sections, &QListWidget::itemChanged, [this] {
        if (!m_filling)
            OnSectionCheckChanged();
    });
    QObject::connect(m_selectAll, &QCheckBox::clicked, [this] { OnSelectAllSections(); });
    QObject::connect(m_toFile, &QCheckBox::clicked, [this] { OnExportToFile(); });
    QObject::connect(m_toClipboard, &QCheckBox::clicked, [this] { OnExportToClipboard(); });
    m_ok = AcceptButton(dialog);
    if (m_ok != nullptr)
        new CAcceptGuard(m_ok, *this);
    UpdateOKButton();
}

void CExportFileDialog::FillSectionList()
{
    const CPreferences* preferences = WritablePreferences();
    if (m_sections == nullptr || preferences == nullptr)
        return;
    m_filling = true;
    m_sections->clear();
    const CReportSectionChoice choice = preferences->GetReportSectionList(m_documentType, 1);
    const bool costs = preferences->ShowCost != 0;
    for (int i = 0; i < choice.Ordered.GetCount(); ++i) {
        const int id = choice.Ordered.GetAt(i);
        // The label page has no text to export.
        if (id == kLabelDisplaySection || IsExcludedReportSectionId(id, costs))
            continue;
        auto* item =
            new QListWidgetItem(QString::fromStdString(ReportSectionName(m_documentType, id)), m_sections);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(choice.Selected.HasKey(id) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void CExportFileDialog::StoreSectionChecks()
{
    CPreferences* preferences = WritablePreferences();
    if (m_sections == nullptr || preferences == nullptr)
        return;
    CReportSectionChoice choice = preferences->GetReportSectionList(m_documentType, 1);
    CLongVector ticked;
    CLongVector listed;
    for (int row = 0; row < m_sections->count(); ++row) {
        const int id = m_sections->item(row)->data(Qt::UserRole).toInt();
        listed.Add(id);
        if (m_sections->item(row)->checkState() == Qt::Checked)
            ticked.Add(id);
    }
    // In the choice's order; a section the list does not offer keeps its flag.
    CLongVector selected;
    for (int i = 0; i < choice.Ordered.GetCount(); ++i) {
        const int id = choice.Ordered.GetAt(i);
        if (listed.HasKey(id) ? ticked.HasKey(id) : choice.Selected.HasKey(id))
            selected.Add(id);
    }
    choice.Selected = selected;
    preferences->SetReportSectionList(m_documentType, 1, choice);
}

void CExportFileDialog::CheckProfileSections()
{
    if (m_sections == nullptr || m_documentType != kRecipeDocument || m_document == nullptr)
        return;
    for (int row = 0; row < m_sections->count(); ++row) {
        QListWidgetItem* item = m_sections->item(row);
        const int id = item->data(Qt::UserRole).toInt();
        if ((id != kBarGraphSection && id != kMyPlateSection) || item->checkState() != Qt::Checked)
            continue;
        if (AskToSelectProfile(*m_document,
                               "You must select a profile to view the Bar Graph and/or the MyPlate report.",
                               m_profileSelector))
            continue;
        const bool filling = m_filling;
        m_filling = true;
        item->setCheckState(Qt::Unchecked);
        m_filling = filling;
        return;
    }
}

void CExportFileDialog::OnSectionCheckChanged()
{
    CheckProfileSections();
    StoreSectionChecks();
    UpdateOKButton();
}

void CExportFileDialog::OnSelectAllSections()
{
    if (m_sections == nullptr || m_selectAll == nullptr)
        return;
    const bool on = m_selectAll->isChecked();
    m_filling = true;
    for (int row = 0; row < m_sections->count(); ++row)
        m_sections->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    OnSectionCheckChanged();
}

void CExportFileDialog::OnExportToFile()
{
    // Replacing a file is asked only when a file is written.
    if (m_toFile != nullptr && m_toFile->isChecked())
        m_ofn.Flags |= OFN_OVERWRITEPROMPT;
    else
        m_ofn.Flags &= ~OFN_OVERWRITEPROMPT;
    UpdateOKButton();
}

void CExportFileDialog::OnExportToClipboard()
{
    UpdateOKButton();
}

int CExportFileDialog::TickedDestinations() const
{
    if (!HasDocument())
        return kExportToFile;
    int destinations = 0;
    if (m_toFile != nullptr && m_toFile->isChecked())
        destinations |= kExportToFile;
    if (m_toClipboard != nullptr && m_toClipboard->isChecked())
        destinations |= kExportToClipboard;
    return destinations;
}

bool CExportFileDialog::CanAccept() const
{
    if (!HasDocument())
        return true;
    if (TickedDestinations() == 0 || m_sections == nullptr)
        return false;
    for (int row = 0; row < m_sections->count(); ++row) {
        if (m_sections->item(row)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void CExportFileDialog::UpdateOKButton()
{
    if (m_ok == nullptr || m_shown == nullptr)
        return;
    if (!CanAccept()) {
        m_ok->setEnabled(false);
        return;
    }
    // As the file dialog itself has it: a name to accept.
    const auto* name = m_shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    m_ok->setEnabled(name == nullptr || !name->text().isEmpty());
}

void CExportFileDialog::ReadControls(QFileDialog&)
{
    m_exportFlags = TickedDestinations();
}

bool CExportFileDialog::IsSelectionComplete()
{
    // The question about replacing a file names the file written (below),
    // not the name typed.
    const unsigned flags = m_ofn.Flags;
    m_ofn.Flags &= ~OFN_OVERWRITEPROMPT;
    const bool chosen = CFileDialog::IsSelectionComplete();
    m_ofn.Flags = flags;
    if (!chosen)
        return false;
    if (HasDocument()) {
        StoreSectionChecks();
        // The accept button allows no other way; a key that accepts anyway
        // finds the dialog again.
        if (!CanAccept())
            return false;
    }
    const std::string target = GetTargetPath();
    if ((m_exportFlags & kExportToFile) != 0 && QFileInfo::exists(QString::fromStdString(target)) &&
        mfc::AfxMessageBox(target + " already exists.\nDo you want to replace it?",
                           mfc::MB_YESNO | mfc::MB_ICONWARNING, m_pParentWnd) != mfc::IDYES) {
        return false;
    }
    // The next export starts from the destinations chosen here.
    if (HasDocument()) {
        if (CPreferences* preferences = WritablePreferences())
            preferences->ExportReportFlags = static_cast<std::uint32_t>(m_exportFlags);
    }
    return true;
}

CExportDocFileDialog::CExportDocFileDialog(bool openFileDialog, const std::string& defaultExt,
                                           const std::string& fileName, unsigned flags,
                                           const std::string& filter, QWidget* parent)
    : CFileDialog(openFileDialog, defaultExt, fileName, flags, filter, parent)
{
}

void CExportDocFileDialog::AddControls(QFileDialog& dialog)
{
    auto* panel = new QGroupBox(QStringLiteral("Export Options:"), &dialog);
    mfc::SetDlgCtrlID(panel, IDD_EXPORT_OPTIONS, "IDD_EXPORT_OPTIONS");
    auto* fieldNames = new QCheckBox(QStringLiteral("Export Field Names to Row 1"), panel);
    KORVANA_SET_ID(fieldNames, IDC_EXPORT_FIELD_NAMES);
    fieldNames->setChecked(m_fieldNames != 0);
    auto* overwrite = new QRadioButton(QStringLiteral("Overwrite"), panel);
    KORVANA_SET_ID(overwrite, IDC_EXPORT_OVERWRITE);
    auto* append = new QRadioButton(QStringLiteral("Append"), panel);
    KORVANA_SET_ID(append, IDC_EXPORT_APPEND);
    (m_append != 0 ? append : overwrite)->setChecked(true);
    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(fieldNames);
    layout->addWidget(overwrite);
    layout->addWidget(append);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void CExportDocFileDialog::ReadControls(QFileDialog& dialog)
{
    if (auto* fieldNames = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_EXPORT_FIELD_NAMES"))) {
        m_fieldNames = fieldNames->isChecked() ? 1 : 0;
    }
    if (auto* append = dialog.findChild<QRadioButton*>(QStringLiteral("IDC_EXPORT_APPEND"))) {
        m_append = append->isChecked() ? 1 : 0;
    }
}
