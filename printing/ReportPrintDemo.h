#pragma once
// A wide report printed to a PDF file the way a user's preferences would
// print it: 35 columns x 180 rows, two repeated columns, groups of five
// columns, a header picture and text, the date at the top centre and the
// page number at the top right. The demonstration program and the tests write
// it.

#include <string>

class CPreferences;
class CTableReportSource;

// The demonstration's report and preferences (header picture at
// picturePath, drawn there first when it does not exist).
void BuildDemoReport(CTableReportSource& source, CPreferences& preferences, const std::string& picturePath);
// Writes the report to the PDF file in the direction (0 down then across, 1
// across then down) at the scale index (0 25 % ... 7 200 %); answers the
// number of pages, 0 on failure.
int WriteDemoReport(const std::string& pdfPath, int direction, int printScale,
                    const std::string& picturePath);
