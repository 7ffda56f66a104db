#include "platform/files/DibFile.h"

namespace platform
{
namespace
{
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

uint32_t Read16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// One colour channel of a masked pixel, scaled to 0..255.
struct Channel
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    explicit Channel(uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        while (!((mask >> shift) & 1))
            ++shift;
        maximum = mask >> shift;
    }
    uint32_t Of(uint32_t pixel) const
    {
        if (maximum == 0)
            return 0;
        const uint64_t value = (pixel & mask) >> shift;
        return static_cast<uint32_t>((value * 255 + maximum / 2) / maximum);
    }
};

// A mask must be one run of set bits.
bool IsContiguous(uint32_t mask)
{
    if (mask == 0)
        return true;
    while (!(mask & 1))
        mask >>= 1;
    return (mask & (mask + 1)) == 0;
}
}

bool DecodeDibFile(const uint8_t* bytes, size_t count, DibImage& image)
{
    image = DibImage{};
    // The file header and the info header's size field.
    if (!bytes || count <= 18 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const uint64_t pixelsAt = Read32(bytes + 10);
    if (pixelsAt == 0 || pixelsAt > count)
        return false;
    const uint32_t headerSize = Read32(bytes + kFileHeaderSize);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return false;
    if (kFileHeaderSize + headerSize > count)
        return false;
    const uint8_t* header = bytes + kFileHeaderSize;
    const int32_t width = static_cast<int32_t>(Read32(header + 4));
    const int32_t height = static_cast<int32_t>(Read32(header + 8));
    const uint32_t planes = Read16(header + 12);
    const uint32_t bits = Read16(header + 14);
    const uint32_t compression = Read32(header + 16);
    const uint32_t coloursUsed = Read32(header + 32);
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide ||
        static_cast<int64_t>(width) * height > kMaxDibPixels || planes != 1)
        return false;

    uint64_t tableAt = kFileHeaderSize + headerSize;
    uint32_t masks[3] = {0, 0, 0};
    if (compression == BI_BITFIELDS)
    {
        if (bits != 16 && bits != 32)
            return false;
        // A 40-byte header is followed by the three masks; larger ones hold them.
        const uint8_t* at = header + 40;
        if (headerSize == 40)
        {
            if (tableAt + 12 > count)
                return false;
            tableAt += 12;
        }
        for (int i = 0; i < 3; ++i)
        {
            masks[i] = Read32(at + 4 * i);
            if (!IsContiguous(masks[i]))
                return false;
        }
    }
    else if (compression != BI_RGB || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;

    std::vector<uint32_t> palette;
    if (bits <= 8)
    {
        const uint32_t most = 1u << bits;
        const uint32_t colours = coloursUsed == 0 ? most : coloursUsed;
        if (colours > most || tableAt + 4ull * colours > pixelsAt)
            return false;
        palette.reserve(colours);
        for (uint32_t i = 0; i < colours; ++i)
        {
            const uint8_t* entry = bytes + tableAt + 4ull * i;
            palette.push_back(0xFF000000u | static_cast<uint32_t>(entry[2]) << 16 |
                              static_cast<uint32_t>(entry[1]) << 8 | entry[0]);
        }
    }
    else if (tableAt > pixelsAt)
        return false;

    const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    if (pixelsAt + stride * static_cast<uint64_t>(height) > count)
        return false;

    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row)
    {
        // Rows are stored bottom-up.
        const uint8_t* source = bytes + pixelsAt + stride * static_cast<uint64_t>(height - 1 - row);
        uint32_t* target = pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x)
        {
            uint32_t pixel = 0xFF000000u;
            if (bits <= 8)
            {
                const uint64_t bit = static_cast<uint64_t>(x) * bits;
                const uint32_t shift = 8 - bits - static_cast<uint32_t>(bit % 8);
                const uint32_t index = (source[bit / 8] >> shift) & ((1u << bits) - 1);
                // An index beyond the table shows black.
                pixel = index < palette.size() ? palette[index] : 0xFF000000u;
            }
            else if (compression == BI_BITFIELDS)
            {
                const uint32_t raw = bits == 16 ? Read16(source + 2 * x) : Read32(source + 4 * x);
                pixel |= red.Of(raw) << 16 | green.Of(raw) << 8 | blue.Of(raw);
            }
            else
            {
                const uint8_t* p = source + static_cast<size_t>(x) * (bits / 8);
                pixel |= static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
            }
            target[x] = pixel;
        }
    }
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return true;
}
}
