/*
 * Builds a synthetic table report with matching preferences and prints it to a PDF through the
 * report printer. One run keeps the report, the preferences, the printer and the PDF writer as
 * locals of WriteDemoReport. BuildDemoReport fills the first two, then the caller's direction and
 * scale are added, and the printer is set up from the result before printing starts.
 */
#include "printing/ReportPrintDemo.h"

#include "printing/ReportsPrinter.h"
#include "printing/TableReportSource.h"
#include "settings/Preferences.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

void BuildDemoReport(CTableReportSource& source, CPreferences& preferences, const std::string& picturePath)
{
    for (int c = 0; c < 35; ++c) {
        CTableReportSource::Column column;
        column.Caption = c == 0 ? "Item" : c == 1 ? "Code" : "Col " + std::to_string(c);
        column.Width = c == 0 ? 130 : 75;
        column.Align = c < 2 ? gdi::DT_LEFT : gdi::DT_RIGHT;
        source.AddColumn(column);
    }
    for (int r = 0; r < 180; ++r) {
        std::vector<std::string> cells;
        cells.push_back("Row " + std::to_string(r + 1));
        cells.push_back("K" + std::to_string(1000 + r));
        // The first two cells are pushed above, so this adds the other 33 and the row matches the
        // 35 columns. Row 0 gets "1.2" in column 2.
        for (int c = 2; c < 35; ++c)
            cells.push_back(std::to_string(r + 1) + "." + std::to_string(c));
        source.AddRow(std::move(cells));
    }
    // A picture already at the path is used as it is, whatever it shows.
    if (!QFileInfo::exists(QString::fromStdString(picturePath))) {
        QImage picture(240, 60, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setPen(QPen(QColor(30, 90, 160), 4));
        painter.drawRect(4, 4, 232, 52);
        painter.fillRect(16, 16, 28, 28, QColor(200, 120, 30));
        painter.end();
        // At this density the 240 x 60 pixel picture measures 2.5 x 0.625 inches.
        picture.setDotsPerMeterX(3780); // 96 dots per inch
        picture.setDotsPerMeterY(3780);
        picture.save(QString::fromStdString(picturePath));
    }
    preferences.BitmapFilepath = picturePath;
    preferences.BitmapPosCode = 0;
    preferences.HeaderText = "Nutrient Spreadsheet";
    preferences.HeaderTextPos = 1;
    preferences.PrintDate = 1;
    preferences.DatePos = "Top Center";
    preferences.PrintPageNumbers = 1;
    preferences.PageNumbersPos = "Top Right";
    preferences.PrintTitle = 1;
}

int WriteDemoReport(const std::string& pdfPath, int direction, int printScale, const std::string& picturePath)
{
    CTableReportSource source("Demonstration Report");
    CPreferences preferences;
    BuildDemoReport(source, preferences, picturePath);
    // Set before the print job begins, because ScaleFromPreferences reads the preferences there.
    preferences.PrintDirection = direction;
    preferences.PrintScale = printScale;
    CReportsPrinter printer(&preferences);
    printer.BeginPrintJob(2, CReportsPrinter::ScaleFromPreferences(preferences), true, true, 1);
    printer.SetColumnGroup(4);
    QPdfWriter writer(QString::fromStdString(pdfPath));
    writer.setResolution(300);
    // Letter at 300 dots per inch with no margins gives a page of 2550 x 3300 dots.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    int pages = 0;
    // A failed print answers 0 even if some pages were already counted.
    if (!printer.PrintReport(source, writer, nullptr, &pages))
        return 0;
    return pages;
}
