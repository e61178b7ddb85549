#pragma once
// The base of the graph reports whose cells are bars: a report control
// handler that installs the bar-graph paint manager, which lets the concrete
// handler draw column headers and cells through two hooks.

#include "reports/framework/ReportHandler.h"

class IBarGraphColumnItemProperties;

class IBarGraphReportHandler
{
public:
    virtual ~IBarGraphReportHandler() = default;
    // After the toolkit drew a column header: the handler may draw on it (a scale).
    virtual void DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect,
                                  CXTPReportPaintManager& manager) = 0;
    // Before a cell's caption is drawn; true when the handler drew the cell itself.
    virtual bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args,
                                 XTP_REPORTRECORDITEM_METRICS& metrics) = 0;
};

// The paint manager of bar-graph reports: asks its handler first.
class CBargraphReportPaintManager : public CUlvoReportPaintManager
{
public:
    explicit CBargraphReportPaintManager(IBarGraphReportHandler& handler) : m_handler(handler) {}
    bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args) override;
    void DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect) override;

private:
    IBarGraphReportHandler& m_handler;
};

// Draws a bar cell: a bar of the cell's percent of the scale (100 percent
// fills the cell's width less its margins) in the bar's colour.
void DrawBarGraphCell(QPainter* painter, const QRect& cell, const IBarGraphColumnItemProperties& bar,
                      double scalePercent = 100.0);

class CBargraphReportControlHandler : public CReportControlHandler, public IBarGraphReportHandler
{
public:
    // Stores the control, installs the bar-graph paint manager and binds the document.
    void Attach(CXTPReportControl* control, void* document, void* view) override;
    void SetupPaintManager(CXTPReportControl* control, void* view) override;
    // Binds the document the report reads; nonzero when one is bound.
    virtual int SetDocument(void* document) = 0;
    virtual CXTPReportPaintManager* CreateBarGraphPaintManager();

private:
    int m_barGraphPaintManagerInstalled = 0;
};
