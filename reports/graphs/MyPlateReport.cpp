/*
 * Compares the daily amounts of five food groups in a recipe with the amounts recommended for its
 * calorie level, and shows each group as a pair of bars under a header and above some advice. The
 * handler's ComputeGroups does the arithmetic and leaves the group values, the pattern index and
 * text and the profile lines in members; the rows, the header and the advice read these, so it has
 * to run before any of them is built. On screen the view recomputes on an update, refills the
 * report control and repaints two docked forms that draw through the handler. In a printed report
 * the section drives the same handler, writing header, table and advice in turn and moving the top
 * of the free area down after each.
 */
#include "reports/graphs/MyPlateReport.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "app/UlvoView.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/StandardProfile.h"
#include "foundation/text/DisplayText.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "printing/MyPyramidInfo.h"
#include "printing/ReportsPrinter.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/GraphReportSections.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

KORVANA_IMPLEMENT_DYNAMIC(CMyPyramidReportView, CReportsReportControlView)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeMyPyramidReportView, CMyPyramidReportView)
KORVANA_IMPLEMENT_DYNCREATE(CMyPyramidReportChildFrame, CReportChildFrame)

namespace {

// The form resource ids serve as the docking pane ids too: CreatePanes, ShowPanes and FillPane
// must agree on them, and each form takes its id as object name.
constexpr int kHeaderPane = IDD_MYPLATE_HEADER_FORM;
constexpr int kAdvicePane = IDD_MYPLATE_ADVICE_FORM;
// Keys of the two profiles for which GetCalorieLevel falls back on 2000 calories when the
// comparison gives no positive value.
constexpr int kLabelAdultUS = 100;
constexpr int kLabelAdultCanada = 4700;
constexpr int kNameLength = 10; // "MyPlate - "
const QColor kRecommendedBack(192, 192, 192);

// Indexed by group number less one, so the order is fixed: the same numbers go to GetPatternAmount
// and pick the colours of the plate picture. Each unit starts with a space because it is appended
// straight to the number.
const std::array<MyPlateGroup, 5> kGroups = {{{524, " oz equivalent", QColor(245, 130, 32)},
                                              {525, " cup equivalent", QColor(48, 181, 106)},
                                              {510, " cup equivalent", QColor(201, 37, 44)},
                                              {521, " cup equivalent", QColor(0, 174, 239)},
                                              {526, " oz equivalent", QColor(105, 79, 161)}}};

// The group's name: the nutrient's name without "MyPlate - ".
std::string GroupName(int group)
{
    // A name of ten characters or fewer is returned whole, as cutting the prefix from it would
    // leave nothing to show.
    const std::string name = vdk::GetNutrientInfo(GetMyPlateGroup(group).nutrientKey).GetName();
    return name.size() > kNameLength ? name.substr(kNameLength) : name;
}

// The fewest decimals (at most two) that show the amount, zeros trimmed.
std::string AmountText(double amount)
{
    // The rounding comes before the formatting: 1.666 goes in as 1.67.
    return FormatNumberText(std::round(amount * 100) / 100, 2, true);
}

// A bar of one row: the group's colour, legend code 3.
class CMyPlateBar : public IBarGraphColumnItemProperties
{
public:
    CMyPlateBar(int nutrientKey, double percent, QColor color)
        : m_key(nutrientKey), m_percent(percent), m_color(FromQColor(color))
    {
    }
    double GetBarPercent() const override { return m_percent; }
    std::pair<ReportColor, int> GetBarColor() const override { return {m_color, 3}; }
    int GetNutrientKey() const override { return m_key; }

private:
    int m_key;
    // 0 to 100 on the drawer's scale. It is the share of the largest amount in the report, not the
    // percentage of the recommendation that the second column prints.
    double m_percent;
    ReportColor m_color;
};

// Holds a caption, width and alignment fixed at construction, which is all the column handler asks
// of the four columns made in UpdateColumns.
class CMyPlateColumn : public CColumnProperties
{
public:
    CMyPlateColumn(std::string caption, int width, int alignment)
        : m_caption(std::move(caption)), m_width(width), m_alignment(alignment)
    {
    }
    std::string GetCaption() const override { return m_caption; }
    int GetWidth() const override { return m_width; }
    int GetAlignment() const override { return m_alignment; }

private:
    std::string m_caption;
    int m_width;
    int m_alignment;
};

// The user's report font, with Arial when no face is set. A pixelSize of 0 or less takes the size
// from the preferences instead.
QFont ReportFont(bool bold, int pixelSize)
{
    const CFontSetting& setting = ReportPreferences().ReportFont;
    QFont font(QString::fromStdString(setting.FaceName.empty() ? std::string("Arial") : setting.FaceName));
    // Points become pixels at 96 per inch, in whole numbers: 10 points give 40 / 3 = 13 pixels. An
    // unset size counts as 10 points, and nothing gets smaller than 9 pixels.
    font.setPixelSize(pixelSize > 0 ? pixelSize
                                    : std::max(9, (setting.PointSize > 0 ? setting.PointSize : 10) * 4 / 3));
    font.setBold(bold);
    font.setItalic(setting.Italic != 0);
    return font;
}

// Large text is bold as well and stays at 20 pixels whatever size the user chose; the 0 leaves the
// other two kinds at the preferred size.
QFont TextFont(MyPlateText::Font font)
{
    return ReportFont(font != MyPlateText::kRegular, font == MyPlateText::kLarge ? 20 : 0);
}

// Leaves its pen and last font in the painter, so DrawHeader and DrawAdvice save and restore the
// state around it.
void DrawTexts(QPainter& painter, const std::vector<MyPlateText>& texts, int x, int y)
{
    painter.setPen(Qt::black);
    for (const MyPlateText& text : texts) {
        painter.setFont(TextFont(text.font));
        // Only the top left corner of the box matters. Its size of 1000 by 1000 is there so that a
        // long line is not clipped.
        painter.drawText(QRect(x + text.x, y + text.y, 1000, 1000), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(text.text));
    }
}

// The texts written on the page as text (they can be searched and copied),
// scaled about the block's top left.
void PrintTexts(gdi::CDC& dc, const std::vector<MyPlateText>& texts, int left, int top, double scale)
{
    // The font, text colour and background mode found here are put back at the end, because the
    // table prints on the same device context after the header.
    gdi::CFont* previous = dc.GetCurrentFont();
    const COLORREF color = dc.SetTextColor(RGB(0, 0, 0));
    const int mode = dc.SetBkMode(gdi::TRANSPARENT);
    for (const MyPlateText& text : texts) {
        const QFont font = TextFont(text.font);
        LOGFONT logFont;
        // A negative height asks GDI for the character height, which matches a pixel size; a
        // positive one would include the internal leading. At scale 0.5 a 13 pixel font gives -7.
        // The minimum of 1 matters because a height of 0 would select a default size.
        logFont.lfHeight = -std::max(1, static_cast<int>(font.pixelSize() * scale + 0.5));
        logFont.lfWeight = font.bold() ? gdi::FW_BOLD : gdi::FW_NORMAL;
        logFont.lfItalic = font.italic() ? 1 : 0;
        const std::string face = font.family().toStdString();
        face.copy(logFont.lfFaceName, sizeof(logFont.lfFaceName) - 1);
        gdi::CFont made;
        made.CreateFontIndirect(&logFont);
        dc.SelectObject(&made);
        dc.TextOut(left + static_cast<int>(text.x * scale + 0.5),
                   top + static_cast<int>(text.y * scale + 0.5), text.text);
        // The old font must be back in the context before the new one is destroyed at the end of
        // this pass, since a GDI font may not be deleted while it is selected.
        dc.SelectObject(previous);
    }
    dc.SetBkMode(mode);
    dc.SetTextColor(color);
}

} // namespace

