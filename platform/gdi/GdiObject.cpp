/*
 * Implements the pens, brushes, fonts and bitmaps that a device context selects, on top of Qt's
 * font and image classes. Objects are made in two steps: a create call fills the fields and sets
 * m_created, and a further create call is refused until DeleteObject clears the flag. A font turns
 * its LOGFONT into a fixed byte record, which is the key to a process-wide map of shared faces
 * holding the QFont, its metrics and measured text widths. Both that map and the widths are
 * guarded by mutexes. Bitmaps own a QImage and remember the context they are selected in, so that
 * they can be deselected before the image goes away.
 */
#include "platform/gdi/GdiObject.h"

#include "platform/gdi/DC.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace gdi {

namespace {

// The face a logical font without a name gets.
constexpr const char* kDefaultFace = "MS Sans Serif";

// The metric-compatible families of the faces labels are drawn in.
struct FaceFamily
{
    const char* face;
    const char* family;
};
// Searched from the top by ResolveFaceName, and walked by LabelFontsInstalled to learn which
// families are needed. Several faces may share a family, so code that lists families has to skip
// repeats.
constexpr FaceFamily kLabelFaces[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

// Says once, on the error stream, that a label family is missing: the text
// would be measured in another face and the label would not print as on
// other machines.
void ReportMissingFamily(const QString& family)
{
    static std::mutex mutex;
    static std::set<QString> reported;
    const std::lock_guard<std::mutex> lock(mutex);
    // insert answers true in second only when the family was not yet in the set, which limits the
    // message to one per family for the life of the process.
    if (reported.insert(family).second)
        qCritical("the font family \"%s\" is not installed (Debian package fonts-liberation2): labels are "
                  "measured and drawn in another face",
                  qPrintable(family));
}

QFont MakeQFont(const LOGFONT& lf)
{
    QFont font;
    // strnlen stops at the end of the array, so a name without a terminating zero is not read past
    // its field.
    const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    const std::string resolved = ResolveFaceName(face.empty() ? kDefaultFace : face);
    // The label faces are taken by their Liberation names, never through the
    // font configuration's substitution, which varies with what a machine has
    // installed. Other names (the dialogs' faces) go through it.
    font.setFamily(QString::fromUtf8(resolved.c_str()));
    if (resolved != face && !QFontDatabase::hasFamily(font.family()))
        ReportMissingFamily(font.family());
    // A weight of zero or less means no preference and becomes 400; others are held to 1 to 1000,
    // the range Qt accepts.
    const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Widths are measured without kerning and hinting, so a text measures the
    // same in every device and at every scale.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);

    // The sign of lfHeight chooses its meaning: -12 asks for a character size of 12 pixels, while
    // a positive value is the height of the whole line cell.
    if (lf.lfHeight < 0) {
        font.setPixelSize(static_cast<int>(-static_cast<std::int64_t>(lf.lfHeight)));
    } else if (lf.lfHeight > 0) {
        // A cell height: ascent plus descent. Scale from a reference size.
        constexpr int reference = 1000;
        font.setPixelSize(reference);
        const QFontMetricsF fm(font);
        const double cell = fm.ascent() + fm.descent();
        // If ascent plus descent comes to 1150 at size 1000, a cell height of 20 gives 20 * 1000 /
        // 1150 = 17.4, so 17 pixels. The lower limit of 1 is there because Qt refuses a pixel size
        // of zero.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(lf.lfHeight * reference / cell))));
    } else {
        font.setPixelSize(12);
    }
    if (lf.lfWidth > 0) {
        // The average width has to be taken after the pixel size is set, since the stretch is a
        // percentage of it: a wanted width of 6 against a natural average of 5 gives 120.
        const QFontMetricsF fm(font);
        if (fm.averageCharWidth() > 0) {
            const auto stretch = std::lround(100.0 * lf.lfWidth / fm.averageCharWidth());
            font.setStretch(static_cast<int>(std::clamp<long>(stretch, 1, 4000)));
        }
    }
    // Grey anti-aliasing only: a picture of a label is printed and copied,
    // and colour fringes of a screen's sub-pixel order have no place in it.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

// Writes the value lowest byte first whatever the machine's byte order, so -12 becomes F4 FF FF
// FF. GetLong reads the same order back.
void PutLong(unsigned char* out, LONG value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    }
}

LONG GetLong(const unsigned char* in)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    }
    return static_cast<LONG>(v);
}

} // namespace

