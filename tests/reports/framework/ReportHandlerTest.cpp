// The report handler bases: the update road, column widths kept across a
// column rebuild by their token, the paint manager installed once, refreshes
// while updates are suspended, the toolkit columns made of column objects,
// and the bar-graph base drawing cells through its paint hooks.

#include "reports/framework/BargraphReportControlHandler.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/FoodlistRecords.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using reports_test::ReportPreferencesScope;

namespace {

// Drives the report handler bases, the column handler and the paint managers with small subclasses
// that supply fixed columns, records and bars. A handler is attached to a control first, which
// gives the control its paint manager; Update or RefreshReport then passes a hint that decides
// whether the columns are rebuilt before the records. The recording handler counts those calls and
// writes the count into its cells, so a test can tell which refresh built a row. Bars, header
// lines and glyphs are checked by the colour of pixels in grabbed or painted images.
class TextColumn : public CColumnProperties
{
public:
    TextColumn(std::string caption, int width, int alignment = 0)
        : m_caption(std::move(caption)), m_width(width), m_alignment(alignment)
    {
    }
    std::string GetCaption() const override { return m_caption; }
    int GetWidth() const override { return m_width; }
    int GetAlignment() const override { return m_alignment; }
    int GetMinWidth() const override { return 12; }

private:
    std::string m_caption;
    int m_width;
    int m_alignment;
};

// Counts what the update road asks of it; the columns it makes are given.
class RecordingHandler : public CReportControlHandler
{
public:
    void UpdateColumns(CXTPReportControl* control) override
    {
        // Counted before the column list is looked at, so a rebuild that makes no columns still
        // counts: the "no columns made" case expects 1 column rebuild and 0 record rebuilds.
        ++columnRebuilds;
        std::vector<IColumnProperties*> made;
        for (const auto& [caption, width] : columns) {
            made.push_back(new TextColumn(caption, width));
        }
        RebuildColumns(*this, control, made, false);
    }
    void UpdateRecords(CXTPReportControl* control) override
    {
        ++recordRebuilds;
        // The old row goes first; otherwise a second rebuild would leave two rows, and row 0 would
        // still show the caption of the first.
        control->ResetContent(false);
        auto* record = new CXTPReportRecord;
        for (int i = 0; i < control->GetColumns()->GetCount(); ++i) {
            // The caption is the number of this rebuild, "1" for the first and "2" for the second,
            // which lets a test read from the row itself which refresh made it.
            record->AddItem(new CXTPReportRecordItemText(QString::number(recordRebuilds)));
        }
        control->AddRecord(record);
    }
    std::vector<std::pair<std::string, int>> columns{{"Name", 120}, {"Amount", 60}};
    int columnRebuilds = 0;
    int recordRebuilds = 0;
};

TEST(ReportControlHandler, UpdateRoadRebuildsColumnsOnlyWhenAskedAndRecordsOnlyWithColumns)
{
    const struct
    {
        const char* name;
        std::uint32_t hint;
        bool withColumns;
        int columnRebuilds;
        int recordRebuilds;
    } cases[] = {
        {"columns and records", kUpdateColumnsHint, true, 1, 1},
        {"item edit", kFoodlistItemEditHint, true, 1, 1},
        {"records only", 1, true, 0, 0},
        {"no columns made", kUpdateColumnsHint, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXTPReportControl control;
        RecordingHandler handler;
        if (!c.withColumns) {
            // An empty list makes RebuildColumns leave the control without columns, and the record
            // step must then be skipped.
            handler.columns.clear();
        }
        handler.Attach(&control, nullptr, nullptr);
        handler.Update(c.hint);
        EXPECT_EQ(handler.columnRebuilds, c.columnRebuilds);
        EXPECT_EQ(handler.recordRebuilds, c.recordRebuilds);
        // A rebuild leaves one row, so the row count equals the number of record rebuilds as long
        // as no case rebuilds twice.
        EXPECT_EQ(control.GetRows()->GetCount(), c.recordRebuilds);
    }
    // Records only, once the columns stand.
    CXTPReportControl control;
    RecordingHandler handler;
    handler.Attach(&control, nullptr, nullptr);
    handler.Update(kUpdateColumnsHint);
    // Hint 0 with the two columns already standing goes straight to the records: the counts move
    // from 1 and 1 to 1 and 2.
    handler.Update(0);
    EXPECT_EQ(handler.columnRebuilds, 1);
    EXPECT_EQ(handler.recordRebuilds, 2);
}

TEST(ReportControlHandler, WidthTokensNestAndRestoreOnlyTheLeadingColumns)
{
    CXTPReportControl control;
    // With automatic sizing on, the header could share the control's width out among the columns,
    // and the exact widths expected below would not hold.
    control.GetReportHeader()->SetAutoColumnSizing(false);
    RecordingHandler handler;
    handler.columns = {{"a", 50}, {"b", 60}, {"c", 70}};
    handler.Attach(&control, nullptr, nullptr);
    handler.RefreshReport(&control, kUpdateColumnsHint);
    // Widths as a user would drag them, different from the 50 and 70 the columns were made with,
    // so a restored width cannot be mistaken for a default one.
    control.GetColumns()->GetAt(0)->SetWidth(150);
    control.GetColumns()->GetAt(2)->SetWidth(170);

    CXTPReportColumns* columns = control.GetColumns();
    const int token = handler.SaveColumnWidths(columns);
    // Only the lower bound of a token is fixed. The lines below rely on nothing more than that it
    // differs from -1 and from token + 1.
    EXPECT_GE(token, 2'000'000);
    // A second save before the restore keeps nothing and restores nothing.
    const int inner = handler.SaveColumnWidths(columns);
    EXPECT_EQ(inner, -1);
    columns->GetAt(0)->SetWidth(90);
    handler.RestoreColumnWidths(columns, inner);
    // Neither -1 nor a token that was not handed out may touch the widths: the first column stays
    // at 90 and the outer token remains in force.
    handler.RestoreColumnWidths(columns, token + 1);
    EXPECT_EQ(columns->GetAt(0)->GetWidth(), 90);
    EXPECT_EQ(handler.GetColumnWidthToken(), token);
    // The matching token puts 150 back over the 90 and ends the save. The token returns to -1, so
    // the next save can keep widths again.
    handler.RestoreColumnWidths(columns, token);
    EXPECT_EQ(columns->GetAt(0)->GetWidth(), 150);
    EXPECT_EQ(handler.GetColumnWidthToken(), -1);

    // A rebuild with fewer columns: the leading ones get their widths back.
    handler.columns = {{"a", 50}, {"b", 60}};
    handler.RefreshReport(&control, kUpdateColumnsHint);
    ASSERT_EQ(columns->GetCount(), 2);
    // Column "a" takes its dragged 150 over the 50 it was rebuilt with.
    EXPECT_EQ(columns->GetAt(0)->GetWidth(), 150);
    EXPECT_EQ(columns->GetAt(1)->GetWidth(), 60);
    // And the width list was dropped: more columns come with their own widths.
    handler.columns = {{"a", 50}, {"b", 60}, {"c", 70}};
    handler.RefreshReport(&control, kUpdateColumnsHint);
    // The 170 dragged onto "c" before it went missing is not remembered over the rebuild without
    // it, so it returns at its own 70.
    EXPECT_EQ(columns->GetAt(2)->GetWidth(), 70);

    // A column the user adds among the others comes at its own width; the
    // others keep theirs, wherever they now stand.
    columns->GetAt(2)->SetWidth(170);
    handler.columns = {{"a", 50}, {"Comment", 120}, {"b", 60}, {"c", 70}};
    // The widths before this rebuild are 150, 60 and 170. Given back by position they would make
    // 150, 60, 170, 120; given back by column they make 150, 120, 60, 170, with the new "Comment"
    // at its own width.
    handler.RefreshReport(&control, kUpdateColumnsHint);
    ASSERT_EQ(columns->GetCount(), 4);
    EXPECT_EQ(columns->GetAt(0)->GetWidth(), 150);
    EXPECT_EQ(columns->GetAt(1)->GetWidth(), 120);
    EXPECT_EQ(columns->GetAt(2)->GetWidth(), 60);
    EXPECT_EQ(columns->GetAt(3)->GetWidth(), 170);
}

TEST(ReportControlHandler, AttachInstallsThePaintManagerOnceAndSuspendedRefreshesChangeNothing)
{
    CXTPReportControl control;
    RecordingHandler handler;
    handler.Attach(&control, nullptr, nullptr);
    CXTPReportPaintManager* manager = control.GetPaintManager();
    EXPECT_NE(dynamic_cast<CUlvoReportPaintManager*>(manager), nullptr);
    EXPECT_EQ(manager->GetColumnStyle(), 4);
    EXPECT_FALSE(manager->IsFixedRowHeight());
    handler.Attach(&control, nullptr, nullptr);
    // The same pointer shows that a second Attach on the same control keeps the manager instead of
    // building another, so a pointer taken earlier stays valid.
    EXPECT_EQ(control.GetPaintManager(), manager);
    EXPECT_EQ(handler.GetReportControl(), &control);

    ASSERT_EQ(handler.RefreshReport(&control, kUpdateColumnsHint), 1);
    ASSERT_EQ(control.GetRows()->GetCount(), 1);
    handler.SuspendUpdates(true);
    // RefreshReport answers 1 when it did its work and 0 when updates are suspended. The caption
    // stays "1", so the old record was not replaced.
    EXPECT_EQ(handler.RefreshReport(&control, kUpdateColumnsHint), 0);
    EXPECT_EQ(handler.columnRebuilds, 1);
    EXPECT_EQ(control.GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(nullptr), "1");
    handler.SuspendUpdates(false);
    EXPECT_EQ(handler.RefreshReport(&control, 0), 1);
    // The caption is "2" and not "3": lifting the suspension rebuilt nothing by itself, and only
    // the refresh after it made new records.
    EXPECT_EQ(control.GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(nullptr), "2");
}

TEST(ColumnHandler, ColumnsTakeTheirObjectsLooksAndCaptionsJoinByTheSeparator)
{
    ReportPreferencesScope scope;
    CXTPReportControl control;
    CColumnHandler columns;
    EXPECT_EQ(columns.GetCaptionLine(','), "");
    auto* name = new TextColumn("Name", 120);
    // The tree flag is set before AddColumn because the toolkit column takes its looks from this
    // object when it is added.
    name->SetTreeColumn(true);
    EXPECT_EQ(columns.AddColumn(&control, name, false, true, true, true), 0);
    EXPECT_EQ(columns.GetCaptionLine(','), "Name");
    CXTPReportColumn* first = control.GetColumns()->GetAt(0);
    EXPECT_EQ(first->GetCaption(), "Name");
    EXPECT_EQ(first->GetWidth(), 120);
    EXPECT_EQ(first->GetMinWidth(), 12);
    EXPECT_EQ(first->GetHeaderAlignment(), 17);
    EXPECT_TRUE(first->IsTreeColumn());
    EXPECT_TRUE(first->IsEditable());
    EXPECT_TRUE(first->IsSortable());

    // Word wrap only where the column allows it and the setting is on.
    const struct
    {
        // The wrap bit 0x10 joins alignment 2 only when both switches are on: setting 1 with an
        // allowed column gives 2 | 0x10 = 18, while either switch off leaves 2.
        int wordWrapSetting;
        bool allow;
        int alignment;
    } cases[] = {{0, true, 2}, {1, true, 2 | 0x10}, {1, false, 2}};
    for (const auto& c : cases) {
        // The scope's object is the one installed in the application services, so a change to it
        // counts for the next AddColumn without installing it again.
        scope.preferences.WordWrapText = c.wordWrapSetting;
        const int index =
            columns.AddColumn(&control, new TextColumn("Amount", 60, 2), false, false, false, c.allow);
        EXPECT_EQ(control.GetColumns()->GetAt(index)->GetAlignment(), c.alignment);
        EXPECT_FALSE(control.GetColumns()->GetAt(index)->IsEditable());
    }
    // "Name" plus one "Amount" from each of the three cases. Equal captions are not merged,
    // neither in the count nor in the joined line.
    EXPECT_EQ(columns.GetCount(), 4);
    EXPECT_EQ(columns.GetCaptionLine('\t'), "Name\tAmount\tAmount\tAmount");
}

// ---------------------------------------------------------------- bar graphs

class FixedBar : public CColumnItemProperties, public IBarGraphColumnItemProperties
{
public:
    explicit FixedBar(double percent) : m_percent(percent) {}
    std::string GetText() const override { return "caption"; }
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }
    double GetBarPercent() const override { return m_percent; }
    // Red sits in the low byte of a ReportColor, so 0x0000FF is pure red, the colour the pixel
    // checks look for.
    std::pair<ReportColor, int> GetBarColor() const override { return {0x0000FF, 5}; }
    int GetNutrientKey() const override { return 0; }

private:
    double m_percent;
};

// Bars in its second column; a line across each header's top.
class BarHandler : public CBargraphReportControlHandler
{
public:
    void UpdateColumns(CXTPReportControl* control) override
    {
        RebuildColumns(*this, control, {new TextColumn("Name", 100), new TextColumn("Bar", 200)}, false);
    }
    void UpdateRecords(CXTPReportControl* control) override
    {
        control->ResetContent(false);
        for (double percent : {50.0, 100.0}) {
            // The record item holds just the address of its bar, so the handler must keep the bars
            // alive for as long as the rows can be drawn.
            bars.push_back(std::make_unique<FixedBar>(percent));
            auto* record = new CXTPReportRecord;
            record->AddItem(new CXTPReportRecordItemText("row"));
            auto* bar = new CXTPReportRecordItemText("caption");
            // The cast to the interface comes before the cast to an integer. FixedBar has two
            // bases, and the interface part may lie at another address than the object; once it is
            // a number, no cast can correct that.
            bar->SetItemData(reinterpret_cast<std::intptr_t>(
                static_cast<IBarGraphColumnItemProperties*>(bars.back().get())));
            record->AddItem(bar);
            control->AddRecord(record);
        }
    }
    int SetDocument(void* document) override
    {
        // Keeps the first document it is given, so a later call with another one leaves the
        // pointer as it was.
        if (bound == nullptr) {
            bound = document;
        }
        return 1;
    }
    void DrawColumnHeader(QPainter* painter, CXTPReportColumn*, const QRect& rect,
                          CXTPReportPaintManager&) override
    {
        // A strip two pixels high across the header cell, in a colour that the test can count in
        // the grabbed header.
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), QColor(0, 255, 0));
        ++headers;
    }
    bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args, XTP_REPORTRECORDITEM_METRICS&) override
    {
        // Answering false hands the caption back to the paint manager. That happens for the name
        // column, and for both columns once drawBars is off.
        if (!drawBars || args.column->GetIndex() != 1) {
            return false;
        }
        DrawBarGraphCell(args.painter, args.rect, *GetBarItem(args.item));
        return true;
    }
    std::vector<std::unique_ptr<FixedBar>> bars;
    void* bound = nullptr;
    bool drawBars = true;
    int headers = 0;
};

