/*
 * Moves a nutrient selection to and from a text file. Reading goes line by line: a bracket line
 * sets the primary count and any other line goes through the key parser into the selection.
 * Writing composes the whole text in memory first and hands it over in one write.
 */
#include "app/NutrientFile.h"

#include "platform/win/WholeFile.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientSelection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cctype>
#include <cstdlib>

namespace {

// The key of a line: blanks, an optional sign and digits; false when the line
// holds no digit there.
bool ReadKeyLine(const std::string& line, int& key)
{
    std::size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
    // A second index steps over the sign, so that i still points at the sign when the number is
    // converted.
    std::size_t digits = i;
    if (digits < line.size() && (line[digits] == '-' || line[digits] == '+'))
        ++digits;
    if (digits >= line.size() || !std::isdigit(static_cast<unsigned char>(line[digits])))
        return false;
    // Conversion stops at the first character that is no digit: "  -12 abc" gives -12.
    key = static_cast<int>(std::strtol(line.c_str() + i, nullptr, 10));
    return true;
}

} // namespace

int ReadNutrientFile(CNutrientSelection& selection, const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // Clearing waits until the file is open, so a failed open costs the caller nothing.
    selection.Clear();
    bool countLine = false;
    while (!file.atEnd()) {
        std::string line = file.readLine().toStdString();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // The line after the bracket line is a key, whatever it starts with.
        if (!countLine && !line.empty() && line.front() == '[') {
            countLine = true;
            const std::size_t close = line.find(']');
            // For "[12]" the bracket closes at index 3, so two characters from index 1 give "12".
            // Without a closing bracket the rest of the line is converted, and text that is no
            // number gives 0.
            selection.SetPrimaryCount(std::atoi(
                line.substr(1, close == std::string::npos ? std::string::npos : close - 1).c_str()));
            continue;
        }
        // The flag covers just one line, so a later bracket line can set the count again.
        countLine = false;
        int key = 0;
        if (ReadKeyLine(line, key))
            selection.AddNutrient(key);
    }
    return 1;
}

int WriteNutrientFile(const CNutrientSelection& selection, const std::string& path)
{
    const QString name = QString::fromStdString(path);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    if (selection.HasPrimarySection() && selection.GetPrimaryCount() > 0)
        out << '[' << selection.GetPrimaryCount() << "]\n";
    for (int i = 0; i < selection.GetCount(); ++i) {
        const int key = selection.GetNutrientKey(i);
        if (vdk::IsNutrientKey(key))
            out << key << '\n';
    }
    // The stream buffers its output; without the flush the byte array could still lack the last
    // keys when it is written.
    out.flush();
    std::string error;
    return win::WriteWholeFile(path, bytes, error) ? 1 : 0;
}
