// A print job's PDF file: a file that cannot be written is said before
// anything is written and leaves no trace; a job written beside the old file
// replaces it only when it is committed, so a job that stops leaves the old
// file byte for byte; the folder of the last file written whole is where the
// next print dialog offers its file.

#include "platform/mfc/PrintFile.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/WholeFile.h"
#include "tests/support/FileSizeLimit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kOldBytes("the PDF the user had\n");

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QPrinter& PdfPrinter(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return printer;
}

// A view that prints one page with a line of text.
class TextView : public mfc::CView
{
public:
    void OnDraw(QPainter* painter) override { painter->drawText(100, 100, QStringLiteral("printed page")); }
};

// Places a file cannot be written, each set up in the folder; the path is
// the file a job is asked to write. The first three fail for every user,
// the superuser too.
struct Unwritable
{
    const char* name;
    bool evenForTheSuperuser;
    std::function<QString(const QString& folder)> make;
};

const std::vector<Unwritable>& UnwritableTargets()
{
    static const std::vector<Unwritable> targets = {
        {"a path under a regular file", true,
         [](const QString& folder) {
             Write(folder + QStringLiteral("/plain.txt"), "text");
             return folder + QStringLiteral("/plain.txt/report.pdf");
         }},
        {"a folder where the file should be", true,
         [](const QString& folder) {
             QDir(folder).mkdir(QStringLiteral("report.pdf"));
             return folder + QStringLiteral("/report.pdf");
         }},
        {"a folder that is not there", true,
         [](const QString& folder) { return folder + QStringLiteral("/missing/report.pdf"); }},
        {"a read-only file", false,
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/report.pdf");
             Write(path, kOldBytes);
             QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
             return path;
         }},
        {"a file in a read-only folder", false,
         [](const QString& folder) {
             const QString locked = folder + QStringLiteral("/locked");
             QDir(folder).mkdir(QStringLiteral("locked"));
             Write(locked + QStringLiteral("/report.pdf"), kOldBytes);
             QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadUser | QFileDevice::ExeUser);
             return locked + QStringLiteral("/report.pdf");
         }},
    };
    return targets;
}

TEST(PrintFile, AFileThatCannotBeWrittenIsSaidBeforeAnythingIsWritten)
{
    mfc::CWinApp app; // its settings, in memory
    std::vector<std::string> said;
    mfc::SetMessageBoxHandler([&said](mfc::MessageBoxRequest& request) {
        said.push_back(request.text);
        return mfc::IDOK;
    });
    mfc::SetPrintDialogRunner([](mfc::CPrintDialog&, QPrinter*) { return mfc::IDOK; });
    QTemporaryDir good;
    mfc::RememberPdfFolder(good.filePath(QStringLiteral("last.pdf")).toStdString());
    for (const Unwritable& target : UnwritableTargets()) {
        SCOPED_TRACE(target.name);
        if (!target.evenForTheSuperuser && ::geteuid() == 0)
            continue; // the superuser writes read-only files and folders
        QTemporaryDir folder;
        const QString path = target.make(folder.path());
        const QByteArray before = Read(path);
        const QStringList entries = Entries(folder.path());
        const std::string expected = mfc::NotWritableText(path.toStdString());
        EXPECT_FALSE(mfc::CanWriteFile(path.toStdString()));
        {
            mfc::CPrintFile file(path.toStdString());
            EXPECT_TRUE(file.IsFile());
            EXPECT_FALSE(file.IsReady());
            EXPECT_EQ(file.ErrorText(), expected);
            EXPECT_FALSE(file.Commit());
        }
        // The print loop of a view says it and prints nothing.
        said.clear();
        QPrinter printer(QPrinter::HighResolution);
        TextView view;
        mfc::CPrintInfo info;
        EXPECT_FALSE(mfc::PrintView(&view, &PdfPrinter(printer, path), info));
        EXPECT_EQ(said, std::vector<std::string>{expected});
        EXPECT_EQ(printer.outputFileName(), path);
        EXPECT_EQ(Read(path), before);
        EXPECT_EQ(Entries(folder.path()), entries);
        // The folder of the last good file stays the one offered.
        EXPECT_EQ(mfc::GetLastPdfFolder(), good.path().toStdString());
        // Put back what the test locked, so that the folder can go.
        QFile::setPermissions(folder.filePath(QStringLiteral("locked")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(mfc::NotWritableText("/x/a.pdf"),
              "File /x/a.pdf is not writable.\nPlease choose a different file name.");
    mfc::SetPrintDialogRunner({});
    mfc::SetMessageBoxHandler({});
}

// A job writes beside the old file: stopped, it leaves the old file byte for
// byte and nothing beside it; committed, its file takes the old one's place
// with the old one's permissions, and its folder is kept.
TEST(PrintFile, OnlyACommittedJobReplacesTheOldFile)
{
    mfc::CWinApp app;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    Write(path, kOldBytes);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                    QFileDevice::WriteUser | QFileDevice::ReadGroup);
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "stopped");
        QPrinter printer(QPrinter::HighResolution);
        PdfPrinter(printer, path);
        {
            mfc::CPrintFile file(printer);
            ASSERT_TRUE(file.IsReady());
            EXPECT_NE(file.WritePath(), path);
            EXPECT_EQ(QFileInfo(file.WritePath()).absolutePath(), QFileInfo(path).absolutePath());
            EXPECT_EQ(printer.outputFileName(), file.WritePath());
            QPainter painter(&printer);
            painter.drawText(100, 100, QStringLiteral("new page"));
            painter.end();
            // Until the job is committed the old file is all there is.
            EXPECT_EQ(Read(path), kOldBytes);
            if (commit) {
                EXPECT_TRUE(file.Commit());
            } else {
                EXPECT_EQ(file.CancelledText(),
                          "Printing was cancelled. " + path.toStdString() + " was left as it was.");
            }
        }
        EXPECT_EQ(printer.outputFileName(), path);
        EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("report.pdf")});
        if (commit) {
            EXPECT_TRUE(Read(path).startsWith("%PDF"));
            EXPECT_EQ(QFileInfo(path).permissions(), permissions);
            EXPECT_EQ(mfc::GetLastPdfFolder(), folder.path().toStdString());
        } else {
            EXPECT_EQ(Read(path), kOldBytes);
            EXPECT_TRUE(mfc::GetLastPdfFolder().empty());
        }
    }
    // A job onto paper has no file to look after.
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::NativeFormat);
    mfc::CPrintFile none(paper);
    EXPECT_FALSE(none.IsFile());
    EXPECT_TRUE(none.IsReady());
}

