/*
 * Decides page by page whether a report section starts, goes on, ends or is drawn again, and
 * prints the sections that hold a report control. The start and end page numbers are the state:
 * BeginPrinting clears them, PrintSectionPage sets them as the section runs, and later calls use
 * them to find the pages to draw again. A control section first measures in CanStartOnPage whether
 * its title and first rows fit, then prints through the same cached source, so measuring and
 * printing agree. Changes to the rows must drop that source.
 */
#include "reports/framework/ReportSection.h"

#include "platform/mfc/DocView.h"
#include "printing/ReportControlPrintSource.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMyPlatePersonSection = 21;
constexpr int kMyPlateRecipeSection = 56;
const char* const kContinued = " cont.";

// The report font of the preferences in the report printer's logical units
// (1/100 inch at full scale), so the rows grow and shrink with the scale.
void CreateReportFont(gdi::CFont& font)
{
    const CFontSetting& setting = ReportPreferences().ReportFont;
    const int points = setting.PointSize > 0 ? setting.PointSize : 10;
    LOGFONT logFont;
    // A 10 point font gives 13.9 units, rounded to 14 and stored as -14. In GDI a negative height
    // asks for the height of the characters, not of the whole line cell.
    logFont.lfHeight = -static_cast<LONG>(points * 100 / 72.0 + 0.5);
    // A face name longer than the field is cut and still ends in a null character.
    std::snprintf(logFont.lfFaceName, sizeof(logFont.lfFaceName), "%s",
                  setting.FaceName.empty() ? "Arial" : setting.FaceName.c_str());
    logFont.lfWeight = setting.Weight > 0 ? setting.Weight : gdi::FW_NORMAL;
    logFont.lfItalic = setting.Italic != 0 ? 1 : 0;
    font.CreateFontIndirect(&logFont);
}

// Selects the report font into the context for the scope's length.
class ReportFontScope
{
public:
    explicit ReportFontScope(gdi::CDC& dc) : m_dc(dc), m_saved(dc.SaveDC())
    {
        CreateReportFont(m_font);
        m_dc.SelectObject(&m_font);
    }
    // The old state comes back before m_font is destroyed, because members go only after this body
    // has run. GDI does not allow a font to be deleted while it is selected.
    ~ReportFontScope() { m_dc.RestoreDC(m_saved); }
    ReportFontScope(const ReportFontScope&) = delete;
    ReportFontScope& operator=(const ReportFontScope&) = delete;

private:
    gdi::CDC& m_dc;
    gdi::CFont m_font;
    int m_saved;
};

} // namespace

double ReportPrintScale()
{
    // A stored 3 prints at full size, 1.0, and a stored 0 at a quarter, 0.25.
    return (ReportPreferences().PrintScale + 1) * 0.25;
}

// ---------------------------------------------------------------- CReportSection

CReportSection::CReportSection(int id, std::string title, int flags)
    : m_id(id), m_flags(flags), m_title(std::move(title))
{
    if (id == kMyPlatePersonSection || id == kMyPlateRecipeSection)
        m_flags |= kPageSection;
    // The flag is tested after the ids were checked, so ids 21 and 56 also wait for
    // SetMayStart(true).
    if (m_flags & kPageSection)
        m_mayStart = false;
}

void CReportSection::BeginPrinting(gdi::CDC*, mfc::CDocument*, int, QWidget*)
{
    // Page 0 means not started and not ended, so real page numbers must begin at 1. Without this
    // reset a second run would draw the recorded pages of the first instead of placing the section
    // anew.
    m_startPage = 0;
    m_endPage = 0;
    m_included = true;
}

bool CReportSection::CanStartOnPage(gdi::CDC&, mfc::CPrintInfo&, RECT&, int&)
{
    return m_mayStart;
}

void CReportSection::SetStartPage(gdi::CDC&, mfc::CPrintInfo& info, RECT&, int&)
{
    m_startPage = info.m_nCurPage;
}

