#include "app/ExportFileDialog.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include <cctype>

CExportFileDialog::CExportFileDialog(bool openFileDialog, const std::string& defaultExt,
                                     const std::string& fileName, unsigned flags, const std::string& filter,
                                     QWidget* parent)
    : CFileDialog(openFileDialog, defaultExt, fileName, flags, filter, parent)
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

bool CExportFileDialog::IsSelectionComplete()
{
    if (!CFileDialog::IsSelectionComplete()) {
        return false;
    }
    const std::string target = GetTargetPath();
    if (QFileInfo::exists(QString::fromStdString(target)) &&
        mfc::AfxMessageBox(target + " already exists.\nDo you want to replace it?",
                           mfc::MB_YESNO | mfc::MB_ICONWARNING, m_pParentWnd) != mfc::IDYES) {
        return false;
    }
    m_exportFlags = kExportToFile;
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
