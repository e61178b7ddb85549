// reportprint-demo OUT-FOLDER: writes the wide demonstration report as PDF
// files in both print directions at 75 % and 200 %.

#include "printing/ReportPrintDemo.h"

#include <QGuiApplication>

#include <iostream>

// Exits with 2 on wrong usage and 1 as soon as a file yields no pages, which skips the remaining
// combinations; 0 means four files were written.
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: reportprint-demo OUT-FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::string picture = folder + "/header.png";
    for (int direction : {0, 1}) {
        for (int scale : {2, 7}) {
            // The name carries the percentage behind the scale index, in steps of 25 starting at
            // 25: index 2 gives (2 + 1) * 25 = 75, index 7 gives 200.
            const std::string path = folder + "/report-direction" + std::to_string(direction) + "-scale" +
                                     std::to_string((scale + 1) * 25) + ".pdf";
            const int pages = WriteDemoReport(path, direction, scale, picture);
            std::cout << path << ": " << pages << " pages\n";
            if (pages == 0)
                return 1;
        }
    }
    return 0;
}