int CReportSection::PrintSectionPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, bool repaginating,
                                     int top, int& result, int* sectionId)
{
    const unsigned current = info.m_nCurPage;
    // While the end page is 0 the section is still being laid out. One that starts on page 2 and
    // does not finish answers page full and keeps its end at 0; when it finishes on page 3 the end
    // becomes 3, and later calls take the branches below.
    if (m_endPage == 0) {
        if (m_startPage == 0) {
            if (!CanStartOnPage(dc, info, rect, result))
                return kSectionPageFull;
            // The answer comes before SetStartPage, so asking which section the page shows does
            // not start the section.
            if (sectionId != nullptr) {
                *sectionId = m_id;
                return kSectionFound;
            }
            SetStartPage(dc, info, rect, result);
        }
        if (current >= m_startPage) {
            if (sectionId != nullptr) {
                *sectionId = m_id;
                return kSectionFound;
            }
            bool finished = false;
            result = PrintBody(dc, info, top, rect, finished);
            if (!finished)
                return kSectionPageFull;
            m_endPage = current;
        }
        return kSectionDoneWithPage;
    }
    if (m_startPage == 0)
        return kSectionNotStarted;
    // For a section on pages 2 to 4, page 3 is in range, while pages 1 and 5 are not and draw
    // nothing.
    const bool inRange = m_startPage <= current && current <= m_endPage;
    if (sectionId != nullptr) {
        if (!inRange)
            return kSectionDoneWithPage;
        *sectionId = m_id;
        return kSectionFound;
    }
    // The recorded pages decide here, so the finished flag is ignored and the answer is the same
    // for each page. The printing branch below does use the flag, to tell whether the page is
    // full.
    if (info.m_bPreview || repaginating) {
        if (inRange) {
            bool finished = false;
            result = PrintBody(dc, info, top, rect, finished);
        }
        return kSectionDoneWithPage;
    }
    if (inRange) {
        bool finished = false;
        result = PrintBody(dc, info, top, rect, finished);
        return finished ? kSectionDoneWithPage : kSectionPageFull;
    }
    // Before its start page the section answers page full, which differs from the answer after its
    // end page.
    return current < m_startPage ? kSectionPageFull : kSectionDoneWithPage;
}

// ---------------------------------------------------------------- CReportControlSection

CReportControlSection::CReportControlSection(CDocumentReportHandler* handler, int id, std::string title,
                                             int repeatedColumns, bool captions, bool frame)
    : CReportSection(id, std::move(title), kSectionHasControl), m_handler(handler),
      m_repeatedColumns(repeatedColumns), m_frame(frame), m_captions(captions),
      m_printer(&ReportPreferences())
{
}

CReportControlSection::~CReportControlSection()
{
    // The source was made from the control, so it goes first. The QPointer reads null once Qt has
    // destroyed the control, and deleting null does nothing.
    m_jobSource.reset();
    delete m_control.data();
}

bool CReportControlSection::HasContent()
{
    CReportControl* control = GetReportControl();
    return control != nullptr && control->GetColumns()->GetCount() > 0 && control->GetRows()->GetCount() > 0;
}

void CReportControlSection::Update(std::uint32_t hint)
{
    // The source holds measurements of the old rows, so it is dropped before they change;
    // JobPrintSource makes the next one on demand.
    m_jobSource.reset();
    if (hint & kUpdateColumnsHint)
        UpdateColumns();
    CReportControl* control = GetReportControl();
    if (control != nullptr && control->GetColumns()->GetCount() > 0)
        UpdateRecords();
}

void CReportControlSection::Refresh(std::uint32_t hint)
{
    Update(hint);
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    // Update is virtual, and an override need not have dropped the source.
    m_jobSource.reset();
    // The sort column is read before the rows are built again, which
    // forgets it when the rebuild leaves the rows unsorted.
    const int sortColumn = control->GetSortColumn();
    const bool ascending = control->IsSortAscending();
    control->Populate();
    // A column number of -1 means unsorted. When the rebuilt columns no longer hold the sort
    // column, Find gives null and the rows stay as Populate left them.
    if (sortColumn != -1) {
        if (CXTPReportColumn* column = control->GetColumns()->Find(sortColumn)) {
            control->GetColumns()->SetSortColumn(column, ascending);
            control->Populate();
        }
    }
    // Other rows can need another number of pages, so the page layout is marked as out of date.
    if (m_handler != nullptr)
        m_handler->GetPrintOptions().SetRepaginate(true);
}

void CReportControlSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                          QWidget* view)
{
    CReportSection::BeginPrinting(dc, document, pageWidth, view);
    m_jobSource.reset();
    ApplyReportFont();
}

void CReportControlSection::ApplyReportFont()
{
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    const CFontSetting& setting = ReportPreferences().ReportFont;
    QFont font(QString::fromStdString(setting.FaceName.empty() ? std::string("Arial") : setting.FaceName));
    // The control takes its size in points, unlike CreateReportFont, which converts points to
    // printer units. Both fall back to Arial and 10 points, so the two fonts match.
    font.setPointSize(setting.PointSize > 0 ? setting.PointSize : 10);
    // Weights are cut to whole tens and kept within 100 to 900: 455 becomes 450, 50 becomes 100
    // and 1000 becomes 900.
    if (setting.Weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(setting.Weight / 10 * 10, 100, 900)));
    font.setItalic(setting.Italic != 0);
    control->GetPaintManager()->SetTextFont(font);
    control->GetPaintManager()->SetCaptionFont(font);
}

