/*
 * Shows a report control in a view and carries its rows to paper, PDF, preview or text. An output
 * command first lets the document catch up; a print job then passes OnPreparePrinting,
 * BeginPrinting, PrepareDC and PrintOnDC for its pages, and EndPrinting. PrintReport drives these
 * steps through PrintOnto, while the class library's loop reaches them through the QPainter
 * overloads, which draw into a page picture. The steps share the table of page starts, where entry
 * n - 1 is the start of page n; it is used again only after a run has reached the last page. The
 * derived views take their page bodies from a handler's section list.
 */
#include "reports/framework/ReportControlView.h"

#include "app/FileDialog.h"
#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "exchange/XMLImportExport.h"
#include "foundation/util/FileHelpers.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/PrintDC.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"
#include "platform/win/WholeFile.h"
#include "printing/PrintProgress.h"
#include "printing/ReportsPrinter.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/ReportChildFrame.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportPrintJob.h"
#include "reports/framework/ReportSection.h"
#include "reports/framework/ReportSectionList.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHideEvent>
#include <QImage>
#include <QLayout>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <string>

KORVANA_IMPLEMENT_DYNAMIC(CReportControlView, CView)
KORVANA_IMPLEMENT_DYNAMIC(CReportsReportControlView, CReportControlView)
KORVANA_IMPLEMENT_DYNAMIC(CDocumentReportControlView, CReportControlView)

namespace {

constexpr int kReportControlId = 100;
constexpr int kLabelRoundedSpreadsheetSection = 48;
// The dots per inch of the page pictures the class library's print loop
// draws through.
constexpr int kPictureDpi = 150;

const char* const kOverrideMissing = "Programmer error: A method that must be overridden was not overridden.";

// The sections' sheets of a layouts file, each the layout text of one view class.
using LayoutSections = std::map<QString, QString>;

// False when the file exists but cannot be read as a layouts file.
bool ReadLayoutFile(const QString& path, LayoutSections& sections, bool& exists)
{
    QFile file(path);
    exists = file.exists();
    // A missing file counts as read, with no sections, so the first save simply starts a new one.
    // False is kept for a file that is there but unusable, which SaveLayout then moves aside.
    if (!exists)
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("ReportControls"))
        return false;
    while (reader.readNextStartElement()) {
        const QString section = reader.name().toString();
        // The section's content is written again as it was read.
        QString layout;
        QXmlStreamWriter writer(&layout);
        // Counts the elements open inside the section, so that an end tag met at 0 is the
        // section's own. For a section A holding one element B, B's start makes it 1, B's end
        // makes it 0 again, and A's end then leaves the loop.
        int depth = 0;
        while (!reader.atEnd()) {
            // Only elements and their attributes are copied; text between them is dropped. A
            // layout therefore has to keep its values in attributes to survive a save made by
            // another view.
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                writer.writeStartElement(reader.name().toString());
                writer.writeAttributes(reader.attributes());
                ++depth;
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth == 0)
                    break;
                writer.writeEndElement();
                --depth;
            }
        }
        sections[section] = layout;
    }
    // A parse error comes to light here, when some sections may be in the map already. That is why
    // SaveLayout clears the map after a failed read.
    return !reader.hasError();
}

bool WriteLayoutFile(const QString& path, const LayoutSections& sections)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The whole document is built in memory and written in one call, so a layout that is still
    // being put together never touches the file.
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("ReportControls"));
    for (const auto& [name, layout] : sections) {
        writer.writeStartElement(name);
        // The stored text is parsed and copied token by token instead of being pasted in. This
        // indents it with the rest and keeps an XML declaration of its own out of the middle of
        // the file.
        QXmlStreamReader reader(layout);
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                writer.writeStartElement(reader.name().toString());
                writer.writeAttributes(reader.attributes());
            } else if (token == QXmlStreamReader::EndElement) {
                writer.writeEndElement();
            }
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    std::string error;
    return win::WriteWholeFile(path.toStdString(), bytes, error);
}

// Thousandths of an inch in device pixels.
int ThousandthsToPixels(int thousandths, int dpi)
{
    // The product is formed in 64 bits so that a large margin at a high resolution cannot overflow
    // an int; the fraction is dropped. 750 thousandths at 600 dpi give 450 pixels.
    return static_cast<int>(static_cast<long long>(thousandths) * dpi / 1000);
}

} // namespace

// A device context drawing pages into a picture: the pages of the class
// library's print loop (preview, page count) are drawn there at a moderate
// resolution and the picture is put on the loop's page.
struct CReportControlView::PagePicture
{
    class CPictureDC : public gdi::CDC
    {
    public:
        // The physical size is set equal to the drawable size, so the picture has no unprintable
        // edge. The caps are set before the device begins.
        void Start(QImage& image, int dpi, int width, int height)
        {
            DeviceCaps caps;
            caps.dpiX = caps.dpiY = dpi;
            caps.horzRes = caps.physicalWidth = width;
            caps.vertRes = caps.physicalHeight = height;
            SetDeviceCaps(caps);
            BeginDevice(&image);
        }
        void Stop() { EndDevice(); }
        // Code that asks whether it draws for print gets the printer's answer, although the pages
        // go into an image.
        bool IsPrinting() const override { return true; }
    };

    QImage image;
    CPictureDC dc;
    // Where on the class library's page the finished picture is drawn, in that page's own pixels.
    QRect target;
};

void ConvertToBlackAndWhite(QImage& image, int contrast)
{
    // Pixels darker than the threshold turn black, the others white. At 128 a grey of 127 becomes
    // black and 128 white; at 0 the whole page turns white, and at 255 only pure white stays
    // white.
    const int threshold = std::clamp(contrast, 0, 255);
    // The loop below writes each pixel as a 32-bit QRgb, so an image of another format has to be
    // converted before its lines are touched.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qGray(line[x]) < threshold ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
}

int MarginToThousandths(double inches)
{
    // Cuts toward zero, without rounding: 0.75 inch gives 750, and 0.4375 inch gives 437.
    return static_cast<int>(std::trunc(inches * 1000.0));
}

// Replaces the two combined ids by the sections they stand for and keeps the order of the rest:
// 17, 18, 31 becomes 17, 19, 20, 31. An id selected twice stays in the list twice.
CLongVector ExpandPrintSectionIds(const CLongVector& selected)
{
    CLongVector ids;
    for (int i = 0; i < selected.GetCount(); ++i) {
        const int id = selected.GetAt(i);
        if (id == 18) {
            ids.Add(19);
            ids.Add(20);
        } else if (id == 53) {
            ids.Add(54);
            ids.Add(55);
        } else {
            ids.Add(id);
        }
    }
    return ids;
}

