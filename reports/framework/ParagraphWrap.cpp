/*
 * Breaks text greedily into lines by adding up word widths from a supplied measuring function; the
 * font overload only provides that function and passes the rest on.
 */
#include "reports/framework/ParagraphWrap.h"

#include <QFontMetrics>
#include <QString>

void WrapText(const std::string& text, int width, const TextWidthFunction& measure,
              std::vector<std::string>& lines)
{
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(" \r", at);
        const std::size_t wordEnd = end == std::string::npos ? text.size() : end;
        const std::string word = text.substr(at, wordEnd - at);
        // The line's trailing space counts too: at one unit per character and width 5, "ab cd"
        // stays whole (3 + 2), while "ab cde" becomes "ab " and "cde".
        if (measure(line) + measure(word) > width && !line.empty()) {
            lines.push_back(line);
            line = word;
        } else {
            line += word;
        }
        if (end == std::string::npos) {
            at = text.size();
        } else if (text[end] == ' ') {
            line += ' ';
            at = end + 1;
        } else {
            // A carriage return and the line feed after it end the line.
            lines.push_back(line);
            line.clear();
            at = end + 2;
        }
    }
    // Runs for empty text as well, so at least one line is appended; lines already there are kept.
    lines.push_back(line);
}

void WrapText(const std::string& text, int width, const QFontMetrics& metrics,
              std::vector<std::string>& lines)
{
    WrapText(
        text, width,
        [&metrics](const std::string& part) {
            return metrics.horizontalAdvance(QString::fromStdString(part));
        },
        lines);
}