TEST(BargraphReportControlHandler, InstallsItsPaintManagerOnceAndDrawsBarsThroughTheHooks)
{
    CXTPReportControl control;
    control.GetReportHeader()->SetAutoColumnSizing(false);
    control.resize(400, 200);
    BarHandler handler;
    // The integers serve as two distinct document addresses; their values are not used.
    int first = 1;
    int second = 2;
    handler.Attach(&control, &first, nullptr);
    CXTPReportPaintManager* manager = control.GetPaintManager();
    EXPECT_NE(dynamic_cast<CBargraphReportPaintManager*>(manager), nullptr);
    EXPECT_EQ(manager->GetColumnStyle(), 4);
    handler.Attach(&control, &second, nullptr);
    EXPECT_EQ(control.GetPaintManager(), manager);
    EXPECT_EQ(handler.bound, &first);

    handler.RefreshReport(&control, kUpdateColumnsHint);
    control.show();
    // The control must be on screen and laid out before the grab, so that the cell rectangles read
    // below fit the picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    const QImage shown = control.viewport()->grab().toImage();
    const QRect half = control.GetCellRect(control.GetRows()->GetAt(0), control.GetColumns()->GetAt(1));
    const QRect full = control.GetCellRect(control.GetRows()->GetAt(1), control.GetColumns()->GetAt(1));
    // (A selected row's highlight may tint the bar.)
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // Half the bar cell, then the whole cell (less its margins), is red.
    EXPECT_TRUE(red(shown.pixelColor(half.left() + half.width() / 4, half.center().y())));
    // A bar of 50 percent ends at the middle of the cell: the point a quarter across is red, the
    // point three quarters across is not.
    EXPECT_FALSE(red(shown.pixelColor(half.left() + half.width() * 3 / 4, half.center().y())));
    // Six pixels in from the right edge stays clear of the cell's margin and still tells a full
    // bar from one that stops early.
    EXPECT_TRUE(red(shown.pixelColor(full.right() - 6, full.center().y())));
    EXPECT_GT(handler.headers, 0);
    const QImage header = control.header()->grab().toImage();
    int green = 0;
    for (int x = 0; x < header.width(); ++x) {
        for (int y = 0; y < 4; ++y) {
            green += header.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
        }
    }
    // The columns are 100 and 200 wide and the strip is 2 high, about 600 green pixels in all, so
    // 100 leaves room for borders and section edges.
    EXPECT_GT(green, 100);

    // A handler that answers 0 leaves the caption to the paint manager.
    handler.drawBars = false;
    const QImage plain = control.viewport()->grab().toImage();
    EXPECT_FALSE(red(plain.pixelColor(half.left() + half.width() / 4, half.center().y())));
}

} // namespace

