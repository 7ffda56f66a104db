#include "ui/hover/HoverDIBPainter.h"

QImage HoverDIBToImage(const CHoverDIB& dib)
{
    if (!dib.HasPixels())
        return QImage();
    const int width = dib.GetWidth();
    const int height = dib.GetHeight();
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
    {
        // Rows are stored bottom-up.
        const uint8_t* source = dib.GetPixels() + static_cast<size_t>(height - 1 - y) * dib.GetStride();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, source += 3)
            line[x] = qRgb(source[2], source[1], source[0]);
    }
    return image;
}

bool HoverDIBFromImage(CHoverDIB& dib, const QImage& image)
{
    if (!dib.HasPixels() || image.width() != dib.GetWidth() || image.height() != dib.GetHeight())
        return false;
    const QImage plain = image.convertToFormat(QImage::Format_RGB32);
    const int height = dib.GetHeight();
    for (int y = 0; y < height; ++y)
    {
        uint8_t* target = dib.GetPixels() + static_cast<size_t>(height - 1 - y) * dib.GetStride();
        const auto* line = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        for (int x = 0; x < dib.GetWidth(); ++x, target += 3)
        {
            target[0] = static_cast<uint8_t>(qBlue(line[x]));
            target[1] = static_cast<uint8_t>(qGreen(line[x]));
            target[2] = static_cast<uint8_t>(qRed(line[x]));
        }
    }
    return true;
}

CHoverDIBPainter::CHoverDIBPainter(CHoverDIB& dib) : m_dib(dib), m_image(HoverDIBToImage(dib))
{
    if (!m_image.isNull())
        begin(&m_image);
}

CHoverDIBPainter::~CHoverDIBPainter()
{
    if (isActive())
    {
        end();
        HoverDIBFromImage(m_dib, m_image);
    }
}
