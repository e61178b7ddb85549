/*
 * Asks for the pages, copies and report sections to print and turns the answers into print
 * settings. DoModal builds a CPrintReportWindow, runs it or hands it to an installed runner, and
 * reads its state once it has closed. Section ticks do not wait for OK: a change by the user goes
 * straight into the preferences, and the choice saved at opening is put back on Cancel. The view
 * counts the pages, and the last count is kept until the next recalculation resets it. A preview
 * leaves by its own route: the window closes unaccepted and a command reaches the view afterwards.
 */
#include "reports/framework/PrintReportDialog.h"

#include "app/FileDialog.h"
#include "app/UlvoDocument.h"
#include "app/UlvoView.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "printing/PrintProgress.h"
#include "printing/ReportSectionCatalogue.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/PDFPrinter.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportHandler.h"
#include "resources/resource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr int kRecipeDocument = 2;
constexpr int kBarGraphSection = 51;
constexpr int kMyPlateSection = 56;
const char* const kNoSelectedSections = "There are no selected report sections to print.";

// Null when the application's preferences are not a CPreferences object. The callers test for that
// and then skip storing, so the dialog still works but its section choice is not kept.
CPreferences* WritablePreferences()
{
    return dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences());
}

// Reads list 1 of the document type, the same list that the fill, store and cancel code writes. It
// comes back as a separate object, so a later store does not alter a choice taken earlier.
CReportSectionChoice WorkingChoice(int documentType)
{
    return ReportPreferences().GetReportSectionList(documentType, 1);
}

// The function-local static is created on first use, so a runner can be installed at any time
// without depending on static initialisation order. It stays empty until SetRunner is called, and
// DoModal tests for that.
CPrintReportDialog::Runner& InstalledRunner()
{
    static CPrintReportDialog::Runner runner;
    return runner;
}

CPrintReportDialog::PropertiesRunner& InstalledPropertiesRunner()
{
    static CPrintReportDialog::PropertiesRunner runner;
    return runner;
}

CPrintReportDialog::ProfileSelector& InstalledProfileSelector()
{
    static CPrintReportDialog::ProfileSelector selector;
    return selector;
}

// Idle and any state not named here both read "Ready", so the status line is never blank for a
// printer that was found.
QString PrinterStateText(QPrinter::PrinterState state)
{
    switch (state) {
    case QPrinter::Active:
        return QStringLiteral("Printing");
    case QPrinter::Aborted:
        return QStringLiteral("Aborted");
    case QPrinter::Error:
        return QStringLiteral("Error");
    case QPrinter::Idle:
    default:
        return QStringLiteral("Ready");
    }
}

// The text-to-integer reading of the page boxes: leading digits, 0 for none.
int LeadingNumber(const QString& text)
{
    return std::atoi(text.toStdString().c_str());
}

} // namespace

// Relies on the id that FillPrintSectionList puts under Qt::UserRole. The row must exist, since a
// null item would be dereferenced; callers loop from 0 to count() - 1.
int SectionIdOfItem(const QListWidget* list, int row)
{
    return list->item(row)->data(Qt::UserRole).toInt();
}

// Returns the raw preference value for the three sections that have one, and 1 for the others. The
// caller compares with 1, so a preference holding any other value leaves its section unticked.
int GetIngredientStatementCheck(int sectionId)
{
    const CPreferences& preferences = ReportPreferences();
    switch (sectionId) {
    case 33:
        return preferences.IncludeIngredientStmtRecipeItems;
    case 42:
        return preferences.IncludeIngredientStmtIngredientStmt;
    case 45:
        return preferences.IncludeIngredientStmtIngredientsByWgt;
    default:
        return 1;
    }
}

