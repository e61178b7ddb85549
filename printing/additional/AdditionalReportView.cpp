/*
 * Shows an additional report in a window, fits its layout to the preferences, and prints and
 * exports it. SetReportData hands over the report, OnInitialUpdate builds its viewer, and from
 * then on OnUpdate does the work: it has the document's rows written, sets up the page header, the
 * nutrition panel and the footer fields, then reads the data again and refreshes the viewer. In
 * manual mode OnUpdate leaves the writing of rows to the Update button. The panel layout starts
 * from places and heights remembered at its first run, so repeated updates do not add up.
 */
#include "printing/additional/AdditionalReportView.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "exchange/XMLImportExport.h"
#include "foundation/util/FileHelpers.h"
#include "labelgen/core/PanelValues.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/mfc/WinApp.h"
#include "printing/PrintProgress.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QCheckBox>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRect>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using reportengine::CReport;
using reportengine::CReportArea;
using reportengine::CReportObject;

namespace {

constexpr int kTwipsPerInch = 1440;

// Report positions are whole twips, and the cast cuts the fraction off: 1.25 inches gives 1800,
// 1.2999 inches gives 1871.
int Twips(double inches)
{
    return static_cast<int>(inches * kTwipsPerInch);
}

void SetObjectPosition(CReportObject& object, double left, double top)
{
    object.Left = Twips(left);
    object.Top = Twips(top);
}

// The section of the area that holds the object.
reportengine::CReportSection* SectionOf(CReportArea& area, const CReportObject& object)
{
    // Objects are compared by address, so the object must belong to this very area; otherwise the
    // answer is null.
    for (auto& section : area.Sections) {
        for (auto& candidate : section->ReportObjects) {
            if (candidate.get() == &object)
                return section.get();
        }
    }
    return nullptr;
}

// One source shared by all views. As a static inside the function it is constructed on first use,
// so it can be installed at any time, even during static initialisation.
std::function<CReportPrinterChoice()>& PrinterSource()
{
    static std::function<CReportPrinterChoice()> source;
    return source;
}

} // namespace

