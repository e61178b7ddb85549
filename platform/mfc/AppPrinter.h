#pragma once
// The application's printer: the program's one printer set-up (the printer,
// its paper and orientation) that Print Setup changes and every print job
// starts from, so that a report, a label and a graph printed in one session
// come out on the same paper. With no printer installed it writes PDF files.

class QPrinter;

namespace mfc {

// Made on first use: the system's default printer with its own paper, or,
// with no printer installed, a PDF file on US Letter.
QPrinter& AppPrinter();

// The application's printer is made anew on its next use (tests put back
// what they changed with it).
void ResetAppPrinter();

// True when the system has a printer of its own; without one every job goes
// to a PDF file.
bool HasInstalledPrinter();

// A job's printer takes the set-up of another: the same printer (or the same
// PDF file output), paper, orientation and margins. The resolution and the
// copies stay the job's.
void CopyPrinterSetup(const QPrinter& from, QPrinter& to);

// A job's printer takes the application's set-up.
void UseAppPrinter(QPrinter& job);

} // namespace mfc