// Groups count from 1. Any other number gives a white entry with nutrient key 0, so callers get a
// value they can use without checking first.
MyPlateGroup GetMyPlateGroup(int group)
{
    if (group < 1 || group > 5)
        return {0, "Invalid MyPlate Nutrient", QColor(255, 255, 255)};
    return kGroups[static_cast<std::size_t>(group - 1)];
}

// The reverse of GetMyPlateGroup: the group number from 1 to 5, or 0 when the key belongs to none
// of the groups.
int GetGroupOfNutrientKey(int nutrientKey)
{
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        if (kGroups[i].nutrientKey == nutrientKey)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// The subgroup counts from 0, in the order of the lines in GetAdviceTexts, unlike the groups,
// which count from 1. The pattern index is the one ComputeGroups stores.
double GetVegetableAdvice(int subgroup, int patternIndex)
{
    return CMyPyramidInfo::GetWeeklyVegetableAmount(subgroup, patternIndex);
}

void DrawMyPlatePicture(QPainter& painter, const QRect& rect)
{
    // A plate split into grains, vegetables, fruits and protein foods, with a
    // cup of dairy beside it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The plate gets at most three quarters of the width so that the cup fits beside it. In a
    // rectangle of 110 by 100 the side is 82; the cup, 20 wide, then starts 86 from the left and
    // ends at 106.
    const int side = std::min(rect.width() * 3 / 4, rect.height());
    const QRect plate(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
    painter.setPen(QPen(QColor(200, 200, 200), 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(plate);
    const QRect inner = plate.adjusted(side / 12, side / 12, -side / 12, -side / 12);
    // Quarters clockwise from the top left: fruits, grains, protein, vegetables.
    const int groups[] = {3, 1, 5, 2};
    // Qt measures pie angles in sixteenths of a degree, counter-clockwise from three o'clock,
    // hence the factor 16 below. A start of 90 therefore fills the top left quarter and 270 the
    // bottom right one.
    const int starts[] = {90, 0, 270, 180};
    painter.setPen(QPen(Qt::white, 2));
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(GetMyPlateGroup(groups[i]).color);
        painter.drawPie(inner, starts[i] * 16, 90 * 16);
    }
    const int cup = side / 4;
    painter.setBrush(GetMyPlateGroup(4).color);
    painter.setPen(QPen(QColor(200, 200, 200), 2));
    painter.drawEllipse(QRect(plate.right() + side / 16, plate.top(), cup, cup));
    painter.restore();
}

// ---------------------------------------------------------------- handler

CMyPyramidReportHandler::CMyPyramidReportHandler() = default;
CMyPyramidReportHandler::~CMyPyramidReportHandler() = default;

// The computation comes last because it reads the attached item through GetIntake and
// GetCalorieLevel. After this call the header, advice and rows have values to show even before the
// first update.
void CMyPyramidReportHandler::Attach(CXTPReportControl* control, void* document, void* view)
{
    CBargraphReportControlHandler::Attach(control, document, view);
    // The bars are computed as 0 to 100, so the scale must end at 100; five intervals put a mark
    // at every 20.
    m_drawer.SetMaximum(100);
    m_drawer.SetIntervalCount(5);
    ComputeGroups();
}

// Returns 1 only when the document handler holds a document afterwards, and 0 when there is no
// handler or it ends up without one.
int CMyPyramidReportHandler::SetDocument(void* document)
{
    CReportDocumentHandler* handler = GetDocumentHandler();
    if (handler == nullptr)
        return 0;
    // The pointer must have been a CDocument pointer when it became void: the static cast cannot
    // adjust an address taken from another base class.
    handler->SetDocument(static_cast<mfc::CDocument*>(document));
    return handler->HasDocument() ? 1 : 0;
}

// Fills everything but the bar lengths, which need the largest amount of all groups. It uses
// m_patternIndex, so ComputeGroups sets that first. A negative calorie level means there is none.
MyPlateGroupValues CMyPyramidReportHandler::BuildGroupValues(int group, double calorieLevel) const
{
    MyPlateGroupValues values;
    const MyPlateGroup info = GetMyPlateGroup(group);
    // GetIntake is not const, while this method is.
    auto* self = const_cast<CMyPyramidReportHandler*>(this);
    const double intake = self->GetIntake(info.nutrientKey);
    // A negative intake marks an amount that could not be determined. It counts as 0 for the bars,
    // but the text says that there is no intake, so a measured 0 remains distinguishable.
    values.measured = intake >= 0;
    values.intake = std::max(0.0, intake);
    if (values.measured) {
        const std::string text = FormatNumberText(values.intake, -1, true);
        values.intakeText = " " + (text.empty() ? std::string("0") : text) + info.unit;
    } else {
        values.intakeText = graphs::kMyPlateNoIntake;
    }
    // Without a calorie level there is nothing to recommend.
    if (calorieLevel < 0) {
        // -1 keeps the missing recommendation apart from a recommended 0 and out of the search for
        // the largest amount; the recommended and percentage texts stay empty.
        values.recommended = -1;
        return values;
    }
    values.recommended = CMyPyramidInfo::GetPatternAmount(group, m_patternIndex);
    values.recommendedText = " " + AmountText(values.recommended) + info.unit;
    if (!values.measured)
        return values;
    // Rounded to the nearest whole number and not capped: 4.5 of 6 gives 75.5, cut to 75, and 9 of
    // 6 gives 150. A recommendation of 0 gives 0 instead of a division by zero.
    const int percent =
        values.recommended > 0 ? static_cast<int>(values.intake / values.recommended * 100 + 0.5) : 0;
    values.percentText = std::to_string(percent) + " % ";
    return values;
}

void CMyPyramidReportHandler::ComputeGroups()
{
    // GetCalorieLevel appends to this list, and GetHeaderTexts shows it only at exactly six
    // entries; without the clearing a second computation would make the profile line vanish.
    m_profileLines.clear();
    const double level = GetCalorieLevel(&m_profileLines);
    if (level < 0) {
        // The index is still used without a calorie level: GetAdviceTexts looks up its weekly
        // amounts with it.
        m_patternIndex = 0;
        m_patternText = "No calorie level";
    } else {
        m_patternIndex = CMyPyramidInfo::GetCaloriePattern(level, m_patternText);
    }
    m_groups.clear();
    // One largest amount serves all five groups, intakes and recommendations alike, so bars can be
    // compared between rows. Starting from 0 keeps a recommendation of -1 from counting.
    double largest = 0;
    for (int group = 1; group <= 5; ++group) {
        m_groups.push_back(BuildGroupValues(group, level));
        largest = std::max({largest, m_groups.back().intake, m_groups.back().recommended});
    }
    // A second pass, since the largest amount is known only after all groups are built. With a
    // largest amount of 8, an intake of 4 gets 50.5, and the 8 itself gets 100.5, cut to 100.
    for (MyPlateGroupValues& values : m_groups) {
        // No amount draws no bar (the half added for rounding would draw a sliver).
        values.intakeBar =
            largest > 0 && values.intake > 0 ? std::min(100.0, values.intake / largest * 100 + 0.5) : 0;
        values.recommendedBar = largest > 0 && values.recommended > 0
                                    ? std::min(100.0, values.recommended / largest * 100 + 0.5)
                                    : 0;
    }
}

// A group outside 1 to 5, or any group before the first ComputeGroups, gives a shared empty value.
// The reference into m_groups is good only until the next ComputeGroups, which clears the vector.
const MyPlateGroupValues& CMyPyramidReportHandler::GetGroupValues(int group) const
{
    static const MyPlateGroupValues none;
    return group >= 1 && group <= static_cast<int>(m_groups.size())
               ? m_groups[static_cast<std::size_t>(group - 1)]
               : none;
}

// One group with a determined amount is enough, even if that amount is 0.
bool CMyPyramidReportHandler::HasGroupData() const
{
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [](const MyPlateGroupValues& values) { return values.measured; });
}

// The control's columns and the handler's own list are emptied together, so that the indexes of
// the two keep matching when the columns are rebuilt.
void CMyPyramidReportHandler::UpdateColumns(CXTPReportControl* control)
{
    control->GetColumns()->Clear();
    CColumnHandler* columns = GetColumnHandler();
    columns->RemoveAll();
    // The bar column has to stay second from the end: both drawing methods recognize it by its
    // index plus 2 being the column count, here 2 + 2 = 4.
    IColumnProperties* made[] = {new (std::nothrow) CMyPlateColumn("Group", 220, 0),
                                 new (std::nothrow) CMyPlateColumn("Percent of Rec.", 100, 2),
                                 new (std::nothrow) CMyPlateColumn("Comparison", 150, 2),
                                 new (std::nothrow) CMyPlateColumn("Amount (Daily)", 150, 0)};
    for (std::size_t i = 0; i < std::size(made); ++i) {
        if (made[i] == nullptr) {
            // Columns before this one were already handed over by AddColumn, so only those from
            // here on are still ours to delete; deleting a null entry does nothing.
            for (std::size_t j = i; j < std::size(made); ++j)
                delete made[j];
            mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
            return;
        }
        // A negative result leaves the column with this method, so the clean-up includes it. The
        // columns added earlier stay, which is why UpdateRecords checks the count.
        if (columns->AddColumn(control, made[i], i == 2, false, false, i != 2) < 0) {
            for (std::size_t j = i; j < std::size(made); ++j)
                delete made[j];
            return;
        }
    }
}

void CMyPyramidReportHandler::UpdateRecords(CXTPReportControl* control)
{
    // The records go before the bars, because their cells hold plain pointers to the objects in
    // m_bars.
    control->ResetContent(false);
    m_bars.clear();
    m_recommendedRows.clear();
    // After a failed UpdateColumns the report stays empty rather than getting rows whose cells
    // have no column.
    if (GetColumnCount() < 4)
        return;
    for (int group = 1; group <= 5; ++group) {
        const MyPlateGroupValues& values = GetGroupValues(group);
        const MyPlateGroup info = GetMyPlateGroup(group);
        const std::string name = GroupName(group);
        // Two rows for each group: the intake first, then the recommendation, which closes the
        // group.
        for (const int kind : {0, 1}) {
            const bool recommended = kind == 1;
            const std::string texts[] = {" " + name + (recommended ? " Recommended" : " Intake"),
                                         recommended ? std::string() : values.percentText, std::string(),
                                         recommended ? values.recommendedText : values.intakeText};
            auto* record = new CXTPReportRecord;
            for (int c = 0; c < 4; ++c) {
                auto* cell = new CXTPReportRecordItemText(QString::fromStdString(texts[c]));
                cell->SetTextColor(Qt::black);
                // Only the name and amount cells of a recommended row turn grey; the percentage
                // and bar cells keep a white ground.
                cell->SetBackgroundColor(recommended && (c == 0 || c == 3) ? kRecommendedBack
                                                                           : QColor(Qt::white));
                if (c == 2) {
                    // Held through unique_ptr so that a bar's address, stored in its cell below,
                    // does not change when the vector grows.
                    m_bars.push_back(std::make_unique<CMyPlateBar>(
                        info.nutrientKey, recommended ? values.recommendedBar : values.intakeBar,
                        info.color));
                    // The pointer becomes the interface type before it becomes a number, so that
                    // reading the number back as that interface gives a valid address.
                    cell->SetItemData(reinterpret_cast<std::intptr_t>(
                        static_cast<IBarGraphColumnItemProperties*>(m_bars.back().get())));
                }
                record->AddItem(cell);
            }
            // DrawItemCaption looks the record up here to decide where a group's closing line
            // goes.
            if (recommended)
                m_recommendedRows.insert(record);
            control->AddRecord(record);
        }
    }
}

void CMyPyramidReportHandler::DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect,
                                               CXTPReportPaintManager& manager)
{
    // Only the header of the bar column is painted here; the other headers are left as they are.
    if (column == nullptr || column->GetItemIndex() + 2 != GetColumnCount())
        return;
    // The scale takes the caption's place (the caption stays for the text export).
    painter->fillRect(rect.adjusted(1, 1, -1, -1), QApplication::palette().button());
    m_drawer.DrawScale(painter, rect, manager.GetCaptionFont(), true);
}

// Returns true when the cell is finished here, and false to leave its text to the control. The
// closing line comes before that decision, so each cell of a recommended row draws its own piece
// and the pieces join across the row.
bool CMyPyramidReportHandler::DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args,
                                              XTP_REPORTRECORDITEM_METRICS&)
{
    // A solid line closes each group under its recommended row.
    if (args.painter != nullptr && args.row != nullptr &&
        m_recommendedRows.count(args.row->GetRecord()) > 0) {
        args.painter->save();
        args.painter->setPen(QPen(QColor(125, 125, 125), 1));
        args.painter->drawLine(args.rect.left(), args.rect.bottom(), args.rect.right(), args.rect.bottom());
        args.painter->restore();
    }
    if (args.column == nullptr || args.column->GetItemIndex() + 2 != GetColumnCount())
        return false;
    m_drawer.DrawCell(args);
    return true;
}

