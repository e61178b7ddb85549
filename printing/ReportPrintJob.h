#pragma once
// A report's print job as the user runs it: the print dialog (offering the
// selection when rows are selected), the pages with progress and cancel, or
// the print-preview window of the same pages.

#include "printing/ReportsPrinter.h"

#include <memory>

class CIProgressDisplay;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

// Asks for the printer and prints every page (only the selected rows when
// the user chose so); "Could not start print job." when the printer cannot
// start. False when the user cancelled the dialog or the printing.
bool PrintReportWithDialog(IReportPrintSource& source, CReportsPrinter& printer, QPrinter& device,
                           QWidget* parent, CIProgressDisplay* progress);

// The print-preview window of the report's pages: a preview laid out as the
// printer prints, with page navigation, zoom and its own Print button.
std::unique_ptr<QPrintPreviewDialog> CreateReportPrintPreview(IReportPrintSource& source,
                                                              CReportsPrinter& printer, QPrinter& device,
                                                              QWidget* parent);
