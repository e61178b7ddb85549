// The application's small services that reach outside the documents: a
// search for callers without a search window, the walk over menus, moves of
// the main window passed to the views, the printer labels are measured for,
// and the identity of a volume.

#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "app/UlvoView.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDC.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "search/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMoveEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// The finder is a function-local static, built on first use and handed out by reference so that
// SetDefaultPrinterFinder can replace it. While it is empty, the application's own printer is
// used.
CUlvoApp::PrinterFinder& InstalledPrinterFinder()
{
    static CUlvoApp::PrinterFinder finder;
    return finder;
}

std::unique_ptr<QPrinter> FindDefaultPrinter()
{
    // An installed finder decides alone. Its null result is passed on as it is, and callers read
    // that as no printer.
    if (InstalledPrinterFinder())
        return InstalledPrinterFinder()();
    // The application's printer: the system's default until Print Setup
    // chose another, a PDF file when no printer is installed.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    mfc::UseAppPrinter(*printer);
    return printer;
}

// A volume's UUID as 32 bits: a short one (the FAT and NTFS serial numbers,
// "ABCD-1234") is the number itself; a longer one is folded, so the same
// file system always gives the same number.
DWORD FoldUuid(const QString& uuid)
{
    // Separators are dropped before the digits are grouped, so "ABCD-1234" becomes "ABCD1234" and
    // gives 0xABCD1234.
    QString hex;
    for (const QChar c : uuid)
        if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            hex += c;
    DWORD value = 0;
    // Each group of eight digits is XORed into the value, so a UUID of 32 digits folds four
    // groups. Equal groups can cancel out to 0, which GetVolumeSerialNumber treats as no answer.
    for (qsizetype at = 0; at < hex.size(); at += 8)
        value ^= static_cast<DWORD>(hex.mid(at, 8).toUInt(nullptr, 16));
    return value;
}

} // namespace

// The criteria come from the request's mode and kind bits, and the caller's results object is
// handed to the search itself. The error text is written only on the paths that return false, so
// it means nothing after a success.
bool CUlvoApp::SearchItems(CItemSearchRequest& request) const
{
    if (request.connection == nullptr || request.results == nullptr) {
        request.errorMessage = "No database connection to search.";
        return false;
    }
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, request.searchMode, request.itemKindBits);
    CDatabase search(criteria);
    bool truncated = false;
    if (search.Search(request.connection, request.name, request.results, &truncated))
        return true;
    request.errorMessage = search.GetErrorMessage();
    return false;
}

void CUlvoApp::BroadcastMove(const QPoint& position)
{
    for (mfc::CDocument* document : GetOpenDocuments())
        for (mfc::CView* view : document->GetViews()) {
            // No earlier position is known here, so the same point serves as old and new. The
            // event can live on the stack because sendEvent delivers it before returning.
            QMoveEvent event(position, position);
            QCoreApplication::sendEvent(view, &event);
        }
}

void CChildFrame::moveEvent(QMoveEvent* event)
{
    mfc::CMDIChildWnd::moveEvent(event);
    // Qt sends a child widget no move event when only its parent window moves, so the view is told
    // explicitly.
    if (mfc::CView* view = GetActiveView()) {
        QMoveEvent moved(event->pos(), event->oldPos());
        QCoreApplication::sendEvent(view, &moved);
    }
}

// Searches depth first and returns the bar that directly holds the command, with the index inside
// that bar and not inside the menu first passed in. The position is left untouched when nothing is
// found. The null test also ends the recursion at a control without a bar.
CXTPCommandBar* CUlvoApp::FindMenuItem(CXTPCommandBar* menu, int commandId, int& position)
{
    if (menu == nullptr)
        return nullptr;
    CXTPControls* controls = menu->GetControls();
    for (int index = 0; index < controls->GetCount(); ++index) {
        CXTPControl* control = controls->GetAt(index);
        if (control->GetID() == commandId) {
            position = index;
            return menu;
        }
        if (CXTPCommandBar* found = FindMenuItem(control->GetCommandBar(), commandId, position))
            return found;
    }
    return nullptr;
}