// Cuts at the first colon and space only: "MyPlate: Soup: Hot" gives "Soup: Hot". A title without
// them comes back unchanged.
std::string CMyPyramidReportHandler::GetHeaderTitle(const std::string& frameTitle)
{
    const std::size_t colon = frameTitle.find(": ");
    return colon == std::string::npos ? frameTitle : frameTitle.substr(colon + 2);
}

QRect CMyPyramidReportHandler::GetHeaderPictureRect(int x, int y)
{
    // At the right end of the header, clear of the texts.
    return QRect(x + 680, y + 65, 110, 100);
}

// The positions are relative to the header's top left in a layout 800 units wide. The forms draw
// them as they are, and PrintRows may scale them down.
std::vector<MyPlateText> CMyPyramidReportHandler::GetHeaderTexts(const std::string& title) const
{
    std::vector<MyPlateText> texts;
    // The list holds gender, age, height, weight, activity level and BMI in that order, or is
    // empty when the comparison is not with a standard profile that was found.
    if (m_profileLines.size() == 6) {
        texts.push_back({0, 42, m_profileLines[0], MyPlateText::kBold});
        texts.push_back({90, 42, "Age: " + m_profileLines[1], MyPlateText::kBold});
        texts.push_back({180, 42, "Height: " + m_profileLines[2], MyPlateText::kBold});
        texts.push_back({315, 42, "Weight: " + m_profileLines[3], MyPlateText::kBold});
        texts.push_back({460, 42, m_profileLines[4], MyPlateText::kBold});
        texts.push_back({640, 42, m_profileLines[5], MyPlateText::kBold});
    }
    texts.push_back({0, 10, title, MyPlateText::kLarge});
    texts.push_back({135, 75, "My Plate - Intake vs Recommendation", MyPlateText::kLarge});
    texts.push_back({135, 110, m_patternText, MyPlateText::kLarge});
    // The notice waits until the groups have been computed, so an empty list is not taken for
    // missing data.
    if (!m_groups.empty() && !HasGroupData())
        texts.push_back({135, 145, graphs::kMyPlateNoGroupData, MyPlateText::kBold});
    return texts;
}