bool CGdiObject::DeleteObject()
{
    const bool was = m_created;
    m_created = false;
    return was;
}

// Width 0 is accepted and is what the stock pens use. Only the low 24 bits of the colour are kept.
bool CPen::CreatePen(int style, int width, COLORREF color)
{
    if (m_created || width < 0) {
        return false;
    }
    m_style = style;
    m_width = width;
    m_color = color & 0xFFFFFF;
    m_created = true;
    return true;
}

bool CPen::CreateStockObject(int index)
{
    switch (index) {
    case WHITE_PEN:
        return CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN:
        return CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN:
        return CreatePen(PS_NULL, 0, RGB(0, 0, 0));
    default:
        return false;
    }
}

bool CBrush::CreateSolidBrush(COLORREF color)
{
    if (m_created) {
        return false;
    }
    m_hollow = false;
    m_color = color & 0xFFFFFF;
    m_created = true;
    return true;
}

bool CBrush::CreateStockObject(int index)
{
    switch (index) {
    case WHITE_BRUSH:
        return CreateSolidBrush(RGB(255, 255, 255));
    case BLACK_BRUSH:
        return CreateSolidBrush(RGB(0, 0, 0));
    case NULL_BRUSH:
        if (!CreateSolidBrush(RGB(0, 0, 0))) {
            return false;
        }
        // Set after CreateSolidBrush, which resets m_hollow to false; the other way round the
        // brush would come out solid black.
        m_hollow = true;
        return true;
    default:
        return false;
    }
}

// One made font, shared by every CFont with the same record. The font, metrics and serial never
// change after construction and are read without the lock; the mutex protects only the table of
// advances.
struct CFont::Face
{
    Face(const QFont& qfont, std::uint64_t number) : font(qfont), metrics(qfont), serial(number) {}

    // Answers the width of the text from the table, measuring and storing it on a miss. The lock
    // is held throughout, so the table cannot change between the lookup and the copy of the found
    // value.
    double Advance(const QString& text)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = advances.constFind(text);
        if (found != advances.constEnd())
            return *found;
        // A face that has measured very many different texts starts afresh.
        if (advances.size() >= 8192)
            advances.clear();
        const double advance = metrics.horizontalAdvance(text);
        advances.insert(text, advance);
        return advance;
    }

    const QFont font;
    const QFontMetricsF metrics;
    const std::uint64_t serial;
    std::mutex mutex;
    QHash<QString, double> advances;
};

namespace {

// The faces made so far, by the bytes of their logical font: a program uses
// a handful of fonts and makes them again and again.
std::shared_ptr<CFont::Face> FindFace(const LOGFONT& logFont)
{
    static std::mutex mutex;
    static std::map<FontRecord, std::shared_ptr<CFont::Face>> faces;
    static std::uint64_t made = 0;
    const FontRecord key = LogFontToRecord(logFont);
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = faces.find(key);
    if (found != faces.end())
        return found->second;
    // Clearing drops only the map's own references: fonts still holding a face keep it alive. A
    // font made later from the same record then gets a new face with a new serial.
    if (faces.size() >= 256)
        faces.clear();
    // The count is raised before use, so serials start at 1 and 0 stays reserved for the unmade
    // face.
    auto face = std::make_shared<CFont::Face>(MakeQFont(logFont), ++made);
    faces.emplace(key, face);
    return face;
}

std::shared_ptr<CFont::Face> UnmadeFace()
{
    // A font that was never made measures as Qt's default font.
    static const std::shared_ptr<CFont::Face> face = std::make_shared<CFont::Face>(QFont(), 0);
    return face;
}

} // namespace

CFont::CFont() = default;
CFont::~CFont() = default;

bool CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (m_created || logFont == nullptr) {
        return false;
    }
    m_logFont = *logFont;
    // Forces a terminator into the copy, so later readers of m_logFont can treat the name as a C
    // string.
    m_logFont.lfFaceName[sizeof m_logFont.lfFaceName - 1] = '\0';
    m_face = FindFace(m_logFont);
    m_created = true;
    return true;
}