// Builds the empty container and the bar below it; the viewer joins the container in
// OnInitialUpdate, once there is a report. The widgets are children of the view and are deleted
// with it.
CAdditionalReportView::CAdditionalReportView(const CPreferences* preferences, QWidget* parent)
    : CUlvoView(IDS_ADDITIONAL_REPORTS_TITLE, false), m_preferences(preferences)
{
    setParent(parent);
    // The dialog bar below the report: manual update, its two indicator
    // pictures and the "Update" button.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_container = new QWidget(this);
    KORVANA_SET_ID(m_container, IDC_ADDITIONAL_REPORT_CONTAINER);
    auto* containerLayout = new QVBoxLayout(m_container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the container all spare height, while the bar keeps its own.
    layout->addWidget(m_container, 1);
    m_bar = new QWidget(this);
    KORVANA_SET_ID(m_bar, IDD_ADDITIONAL_REPORT_BAR);
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(6, 2, 6, 2);
    m_manualBox = new QCheckBox(QStringLiteral("Manual Update"), m_bar);
    KORVANA_SET_ID(m_manualBox, IDC_ADDITIONAL_REPORT_MANUAL_UPDATE);
    m_currentPicture = new QLabel(m_bar);
    KORVANA_SET_ID(m_currentPicture, IDC_ADDITIONAL_REPORT_CURRENT);
    m_currentPicture->setPixmap(QIcon::fromTheme(QStringLiteral("emblem-checked")).pixmap(16, 16));
    m_currentPicture->setToolTip(QStringLiteral("The report shows the document as it stands."));
    m_modifiedPicture = new QLabel(m_bar);
    KORVANA_SET_ID(m_modifiedPicture, IDC_ADDITIONAL_REPORT_MODIFIED);
    m_modifiedPicture->setPixmap(QIcon::fromTheme(QStringLiteral("emblem-important")).pixmap(16, 16));
    m_modifiedPicture->setToolTip(QStringLiteral("The document changed since the report was updated."));
    m_updateButton = new QPushButton(QStringLiteral("Update"), m_bar);
    KORVANA_SET_ID(m_updateButton, IDC_ADDITIONAL_REPORT_UPDATE);
    barLayout->addWidget(m_manualBox);
    barLayout->addWidget(m_currentPicture);
    barLayout->addWidget(m_modifiedPicture);
    barLayout->addWidget(m_updateButton);
    barLayout->addStretch(1);
    layout->addWidget(m_bar);
    QObject::connect(m_manualBox, &QCheckBox::toggled, [this] { OnManualUpdate(); });
    QObject::connect(m_updateButton, &QPushButton::clicked, [this] { OnUpdateButton(); });

    BeginMessageMap();
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
    OnCommand(kExportItemCommand, [this] { OnExportItem(); });
    OnUpdateCommandUI(kExportItemCommand, [](mfc::CCmdUI* ui) { ui->Enable(true); });
    OnCommand(kExportAllCommand, [this] { OnExportAll(); });
    // Export All is as available as the application says.
    OnUpdateCommandUI(kExportAllCommand, [](mfc::CCmdUI* ui) {
        // The application's own update handler decides, just as OnExportAll lets the application
        // carry the command out.
        if (mfc::CWinApp* app = mfc::AfxGetApp())
            mfc::UpdateCommandUI(app, *ui);
        else
            ui->Enable(false);
    });
    OnCommand(ID_EXPORT_ANALYSIS, [this] { OnExportAnalysis(); });
    OnUpdateCommandUI(ID_EXPORT_ANALYSIS,
                      [this](mfc::CCmdUI* ui) { ui->Enable(GetAnalysisBaseFood() != nullptr); });
    // Brings the bar in line with the starting mode before the view is first shown.
    UpdateManualIndicators();
}

// Members are destroyed before the QWidget base deletes its children. Without this release the
// viewer, a child of the container, would outlive the report in m_data.
CAdditionalReportView::~CAdditionalReportView()
{
    // The viewer lives in the container; it goes before the report it shows.
    if (m_data.Report)
        m_data.Report->ReleaseRuntime();
}

// The report is moved out of data, so the caller must not use data.Report afterwards; the other
// values are copied. It has to run before OnInitialUpdate, which creates the viewer from the
// report.
void CAdditionalReportView::SetReportData(CAdditionalReportData& data)
{
    m_data.ReportPath = data.ReportPath;
    m_data.DataType = data.DataType;
    m_data.Report = std::move(data.Report);
    m_data.HeaderPictureWidth = data.HeaderPictureWidth;
    m_data.HeaderPictureHeight = data.HeaderPictureHeight;
    // A panel counts for data type 4 alone, so later code such as OnFilePrint can test HasPanel
    // without looking at the type again.
    m_data.HasPanel = data.DataType == 4 && data.HasPanel;
    m_data.PanelWidth = data.PanelWidth;
    m_data.PanelHeight = data.PanelHeight;
    m_data.PanelCaptionFaults = data.PanelCaptionFaults;
    m_data.PanelValueFaults = data.PanelValueFaults;
    m_data.ItemName = data.ItemName;
    m_data.TransferReportData = data.TransferReportData;
    m_data.SourceView = data.SourceView;
}

void CAdditionalReportView::OnInitialUpdate()
{
    m_reportTitle = QFileInfo(QString::fromStdString(m_data.ReportPath)).completeBaseName().toStdString();
    UpdateFrameTitle();
    if (m_data.Report) {
        m_data.Report->CreateViewer(m_container);
        if (auto* viewer = m_data.Report->GetViewer()) {
            KORVANA_SET_ID(viewer, IDC_ADDITIONAL_REPORT_VIEWER);
            // The viewer's Print button prints as the view's Print command does.
            viewer->SetPrintHandler([this] { OnFilePrint(); });
            m_container->layout()->addWidget(viewer);
        }
    }
    // OnUpdate ignores calls until this is set, so it must come before the base call, which as in
    // MFC leads to the first OnUpdate. The m_initialUpdate flag stands at 1 just for that call: it
    // skips the writing of rows and lets the warnings about missing report parts appear once
    // instead of at each update.
    m_placed = true;
    m_initialUpdate = 1;
    mfc::CView::OnInitialUpdate();
    m_initialUpdate = 0;
    UpdateManualIndicators();
}

void CAdditionalReportView::OnUpdate(mfc::CView*, long, mfc::CObject*)
{
    if (!m_placed || !m_data.Report || m_data.Report->GetReport() == nullptr)
        return;
    mfc::CWaitCursor wait;
    // Rows are written on an ordinary update, but not on the first one nor in manual mode. When
    // the transfer answers false the update ends here, and the viewer keeps what it showed before.
    if (m_manualUpdate == 0 && m_initialUpdate == 0 && m_data.TransferReportData &&
        !m_data.TransferReportData(m_data))
        return;
    UpdateManualIndicators();
    UpdateFrameTitle();
    CReport& report = *m_data.Report->GetReport();
    if (CReportArea* area = report.FindArea(reportengine::kPageHeaderArea)) {
        // The header comes before the panel: it decides whether its section is suppressed, and
        // PlacePanel counts the height of unsuppressed header sections when it works out the room
        // left on the page.
        SetupPageHeader(*area);
        if (m_data.DataType == 4)
            SetupNutritionFacts();
    } else if (m_initialUpdate == 1) {
        Warn("Report is missing page header section. ");
    }
    // Both choices are named objects, so settings refers to one of them without a copy; defaults
    // must therefore live as long as settings is used.
    const CPreferences defaults;
    const CPreferences& settings = m_preferences != nullptr ? *m_preferences : defaults;
    if (CReportArea* area = report.FindArea(reportengine::kPageFooterArea)) {
        ShowFieldObject(area, "DataDate", settings.AdditionalRptsFooterShowDate);
        ShowFieldObject(area, "DataTime", settings.AdditionalRptsFooterShowTime);
        ShowFieldObject(area, "PageNofM", settings.AdditionalRptsFooterShowPageNum);
    } else if (m_initialUpdate == 1) {
        Warn("Report is missing page footer section. ");
    }
    RefreshReport();
}

void CAdditionalReportView::RefreshReport()
{
    CReport& report = *m_data.Report->GetReport();
    // The saved data is dropped first so that ReadData fetches the rows as they are now. The
    // viewer is refreshed last, and also after a failed read, because the layout may have changed
    // as well.
    report.DiscardSavedData();
    std::string error;
    if (!report.ReadData(error))
        Warn(error);
    if (auto* viewer = m_data.Report->GetViewer())
        viewer->Refresh();
}

void CAdditionalReportView::SetupPageHeader(CReportArea& area)
{
    std::string error;
    CReportObject* header =
        CReport::FindReportObject(&area, reportengine::kSubreportObject, "PageHeader", error);
    if (header == nullptr) {
        Warn("Report is missing page header subreport section. ");
        return;
    }
    const CPreferences defaults;
    const CPreferences& settings = m_preferences != nullptr ? *m_preferences : defaults;
    reportengine::CReportSection* section = SectionOf(area, *header);
    // With neither text nor picture wanted, the whole section is suppressed and not just its
    // objects, so that PlacePanel counts no height for it.
    if (settings.AdditionalRptsHdrShowText == 0 && settings.AdditionalRptsHdrShowBitmap == 0) {
        section->Suppress = true;
        return;
    }
    // An earlier update may have suppressed the section under other preferences, so it is switched
    // on again explicitly.
    section->Suppress = false;
    CReport* subreport = header->OpenSubreport();
    CReportArea* body = subreport != nullptr ? subreport->FindArea(reportengine::kDetailArea) : nullptr;
    SetupHeaderText(body);
    SetupHeaderBitmap(body);
}

void CAdditionalReportView::SetupHeaderText(CReportArea* area)
{
    const CPreferences defaults;
    const CPreferences& settings = m_preferences != nullptr ? *m_preferences : defaults;
    std::string error;
    CReportObject* text = CReport::FindReportObject(area, reportengine::kTextObject, "HeaderText", error);
    const bool show = settings.AdditionalRptsHdrShowText == 1;
    // Three cases: an object that is wanted is placed and filled, one that is not wanted is
    // suppressed, and a wanted one that the report lacks is reported on the first update. A report
    // without the object stays silent when the text is switched off.
    if (text != nullptr && show) {
        text->Suppress = false;
        SetObjectPosition(*text, settings.AdditionalRptsHdrTextInchLeft,
                          settings.AdditionalRptsHdrTextInchTop);
        text->Width = Twips(settings.AdditionalRptsHdrTextInchWidth);
        text->Height = Twips(settings.AdditionalRptsHdrTextInchHeight);
        text->SetText(settings.AdditionalRptsHdrText);
    } else if (text != nullptr) {
        text->Suppress = true;
    } else if (show && m_initialUpdate == 1) {
        Warn(error);
    }
}

void CAdditionalReportView::SetupHeaderBitmap(CReportArea* area)
{
    const CPreferences defaults;
    const CPreferences& settings = m_preferences != nullptr ? *m_preferences : defaults;
    std::string error;
    CReportObject* picture =
        CReport::FindReportObject(area, reportengine::kBlobFieldObject, "HeaderBitmap", error);
    const bool show = settings.AdditionalRptsHdrShowBitmap == 1;
    // Without a picture size there is nothing to draw, so the object is suppressed just as when
    // the preference is off.
    if (picture != nullptr && show && m_data.HeaderPictureWidth > 0 && m_data.HeaderPictureHeight > 0) {
        picture->Suppress = false;
        SetObjectPosition(*picture, settings.AdditionalRptsHdrBitmapInchLeft,
                          settings.AdditionalRptsHdrBitmapInchTop);
        // The size is taken over as it is, already in the report's units, while the position comes
        // from the preferences in inches and goes through Twips.
        picture->Width = m_data.HeaderPictureWidth;
        picture->Height = m_data.HeaderPictureHeight;
    } else if (picture != nullptr) {
        picture->Suppress = true;
    } else if (show && m_initialUpdate == 1) {
        Warn(error);
    }
}

void CAdditionalReportView::SetupNutritionFacts()
{
    if (!m_data.HasPanel) {
        Warn("Nutrition facts panel is not allocated.");
        return;
    }
    // The areas are tried in this order, and the first one holding the subreport settles the
    // matter: its blob is placed, or its absence is reported, and no further area is tried.
    static constexpr int kAreas[] = {1, 2, 3, 4, 5, 7, 8};
    CReport& report = *m_data.Report->GetReport();
    for (int kind : kAreas) {
        CReportArea* area = report.FindArea(kind);
        std::string error;
        CReportObject* holder = area != nullptr
                                    ? CReport::FindReportObject(area, reportengine::kSubreportObject,
                                                                "NutritionFactsSubreport", error)
                                    : nullptr;
        if (holder == nullptr)
            continue;
        CReport* subreport = holder->OpenSubreport();
        // A subreport that could not be opened leaves subArea null on each pass, so the loop ends
        // without a blob and the warning below follows.
        for (int inner : kAreas) {
            CReportArea* subArea = subreport != nullptr ? subreport->FindArea(inner) : nullptr;
            CReportObject* blob = subArea != nullptr
                                      ? CReport::FindReportObject(subArea, reportengine::kBlobFieldObject,
                                                                  "NutritionFactsBlob", error)
                                      : nullptr;
            if (blob != nullptr) {
                PlacePanel(*area, *holder, *subArea, *blob);
                return;
            }
        }
        Warn("NutritionFactsSubreport is missing \"NutritionFactsBlob\" field.");
        return;
    }
    Warn("Report is missing \"NutritionFactsSubreport\" section.");
}

// Remembers where an object stood when first asked about, and answers that place from then on. It
// must therefore be called before anything moves the object. The key is the object's address, so
// an entry holds for as long as that object lives.
QRect CAdditionalReportView::DefinedPlace(const CReportObject& object)
{
    const auto found = m_definedPlaces.find(&object);
    if (found != m_definedPlaces.end())
        return found->second;
    const QRect place(object.Left, object.Top, object.Width, object.Height);
    m_definedPlaces.emplace(&object, place);
    return place;
}

int CAdditionalReportView::DefinedHeight(const reportengine::CReportSection& section)
{
    // emplace leaves an existing entry alone, so the height of the first call is the one returned,
    // however much the section has grown since.
    return m_definedHeights.emplace(&section, section.Height).first->second;
}

// Fits the panel into the page and rearranges its section around it. The order matters: the
// defined places are read first, then the panel's size is settled, then the objects beside it are
// placed, then those under them, and last the section's height, each step building on the bottom
// edge reached so far.
void CAdditionalReportView::PlacePanel(CReportArea& area, CReportObject& holder, CReportArea& subArea,
                                       CReportObject& blob)
{
    CReport& report = *m_data.Report->GetReport();
    reportengine::CReportSection* section = SectionOf(area, holder);
    reportengine::CReportSection* subSection = SectionOf(subArea, blob);
    if (section == nullptr || subSection == nullptr)
        return;
    // Every layout starts again from the definition: the panel of another
    // label kind may be smaller than the last one.
    const QRect box = DefinedPlace(holder);
    const QRect picture = DefinedPlace(blob);
    const int sectionHeight = DefinedHeight(*section);
    const int subHeight = DefinedHeight(*subSection);
    // Beside the box: right of it and level with it; under it: the rest
    // that stands below its bottom. Anything else keeps its place.
    const int boxRight = box.left() + box.width();
    // The edges are sums because QRect's own right() and bottom() lie one less than left plus
    // width and top plus height.
    const int boxBottom = box.top() + box.height();
    // For a box 4000 wide and 6000 high at the origin, an object at left 4300 and top 5900 is
    // beside it, and one at top 6000 is under it, whatever its left edge.
    std::vector<std::pair<CReportObject*, QRect>> beside;
    std::vector<std::pair<CReportObject*, QRect>> under;
    for (auto& object : section->ReportObjects) {
        if (object.get() == &holder)
            continue;
        const QRect place = DefinedPlace(*object);
        if (place.left() >= boxRight && place.top() < boxBottom)
            beside.emplace_back(object.get(), place);
        else if (place.top() >= boxBottom)
            under.emplace_back(object.get(), place);
    }

    // The page's body: its width, and its height under the report's title,
    // the page header and the page footer, so that the panel stands whole on
    // the first page.
    const bool landscape = report.PaperOrientation == 2;
    // In landscape the longer side becomes the width, whichever way round the report stores the
    // two; in portrait they are taken as stored.
    const int pageWidth = landscape ? std::max(report.PageWidth, report.PageHeight) : report.PageWidth;
    const int pageHeight = landscape ? std::min(report.PageWidth, report.PageHeight) : report.PageHeight;
    // Suppressed sections take no height, so a page header switched off in the preferences leaves
    // more room for the panel.
    int above = 0;
    for (int kind :
         {reportengine::kReportHeaderArea, reportengine::kPageHeaderArea, reportengine::kPageFooterArea}) {
        if (CReportArea* other = report.FindArea(kind)) {
            for (const auto& otherSection : other->Sections)
                above += otherSection->Suppress ? 0 : otherSection->Height;
        }
    }
    const int bodyWidth = pageWidth - 2 * report.Margin;
    // The picture's place is relative to the box, so both offsets are taken off. The lower limit
    // of 1 keeps the scale above zero when the margins and areas leave no room.
    const int roomWide = std::max(1, bodyWidth - box.left() - picture.left());
    const int roomHigh = std::max(1, pageHeight - 2 * report.Margin - above - box.top() - picture.top());
    // At least 1, because the scale divides by these sizes. With 10800 of width and enough height,
    // a panel of 14400 by 7200 gets the scale 0.75 and becomes 10800 by 5400. The 1.0 in the
    // minimum keeps a small panel from being enlarged.
    double width = std::max(1, m_data.PanelWidth);
    double height = std::max(1, m_data.PanelHeight);
    // Too big for the page: smaller, keeping its proportions.
    const double scale = std::min({1.0, roomWide / width, roomHigh / height});
    blob.Left = picture.left();
    blob.Top = picture.top();
    // Rounded down so that the scaled panel does not pass the room by a twip, but never to zero.
    blob.Width = std::max(1, static_cast<int>(std::floor(width * scale)));
    blob.Height = std::max(1, static_cast<int>(std::floor(height * scale)));
    // Working from the inside out, the inner section and then the box grow to hold the panel, but
    // do not become smaller than the definition makes them.
    subSection->Height = std::max(subHeight, blob.Top + blob.Height);
    holder.Left = box.left();
    holder.Top = box.top();
    holder.Width = std::max(box.width(), blob.Left + blob.Width);
    holder.Height = std::max(box.height(), blob.Top + blob.Height);

    // The objects beside the panel keep the gap the definition gives them
    // from its box; when the panel is wider than its box they move right,
    // and below it when what is left of the page is narrower than they need.
    int besideLeft = bodyWidth;
    int besideTop = sectionHeight;
    int definedBottom = boxBottom;
    // Finds the left and top edges the objects share as a group, and the lowest edge the
    // definition gives to the box and the group. The group later moves as one block, which keeps
    // its inner arrangement.
    for (const auto& [object, place] : beside) {
        besideLeft = std::min(besideLeft, place.left());
        besideTop = std::min(besideTop, place.top());
        definedBottom = std::max(definedBottom, place.top() + place.height());
    }
    // With the box ending at 4000 and the group starting at 4300 the gap is 300.
    const int gap = std::max(0, besideLeft - boxRight);
    const int panelRight = holder.Left + holder.Width;
    constexpr int kNarrowestBeside = 2 * kTwipsPerInch;
    // The group needs at least two inches, 2880 twips. On a body 10800 wide with a gap of 300, a
    // panel ending at 5000 needs 8180 and the group stays beside it, shifted by 1000; a panel
    // ending at 8000 would need 11180, so the group goes below.
    const bool below = !beside.empty() && panelRight + gap + kNarrowestBeside > bodyWidth;
    const int shift = below ? 0 : std::max(0, panelRight + gap - besideLeft);
    // The same gap then separates the panel's bottom from the group's topmost object.
    const int drop = below ? holder.Top + holder.Height + gap - besideTop : 0;
    int bottom = holder.Top + holder.Height;
    for (const auto& [object, place] : beside) {
        if (below) {
            // Under the panel they take the whole width from its left edge.
            object->Left = holder.Left + (place.left() - besideLeft);
            // The width grows by the distance the group moved left, up to the body's right edge:
            // an object 5000 wide in a group moved from 4300 to 0 becomes 9300.
            object->Width = std::min(bodyWidth - object->Left, place.width() + (besideLeft - holder.Left));
            object->Top = place.top() + drop;
        } else {
            object->Left = place.left() + shift;
            // An object pushed past the body's right edge is narrowed to fit. One 5000 wide moved
            // to 6300 on a body of 10800 keeps 4500.
            object->Width = std::max(1, std::min(place.width(), bodyWidth - object->Left));
            object->Top = place.top();
        }
        object->Height = place.height();
        bottom = std::max(bottom, object->Top + object->Height);
    }
    // What stands under them moves down by as much as they grew.
    const int lower = std::max(0, bottom - definedBottom);
    // When the defined bottom was 6000 and the panel now reaches 7500, these objects move down by
    // 1500. The shift is never negative, so a small panel does not pull them up.
    for (const auto& [object, place] : under) {
        object->Top = place.top() + lower;
        bottom = std::max(bottom, object->Top + place.height());
    }
    // What follows keeps the distance the definition gives it.
    const int room = std::max(0, sectionHeight - definedBottom);
    // With nothing under the box, a section of 6500 whose content ended at 6000 keeps its 500
    // below: content that now ends at 7500 makes it 8000.
    section->Height = std::max(sectionHeight, bottom + room);
}

// A field shows when its setting is exactly 1. A field the report lacks is reported on the first
// update, and then only if it was wanted.
void CAdditionalReportView::ShowFieldObject(CReportArea* area, const std::string& name, int setting)
{
    std::string error;
    CReportObject* field = CReport::FindReportObject(area, reportengine::kFieldObject, name, error);
    if (field != nullptr)
        field->Suppress = setting != 1;
    else if (setting == 1 && m_initialUpdate == 1)
        Warn(error);
}

bool CAdditionalReportView::IsDocumentModified() const
{
    return GetDocument() != nullptr && GetDocument()->IsModified();
}

void CAdditionalReportView::UpdateManualIndicators()
{
    // In automatic mode the pictures and the button have nothing to tell, so they are all hidden.
    if (m_manualUpdate == 0) {
        m_currentPicture->hide();
        m_modifiedPicture->hide();
        m_updateButton->hide();
        return;
    }
    const bool modified = IsDocumentModified();
    m_modifiedPicture->setVisible(modified);
    m_currentPicture->setVisible(!modified);
    m_updateButton->show();
}

void CAdditionalReportView::OnManualUpdate()
{
    // Just the mode and the bar change here; the report itself is not read again until the next
    // update.
    m_manualUpdate = m_manualBox->isChecked() ? 1 : 0;
    UpdateManualIndicators();
    m_updateButton->update();
}

void CAdditionalReportView::OnUpdateButton()
{
    // Disabled for the duration, so that a second click cannot start another transfer while the
    // rows are being written.
    m_updateButton->setEnabled(false);
    if (m_data.TransferReportData)
        m_data.TransferReportData(m_data);
    // The rows are written: refresh the objects without writing them again.
    const int manual = m_manualUpdate;
    // Manual mode is pretended for this one call, because OnUpdate skips the transfer in that
    // mode. The real mode is put back afterwards, whichever way OnUpdate returns.
    m_manualUpdate = 1;
    OnUpdate(nullptr, 0, nullptr);
    m_manualUpdate = manual;
    m_updateButton->setEnabled(true);
}

void CAdditionalReportView::UpdateFrameTitle()
{
    // For a report "Label" and an item "Soup" with unsaved changes this gives "Label: Soup *".
    m_frameCaption = m_reportTitle + ": " + m_data.ItemName + (IsDocumentModified() ? " *" : "");
    setWindowTitle(QString::fromStdString(m_frameCaption));
    // The view is built before it is placed in its child frame; until then
    // there is no caption of its own to set (the main window's is not its).
    if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(GetParentFrame()))
        frame->SetWindowText(m_frameCaption);
}