std::vector<MyPlateText> CMyPyramidReportHandler::GetAdviceTexts() const
{
    std::vector<MyPlateText> texts = {
        {0, 20, "Make at least half your grains whole grains.", MyPlateText::kBold},
        {0, 50, "Vary the vegetables that you eat:", MyPlateText::kBold}};
    const char* lines[] = {"Dark Green Vegetables = ", "Red & Orange Vegetables = ", "Beans and Peas = ",
                           "Starchy Vegetables = ", "Other Vegetables = "};
    // The loop index is both the subgroup number and the line's place, so the captions above must
    // keep their order or amounts would appear under the wrong vegetables. The lines stand 16
    // units apart, from 67 down to 131.
    for (int i = 0; i < 5; ++i) {
        const std::string amount = FormatNumberText(GetVegetableAdvice(i, m_patternIndex), -1, true);
        texts.push_back(
            {20, 67 + 16 * i, std::string(lines[i]) + amount + " cups weekly", MyPlateText::kRegular});
    }
    return texts;
}

void CMyPyramidReportHandler::DrawHeader(QPainter& painter, const std::string& title, int x, int y)
{
    painter.save();
    DrawMyPlatePicture(painter, GetHeaderPictureRect(x, y));
    DrawTexts(painter, GetHeaderTexts(title), x, y);
    painter.restore();
}