bool PrepareReportPrintJob(CReportPrintOptions& options, mfc::CPrintInfo& info, IPrintReportView& view,
                           bool inPreview, const std::string& title)
{
    // A preview gets no print dialog here, and the PDF printer is not asked for a file either.
    if (inPreview)
        return PrepareReportPrinting(options, info, true);
    CPDFPrinter* pdf = view.GetPDFPrinter();
    const bool toPdf = pdf != nullptr && pdf->IsPrintToPDF();
    auto dialog = std::make_unique<CPrintReportDialog>(view, toPdf, mfc::PD_PAGENUMS | mfc::PD_NOSELECTION,
                                                       view.GetView());
    dialog->SetPrintInfo(&info);
    if (!options.IsPreviewAllowed())
        dialog->SetPreviewButton(false);
    if (toPdf && pdf->PreparePDFPrint(view.GetView(), info, title) == 0)
        return false;
    // From here the info owns the dialog, and PrintReport later reads the file choice and the page
    // count from it. If the PDF preparation above fails, the dialog is still local and goes with
    // the return, so the info never holds one for a job that was given up.
    info.m_pPD = std::move(dialog);
    PrepareReportPrinting(options, info, false);
    return true;
}

// ---------------------------------------------------------------- CReportControlView

CReportControlView::CReportControlView() : CReportControlView(-1, false, 0) {}

CReportControlView::CReportControlView(int captionFormatId, bool mainView, int repeatedColumns)
    : CUlvoView(captionFormatId, mainView), m_ownControl(std::make_unique<CReportControl>(nullptr, this)),
      m_repeatedColumns(repeatedColumns), m_printer(std::make_unique<CReportsPrinter>(&ReportPreferences()))
{
    m_ownControl->setObjectName(QStringLiteral("ReportControl%1").arg(kReportControlId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the view the control's Qt parent, but the unique_ptr stays its owner.
    // Members are destroyed before the QWidget base, so the control has left the child list by the
    // time the base deletes its children.
    layout->addWidget(m_ownControl.get());
    // The expanded rows change where pages begin.
    m_ownControl->SetNotifyHandler([this](XTP_NM_REPORT& nm) -> long {
        if (nm.code == toolkit::ReportNotification::RowExpanded) {
            if (CDocumentReportHandler* handler = GetDocumentReportHandler())
                handler->GetPrintOptions().SetRepaginate(true);
        }
        return 0;
    });
    RegisterCommands();
}

CReportControlView::~CReportControlView() = default;

// Runs from the constructor, yet the lambdas call PrintPreview, GetReportControl and the other
// virtual methods only when a command arrives. By then the derived overrides are in place.
void CReportControlView::RegisterCommands()
{
    BeginMessageMap();
    const auto always = [](mfc::CCmdUI* ui) { ui->Enable(true); };
    OnCommand(ID_REPORT_EXPAND_ALL, [this] {
        for (int i = 0; i < 3; ++i)
            GetReportControl()->ExpandAll();
    });
    OnUpdateCommandUI(ID_REPORT_EXPAND_ALL, always);
    OnCommand(ID_REPORT_COLLAPSE_ALL, [this] { GetReportControl()->CollapseAll(); });
    OnUpdateCommandUI(ID_REPORT_COLLAPSE_ALL, always);
    // Every output of the report is made of what is stored, or the user was
    // told that the window is behind it (another copy of the program or a
    // tool stored an item it shows).
    OnCommand(ID_REPORT_PRINT_PREVIEW, [this] {
        if (CatchUpForOutput("Preview"))
            PrintPreview();
    });
    OnUpdateCommandUI(ID_REPORT_PRINT_PREVIEW, always);
    // Both print commands run the same PrintReport; the direct one has no shorter way around the
    // preparation.
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT}) {
        OnCommand(id, [this] {
            if (CatchUpForOutput("Print"))
                PrintReport();
        });
        OnUpdateCommandUI(id, always);
    }
    OnCommand(ID_REPORT_PRINT_TO_PDF, [this] {
        if (CatchUpForOutput("Print"))
            PrintReportToPDF();
    });
    OnUpdateCommandUI(ID_REPORT_PRINT_TO_PDF, always);
    OnCommand(ID_EXPORT_REPORT_TO_FILE, [this] {
        if (CatchUpForOutput("Export"))
            ExportReportToFileCommand();
    });
    OnUpdateCommandUI(ID_EXPORT_REPORT_TO_FILE, always);
    OnCommand(ID_EXPORT_REPORT_TO_CLIPBOARD, [this] {
        if (CatchUpForOutput("Copy"))
            ExportReportToClipboard();
    });
    OnUpdateCommandUI(ID_EXPORT_REPORT_TO_CLIPBOARD, always);
}

bool CReportControlView::CatchUpForOutput(const std::string& what)
{
    mfc::CDocument* document = GetDocument();
    // False stops the command that asked. A view without a document has nothing to catch up with
    // and goes ahead.
    return document == nullptr || document->CatchUpForOutput(what, this);
}

void CReportControlView::ExportReportToFileCommand()
{
    auto* printable = dynamic_cast<IPrintReportView*>(this);
    // Type 0 is passed for a view that is not a document view or does not print through
    // IPrintReportView.
    ExportReportToFile(IsDocumentView() && printable != nullptr ? printable->GetDocumentType() : 0);
}

std::string CReportControlView::GetReportText(char separator)
{
    CReportControl* control = GetReportControl();
    CXTPReportColumns* columns = control->GetColumns();
    std::string text;
    // The captions make the first line; the rows follow from row 0 over the same range of columns,
    // so captions and cells line up. The last argument marks the final caption of the line.
    for (int c = 0; c < columns->GetCount(); ++c)
        text += FormatCell(columns->GetAt(c)->GetCaption().toStdString(), separator,
                           c == columns->GetCount() - 1);
    return text + GetReportControlText(control, separator, 0, columns->GetCount(), 0);
}

CReportControl* CReportControlView::GetReportControl() const
{
    // An attached control takes the place of the view's own one. Code in this class asks here
    // instead of using m_ownControl, or it would work on a hidden control after
    // AttachReportControl.
    return m_attached != nullptr ? m_attached : m_ownControl.get();
}

void CReportControlView::AttachReportControl(CReportControl* control)
{
    QWidget* shown = GetReportControl();
    // Attaching the view's own control, or null, means going back to it. When the shown control
    // does not change by this, the method returns before the layout is touched. A replaced control
    // is hidden, not deleted, so it can be attached again later.
    m_attached = control == m_ownControl.get() ? nullptr : control;
    QWidget* now = GetReportControl();
    if (shown == now)
        return;
    // The layout hands back the item that held the old control: ours to delete.
    delete layout()->replaceWidget(shown, now);
    shown->hide();
    now->show();
}

// A view that prints has to override this. The callers in this class test for null and carry on,
// but the message would come up anew with each call, and PrintPage makes one for each page.
CDocumentReportHandler* CReportControlView::GetDocumentReportHandler()
{
    mfc::AfxMessageBox(kOverrideMissing, mfc::MB_OK | mfc::MB_ICONERROR, this);
    return nullptr;
}

