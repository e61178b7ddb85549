#include "app/FileDialog.h"

#include "platform/mfc/SystemEnd.h"

#include "foundation/text/DisplayText.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintFile.h"
#include "platform/mfc/WinApp.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <filesystem>

namespace {

FileDialogRunner& Runner()
{
    static FileDialogRunner runner;
    return runner;
}

constexpr const char* kFoldersSection = "File Dialog Folders";

QStringList NameFilters(const std::string& filter)
{
    const QString converted = QString::fromStdString(ConvertFileFilterForQt(filter));
    return converted.isEmpty() ? QStringList() : converted.split(QStringLiteral(";;"));
}

} // namespace

void SetFileDialogRunner(FileDialogRunner runner)
{
    Runner() = std::move(runner);
}

CFileDialog::CFileDialog(bool openFileDialog, const std::string& defaultExt, const std::string& fileName,
                         unsigned flags, const std::string& filter, QWidget* parent)
    : m_bOpenFileDialog(openFileDialog), m_defaultExt(defaultExt), m_fileName(fileName), m_filter(filter),
      m_pParentWnd(parent)
{
    m_ofn.Flags = flags | OFN_EXPLORER;
}

CFileDialog::~CFileDialog() = default;

std::string CFileDialog::GetRememberedFolder(const std::string& kind)
{
    mfc::CWinApp* app = mfc::AfxGetApp();
    return app != nullptr && !kind.empty() ? app->GetProfileString(kFoldersSection, kind) : std::string();
}

std::string CFileDialog::GetFileName() const
{
    return std::filesystem::path(m_pathName).filename().string();
}

std::string CFileDialog::GetFileTitle() const
{
    return std::filesystem::path(m_pathName).stem().string();
}

std::string CFileDialog::GetFileExt() const
{
    const std::string extension = std::filesystem::path(m_pathName).extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

std::string CFileDialog::GetFolderPath() const
{
    return std::filesystem::path(m_pathName).parent_path().string();
}

void CFileDialog::ConfigureDialog(QFileDialog& dialog) const
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Replacing a file is asked by IsSelectionComplete, after the default
    // extension was added, so that the question names the file written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_bOpenFileDialog) {
        const bool many = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
        const bool mustExist = (m_ofn.Flags & OFN_FILEMUSTEXIST) != 0;
        dialog.setFileMode(many ? QFileDialog::ExistingFiles
                                : (mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    const QStringList filters = NameFilters(m_filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index =
            m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= filters.size() ? m_ofn.nFilterIndex : 1;
        dialog.selectNameFilter(filters.at(index - 1));
    }
    if (!m_ofn.lpstrTitle.empty()) {
        dialog.setWindowTitle(QString::fromStdString(m_ofn.lpstrTitle));
    }
    if (!m_okText.empty()) {
        dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(m_okText));
    }
    if (!m_ofn.lpstrInitialDir.empty()) {
        dialog.setDirectory(QString::fromStdString(m_ofn.lpstrInitialDir));
    } else if (const QString last = QString::fromStdString(GetRememberedFolder(m_folderKind));
               !last.isEmpty() && QFileInfo(last).isDir() &&
               !std::filesystem::path(m_fileName).has_parent_path()) {
        dialog.setDirectory(last);
    }
    if (!m_fileName.empty()) {
        dialog.selectFile(QString::fromStdString(m_fileName));
    }
    // The name is completed in the field itself: the list the completer
    // opened below it took the keys typed while it came up ("/tmp/oat.xml"
    // typed at speed became "/tm").
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name != nullptr && name->completer() != nullptr)
        name->completer()->setCompletionMode(QCompleter::InlineCompletion);
    if (m_bOpenFileDialog)
        EnableOpenForTypedFiles(dialog);
}