void CMyPyramidReportHandler::DrawAdvice(QPainter& painter, int x, int y)
{
    painter.save();
    DrawTexts(painter, GetAdviceTexts(), x, y);
    painter.restore();
}

// The title and caption line are written even without a report control; only the rows are then
// missing.
std::string CMyPyramidReportHandler::GetTitledReportText(char separator)
{
    CXTPReportControl* control = GetReportControl();
    return "MyPlate Report\r\n" + GetColumnHandler()->GetCaptionLine(separator) + "\r\n" +
           (control != nullptr ? CUlvoView::GetReportControlText(control, separator, 0, GetColumnCount(), 0)
                               : std::string()) +
           "\r\n\r\n";
}

// ---------------------------------------------------------------- recipe handler

double CRecipeMyPyramidReportHandler::GetIntake(int nutrientKey)
{
    CBaseFoodInterface* recipe = m_document.GetRecipe();
    // Without a recipe the result is -1, which BuildGroupValues takes as an amount that could not
    // be determined.
    return recipe != nullptr ? recipe->GetDefaultNutrientValue(nutrientKey, 1, nullptr, nullptr) : -1;
}

// Returns the calories a day to compare with, or -1 when there is no recipe, no comparison or no
// positive value. The profile lines are appended before the level is known, so the header can
// describe the person even when -1 is returned.
double CRecipeMyPyramidReportHandler::GetCalorieLevel(std::vector<std::string>* profileLines)
{
    auto* recipe = dynamic_cast<CRecipe*>(m_document.GetRecipe());
    int kind = 0;
    if (recipe == nullptr || !recipe->GetCompareType(kind))
        return -1;
    // Other kinds of comparison can still supply a level, but have no person to describe, so they
    // add no profile lines.
    const CStandardProfile* profile = kind == CCompare::kStandardProfile
                                          ? FindStandardProfile(recipe->GetCompareItemKey().GetKey())
                                          : nullptr;
    if (profile != nullptr && profileLines != nullptr) {
        const bool metric = ReportPreferences().StandardOfMeasure == 1;
        profileLines->push_back(vdk::GetGenderInfo(profile->gender).GetName());
        profileLines->push_back(FormatNumberText(profile->ageYears, -1, true) + " Yrs.");
        if (metric) {
            profileLines->push_back(FormatNumberText(profile->heightCm, 0, true) + " cm");
        } else {
            // The total is rounded before it is split, so the inches cannot come out as 12: 182.5
            // cm is 71.9 inches, rounded to 72, and prints as 6 ft. 0in. In the same way 170 cm
            // gives 67 inches, or 5 ft. 7in.
            const int inches = static_cast<int>(profile->heightCm / 2.54 + 0.5);
            profileLines->push_back(std::to_string(inches / 12) + " ft. " + std::to_string(inches % 12) +
                                    "in.");
        }
        const double weight = metric ? profile->weightKg : profile->weightKg * 2.20462262;
        profileLines->push_back(FormatNumberText(weight, -1, true) + (metric ? " kg" : " lb."));
        profileLines->push_back(vdk::GetActivityLevelInfo(profile->activityLevel).GetName());
        // BMI is kilograms over metres squared: 70 kg at 175 cm gives 70 / 3.0625, about 22.9. A
        // height of 0 gives 0 instead of a division by zero.
        const double metres = profile->heightCm / 100.0;
        profileLines->push_back(
            "BMI: " + FormatNumberText(metres > 0 ? profile->weightKg / (metres * metres) : 0, -1, true));
    }
    double level = recipe->GetCompareValue(0);
    // The fallback applies to the two label profiles alone; with any other profile a value of 0 or
    // less ends as -1.
    if (level <= 0 && profile != nullptr &&
        (profile->key == kLabelAdultUS || profile->key == kLabelAdultCanada))
        level = 2000;
    return level > 0 ? level : -1;
}