void CAdditionalReportView::SetDefaultPrinterSource(std::function<CReportPrinterChoice()> source)
{
    PrinterSource() = std::move(source);
}

CReportPrinterChoice CAdditionalReportView::GetDefaultPrinter()
{
    // An installed source decides everything; the program's printer is asked only without one.
    if (PrinterSource())
        return PrinterSource()();
    const QPrinter& printer = mfc::AppPrinter();
    CReportPrinterChoice choice;
    // A PDF file has no printer name: the report's printer is the program's.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        choice.DeviceName = printer.printerName().toStdString();
    choice.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    choice.Paper = printer.pageLayout().pageSize();
    return choice;
}

void CAdditionalReportView::OnFilePrint()
{
    if (!m_data.Report || m_data.Report->GetReport() == nullptr || m_data.Report->GetViewer() == nullptr)
        return;
    // What is stored now is printed (the document's update rebuilds the
    // report), or the user was told the window is behind it.
    if (GetDocument() != nullptr && !GetDocument()->CatchUpForOutput("Print", this))
        return;
    // The card's panel is the label's: a caption it prints without its value
    // is asked about as the label window asks, before a printer or file is
    // chosen.
    if (m_data.HasPanel) {
        const std::string question =
            PanelFaultsQuestion(m_data.PanelCaptionFaults, m_data.PanelValueFaults, "Print anyway?");
        // An empty question means there is nothing to ask. Any answer other than Yes gives up
        // printing before the report's printer or paper is touched.
        if (!question.empty() &&
            mfc::MessageBox(this, question, std::string(), mfc::MB_YESNO | mfc::MB_ICONWARNING) != mfc::IDYES)
            return;
    }
    reportengine::CReport& report = *m_data.Report->GetReport();
    const CReportPrinterChoice printer = GetDefaultPrinter();
    if (report.PrinterName != printer.DeviceName)
        report.PrinterName = printer.DeviceName;
    // The spreadsheet is wide: it always prints landscape.
    const bool landscape = printer.Landscape || m_data.DataType == 1;
    // Without a valid page size the report keeps its paper, but the orientation below is still
    // set.
    if (printer.Paper.isValid())
        report.SetPaper(QPageLayout(printer.Paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF()));
    // 2 is landscape, the value PlacePanel tests for.
    report.PaperOrientation = landscape ? 2 : 1;
    reportengine::CReportViewer& viewer = *m_data.Report->GetViewer();
    // Comes after the printer and paper are set, so that the viewer works with the new page.
    viewer.Refresh();
    // A long report shows its pages going out, and Cancel stops it.
    CPrintProgress progress(this);
    viewer.SetPrintProgressHandler([&progress](int page, int count) { return progress.OnPage(page, count); });
    viewer.PrintReport();
    // The handler refers to the local progress object, so it must be removed before this method
    // returns; a later print would otherwise call into a destroyed object.
    viewer.SetPrintProgressHandler({});
}

