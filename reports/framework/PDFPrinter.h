#pragma once
// Print to PDF: for one print job the report printer becomes a PDF file the
// user names, keeping the paper and orientation the printer had; the job is
// then printed the ordinary way, and afterwards the printer is what it was
// before. Every printable view owns one.

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <memory>
#include <string>

class QWidget;

namespace mfc {
struct CPrintInfo;
} // namespace mfc

// The printer report jobs print on: the application's printer, so the paper
// and orientation chosen in Print Setup hold for the reports, and the
// user's choice of printer in a report's print dialog stays for the next job.
QPrinter& ReportJobPrinter();

class CPDFPrinter
{
public:
    CPDFPrinter() = default;
    virtual ~CPDFPrinter();
    CPDFPrinter(const CPDFPrinter&) = delete;
    CPDFPrinter& operator=(const CPDFPrinter&) = delete;

    // Always available: the PDF file is written by the program itself.
    bool Initialize() { return true; }
    void SetPrintToPDF(bool on) { m_printToPDF = on ? 1 : 0; }
    bool IsPrintToPDF() const { return m_printToPDF != 0; }

    // Asks for the file (the title made a file name, "-" for each character a
    // file name cannot hold) and gives the job a PDF printer of that file
    // with the paper and orientation of the job's printer (the info's, else
    // the report printer), which itself stays untouched. 1 to go on, 0 when
    // the user cancelled (nothing changed).
    int PreparePDFPrint(QWidget* view, mfc::CPrintInfo& info, const std::string& title);
    // The job's printer is the one it had before PreparePDFPrint again;
    // nothing when not prepared. The PDF printer lives on until the next
    // job, as the job may still be finishing its file on it.
    void RestorePrinter();
    bool IsPrepared() const { return m_info != nullptr; }
    // The file of the last prepared job.
    const std::string& GetFilePath() const { return m_path; }

    // The suggested file name of a title.
    static std::string SuggestedFileName(const std::string& title);

private:
    int m_printToPDF = 0;
    mfc::CPrintInfo* m_info = nullptr;
    QPrinter* m_previous = nullptr;
    std::unique_ptr<QPrinter> m_pdf;
    std::string m_path;
};