// Adds the name of what the recipe is compared with. A standard profile that is not found, or an
// empty name, leaves the title as it was.
std::string CRecipeMyPyramidReportHandler::GetHeaderTitle(const std::string& frameTitle)
{
    std::string title = CMyPyramidReportHandler::GetHeaderTitle(frameTitle);
    auto* recipe = dynamic_cast<CRecipe*>(m_document.GetRecipe());
    int kind = 0;
    if (recipe == nullptr || !recipe->GetCompareType(kind))
        return title;
    std::string compared;
    if (kind == CCompare::kStandardProfile) {
        if (const CStandardProfile* profile = FindStandardProfile(recipe->GetCompareItemKey().GetKey()))
            compared = profile->name;
    } else {
        compared = recipe->GetCompareName();
    }
    if (!compared.empty())
        title += " Compared to " + compared;
    return title;
}

// ---------------------------------------------------------------- forms and frame

CMyPyramidFormView::CMyPyramidFormView(bool header, QWidget* parent) : QWidget(parent), m_header(header)
{
    setObjectName(QString::number(header ? kHeaderPane : kAdvicePane));
    // Qt fills a plain child widget with its palette's window colour only when this is on; without
    // it the white set below would not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // 800 is the width that the header texts and picture are laid out for, the same figure
    // PrintRows scales from.
    setMinimumSize(800, header ? graphs::kMyPlateHeaderHeight : graphs::kMyPlateAdviceHeight);
}

void CMyPyramidFormView::paintEvent(QPaintEvent*)
{
    // The form keeps no data: each paint asks the handler again, so after a recomputation the view
    // only has to call update. Without a view or handler the form stays blank.
    CMyPyramidReportHandler* handler = m_view != nullptr ? m_view->GetMyPyramidHandler() : nullptr;
    if (handler == nullptr)
        return;
    QPainter painter(this);
    if (m_header)
        handler->DrawHeader(painter, handler->GetHeaderTitle(m_view->GetFrameTitle()), 10, 0);
    else
        handler->DrawAdvice(painter, 10, 0);
}

CReportControlView* CMyPyramidReportChildFrame::GetDockedView()
{
    return dynamic_cast<CReportControlView*>(GetActiveView());
}

void CMyPyramidReportChildFrame::CreatePanes()
{
    GetDockingPaneManager()
        ->CreatePane(kHeaderPane, graphs::kMyPlateHeaderHeight, toolkit::xtpPaneDockTop)
        ->SetOptions(GetPaneOptions(0));
    GetDockingPaneManager()
        ->CreatePane(kAdvicePane, graphs::kMyPlateAdviceHeight, toolkit::xtpPaneDockBottom)
        ->SetOptions(GetPaneOptions(0));
}

void CMyPyramidReportChildFrame::ShowPanes(CMyPyramidReportView* view)
{
    // Set before the panes are shown, because FillPane prefers this view to the frame's active one
    // when it makes the forms.
    m_view = view;
    for (const int id : {kHeaderPane, kAdvicePane}) {
        CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(id);
        // A pane that already has its form is left alone, so calling this again does not build a
        // second one.
        if (pane != nullptr && pane->GetChild() == nullptr)
            GetDockingPaneManager()->ShowPane(pane);
    }
}

// Panes with other ids are accepted without any content. Without a view the result is false and
// the pane stays childless, so a later ShowPanes tries it again.
bool CMyPyramidReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    if (pane->GetID() != kHeaderPane && pane->GetID() != kAdvicePane)
        return true;
    CMyPyramidReportView* view =
        m_view != nullptr ? m_view : dynamic_cast<CMyPyramidReportView*>(GetActiveView());
    if (view == nullptr)
        return false;
    auto* form = new CMyPyramidFormView(pane->GetID() == kHeaderPane);
    form->SetReportView(view);
    // SetForms replaces both pointers at once, so the form of the other pane is passed back in to
    // keep it.
    if (pane->GetID() == kHeaderPane)
        view->SetForms(form, view->GetAdviceForm());
    else
        view->SetForms(view->GetHeaderForm(), form);
    pane->SetTitle(pane->GetID() == kHeaderPane ? QStringLiteral("MyPlate") : QStringLiteral("Advice"));
    pane->Attach(form);
    return true;
}

// ---------------------------------------------------------------- view

