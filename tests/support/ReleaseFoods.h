#pragma once
// A data folder to build a database from: the test fixture's schema, tables
// and foods and, from the full USDA release the program ships, the further
// foods a test names (the fixture holds only a few) with their footnotes.

#include "tests/support/SourceTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <string>
#include <vector>

namespace korvana::test {

// The lines of the foods (SR28 NDB numbers) in a file of the release.
inline QByteArray ReleaseFoodLines(const QByteArray& text, const std::vector<int>& codes)
{
    QByteArray lines;
    for (const QByteArray& line : text.split('\n')) {
        for (const int code : codes) {
            if (line.startsWith("~" + QByteArray::number(code).rightJustified(5, '0') + "~"))
                lines += line + "\n";
        }
    }
    return lines;
}

inline QByteArray UnpackedXz(const QString& path)
{
    QProcess xz;
    xz.start(QStringLiteral("xz"), {QStringLiteral("-dc"), path});
    if (!xz.waitForFinished(60000))
        return {};
    return xz.readAllStandardOutput();
}

// Fills the empty folder root with the fixture's data and the release's
// foods of the codes (none of them the fixture's own); what went wrong, or
// "" when the folder is ready.
inline std::string MakeFoodsFolder(const QString& root, const std::vector<int>& codes)
{
    const QString fixture = QString::fromStdString(SourcePath("/tests/fixtures/database"));
    const QString release = QString::fromStdString(SourcePath("/database/usda-sr28"));
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    if (!QFile::link(fixture + "/refdata", root + "/refdata") ||
        !QFile::link(fixture + "/schema.sql", root + "/schema.sql"))
        return "cannot link the fixture's tables into " + root.toStdString();
    const QString foods = root + "/usda-sr28";
    if (!QDir().mkpath(foods))
        return "cannot make " + foods.toStdString();
    for (const char* name : {"FD_GROUP.txt", "NUTR_DEF.txt"}) {
        if (!QFile::copy(fixture + "/usda-sr28/" + name, foods + "/" + name))
            return std::string("cannot copy ") + name;
    }
    for (const char* name : {"FOOD_DES.txt", "WEIGHT.txt"}) {
        const QByteArray added = ReleaseFoodLines(read(release + "/" + name), codes);
        if (added.isEmpty() || !write(foods + "/" + name, read(fixture + "/usda-sr28/" + name) + added))
            return std::string("cannot add the foods to ") + name;
    }
    // The footnotes, where a food's recipe may be (the fixture has none).
    if (!write(foods + "/FOOTNOTE.txt", ReleaseFoodLines(read(release + "/FOOTNOTE.txt"), codes)))
        return "cannot write FOOTNOTE.txt";
    const QByteArray values = ReleaseFoodLines(UnpackedXz(release + "/NUT_DATA.txt.xz"), codes);
    if (values.isEmpty() ||
        !write(foods + "/NUT_DATA.txt", UnpackedXz(fixture + "/usda-sr28/NUT_DATA.txt.xz") + values))
        return "cannot add the foods to NUT_DATA.txt";
    return {};
}

} // namespace korvana::test