int CReportControlView::GetTitleTextId()
{
    mfc::AfxMessageBox(kOverrideMissing, mfc::MB_OK | mfc::MB_ICONWARNING, this);
    return 0;
}

void CReportControlView::ApplyLook()
{
    CReportControl* control = GetReportControl();
    CXTPReportPaintManager* manager = control->GetPaintManager();
    const CFontSetting& setting = ReportPreferences().ReportFont;
    QFont font(QString::fromStdString(setting.FaceName.empty() ? std::string("Arial") : setting.FaceName));
    // Arial and 10 points stand in for an empty face name or a size of 0 or less. ApplyLook runs
    // at setup and again in OnUpdate, so a font changed in the preferences shows at the next
    // update.
    font.setPointSize(setting.PointSize > 0 ? setting.PointSize : 10);
    font.setItalic(setting.Italic != 0);
    manager->SetTextFont(font);
    manager->SetCaptionFont(font);
    manager->SetGridStyle(true, toolkit::kGridNone);
    manager->SetGridStyle(false, toolkit::kGridNone);
}

void CReportControlView::SetupReportControl()
{
    CReportControl* control = GetReportControl();
    CXTPReportPaintManager* manager = control->GetPaintManager();
    manager->SetColumnStyle(kReportColumnStyle);
    manager->SetGridColor(QColor(125, 125, 125));
    control->SetFullColumnScrolling(true);
    CXTPReportHeader* header = control->GetReportHeader();
    header->AllowColumnRemove(false);
    header->AllowColumnReorder(false);
    header->AllowColumnResize(true);
    ApplyLook();
}

std::string CReportControlView::LayoutFilePath()
{
    if (CUlvoApp* app = GetUlvoApp())
        return app->GetUserDataFolder() + "ReportControls.xml";
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return (base + QStringLiteral("/Korvana/ReportControls.xml")).toStdString();
}

std::string CReportControlView::GetLayoutSectionName() const
{
    // The class name is the key in the layouts file. Windows of the same view class share one
    // layout, where the last one hidden wins, and renaming a class makes its stored layout
    // unreachable.
    return GetRuntimeClass()->m_lpszClassName;
}

void CReportControlView::LoadLayout()
{
    LayoutSections sections;
    bool exists = false;
    if (!ReadLayoutFile(QString::fromStdString(LayoutFilePath()), sections, exists))
        return;
    // A view class without a stored section, like an unreadable file, leaves the columns as they
    // were set up.
    const auto found = sections.find(QString::fromStdString(GetLayoutSectionName()));
    if (found != sections.end())
        GetReportControl()->SetLayoutXml(found->second);
}

void CReportControlView::SaveLayout()
{
    const QString path = QString::fromStdString(LayoutFilePath());
    LayoutSections sections;
    bool exists = false;
    // The file is read afresh for each save and only this view's section is replaced, so layouts
    // that other views have written in the meantime are kept.
    if (!ReadLayoutFile(path, sections, exists)) {
        // A file that cannot be read is kept aside, not written over: the
        // layouts of the other views may still be had from it.
        const QString aside = path + QStringLiteral(".bad");
        // QFile::rename does not write over an existing file, so an older set-aside copy has to go
        // first.
        QFile::remove(aside);
        QFile::rename(path, aside);
        sections.clear();
    }
    sections[QString::fromStdString(GetLayoutSectionName())] = GetReportControl()->GetLayoutXml();
    WriteLayoutFile(path, sections);
}

void CReportControlView::hideEvent(QHideEvent* event)
{
    // A report window is put away (closed, or its frame hidden before it
    // goes): its columns as the user left them are kept.
    SaveLayout();
    mfc::CView::hideEvent(event);
}

void CReportControlView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    SetupReportControl();
    // The columns hint lets a derived view build its columns here. LoadLayout comes at the end
    // because a stored layout needs existing columns to be put on.
    OnUpdate(nullptr, static_cast<long>(kUpdateColumnsHint), nullptr);
    RestoreWindowPlacement(this);
    UpdateFrameTitle(this);
    LoadLayout();
}

void CReportControlView::OnUpdate(mfc::CView*, long, mfc::CObject*)
{
    ApplyLook();
    // The job settings are renewed with the present print scale, so a scale changed in the
    // preferences is taken up with the update. The base ignores the hint; derived views use it to
    // rebuild their columns or rows.
    m_printer->BeginPrintJob(m_repeatedColumns, ReportPrintScale(), true, true, 1);
    update();
}

void CReportControlView::UpdateView()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CReportControlView::OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView)
{
    if (activate) {
        // The application hears of activation only; a deactivation goes to the base class alone.
        if (IUlvoViewApplication* app = GetViewApplication())
            app->OnDocumentActivated(GetDocument());
        ActivateViewMenu();
    }
    mfc::CView::OnActivateView(activate, activateView, deactiveView);
}

bool CReportControlView::PrintPreview()
{
    return DoPrintPreview(this);
}

// ---- printing

void CReportControlView::BeginPrinting(gdi::CDC*, mfc::CPrintInfo* info)
{
    // The preview has the whole window: the frame's panes are put away.
    if (auto* frame = dynamic_cast<CReportChildFrame*>(GetParentFrame());
        frame != nullptr && info->m_bPreview)
        frame->PutPanesAway();
    info->m_nNumPreviewPages = 1;
    const CPreferences& prefs = ReportPreferences();
    // The margins are read once at the start of a job, and PrintOnDC uses these copies for its
    // pages. A preference changed while the job runs cannot shift the later pages against the
    // earlier ones.
    m_margins =
        RECT{MarginToThousandths(prefs.PrintLeftMargin), MarginToThousandths(prefs.PrintTopMargin),
             MarginToThousandths(prefs.PrintRightMargin), MarginToThousandths(prefs.PrintBottomMargin)};
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    // Starts of a layout that never reached the last page are not the
    // report's: the pages are laid out again.
    if (handler == nullptr || handler->GetPrintOptions().IsRepaginate() || !m_pagesWhole) {
        // With this option set, PrintPage records the page starts again as it goes. Without it the
        // new table would keep its single entry, and page 2 would have no start.
        if (handler != nullptr)
            handler->GetPrintOptions().SetRepaginate(true);
        // Page 1 begins at 0, so a new table holds that one entry; PrintPage adds the start of
        // page n + 1 when it has drawn page n. When this block is skipped, the starts of the last
        // whole layout stay, and a job can begin at a later page without laying out the earlier
        // ones.
        m_pageStarts.clear();
        m_pageStarts.push_back(0);
        m_pagesWhole = false;
    }
    m_printer->BeginPrintJob(m_repeatedColumns, ReportPrintScale(), true, true, 1);
}

