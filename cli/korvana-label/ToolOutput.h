#pragma once
// What the drawing sub-commands of korvana-label share: reading numbers from
// the command line and writing whatever they draw, at 1440 units per inch,
// as a PNG picture or a one-page PDF.

#include "platform/gdi/DC.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>

namespace korvana::label {

constexpr int kUnitsPerInch = 1440;

// A whole decimal number, nothing before or after it; nothing otherwise.
std::optional<int> ParseInteger(const std::string& text);

// Maps dc at 1440 units per inch over its device's resolution.
void MapInches(gdi::CDC& dc);

// Draws into a white picture of width by height units at dpi and saves it as
// PNG at path with its resolution; answers 0, or reports and answers 1.
int WritePicture(long width, long height, int dpi, const std::string& path,
                 const std::function<void(gdi::CDC&)>& draw);

// Saves the picture as PNG at path, replacing a file there only once the
// new one is whole; answers 0, or reports and answers 1.
int SavePng(const QImage& image, const std::string& path);

// Writes a PDF file through write (given the file to write, answering
// whether its document ended) beside path; the file takes path's place only
// once it ends whole, else a file there keeps its bytes. Answers 0, or
// reports and answers 1.
int WritePdfWhole(const std::string& path, const std::function<bool(const std::string& written)>& write);

// Draws onto one PDF page of width by height units with the document title;
// answers 0, or reports and answers 1.
int WritePdfPage(long width, long height, const std::string& title, const std::string& path,
                 const std::function<void(gdi::CDC&)>& draw);

} // namespace korvana::label