// The earlier finder is returned so that a caller can put it back later; passing an empty one
// returns to the application's printer.
CUlvoApp::PrinterFinder CUlvoApp::SetDefaultPrinterFinder(PrinterFinder finder)
{
    PrinterFinder previous = std::move(InstalledPrinterFinder());
    InstalledPrinterFinder() = std::move(finder);
    return previous;
}

// Leaves a measuring context behind on every path that returns: one for the printer found, one for
// a printer chosen in the dialog, or one for the screen when the user cancels.
void CUlvoApp::PrepareMeasuringDC()
{
    // The context is let go before the printer it was built on.
    m_measuringDC.reset();
    m_measuringPrinter.reset();
    std::unique_ptr<QPrinter> printer = FindDefaultPrinter();
    if (printer == nullptr) {
        MessageBox(LoadResourceString(IDS_NO_DEFAULT_PRINTER), mfc::MB_OK | mfc::MB_ICONINFORMATION);
        auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
        mfc::CPrintDialog setup(true, mfc::PD_ALLPAGES, GetMainWidget());
        if (setup.DoModal(chosen.get()) == mfc::IDOK) {
            // The set-up is copied to the application's printer before the move, which leaves this
            // pointer empty.
            mfc::CopyPrinterSetup(*chosen, mfc::AppPrinter());
            printer = std::move(chosen);
        }
    }
    if (printer != nullptr) {
        m_measuringPrinter = std::move(printer);
        m_measuringDC = std::make_shared<gdi::CPrintDC>(*m_measuringPrinter);
        return;
    }
    auto screen = std::make_shared<gdi::CDC>();
    screen->CreateCompatibleDC(nullptr);
    m_measuringDC = std::move(screen);
}

void RefreshViewsForPrinter(const std::vector<mfc::CDocument*>& documents)
{
    for (const mfc::CDocument* document : documents) {
        for (mfc::CView* view : document->GetViews()) {
            if (auto* measured = dynamic_cast<CUlvoView*>(view))
                measured->RefreshForPrinter();
        }
    }
}

void CUlvoApp::OnFilePrintSetup()
{
    std::unique_ptr<QPrinter> printer = FindDefaultPrinter();
    // The dialog edits a separate printer object, so cancelling leaves the application's printer
    // and the measuring context as they were.
    auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The dialog starts on the application's printer as the last job or
    // set-up left it; a finder put in its place answers for it instead.
    const QPrinter* current = !InstalledPrinterFinder()       ? &mfc::AppPrinter()
                              : m_measuringPrinter != nullptr ? m_measuringPrinter.get()
                                                              : printer.get();
    if (current != nullptr) {
        // Format and device come first because choosing a printer can change its resolution and
        // page layout. A PDF printer is identified by its output file, any other by its name.
        chosen->setOutputFormat(current->outputFormat());
        if (current->outputFormat() == QPrinter::PdfFormat)
            chosen->setOutputFileName(current->outputFileName());
        else
            chosen->setPrinterName(current->printerName());
        chosen->setResolution(current->resolution());
        chosen->setPageLayout(current->pageLayout());
    }
    mfc::CPrintDialog setup(true, mfc::PD_ALLPAGES, GetMainWidget());
    if (setup.DoModal(chosen.get()) != mfc::IDOK)
        return;
    // Every printing path starts from this set-up from now on.
    mfc::CopyPrinterSetup(*chosen, mfc::AppPrinter());
    m_measuringPrinter = std::move(chosen);
    m_measuringDC = std::make_shared<gdi::CPrintDC>(*m_measuringPrinter);
    // The new measuring context is in place before the callback runs and the views refresh, so
    // measuring done in answer can use the new printer.
    if (m_printerChanged)
        m_printerChanged();
    RefreshViewsForPrinter(GetOpenDocuments());
}

