#pragma once
// A paint device that records what is drawn on it instead of making pixels:
// each text with its position and font, each rectangle, line and picture, in
// device pixels, page by page. Printed output is checked by its content
// through it (which text stands where, on which page).

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace reportengine {

struct RecordedText
{
    int page = 0;
    QString text;
    QPointF origin; // the baseline's start, device pixels
    QFont font;
    QColor color;
};

struct RecordedShape
{
    enum Kind
    {
        Rect,
        Line,
        Image,
        Path
    };
    int page = 0;
    Kind kind = Rect;
    QRectF bounds; // device pixels
};

class CRecordingPaintDevice : public QPaintDevice
{
public:
    // A page of the size in device pixels at the resolution.
    CRecordingPaintDevice(QSize pageSize, int dpi);
    ~CRecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override;

    // Later drawing belongs to the next page.
    void NewPage() { ++m_page; }
    int GetPage() const { return m_page; }

    const std::vector<RecordedText>& GetTexts() const { return m_texts; }
    const std::vector<RecordedShape>& GetShapes() const { return m_shapes; }
    // The texts of a page in drawing order.
    std::vector<RecordedText> TextsOnPage(int page) const;
    void Clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class RecordingEngine;
    QSize m_size;
    int m_dpi;
    int m_page = 0;
    std::vector<RecordedText> m_texts;
    std::vector<RecordedShape> m_shapes;
    std::unique_ptr<QPaintEngine> m_engine;
};

} // namespace reportengine
