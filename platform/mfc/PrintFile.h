#pragma once
// The PDF file of a print job. A job never writes over the file it names:
// it writes a new file beside it, and only a job that ended whole puts that
// file in the old one's place, so that a job cancelled or failed halfway
// leaves the file the user had exactly as it was; so does a job whose file
// could not be written whole (a full disk). A file that cannot be
// written is said at once, in the words of the system's print dialog, and
// the folder of the last file written whole is where the next job's file is
// offered.

#include <QString>

#include <functional>
#include <string>

class QPrinter;
class QWidget;

namespace mfc {

// "File <path> is not writable.\nPlease choose a different file name."
std::string NotWritableText(const std::string& path);
// What a cancelled job did to its file: the file there was is left as it
// was, or no file was written (no path: a job onto paper).
std::string CancelledPrintText(const std::string& path, bool existed);
// True when a file can be written at the path: its folder takes new files
// and the path is not a folder, nor a file one may not write.
bool CanWriteFile(const std::string& path);

// The folder of the last PDF file a job wrote whole (kept in the program's
// settings); empty when none is kept, it is gone, or no program runs.
std::string GetLastPdfFolder();
// Keeps the folder of a PDF file a job wrote whole.
void RememberPdfFolder(const std::string& filePath);
// A PDF printer that names no file yet offers one in the last good folder,
// named after the document (else "print.pdf"), rather than the system
// dialog's file in the home folder. A file the printer names (chosen in
// Print Setup) stays; nothing changes for a printer that prints on paper or
// when no folder is kept.
void OfferPdfFileInLastFolder(QPrinter& printer);

class CPrintFile
{
public:
    // The job of a printer: when it prints into a PDF file, the printer
    // writes the file beside it until the job is committed or this ends.
    explicit CPrintFile(QPrinter& printer);
    // The job of a PDF writer made for WritePath().
    explicit CPrintFile(const std::string& path);
    // A job not committed leaves the old file and nothing beside it; the
    // printer names its file again.
    ~CPrintFile();
    CPrintFile(const CPrintFile&) = delete;
    CPrintFile& operator=(const CPrintFile&) = delete;

    // False for a job onto paper: there is no file to look after.
    bool IsFile() const { return !m_target.isEmpty(); }
    // False when the file cannot be written (ErrorText says why); a job onto
    // paper is always ready.
    bool IsReady() const { return !IsFile() || !m_write.isEmpty(); }
    // Where the job writes.
    const QString& WritePath() const { return m_write; }
    std::string GetTarget() const { return m_target.toStdString(); }
    // The job came to its end (ended: its painter ended without a fault):
    // its file, once it is on the disk and ends as a whole PDF, takes the old
    // one's place and its folder is kept for the next. False when it could
    // not (a full disk): the file beside is gone, the old one and the folder
    // kept stay as they were, and ErrorText names the file and why.
    bool Commit(bool ended = true);
    // The job stopped before its end: the file beside is removed now.
    void Discard();
    const std::string& ErrorText() const { return m_error; }
    // What a job the user cancelled did to the file, to be said.
    std::string CancelledText() const;

    // Says the error in a message box; the job answers false.
    bool ReportError(QWidget* parent) const;

private:
    void Open();

    QPrinter* m_printer = nullptr;
    QString m_target;
    QString m_write;
    bool m_existed = false;
    bool m_committed = false;
    std::string m_error;
};

// Runs a print job onto the printer: a PDF file is written beside the old
// one and takes its place only when the job answers true; a file that cannot
// be written is said and the job does not run. Answers the job's answer.
bool PrintIntoFile(QPrinter& printer, QWidget* parent, const std::function<bool()>& job);

// True while a print preview draws its pages onto the printer; false when
// the preview's own Print sends them to the printer (or its file).
bool IsPreviewPass(const QPrinter& printer);

} // namespace mfc
