#pragma once
// The print job of a report view: the page fields a print run starts from,
// the page range a preview takes over from the print dialog, and the page
// count found by a dry run of the view's printing steps (nothing reaches the
// printer), which fills the dialog's page range boxes.

#include "platform/mfc/DocView.h"
#include "reports/framework/ReportHandler.h"

#include <string>

class CIProgressDisplay;

// No page limit.
constexpr unsigned kNoPageLimit = 0xFFFF;

// A print run starts at page 1 with no limit; a preview takes the stored
// range (both above 0, first not after last) as its page limits and clears
// it. Always true: there is nothing to cancel here.
bool PrepareReportPrinting(CReportPrintOptions& options, mfc::CPrintInfo& info, bool inPreview);

// Runs the view's printing steps over the pages from the info's from page
// to its to page (a to page of 0xFFFF: until the view clears the
// continue-printing flag; a to page below the from page: backwards), with
// the counting flag set and onto a picture of the printer's page. The view
// raises the maximum page as it finds pages. The progress display shows the
// page being counted and is asked for a cancel before each page; false when
// the user cancelled (the count then stops where it was).
bool CountReportPages(CReportPrintOptions& options, mfc::CPrintInfo& info, mfc::CView& view,
                      CIProgressDisplay* progress);

// Counts all pages and writes the range into the boxes' texts: "1" and the
// count (1 when the view never set a maximum). Answers the count; 0, the
// texts left as they were, when the user cancelled the count.
unsigned CalculateReportPageRange(CReportPrintOptions& options, mfc::CPrintInfo& info, mfc::CView& view,
                                  std::string& fromText, std::string& toText, CIProgressDisplay* progress);
