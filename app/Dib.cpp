#include "app/Dib.h"

#include "app/ShellBitmaps.h"
#include "platform/mfc/BitmapResources.h"

#include <QPainter>

bool CDib::Load(const std::string& path)
{
    QImage image;
    if (!image.load(QString::fromStdString(path))) {
        return false;
    }
    return Attach(image);
}

bool CDib::Load(int resourceId)
{
    RegisterShellBitmaps();
    return Attach(mfc::LoadBitmapResource(resourceId));
}

bool CDib::Attach(const QImage& image)
{
    if (image.isNull()) {
        return false;
    }
    m_image = image;
    return true;
}

void CDib::DeleteObject()
{
    m_image = QImage();
}

QSize CDib::GetSize() const
{
    return m_image.isNull() ? QSize(0, 0) : m_image.size();
}

int CDib::GetColorTable(std::vector<unsigned>& entries, int count) const
{
    entries.clear();
    const QList<QRgb> table = m_image.colorTable();
    for (int i = 0; i < table.size() && i < count && i < 256; ++i) {
        entries.push_back(table[i]);
    }
    return static_cast<int>(entries.size());
}

bool CDib::Draw(QPainter* painter, const QRect* destination, const QRect* source) const
{
    if (painter == nullptr || m_image.isNull()) {
        return false;
    }
    const QRect from = source != nullptr ? *source : m_image.rect();
    const QRect to = destination != nullptr ? *destination : from;
    if (from.size() == to.size()) {
        painter->drawImage(to.topLeft(), m_image, from);
    } else {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(to, m_image, from);
        painter->restore();
    }
    return true;
}
