#pragma once
// The print dialog in the class library's terms: a settings record (flags,
// page range, copies) that a print job's information carries and that can be
// copied with it; DoModal shows the system's print dialog configured from the
// record onto a printer and reads the choices back.
//
// Tests (and scripted runs) install a runner instead of the dialog: it gets
// the record and the printer and answers IDOK or IDCANCEL.

#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace mfc {

// Flags of the print dialog.
constexpr unsigned PD_ALLPAGES = 0x00000000;
constexpr unsigned PD_SELECTION = 0x00000001;
constexpr unsigned PD_PAGENUMS = 0x00000002;
constexpr unsigned PD_NOSELECTION = 0x00000004;
constexpr unsigned PD_NOPAGENUMS = 0x00000008;
constexpr unsigned PD_COLLATE = 0x00000010;
constexpr unsigned PD_PRINTTOFILE = 0x00000020;
constexpr unsigned PD_PRINTSETUP = 0x00000040;
constexpr unsigned PD_RETURNDC = 0x00000100;
constexpr unsigned PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr unsigned PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr unsigned PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLG
{
    unsigned Flags = PD_ALLPAGES;
    unsigned nFromPage = 1;
    unsigned nToPage = 1;
    unsigned nMinPage = 1;
    unsigned nMaxPage = 1;
    unsigned nCopies = 1;
};

class CPrintDialog
{
public:
    // A print-setup dialog chooses the printer, its paper and orientation;
    // the others also the range.
    explicit CPrintDialog(bool printSetupOnly,
                          unsigned flags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS |
                                           PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          QWidget* parent = nullptr);
    virtual ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = default;
    CPrintDialog& operator=(const CPrintDialog&) = default;

    // A copy of the same class (a print settings template is copied whole).
    virtual std::unique_ptr<CPrintDialog> Clone() const;

    // Shows the dialog for the printer: IDOK (the choices are in the record and
    // on the printer) or IDCANCEL.
    virtual int DoModal(QPrinter* printer);

    bool PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    bool PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    bool PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    bool PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    unsigned GetFromPage() const { return m_pd.nFromPage; }
    unsigned GetToPage() const { return m_pd.nToPage; }
    unsigned GetCopies() const { return m_pd.nCopies; }
    bool IsPrintSetupOnly() const { return m_bPrintSetupOnly; }

    // The system dialog's options from the record (tested without showing it).
    void ConfigureDialog(QPrintDialog& dialog) const;
    // The record from the system dialog after it was accepted.
    void ReadDialog(const QPrintDialog& dialog);

    PRINTDLG m_pd;

protected:
    bool m_bPrintSetupOnly;
    QWidget* m_pParentWnd;
};

using PrintDialogRunner = std::function<int(CPrintDialog& dialog, QPrinter* printer)>;
// Installs the runner (an empty one restores the system dialog).
void SetPrintDialogRunner(PrintDialogRunner runner);

} // namespace mfc