void CReportControlSection::SetupReportControl()
{
    // The control must have been handed over with SetReportControl before this call, or none of
    // the look is applied.
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    CXTPReportPaintManager* manager = control->GetPaintManager();
    manager->SetColumnStyle(kReportColumnStyle);
    manager->SetGridColor(QColor(125, 125, 125));
    ApplyReportFont();
    manager->SetGridStyle(true, toolkit::kGridNone);
    manager->SetGridStyle(false, toolkit::kGridNone);
}

std::string CReportControlSection::PageTitle(const mfc::CPrintInfo& info) const
{
    std::string title = GetTitle();
    if (!title.empty() && info.m_nCurPage != GetStartPage())
        title += kContinued;
    return title;
}

bool CReportControlSection::CanStartOnPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int& result)
{
    if (!CReportSection::CanStartOnPage(dc, info, rect, result))
        return false;
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return false;
    // The section measures in the report printer's units and its rows in
    // the font they print in.
    const ReportFontScope font(dc);
    // Prose wrapped for the screen is wrapped again for the width it prints
    // in, so that its lines do not break a second time on paper.
    if (auto* paragraph = dynamic_cast<CParagraphReportHandler*>(GetReportHandler());
        paragraph != nullptr &&
        paragraph->WrapForPrint(dc, rect.right - rect.left - 2 - kPrintedCellPadding)) {
        // The new line breaks change the records, so they are built and populated again before the
        // source below measures them.
        Update(kUpdateColumnsHint);
        control->Populate();
    }
    // A new job measures afresh: the rows or the font may have changed since
    // the last.
    m_jobSource.reset();
    IReportPrintSource& source = JobPrintSource(*control);
    // The job begins at page 1 only for this measurement; SetStartPage begins it again with the
    // real page once the section is placed.
    m_printer.BeginPrintJob(m_repeatedColumns, ReportPrintScale(), m_captions, m_frame, 1);
    if (!m_printer.CanStartSection(source, dc, rect, PageTitle(info), GetRowsKeptWithTitle())) {
        result = 0;
        return false;
    }
    return true;
}

void CReportControlSection::SetStartPage(gdi::CDC& dc, mfc::CPrintInfo& info, RECT& rect, int& result)
{
    CReportSection::SetStartPage(dc, info, rect, result);
    // The page given here is in the same numbering that PrintSourceRows passes to the printer for
    // each page, so a section placed on page 4 begins its job at 4.
    m_printer.BeginPrintJob(m_repeatedColumns, ReportPrintScale(), m_captions, m_frame,
                            static_cast<int>(info.m_nCurPage));
}

int CReportControlSection::PrintBody(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished)
{
    // The rows follow the title wherever the section stands on the page
    // (the page's top matters only to the page step).
    (void)top;
    m_printer.DrawSectionTitle(dc, rect, PageTitle(info), false);
    // The top is read after the title was drawn, so these two calls must keep their order.
    return PrintRows(dc, info, rect.top, rect, finished);
}

int CReportControlSection::PrintRows(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished)
{
    // Without a control the section counts as finished, so PrintSectionPage records an end page
    // instead of answering page full on page after page.
    finished = true;
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return 0;
    return PrintSourceRows(JobPrintSource(*control), dc, info, top, rect, finished);
}

std::unique_ptr<IReportPrintSource> CReportControlSection::CreatePrintSource(CReportControl& control)
{
    return std::make_unique<CReportControlPrintSource>(control);
}

IReportPrintSource& CReportControlSection::JobPrintSource(CReportControl& control)
{
    // Only the control's address is compared, so changed rows in the same control do not lead to a
    // new source here. Update, Refresh, BeginPrinting and CanStartOnPage drop the old one for that
    // reason.
    if (m_jobSource == nullptr || m_jobSourceControl != &control) {
        m_jobSource = CreatePrintSource(control);
        m_jobSourceControl = &control;
    }
    return *m_jobSource;
}

int CReportControlSection::PrintSourceRows(IReportPrintSource& source, gdi::CDC& dc, mfc::CPrintInfo& info,
                                           int top, RECT& rect, bool& finished)
{
    // The rows print in the report font, as the title does and as the
    // columns were sized: the device's own font is wider and cut captions
    // that only just fitted.
    const ReportFontScope font(dc);
    const int next =
        m_printer.PrintRowsOnPage(source, dc, static_cast<int>(info.m_nCurPage), top, rect, finished);
    // A start page of -1 from the printer takes the start back. With both numbers at 0 and the
    // rows not finished, the next call of PrintSectionPage asks CanStartOnPage again and places
    // the section afresh.
    if (m_printer.GetStartPage() == -1) {
        SetStartPageNumber(0);
        SetEndPage(0);
    }
    return next;
}