// Has two sources for the rows. A non-empty selection from the view decides which sections appear;
// a null or empty one falls through to the stored order and ticks.
void FillPrintSectionList(QListWidget* list, int documentType, const CLongVector* selected)
{
    list->clear();
    if (selected != nullptr && selected->GetCount() > 0) {
        // A view that chose its sections: exactly those, ticked as the
        // ingredient-statement preferences say, and the print list keeps
        // only the ticked ones selected.
        CReportSectionEntryList entries(documentType);
        GetReportInfoList(ReportPreferences(), 1, entries);
        for (int i = 0; i < entries.GetCount(); ++i) {
            CReportSectionEntry entry;
            if (!entries.GetAt(i, entry))
                continue;
            // Cleared first and set again only for a section the view chose. Sections outside the
            // view's choice are therefore stored as not selected, even if they were selected
            // before.
            entry.SetSelected(false);
            if (selected->HasKey(entry.GetId())) {
                const bool on = GetIngredientStatementCheck(entry.GetId()) == 1;
                auto* item = new QListWidgetItem(
                    QString::fromStdString(ReportSectionId2Text(documentType, entry.GetId())), list);
                item->setData(Qt::UserRole, entry.GetId());
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                entry.SetSelected(on);
            }
            // The entry is a local object, so the change to its selected state reaches the list
            // only when it is written back here.
            entries.SetById(entry.GetId(), entry);
        }
        if (CPreferences* preferences = WritablePreferences())
            SetReportInfoList(*preferences, documentType, 1, entries);
        return;
    }
    const CReportSectionChoice choice = WorkingChoice(documentType);
    // Sections hidden by the cost setting get no row. StoreSectionChecks goes by rows, so it
    // leaves the stored state of such a section as it was.
    const bool costs = ReportPreferences().ShowCost != 0;
    for (int i = 0; i < choice.Ordered.GetCount(); ++i) {
        const int id = choice.Ordered.GetAt(i);
        const bool on = choice.Selected.HasKey(id);
        const CReportSectionEntry entry(id, on, ReportSectionId2Text(documentType, id));
        if (IsHiddenReportSection(entry, costs))
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(entry.GetName()), list);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Starts from the stored entries and changes just those that have a row in the list. With sections
// 33, 42 and 45 stored and rows for 33 and 45, section 42 keeps its state.
void StoreSectionChecks(QListWidget* list, int documentType)
{
    CPreferences* preferences = WritablePreferences();
    if (preferences == nullptr)
        return;
    CReportSectionEntryList entries(documentType);
    GetReportInfoList(*preferences, 1, entries);
    for (int row = 0; row < list->count(); ++row) {
        CReportSectionEntry entry;
        if (entries.FindById(SectionIdOfItem(list, row), entry)) {
            entry.SetSelected(list->item(row)->checkState() == Qt::Checked);
            entries.SetById(entry.GetId(), entry);
        }
    }
    SetReportInfoList(*preferences, documentType, 1, entries);
}

// ---------------------------------------------------------------- window

CPrintReportWindow::CPrintReportWindow(IPrintReportView& view, mfc::CPrintInfo* info, bool printToPdf,
                                       bool previewButton, QPrinter* printer, QWidget* parent)
    : QDialog(parent), m_view(view), m_info(info), m_printer(printer), m_hasSections(view.HasSectionList())
{
    setObjectName(m_hasSections ? QStringLiteral("IDD_PRINT_REPORT_SECTIONS")
                                : QStringLiteral("IDD_PRINT_REPORT"));
    setWindowTitle(m_hasSections ? QStringLiteral("Print Report Sections") : QStringLiteral("Print Report"));
    auto* layout = new QVBoxLayout(this);

    auto* printerGroup = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerLayout = new QVBoxLayout(printerGroup);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), printerGroup);
    m_printerBox = new QComboBox(printerGroup);
    m_printerBox->setObjectName(QStringLiteral("IDC_PRD_PRINTER"));
    nameLabel->setBuddy(m_printerBox);
    // Without a native printer the box holds a single descriptive line instead of printer names.
    // The file name is added when the printer already has one.
    if (printToPdf || printer == nullptr || printer->outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer != nullptr ? printer->outputFileName() : QString();
        m_printerBox->addItem(file.isEmpty() ? QStringLiteral("PDF file")
                                             : QStringLiteral("PDF file: ") + file);
    } else {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        for (const QString& name : names)
            m_printerBox->addItem(name);
        // findText gives -1 when the printer's name is not among the installed ones; the box then
        // stays on its first entry.
        const int current = m_printerBox->findText(printer->printerName());
        if (current >= 0)
            m_printerBox->setCurrentIndex(current);
        if (names.isEmpty())
            m_printerBox->addItem(QStringLiteral("(no printer)"));
    }
    // The PDF file stays the job's printer.
    m_printerBox->setEnabled(!printToPdf);
    m_properties = new QPushButton(QStringLiteral("&Properties"), printerGroup);
    KORVANA_SET_ID(m_properties, IDC_PRD_PROPERTIES);
    m_properties->setEnabled(!printToPdf && printer != nullptr);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_printerBox, 1);
    nameRow->addWidget(m_properties);
    printerLayout->addLayout(nameRow);
    auto* statusRow = new QHBoxLayout;
    auto* status = new QFormLayout;
    const auto statusLine = [&](const char* caption, int id, const char* name) {
        auto* value = new QLabel(printerGroup);
        mfc::SetDlgCtrlID(value, id, name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        status->addRow(QString::fromUtf8(caption), value);
        return value;
    };
    m_status = statusLine("Status:", IDC_PRD_STATUS, "IDC_PRD_STATUS");
    m_type = statusLine("Type:", IDC_PRD_TYPE, "IDC_PRD_TYPE");
    m_where = statusLine("Where:", IDC_PRD_WHERE, "IDC_PRD_WHERE");
    m_comment = statusLine("Comment:", IDC_PRD_COMMENT, "IDC_PRD_COMMENT");
    statusRow->addLayout(status, 1);
    m_printToFile = new QCheckBox(QStringLiteral("Print to fi&le"), printerGroup);
    KORVANA_SET_ID(m_printToFile, IDC_PRD_PRINT_TO_FILE);
    // A PDF job already goes to its file.
    m_printToFile->setEnabled(!printToPdf && printer != nullptr);
    // A PDF printer (no printer installed, or a PDF file chosen in Print
    // Setup) prints to the file asked for on OK, never over an old one
    // unasked.
    if (!printToPdf && printer != nullptr && printer->outputFormat() == QPrinter::PdfFormat) {
        m_printToFile->setChecked(true);
        m_printToFile->setEnabled(false);
    }
    statusRow->addWidget(m_printToFile, 0, Qt::AlignBottom);
    printerLayout->addLayout(statusRow);
    layout->addWidget(printerGroup);

    auto* row = new QHBoxLayout;
    auto* rangeGroup = new QGroupBox(QStringLiteral("Print range"), this);
    auto* rangeLayout = new QGridLayout(rangeGroup);
    m_all = new QRadioButton(QStringLiteral("&All"), rangeGroup);
    m_all->setObjectName(QStringLiteral("IDC_PRD_RANGE_ALL"));
    m_pages = new QRadioButton(QStringLiteral("Pa&ges"), rangeGroup);
    m_pages->setObjectName(QStringLiteral("IDC_PRD_RANGE_PAGES"));
    m_selection = new QRadioButton(QStringLiteral("&Selection"), rangeGroup);
    m_selection->setObjectName(QStringLiteral("IDC_PRD_RANGE_SELECTION"));
    // The Selection choice is disabled in both layouts and is shown only in the one without a
    // section list, so a user cannot pick it.
    m_selection->setVisible(!m_hasSections);
    m_selection->setEnabled(false);
    m_from = new QLineEdit(QStringLiteral("1"), rangeGroup);
    m_from->setObjectName(QStringLiteral("IDC_PRD_FROM"));
    // 65535 stands for an open end: CountPagesToPrint does not take it as a known last page, and
    // DoModal uses the same number when the box gives 0.
    m_to = new QLineEdit(QStringLiteral("65535"), rangeGroup);
    m_to->setObjectName(QStringLiteral("IDC_PRD_TO"));
    for (QLineEdit* box : {m_from, m_to}) {
        // The validator limits typing but still lets a box be empty, and text set by the program
        // bypasses it. The readers therefore turn an empty box into 0 themselves.
        box->setValidator(new QIntValidator(0, 65535, box));
        box->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    }
    auto* fromLabel = new QLabel(QStringLiteral("&from:"), rangeGroup);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("&to:"), rangeGroup);
    toLabel->setBuddy(m_to);
    rangeLayout->addWidget(m_all, 0, 0, 1, 5);
    rangeLayout->addWidget(m_pages, 1, 0);
    rangeLayout->addWidget(fromLabel, 1, 1);
    rangeLayout->addWidget(m_from, 1, 2);
    rangeLayout->addWidget(toLabel, 1, 3);
    rangeLayout->addWidget(m_to, 1, 4);
    rangeLayout->addWidget(m_selection, 2, 0, 1, 5);
    // Setting the button from code does not emit clicked, so opening the window does not start a
    // page count.
    m_pages->setChecked(true);
    row->addWidget(rangeGroup);

    auto* copiesGroup = new QGroupBox(QStringLiteral("Copies"), this);
    auto* copiesLayout = new QGridLayout(copiesGroup);
    auto* copiesLabel = new QLabel(QStringLiteral("Number of &copies:"), copiesGroup);
    m_copies = new QSpinBox(copiesGroup);
    m_copies->setObjectName(QStringLiteral("IDC_PRD_COPIES"));
    m_copies->setRange(1, 999);
    // A copy count below 1 is raised to 1, the lowest value the spin box accepts.
    m_copies->setValue(printer != nullptr ? std::max(1, printer->copyCount()) : 1);
    copiesLabel->setBuddy(m_copies);
    m_collate = new QCheckBox(QStringLiteral("C&ollate"), copiesGroup);
    m_collate->setObjectName(QStringLiteral("IDC_PRD_COLLATE"));
    copiesLayout->addWidget(copiesLabel, 0, 0);
    copiesLayout->addWidget(m_copies, 0, 1);
    copiesLayout->addWidget(m_collate, 1, 1);
    row->addWidget(copiesGroup);
    layout->addLayout(row);

    if (m_hasSections) {
        auto* header = new QHBoxLayout;
        m_selectAll = new QCheckBox(this);
        m_selectAll->setObjectName(QStringLiteral("IDC_PRD_SELECT_ALL"));
        m_selectAll->setToolTip(QStringLiteral("Select all report sections"));
        header->addWidget(m_selectAll);
        header->addWidget(new QLabel(QStringLiteral("Select Report Sections to Print:"), this), 1);
        layout->addLayout(header);
        m_sections = new QListWidget(this);
        m_sections->setObjectName(QStringLiteral("IDC_PRD_SECTIONS"));
        layout->addWidget(m_sections, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    m_preview = new QPushButton(QStringLiteral("Print Preview"), this);
    m_preview->setObjectName(QStringLiteral("IDC_PRD_PREVIEW"));
    m_preview->setVisible(previewButton);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addSpacing(fontMetrics().averageCharWidth() * 4);
    buttons->addWidget(m_preview);
    layout->addLayout(buttons);

    if (m_hasSections) {
        // Taken before the list is filled, because FillPrintSectionList can itself store a new
        // selection. OnCancel writes this copy back.
        m_saved = WorkingChoice(m_view.GetDocumentType());
        m_filling = true;
        m_view.FillSectionList(m_sections);
        m_filling = false;
        CheckProfileSections();
        // itemChanged also fires when code sets a tick, so the flag keeps program changes from
        // storing and recounting for every row. Connecting after the fill keeps the first rows
        // quiet as well.
        connect(m_sections, &QListWidget::itemChanged, this, [this] {
            if (!m_filling)
                OnSectionCheckChanged();
        });
        connect(m_selectAll, &QCheckBox::clicked, this, [this] { OnSelectAllSections(); });
    }
    connect(m_pages, &QRadioButton::clicked, this, [this] { CalculatePages(); });
    // The name goes to the printer only for native output and only if it is an installed printer;
    // the "(no printer)" line never becomes a printer name. The status and the page count follow
    // the new printer.
    connect(m_printerBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_printer != nullptr && m_printer->outputFormat() == QPrinter::NativeFormat &&
            QPrinterInfo::availablePrinterNames().contains(m_printerBox->currentText()))
            m_printer->setPrinterName(m_printerBox->currentText());
        UpdatePrinterStatus();
        CalculatePages();
    });
    connect(m_properties, &QPushButton::clicked, this, [this] { OnProperties(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { OnPrintPreview(); });
    UpdatePrinterStatus();
    UpdateButtons();
}

void CPrintReportWindow::UpdatePrinterStatus()
{
    // A PDF job has no device to ask, so fixed texts and the output file are shown. A missing
    // printer is treated the same way, with an empty file name.
    if (m_printer == nullptr || m_printer->outputFormat() == QPrinter::PdfFormat) {
        const QString file = m_printer != nullptr ? m_printer->outputFileName() : QString();
        m_status->setText(QStringLiteral("Ready"));
        m_type->setText(QStringLiteral("PDF file"));
        m_where->setText(file);
        m_comment->clear();
        return;
    }
    // The lookup goes by the name shown in the box, not by the printer object. A name unknown to
    // the system gives a null info, and the old details are cleared so that they do not appear to
    // belong to it.
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printerBox->currentText());
    if (info.isNull()) {
        m_status->setText(QStringLiteral("Not available"));
        m_type->clear();
        m_where->clear();
        m_comment->clear();
        return;
    }
    m_status->setText(PrinterStateText(info.state()));
    m_type->setText(info.makeAndModel());
    m_where->setText(info.location());
    m_comment->setText(info.description());
}

