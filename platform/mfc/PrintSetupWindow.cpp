#include "platform/mfc/PrintSetupWindow.h"

#include "platform/mfc/AppPrinter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace mfc {
namespace {

// The papers a PDF file (or a printer that does not list its own) offers:
// the common office sizes of North America and of the ISO series.
std::vector<QPageSize> StandardSizes()
{
    std::vector<QPageSize> sizes;
    for (const QPageSize::PageSizeId id :
         {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid, QPageSize::A3,
          QPageSize::A4, QPageSize::A5, QPageSize::B5})
        sizes.emplace_back(id);
    return sizes;
}

} // namespace

QString CPrintSetupWindow::PdfFileEntry()
{
    return QStringLiteral("PDF file");
}

CPrintSetupWindow::CPrintSetupWindow(QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_printer(printer), m_chosenSize(printer.pageLayout().pageSize())
{
    setObjectName(QStringLiteral("IDD_PRINT_SETUP"));
    setWindowTitle(QStringLiteral("Print Setup"));
    auto* layout = new QVBoxLayout(this);

    auto* printerGroup = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerForm = new QFormLayout(printerGroup);
    m_printerBox = new QComboBox(printerGroup);
    m_printerBox->setObjectName(QStringLiteral("IDC_PRINT_SETUP_PRINTER"));
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    m_printerBox->addItems(installed);
    // A PDF file is always a destination: with no printer installed it is
    // the only one.
    m_printerBox->addItem(PdfFileEntry());
    m_printerBox->setCurrentIndex(
        printer.outputFormat() == QPrinter::PdfFormat || installed.isEmpty()
            ? m_printerBox->count() - 1
            : std::max(0, static_cast<int>(installed.indexOf(printer.printerName()))));
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), printerGroup);
    nameLabel->setBuddy(m_printerBox);
    printerForm->addRow(nameLabel, m_printerBox);
    m_type = new QLabel(printerGroup);
    m_type->setObjectName(QStringLiteral("IDC_PRINT_SETUP_TYPE"));
    printerForm->addRow(QStringLiteral("Type:"), m_type);
    m_where = new QLabel(printerGroup);
    m_where->setObjectName(QStringLiteral("IDC_PRINT_SETUP_WHERE"));
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    printerForm->addRow(QStringLiteral("Where:"), m_where);
    layout->addWidget(printerGroup);

    auto* row = new QHBoxLayout;
    auto* paperGroup = new QGroupBox(QStringLiteral("Paper"), this);
    auto* paperForm = new QFormLayout(paperGroup);
    m_paperBox = new QComboBox(paperGroup);
    m_paperBox->setObjectName(QStringLiteral("IDC_PRINT_SETUP_PAPER"));
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), paperGroup);
    sizeLabel->setBuddy(m_paperBox);
    paperForm->addRow(sizeLabel, m_paperBox);
    row->addWidget(paperGroup, 1);

    auto* orientationGroup = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* orientationLayout = new QVBoxLayout(orientationGroup);
    m_portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientationGroup);
    m_portrait->setObjectName(QStringLiteral("IDC_PRINT_SETUP_PORTRAIT"));
    m_landscape = new QRadioButton(QStringLiteral("L&andscape"), orientationGroup);
    m_landscape->setObjectName(QStringLiteral("IDC_PRINT_SETUP_LANDSCAPE"));
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)
        ->setChecked(true);
    row->addWidget(orientationGroup);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_paperBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0 && index < static_cast<int>(m_sizes.size()))
            m_chosenSize = m_sizes[static_cast<size_t>(index)];
    });
    connect(m_printerBox, &QComboBox::currentIndexChanged, this, [this] {
        UpdatePrinterLines();
        FillPaperSizes();
    });
    UpdatePrinterLines();
    FillPaperSizes();
}

bool CPrintSetupWindow::IsPdfChosen() const
{
    return m_printerBox->currentText() == PdfFileEntry() &&
           m_printerBox->currentIndex() == m_printerBox->count() - 1;
}

void CPrintSetupWindow::UpdatePrinterLines()
{
    if (IsPdfChosen()) {
        m_type->setText(QStringLiteral("PDF file, written by the program"));
        m_where->setText(m_printer.outputFormat() == QPrinter::PdfFormat ? m_printer.outputFileName()
                                                                         : QString());
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printerBox->currentText());
    m_type->setText(info.makeAndModel());
    m_where->setText(info.location());
}

void CPrintSetupWindow::FillPaperSizes()
{
    m_sizes.clear();
    if (!IsPdfChosen()) {
        for (const QPageSize& size :
             QPrinterInfo::printerInfo(m_printerBox->currentText()).supportedPageSizes())
            m_sizes.push_back(size);
    }
    if (m_sizes.empty())
        m_sizes = StandardSizes();
    // The paper chosen so far stays chosen where the printer has it, and is
    // offered even when it is none of the usual ones.
    int current = -1;
    for (size_t at = 0; at < m_sizes.size(); ++at)
        if (m_sizes[at].isEquivalentTo(m_chosenSize))
            current = static_cast<int>(at);
    if (current < 0 && m_chosenSize.isValid() && IsPdfChosen()) {
        m_sizes.push_back(m_chosenSize);
        current = static_cast<int>(m_sizes.size()) - 1;
    }
    m_filling = true;
    m_paperBox->clear();
    for (const QPageSize& size : m_sizes)
        m_paperBox->addItem(size.name());
    m_paperBox->setCurrentIndex(std::max(0, current));
    m_filling = false;
    if (!m_sizes.empty())
        m_chosenSize = m_sizes[static_cast<size_t>(std::max(0, current))];
}

void CPrintSetupWindow::Apply()
{
    if (IsPdfChosen()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(m_printerBox->currentText());
    }
    if (m_chosenSize.isValid())
        m_printer.setPageSize(m_chosenSize);
    m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace mfc