// Decides before a page is begun whether there is one. An empty report still gets its page 1;
// otherwise the loop stops when the page would start at or past the row count, or when its start
// is unknown and CanPaginateTo cannot supply it.
void CReportControlView::PrepareContinuation(gdi::CDC&, mfc::CPrintInfo& info)
{
    const unsigned current = info.m_nCurPage;
    const int rows = GetReportControl()->GetRows()->GetCount();
    if (current == 1 && rows == 0)
        return;
    if (m_pageStarts.size() == current && static_cast<int>(m_pageStarts.back()) >= rows) {
        info.m_bContinuePrinting = false;
    } else if (m_pageStarts.size() < current && !CanPaginateTo(current)) {
        info.m_bContinuePrinting = false;
    }
}

void CReportControlView::PrepareDC(gdi::CDC& dc, mfc::CPrintInfo* info)
{
    if (info == nullptr)
        return;
    PrepareContinuation(dc, *info);
    // A page whose start is not known cannot be printed.
    if (m_pageStarts.size() < info->m_nCurPage)
        info->m_bContinuePrinting = false;
    // The settings are renewed for each page because the pages of one job may go to different
    // contexts: PrintOnto sends those before the range to a picture and the rest to the device.
    m_printer->BeginPrintJob(m_repeatedColumns, ReportPrintScale(), true, true, 1);
    m_printer->OnPrepareDC(dc);
    // A control that reads right to left prints its texts so.
    if (CReportControl* control = GetReportControl(); control != nullptr && control->isRightToLeft())
        dc.SetTextAlign(dc.GetTextAlign() | gdi::TA_RTLREADING);
}

void CReportControlView::PrintOnDC(gdi::CDC& dc, mfc::CPrintInfo* info)
{
    if (info == nullptr)
        return;
    // PrintBlackWhitePage calls this method again to draw into its picture. The flag makes that
    // inner call draw normally; without it the two would call each other without end.
    if (m_blackWhite && !m_drawingBlackWhitePage) {
        PrintBlackWhitePage(dc, *info);
        return;
    }
    RECT device{0, 0, dc.GetDeviceCaps(gdi::HORZRES), dc.GetDeviceCaps(gdi::VERTRES)};
    const int dpiX = dc.GetDeviceCaps(gdi::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(gdi::LOGPIXELSY);
    // The margins are taken off in device pixels and the result is turned into logical units last,
    // because both the caps and the margins are measured in pixels. On an area 5100 pixels wide at
    // 600 dpi, a left and a right margin of 750 leave 450 to 4650.
    device.left += ThousandthsToPixels(m_margins.left, dpiX);
    device.right -= ThousandthsToPixels(m_margins.right, dpiX);
    device.top += ThousandthsToPixels(m_margins.top, dpiY);
    device.bottom -= ThousandthsToPixels(m_margins.bottom, dpiY);
    dc.DPtoLP(&device);
    PrintPage(dc, *info, device);
}

void CReportControlView::PrintBlackWhitePage(gdi::CDC& dc, mfc::CPrintInfo& info)
{
    const int dpi = std::max(1, dc.GetDeviceCaps(gdi::LOGPIXELSX));
    const int deviceWidth = dc.GetDeviceCaps(gdi::HORZRES);
    const int deviceHeight = dc.GetDeviceCaps(gdi::VERTRES);
    // The picture is drawn at 150 dpi at most: a 600 dpi page 5100 pixels wide becomes 1275
    // pixels. A device of lower resolution keeps its own.
    const int pictureDpi = std::min(dpi, kPictureDpi);
    const int width = std::max(1, deviceWidth * pictureDpi / dpi);
    const int height = std::max(1, deviceHeight * pictureDpi / dpi);
    // The picture is kept from page to page and made anew only when the page size changes;
    // EndPrinting lets it go.
    if (!m_blackWhitePage || m_blackWhitePage->image.size() != QSize(width, height)) {
        m_blackWhitePage = std::make_unique<PagePicture>();
        m_blackWhitePage->image = QImage(width, height, QImage::Format_RGB32);
    }
    QImage& image = m_blackWhitePage->image;
    image.fill(Qt::white);
    m_blackWhitePage->dc.Start(image, pictureDpi, width, height);
    // PrepareDC may have set right-to-left reading on the real context, and the picture's context
    // has to follow or its texts would run the other way.
    m_blackWhitePage->dc.SetTextAlign(dc.GetTextAlign());
    m_printer->OnPrepareDC(m_blackWhitePage->dc);
    m_drawingBlackWhitePage = true;
    PrintOnDC(m_blackWhitePage->dc, &info);
    m_drawingBlackWhitePage = false;
    m_blackWhitePage->dc.Stop();
    ConvertToBlackAndWhite(image, m_blackWhiteContrast);

    gdi::CDC memory;
    gdi::CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateBitmap(width, height, 1, 32))
        return;
    bitmap.GetImage() = image;
    gdi::CBitmap* previous = memory.SelectObject(&bitmap);
    RECT page{0, 0, deviceWidth, deviceHeight};
    // StretchBlt takes its target in logical units, so the full device area is converted first.
    // The picture covers the whole page, since the margins were already left free when it was
    // drawn.
    dc.DPtoLP(&page);
    dc.StretchBlt(page.left, page.top, page.right - page.left, page.bottom - page.top, &memory, 0, 0, width,
                  height, gdi::SRCCOPY);
    // A bitmap must not be destroyed while it is selected. The local bitmap goes before the memory
    // context, being declared after it, so the old one is put back here.
    memory.SelectObject(previous);
}

void CReportControlView::PrintPage(gdi::CDC& dc, mfc::CPrintInfo& info, const RECT& rect)
{
    const unsigned current = info.m_nCurPage;
    if (m_pageStarts.size() < current) {
        info.m_bContinuePrinting = false;
        return;
    }
    int next = PrintPageContent(dc, info, rect);
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    const bool repaginate = handler == nullptr || handler->GetPrintOptions().IsRepaginate();
    // The body's result has two meanings: -2 or less says that no page follows, and a larger value
    // is where the next page starts.
    if (next <= -2) {
        // This page is the last.
        info.m_bContinuePrinting = false;
        // Lowering the maximum tells the loop and the preview how many pages there are. It is
        // never raised, so a tighter limit set before stays.
        info.SetMaxPage(std::min(info.m_nMaxPage, current));
        // Only a run that records starts and gets to the last page completes the table. A
        // cancelled job or a range that ends early leaves the flag false, and the next
        // BeginPrinting lays the pages out again.
        if (repaginate && m_pageStarts.size() >= current)
            m_pagesWhole = true;
        return;
    }
    // Outside a layout run the starts are left as they are, so pages printed from a range or drawn
    // again do not move.
    if (!repaginate)
        return;
    if (next >= GetReportControl()->GetRows()->GetCount())
        next = 0;
    // Entry number current holds the start of the page after this one. Page 3 with three entries
    // appends the fourth; if page 3 is drawn once more in the same run, that entry is replaced and
    // the table does not grow.
    if (m_pageStarts.size() == current)
        m_pageStarts.push_back(static_cast<unsigned>(std::max(0, next)));
    else
        m_pageStarts[current] = static_cast<unsigned>(std::max(0, next));
}

