#pragma once
// The Print Setup window: which printer the program prints on (an installed
// printer or a PDF file), its paper and the orientation. It edits a printer
// in place when accepted and leaves it untouched when cancelled.

#include <QDialog>
#include <QPageSize>

#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

namespace mfc {

class CPrintSetupWindow : public QDialog
{
public:
    CPrintSetupWindow(QPrinter& printer, QWidget* parent = nullptr);

    // The entry of the printer list that stands for a PDF file.
    static QString PdfFileEntry();

    // Writes the choices into the printer (what OK does).
    void Apply();

private:
    void FillPaperSizes();
    void UpdatePrinterLines();
    bool IsPdfChosen() const;

    QPrinter& m_printer;
    QComboBox* m_printerBox;
    QLabel* m_type;
    QLabel* m_where;
    QComboBox* m_paperBox;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    std::vector<QPageSize> m_sizes;
    QPageSize m_chosenSize;
    bool m_filling = false;
};

} // namespace mfc
