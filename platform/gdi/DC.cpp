/*
 * Carries out GDI-style drawing calls on a QPainter. A context keeps its drawing state (selected
 * objects, mapping, colours, position) in m_state, and a painter exists only while a device or a
 * selected bitmap is open. Drawing methods fetch the painter through Painter(), which installs the
 * current logical-to-device mapping each time, so a state change takes effect at the next call.
 * Text passes from DrawText or TextOut through line layout to DrawRun, which copies large runs
 * from a cache of pictures where it can. Bitmap copies map both rectangles to device pixels
 * themselves and draw without a transform.
 */
#include "platform/gdi/DC.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace gdi {

namespace {

// A value above 0 overrides the screen's own resolution; 0 means none is set.
int g_screenDpi = 0;

CPen* DefaultPen()
{
    // Never deleted: drawing objects outlive every device context.
    static CPen* pen = [] {
        auto* p = new CPen;
        p->CreateStockObject(BLACK_PEN);
        return p;
    }();
    return pen;
}

CBrush* DefaultBrush()
{
    static CBrush* brush = [] {
        auto* b = new CBrush;
        b->CreateStockObject(WHITE_BRUSH);
        return b;
    }();
    return brush;
}

CFont* DefaultFont()
{
    static CFont* font = [] {
        auto* f = new CFont;
        LOGFONT lf;
        lf.lfHeight = 16;
        lf.lfWeight = FW_NORMAL;
        SetFaceName(lf, "MS Sans Serif");
        f->CreateFontIndirect(&lf);
        return f;
    }();
    return font;
}

QColor ToQColor(COLORREF c)
{
    // A COLORREF holds red in its lowest byte, the reverse of Qt's packed colours, so the channels
    // are taken out one by one: 0x0000FF is pure red.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Whole logical units that cover a measured width.
int WholeUnits(double value)
{
    // The small allowance keeps rounding noise from adding a unit: 12.0004 gives 12, while 12.3
    // gives 13.
    return static_cast<int>(std::ceil(value - 1e-3));
}

int MapToLogical(int v, int windowOrg, int windowExt, int viewportOrg, int viewportExt)
{
    // The inverse of MapToDevice, with the extents changing places. With window origin 0 and
    // extent 1000, viewport origin 50 and extent 100, device 150 becomes 100 * 1000 / 100 + 0 =
    // 1000.
    return MulDiv(v - viewportOrg, windowExt, viewportExt) + windowOrg;
}

int MapToDevice(int v, int windowOrg, int windowExt, int viewportOrg, int viewportExt)
{
    return MulDiv(v - windowOrg, viewportExt, windowExt) + viewportOrg;
}

// Pictures of text runs drawn in pictures at sizes where Qt's own glyph
// cache gives way to filling each glyph's outline (above 64 device pixels):
// labels are drawn at 720 pixels per inch and more, where body text is 80
// pixels high, and a panel drawn again (after every change in the label
// view) draws the same texts at the same places. A run is filled once, as
// Qt fills it, into a picture of its own, and copied afterwards. Printers and
// PDF files get their text as text.
struct RunKey
{
    // Everything that changes the pixels of a run has to be in the key, in operator== and in
    // qHash. A property left out would let one text be drawn with the picture of another.
    std::uint64_t face;
    QString text;
    double scaleX;
    double scaleY;
    double offsetX; // the origin's fraction of a device pixel
    double offsetY;
    QRgb color;

    bool operator==(const RunKey& other) const
    {
        return face == other.face && text == other.text && scaleX == other.scaleX && scaleY == other.scaleY &&
               offsetX == other.offsetX && offsetY == other.offsetY && color == other.color;
    }
};

size_t qHash(const RunKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.face, key.text, key.scaleX, key.scaleY, key.offsetX, key.offsetY, key.color);
}

struct RunPicture
{
    QImage image;
    QPoint offset; // of the picture's corner from the origin's device pixel
};

constexpr double kSmallestCachedRun = 64;
constexpr qsizetype kRunCacheBytes = 64 * 1024 * 1024;

// Returns true when the run is dealt with, including when it has nothing visible, and false when
// the caller must draw it with drawText. The painter's font and pen must be set beforehand: the
// colour is read from the pen, while the outline comes from the font argument, so both must
// describe the same text.
bool DrawCachedRun(QPainter& painter, const QPointF& origin, const QString& text, const CFont& font)
{
    // Only raster painters are served. On other engines, such as printers and PDF, a picture would
    // replace real text. A face serial of 0 cannot identify a font in the key.
    if (text.isEmpty() || font.GetFaceSerial() == 0 || painter.paintEngine() == nullptr ||
        painter.paintEngine()->type() != QPaintEngine::Raster) {
        return false;
    }
    const QTransform transform = painter.combinedTransform();
    // Transform types above TxScale are rotation, shear and projection. The key records only two
    // positive scales and a fraction, so rotated or mirrored text could not be told apart from
    // upright text.
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0) {
        return false;
    }
    const QFont& qfont = font.GetQFont();
    // The larger of the two scales decides. A 10 pixel font at scale 7.5 is 75 device pixels high
    // and is cached; at scale 6 it is 60 and is left to Qt.
    if (qfont.pixelSize() * std::max(transform.m11(), transform.m22()) <= kSmallestCachedRun) {
        return false;
    }
    const QPointF device = transform.map(origin);
    // Floor, not a cast, keeps the fraction between 0 and 1 left of the origin too: device x -0.25
    // gives pixel -1 and fraction 0.75. The whole pixel stays out of the key, so one picture
    // serves every position with the same fraction.
    const QPoint pixel(static_cast<int>(std::floor(device.x())), static_cast<int>(std::floor(device.y())));
    RunKey key{font.GetFaceSerial(),
               text,
               transform.m11(),
               transform.m22(),
               device.x() - pixel.x(),
               device.y() - pixel.y(),
               painter.pen().color().rgba()};

