#include "tests/support/PdfPages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace korvana::test {

std::vector<QSizeF> PdfPageSizes(const QString& path)
{
    QProcess process;
    // Page 1 to a far page: pdfinfo stops at the last one.
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("100000"), path});
    std::vector<QSizeF> sizes;
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return sizes;
    // "Page    1 size: 841.89 x 595.276 pts (A4)", then its rotation.
    static const QRegularExpression pageSize(
        QStringLiteral(R"(^Page\s+\d+\s+size:\s+([\d.]+)\s+x\s+([\d.]+)\s+pts)"));
    static const QRegularExpression pageRotation(QStringLiteral(R"(^Page\s+\d+\s+rot:\s+(\d+))"));
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch size = pageSize.match(line); size.hasMatch()) {
            sizes.emplace_back(size.captured(1).toDouble(), size.captured(2).toDouble());
        } else if (const QRegularExpressionMatch rotation = pageRotation.match(line);
                   rotation.hasMatch() && !sizes.empty() && rotation.captured(1).toInt() % 180 == 90) {
            // A page turned a quarter lies the other way.
            sizes.back().transpose();
        }
    }
    return sizes;
}

QSizeF PaperPoints(double widthInches, double heightInches, bool landscape)
{
    QSizeF points(widthInches * 72.0, heightInches * 72.0);
    if (landscape != (points.width() > points.height()))
        points.transpose();
    return points;
}

} // namespace korvana::test
