// korvana-label barcode: a UPC-A symbol drawn by the label's bar-code drawer
// with the default bar-code settings, into a PNG picture and/or a PDF page of
// the symbol's size.

#include "cli/korvana-label/LabelToolCommand.h"
#include "cli/korvana-label/ToolOutput.h"
#include "labelpage/PrinterPageMetrics.h"
#include "labelview/UPCABarcodeHandler.h"

#include <optional>

namespace korvana::label {

// PrintCommandUsage searches a command's usage for the words "Exit status" and, finding them here,
// adds no list of its own. The ranges named for --dpi and --scale are tested again as plain
// numbers in RunBarcodeCommand, so a change to one belongs in both.
const char kBarcodeUsage[] =
    "Usage: korvana-label barcode DIGITS [--png OUT.png] [--pdf OUT.pdf] [--dpi N] [--scale PERCENT]\n"
    "  Draws the UPC-A bar code DIGITS with the default bar-code settings (1.469 by 1.02 inches at\n"
    "  100 %, Arial digits, the default margins), as a label shows it.\n"
    "  DIGITS     the 12 digits of the code: number system, manufacturer code, product code and\n"
    "             check digit; a wrong check digit is refused\n"
    "  --png OUT  writes a PNG picture of the symbol at --dpi dots per inch (default 300, 72 to 2400)\n"
    "  --pdf OUT  writes a PDF file of one page the size of the symbol\n"
    "  --scale P  the symbol's scale in percent, 80 to 200 (default 100)\n"
    "  At least one of --png and --pdf is needed.\n"
    "\n"
    "Exit status: 0 written; 2 the command line is wrong; 3 the code was refused (not 12 digits,\n"
    "or a wrong check digit); 4 a file could not be written.\n";

namespace {

// The rectangle the bar code takes from (0, 0), in units of 1440 to the inch.
RECT MeasureBarcode(CUPCABarcodeHandler& handler)
{
    gdi::CDC scratch;
    scratch.CreateCompatibleDC(nullptr);
    MapInches(scratch);
    RECT extent{0, 0, 0, 0};
    // What is drawn on the scratch context is dropped; the call is made for the rectangle it
    // leaves in extent. The mapping is set first, so that the extent comes out in inch units and
    // not in dots.
    handler.DrawBars(scratch, extent);
    return extent;
}

int WritePng(CUPCABarcodeHandler& handler, const RECT& extent, int dpi, const std::string& path)
{
    return WritePicture(extent.right, extent.bottom, dpi, path, [&handler, &extent](gdi::CDC& dc) {
        // DrawBars takes its rectangle by reference and may change it, so each drawing gets a
        // fresh copy and the measured extent stays as it was. The extent starts at (0, 0), so its
        // right and bottom serve as width and height.
        RECT rect{0, 0, extent.right, extent.bottom};
        handler.DrawBars(dc, rect);
    });
}

int WritePdf(CUPCABarcodeHandler& handler, const RECT& extent, const std::string& path)
{
    return WritePdfPage(extent.right, extent.bottom, "UPC-A bar code", path,
                        [&handler, &extent](gdi::CDC& dc) {
                            RECT rect{0, 0, extent.right, extent.bottom};
                            handler.DrawBars(dc, rect);
                        });
}

} // namespace

// Reads the whole command line before it looks at the code, so a wrong option is reported as
// misuse even when the digits are wrong too.
int RunBarcodeCommand(const std::vector<std::string>& args)
{
    std::string digits;
    std::string png;
    std::string pdf;
    int dpi = 300;
    int scale = 100;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option or a code. An empty value counts as a missing one.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return !out.empty();
        };
        std::string text;
        if (arg == "--png") {
            if (!value(png))
                return ReportMisuse("--png needs a file name", kBarcodeUsage);
        } else if (arg == "--pdf") {
            if (!value(pdf))
                return ReportMisuse("--pdf needs a file name", kBarcodeUsage);
        } else if (arg == "--dpi") {
            // A missing value and a text that is no number both leave number empty and get the
            // same message. An option given twice keeps its last value.
            const std::optional<int> number = value(text) ? ParseInteger(text) : std::nullopt;
            if (!number || *number < 72 || *number > 2400)
                return ReportMisuse("--dpi needs a whole number of dots per inch from 72 to 2400",
                                    kBarcodeUsage);
            dpi = *number;
        } else if (arg == "--scale") {
            const std::optional<int> number = value(text) ? ParseInteger(text) : std::nullopt;
            if (!number || *number < 80 || *number > 200)
                return ReportMisuse("--scale needs a whole percentage from 80 to 200", kBarcodeUsage);
            scale = *number;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is one character long, so it does not come here but is taken as the code.
            return ReportMisuse("unknown option \"" + arg + "\"", kBarcodeUsage);
        } else if (digits.empty()) {
            digits = arg;
        } else {
            return ReportMisuse("more than one code given (\"" + digits + "\", \"" + arg + "\")",
                                kBarcodeUsage);
        }
    }
    if (digits.empty())
        return ReportMisuse("no code given", kBarcodeUsage);
    if (png.empty() && pdf.empty())
        return ReportMisuse("nothing to write: give --png or --pdf", kBarcodeUsage);

    CBarcodeData data;
    data.SetDefaults(std::string());
    std::string message;
    if (!CUPCABarcodeHandler::SetCodeFromDigits(digits, data, message))
        return ReportRefusal(message);
    // The division is by 100.0 to keep the fraction: 150 becomes 1.5, where whole-number division
    // would give 1.
    data.SetScalingFactor(scale / 100.0);

    // The page metrics measure for a printer; the symbol's size does not
    // depend on one, so none is looked for.
    gdi::CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const PrinterPageInfo page = GetPrinterPageInfo(screen);
    // The metrics are taken once and handed out by value from here on. This stands before the
    // handler is made and measured, so that measuring and drawing use the same page.
    PrinterPageInfoSource previous = SetPrinterPageInfoSource([page] { return page; });

    CUPCABarcodeHandler handler(data);
    const RECT extent = MeasureBarcode(handler);
    int result = 0;
    if (!png.empty())
        result = WritePng(handler, extent, dpi, png);
    // A failed picture ends the work: its status is returned and the page is not tried.
    if (result == 0 && !pdf.empty())
        result = WritePdf(handler, extent, pdf);
    // Puts the earlier source back whether or not the writing succeeded.
    SetPrinterPageInfoSource(std::move(previous));
    return result;
}

} // namespace korvana::label
