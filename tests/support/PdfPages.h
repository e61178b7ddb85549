#pragma once
// What a printed PDF file is made of, read back with poppler's pdfinfo: the
// number of pages and the size of each page as it lies (a landscape page is
// wider than high), in points.

#include <QSizeF>
#include <QString>

#include <vector>

namespace korvana::test {

// The sizes of the file's pages in order; empty when the file cannot be read.
std::vector<QSizeF> PdfPageSizes(const QString& path);

// The size of a paper in points, turned to landscape when asked.
QSizeF PaperPoints(double widthInches, double heightInches, bool landscape);

} // namespace korvana::test
