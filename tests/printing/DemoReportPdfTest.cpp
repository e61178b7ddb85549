#include "printing/ReportPrintDemo.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QString PdfText(const QString& pdf, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The wide report in both directions at 75 %: every cell stands in the PDF
// exactly once and whole, every page repeats the two leading columns and
// carries the header texts, and the pages of one block of rows show every
// column once.
TEST(DemoReportPdf, EveryColumnOncePerPageGroupAndNothingClipped)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        FAIL() << "pdftotext is not installed (tools/install-deps installs it)";
    QTemporaryDir folder;
    const std::string picture = folder.filePath(QStringLiteral("header.png")).toStdString();
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        const QString pdf = folder.filePath(QStringLiteral("demo%1.pdf").arg(direction));
        const int pages = WriteDemoReport(pdf.toStdString(), direction, 2, picture);
        ASSERT_GT(pages, 1);
        std::map<QString, int> cells;
        // For each first row shown on a page, the columns shown with it.
        std::map<int, std::multiset<int>> columnsByBlock;
        static const QRegularExpression cell(QStringLiteral("^(\\d+)\\.(\\d+)$"));
        static const QRegularExpression header(QStringLiteral("Col (\\d+)"));
        static const QRegularExpression firstRow(QStringLiteral("Row (\\d+)"));
        for (int page = 1; page <= pages; ++page) {
            const QString text = PdfText(pdf, page);
            EXPECT_TRUE(text.contains(QStringLiteral("Nutrient Spreadsheet"))) << page;
            EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << page;
            EXPECT_TRUE(text.contains(QStringLiteral("Item")) && text.contains(QStringLiteral("Code")))
                << page;
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"))
                            .match(text)
                            .hasMatch());
            for (const QString& word :
                 text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                if (cell.match(word).hasMatch())
                    ++cells[word];
            }
            const auto rowMatch = firstRow.match(text);
            ASSERT_TRUE(rowMatch.hasMatch()) << page;
            auto headers = header.globalMatch(text);
            while (headers.hasNext())
                columnsByBlock[rowMatch.captured(1).toInt()].insert(headers.next().captured(1).toInt());
        }
        EXPECT_EQ(cells.size(), 180u * 33u);
        for (const auto& [text, count] : cells)
            EXPECT_EQ(count, 1) << text.toStdString();
        // Across then down, the pages of a block of rows show each column
        // once (a page that also holds bands of the next block counts with
        // its first block, so only complete blocks are checked).
        int fullBlocks = 0;
        for (const auto& [row, columns] : columnsByBlock) {
            if (columns.size() != 33u)
                continue;
            ++fullBlocks;
            for (int column = 2; column < 35; ++column)
                EXPECT_EQ(columns.count(column), 1u) << "block from row " << row << " column " << column;
        }
        if (direction == 1) {
            EXPECT_GT(fullBlocks, 0);
        }
    }
}

} // namespace
