/*
 * Draws report cells and column headers as bar graphs by passing the paint manager's calls on to
 * the report handler. The handler installs that paint manager once and binds the document on
 * attach, while DrawBarGraphCell does the drawing of a single bar.
 */
#include "reports/framework/BargraphReportControlHandler.h"

#include "reports/framework/FoodlistNutrientColumns.h"

#include <QPainter>

#include <algorithm>
#include <new>

bool CBargraphReportPaintManager::DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args)
{
    // Starts from the manager's font and the item's own colours; without an item the default
    // colours stand.
    XTP_REPORTRECORDITEM_METRICS metrics;
    metrics.font = GetTextFont();
    if (args.item != nullptr) {
        metrics.textColor = args.item->GetTextColor();
        metrics.backColor = args.item->GetBackgroundColor();
    }
    return m_handler.DrawItemCaption(args, metrics);
}

void CBargraphReportPaintManager::DrawColumnHeader(QPainter* painter, CXTPReportColumn* column,
                                                   const QRect& rect)
{
    m_handler.DrawColumnHeader(painter, column, rect, *this);
}

void DrawBarGraphCell(QPainter* painter, const QRect& cell, const IBarGraphColumnItemProperties& bar,
                      double scalePercent)
{
    const double percent = bar.GetBarPercent();
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(percent > 0) || !(scalePercent > 0)) {
        return;
    }
    // A bar a line high, centred in rows that wrapped text made taller.
    QRect area = cell.adjusted(2, 3, -2, -3);
    const int height = std::min(area.height(), painter->fontMetrics().height() - 2);
    // setTop moves the top edge and leaves the bottom, which changes the height, so setHeight has
    // to come second.
    area.setTop(cell.center().y() - height / 2);
    area.setHeight(height);
    // In a cell 104 wide the area is 100: 50 percent on a scale of 200 gives 0.25 and a bar of 25
    // pixels, and 250 percent is capped at the full 100. A tiny percent still gets one pixel.
    const double fraction = std::min(percent / scalePercent, 1.0);
    const int length = std::max(1, static_cast<int>(area.width() * fraction + 0.5));
    painter->save();
    const QColor color = ToQColor(bar.GetBarColor().first);
    painter->fillRect(QRect(area.left(), area.top(), length, area.height()), color);
    painter->setPen(color.darker(140));
    // A one-pixel outline reaches a pixel past the rectangle's size, hence the -1 to stay on the
    // fill.
    painter->drawRect(QRect(area.left(), area.top(), length - 1, area.height() - 1));
    painter->restore();
}

void CBargraphReportControlHandler::Attach(CXTPReportControl* control, void* document, void* view)
{
    CReportControlHandler::Attach(control, document, view);
    SetDocument(document);
}

void CBargraphReportControlHandler::SetupPaintManager(CXTPReportControl* control, void*)
{
    // A null control leaves the flag unset, so a later call can still install.
    if (m_barGraphPaintManagerInstalled || control == nullptr) {
        return;
    }
    // If none could be created, the control keeps its present manager and the settings below go to
    // that one.
    if (CXTPReportPaintManager* manager = CreateBarGraphPaintManager()) {
        control->SetPaintManager(manager);
    }
    control->GetPaintManager()->SetColumnStyle(kReportColumnStyle);
    control->GetPaintManager()->SetFixedRowHeight(false);
    m_barGraphPaintManagerInstalled = 1;
}

CXTPReportPaintManager* CBargraphReportControlHandler::CreateBarGraphPaintManager()
{
    return new (std::nothrow) CBargraphReportPaintManager(*this);
}
