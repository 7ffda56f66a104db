#include "platform/gui/BoundedImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QSize>

#include <algorithm>
#include <cstdint>

namespace gui
{
uint64_t DecodedImageBytes(int width, int height) noexcept
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
}

namespace
{
// Qt's allocation limit is the process's: set for one read, then put back.
class CAllocationLimit
{
public:
    explicit CAllocationLimit(uint64_t maxBytes) : m_previous(QImageReader::allocationLimit())
    {
        constexpr uint64_t kMiB = 1024 * 1024;
        const uint64_t wanted = std::max<uint64_t>(1, (maxBytes + kMiB - 1) / kMiB);
        const uint64_t limit = m_previous > 0 ? std::min<uint64_t>(wanted, static_cast<uint64_t>(m_previous)) : wanted;
        QImageReader::setAllocationLimit(static_cast<int>(std::min<uint64_t>(limit, INT32_MAX)));
    }
    ~CAllocationLimit() { QImageReader::setAllocationLimit(m_previous); }
    CAllocationLimit(const CAllocationLimit&) = delete;
    CAllocationLimit& operator=(const CAllocationLimit&) = delete;

private:
    int m_previous;
};
}

QImage DecodeBoundedImage(const QByteArray& bytes, uint64_t maxBytes)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() ||
        DecodedImageBytes(declared.width(), declared.height()) > maxBytes)
        return QImage();
    QImage image;
    {
        const CAllocationLimit limit(maxBytes);
        if (!reader.read(&image) || image.isNull())
            return QImage();
    }
    if (DecodedImageBytes(image.width(), image.height()) > maxBytes)
        return QImage();
    return image;
}
}
