#include "platform/mfc/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cmath>

namespace mfc {

bool SetClipboardText(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    clipboard->setText(QString::fromStdString(text));
    return true;
}

std::string GetClipboardText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->text().toStdString() : std::string();
}

bool SetClipboardImage(const QImage& image, int dotsPerInch)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || image.isNull()) {
        return false;
    }
    QImage copy = image;
    if (dotsPerInch > 0) {
        const int perMetre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
        copy.setDotsPerMeterX(perMetre);
        copy.setDotsPerMeterY(perMetre);
    }
    clipboard->setImage(copy);
    return true;
}

QImage GetClipboardImage()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->image() : QImage();
}

} // namespace mfc
