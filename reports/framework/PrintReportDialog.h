#pragma once
// The print dialog of every printable report view: printer, page range,
// copies, and for a document report the list of its sections with check
// boxes, so that the user chooses which sections are printed. Choosing
// "Pages" (or changing the printer or the ticked sections while it is
// chosen) lays the report out on the printer to show its real last page;
// Print Preview leaves the dialog for the preview with the same choices.
// Every change of a check is written into the preferences' working choice
// at once; Cancel puts back what the dialog found.

#include "foundation/types/LongVector.h"
#include "platform/mfc/PrintDialog.h"
#include "settings/Preferences.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class IPrintReportView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class CBaseFoodDocument;

namespace mfc {
struct CPrintInfo;
} // namespace mfc

// The sections of the document type's working choice that may be printed,
// in their order: title as text, id as item data, checked when selected.
// Given ids (a view that chose its sections) list exactly those sections,
// ticked by GetIngredientStatementCheck, and rewrite the print list with
// only the ticked ones selected.
void FillPrintSectionList(QListWidget* list, int documentType, const CLongVector* selected);
// The first tick of a chosen section in the print list: the recipe items,
// ingredient statement and ingredients-by-weight sections follow their
// ingredient-statement preferences; every other section is ticked (1).
int GetIngredientStatementCheck(int sectionId);
// The list's checks into the working choice of the document type; entries
// without an item keep their choice.
void StoreSectionChecks(QListWidget* list, int documentType);
// The id of a list item.
int SectionIdOfItem(const QListWidget* list, int row);

// The dialog's window.
class CPrintReportWindow : public QDialog
{
public:
    CPrintReportWindow(IPrintReportView& view, mfc::CPrintInfo* info, bool printToPdf, bool previewButton,
                       QPrinter* printer, QWidget* parent);

    // The handlers of the dialog's controls.
    void OnSectionCheckChanged();
    void OnSelectAllSections();
    // With "Pages" chosen: counts the pages (progress with Cancel) and shows
    // the range 1 to the last page; false when the user cancelled the count
    // (the boxes keep what they held). Otherwise the range is emptied.
    bool CalculatePages();
    void OnPrintPreview();
    void OnOK();
    void OnCancel();
    void UpdateButtons();

    // Properties (1025): the printer's page set-up; the pages are counted
    // again once it returns.
    void OnProperties();
    // The Status, Type, Where and Comment lines of the chosen printer.
    void UpdatePrinterStatus();
    // The file "Print to file" writes, asked on OK; empty otherwise.
    const std::string& GetPrintFileName() const { return m_printFile; }
    bool IsPropertiesPending() const { return m_propertiesPending; }

    bool IsAccepted() const { return m_accepted; }
    bool IsPreviewRequested() const { return m_previewRequested; }
    // 0 all, 1 pages, 2 selection.
    int GetRangeChoice() const;
    unsigned GetFromPage() const;
    unsigned GetToPage() const;
    int GetCopies() const;
    QListWidget* GetSectionList() const { return m_sections; }
    // The report's page count as last counted for the choices shown; 0
    // while they have not been counted.
    unsigned GetPageCount() const { return m_pageCount; }

protected:
    void reject() override { OnCancel(); }

private:
    bool HasSelectedSection() const;
    // Unticks Bar Graph and MyPlate of a recipe without a compare profile
    // (asking first); stops at the first item it unticks.
    void CheckProfileSections();
    // Counts the pages (progress with Cancel) into the out texts; the count,
    // 0 when cancelled.
    unsigned CountPages(std::string& from, std::string& to);
    // Before printing on OK: counts the pages unless the choices shown were
    // counted or name their last page; false when the user cancelled.
    bool CountPagesToPrint();

    IPrintReportView& m_view;
    mfc::CPrintInfo* m_info;
    QPrinter* m_printer;
    bool m_hasSections;
    bool m_accepted = false;
    bool m_previewRequested = false;
    bool m_filling = false;
    CReportSectionChoice m_saved;
    QComboBox* m_printerBox = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_pages = nullptr;
    QRadioButton* m_selection = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_collate = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QListWidget* m_sections = nullptr;
    QPushButton* m_properties = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_where = nullptr;
    QLabel* m_comment = nullptr;
    QCheckBox* m_printToFile = nullptr;
    bool m_propertiesPending = false;
    unsigned m_pageCount = 0;
    std::string m_printFile;
    QPushButton* m_ok = nullptr;
    QPushButton* m_preview = nullptr;
};

class CPrintReportDialog : public mfc::CPrintDialog
{
public:
    CPrintReportDialog(IPrintReportView& view, bool printToPdf, unsigned flags, QWidget* parent);

    std::unique_ptr<mfc::CPrintDialog> Clone() const override;
    // Shows the window; IDOK with the range, copies and printer chosen, or
    // IDCANCEL (also after Print Preview, which then starts the preview).
    int DoModal(QPrinter* printer) override;

    void SetPrintInfo(mfc::CPrintInfo* info) { m_info = info; }
    void SetPreviewButton(bool shown) { m_previewButton = shown ? 1 : 0; }
    bool IsPrintToPDF() const { return m_printToPdf != 0; }

    // Tests and scripted runs drive the window instead of the user: the
    // runner gets it shown-ready and answers as exec would.
    using Runner = std::function<int(CPrintReportWindow& window)>;
    static void SetRunner(Runner runner);
    // The printer's Properties dialog (QDialog's result); empty: the page set-up.
    using PropertiesRunner = std::function<int(QPrinter& printer, QWidget* parent)>;
    static void SetPropertiesRunner(PropertiesRunner runner);
    // How the application lets the user choose the recipe's comparison
    // profile (its editor on Compare To); true when the editor was OK'd.
    // Without one the dialog only says a profile is needed.
    using ProfileSelector = std::function<bool(CBaseFoodDocument& document)>;
    static void InstallProfileSelector(ProfileSelector selector);
    static const ProfileSelector& GetProfileSelector();

    // "Print to file" was ticked: the job goes to this PDF file instead.
    bool IsPrintToFile() const { return (m_pd.Flags & mfc::PD_PRINTTOFILE) != 0; }
    const std::string& GetPrintFileName() const { return m_printFile; }
    // The page count the dialog found before the job; 0 when not counted.
    unsigned GetPageCount() const { return m_pageCount; }

private:
    IPrintReportView* m_view;
    mfc::CPrintInfo* m_info = nullptr;
    int m_printToPdf;
    int m_previewButton = 1;
    unsigned m_pageCount = 0;
    std::string m_printFile;
};