TEST(UlvoReportPaintManager, APrintedGlyphHasThePagesBackgroundBehindIt)
{
    ReportPreferencesScope scope;
    CXTPReportPaintManager toolkitManager;
    CUlvoReportPaintManager programManager;
    const QColor shaded(0, 0, 255);
    const QRect square(10, 10, 16, 16);
    const struct
    {
        const char* what;
        CXTPReportPaintManager* manager;
        int glyph;
        QColor behind;
    } cases[] = {
        {"toolkit's check box", &toolkitManager, toolkit::kGlyphChecked, shaded},
        {"program's check box", &programManager, toolkit::kGlyphChecked, Qt::white},
        {"program's sign", &programManager, toolkit::kGlyphExpand, Qt::white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A shaded row on a white page.
        QImage page(40, 40, QImage::Format_RGB32);
        page.fill(shaded);
        QPainter painter(&page);
        // The painter's background stands for the page. The program's manager fills the glyph's
        // square with it, while the toolkit's leaves the blue row showing through.
        painter.setBackground(Qt::white);
        // A drawn glyph answers its width plus one, 17 for this square of 16; a glyph number that
        // is not known answers 0.
        EXPECT_EQ(c.manager->DrawGlyph(&painter, square, c.glyph), square.width() + 1);
        EXPECT_EQ(c.manager->DrawGlyph(&painter, square, 99), 0);
        painter.end();
        // Inside the square, off the glyph's strokes.
        EXPECT_EQ(page.pixelColor(square.left() + 1, square.top() + 1), c.behind);
        // The glyph itself: the tick's lowest point or the sign's upright.
        const QPoint ink = c.glyph == toolkit::kGlyphChecked
                               ? QPoint(square.center().x(), square.bottom() - 4)
                               : QPoint(square.center().x(), square.top() + 5);
        // For the square at 10,10 the tick is probed at 17,21 and the sign at 17,15, both of which
        // must be dark.
        EXPECT_LT(qGray(page.pixel(ink)), 128);
        // Outside the square the row keeps its shade.
        EXPECT_EQ(page.pixelColor(square.right() + 2, square.center().y()), shaded);
    }
}
