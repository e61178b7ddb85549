#pragma once
// Prints report sections on a recorded page and checks the printed texts'
// fonts and fit: the graph tests of recipes and persons share it.

#include "platform/mfc/DocView.h"
#include "printing/RecordingDC.h"
#include "printing/ReportsPrinter.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/ReportSectionList.h"
#include "settings/Preferences.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace graphs_test {

// The sections of the ids printed page by page on a recorded letter page at
// 300 dots per inch.
inline void PrintSections(CDocumentReportHandler& handler, QWidget* parent, const CLongVector& ids,
                          CRecordingDC& dc)
{
    CReportSectionList& list = handler.GetSectionList();
    CReportsPrinter mapping(&ReportPreferences());
    mapping.BeginPrintJob(0, 1.0, true, true, 1);
    mapping.OnPrepareDC(dc);
    RECT rect{0, 0, dc.GetDeviceCaps(gdi::HORZRES), dc.GetDeviceCaps(gdi::VERTRES)};
    dc.DPtoLP(&rect);
    list.CreateSections(&dc, handler, rect, parent, ids);
    mfc::CPrintInfo info;
    for (unsigned page = 1; page < 10; ++page) {
        info.m_nCurPage = page;
        mapping.OnPrepareDC(dc);
        RECT area = rect;
        if (list.PrintPage(dc, info, area, true, true, nullptr) <= kNoFurtherPage)
            break;
        dc.NewPage();
    }
    list.EndPrinting(&dc, &info);
}

// Every printed text (the section's title, the captions, the rows' texts)
// is in the report font's family and slant, the row at the title's size;
// each text of a cell stands inside its cell's frame, as the columns were
// fitted in the font the texts print in.
inline void ExpectPrintedInTheReportFont(CRecordingDC& dc, const CFontSetting& font, const char* title,
                                         const char* row)
{
    std::map<QString, QFont> printed;
    for (const auto& text : dc.GetDevice().GetTexts())
        printed.emplace(text.text.trimmed(), text.font);
    ASSERT_TRUE(printed.count(QString::fromUtf8(title))) << title;
    ASSERT_TRUE(printed.count(QString::fromUtf8(row))) << row;
    for (const auto& [text, used] : printed) {
        EXPECT_EQ(used.family().toStdString(), font.FaceName) << text.toStdString();
        EXPECT_EQ(used.italic(), font.Italic != 0) << text.toStdString();
    }
    const QFont& titleFont = printed[QString::fromUtf8(title)];
    const QFont& rowFont = printed[QString::fromUtf8(row)];
    EXPECT_EQ(rowFont.pixelSize(), titleFont.pixelSize());
    EXPECT_EQ(rowFont.pointSizeF(), titleFont.pointSizeF());
    int inCells = 0;
    for (const auto& text : dc.GetDevice().GetTexts()) {
        const QRectF* cell = nullptr;
        for (const auto& shape : dc.GetDevice().GetShapes()) {
            if (shape.kind == reportengine::RecordedShape::Rect && shape.page == text.page &&
                shape.bounds.contains(text.origin) &&
                (cell == nullptr || shape.bounds.width() < cell->width()))
                cell = &shape.bounds;
        }
        if (cell == nullptr)
            continue;
        ++inCells;
        const double width = QFontMetricsF(text.font, &dc.GetDevice()).horizontalAdvance(text.text);
        EXPECT_GE(text.origin.x(), cell->left()) << text.text.toStdString();
        EXPECT_LE(text.origin.x() + width, cell->right() + 0.5) << text.text.toStdString();
    }
    EXPECT_GE(inCells, 8);
}

} // namespace graphs_test