void CPrintReportWindow::OnProperties()
{
    if (m_printer == nullptr)
        return;
    m_propertiesPending = true;
    int result = QDialog::Rejected;
    // An installed runner replaces the page setup dialog and must answer with QDialog codes,
    // because only Accepted leads to a new page count.
    if (InstalledPropertiesRunner()) {
        result = InstalledPropertiesRunner()(*m_printer, this);
    } else {
        QPageSetupDialog setup(m_printer, this);
        result = setup.exec();
    }
    // The paper or its orientation may have changed: the pages follow once.
    if (result == QDialog::Accepted)
        CalculatePages();
    m_propertiesPending = false;
}

// 1 is a page range, 2 the selection and 0 all pages. The other methods and DoModal test for 1 and
// treat the rest as the whole report.
int CPrintReportWindow::GetRangeChoice() const
{
    return m_pages->isChecked() ? 1 : m_selection->isChecked() ? 2 : 0;
}

// A negative number is raised to 0 before the cast, which would otherwise turn -1 into a huge page
// number. An empty box gives 0, and DoModal makes that page 1.
unsigned CPrintReportWindow::GetFromPage() const
{
    return static_cast<unsigned>(std::max(0, LeadingNumber(m_from->text())));
}

unsigned CPrintReportWindow::GetToPage() const
{
    return static_cast<unsigned>(std::max(0, LeadingNumber(m_to->text())));
}

