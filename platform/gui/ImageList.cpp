#include "platform/gui/ImageList.h"

#include <algorithm>

#include <QPainter>

namespace gui
{
bool CImageList::Create(int cx, int cy, uint32_t flags, int initial, int grow)
{
    if (m_created || cx <= 0 || cy <= 0)
        return false;
    m_cx = cx;
    m_cy = cy;
    m_flags = flags;
    m_images.clear();
    m_images.reserve(static_cast<size_t>(std::max(initial, 0)));
    (void)grow;
    m_created = true;
    return true;
}

bool CImageList::DeleteImageList()
{
    if (!m_created)
        return false;
    m_images.clear();
    m_created = false;
    return true;
}

int CImageList::Add(const CBitmap& bitmap, COLORREF mask)
{
    if (!m_created || bitmap.IsNull())
        return -1;
    QImage image = bitmap.GetImage().convertToFormat(QImage::Format_ARGB32);
    if ((m_flags & ILC_MASK) != 0)
    {
        const QRgb transparent = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
        for (int y = 0; y < image.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] | 0xFF000000u) == (transparent | 0xFF000000u))
                    line[x] = 0;
        }
    }
    return AddImages(image);
}

int CImageList::Add(const CBitmap& bitmap, const CBitmap& mask)
{
    if (!m_created || bitmap.IsNull())
        return -1;
    QImage image = bitmap.GetImage().convertToFormat(QImage::Format_ARGB32);
    if ((m_flags & ILC_MASK) != 0 && !mask.IsNull())
    {
        const QImage bits = mask.GetImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < std::min(image.height(), bits.height()); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const auto* maskLine = reinterpret_cast<const QRgb*>(bits.constScanLine(y));
            for (int x = 0; x < std::min(image.width(), bits.width()); ++x)
                if ((maskLine[x] & 0xFFFFFFu) == 0xFFFFFFu)
                    line[x] = 0;
        }
    }
    return AddImages(image);
}

int CImageList::AddImages(const QImage& image)
{
    const int count = image.width() / m_cx;
    if (count < 1)
        return -1;
    const int first = GetImageCount();
    for (int i = 0; i < count; ++i)
    {
        QImage part(m_cx, m_cy, QImage::Format_ARGB32);
        part.fill(Qt::transparent);
        QPainter painter(&part);
        painter.drawImage(0, 0, image, i * m_cx, 0, m_cx, std::min(m_cy, image.height()));
        painter.end();
        m_images.push_back(QPixmap::fromImage(part));
    }
    return first;
}

int CImageList::Add(const QIcon& icon)
{
    if (!m_created || icon.isNull())
        return -1;
    m_images.push_back(icon.pixmap(m_cx, m_cy).scaled(m_cx, m_cy));
    return GetImageCount() - 1;
}

QPixmap CImageList::GetImage(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return QPixmap();
    return m_images[static_cast<size_t>(index)];
}

bool CImageList::Draw(QPainter& painter, int index, POINT origin) const
{
    if (index < 0 || index >= GetImageCount())
        return false;
    painter.drawPixmap(origin.x, origin.y, m_images[static_cast<size_t>(index)]);
    return true;
}

QIcon CImageList::GetIcon(int index) const
{
    const QPixmap image = GetImage(index);
    return image.isNull() ? QIcon() : QIcon(image);
}
}
