/*
 * Holds what the program's views share: frame titles, window placement, print setup, and export of
 * a report to a file, the clipboard or an analysis file. The frame title set by UpdateFrameTitle
 * is read back by GetDocumentTitle and becomes the heading and suggested name of an export. File
 * and clipboard export build the same text through AppendExportText, around the table that
 * GetReportText supplies. Placement is saved only after RestoreWindowPlacement has run, and the
 * print title has to be set and restored in pairs. The form view at the end adds only key commands
 * and their set-up.
 */
#include "app/UlvoView.h"

#include "app/ExportFileDialog.h"
#include "app/FramePlacement.h"
#include "app/UlvoApp.h"
#include "app/UlvoPrintDialog.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/NutrientFormatOption.h"
#include "foundation/util/FileHelpers.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/mfc/WinApp.h"
#include "platform/toolkit/ReportControl.h"
#include "platform/win/WholeFile.h"
#include "refdata/records/NutrientInfo.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

namespace {

const CPreferences* Preferences()
{
    // Null when the service has no preferences or ones of another class; each caller below then
    // falls back to a default or skips its check.
    return dynamic_cast<const CPreferences*>(GetApplicationServices().GetPreferences());
}

std::string ClassName(const mfc::CView* view)
{
    // The runtime class name is the profile section for placements, so views of one class share a
    // single stored placement.
    return view != nullptr ? view->GetRuntimeClass()->m_lpszClassName : std::string();
}

QWidget* FrameWidget(mfc::CFrameWnd* frame)
{
    return frame != nullptr ? frame->GetFrameWidget() : nullptr;
}

// The measure key of a whole item and of one serving.
constexpr int kWholeItemMeasure = 99;
constexpr int kServingMeasure = 31;
// Foodlists of this data type export their average daily values.
constexpr int kAverageDailyDataType = 12;

// The days part of a person document's title: one day's name, "n of m Days"
// or "All Days" (nothing when the log has no days).
std::string IntakeDaysText(const std::vector<CIntakeDayTitle>& days)
{
    std::string names;
    int included = 0;
    for (const CIntakeDayTitle& day : days) {
        if (day.included) {
            // Leaves a separator behind the last name, which UpdateFrameTitle trims off.
            names += day.name + " | ";
            ++included;
        }
    }
    const int total = static_cast<int>(days.size());
    if (total == 0) {
        return {};
    }
    // Tested before the other counts, so a log of one included day reads "All Days". Of three
    // days, two included give "2 of 3 Days", one gives its name, and none gives an empty text.
    if (included == total) {
        return "All Days";
    }
    if (included > 1) {
        return std::to_string(included) + " of " + std::to_string(total) + " Days";
    }
    return names;
}

// At most 6 decimals, fewer while the text is longer than seven characters,
// without trailing zeros.
std::string CompactNumberText(double value)
{
    std::string text;
    // 12.345678 has nine characters with 6 decimals and eight with 5, so it ends as 12.3457. A
    // number without a decimal point stops the loop at once, since fewer decimals can't shorten
    // it.
    for (int decimals = 6; decimals >= 0; --decimals) {
        text = FormatNumberText(value, decimals, true);
        if (text.size() <= 7 || text.find('.') == std::string::npos) {
            break;
        }
    }
    return text;
}

// A text field of the analysis file: always between bars, a bar inside
// doubled, so that a name holding one keeps its line's fields in place.
std::string Quoted(const std::string& text)
{
    return DelimitedField(text, ',', '|', true);
}

} // namespace

IUlvoViewApplication* GetViewApplication()
{
    return dynamic_cast<IUlvoViewApplication*>(mfc::AfxGetApp());
}

CLongVector GetApplicationNutrientsToView()
{
    // An application that offers the view interface is asked first, then the program object; with
    // neither the list is empty and an analysis has no nutrient columns.
    if (const IUlvoViewApplication* app = GetViewApplication())
        return app->GetNutrientsToView();
    if (CUlvoApp* program = GetUlvoApp())
        return program->GetNutrientsToView().GetNutrientKeys(false, nullptr);
    return {};
}