    static std::mutex mutex;
    static QHash<RunKey, RunPicture> runs;
    static qsizetype bytes = 0;
    // Held until the picture is drawn, because found points into the shared table and another
    // thread could clear it in between.
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = runs.constFind(key);
    if (found == runs.constEnd()) {
        QPainterPath path;
        // Overlapping contours within a glyph stay filled; the odd-even rule would leave holes
        // where they cross.
        path.setFillRule(Qt::WindingFill);
        path.addText(QPointF(0, 0), qfont, text);
        // The outline is scaled before the fraction is added, since the fraction is already in
        // device pixels.
        path = QTransform::fromScale(key.scaleX, key.scaleY).map(path);
        path.translate(key.offsetX, key.offsetY);
        const QRectF bounds = path.boundingRect();
        RunPicture picture;
        // One spare pixel on each side leaves room for smoothed edges. An outline from 0.3 to 10.2
        // gets offset -1 and width 11 + 1 + 1 = 13, which covers pixels -1 to 11.
        picture.offset = QPoint(static_cast<int>(std::floor(bounds.left())) - 1,
                                static_cast<int>(std::floor(bounds.top())) - 1);
        const int width = static_cast<int>(std::ceil(bounds.right())) - picture.offset.x() + 1;
        const int height = static_cast<int>(std::ceil(bounds.bottom())) - picture.offset.y() + 1;
        if (bounds.isEmpty() || width <= 0 || height <= 0) {
            return true; // nothing to draw (blanks)
        }
        picture.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        // A picture that cannot be allocated is not an error: the caller falls back to drawText.
        if (picture.image.isNull()) {
            return false;
        }
        picture.image.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is moved into the table; a
            // QPainter must not outlive its work on the image.
            QPainter fill(&picture.image);
            fill.setRenderHint(QPainter::Antialiasing, true);
            fill.translate(-picture.offset.x(), -picture.offset.y());
            fill.fillPath(path, QColor::fromRgba(key.color));
        }
        // The whole cache is dropped when the next picture would pass the limit; no order of use
        // is kept. This has to come before the insert, which yields the entry that is drawn below.
        if (bytes + picture.image.sizeInBytes() > kRunCacheBytes) {
            runs.clear();
            bytes = 0;
        }
        bytes += picture.image.sizeInBytes();
        found = runs.insert(key, std::move(picture));
    }
    painter.save();
    // The picture is already in device pixels, so the transform must be off or it would be scaled
    // twice. The clip set by DrawText stays in force, as Qt keeps it apart from later transform
    // changes.
    painter.resetTransform();
    painter.drawImage(pixel + found->offset, found->image);
    painter.restore();
    return true;
}

// Text measuring with the options of DrawText.
struct TextLayout
{
    const CFont& font;
    bool expandTabs = false;

    // Tab stops lie eight average character widths apart. The lower bound of 1 keeps the stop
    // above zero, as it is used as a divisor.
    double TabStop() const { return 8.0 * std::max(1.0, font.GetMetrics().averageCharWidth()); }

    double Advance(const QString& text) const
    {
        if (!expandTabs || !text.contains(u'\t')) {
            return font.GetAdvance(text);
        }
        double x = 0;
        const double stop = TabStop();
        const QStringList parts = text.split(u'\t');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // A tab moves to the next stop strictly to the right. With stops every 56 units, x
                // = 60 goes to 112 and x = 56 also goes to 112. The 1e-9 makes a position a hair
                // below a stop through rounding count as being on it; otherwise the tab would have
                // almost no width.
                x = (std::floor(x / stop + 1e-9) + 1) * stop;
            }
            x += font.GetAdvance(parts[i]);
        }
        return x;
    }

    int Width(const QString& text) const { return WholeUnits(Advance(text)); }
};