CMyPyramidReportView::CMyPyramidReportView()
{
    BeginMessageMap();
    AddGraphExportCommands(
        [this](int id, std::function<void()> handler) { OnCommand(id, std::move(handler)); },
        [this](int id) { OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) { ui->Enable(true); }); }, *this);
}

CBaseFoodInterface* CMyPyramidReportView::GetAnalysisBaseFood()
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    return document != nullptr ? document->GetBaseFood() : nullptr;
}

void CMyPyramidReportView::SetForms(CMyPyramidFormView* header, CMyPyramidFormView* advice)
{
    m_header = header;
    m_advice = advice;
}

std::string CMyPyramidReportView::GetFrameTitle()
{
    mfc::CDocument* document = GetDocument();
    const std::string name = document != nullptr ? document->GetTitle() : std::string();
    mfc::CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        return "MyPlate: " + name;
    // The heading names the item, not the window's unsaved mark after it.
    std::string text = frame->GetWindowText();
    // The mark is removed only while the document is modified, so an item whose own name ends in
    // an asterisk keeps it. In "MyPlate: Soup *" the match starts at 7, and the two characters at
    // 7 + 2 + 4 = 13 are erased.
    const std::string marked = ": " + name + " *";
    const std::size_t at =
        document != nullptr && document->IsModified() ? text.find(marked) : std::string::npos;
    if (at != std::string::npos)
        text.erase(at + 2 + name.size(), 2);
    return text;
}

void CMyPyramidReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    if (CMyPyramidReportHandler* handler = GetMyPyramidHandler()) {
        // The handler is attached before the base class runs its initial update, because OnUpdate
        // works through the handler and its control.
        handler->SetPrintView(this);
        handler->Attach(GetReportControl(), GetDocument(), this);
    }
    CReportsReportControlView::OnInitialUpdate();
    // The panes follow the attaching, so the forms find computed groups when they first paint.
    if (auto* frame = dynamic_cast<CMyPyramidReportChildFrame*>(GetParentFrame()))
        frame->ShowPanes(this);
    UpdateFrameTitle(this);
    OnUpdate(nullptr, static_cast<long>(kUpdateColumnsHint), nullptr);
}

void CMyPyramidReportView::OnUpdate(mfc::CView*, long hint, mfc::CObject*)
{
    auto* document = dynamic_cast<CRecipeDoc*>(GetDocument());
    auto* recipe = document != nullptr ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr;
    int kind = 0;
    // A recipe document without a comparison keeps the report as it stands: neither the rows nor
    // the forms are refreshed.
    if (document != nullptr && (recipe == nullptr || !recipe->GetCompareType(kind)))
        return;
    CMyPyramidReportHandler* handler = GetMyPyramidHandler();
    if (handler == nullptr)
        return;
    // Recomputed first, since refreshing the report takes its rows from the stored group values
    // and the forms take their texts from the same computation.
    handler->ComputeGroups();
    SetupReportControl();
    if (CXTPReportPaintManager* manager = GetReportControl()->GetPaintManager()) {
        // Solid vertical lines and no horizontal ones: the only line across the rows is the one
        // DrawItemCaption draws under each group.
        manager->SetGridStyle(true, toolkit::kGridSolid);
        manager->SetGridStyle(false, toolkit::kGridNone);
    }
    // The column hint is added to whatever hint arrives, so each update rebuilds the columns as
    // well as the rows.
    handler->RefreshReport(GetReportControl(), static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    if (m_header != nullptr)
        m_header->update();
    if (m_advice != nullptr)
        m_advice->update();
}

// GetHeaderTitle relies on the colon and space written here, and GetFrameTitle on the trailing
// asterisk, so the three have to change together.
void CMyPyramidReportView::UpdateFrameTitle(mfc::CView*)
{
    mfc::CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr && GetDocument() != nullptr)
        frame->SetWindowText("MyPlate: " + GetDocument()->GetTitle() +
                             (GetDocument()->IsModified() ? " *" : ""));
}

std::string CMyPyramidReportView::GetReportText(char separator)
{
    CMyPyramidReportHandler* handler = GetMyPyramidHandler();
    return handler != nullptr ? handler->GetTitledReportText(separator) : std::string();
}

// ---------------------------------------------------------------- section

CMyPyramidReportSection::CMyPyramidReportSection(CDocumentReportHandler* handler, int id, int documentType)
    : CReportControlSection(handler, id, "MyPlate", 0, true, true), m_documentType(documentType)
{
}

// 2 is the document type for recipes; IsSelected uses it to look up which sections the user has
// chosen for them.
CRecipeMyPyramidReportSection::CRecipeMyPyramidReportSection(CDocumentReportHandler* handler)
    : CMyPyramidReportSection(handler, graphs::kRecipeMyPlateSection, 2)
{
}

bool CMyPyramidReportSection::IsSelected(int)
{
    return ReportPreferences().GetSelectedReportSectionIds(m_documentType).HasKey(GetId());
}

// Attaches only when the handler does not yet hold this section's control. That makes it cheap to
// call from both update methods, and leaves in place the document and view that BeginPrinting
// attached.
void CMyPyramidReportSection::AttachDocument()
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler != nullptr && GetReportControl() != nullptr &&
        GetMyPyramidHandler().GetReportControl() != GetReportControl())
        GetMyPyramidHandler().Attach(GetReportControl(), handler->GetDocument(), nullptr);
}

void CMyPyramidReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                            QWidget* view)
{
    // Kept for PrintRows, which takes the heading from the document's title.
    m_document = document;
    // Attached without the check in AttachDocument, because the control may be the same as before
    // while the document or view has changed.
    if (GetReportControl() != nullptr)
        GetMyPyramidHandler().Attach(GetReportControl(), document, view);
    SetupReportControl();
    CReportControlSection::BeginPrinting(dc, document, pageWidth, view);
}

void CMyPyramidReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(true);
        control->ShowHeader(true);
        control->GetPaintManager()->SetGridStyle(true, toolkit::kGridSolid);
        control->GetPaintManager()->SetGridStyle(false, toolkit::kGridNone);
    }
}

void CMyPyramidReportSection::UpdateColumns()
{
    AttachDocument();
    if (CReportControl* control = GetReportControl())
        GetMyPyramidHandler().UpdateColumns(control);
}

void CMyPyramidReportSection::UpdateRecords()
{
    AttachDocument();
    if (CReportControl* control = GetReportControl()) {
        // The groups are computed anew for each filling, so the printed rows follow the document's
        // present state.
        GetMyPyramidHandler().ComputeGroups();
        GetMyPyramidHandler().UpdateRecords(control);
        // Comes after the rows are added, because the text columns are fitted to their widest
        // cell.
        FitTextColumnsForPrint(*control);
    }
}

// The print source keeps references to the control and the handler, so both must outlive it.
std::unique_ptr<IReportPrintSource> CMyPyramidReportSection::CreatePrintSource(CReportControl& control)
{
    return std::make_unique<CBarGraphPrintSource>(control, GetMyPyramidHandler());
}

// Moves rect.top down past whatever was printed and returns the position that PrintSourceRows
// gives for the next rows. Leaving finished false asks for another page, either for more rows or
// for the advice alone.
int CMyPyramidReportSection::PrintRows(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect,
                                       bool& finished)
{
    finished = true;
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return 0;
    // The header block on the section's first page, then the table (its
    // rows go on over the next pages where a page cannot hold them), then
    // the advice under its last row, or at the top of the next page when
    // too little of the page is left: nothing runs into the footer.
    const bool firstPage = info.m_nCurPage <= GetStartPage();
    if (firstPage) {
        const std::string frameTitle =
            "MyPlate: " + (m_document != nullptr ? m_document->GetTitle() : std::string());
        const std::string title = GetMyPyramidHandler().GetHeaderTitle(frameTitle);
        RECT header = rect;
        header.top = top;
        header.bottom = std::min(rect.bottom, top + graphs::kMyPlateHeaderHeight);
        // The header is laid out for 800 units: narrower pages shrink it.
        const double scale = std::min(1.0, (header.right - header.left) / 800.0);
        // The picture's place is taken at the origin and scaled here. The 1 is added because
        // QRect's right and bottom are the last pixel inside: 680 + 110 - 1 = 789. On a page 600
        // wide the scale is 0.75 and the picture runs from 510 to 592.
        const QRect plate = CMyPyramidReportHandler::GetHeaderPictureRect(0, 0);
        const RECT picture{
            header.left + static_cast<int>(plate.left() * scale),
            header.top + static_cast<int>(plate.top() * scale),
            header.left + static_cast<int>((plate.right() + 1) * scale),
            std::min(header.bottom, header.top + static_cast<int>((plate.bottom() + 1) * scale))};
        PaintOnDC(dc, picture,
                  [](QPainter& painter, const QRect& area) { DrawMyPlatePicture(painter, area); });
        // Written after the picture, so that the picture's background cannot cover any text.
        PrintTexts(dc, GetMyPyramidHandler().GetHeaderTexts(title), header.left, header.top, scale);
        rect.top = header.bottom;
    }
    // Remembered so that it can be told afterwards whether the table printed anything on this
    // page.
    const int pageTop = rect.top;
    // The table's texts print in the report font, as its columns were fitted.
    bool tableDone = false;
    const int next = PrintSourceRows(JobPrintSource(*control), dc, info, rect.top, rect, tableDone);
    if (!tableDone) {
        finished = false;
        return next;
    }
    // A little below the table: the picture's background would cover the
    // last row's bottom line.
    constexpr int kAdviceGap = 10;
    // The gap is left out only on a later page where no row was printed, since the advice then
    // starts at the top with nothing above it.
    const int adviceTop = rect.top > pageTop || firstPage ? rect.top + kAdviceGap : rect.top;
    // Where nothing of the section stands on the page yet, the advice prints
    // there even when the paper is too short for it, so that it ends.
    const bool emptyPage = !firstPage && rect.top <= pageTop;
    if (adviceTop + graphs::kMyPlateAdviceHeight > rect.bottom && !emptyPage) {
        finished = false;
        return next;
    }
    // Printed at full size even where the header was shrunk, as its lines are short and start at
    // the left edge.
    PrintTexts(dc, GetMyPyramidHandler().GetAdviceTexts(), rect.left, adviceTop, 1.0);
    rect.top = std::min(rect.bottom, adviceTop + graphs::kMyPlateAdviceHeight);
    return next;
}

int CMyPyramidReportSection::PrintBody(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect,
                                       bool& finished)
{
    // The base class needs the free area as it was given, so the rest of the page is claimed only
    // after it has printed.
    const int next = CReportControlSection::PrintBody(dc, info, top, rect, finished);
    // Nothing else prints on the section's pages.
    rect.top = rect.bottom;
    return next;
}
