#include "tests/support/ReleaseFoods.h"
#include "tests/support/SourceTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace korvana::test {
namespace {

// The lines of the foods in a food file of the release.
QByteArray FoodLines(const QByteArray& text, const std::vector<int>& codes)
{
    QByteArray lines;
    for (const int code : codes) {
        const QByteArray start = "~" + QByteArray::number(code).rightJustified(5, '0') + "~";
        for (const QByteArray& line : text.split('\n')) {
            if (line.startsWith(start))
                lines += line + "\n";
        }
    }
    return lines;
}

QByteArray Unpacked(const QString& path)
{
    QProcess xz;
    xz.start(QStringLiteral("xz"), {QStringLiteral("-dc"), path});
    if (!xz.waitForFinished(60000))
        return {};
    return xz.readAllStandardOutput();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

bool MakeFixtureFoodsWith(const QString& root, const std::vector<int>& codes, std::string& error)
{
    const QString fixture = QString::fromStdString(SourcePath("/tests/fixtures/database"));
    const QString release = QString::fromStdString(SourcePath("/database/usda-sr28"));
    for (const char* name : {"refdata", "schema.sql"}) {
        if (!QFile::link(fixture + "/" + name, root + "/" + name)) {
            error = std::string("cannot link ") + name;
            return false;
        }
    }
    const QString foods = root + "/usda-sr28";
    if (!QDir().mkpath(foods)) {
        error = "cannot make " + foods.toStdString();
        return false;
    }
    for (const char* name : {"FD_GROUP.txt", "NUTR_DEF.txt"}) {
        if (!QFile::copy(fixture + "/usda-sr28/" + name, foods + "/" + name)) {
            error = std::string("cannot copy ") + name;
            return false;
        }
    }
    for (const char* name : {"FOOD_DES.txt", "WEIGHT.txt"}) {
        const QByteArray added = FoodLines(ReadAll(release + "/" + name), codes);
        if (added.isEmpty() ||
            !WriteAll(foods + "/" + name, ReadAll(fixture + "/usda-sr28/" + name) + added)) {
            error = std::string("no foods added to ") + name;
            return false;
        }
    }
    const QByteArray values = FoodLines(Unpacked(release + "/NUT_DATA.txt.xz"), codes);
    if (values.isEmpty() ||
        !WriteAll(foods + "/NUT_DATA.txt", Unpacked(fixture + "/usda-sr28/NUT_DATA.txt.xz") + values)) {
        error = "no nutrient values added";
        return false;
    }
    return true;
}

} // namespace korvana::test