// A disk that runs out of room under a job: the cut-off file never takes the
// old one's place; the user is told which file and why, nothing is left
// beside it, and the folder of the last good file stays the one offered. The
// same for a file written whole from its bytes. With room, each job writes.
TEST(PrintFile, AFileCutOffByAFullDiskNeverReplacesTheOldOne)
{
    mfc::CWinApp app;
    std::vector<std::string> said;
    mfc::SetMessageBoxHandler([&said](mfc::MessageBoxRequest& request) {
        said.push_back(request.text);
        return mfc::IDOK;
    });
    mfc::SetPrintDialogRunner([](mfc::CPrintDialog&, QPrinter*) { return mfc::IDOK; });
    QTemporaryDir good;
    struct Job
    {
        const char* name;
        bool existed;
        std::function<bool(const QString& path)> run;
    };
    const std::vector<Job> jobs = {
        {"a view's print loop over an old file", true,
         [](const QString& path) {
             QPrinter printer(QPrinter::HighResolution);
             TextView view;
             mfc::CPrintInfo info;
             return mfc::PrintView(&view, &PdfPrinter(printer, path), info);
         }},
        {"a print job into a new file", false,
         [](const QString& path) {
             QPrinter printer(QPrinter::HighResolution);
             PdfPrinter(printer, path);
             return mfc::PrintIntoFile(printer, nullptr, [&printer] {
                 QPainter painter;
                 if (!painter.begin(&printer))
                     return false;
                 painter.drawText(100, 100, QStringLiteral("printed page"));
                 return painter.end();
             });
         }},
        {"bytes written over an old file", true,
         [&said](const QString& path) {
             std::string error;
             const bool written = win::WriteWholeFile(path.toStdString(), QByteArray(64 * 1024, 'x'), error);
             if (!written)
                 said.push_back(error);
             return written;
         }},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        if (job.existed)
            Write(path, kOldBytes);
        const QStringList entries = Entries(folder.path());
        mfc::RememberPdfFolder(good.filePath(QStringLiteral("last.pdf")).toStdString());
        said.clear();
        {
            ScopedFileSizeLimit limit(4096);
            ASSERT_TRUE(limit.IsSet());
            EXPECT_FALSE(job.run(path));
        }
        EXPECT_EQ(said, std::vector<std::string>{path.toStdString() +
                                                 " could not be written: the file is larger than the system "
                                                 "allows." +
                                                 (job.existed ? " The old file was left as it was." : "")});
        EXPECT_EQ(Entries(folder.path()), entries);
        EXPECT_EQ(Read(path), job.existed ? kOldBytes : QByteArray());
        EXPECT_EQ(mfc::GetLastPdfFolder(), good.path().toStdString());

        // With room the same job writes its file, larger than the limit was.
        said.clear();
        EXPECT_TRUE(job.run(path));
        EXPECT_TRUE(said.empty()) << said.front();
        EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("report.pdf")});
        EXPECT_GT(QFileInfo(path).size(), 4096);
    }
    mfc::SetPrintDialogRunner({});
    mfc::SetMessageBoxHandler({});
}