int CPrintReportWindow::GetCopies() const
{
    return m_copies->value();
}

// Looks at the stored choice, not at the ticks in the list, which is why OnOK stores the ticks
// before asking. A window without sections passes at once.
bool CPrintReportWindow::HasSelectedSection() const
{
    if (!m_hasSections)
        return true;
    return WorkingChoice(m_view.GetDocumentType()).Selected.GetCount() > 0;
}

// OK and Print Preview need at least one ticked row; a window without a section list keeps both
// enabled.
void CPrintReportWindow::UpdateButtons()
{
    bool ticked = true;
    if (m_hasSections) {
        ticked = false;
        for (int row = 0; row < m_sections->count(); ++row)
            ticked = ticked || m_sections->item(row)->checkState() == Qt::Checked;
    }
    m_ok->setEnabled(ticked);
    m_preview->setEnabled(ticked);
}

// Applies to recipes only: the bar graph and MyPlate sections need a compare profile. A ticked one
// without a profile is offered the selector or a message, and is unticked if there is still no
// profile.
void CPrintReportWindow::CheckProfileSections()
{
    if (!m_hasSections || m_view.GetDocumentType() != kRecipeDocument)
        return;
    CDocumentReportHandler* handler = m_view.GetDocumentReportHandler();
    auto* recipeHandler = handler != nullptr
                              ? dynamic_cast<CReportRecipeDocumentHandler*>(handler->GetDocumentHandler())
                              : nullptr;
    auto* recipe = recipeHandler != nullptr ? dynamic_cast<CRecipe*>(recipeHandler->GetRecipe()) : nullptr;
    for (int row = 0; row < m_sections->count(); ++row) {
        const int id = SectionIdOfItem(m_sections, row);
        if ((id != kBarGraphSection && id != kMyPlateSection) ||
            m_sections->item(row)->checkState() != Qt::Checked)
            continue;
        // GetCompareType returns its kind through this variable. The value is not used here; the
        // true or false result alone decides whether the tick may stay.
        int kind = 0;
        if (recipe != nullptr && recipe->GetCompareType(kind))
            continue;
        // The profile is chosen on the recipe's Compare To page, which the
        // application opens; without that the user is only told.
        const CPrintReportDialog::ProfileSelector& select = CPrintReportDialog::GetProfileSelector();
        auto* document = dynamic_cast<CBaseFoodDocument*>(recipeHandler->GetDocument());
        const std::string message =
            "You must select a profile to view the Bar Graph and/or the MyPlate report.";
        if (select && document != nullptr) {
            if (mfc::AfxMessageBox(message + " Would you like to select a profile?",
                                   mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) == mfc::IDYES &&
                select(*document)) {
                // The selector works on the document, so the recipe is fetched again from the
                // handler instead of trusting the earlier pointer, and the profile is tested once
                // more. Answering yes without ending up with a profile still unticks the row.
                recipe = dynamic_cast<CRecipe*>(recipeHandler->GetRecipe());
                if (recipe != nullptr && recipe->GetCompareType(kind))
                    continue;
            }
        } else {
            mfc::AfxMessageBox(message, mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
        }
        // Unticking fires itemChanged, which would lead back through OnSectionCheckChanged into
        // this method. The former flag value is restored rather than set to false, so a caller
        // that is itself filling stays protected.
        const bool filling = m_filling;
        m_filling = true;
        m_sections->item(row)->setCheckState(Qt::Unchecked);
        m_filling = filling;
        return;
    }
}

void CPrintReportWindow::OnSectionCheckChanged()
{
    // Runs first because it may untick a row; storing before it would save a section that is about
    // to be refused. The buttons come last, so they reflect the final ticks.
    CheckProfileSections();
    StoreSectionChecks(m_sections, m_view.GetDocumentType());
    CalculatePages();
    UpdateButtons();
}

void CPrintReportWindow::OnSelectAllSections()
{
    const bool on = m_selectAll->isChecked();
    // The flag holds back the handler while the rows change, so ten sections cause one store and
    // one page count at the end instead of ten.
    m_filling = true;
    for (int row = 0; row < m_sections->count(); ++row)
        m_sections->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    OnSectionCheckChanged();
}

unsigned CPrintReportWindow::CountPages(std::string& from, std::string& to)
{
    // Without print info there is nothing to count for, and 0 is returned. Callers that can do
    // without a count test for this case before calling.
    if (m_info == nullptr)
        return 0;
    // A long report takes a while to lay out: the window shows the page it
    // has reached, keeps its size and is drawn, and Cancel stops the count.
    CPageCountProgress progress("Calculating Pages from: and to: values.", this);
    progress.SetText("Calculating pages.");
    // A separate print info is used for the count, so the one belonging to the real job is left
    // alone. The view receives from and to by reference and may change them.
    mfc::CPrintInfo count;
    count.m_pPrinter = m_printer;
    const unsigned pages = m_view.CalculatePageRange(count, from, to, &progress);
    m_pageCount = pages;
    return pages;
}

// Returns false only when a page range was counted and gave 0 pages. For a range the corrected
// limits go back into the boxes; otherwise the boxes are reset to 1 and empty, and All is checked.
bool CPrintReportWindow::CalculatePages()
{
    // Dropped before anything else, so a failed or cancelled count cannot leave an outdated number
    // for CountPagesToPrint to accept.
    m_pageCount = 0;
    bool counted = true;
    if (GetRangeChoice() == 1) {
        if (m_info == nullptr)
            return true;
        std::string from = m_from->text().toStdString();
        std::string to = m_to->text().toStdString();
        counted = CountPages(from, to) > 0;
        if (counted) {
            m_from->setText(QString::fromStdString(from));
            m_to->setText(QString::fromStdString(to));
        }
    } else {
        m_from->setText(QStringLiteral("1"));
        m_to->clear();
        m_all->setChecked(true);
    }
    m_propertiesPending = false;
    return counted;
}

bool CPrintReportWindow::CountPagesToPrint()
{
    // A count still valid from an earlier calculation is used again, which saves laying out a long
    // report a second time on OK.
    if (m_pageCount > 0 || m_info == nullptr)
        return true;
    // A range that names its last page says how many pages print.
    if (GetRangeChoice() == 1 && GetToPage() > 0 && GetToPage() < 65535)
        return true;
    if (GetRangeChoice() == 1)
        return CalculatePages();
    // For all pages the count runs on local limits, and the range boxes are not touched.
    std::string from = "1";
    std::string to;
    return CountPages(from, to) > 0;
}

void CPrintReportWindow::OnOK()
{
    if (m_hasSections) {
        // Stored first because HasSelectedSection reads the preferences. With nothing selected the
        // warning is shown and the window stays open.
        StoreSectionChecks(m_sections, m_view.GetDocumentType());
        if (!HasSelectedSection()) {
            mfc::AfxMessageBox(kNoSelectedSections, mfc::MB_OK | mfc::MB_ICONWARNING, this);
            return;
        }
    }
    if (m_printToFile->isChecked()) {
        auto* ulvoView = dynamic_cast<CUlvoView*>(m_view.GetView());
        CFileDialog file(false, "pdf", ulvoView != nullptr ? ulvoView->GetDocumentTitle() : std::string(),
                         OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", this);
        file.m_ofn.lpstrTitle = "Print to File";
        file.RememberFolderOf(kPdfFileKind);
        // Without a file the dialog stays.
        if (file.DoModal() != mfc::IDOK || file.GetPathName().empty())
            return;
        // Kept before the pages are counted. If that count is then cancelled the window stays
        // open, and the next OK asks for the file again while the box is ticked.
        m_printFile = file.GetPathName();
    }
    // The pages are counted before they print, so that the print can say
    // how far it is; a count the user cancels leaves the dialog open.
    if (!CountPagesToPrint())
        return;
    // DoModal requires this flag as well as the Accepted result, so a runner that merely returns
    // Accepted without going through OnOK does not start a print.
    m_accepted = true;
    accept();
}

void CPrintReportWindow::OnPrintPreview()
{
    if (m_hasSections && !HasSelectedSection()) {
        mfc::AfxMessageBox(kNoSelectedSections, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    // The range is handed to the view now, because a preview ends DoModal before it fills in the
    // page numbers. For all pages the view's range is not set here.
    if (GetRangeChoice() == 1)
        m_view.SetPageRange(LeadingNumber(m_from->text()), LeadingNumber(m_to->text()));
    if (m_hasSections)
        StoreSectionChecks(m_sections, m_view.GetDocumentType());
    // Set before closing: done(0) gives the same result as a rejected dialog, and this flag is
    // what lets DoModal tell a preview from a cancel.
    m_previewRequested = true;
    done(0);
}

void CPrintReportWindow::OnCancel()
{
    if (m_hasSections) {
        // Undoes the ticks already stored while the window was open by writing back the choice
        // saved in the constructor.
        if (CPreferences* preferences = WritablePreferences())
            preferences->SetReportSectionList(m_view.GetDocumentType(), 1, m_saved);
    }
    QDialog::reject();
}

// ---------------------------------------------------------------- dialog

CPrintReportDialog::CPrintReportDialog(IPrintReportView& view, bool printToPdf, unsigned flags,
                                       QWidget* parent)
    : mfc::CPrintDialog(false, flags, parent), m_view(&view), m_printToPdf(printToPdf ? 1 : 0)
{
}

// The copy holds the same view pointer, so the view must outlive both dialogs.
std::unique_ptr<mfc::CPrintDialog> CPrintReportDialog::Clone() const
{
    return std::make_unique<CPrintReportDialog>(*this);
}

// Applies to every later DoModal in the process, not to one dialog. Passing an empty runner brings
// back the normal modal window.
void CPrintReportDialog::SetRunner(Runner runner)
{
    InstalledRunner() = std::move(runner);
}

void CPrintReportDialog::SetPropertiesRunner(PropertiesRunner runner)
{
    InstalledPropertiesRunner() = std::move(runner);
}

void CPrintReportDialog::InstallProfileSelector(ProfileSelector selector)
{
    InstalledProfileSelector() = std::move(selector);
}

// Gives a reference to the installed selector, which may be empty. CheckProfileSections tests it
// before calling and shows a plain message when there is none.
const CPrintReportDialog::ProfileSelector& CPrintReportDialog::GetProfileSelector()
{
    return InstalledProfileSelector();
}

int CPrintReportDialog::DoModal(QPrinter* printer)
{
    // A printer is required because its copy count is set at the end; without one the answer is a
    // cancel and no window is built.
    if (printer == nullptr)
        return mfc::IDCANCEL;
    CPrintReportWindow window(*m_view, m_info, m_printToPdf != 0, m_previewButton != 0, printer,
                              m_pParentWnd);
    int result = 0;
    if (InstalledRunner())
        result = InstalledRunner()(window);
    else
        result = window.exec();
    if (window.IsPreviewRequested()) {
        // The preview starts once the dialog is gone.
        mfc::CView* view = m_view->GetView();
        // A zero timer fires when control returns to the event loop, after this function's window
        // has been destroyed. The lambda captures just the view pointer, so the view must still
        // exist by then.
        QTimer::singleShot(
            0, view, [view] { view->OnCmdMsg(ID_REPORT_PRINT_PREVIEW, mfc::CmdMsg::Execute, nullptr); });
        return mfc::IDCANCEL;
    }
    if (result != QDialog::Accepted || !window.IsAccepted())
        return mfc::IDCANCEL;
    if (window.GetRangeChoice() == 1) {
        // The flag and the page numbers are set together; the other branch clears the flag, so
        // page numbers left from an earlier run are not taken for a range.
        m_pd.Flags = (m_pd.Flags & ~mfc::PD_SELECTION) | mfc::PD_PAGENUMS;
        // Pages start at 1 and an end of 0 means open: two empty boxes give 1 to 65535, while 3
        // and 7 are passed on unchanged.
        m_pd.nFromPage = std::max(1u, window.GetFromPage());
        m_pd.nToPage = window.GetToPage() == 0 ? 65535 : window.GetToPage();
    } else {
        m_pd.Flags &= ~(mfc::PD_PAGENUMS | mfc::PD_SELECTION);
    }
    // The file name decides the print-to-file flag in both directions, so a flag left from an
    // earlier run is cleared when no file was chosen.
    m_printFile = window.GetPrintFileName();
    m_pageCount = window.GetPageCount();
    if (m_printFile.empty())
        m_pd.Flags &= ~mfc::PD_PRINTTOFILE;
    else
        m_pd.Flags |= mfc::PD_PRINTTOFILE;
    m_pd.nCopies = static_cast<unsigned>(window.GetCopies());
    // The copy count goes into the dialog data and the printer object alike, so both carry the
    // same number.
    printer->setCopyCount(window.GetCopies());
    return mfc::IDOK;
}