// "&&" shows "&"; a single "&" marks the next character and is not shown.
QString RemovePrefixes(const QString& text)
{
    // "A&&B &C" becomes "A&B C". A single '&' at the very end is dropped as well.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

QStringList SplitParagraphs(const QString& text)
{
    QString t = text;
    // The pair is replaced first; otherwise "\r\n" would count as two breaks. Empty text still
    // yields one empty paragraph, so it takes up one line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

// Breaks a paragraph at blanks so that each line fits width; a word wider than
// width stands alone on its line. Blanks at the start of a continued line are
// dropped.
void WrapParagraph(const QString& p, int width, const TextLayout& layout, QStringList& lines)
{
    const qsizetype n = p.size();
    if (n == 0) {
        // An empty paragraph keeps its line, so blank lines in the text survive wrapping.
        lines.append(QString());
        return;
    }
    qsizetype pos = 0;
    bool first = true;
    while (pos < n) {
        if (!first) {
            while (pos < n && p[pos] == u' ') {
                ++pos;
            }
            // Only blanks were left: stop here rather than add an empty line for trailing blanks.
            if (pos == n) {
                break;
            }
        }
        // end is the end of the last word accepted for this line, or -1 while there is none. For
        // "aa bb cc" with room for five characters, end moves to 2, then 5; "aa bb cc" is too
        // wide, so the line is "aa bb" and the next one starts at "cc".
        qsizetype end = -1;
        qsizetype j = pos;
        while (j < n) {
            qsizetype k = j;
            // Blanks are measured together with the word after them, so a break falls before the
            // blanks and the finished line does not end in them.
            while (k < n && p[k] == u' ') {
                ++k;
            }
            while (k < n && p[k] != u' ') {
                ++k;
            }
            const bool fits = layout.Width(p.mid(pos, k - pos)) <= width;
            if (!fits && end >= 0) {
                break;
            }
            // A first word that does not fit is accepted all the same. Every pass thus takes at
            // least one character, and the outer loop ends even when width is 0 or negative.
            end = k;
            j = k;
            if (!fits) {
                break;
            }
        }
        lines.append(p.mid(pos, end - pos));
        pos = end;
        first = false;
    }
}

QString WithEllipsis(const QString& line, int width, const TextLayout& layout)
{
    if (layout.Width(line) <= width) {
        return line;
    }
    const QString dots = QStringLiteral("...");
    QString cut = line;
    // The width is measured again after each cut, because the dots take room as well. When not
    // even the dots fit, they are returned alone and may be wider than width.
    while (!cut.isEmpty() && layout.Width(cut + dots) > width) {
        cut.chop(1);
    }
    return cut + dots;
}

// Shrinks an image keeping, for each target pixel, the darkest (or lightest)
// of the source pixels it covers, so thin lines survive.
QImage ShrinkKeeping(const QImage& source, QSize size, bool keepDark)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    QImage out(size, QImage::Format_RGB32);
    const int sw = src.width();
    const int sh = src.height();
    for (int y = 0; y < size.height(); ++y) {
        // The source range runs from the rounded-down start to the rounded-up end, so that no
        // source row is skipped and neighbouring targets may share one. Shrinking 5 rows to 2
        // reads rows 0 to 2 for the first and 2 to 4 for the second. Columns work the same way.
        // The 64-bit product avoids overflow on large images.
        const int y0 = static_cast<int>(static_cast<std::int64_t>(y) * sh / size.height());
        const int y1 = std::max<int>(
            y0 + 1,
            static_cast<int>((static_cast<std::int64_t>(y + 1) * sh + size.height() - 1) / size.height()));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int x0 = static_cast<int>(static_cast<std::int64_t>(x) * sw / size.width());
            const int x1 = std::max<int>(
                x0 + 1,
                static_cast<int>((static_cast<std::int64_t>(x + 1) * sw + size.width() - 1) / size.width()));
            // Starts at the opposite extreme so that the first pixel read replaces it. The
            // channels are compared separately: a pure red and a pure blue pixel kept dark give
            // black, a colour neither of them had.
            int r = keepDark ? 255 : 0;
            int g = r;
            int b = r;
            for (int sy = y0; sy < std::min(y1, sh); ++sy) {
                const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
                for (int sx = x0; sx < std::min(x1, sw); ++sx) {
                    const QRgb c = s[sx];
                    if (keepDark) {
                        r = std::min(r, qRed(c));
                        g = std::min(g, qGreen(c));
                        b = std::min(b, qBlue(c));
                    } else {
                        r = std::max(r, qRed(c));
                        g = std::max(g, qGreen(c));
                        b = std::max(b, qBlue(c));
                    }
                }
            }
            line[x] = qRgb(r, g, b);
        }
    }
    return out;
}

} // namespace

int GetScreenDpi()
{
    // The override wins over the screen. Without an application object or a screen the answer is
    // 96.
    if (g_screenDpi > 0) {
        return g_screenDpi;
    }
    if (QGuiApplication::instance() != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            return std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY())));
        }
    }
    return 96;
}

// Returns the previous override, not the resolution in effect, so a caller can put it back later;
// 0 or a negative value removes the override.
int SetScreenDpi(int dpi)
{
    const int previous = g_screenDpi;
    g_screenDpi = std::max(0, dpi);
    return previous;
}

CDC::DeviceCaps CDC::ScreenCaps()
{
    DeviceCaps caps;
    caps.dpiX = caps.dpiY = GetScreenDpi();
    if (QGuiApplication::instance() != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Qt reports the geometry in device-independent pixels; the ratio turns it into real
            // ones.
            const QSize size = screen->geometry().size() * screen->devicePixelRatio();
            caps.horzRes = size.width();
            caps.vertRes = size.height();
        }
    }
    caps.physicalWidth = caps.horzRes;
    caps.physicalHeight = caps.vertRes;
    return caps;
}

CDC::CDC()
{
    // The pen, brush and font pointers are dereferenced without a null check when drawing. They
    // start at stock objects, and SelectObject refuses null, which keeps them set.
    m_state.pen = DefaultPen();
    m_state.brush = DefaultBrush();
    m_state.font = DefaultFont();
}

