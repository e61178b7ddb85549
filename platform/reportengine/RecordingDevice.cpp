#include "platform/reportengine/RecordingDevice.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QTransform>

namespace reportengine {

// Claims every feature, so that the painter hands over texts and shapes as
// they are drawn rather than breaking them into paths first.
class RecordingEngine : public QPaintEngine
{
public:
    explicit RecordingEngine(CRecordingPaintDevice& device) : QPaintEngine(AllFeatures), m_device(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_color = state.pen().color();
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        m_device.m_texts.push_back({m_device.m_page, item.text(), m_transform.map(p), item.font(), m_color});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add(RecordedShape::Rect, m_transform.mapRect(rects[i]));
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add(RecordedShape::Rect, m_transform.mapRect(QRectF(rects[i])));
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add(RecordedShape::Line, m_transform.mapRect(QRectF(lines[i].p1(), lines[i].p2()).normalized()));
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add(RecordedShape::Line, m_transform.mapRect(QRectF(lines[i].p1(), lines[i].p2()).normalized()));
    }
    void drawPath(const QPainterPath& path) override
    {
        Add(RecordedShape::Path, m_transform.mapRect(path.boundingRect()));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        Add(RecordedShape::Path, m_transform.mapRect(polygon.boundingRect()));
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        Add(RecordedShape::Image, m_transform.mapRect(r));
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        Add(RecordedShape::Image, m_transform.mapRect(r));
    }

private:
    void Add(RecordedShape::Kind kind, const QRectF& bounds)
    {
        m_device.m_shapes.push_back({m_device.m_page, kind, bounds});
    }

    CRecordingPaintDevice& m_device;
    QTransform m_transform;
    QColor m_color = Qt::black;
};

CRecordingPaintDevice::CRecordingPaintDevice(QSize pageSize, int dpi)
    : m_size(pageSize), m_dpi(dpi), m_engine(std::make_unique<RecordingEngine>(*this))
{
}

CRecordingPaintDevice::~CRecordingPaintDevice() = default;

QPaintEngine* CRecordingPaintDevice::paintEngine() const
{
    return m_engine.get();
}

std::vector<RecordedText> CRecordingPaintDevice::TextsOnPage(int page) const
{
    std::vector<RecordedText> result;
    for (const auto& text : m_texts) {
        if (text.page == page)
            result.push_back(text);
    }
    return result;
}

void CRecordingPaintDevice::Clear()
{
    m_texts.clear();
    m_shapes.clear();
    m_page = 0;
}

int CRecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return static_cast<int>(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM:
        return static_cast<int>(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        break;
    }
    return 0;
}

} // namespace reportengine
