#include "platform/mfc/PrintFile.h"

#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPrinter>

namespace mfc {
namespace {

// Where the file dialogs keep their folders; the PDF files' is theirs too.
constexpr const char* kFoldersSection = "File Dialog Folders";
constexpr const char* kPdfFolderKey = "PDF";

} // namespace

std::string NotWritableText(const std::string& path)
{
    return "File " + path + " is not writable.\nPlease choose a different file name.";
}

std::string CancelledPrintText(const std::string& path, bool existed)
{
    if (path.empty())
        return "Printing was cancelled.";
    return existed ? "Printing was cancelled. " + path + " was left as it was."
                   : "Printing was cancelled. No file was written.";
}

bool CanWriteFile(const std::string& path)
{
    if (path.empty())
        return false;
    const QFileInfo info(QString::fromStdString(path));
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return false;
    const QString probe = win::NewFileBeside(info.absoluteFilePath());
    if (probe.isEmpty())
        return false;
    QFile::remove(probe);
    return true;
}

std::string GetLastPdfFolder()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return std::string();
    const std::string folder = app->GetProfileString(kFoldersSection, kPdfFolderKey);
    return !folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir() ? folder : std::string();
}

void RememberPdfFolder(const std::string& filePath)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || filePath.empty())
        return;
    app->WriteProfileString(kFoldersSection, kPdfFolderKey,
                            QFileInfo(QString::fromStdString(filePath)).absolutePath().toStdString());
}

void OfferPdfFileInLastFolder(QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    if (!printer.outputFileName().isEmpty())
        return;
    const QString folder = QString::fromStdString(GetLastPdfFolder());
    if (folder.isEmpty())
        return;
    // The name a file of the document takes: no folder separators in it.
    QString title = printer.docName().trimmed();
    title.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString name = title.isEmpty() ? QStringLiteral("print.pdf") : title + QStringLiteral(".pdf");
    printer.setOutputFileName(QDir(folder).absoluteFilePath(name));
}

CPrintFile::CPrintFile(QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    m_printer = &printer;
    m_target = printer.outputFileName();
    Open();
    if (!m_write.isEmpty())
        printer.setOutputFileName(m_write);
}

CPrintFile::CPrintFile(const std::string& path) : m_target(QString::fromStdString(path))
{
    Open();
}

CPrintFile::~CPrintFile()
{
    Discard();
    if (m_printer != nullptr)
        m_printer->setOutputFileName(m_target);
}

void CPrintFile::Open()
{
    const QFileInfo info(m_target);
    m_existed = info.exists();
    if (!CanWriteFile(m_target.toStdString())) {
        m_error = NotWritableText(m_target.toStdString());
        return;
    }
    m_write = win::NewFileBeside(info.absoluteFilePath());
    if (m_write.isEmpty())
        m_error = NotWritableText(m_target.toStdString());
}

bool CPrintFile::Commit(bool ended)
{
    if (!IsFile() || m_committed)
        return true;
    if (m_write.isEmpty())
        return false;
    // The file takes the old one's place only when it was written whole: a
    // full disk leaves a PDF without its end, which no reader opens.
    const std::string error = win::ReplaceWhenWhole(
        m_write, m_target, [ended](QFile& file) { return ended && win::IsWholePdf(file); });
    if (!error.empty()) {
        m_error = error;
        m_write.clear();
        return false;
    }
    m_committed = true;
    RememberPdfFolder(m_target.toStdString());
    return true;
}

void CPrintFile::Discard()
{
    if (!m_committed && !m_write.isEmpty()) {
        QFile::remove(m_write);
        m_write.clear();
    }
}

std::string CPrintFile::CancelledText() const
{
    return CancelledPrintText(GetTarget(), m_existed);
}

bool CPrintFile::ReportError(QWidget* parent) const
{
    AfxMessageBox(m_error.empty() ? NotWritableText(GetTarget()) : m_error, MB_OK | MB_ICONWARNING, parent);
    return false;
}

bool PrintIntoFile(QPrinter& printer, QWidget* parent, const std::function<bool()>& job)
{
    CPrintFile file(printer);
    if (!file.IsReady())
        return file.ReportError(parent);
    if (!job())
        return false;
    return file.Commit() || file.ReportError(parent);
}

bool IsPreviewPass(const QPrinter& printer)
{
    // The preview records the pages as pictures.
    const QPaintEngine* engine = printer.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Picture;
}

} // namespace mfc
