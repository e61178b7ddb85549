#include "app/ShellBitmaps.h"

#include "platform/mfc/BitmapResources.h"
#include "resources/resource.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

QImage ProductPicture(int width, int height, const QColor& top, const QColor& bottom)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(10, height / 8));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Korvana Pro"));
    return image;
}

// Twenty 40 x 40 frames side by side: a dot circling the centre.
QImage AnimationStrip(const QColor& background, const QColor& dot)
{
    QImage strip(20 * 40, 40, QImage::Format_RGB32);
    strip.fill(background);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int frame = 0; frame < 20; ++frame) {
        const double angle = frame * 2 * M_PI / 20;
        const QPointF centre(frame * 40 + 20 + 12 * std::cos(angle), 20 + 12 * std::sin(angle));
        painter.setBrush(dot);
        painter.drawEllipse(centre, 5, 5);
    }
    return strip;
}

// Square 16-pixel images on a green mask background: 0 a stack of pages (the
// group trees' leaves), 1 closed folder, 2 open folder, 3 closed marked
// folder, 4 open marked folder, 5 a clipboard (HACCP items), 6 a warning
// triangle (allergens). No leaf may look like a check box: the check-box
// trees draw their boxes beside these pictures.
QImage FolderImages()
{
    QImage image(7 * 16, 16, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    // 0: two pages, the front one with lines of text.
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(QColor(225, 225, 225));
    painter.drawRect(5, 1, 8, 10);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 4, 8, 10);
    painter.setPen(QColor(40, 90, 170));
    for (int y = 7; y <= 11; y += 2) {
        painter.drawLine(4, y, 8, y);
    }
    for (int i = 1; i <= 4; ++i) {
        const int x = i * 16;
        const bool open = i == 2 || i == 4;
        painter.setPen(QColor(128, 96, 0));
        painter.setBrush(open ? QColor(255, 230, 140) : QColor(230, 190, 60));
        painter.drawRect(x + 1, 4, 13, 9);
        painter.drawRect(x + 1, 2, 5, 2);
        if (i >= 3) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(200, 0, 0));
            painter.drawEllipse(QPoint(x + 11, 10), 3, 3);
        }
    }
    // 5: a brown board, its sheet with a tick, the clip on top.
    painter.setPen(QColor(90, 55, 20));
    painter.setBrush(QColor(170, 110, 50));
    painter.drawRect(5 * 16 + 2, 2, 11, 13);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(5 * 16 + 4, 4, 7, 9);
    painter.setPen(QColor(0, 130, 0));
    painter.drawLine(5 * 16 + 5, 8, 5 * 16 + 7, 10);
    painter.drawLine(5 * 16 + 7, 10, 5 * 16 + 10, 5);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(QColor(190, 190, 190));
    painter.drawRect(5 * 16 + 5, 1, 5, 2);
    // 6: an orange triangle with an exclamation mark.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(150, 60, 0));
    painter.setBrush(QColor(250, 150, 30));
    painter.drawPolygon(QPolygon({QPoint(6 * 16 + 7, 1), QPoint(6 * 16 + 14, 14), QPoint(6 * 16 + 1, 14)}));
    painter.setPen(Qt::black);
    painter.drawLine(6 * 16 + 7, 5, 6 * 16 + 7, 9);
    painter.drawPoint(6 * 16 + 7, 12);
    return image;
}

// Check boxes: 0 unused, 1 unticked, 2 ticked, 3 unticked disabled, 4 ticked disabled.
QImage CheckBoxImages()
{
    QImage image(5 * 16, 16, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    for (int i = 1; i <= 4; ++i) {
        const int x = i * 16;
        const bool disabled = i >= 3;
        painter.setPen(disabled ? QColor(160, 160, 160) : QColor(0, 0, 0));
        painter.setBrush(disabled ? QColor(224, 224, 224) : Qt::white);
        painter.drawRect(x + 2, 2, 11, 11);
        if (i == 2 || i == 4) {
            painter.drawLine(x + 4, 8, x + 6, 11);
            painter.drawLine(x + 6, 11, x + 11, 4);
        }
    }
    return image;
}

// The drag cursor: an arrow with one page under it, or two for many rows.
QImage DragCursor(bool many)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17), QPoint(9, 16),
                          QPoint(6, 10), QPoint(11, 10)});
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
    if (many) {
        painter.drawRect(14, 16, 12, 9);
    }
    painter.drawRect(10, 20, 12, 9);
    return image;
}

} // namespace

void RegisterShellBitmaps()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    mfc::RegisterBitmapResource(
        IDB_SPLASH, [] { return ProductPicture(400, 240, QColor(147, 30, 49), QColor(60, 10, 20)); });
    mfc::RegisterBitmapResource(
        IDB_ABOUT, [] { return ProductPicture(170, 185, QColor(147, 30, 49), QColor(60, 10, 20)); });
    mfc::RegisterBitmapResource(IDB_SPLASH_ANIMATION,
                                [] { return AnimationStrip(Qt::white, QColor(147, 30, 49)); });
    mfc::RegisterBitmapResource(IDB_BUSY_ANIMATION,
                                [] { return AnimationStrip(QColor(192, 192, 192), QColor(0, 0, 128)); });
    mfc::RegisterBitmapResource(IDB_FOLDERS, FolderImages);
    mfc::RegisterBitmapResource(IDB_CHKBOXS, CheckBoxImages);
    mfc::RegisterBitmapResource(IDCUR_DRAG_ONE, [] { return DragCursor(false); });
    mfc::RegisterBitmapResource(IDCUR_DRAG_MANY, [] { return DragCursor(true); });
}
