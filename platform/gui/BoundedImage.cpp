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

// Whether the bytes are a JPEG file with more than kMostJpegScans scans. The
// segments are walked from marker to marker (past stray bytes between them,
// as the decoder goes); a scan's coded data runs to the next marker that is
// neither a stuffed byte nor a restart.
bool HasTooManyJpegScans(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t scans = 0;
    size_t at = 2;
    while (at + 4 <= size)
    {
        // Bytes between segments are skipped, as the decoder skips them.
        if (data[at] != 0xFF)
        {
            ++at;
            continue;
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF)
        {
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            at += 2;
            continue;
        }
        at += 2 + (size_t{data[at + 2]} << 8 | data[at + 3]);
        if (marker != 0xDA)
            continue;
        if (++scans > kMostJpegScans)
            return true;
        while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0 && (data[at + 1] < 0xD0 || data[at + 1] > 0xD7)))
            ++at;
    }
    return false;
}
}

QImage DecodeBoundedImage(const QByteArray& bytes, uint64_t maxBytes)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    // Each scan is decoded over the whole image: their number bounds the
    // work, as the size bounds the memory.
    if (HasTooManyJpegScans(bytes))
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