int CReportControlView::PrintPageContent(gdi::CDC& dc, mfc::CPrintInfo& info, const RECT& rect)
{
    const std::string title = GetDocumentTitle();
    // The body is called twice, because the room for header and footer depends on the section the
    // page belongs to. The first call asks for the section id and works on a copy, as the body may
    // change the rectangle it gets; the second receives the area that is left, and its result is
    // the one returned.
    RECT query = rect;
    int sectionId = -1;
    PrintPageBody(dc, info, query, &sectionId);
    RECT body = rect;
    if (PrintsPageHeader(sectionId)) {
        std::string footnote;
        CDocumentReportHandler* handler = GetDocumentReportHandler();
        const CReportSection* spreadsheet =
            handler != nullptr ? handler->GetSectionList().FindSection(kLabelRoundedSpreadsheetSection)
                               : nullptr;
        // The footnote goes on the pages of section 48 only, and only while non-label nutrients
        // may be shown. A start of 0 means that the section has no pages yet, an end of 0 that its
        // last page is not known: with start 3 and end 0, page 5 gets the note.
        if (!ReportPreferences().ShowLabelNutrientsOnly && spreadsheet != nullptr &&
            spreadsheet->GetStartPage() != 0 && info.m_nCurPage >= spreadsheet->GetStartPage() &&
            (spreadsheet->GetEndPage() == 0 || info.m_nCurPage <= spreadsheet->GetEndPage()))
            footnote = "* Denotes non-label nutrients. (values are unrounded)";
        int top = 0;
        int bottom = 0;
        // The header and footer are drawn first and report their heights in top and bottom, by
        // which the body shrinks.
        m_printer->DrawPageHeaderFooter(dc, rect, title, static_cast<int>(info.m_nCurPage), top, bottom,
                                        footnote);
        body.top += top;
        body.bottom -= bottom;
    }
    return PrintPageBody(dc, info, body, nullptr);
}

int CReportControlView::PrintPageBody(gdi::CDC&, mfc::CPrintInfo&, RECT&, int*)
{
    // Draws nothing. As -1 does not count as a last page in PrintPage, a view that prints
    // overrides this to bring its job to an end.
    return -1;
}

void CReportControlView::EndPrinting(gdi::CDC*, mfc::CPrintInfo* info)
{
    if (auto* frame = dynamic_cast<CReportChildFrame*>(GetParentFrame());
        frame != nullptr && info != nullptr && info->m_bPreview) {
        // The counterpart of BeginPrinting: the panes come back only after a preview, the one case
        // in which they were put away.
        frame->BringPanesBack();
        UpdateDockingPanes();
    }
    RestorePrintDocumentTitle(GetDocument());
    m_blackWhitePage.reset();
    if (m_pdfPrinter.IsPrintToPDF())
        m_pdfPrinter.RestorePrinter();
}

// Runs one job on the device and returns true when at least one page went out and nobody
// cancelled. The three flags tell PrintReport how the job ended: given up, never begun, or closed
// properly by EndDoc.
bool CReportControlView::PrintOnto(QPagedPaintDevice& device, mfc::CPrintInfo& info, unsigned pageCount)
{
    int printed = 0;
    // Cleared first: a job that cannot begin was not cancelled, and its file
    // (which may be one the user had) stays.
    m_printCancelled = false;
    m_printNotStarted = false;
    m_printEnded = false;
    {
        // The context lives in a block of its own, so it is gone before the method returns and
        // PrintReport never commits a file that is still being drawn on.
        gdi::CPrintDC dc(device);
        if (dc.StartDoc(GetDocumentTitle()) <= 0) {
            m_printNotStarted = true;
            return false;
        }
        BeginPrinting(&dc, &info);
        // What the pages will not hold is said before they print, while the
        // user may still give the print up (and keep the file there was).
        if (const std::string warning = GetPrintWarnings(dc, info);
            !warning.empty() && mfc::AfxMessageBox(warning + "\n\nPrint anyway?",
                                                   mfc::MB_YESNO | mfc::MB_ICONWARNING, this) != mfc::IDYES) {
            m_printCancelled = true;
            // A QPrinter is told to drop what it has. Another device, such as the PDF writer, has
            // no such call; its file is discarded by PrintReport. EndPrinting still runs, so the
            // sections, the title and the PDF printer are released as after a full job.
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            EndPrinting(&dc, &info);
            dc.EndDoc();
            return false;
        }
        const unsigned from = std::max(1u, info.m_nFromPage);
        // Where the pages before the range begin is found on page pictures
        // first; nothing of them reaches the device.
        if (from > 1) {
            PagePicture picture;
            // The picture can be tiny because only the page starts matter, not the drawing. It
            // takes the device's own resolution and size, so pages break as they will on the
            // device: for pages 4 to 6, pages 1 to 3 are run through here first.
            picture.image = QImage(8, 8, QImage::Format_Mono);
            const int dpi = dc.GetDeviceCaps(gdi::LOGPIXELSX);
            picture.dc.Start(picture.image, dpi, dc.GetDeviceCaps(gdi::HORZRES),
                             dc.GetDeviceCaps(gdi::VERTRES));
            for (info.m_nCurPage = 1; info.m_nCurPage < from; ++info.m_nCurPage) {
                info.m_bContinuePrinting = true;
                PrepareDC(picture.dc, &info);
                if (!info.m_bContinuePrinting)
                    break;
                PrintOnDC(picture.dc, &info);
            }
            picture.dc.Stop();
        }
        // A long job shows its pages going out; Cancel stops it.
        const unsigned last = std::min(info.m_nToPage, info.m_nMaxPage);
        // The number of pages for the progress display: from 2 to 6 gives 5. Without an upper
        // limit the dialog's page count is used, and 0 stands for an unknown number.
        const unsigned end = last < kNoPageLimit ? last : pageCount;
        const int count = end >= from && end < kNoPageLimit ? static_cast<int>(end - from + 1) : 0;
        CPrintProgress progress(this);
        // The value of last was taken before the loop and does not follow PrintPage when it lowers
        // the maximum. The real end of the report arrives through m_bContinuePrinting.
        for (info.m_nCurPage = from; info.m_nCurPage <= last; ++info.m_nCurPage) {
            if (!progress.OnPage(static_cast<int>(info.m_nCurPage - from), count)) {
                m_printCancelled = true;
                break;
            }
            info.m_bContinuePrinting = true;
            PrepareDC(dc, &info);
            // PrepareDC comes before StartPage, so a page that turns out not to exist is never
            // begun and no blank sheet comes out.
            if (!info.m_bContinuePrinting || dc.StartPage() <= 0)
                break;
            PrintOnDC(dc, &info);
            dc.EndPage();
            ++printed;
            // PrintPage clears the flag while it draws the last page, so that page is ended and
            // counted before the loop stops.
            if (!info.m_bContinuePrinting)
                break;
        }
        EndPrinting(&dc, &info);
        m_printEnded = dc.EndDoc() > 0;
    }
    return printed > 0 && !m_printCancelled;
}