bool CFont::CreatePointFont(int pointSize, const std::string& faceName, CDC* dc)
{
    LOGFONT lf;
    SetFaceName(lf, faceName);
    lf.lfWeight = FW_NORMAL;
    const int dpiY = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : GetScreenDpi();
    // pointSize is in tenths of a point, and 720 is 72 points per inch times ten: 120 at 96 dots
    // per inch gives 120 * 96 / 720 = 16 pixels.
    const int pixels = MulDiv(pointSize, dpiY, 720);
    if (dc != nullptr) {
        SIZE height{0, pixels};
        dc->DPtoLP(&height);
        // Converted as a distance, so origins do not matter. The mapping may flip the axis and
        // change the sign, hence the absolute value; the minus then makes it a character height
        // for MakeQFont.
        lf.lfHeight = -std::abs(height.cy);
    } else {
        lf.lfHeight = -std::abs(pixels);
    }
    return CreateFontIndirect(&lf);
}

// Afterwards the getters fall back to the unmade face, and the font can be created again.
bool CFont::DeleteObject()
{
    m_face.reset();
    m_logFont = LOGFONT();
    return CGdiObject::DeleteObject();
}

int CFont::GetLogFont(LOGFONT* logFont) const
{
    if (!m_created || logFont == nullptr) {
        return 0;
    }
    *logFont = m_logFont;
    return static_cast<int>(sizeof(LOGFONT));
}

// The reference points into the shared face, so it should not be kept across DeleteObject, which
// gives up this font's hold on it.
const QFont& CFont::GetQFont() const
{
    return (m_face ? m_face : UnmadeFace())->font;
}

const QFontMetricsF& CFont::GetMetrics() const
{
    return (m_face ? m_face : UnmadeFace())->metrics;
}

double CFont::GetAdvance(const QString& text) const
{
    return (m_face ? m_face : UnmadeFace())->Advance(text);
}

// Fonts with equal nonzero serials share one face, and 0 means the font is not made.
std::uint64_t CFont::GetFaceSerial() const
{
    return m_face ? m_face->serial : 0;
}

// The record holds five four-byte numbers at offsets 0 to 19, eight single bytes at 20 to 27 and
// the face name from 28. LogFontToRecord writes the same layout, so the two must change together.
LOGFONT LogFontFromRecord(const FontRecord& record)
{
    LOGFONT lf;
    const unsigned char* p = record.data();
    lf.lfHeight = GetLong(p);
    lf.lfWidth = GetLong(p + 4);
    lf.lfEscapement = GetLong(p + 8);
    lf.lfOrientation = GetLong(p + 12);
    lf.lfWeight = GetLong(p + 16);
    lf.lfItalic = p[20];
    lf.lfUnderline = p[21];
    lf.lfStrikeOut = p[22];
    lf.lfCharSet = p[23];
    lf.lfOutPrecision = p[24];
    lf.lfClipPrecision = p[25];
    lf.lfQuality = p[26];
    lf.lfPitchAndFamily = p[27];
    std::memcpy(lf.lfFaceName, p + 28, sizeof lf.lfFaceName);
    // A record without a terminating zero keeps its first 31 characters.
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
    return lf;
}

FontRecord LogFontToRecord(const LOGFONT& lf)
{
    // Starting from zeros matters because the record is a map key: bytes after the end of the name
    // stay zero, so leftovers in the LOGFONT's name field cannot make equal fonts differ.
    FontRecord record{};
    unsigned char* p = record.data();
    PutLong(p, lf.lfHeight);
    PutLong(p + 4, lf.lfWidth);
    PutLong(p + 8, lf.lfEscapement);
    PutLong(p + 12, lf.lfOrientation);
    PutLong(p + 16, lf.lfWeight);
    p[20] = lf.lfItalic;
    p[21] = lf.lfUnderline;
    p[22] = lf.lfStrikeOut;
    p[23] = lf.lfCharSet;
    p[24] = lf.lfOutPrecision;
    p[25] = lf.lfClipPrecision;
    p[26] = lf.lfQuality;
    p[27] = lf.lfPitchAndFamily;
    const std::size_t n = strnlen(lf.lfFaceName, sizeof lf.lfFaceName - 1);
    std::memcpy(p + 28, lf.lfFaceName, n);
    return record;
}