CDC::~CDC()
{
    // The painter has to finish before the bitmap is released, as it is still painting on the
    // bitmap's image. Clearing m_selectedIn lets another context select the bitmap.
    EndDevice();
    if (m_state.bitmap != nullptr) {
        m_state.bitmap->m_selectedIn = nullptr;
    }
}

bool CDC::CreateCompatibleDC(CDC* dc)
{
    DeleteDC();
    // DeleteDC leaves m_caps alone, so the capabilities can still be copied when dc is this very
    // context. There is no painter until a bitmap is selected.
    m_caps = dc != nullptr ? dc->m_caps : ScreenCaps();
    m_memory = true;
    return true;
}

bool CDC::DeleteDC()
{
    EndDevice();
    if (m_state.bitmap != nullptr) {
        m_state.bitmap->m_selectedIn = nullptr;
    }
    m_saved.clear();
    m_state = State();
    m_state.pen = DefaultPen();
    m_state.brush = DefaultBrush();
    m_state.font = DefaultFont();
    m_memory = false;
    return true;
}

bool CDC::BeginDevice(QPaintDevice* device)
{
    // An open painter is ended first, so a context paints on one device at a time. A null device
    // just leaves the context without a painter: measuring still works and drawing calls do
    // nothing.
    EndDevice();
    if (device == nullptr) {
        return true;
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device)) {
        return false;
    }
    m_painter = std::move(painter);
    return true;
}

bool CDC::EndDevice()
{
    bool ended = true;
    if (m_painter) {
        if (m_painter->isActive()) {
            // The result of end() is passed on, so a failure to finish the device reaches the
            // caller. With nothing open the answer is true.
            ended = m_painter->end();
        }
        m_painter.reset();
    }
    return ended;
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
        return m_caps.dpiX;
    case LOGPIXELSY:
        return m_caps.dpiY;
    case HORZRES:
        return m_caps.horzRes;
    case VERTRES:
        return m_caps.vertRes;
    case PHYSICALWIDTH:
        return m_caps.physicalWidth;
    case PHYSICALHEIGHT:
        return m_caps.physicalHeight;
    case PHYSICALOFFSETX:
        return m_caps.physicalOffsetX;
    case PHYSICALOFFSETY:
        return m_caps.physicalOffsetY;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    default:
        return 0;
    }
}

// ---- mapping -------------------------------------------------------------

int CDC::SetMapMode(int mode)
{
    // Only these two modes are supported; 0 reports a refusal.
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC) {
        return 0;
    }
    const int previous = m_state.mapMode;
    m_state.mapMode = mode;
    // The extents go back to 1:1, so a later switch to MM_ANISOTROPIC starts without old scaling.
    // The origins are kept and apply in both modes.
    if (mode == MM_TEXT) {
        m_state.windowExt = SIZE{1, 1};
        m_state.viewportExt = SIZE{1, 1};
    }
    return previous;
}

SIZE CDC::SetWindowExt(int cx, int cy)
{
    // Extents are divisors in the mappings, so zero is refused, and an empty SIZE reports it.
    if (cx == 0 || cy == 0) {
        return SIZE{};
    }
    const SIZE previous = GetWindowExt();
    // In MM_TEXT the call changes nothing and still answers with the fixed extent of 1 by 1.
    if (m_state.mapMode == MM_ANISOTROPIC) {
        m_state.windowExt = SIZE{cx, cy};
    }
    return previous;
}

SIZE CDC::GetWindowExt() const
{
    return m_state.mapMode == MM_TEXT ? SIZE{1, 1} : m_state.windowExt;
}

SIZE CDC::SetViewportExt(int cx, int cy)
{
    if (cx == 0 || cy == 0) {
        return SIZE{};
    }
    const SIZE previous = GetViewportExt();
    if (m_state.mapMode == MM_ANISOTROPIC) {
        m_state.viewportExt = SIZE{cx, cy};
    }
    return previous;
}

SIZE CDC::GetViewportExt() const
{
    return m_state.mapMode == MM_TEXT ? SIZE{1, 1} : m_state.viewportExt;
}

POINT CDC::SetWindowOrg(int x, int y)
{
    const POINT previous = m_state.windowOrg;
    m_state.windowOrg = POINT{x, y};
    return previous;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    const POINT previous = m_state.viewportOrg;
    m_state.viewportOrg = POINT{x, y};
    return previous;
}

void CDC::LPtoDP(POINT* points, int count) const
{
    const SIZE w = GetWindowExt();
    const SIZE v = GetViewportExt();
    for (int i = 0; i < count; ++i) {
        points[i].x = MapToDevice(points[i].x, m_state.windowOrg.x, w.cx, m_state.viewportOrg.x, v.cx);
        points[i].y = MapToDevice(points[i].y, m_state.windowOrg.y, w.cy, m_state.viewportOrg.y, v.cy);
    }
}