CUlvoView::CUlvoView(int titleFormatId, bool mainView)
    : m_mainView(mainView ? 1 : 0), m_titleFormatId(titleFormatId)
{
}

CUlvoView::~CUlvoView() = default;

void CUlvoView::UpdateFrameTitle(mfc::CView* view)
{
    std::string title;
    mfc::CDocument* document = view != nullptr ? view->GetDocument() : nullptr;
    if (document != nullptr) {
        const auto* item = dynamic_cast<const IUlvoItemDocument*>(document);
        title = item != nullptr ? item->GetItemName() : document->GetTitle();
        if (document->IsModified()) {
            title += " *";
        }
        if (item != nullptr && !item->GetDiskFilePath().empty()) {
            title += " - " + item->GetDiskFilePath();
        }
        if (item != nullptr && item->IsPersonDocument()) {
            title += " | " + IntakeDaysText(item->GetIntakeDays());
            // Without day text the title would end in " | ", and a single day's name brings its
            // own bar; both are cut here. A title of nothing but bars and spaces becomes empty.
            const std::size_t end = title.find_last_not_of(" |");
            title.erase(end == std::string::npos ? 0 : end + 1);
        }
    }
    const std::string text = m_titleFormatId > 0 ? mfc::FormatResourceString(m_titleFormatId, title) : title;
    mfc::CFrameWnd* frame = m_parentFrame != nullptr ? m_parentFrame
                            : view != nullptr        ? view->GetParentFrame()
                                                     : nullptr;
    if (frame != nullptr) {
        frame->SetWindowText(text);
    }
}

std::string CUlvoView::GetDocumentTitle()
{
    if (m_parentFrame == nullptr) {
        return {};
    }
    std::string text = m_parentFrame->GetWindowText();
    if (!text.empty() && text.back() == '*') {
        // Takes the star and the blank before it, so "Soup *" gives "Soup"; a lone star gives an
        // empty title.
        text.erase(text.size() >= 2 ? text.size() - 2 : 0);
    }
    return text;
}

void CUlvoView::RestoreWindowPlacement(mfc::CView* view)
{
    mfc::CWinApp* app = mfc::AfxGetApp();
    QWidget* frame = FrameWidget(view != nullptr ? view->GetParentFrame() : nullptr);
    if (app != nullptr && frame != nullptr && app->AreWindowPlacementsKept()) {
        const std::string text = app->GetProfileString(ClassName(view), "Placement");
        if (!text.empty()) {
            SetPlacementFromText(frame, text);
        }
    }
    // Set even when nothing was restored: from now on SaveFramePlacement may write. Until then it
    // leaves the stored text alone, so a view closed before this point can't overwrite the
    // placement with a frame that was never placed.
    m_placementTracked = 1;
}

void CUlvoView::SaveFramePlacement(mfc::CView* view)
{
    if (m_placementTracked == 0) {
        return;
    }
    mfc::CWinApp* app = mfc::AfxGetApp();
    QWidget* frame = FrameWidget(view != nullptr ? view->GetParentFrame() : nullptr);
    if (app != nullptr && frame != nullptr && app->AreWindowPlacementsKept()) {
        app->WriteProfileString(ClassName(view), "Placement", GetPlacementText(frame));
    }
}

void CUlvoView::ActivateViewMenu()
{
    if (IUlvoViewApplication* app = GetViewApplication()) {
        app->SetActiveMainView(m_mainView != 0);
        app->ResetMainMenu();
    }
}