void CReportControlView::OnBeginPrinting(QPainter*, mfc::CPrintInfo* info)
{
    // The picture has to exist before OnPrepareDC and OnPrint, which do nothing without it. No
    // context is open yet, so BeginPrinting and its overrides have to accept null here.
    m_picture = std::make_unique<PagePicture>();
    BeginPrinting(nullptr, info);
}

void CReportControlView::OnPrepareDC(QPainter* painter, mfc::CPrintInfo* info)
{
    if (info == nullptr || !m_picture)
        return;
    // The page picture has the page's size in inches at its own resolution.
    QRect area = info->m_rectDraw;
    // The resolution of the target comes from the printer, else from the painter's device, else it
    // is taken as 96.
    int deviceDpi =
        info->m_pPrinter != nullptr
            ? info->m_pPrinter->resolution()
            : (painter != nullptr && painter->device() != nullptr ? painter->device()->logicalDpiX() : 96);
    // The printer's printable area, as the printer's own device context has
    // it, so that pages break where they will break on paper.
    if (info->m_pPrinter != nullptr)
        area = info->m_pPrinter->pageLayout().paintRectPixels(deviceDpi);
    deviceDpi = std::max(1, deviceDpi);
    // Scales the page to the picture's resolution: 4800 pixels at 600 dpi become 1200 at 150. The
    // lower bound of 1 keeps an empty area from giving an image without pixels.
    const int width = std::max(1, area.width() * kPictureDpi / deviceDpi);
    const int height = std::max(1, area.height() * kPictureDpi / deviceDpi);
    if (m_picture->image.size() != QSize(width, height))
        m_picture->image = QImage(width, height, QImage::Format_RGB32);
    m_picture->target = area;
    m_picture->dc.Stop();
    m_picture->dc.Start(m_picture->image, kPictureDpi, width, height);
    PrepareDC(m_picture->dc, info);
}

void CReportControlView::OnPrint(QPainter* painter, mfc::CPrintInfo* info)
{
    if (info == nullptr || !m_picture)
        return;
    // The image is used again for each page of the same size, so the page before has to be wiped
    // out.
    m_picture->image.fill(Qt::white);
    PrintOnDC(m_picture->dc, info);
    // Drawing on the image has to be finished before the picture is put on the page.
    m_picture->dc.Stop();
    if (painter != nullptr && painter->isActive())
        painter->drawImage(m_picture->target, m_picture->image);
}

void CReportControlView::OnEndPrinting(QPainter*, mfc::CPrintInfo* info)
{
    EndPrinting(nullptr, info);
    m_picture.reset();
}

void CReportControlView::OnEndPrintPreview(QPainter* painter, mfc::CPrintInfo* info)
{
    OnEndPrinting(painter, info);
    if (!IsPreviewClosing())
        SetInPrintPreview(false);
}