void CDC::LPtoDP(RECT* rect) const
{
    // The two corners are mapped independently. Where an axis is reversed, right may end up below
    // left, or bottom below top; StretchBlt relies on this to detect mirroring.
    POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    LPtoDP(p, 2);
    *rect = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

void CDC::LPtoDP(SIZE* size) const
{
    const SIZE w = GetWindowExt();
    const SIZE v = GetViewportExt();
    // A size is a distance, so only the extents apply and the origins are left out.
    size->cx = MulDiv(size->cx, v.cx, w.cx);
    size->cy = MulDiv(size->cy, v.cy, w.cy);
}

void CDC::DPtoLP(POINT* points, int count) const
{
    const SIZE w = GetWindowExt();
    const SIZE v = GetViewportExt();
    for (int i = 0; i < count; ++i) {
        points[i].x = MapToLogical(points[i].x, m_state.windowOrg.x, w.cx, m_state.viewportOrg.x, v.cx);
        points[i].y = MapToLogical(points[i].y, m_state.windowOrg.y, w.cy, m_state.viewportOrg.y, v.cy);
    }
}

void CDC::DPtoLP(RECT* rect) const
{
    POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    DPtoLP(p, 2);
    *rect = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

void CDC::DPtoLP(SIZE* size) const
{
    const SIZE w = GetWindowExt();
    const SIZE v = GetViewportExt();
    size->cx = MulDiv(size->cx, w.cx, v.cx);
    size->cy = MulDiv(size->cy, w.cy, v.cy);
}

QTransform CDC::LogicalToDevice() const
{
    const SIZE w = GetWindowExt();
    const SIZE v = GetViewportExt();
    const double sx = static_cast<double>(v.cx) / w.cx;
    const double sy = static_cast<double>(v.cy) / w.cy;
    // The same mapping as MapToDevice, but without rounding to whole pixels. With window origin
    // 100 and extent 1000, viewport origin 20 and extent 500, the scale is 0.5 and the shift 20 -
    // 50 = -30, so logical 100 lands on 50 - 30 = 20.
    return QTransform(sx, 0, 0, sy, m_state.viewportOrg.x - m_state.windowOrg.x * sx,
                      m_state.viewportOrg.y - m_state.windowOrg.y * sy);
}

// Returns null when no device is open, and callers must check for that. The transform replaces
// whatever the painter had, so call this before save() and any temporary changes.
QPainter* CDC::Painter()
{
    if (!m_painter || !m_painter->isActive()) {
        return nullptr;
    }
    QTransform transform = LogicalToDevice();
    if (m_stretchX != 1.0) {
        // Qt applies these factors from left to right: move the stretch origin to 0, scale the
        // width, move back, then map to the device. The left edge of the stretched text therefore
        // stays in place.
        transform = QTransform::fromTranslate(-m_stretchOriginX, 0) * QTransform::fromScale(m_stretchX, 1.0) *
                    QTransform::fromTranslate(m_stretchOriginX, 0) * transform;
    }
    m_painter->setWorldTransform(transform);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    return m_painter.get();
}

// ---- objects and state ---------------------------------------------------

CPen* CDC::SelectObject(CPen* pen)
{
    // Null is refused, so the current pen stays selected. The context only refers to the pen,
    // which must live as long as it is selected or held in a saved state.
    if (pen == nullptr) {
        return nullptr;
    }
    CPen* previous = m_state.pen;
    m_state.pen = pen;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (brush == nullptr) {
        return nullptr;
    }
    CBrush* previous = m_state.brush;
    m_state.brush = brush;
    return previous;
}

CFont* CDC::SelectObject(CFont* font)
{
    if (font == nullptr) {
        return nullptr;
    }
    CFont* previous = m_state.font;
    m_state.font = font;
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    // Bitmaps can be selected only into a memory context, and only when they have been created.
    // Null is allowed here, unlike for the other objects, and deselects the current bitmap.
    if (!m_memory || (bitmap != nullptr && bitmap->GetSafeHandle() == nullptr)) {
        return nullptr;
    }
    CBitmap* previous = m_state.bitmap;
    // Painting on the old image ends before the bitmap is given up and the new image is opened.
    EndDevice();
    if (previous != nullptr) {
        previous->m_selectedIn = nullptr;
    }
    m_state.bitmap = nullptr;
    if (bitmap != nullptr) {
        if (bitmap->m_selectedIn != nullptr && bitmap->m_selectedIn != this) {
            // A bitmap is drawn into by one context at a time.
            return nullptr;
        }
        if (!BeginDevice(&bitmap->GetImage())) {
            return nullptr;
        }
        m_state.bitmap = bitmap;
        bitmap->m_selectedIn = this;
    }
    return previous;
}

int CDC::SaveDC()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int savedDC)
{
    const int count = static_cast<int>(m_saved.size());
    // A positive number is the level SaveDC returned, a negative one counts back from the latest.
    // With three saved states, -1 means level 3 and -3 means level 1; 0 and levels beyond the
    // count are refused.
    const int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (level < 1 || level > count) {
        return false;
    }
    // Copied before the resize, which removes this level and all those above it.
    const State state = m_saved[static_cast<std::size_t>(level - 1)];
    m_saved.resize(static_cast<std::size_t>(level - 1));
    if (state.bitmap != m_state.bitmap) {
        // The bitmap cannot simply be assigned with the rest: SelectObject also moves the painter
        // and the bitmap's m_selectedIn mark.
        SelectObject(state.bitmap);
    }
    CBitmap* selected = m_state.bitmap;
    m_state = state;
    // Keeps the bitmap that is really selected, which differs from the saved one when SelectObject
    // refused it.
    m_state.bitmap = selected;
    return true;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    const COLORREF previous = m_state.textColor;
    // Only the three colour bytes are kept; the top byte of a COLORREF is not part of the colour.
    m_state.textColor = color & 0xFFFFFF;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    const COLORREF previous = m_state.bkColor;
    m_state.bkColor = color & 0xFFFFFF;
    return previous;
}

int CDC::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    const int previous = m_state.bkMode;
    m_state.bkMode = mode;
    return previous;
}