void SetFaceName(LOGFONT& logFont, const std::string& face)
{
    // Clearing the field first and copying at most one byte less than its size guarantees a
    // terminating zero for a name of any length.
    std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
    std::memcpy(logFont.lfFaceName, face.data(), std::min(face.size(), sizeof logFont.lfFaceName - 1));
}

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    if (m_created || width <= 0 || height <= 0) {
        return false;
    }
    m_image = QImage(width, height, QImage::Format_RGB32);
    // QImage is null when it could not be allocated. m_created is still false then, so the caller
    // may try again.
    if (m_image.isNull()) {
        return false;
    }
    m_image.fill(Qt::black);
    const int dpiX = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSX) : GetScreenDpi();
    const int dpiY = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : GetScreenDpi();
    // Qt stores resolution in dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
    m_image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    m_image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    m_bitsPerPixel = 32;
    m_created = true;
    return true;
}

// Makes a black bitmap of one plane at 24 or 32 bits per pixel; initial pixel data and other
// depths are refused. Unlike CreateCompatibleBitmap it sets no resolution on the image.
bool CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (m_created || width <= 0 || height <= 0 || planes != 1 || bits != nullptr ||
        (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return false;
    }
    m_image = QImage(width, height, bitsPerPixel == 24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
    if (m_image.isNull()) {
        return false;
    }
    m_image.fill(Qt::black);
    m_bitsPerPixel = static_cast<WORD>(bitsPerPixel);
    m_created = true;
    return true;
}

CBitmap::~CBitmap()
{
    if (m_selectedIn != nullptr) {
        // The cast picks the bitmap overload, since a bare nullptr would fit the pen, brush and
        // font ones equally well.
        m_selectedIn->SelectObject(static_cast<CBitmap*>(nullptr));
    }
}

bool CBitmap::DeleteObject()
{
    // Deselecting comes first, while the image still exists, because a painter must not outlive
    // the image it draws on.
    if (m_selectedIn != nullptr) {
        m_selectedIn->SelectObject(static_cast<CBitmap*>(nullptr));
    }
    m_image = QImage();
    m_bitsPerPixel = 0;
    return CGdiObject::DeleteObject();
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    if (!m_created || info == nullptr) {
        return 0;
    }
    info->bmType = 0;
    info->bmWidth = m_image.width();
    info->bmHeight = m_image.height();
    // Qt pads each row to a multiple of four bytes, so a 24-bit bitmap 5 pixels wide answers 16
    // and not 15.
    info->bmWidthBytes = static_cast<LONG>(m_image.bytesPerLine());
    info->bmPlanes = 1;
    info->bmBitsPixel = m_bitsPerPixel;
    return static_cast<int>(sizeof(BITMAP));
}

// The whole name must match, ignoring case: "ARIAL" gives "Liberation Sans", while a name outside
// the table comes back unchanged.
std::string ResolveFaceName(const std::string& face)
{
    for (const FaceFamily& entry : kLabelFaces)
        if (QString::fromUtf8(face.c_str()).compare(QLatin1String(entry.face), Qt::CaseInsensitive) == 0)
            return entry.family;
    return face;
}

// Fills missing with the absent families, each named once and separated by commas; it is emptied
// first, so an empty result means all are present.
bool LabelFontsInstalled(std::string& missing)
{
    missing.clear();
    std::set<std::string> checked;
    for (const FaceFamily& entry : kLabelFaces) {
        if (!checked.insert(entry.family).second)
            continue;
        if (!QFontDatabase::hasFamily(QString::fromLatin1(entry.family)))
            missing += std::string(missing.empty() ? "" : ", ") + entry.family;
    }
    return missing.empty();
}

char32_t FirstCharacterWithoutLabelGlyph(const std::string& text)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // Without this Qt could borrow a glyph from another installed font and the character would
    // count as present.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetricsF metrics(font);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Going through UCS-4 makes a character beyond the 16-bit range one item instead of two
    // surrogates.
    for (const char32_t c : s.toUcs4()) {
        // Line breaks and tabs are layout, not glyphs.
        if (c == U'\n' || c == U'\r' || c == U'\t')
            continue;
        if (!metrics.inFontUcs4(c))
            return c;
    }
    return 0;
}

} // namespace gdi