// The output parameters stay unchanged when the result is false. For a PDF printer the port is the
// output file name; otherwise it is the printer's location text.
bool CUlvoApp::GetPrinterDeviceNames(std::string& driver, std::string& device, std::string& port,
                                     bool& landscape) const
{
    const std::unique_ptr<QPrinter> printer = FindDefaultPrinter();
    if (printer == nullptr)
        return false;
    const bool pdf = printer->outputFormat() == QPrinter::PdfFormat;
    driver = pdf ? "PDF" : "CUPS";
    device = pdf ? std::string("PDF") : printer->printerName().toStdString();
    port = pdf ? printer->outputFileName().toStdString()
               : QPrinterInfo::printerInfo(printer->printerName()).location().toStdString();
    landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
    return true;
}

void CUlvoApp::GetPrinterPageMetrics(int width, int height, double& dpiX, double& dpiY, double& horzRes,
                                     double& vertRes, SIZE& physicalSize, POINT& printingOffset,
                                     double& widthInches, double& heightInches)
{
    // The context is made on first need, so this call can bring up the no-printer message and the
    // set-up dialog.
    if (m_measuringDC == nullptr)
        PrepareMeasuringDC();
    const gdi::CDC& dc = *m_measuringDC;
    dpiX = dc.GetDeviceCaps(gdi::LOGPIXELSX);
    dpiY = dc.GetDeviceCaps(gdi::LOGPIXELSY);
    horzRes = dc.GetDeviceCaps(gdi::HORZRES);
    vertRes = dc.GetDeviceCaps(gdi::VERTRES);
    // A device without paper (the screen) keeps its printable size as the
    // paper and no offset.
    physicalSize = SIZE{static_cast<int>(horzRes), static_cast<int>(vertRes)};
    if (dc.GetDeviceCaps(gdi::PHYSICALWIDTH) > 0 && dc.GetDeviceCaps(gdi::PHYSICALHEIGHT) > 0)
        physicalSize = SIZE{dc.GetDeviceCaps(gdi::PHYSICALWIDTH), dc.GetDeviceCaps(gdi::PHYSICALHEIGHT)};
    printingOffset = POINT{0, 0};
    if (dc.IsPrinting())
        printingOffset =
            POINT{dc.GetDeviceCaps(gdi::PHYSICALOFFSETX), dc.GetDeviceCaps(gdi::PHYSICALOFFSETY)};
    // Width and height are in device pixels: 2550 at 300 dpi gives 8.5 inches. A resolution of 0
    // gives 0 instead of a division by zero.
    widthInches = dpiX > 0 ? width / dpiX : 0;
    heightInches = dpiY > 0 ? height / dpiY : 0;
}

// Tries three sources in order: the UUID of the block device, the file system's id, then the
// device number. A path that cannot be examined gives 0.
DWORD CUlvoApp::GetVolumeSerialNumber(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    // The system names each file system's block device by its UUID.
    QDirIterator uuids(QStringLiteral("/dev/disk/by-uuid"),
                       QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (uuids.hasNext()) {
        uuids.next();
        struct stat target
        {
        };
        // stat follows the UUID link to the device node, whose st_rdev names the device itself;
        // that is what st_dev of a file on the volume holds.
        if (::stat(QFile::encodeName(uuids.filePath()).constData(), &target) == 0 &&
            S_ISBLK(target.st_mode) && target.st_rdev == info.st_dev) {
            const DWORD folded = FoldUuid(uuids.fileName());
            if (folded != 0)
                return folded;
        }
    }
    struct statvfs volume
    {
    };
    if (::statvfs(path.c_str(), &volume) == 0 && volume.f_fsid != 0) {
        const unsigned long long id = volume.f_fsid;
        // The upper half is XORed into the lower so that both count: 0x0000000100000002 gives 3.
        return static_cast<DWORD>(id ^ (id >> 32));
    }
    const auto device = static_cast<unsigned long long>(info.st_dev);
    return static_cast<DWORD>(device ^ (device >> 32));
}

bool CUlvoApp::ShowLabelSettings(int objectToShow)
{
    if (!m_labelSettingsRunner)
        return false;
    // The wait cursor lasts until the function returns, so it covers the whole run.
    mfc::CWaitCursor wait;
    return m_labelSettingsRunner(objectToShow);
}