int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        return 0;
    }
    const int previous = m_state.stretchMode;
    m_state.stretchMode = mode;
    return previous;
}

POINT CDC::SetBrushOrg(int x, int y)
{
    const POINT previous = m_state.brushOrg;
    m_state.brushOrg = POINT{x, y};
    return previous;
}

// ---- text ----------------------------------------------------------------

const CFont& CDC::Font() const
{
    // A selected font that was not created, or was deleted since, is replaced by the default, so
    // measuring and drawing have a usable font and agree on which one.
    return m_state.font->GetSafeHandle() != nullptr ? *m_state.font : *DefaultFont();
}

bool CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (metrics == nullptr) {
        return false;
    }
    const CFont& font = Font();
    const QFontMetricsF& fm = font.GetMetrics();
    LOGFONT lf;
    font.GetLogFont(&lf);
    *metrics = TEXTMETRIC();
    metrics->tmAscent = static_cast<LONG>(std::lround(fm.ascent()));
    metrics->tmDescent = static_cast<LONG>(std::lround(fm.descent()));
    // The sum of the rounded parts, not the rounded sum, so that ascent and descent add up
    // exactly: 12.5 and 3.5 give 13 + 4 = 17. Line spacing and the baseline in DrawLine build on
    // these whole numbers.
    metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
    metrics->tmInternalLeading = std::max<LONG>(0, metrics->tmHeight - font.GetQFont().pixelSize());
    metrics->tmExternalLeading = static_cast<LONG>(std::lround(std::max(0.0, fm.leading())));
    metrics->tmAveCharWidth = static_cast<LONG>(std::lround(fm.averageCharWidth()));
    metrics->tmMaxCharWidth = static_cast<LONG>(std::lround(fm.maxWidth()));
    metrics->tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    metrics->tmItalic = lf.lfItalic;
    metrics->tmUnderlined = lf.lfUnderline;
    metrics->tmStruckOut = lf.lfStrikeOut;
    return true;
}

SIZE CDC::GetTextExtent(const std::string& text) const
{
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    // Tabs are not expanded, in keeping with TextOut, which draws its text the same way.
    const TextLayout layout{Font(), false};
    return SIZE{layout.Width(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                tm.tmHeight};
}

void CDC::FillBackground(QPainter& painter, const QRectF& box) const
{
    if (m_state.bkMode == OPAQUE) {
        painter.fillRect(box, ToQColor(m_state.bkColor));
    }
}

void CDC::DrawLine(QPainter& painter, double x, double y, const QString& line, bool expandTabs) const
{
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    // The caller gives the top of the line, whereas Qt places text by its baseline.
    const double baseline = y + tm.tmAscent;
    if (!expandTabs || !line.contains(u'\t')) {
        DrawRun(painter, QPointF(x, baseline), line);
        return;
    }
    const TextLayout layout{Font(), true};
    const QStringList parts = line.split(u'\t');
    double at = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            // The same steps as TextLayout::Advance. The two must stay alike, or centred and
            // right-aligned lines with tabs would be drawn at other places than measured.
            at = (std::floor(at / layout.TabStop() + 1e-9) + 1) * layout.TabStop();
        }
        DrawRun(painter, QPointF(x + at, baseline), parts[i]);
        at += Font().GetAdvance(parts[i]);
    }
}

void CDC::DrawRun(QPainter& painter, const QPointF& origin, const QString& text) const
{
    if ((m_state.textAlign & TA_RTLREADING) != 0 && !text.isEmpty()) {
        // A right-to-left embedding gives the run its reading order on every
        // path alike (cached pictures, outlines, printers); the marks have no
        // width, so measuring and placing stay as they are.
        const QString embedded = QChar(0x202B) + text + QChar(0x202C);
        if (!DrawCachedRun(painter, origin, embedded, Font()))
            painter.drawText(origin, embedded);
        return;
    }
    if (!DrawCachedRun(painter, origin, text, Font()))
        painter.drawText(origin, text);
}

UINT CDC::SetTextAlign(UINT flags)
{
    const UINT previous = m_state.textAlign;
    m_state.textAlign = flags;
    return previous;
}