bool CReportControlView::PrintReport()
{
    mfc::CPrintInfo info;
    info.m_pPrinter = &ReportJobPrinter();
    // A refused preparation, such as a cancelled dialog, ends here, before a file is opened or a
    // page is drawn.
    if (!OnPreparePrinting(&info))
        return false;
    // What the sections have to say while they print (a section skipped) is
    // said once the file is written and closed.
    mfc::CHeldMessages held;
    // Read again after the preparation, since the info may name another printer by now.
    QPrinter* printer = info.m_pPrinter != nullptr ? info.m_pPrinter : &ReportJobPrinter();
    printer->setDocName(QString::fromStdString(GetDocumentTitle()));
    auto* dialog = dynamic_cast<CPrintReportDialog*>(info.m_pPD.get());
    const bool toFile = dialog != nullptr && dialog->IsPrintToFile();
    // A PDF file is written beside the one it replaces and takes its place
    // only when every page is in it: a cancelled or failed job leaves the
    // user's file as it was.
    std::unique_ptr<mfc::CPrintFile> file =
        toFile ? std::make_unique<mfc::CPrintFile>(dialog->GetPrintFileName())
               : std::make_unique<mfc::CPrintFile>(*printer);
    bool printed = false;
    if (!file->IsReady()) {
        file->ReportError(this);
    } else if (toFile) {
        // Print to file: the printer's pages into the chosen file; the
        // printer itself is left as it is.
        QPdfWriter writer(file->WritePath());
        writer.setTitle(QString::fromStdString(GetDocumentTitle()));
        // The writer takes the printer's resolution and page layout, so the pages break as they
        // would on the printer and the page count still holds.
        writer.setResolution(printer->resolution());
        writer.setPageLayout(printer->pageLayout());
        printed = PrintOnto(writer, info, dialog->GetPageCount());
    } else {
        printed = PrintOnto(*printer, info, dialog != nullptr ? dialog->GetPageCount() : 0);
    }
    // The PDF writer went out of scope with its block, so the file is complete on disk before it
    // is discarded or committed. Cancelling is looked at first, then a job that never began;
    // Commit is tried only when pages were printed and learns from m_printEnded whether the job
    // closed properly.
    if (file->IsReady()) {
        if (m_printCancelled) {
            file->Discard();
            mfc::AfxMessageBox(file->CancelledText(), mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
        } else if (m_printNotStarted) {
            if (file->IsFile())
                file->ReportError(this);
            else
                mfc::AfxMessageBox("Could not start print job.", mfc::MB_OK | mfc::MB_ICONERROR, this);
        } else if (printed && !file->Commit(m_printEnded)) {
            printed = file->ReportError(this);
        }
    }
    file.reset();
    // A job that could not begin never reached its end.
    m_pdfPrinter.RestorePrinter();
    return printed;
}

bool CReportControlView::PrintReportToPDF()
{
    if (!m_pdfPrinter.Initialize())
        return false;
    // PrepareReportPrintJob, the OnPreparePrinting overrides and EndPrinting read this flag during
    // the job, so it is set before PrintReport and cleared only after the printer is restored.
    m_pdfPrinter.SetPrintToPDF(true);
    const bool printed = PrintReport();
    // Every way out of the job leaves the printer as it was.
    m_pdfPrinter.RestorePrinter();
    m_pdfPrinter.SetPrintToPDF(false);
    return printed;
}

std::string CReportControlView::GetPrintWarnings(gdi::CDC&, const mfc::CPrintInfo&)
{
    // An empty text means that PrintOnto asks no question before it prints.
    return {};
}

namespace {

// The warnings of the run's sections whose pages lie in the info's range
// (a section whose pages are not known yet is asked).
std::string SectionPrintWarnings(CDocumentReportHandler* handler, gdi::CDC& dc, const mfc::CPrintInfo& info)
{
    if (handler == nullptr)
        return {};
    const CReportSectionList& list = handler->GetSectionList();
    const CLongVector& ids = list.GetSectionIds();
    const unsigned from = std::max(1u, info.m_nFromPage);
    const unsigned to = std::min(info.m_nToPage, info.m_nMaxPage);
    std::string text;
    for (int i = 0; i < ids.GetCount(); ++i) {
        // A selected section that was not created for this run is not found and has nothing to
        // say.
        CReportSection* section = list.FindSection(ids.GetAt(i));
        if (section == nullptr)
            continue;
        const unsigned start = section->GetStartPage();
        const unsigned end = section->GetEndPage();
        // Start 0 means unknown pages and end 0 an open end. For pages 3 to 5, a section on pages
        // 1 to 2 or one starting on 6 is passed over, while one starting on 2 with an open end is
        // asked.
        if (start != 0 && (start > to || (end != 0 && end < from)))
            continue;
        const std::string warning = section->GetPrintWarning(dc);
        if (!warning.empty())
            text += (text.empty() ? std::string() : std::string("\n\n")) + warning;
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------- CReportsReportControlView

int CReportsReportControlView::GetDocumentType() const
{
    // The cast only lets this const method call GetDocumentReportHandler, which is not const; the
    // view is not changed.
    auto* self = const_cast<CReportsReportControlView*>(this);
    CDocumentReportHandler* handler = self->GetDocumentReportHandler();
    return handler != nullptr ? handler->GetDocumentType() : 0;
}

CDocumentReportHandler* CReportsReportControlView::GetDocumentReportHandler()
{
    mfc::CDocument* document = GetDocument();
    if (document == nullptr || document->GetViews().empty())
        return nullptr;
    auto* first = dynamic_cast<IPrintReportView*>(document->GetViews().front());
    // The handler is borrowed from the document's first view. The test against this keeps a view
    // that is itself the first from calling its own method endlessly; it then has no handler and
    // prepares no print job.
    return first != nullptr && first != this ? first->GetDocumentReportHandler() : nullptr;
}

void CReportsReportControlView::SetPageRange(int from, int to)
{
    if (CDocumentReportHandler* handler = GetDocumentReportHandler()) {
        handler->GetPrintOptions().SetPageRange(from, to);
        // A range refers to pages that are already counted. Turning the option off lets the next
        // run use those starts and not lay the pages out again.
        handler->GetPrintOptions().SetRepaginate(false);
    }
}

void CReportsReportControlView::FillSectionList(QListWidget* list)
{
    FillPrintSectionList(list, GetDocumentType(), nullptr);
}

unsigned CReportsReportControlView::CalculatePageRange(mfc::CPrintInfo& info, std::string& fromText,
                                                       std::string& toText, CIProgressDisplay* progress)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler == nullptr)
        return 0;
    return CalculateReportPageRange(handler->GetPrintOptions(), info, *this, fromText, toText, progress);
}

bool CReportsReportControlView::OnPreparePrinting(mfc::CPrintInfo* info)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (info == nullptr || handler == nullptr)
        return false;
    SetPrintDocumentTitle(GetDocument());
    const std::string title = GetDocument() != nullptr ? GetDocument()->GetTitle() : GetDocumentTitle();
    if (!PrepareReportPrintJob(handler->GetPrintOptions(), *info, *this,
                               IsInPrintPreview() || info->m_bPreview, title))
        return false;
    const bool preview = IsInPrintPreview() || info->m_bPreview;
    if (!preview)
        GetReportControl()->GetSelectedRows()->Clear();
    // A stand-alone report goes to its PDF file without a print dialog.
    bool prepared = true;
    if (!(GetPDFPrinter()->IsPrintToPDF() && !preview))
        prepared = DoPreparePrinting(info);
    // EndPrinting, which normally restores the printer, is not reached when the preparation fails.
    if (!prepared && GetPDFPrinter()->IsPrintToPDF())
        GetPDFPrinter()->RestorePrinter();
    return prepared;
}

void CReportsReportControlView::BeginPrinting(gdi::CDC* dc, mfc::CPrintInfo* info)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler != nullptr) {
        CLongVector ids;
        AddSectionIds(ids);
        // The sections are made anew for each run from the ids AddSectionIds gives, not from the
        // preferences as in CDocumentReportControlView.
        handler->GetSectionList().CreateSections(dc, *handler, RECT{0, 0, 0, 0}, this, ids);
    }
    CReportControlView::BeginPrinting(dc, info);
}

int CReportsReportControlView::PrintPageBody(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int* sectionId)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler == nullptr)
        return kNoFurtherPage;
    return handler->GetSectionList().PrintPage(dc, info, rect, handler->GetPrintOptions().IsRepaginate(),
                                               true, sectionId);
}

std::string CReportsReportControlView::GetPrintWarnings(gdi::CDC& dc, const mfc::CPrintInfo& info)
{
    return SectionPrintWarnings(GetDocumentReportHandler(), dc, info);
}

void CReportsReportControlView::EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info)
{
    // The sections end first, while the title and the printer are still those of the job; the base
    // then puts both back.
    if (CDocumentReportHandler* handler = GetDocumentReportHandler())
        handler->GetSectionList().EndPrinting(dc, info);
    CReportControlView::EndPrinting(dc, info);
}

// ---------------------------------------------------------------- CDocumentReportControlView

CDocumentReportControlView::CDocumentReportControlView()
{
    RegisterExportCommand();
}

// Only this constructor makes a main view; the default one takes false from the base's default
// constructor.
CDocumentReportControlView::CDocumentReportControlView(int captionFormatId, int repeatedColumns)
    : CReportControlView(captionFormatId, true, repeatedColumns)
{
    RegisterExportCommand();
}

void CDocumentReportControlView::RegisterExportCommand()
{
    BeginMessageMap();
    OnCommand(ID_REPORT_EXPORT_ITEM, [this] {
        auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
        const std::string name = document != nullptr ? document->GetTitle() : std::string();
        // A title may hold characters that a file name cannot, so an underscore replaces them in
        // the suggested name.
        CFileDialog dialog(false, "qvx", MakeValidFileName(name, '_'), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                           "Ulvo Data Files (*.qvx)|*.qvx||", this);
        if (dialog.DoModal() == mfc::IDOK)
            ExportItemToFile(dialog.GetPathName());
    });
    OnUpdateCommandUI(ID_REPORT_EXPORT_ITEM, [](mfc::CCmdUI* ui) { ui->Enable(true); });
}

