#include "platform/gui/BoundedImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <optional>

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

// What the decoder of a JPEG file takes beyond its pixels, read from its
// markers before any of it is decoded.
struct CJpegShape
{
    // Its scans, counted up to one past kMostJpegScans: each scan is decoded
    // over the whole image again.
    size_t scans = 0;
    // The bytes of the buffer that holds every coefficient of the image
    // (two bytes a coefficient, 64 a block, the blocks of each component
    // rounded up to whole units), which the decoder takes for a progressive
    // image or one whose first scan leaves out components; 0 for an image
    // decoded scan line by scan line.
    uint64_t coefficientBytes = 0;
};

struct CJpegFrame
{
    bool progressive = false;
    uint64_t coefficientBytes = 0;
    size_t components = 0;
};

// The frame of a start-of-frame segment (its bytes after the length): the
// coefficients its components take, as the decoder lays them out.
CJpegFrame ReadJpegFrame(const uint8_t* segment, size_t length, uint8_t marker)
{
    CJpegFrame frame;
    frame.progressive = marker == 0xC2 || marker == 0xCA;
    if (length < 6)
        return frame;
    const uint64_t height = uint64_t{segment[1]} << 8 | segment[2];
    const uint64_t width = uint64_t{segment[3]} << 8 | segment[4];
    const size_t components = segment[5];
    if (length < 6 + 3 * components)
        return frame;
    frame.components = components;
    uint64_t maxH = 1, maxV = 1;
    for (size_t c = 0; c < components; ++c)
    {
        const uint8_t sampling = segment[6 + 3 * c + 1];
        maxH = std::max<uint64_t>(maxH, sampling >> 4);
        maxV = std::max<uint64_t>(maxV, sampling & 0x0F);
    }
    const auto roundUp = [](uint64_t value, uint64_t unit) { return (value + unit - 1) / unit * unit; };
    for (size_t c = 0; c < components; ++c)
    {
        const uint8_t sampling = segment[6 + 3 * c + 1];
        const uint64_t h = std::max<uint64_t>(1, sampling >> 4);
        const uint64_t v = std::max<uint64_t>(1, sampling & 0x0F);
        const uint64_t blocksWide = roundUp((width * h + maxH * 8 - 1) / (maxH * 8), h);
        const uint64_t blocksHigh = roundUp((height * v + maxV * 8 - 1) / (maxV * 8), v);
        frame.coefficientBytes += blocksWide * blocksHigh * 64 * 2;
    }
    return frame;
}

// The segments are walked from marker to marker (past stray bytes between
// them, as the decoder goes); a scan's coded data runs to the next marker
// that is neither a stuffed byte nor a restart.
CJpegShape ReadJpegShape(const QByteArray& bytes)
{
    CJpegShape shape;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return shape;
    std::optional<CJpegFrame> frame;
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
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            at += 2;
            continue;
        }
        const size_t length = size_t{data[at + 2]} << 8 | data[at + 3];
        const uint8_t* segment = data + at + 4;
        const size_t available = std::min(size - (at + 4), length >= 2 ? length - 2 : 0);
        at += 2 + length;
        // The frame the decoder reads is the first; it refuses another.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                  marker != 0xCC;
        if (startOfFrame && !frame)
            frame = ReadJpegFrame(segment, available, marker);
        if (marker != 0xDA)
            continue;
        if (shape.scans == 0 && frame && available >= 1 &&
            (frame->progressive || size_t{segment[0]} < frame->components))
            shape.coefficientBytes = frame->coefficientBytes;
        if (++shape.scans > kMostJpegScans)
            break;
        while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0 && (data[at + 1] < 0xD0 || data[at + 1] > 0xD7)))
            ++at;
    }
    return shape;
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
    const CJpegShape jpeg = ReadJpegShape(bytes);
    if (jpeg.scans > kMostJpegScans)
        return QImage();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize declared = reader.size();
    // A JPEG decoded with a buffer of its coefficients holds it beside the
    // pixels: both together are held to half as much again as the bound.
    if (!declared.isValid() || declared.isEmpty() ||
        DecodedImageBytes(declared.width(), declared.height()) > maxBytes ||
        jpeg.coefficientBytes > maxBytes + maxBytes / 2 - DecodedImageBytes(declared.width(), declared.height()))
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