// Lays the text out first and needs no painter for that, so the height returned is the same
// without an open device. DT_CALCRECT stops after the layout and only adjusts the rectangle.
int CDC::DrawText(const std::string& text, RECT* rect, UINT format)
{
    if (rect == nullptr) {
        return 0;
    }
    // DT_RTLREADING reads this text right to left whatever the context says.
    struct ReadingOrder
    {
        UINT& align;
        UINT saved;
        // The destructor puts the alignment back on every way out, including the early returns for
        // DT_CALCRECT and a missing painter.
        ~ReadingOrder() { align = saved; }
    } readingOrder{m_state.textAlign, m_state.textAlign};
    if ((format & DT_RTLREADING) != 0) {
        m_state.textAlign |= TA_RTLREADING;
    }
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if ((format & DT_NOPREFIX) == 0) {
        // Prefixes go before anything is measured, so hidden '&' characters take no room.
        s = RemovePrefixes(s);
    }
    const bool expandTabs = (format & DT_EXPANDTABS) != 0;
    if (!expandTabs) {
        s.remove(u'\t');
    }
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight;
    const TextLayout layout{Font(), expandTabs};
    const int width = rect->right - rect->left;

    QStringList lines;
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    if (singleLine) {
        // Line breaks are removed rather than turned into blanks: "a\nb" is shown as "ab".
        s.remove(u'\r');
        s.remove(u'\n');
        lines.append(s);
    } else {
        for (const QString& p : SplitParagraphs(s)) {
            if ((format & DT_WORDBREAK) != 0) {
                WrapParagraph(p, width, layout, lines);
            } else {
                lines.append(p);
            }
        }
    }

    if ((format & DT_CALCRECT) != 0) {
        int widest = 0;
        for (const QString& line : lines) {
            widest = std::max(widest, layout.Width(line));
        }
        // The width shrinks or grows to the widest line, which may exceed the given width when one
        // word is wider than it. Ellipses are not taken into account, as they are applied only
        // when drawing.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + lineHeight * static_cast<int>(lines.size());
        return lineHeight * static_cast<int>(lines.size());
    }

    int top = rect->top;
    const bool vertical = singleLine && (format & (DT_VCENTER | DT_BOTTOM)) != 0;
    if (singleLine && (format & DT_BOTTOM) != 0) {
        top = rect->bottom - lineHeight;
    } else if (singleLine && (format & DT_VCENTER) != 0) {
        // In a rectangle from 10 to 50 with a line height of 16, top is 10 + 24 / 2 = 22.
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    }
    const int total = lineHeight * static_cast<int>(lines.size());
    // For text placed by DT_VCENTER or DT_BOTTOM the answer runs from the rectangle's top to the
    // bottom of the text, in the example above 22 + 16 - 10 = 28. Otherwise it is the height of
    // all lines.
    const int answer = vertical ? top + lineHeight - rect->top : total;

    QPainter* painter = Painter();
    if (painter == nullptr) {
        return answer;
    }
    painter->save();
    if ((format & DT_NOCLIP) == 0) {
        // Intersecting keeps a clip that was already on the painter; replacing it would let text
        // show outside that.
        painter->setClipRect(QRectF(rect->left, rect->top, width, rect->bottom - rect->top),
                             Qt::IntersectClip);
    }
    painter->setFont(Font().GetQFont());
    painter->setPen(ToQColor(m_state.textColor));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if ((format & DT_END_ELLIPSIS) != 0) {
            line = WithEllipsis(line, width, layout);
        }
        // Measured after the ellipsis is applied, so alignment and background fit the text that is
        // drawn.
        const int w = layout.Width(line);
        int x = rect->left;
        if ((format & DT_CENTER) != 0) {
            x = rect->left + (width - w) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            x = rect->right - w;
        }
        const int y = top + lineHeight * static_cast<int>(i);
        FillBackground(*painter, QRectF(x, y, w, lineHeight));
        DrawLine(*painter, x, y, line, expandTabs);
    }
    painter->restore();
    return answer;
}

int CDC::DrawTextStretched(const std::string& text, const RECT& rect, int layoutWidth, UINT format)
{
    RECT box = rect;
    if (layoutWidth <= 0 || (format & DT_CALCRECT) != 0) {
        // Nothing to stretch. DrawText works on the copy, so with DT_CALCRECT the caller gets the
        // height but not the adjusted rectangle.
        return DrawText(text, &box, format);
    }
    box.right = box.left + layoutWidth;
    // Lines are broken at layoutWidth and the result is then squeezed or widened into rect. For a
    // rectangle from 100 to 300 and a layout width of 250 the factor is 0.8, and the layout's
    // right edge at 350 lands on 100 + 250 * 0.8 = 300.
    m_stretchX = static_cast<double>(rect.right - rect.left) / layoutWidth;
    m_stretchOriginX = rect.left;
    const int answer = DrawText(text, &box, format);
    // Painter() applies the factor to all drawing, so it must go back to 1 or later shapes would
    // be stretched as well.
    m_stretchX = 1.0;
    m_stretchOriginX = 0;
    return answer;
}

// Draws one line with its top left corner at (x, y): no clipping, no wrapping, and '&' is shown as
// it is.
bool CDC::TextOut(int x, int y, const std::string& text)
{
    QPainter* painter = Painter();
    if (painter == nullptr) {
        return false;
    }
    const SIZE extent = GetTextExtent(text);
    painter->save();
    painter->setFont(Font().GetQFont());
    painter->setPen(ToQColor(m_state.textColor));
    FillBackground(*painter, QRectF(x, y, extent.cx, extent.cy));
    DrawLine(*painter, x, y, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), false);
    painter->restore();
    return true;
}

// ---- shapes --------------------------------------------------------------