void CFileDialog::EnableOpenForTypedFiles(QFileDialog& dialog)
{
    // The dialog enables Open only for a name its folder list already holds:
    // a file copied into the folder after the dialog opened, typed before the
    // list read it again (or where the list is not told of new files), left
    // Open greyed. A typed name of a file that is on disk now can be opened.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (name == nullptr || open == nullptr)
        return;
    QPointer<QFileDialog> watched(&dialog);
    const auto update = [watched, name, open] {
        if (watched == nullptr || open->isEnabled())
            return;
        const QString text = name->text().trimmed();
        // Several names are typed each in quotes.
        QStringList typed;
        if (text.contains(u'"')) {
            const QStringList parts = text.split(u'"');
            for (qsizetype i = 1; i < parts.size(); i += 2)
                if (!parts.at(i).isEmpty())
                    typed << parts.at(i);
        } else if (!text.isEmpty()) {
            typed << text;
        }
        if (typed.isEmpty())
            return;
        const QDir folder = watched->directory();
        for (const QString& file : typed)
            if (!QFileInfo(folder.absoluteFilePath(file)).isFile())
                return;
        open->setEnabled(true);
    };
    // After the dialog's own look at the name (its connections come first).
    QObject::connect(name, &QLineEdit::textChanged, open, update, Qt::QueuedConnection);
    // A file that appears in the folder while its name stands typed.
    auto* folderWatch = new QFileSystemWatcher(&dialog);
    const auto watchFolder = [folderWatch](const QString& folder) {
        if (!folderWatch->directories().isEmpty())
            folderWatch->removePaths(folderWatch->directories());
        if (!folder.isEmpty())
            folderWatch->addPath(folder);
    };
    watchFolder(dialog.directory().absolutePath());
    QObject::connect(&dialog, &QFileDialog::directoryEntered, folderWatch, watchFolder);
    QObject::connect(folderWatch, &QFileSystemWatcher::directoryChanged, open, update, Qt::QueuedConnection);
}

std::string CFileDialog::CompletePath(const std::string& chosen) const
{
    if (chosen.empty() || m_defaultExt.empty()) {
        return chosen;
    }
    const std::string name = std::filesystem::path(chosen).filename().string();
    if (name.empty() || name.find('.') != std::string::npos) {
        return chosen;
    }
    const std::string extension = m_defaultExt.front() == '.' ? m_defaultExt.substr(1) : m_defaultExt;
    return chosen + "." + extension;
}

bool CFileDialog::IsSelectionComplete()
{
    if (m_pathName.empty()) {
        return false;
    }
    if ((m_ofn.Flags & OFN_PATHMUSTEXIST) != 0 && !GetFolderPath().empty() &&
        !QFileInfo(QString::fromStdString(GetFolderPath())).isDir()) {
        mfc::AfxMessageBox(GetFolderPath() + "\nThe folder does not exist.", mfc::MB_ICONWARNING,
                           m_pParentWnd);
        return false;
    }
    // A file that cannot be written is said now, while another can be chosen,
    // not after the work meant for it was done.
    // (The print's PDF file: other files say their own failure when written.)
    if (!m_bOpenFileDialog && m_folderKind == kPdfFileKind && !mfc::CanWriteFile(m_pathName)) {
        mfc::AfxMessageBox(mfc::NotWritableText(m_pathName), mfc::MB_OK | mfc::MB_ICONWARNING, m_pParentWnd);
        return false;
    }
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0 &&
        QFileInfo::exists(QString::fromStdString(m_pathName))) {
        return mfc::AfxMessageBox(m_pathName + " already exists.\nDo you want to replace it?",
                                  mfc::MB_YESNO | mfc::MB_ICONWARNING, m_pParentWnd) == mfc::IDYES;
    }
    return true;
}

int CFileDialog::DoModal()
{
    for (;;) {
        QFileDialog dialog(m_pParentWnd);
        ConfigureDialog(dialog);
        AddControls(dialog);
        int result = mfc::IDCANCEL;
        if (mfc::IsEndingForTheSystem()) {
            mfc::WriteForTheSystemEnd("dialog",
                                      dialog.windowTitle().toStdString() + " (a file to choose), cancelled");
            return mfc::IDCANCEL;
        }
        if (Runner()) {
            const FileDialogRunner runner = Runner();
            result = runner(*this, dialog);
        } else {
            result = dialog.exec() == QDialog::Accepted ? mfc::IDOK : mfc::IDCANCEL;
        }
        if (result != mfc::IDOK) {
            return mfc::IDCANCEL;
        }
        const QStringList files = dialog.selectedFiles();
        m_pathName = files.isEmpty() ? std::string() : CompletePath(files.first().toStdString());
        if (m_pathName.empty()) {
            return mfc::IDCANCEL;
        }
        const QStringList filters = dialog.nameFilters();
        const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
        if (index >= 0) {
            m_ofn.nFilterIndex = static_cast<int>(index) + 1;
        }
        ReadControls(dialog);
        if (IsSelectionComplete()) {
            // Later dialogs start where this one ended.
            m_fileName = m_pathName;
            // The PDF files' folder is kept by the print job once its file
            // is written whole (a failed job keeps the last good folder).
            if (mfc::CWinApp* app = mfc::AfxGetApp();
                app != nullptr && !m_folderKind.empty() && m_folderKind != kPdfFileKind)
                app->WriteProfileString(kFoldersSection, m_folderKind, GetFolderPath());
            return mfc::IDOK;
        }
        m_fileName = m_pathName;
    }
}