// A file written whole over a link replaces the file the link names, with
// that file's permissions; the link stays a link.
TEST(PrintFile, AFileWrittenOverALinkReplacesTheFileItNames)
{
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("real.txt"));
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    Write(real, kOldBytes);
    QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                    QFileDevice::WriteUser);
    const QFileDevice::Permissions permissions = QFileInfo(real).permissions();
    ASSERT_TRUE(QFile::link(real, link));
    std::string error;
    ASSERT_TRUE(win::WriteWholeFile(link.toStdString(), "new bytes", error)) << error;
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(real), QByteArray("new bytes"));
    EXPECT_EQ(QFileInfo(real).permissions(), permissions);
    EXPECT_EQ(Entries(folder.path()), (QStringList{QStringLiteral("link.txt"), QStringLiteral("real.txt")}));
}

// A PDF file is whole when it ends with "%%EOF" after a "startxref" that
// leads to its cross-reference and trailer; a file cut off anywhere is not.
TEST(PrintFile, OnlyAPdfWithItsEndIsWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("whole.pdf"));
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("a page"));
    }
    const QByteArray whole = Read(path);
    ASSERT_TRUE(whole.startsWith("%PDF"));
    const qsizetype startxref = whole.lastIndexOf("startxref");
    ASSERT_GT(startxref, 0);
    QByteArray elsewhere = whole;
    elsewhere.replace(startxref, whole.size() - startxref, "startxref\n9\n%%EOF\n");
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool isWhole;
    } cases[] = {
        {"whole", whole, true},
        {"without its last line feed", whole.left(whole.size() - 1), true},
        {"cut in its %%EOF", whole.left(whole.size() - 3), false},
        {"cut at its startxref", whole.left(startxref), false},
        {"cut at a page of the disk", whole.left(4096), false},
        {"empty", QByteArray(), false},
        {"its startxref leading elsewhere", elsewhere, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path, c.bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(win::IsWholePdf(file), c.isWhole);
    }
}

// The print dialog offers a PDF file in the folder the last one was written
// to whole, named after the document; a file the printer names, or no folder
// kept, leaves the printer alone.
TEST(PrintFile, ThePrintDialogOffersTheFileInTheLastGoodFolder)
{
    mfc::CWinApp app;
    QTemporaryDir last;
    QString offered;
    mfc::SetPrintDialogRunner([&offered](mfc::CPrintDialog&, QPrinter* printer) {
        offered = printer->outputFileName();
        return mfc::IDCANCEL;
    });
    struct Case
    {
        const char* name;
        bool folderKept;
        QString docName;
        QString fileName;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"nothing kept", false, QStringLiteral("Apple bowl"), QString(), QString()},
        {"the document's name", true, QStringLiteral("Apple bowl"), QString(),
         last.filePath(QStringLiteral("Apple bowl.pdf"))},
        {"no name at all", true, QString(), QString(), last.filePath(QStringLiteral("print.pdf"))},
        {"the file the printer names stays", true, QStringLiteral("Apple bowl"),
         QStringLiteral("/elsewhere/mine.pdf"), QStringLiteral("/elsewhere/mine.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.WriteProfileString("File Dialog Folders", "PDF",
                               c.folderKept ? last.path().toStdString() : std::string());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.fileName);
        printer.setDocName(c.docName);
        mfc::CPrintDialog dialog(false);
        offered = QStringLiteral("not asked");
        EXPECT_EQ(dialog.DoModal(&printer), mfc::IDCANCEL);
        EXPECT_EQ(offered, c.folderKept ? c.expected : c.fileName);
    }
    mfc::SetPrintDialogRunner({});
}

} // namespace