bool CUlvoView::DoPrintPreview(mfc::CView* view)
{
    // A missing header bitmap only brings up a warning; the preview goes on.
    if (const CPreferences* preferences = Preferences();
        preferences != nullptr && !preferences->BitmapFilepath.empty() &&
        !QFileInfo::exists(QString::fromStdString(preferences->BitmapFilepath))) {
        mfc::AfxMessageBox(mfc::FormatResourceString(IDS_HEADER_BITMAP_MISSING, preferences->BitmapFilepath),
                           mfc::MB_ICONWARNING);
    }
    SetInPrintPreview(true);
    // An end that was asked for before the preview opened is used up here: the state is reset and
    // true returned, with no preview shown.
    if (m_previewEndPending != 0) {
        m_previewEndPending = 0;
        EndPrintPreview();
        return true;
    }
    mfc::CPrintInfo info;
    PreparePrintInfo(&info);
    const bool shown = mfc::RunPrintPreview(view, info);
    if (!shown) {
        mfc::AfxMessageBox(mfc::LoadFrameworkString(mfc::AFX_IDP_COMMAND_FAILURE), mfc::MB_ICONERROR);
    }
    // The preview was modal: it is over.
    EndPrintPreview();
    return shown;
}

void CUlvoView::EndPrintPreview()
{
    m_inPrintPreview = 0;
    m_previewClosing = 0;
}

void CUlvoView::SetPrintDocumentTitle(mfc::CDocument* document)
{
    if (document == nullptr) {
        return;
    }
    // Must be followed by RestorePrintDocumentTitle before the next call, or the print title
    // itself would be saved as the document's title.
    m_savedDocumentTitle = document->GetTitle();
    const auto* item = dynamic_cast<const IUlvoItemDocument*>(document);
    const std::string name = item != nullptr ? item->GetItemName() : m_savedDocumentTitle;
    const std::string printTitle =
        m_titleFormatId > 0 ? mfc::FormatResourceString(m_titleFormatId, name) : name;
    document->SetTitle(printTitle);
}

void CUlvoView::RestorePrintDocumentTitle(mfc::CDocument* document)
{
    if (document != nullptr && !m_savedDocumentTitle.empty()) {
        document->SetTitle(m_savedDocumentTitle);
    }
}

bool CUlvoView::PreparePrintInfo(mfc::CPrintInfo* info, mfc::CView* view)
{
    if (info == nullptr) {
        return false;
    }
    // During a preview the info keeps the settings it came with; otherwise they are replaced
    // before the view's own preparation sees them.
    if (m_inPrintPreview == 0) {
        InstallPrintSettings(info);
    }
    return view == nullptr || view->DoPreparePrinting(info);
}

void CUlvoView::InstallPrintSettings(mfc::CPrintInfo* info)
{
    info->m_pPD.reset();
    if (m_printSettingsTemplate != nullptr) {
        // The job keeps the printer it prints on.
        QPrinter* printer = info->m_pPrinter;
        *info = *m_printSettingsTemplate;
        if (printer != nullptr) {
            info->m_pPrinter = printer;
        }
        return;
    }
    info->m_pPD = std::make_unique<CUlvoPrintDialog>(false, mfc::PD_NOSELECTION | mfc::PD_NOPAGENUMS |
                                                                mfc::PD_USEDEVMODECOPIESANDCOLLATE |
                                                                mfc::PD_HIDEPRINTTOFILE);
    info->m_pPD->m_pd.nMinPage = 1;
    info->m_pPD->m_pd.nMaxPage = 65535;
    info->m_nMinPage = 1;
    info->m_nMaxPage = 65535;
    info->m_nFromPage = 1;
    info->m_nToPage = 65535;
}

std::string CUlvoView::FormatCell(const std::string& cell, char separator, bool last)
{
    // The field is followed at once by a line end or the separator, so cells can simply be strung
    // together: A and B become A, tab, B, line end.
    std::string out = DelimitedField(cell, separator, '"');
    out += last ? std::string("\r\n") : std::string(1, separator);
    return out;
}