void CDC::ApplyPen(QPainter& painter) const
{
    const CPen& pen = *m_state.pen;
    if (pen.GetStyle() == PS_NULL) {
        painter.setPen(Qt::NoPen);
        return;
    }
    QPen qpen(ToQColor(pen.GetColor()));
    switch (pen.GetStyle()) {
    case PS_DASH:
        qpen.setStyle(Qt::DashLine);
        break;
    case PS_DOT:
        qpen.setStyle(Qt::DotLine);
        break;
    default:
        qpen.setStyle(Qt::SolidLine);
        break;
    }
    const QTransform t = LogicalToDevice();
    // The axis with the smaller scale decides, as a line could vanish there first. A pen 3 units
    // wide at scale 0.25 would be 0.75 pixels and is drawn as one whole pixel; a cosmetic pen
    // ignores the transform.
    const double scale = std::min(std::abs(t.m11()), std::abs(t.m22()));
    if (pen.GetWidth() == 0 || pen.GetWidth() * scale < 1.0) {
        // Never thinner than one device pixel.
        qpen.setCosmetic(true);
        qpen.setWidth(1);
        qpen.setCapStyle(Qt::FlatCap);
    } else {
        qpen.setWidthF(pen.GetWidth());
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    painter.setPen(qpen);
}

POINT CDC::MoveTo(int x, int y)
{
    const POINT previous = m_state.position;
    m_state.position = POINT{x, y};
    return previous;
}

bool CDC::LineTo(int x, int y)
{
    const POINT from = m_state.position;
    // The position moves on even when there is no painter, so a chain of LineTo calls stays
    // consistent.
    m_state.position = POINT{x, y};
    QPainter* painter = Painter();
    if (painter == nullptr) {
        return false;
    }
    ApplyPen(*painter);
    painter->drawLine(QPointF(from.x, from.y), QPointF(x, y));
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    QPainter* painter = Painter();
    if (painter == nullptr) {
        return false;
    }
    ApplyPen(*painter);
    const CBrush& brush = *m_state.brush;
    painter->setBrush(brush.IsHollow() ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.GetColor())));
    painter->drawRect(QRectF(left, top, right - left, bottom - top));
    // Pen and brush are set on the shared painter; clearing the brush keeps this fill out of later
    // shapes.
    painter->setBrush(Qt::NoBrush);
    return true;
}

void CDC::FillRect(const RECT& rect, CBrush* brush)
{
    if (brush == nullptr || brush->IsHollow()) {
        return;
    }
    FillSolidRect(rect, brush->GetColor());
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color)
{
    QPainter* painter = Painter();
    if (painter == nullptr) {
        return;
    }
    painter->fillRect(QRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                      ToQColor(color));
}

// ---- bitmaps -------------------------------------------------------------

const QImage* CDC::SourceImage() const
{
    // Only a memory context with a bitmap selected can be copied from; a printer or screen context
    // has no image to read.
    if (!m_memory || m_state.bitmap == nullptr || m_state.bitmap->GetImage().isNull()) {
        return nullptr;
    }
    return &m_state.bitmap->GetImage();
}

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    // The extents are equal in logical units only. Each context maps them by its own extents, so
    // the copy can still be scaled.
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int widthSrc,
                     int heightSrc, DWORD rop)
{
    // A plain copy is the only raster operation supported; others are refused before anything is
    // drawn.
    if (rop != SRCCOPY || source == nullptr) {
        return false;
    }
    const QImage* image = source->SourceImage();
    QPainter* painter = Painter();
    if (image == nullptr || painter == nullptr) {
        return false;
    }
    RECT s{xSrc, ySrc, xSrc + widthSrc, ySrc + heightSrc};
    source->LPtoDP(&s);
    RECT d{x, y, x + width, y + height};
    LPtoDP(&d);
    // Mirroring counts only when one side is reversed and the other is not: a width of -100 on
    // both source and target cancels out.
    const bool flipX = (s.right < s.left) != (d.right < d.left);
    const bool flipY = (s.bottom < s.top) != (d.bottom < d.top);
    const QRect from = QRect(QPoint(std::min(s.left, s.right), std::min(s.top, s.bottom)),
                             QSize(std::abs(s.right - s.left), std::abs(s.bottom - s.top)));
    const QRect to = QRect(QPoint(std::min(d.left, d.right), std::min(d.top, d.bottom)),
                           QSize(std::abs(d.right - d.left), std::abs(d.bottom - d.top)));
    // An empty source or target is no failure; there is just nothing to copy.
    if (from.isEmpty() || to.isEmpty()) {
        return true;
    }
    // A copy first: the source may be this context's own bitmap.
    QImage part = image->copy(from);
    if (flipX || flipY) {
        part = part.mirrored(flipX, flipY);
    }
    const int mode = m_state.stretchMode;
    // One smaller side is enough. Without the special shrinking, plain sampling would drop whole
    // rows or columns, and thin lines with them.
    const bool shrinking = to.width() < part.width() || to.height() < part.height();
    if (shrinking && (mode == BLACKONWHITE || mode == WHITEONBLACK)) {
        // BLACKONWHITE keeps dark pixels and WHITEONBLACK light ones. The result already has the
        // target's size, so the drawing below does not scale it again.
        part = ShrinkKeeping(part, to.size(), mode == BLACKONWHITE);
    }
    painter->save();
    // The target is already in device pixels, so the mapping must not be applied a second time.
    painter->resetTransform();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, mode == HALFTONE);
    painter->drawImage(to, part);
    painter->restore();
    return true;
}

} // namespace gdi