CBaseFoodInterface* CAdditionalReportView::GetAnalysisBaseFood()
{
    // While the source view exists its answer is final, even a null one. The document's item is
    // used when that view is gone or is of another kind.
    if (auto* source = dynamic_cast<CUlvoView*>(m_data.SourceView.data()))
        return source->GetAnalysisBaseFood();
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    return document != nullptr ? document->GetBaseFood() : nullptr;
}

void CAdditionalReportView::OnExportItem()
{
    // The view is first asked whether it has a handler, and the command is sent only then. That
    // way the export runs either in the view or below, never in both.
    if (mfc::CView* source = m_data.SourceView.data();
        source != nullptr && source->OnCmdMsg(kExportItemCommand, mfc::CmdMsg::HasHandler, nullptr)) {
        source->OnCmdMsg(kExportItemCommand, mfc::CmdMsg::Execute, nullptr);
        return;
    }
    // The source view is gone (or exports nothing): the document's item.
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    CBaseFoodInterface* item = document != nullptr ? document->GetBaseFood() : nullptr;
    if (item == nullptr)
        return;
    // false makes it a save dialog. The item's name is the suggested file name, with "_" in place
    // of characters a file name cannot hold.
    CFileDialog dialog(false, "qvx", MakeValidFileName(document->GetItemName(), '_'), OFN_OVERWRITEPROMPT,
                       "Ulvo Data Files (*.qvx)|*.qvx||", this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    CUlvoApp* app = GetUlvoApp();
    // Without an application object the connection stays null and ends in the same message as a
    // failed opening.
    _ConnectionPtr connection = app != nullptr ? app->OpenDatabaseConnection(0) : nullptr;
    if (connection == nullptr) {
        mfc::AfxMessageBox("Export failed. Failed to open database connection.", mfc::MB_ICONERROR);
        return;
    }
    CXMLImportExport driver;
    std::string error;
    if (driver.ExportItem(*item, connection, dialog.GetPathName(), error))
        mfc::AfxMessageBox("Export succeeded.", mfc::MB_ICONINFORMATION);
    else
        mfc::AfxMessageBox("Export failed. The following error occurred: " + error, mfc::MB_ICONERROR);
}

void CAdditionalReportView::OnExportAll()
{
    // Passed on to the application, which exports more than this view's item; without an
    // application nothing happens.
    if (mfc::CWinApp* app = mfc::AfxGetApp())
        app->OnCmdMsg(kExportAllCommand, mfc::CmdMsg::Execute, nullptr);
}

void CAdditionalReportView::OnExportAnalysis()
{
    ExportAnalysis(GetAnalysisBaseFood());
}

bool CAdditionalReportView::ExportPdf(const std::string& path, std::string& error)
{
    // The viewer does the writing, so the export works only after OnInitialUpdate has created it.
    if (!m_data.Report || m_data.Report->GetViewer() == nullptr) {
        error = "No report is shown.";
        return false;
    }
    return m_data.Report->GetViewer()->ExportPdf(path, error);
}

void CAdditionalReportView::Warn(const std::string& text)
{
    mfc::MessageBox(this, text, std::string(), mfc::MB_OK | mfc::MB_ICONWARNING);
}