std::string CUlvoView::BuildExportText()
{
    std::string header;
    std::string footer;
    if (const CPreferences* preferences = Preferences()) {
        if (!preferences->HeaderText.empty()) {
            // FormatCell already ends the line; the second line end puts a blank line between
            // header and table. The footer gets its line end in front for the same purpose.
            header = FormatCell(preferences->HeaderText, '\t', true) + "\r\n";
        }
        if (!preferences->FooterText.empty()) {
            footer = "\r\n" + FormatCell(preferences->FooterText, '\t', true);
        }
    }
    // The title holds the item's name, which may hold anything a cell may.
    return FormatCell(GetDocumentTitle(), '\t', true) + header + GetReportText('\t') + footer;
}

int CUlvoView::AppendExportText(std::string& text, int)
{
    const std::string report = BuildExportText();
    // Only text that already holds something gets a line end first, so a first report starts at
    // the very top. The second argument is ignored and the result is 0 in every case.
    if (!text.empty()) {
        text += "\r\n";
    }
    text += report;
    return 0;
}

bool CUlvoView::WriteTextFile(const std::string& path, const std::string& text)
{
    std::string error;
    if (!win::WriteWholeFile(path, QByteArray::fromStdString(text), error)) {
        mfc::AfxMessageBox(mfc::AfxFormatString1("Could not write data to %1.", path) + "\n" + error,
                           mfc::MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CUlvoView::WriteReportFile(const std::string& path)
{
    std::string text;
    AppendExportText(text, 0);
    if (!WriteTextFile(path, text)) {
        return false;
    }
    mfc::AfxMessageBox("Export completed successfully", mfc::MB_ICONINFORMATION);
    return true;
}

int CUlvoView::SelectExportFile(std::string& path)
{
    const std::string title = GetDocumentTitle();
    CExportFileDialog dialog(false, std::string(), MakeValidFileName(title, '_'),
                             OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                             "Text Files(*.txt)|*.txt|All Files (*.*)|*.*|");
    dialog.m_ofn.lpstrTitle = mfc::LoadString(IDS_EXPORT_DATA_TITLE) + " - " + title;
    if (dialog.DoModal() != mfc::IDOK) {
        // No flag is set in 0, so a caller testing for kExportToFile treats a cancel like no
        // export; path stays untouched.
        return 0;
    }
    path = dialog.GetPathName();
    return dialog.GetExportFlags();
}

void CUlvoView::ExportReportToFile(int documentType)
{
    // Only a positive type has its selected sections counted. Both this and the confirmation come
    // before the file dialog, so the user isn't asked for a name that then goes unused.
    if (documentType > 0) {
        const CPreferences* preferences = Preferences();
        if (preferences != nullptr &&
            preferences->GetSelectedReportSectionIds(documentType).GetCount() == 0) {
            mfc::AfxMessageBox("There are no report sections selected to print.", mfc::MB_ICONWARNING);
            return;
        }
    }
    if (!ConfirmReportExport("Export anyway?")) {
        return;
    }
    std::string path;
    if ((SelectExportFile(path) & CExportFileDialog::kExportToFile) != 0) {
        WriteReportFile(CExportFileDialog::TextExportPath(path));
    }
}

// Builds one record of seven fixed fields and one per nutrient key, with an optional heading line
// before it. The record has no line end of its own; ExportAnalysis adds one when the next record
// is appended.
std::string CUlvoView::BuildAnalysisText(CBaseFoodInterface& item, const CLongVector& nutrientKeys,
                                         bool fieldNames)
{
    const CPreferences* preferences = Preferences();
    const int decimals = preferences != nullptr ? preferences->NumberOfDecimals : -1;
    const std::string dateFormat = preferences != nullptr ? preferences->GetDateFormat() : "%m/%d/%Y";
    const int displayMeasure = preferences != nullptr ? preferences->DisplayMeasure : 1;
    std::string text;
    if (fieldNames) {
        // These seven names must stay in the order of the seven fields written below, and the
        // nutrient headings in the order of nutrientKeys.
        text = "|Name|,|Total Weight|,|User Code String|,|Serving Size|,|Serving Measure|,|Creation Date|,"
               "|Modify Date|";
        for (int i = 0; i < nutrientKeys.GetCount(); ++i) {
            text += "," + Quoted(GetNutrientCaption(nutrientKeys.GetAt(i), false));
        }
        text += "\r\n";
    }
    CNutrientFormatOption whole(1, kWholeItemMeasure, CNutrientFormatOption::kPlain,
                                CNutrientFormatOption::kStoredElseComputed);
    CNutrientFormatOption serving(1, kServingMeasure, CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    const CMeasureInfo measure = GetApplicationServices().GetMeasureInfo(displayMeasure);
    const double servingGrams = item.GetWeight(serving);
    const double factor = measure.GetConversionFactor();
    text += Quoted(item.GetName()) + ",";
    text += FormatNumberText(item.GetWeight(whole), decimals, false) + ",";
    text += Quoted(item.GetUserCode()) + ",";
    // Serving weight in units of the preferred measure: 150 with a factor of 30 gives 5. A factor
    // of 0 or less leaves the field empty rather than dividing, and the comma still holds the
    // column.
    text += (factor > 0 ? CompactNumberText(servingGrams / factor) : std::string()) + ",";
    text += Quoted(measure.GetAbbreviatedName()) + ",";
    text += Quoted(FormatDate(item.GetCreateDate(true), dateFormat)) + ",";
    text += Quoted(FormatDate(item.GetModifyDate(true), dateFormat)) + ",";
    const bool averages = item.GetItemDataType() == kAverageDailyDataType;
    for (int i = 0; i < nutrientKeys.GetCount(); ++i) {
        const int key = nutrientKeys.GetAt(i);
        CNutrientFormatOption request(1, kWholeItemMeasure, CNutrientFormatOption::kPlain,
                                      CNutrientFormatOption::kStoredElseComputed);
        const double value =
            averages ? item.GetAverageNutrientValue(key, CNutrientFormatOption::kStoredElseComputed)
                     : item.GetNutrientValue(key, request);
        // The last fixed field already wrote its comma, so only the second and later nutrients put
        // one in front.
        text += (i > 0 ? "," : "") + FormatNumberText(value, decimals, false);
    }
    return text;
}

void CUlvoView::ExportAnalysis(CBaseFoodInterface* item)
{
    if (item == nullptr) {
        return;
    }
    CExportDocFileDialog dialog(false, "txt", MakeValidFileName(item->GetName() + " Analysis.txt", '_'),
                                OFN_HIDEREADONLY, "Text Files(*.txt)|*.txt|All Files (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = "Export Analysis";
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    std::string path = dialog.GetPathName();
    if (path.find('.') == std::string::npos) {
        path += ".txt";
    }
    // Appended text goes after the file's own bytes, and the whole stands in
    // the old file's place only once written: a failed append leaves the
    // file as it was.
    QByteArray bytes;
    // Append on a path with no file yet counts as a new file, so the read below is not tried and
    // reported as a failure.
    const bool append = dialog.GetAppend() != 0 && QFileInfo::exists(QString::fromStdString(path));
    if (append) {
        QFile old(QString::fromStdString(path));
        if (!old.open(QIODevice::ReadOnly)) {
            mfc::AfxMessageBox(old.errorString().toStdString().substr(0, 1024), mfc::MB_ICONWARNING);
            // Leaves before anything is written: going on with no bytes would replace the old file
            // by the new record alone.
            return;
        }
        bytes = old.readAll();
    }
    const CLongVector nutrients = GetApplicationNutrientsToView();
    std::string text = BuildAnalysisText(*item, nutrients, dialog.GetExportFieldNames() != 0);
    // An appended record starts on a line of its own; the first record of a
    // new or empty file starts the file, since a CSV reader takes a leading
    // empty line for an empty record.
    if (!bytes.isEmpty() && !bytes.endsWith('\n')) {
        text = "\r\n" + text;
    }
    bytes += QByteArray::fromStdString(text);
    std::string error;
    if (!win::WriteWholeFile(path, bytes, error)) {
        mfc::AfxMessageBox(mfc::AfxFormatString1("Could not write data to %1.", path) + "\n" + error,
                           mfc::MB_ICONWARNING);
    }
}

std::string CUlvoView::GetReportControlText(CXTPReportControl* control, char separator, int firstColumn,
                                            int columnEnd, int firstRow)
{
    std::string text;
    if (control == nullptr) {
        return text;
    }
    CXTPReportRows* rows = control->GetRows();
    CXTPReportColumns* columns = control->GetColumns();
    // A negative first row counts as 0. columnEnd is one past the last column, so 0 and 3 export
    // columns 0, 1 and 2.
    for (int r = std::max(firstRow, 0); r < rows->GetCount(); ++r) {
        CXTPReportRow* row = rows->GetAt(r);
        CXTPReportRecord* record = row != nullptr ? row->GetRecord() : nullptr;
        if (record == nullptr) {
            continue;
        }
        // The indent of a child row belongs to its first cell, inside the
        // quotes that cell may need.
        std::string indent(4 * static_cast<std::size_t>(row->GetTreeDepth()), ' ');
        std::string line;
        for (int c = firstColumn; c < columnEnd; ++c) {
            CXTPReportColumn* column = columns->GetAt(c);
            // The column says which record item it shows, which need not be its own position; the
            // position is used only when there is no column object.
            CXTPReportRecordItem* item = record->GetItem(column != nullptr ? column->GetItemIndex() : c);
            if (item == nullptr) {
                continue;
            }
            line +=
                FormatCell(indent + item->GetCaption(column).toStdString(), separator, c == columnEnd - 1);
            indent.clear();
        }
        text += line;
    }
    return text;
}

// The base agrees without asking. The text passed in is the question an override can put to the
// user; false stops the export or copy before any text is built.
bool CUlvoView::ConfirmReportExport(const std::string&)
{
    return true;
}

bool CUlvoView::ExportReportToClipboard()
{
    if (!ConfirmReportExport("Copy anyway?")) {
        return false;
    }
    std::string text;
    AppendExportText(text, 0);
    if (!mfc::SetClipboardText(text)) {
        mfc::AfxMessageBox(mfc::LoadString(IDS_COPY_TO_CLIPBOARD_FAILED), mfc::MB_ICONWARNING);
        return false;
    }
    return true;
}

// ---- CUlvoFormView -----------------------------------------------------------

KORVANA_IMPLEMENT_DYNAMIC(CUlvoFormView, CView)

CUlvoFormView::CUlvoFormView() : CUlvoDialogHandler(0, 0)
{
    BuildMessageMap();
}

CUlvoFormView::CUlvoFormView(int templateId) : CUlvoDialogHandler(templateId, 0)
{
    BuildMessageMap();
}

CUlvoFormView::~CUlvoFormView()
{
    // Qt ignores this when no filter was installed. Done here, it stops application events from
    // reaching the object while its base classes are being torn down.
    qApp->removeEventFilter(this);
}

void CUlvoFormView::BuildMessageMap()
{
    BeginMessageMap();
    OnCommand(ID_HELP_CONTEXT, [this]() { ShowHelp(); });
}

void CUlvoFormView::OnInitialUpdate()
{
    // The keys must be loaded before InstallAccelerators binds them, and both are in place when
    // the base class runs the first update. They work only while the focus is in this view or its
    // children.
    LoadAccelerators();
    InstallAccelerators(this, Qt::WidgetWithChildrenShortcut);
    mfc::CView::OnInitialUpdate();
}