bool CDocumentReportControlView::ExportItemToFile(const std::string& path)
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    CBaseFoodInterface* item = document != nullptr ? document->GetBaseFood() : nullptr;
    CUlvoApp* app = GetUlvoApp();
    _ConnectionPtr connection = app != nullptr ? app->OpenDatabaseConnection(0) : nullptr;
    if (item == nullptr || connection == nullptr) {
        mfc::AfxMessageBox("Export failed. Failed to open database connection.",
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
        return false;
    }
    CXMLImportExport exporter;
    std::string error;
    if (!exporter.ExportItem(*item, connection, path, error)) {
        mfc::AfxMessageBox("Export failed. The following error occurred: " + error,
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
        return false;
    }
    mfc::AfxMessageBox("Export succeeded.", mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
    return true;
}

CLongVector CDocumentReportControlView::GetPrintSectionIds(int documentType) const
{
    // Preview, print, text export and export warnings all take their sections from here, so they
    // cover the same ones. The preferences are read at each call, so a changed selection counts
    // from the next output on.
    return ExpandPrintSectionIds(ReportPreferences().GetSelectedReportSectionIds(documentType));
}

bool CDocumentReportControlView::PrintsPageHeader(int sectionId)
{
    // Pages of these three sections get neither header nor footer, and their body has the whole
    // area inside the margins. The -1 of an unknown section does get them.
    return sectionId != 17 && sectionId != 46 && sectionId != 52;
}

void CDocumentReportControlView::SetPageRange(int from, int to)
{
    if (CDocumentReportHandler* handler = GetDocumentReportHandler()) {
        handler->GetPrintOptions().SetPageRange(from, to);
        handler->GetPrintOptions().SetRepaginate(false);
    }
}

void CDocumentReportControlView::FillSectionList(QListWidget* list)
{
    FillPrintSectionList(list, GetDocumentType(), GetSelectedSectionIds());
}

unsigned CDocumentReportControlView::CalculatePageRange(mfc::CPrintInfo& info, std::string& fromText,
                                                        std::string& toText, CIProgressDisplay* progress)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler == nullptr)
        return 0;
    // The count lays the pages out on the printer's page without printing:
    // the PDF file stays unasked for.
    const bool toPdf = GetPDFPrinter()->IsPrintToPDF();
    GetPDFPrinter()->SetPrintToPDF(false);
    // The count has to lay out the report as it is now and must not rely on earlier starts.
    // SetPageRange turns the option off again, so the run that follows can use what was found
    // here.
    handler->GetPrintOptions().SetRepaginate(true);
    const unsigned count =
        CalculateReportPageRange(handler->GetPrintOptions(), info, *this, fromText, toText, progress);
    GetPDFPrinter()->SetPrintToPDF(toPdf);
    return count;
}

std::string CDocumentReportControlView::GetSectionsText(int flags)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler == nullptr)
        return {};
    // Text needs no page, so the sections are made with a null context and an empty rectangle and
    // have to cope with both.
    return handler->GetSectionList().GetSectionsExportText(nullptr, *handler, RECT{0, 0, 0, 0}, this,
                                                           GetPrintSectionIds(GetDocumentType()), flags);
}

bool CDocumentReportControlView::ConfirmReportExport(const std::string& question)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler == nullptr)
        return true;
    const std::string warning = handler->GetSectionList().GetSectionsExportWarnings(
        *handler, this, GetPrintSectionIds(GetDocumentType()));
    // True means go on: nothing to warn of, or the user answered Yes.
    return warning.empty() || mfc::AfxMessageBox(warning + "\n\n" + question,
                                                 mfc::MB_YESNO | mfc::MB_ICONWARNING, this) == mfc::IDYES;
}

bool CDocumentReportControlView::OnPreparePrinting(mfc::CPrintInfo* info)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (info == nullptr || handler == nullptr)
        return false;
    SetPrintDocumentTitle(GetDocument());
    const std::string title = GetDocument() != nullptr ? GetDocument()->GetTitle() : GetDocumentTitle();
    const bool preview = IsInPrintPreview() || info->m_bPreview;
    if (!PrepareReportPrintJob(handler->GetPrintOptions(), *info, *this, preview, title)) {
        // EndPrinting puts the title back after a job, but it never runs for a job that failed to
        // prepare. So both failing ways out of this method restore it themselves.
        RestorePrintDocumentTitle(GetDocument());
        return false;
    }
    if (!preview)
        GetReportControl()->GetSelectedRows()->Clear();
    const bool prepared = DoPreparePrinting(info);
    if (!prepared) {
        if (GetPDFPrinter()->IsPrintToPDF())
            GetPDFPrinter()->RestorePrinter();
        RestorePrintDocumentTitle(GetDocument());
    }
    return prepared;
}

void CDocumentReportControlView::BeginPrinting(gdi::CDC* dc, mfc::CPrintInfo* info)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler != nullptr) {
        // Pages never laid out whole (a preview handed a range before any
        // print run, or after a run that was cancelled or printed a range
        // and so stopped short of the last page) are laid out now: the
        // starts such a run found are only the first pages' and would cut
        // the preview or print short there.
        if (handler->GetPrintOptions().IsRepaginate() || !ArePagesLaidOutWhole() ||
            handler->GetSectionList().GetSectionIds().GetCount() == 0) {
            RECT area{0, 0, 0, 0};
            handler->GetSectionList().CreateSelectedSections(dc, *this, area);
            // The sections' refreshes ask for new page starts.
            handler->GetPrintOptions().SetRepaginate(true);
        } else {
            // The starts of a whole layout stay in force on this path, so a job for pages 4 to 6
            // begins where page 4 was found before.
            handler->GetSectionList().ReinitializePageSections(dc, GetDocumentType(), *handler, this);
        }
    }
    // The base comes last because it reads the repaginate option, which may have been set just
    // above, to decide whether the page starts are dropped.
    CReportControlView::BeginPrinting(dc, info);
}

int CDocumentReportControlView::PrintPageBody(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int* sectionId)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler == nullptr)
        return kNoFurtherPage;
    return handler->GetSectionList().PrintPage(dc, info, rect, handler->GetPrintOptions().IsRepaginate(),
                                               false, sectionId);
}

std::string CDocumentReportControlView::GetPrintWarnings(gdi::CDC& dc, const mfc::CPrintInfo& info)
{
    return SectionPrintWarnings(GetDocumentReportHandler(), dc, info);
}

void CDocumentReportControlView::EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info)
{
    if (CDocumentReportHandler* handler = GetDocumentReportHandler())
        handler->GetSectionList().EndPrinting(dc, info);
    CReportControlView::EndPrinting(dc, info);
}

bool CDocumentReportControlView::PrintPreview()
{
    // Asked before the preview opens, since a selection without sections would give it no page to
    // show.
    if (GetPrintSectionIds(GetDocumentType()).GetCount() == 0) {
        mfc::AfxMessageBox("There are no report sections selected to print. \nPlease check your preferences "
                           "(Tools > Preferences > Reports).",
                           mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return false;
    }
    return CReportControlView::PrintPreview();
}
