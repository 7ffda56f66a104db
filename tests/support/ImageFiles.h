#pragma once
// Image files made by hand for the decoding bounds: PNGs of any size whose
// pixels are all zero (a few kilobytes on disk however large the image), an
// icon file whose one entry declares a small image and wraps another file,
// and a bitmap file of 2 x 2 pixels.
// Header only; the including test links zlib (through NetUtils).

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{
namespace imagefiles
{
inline void PutU32BigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutU32LittleEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data)
{
    PutU32BigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32BigEndian(out, static_cast<uint32_t>(crc));
}
}

// A PNG of width x height zero pixels: colour type 0 (grey, one byte a
// pixel) or 2 (RGB, three). The rows are compressed as they are made, so
// nothing of the image's size is allocated here.
inline std::vector<uint8_t> ZeroPng(uint32_t width, uint32_t height, uint8_t colourType)
{
    using namespace imagefiles;
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32BigEndian(header, width);
    PutU32BigEndian(header, height);
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    PutChunk(png, "IHDR", header);

    const std::vector<uint8_t> row(1 + size_t{width} * (colourType == 2 ? 3 : 1), 0);
    std::vector<uint8_t> compressed;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    uint8_t chunk[16384];
    for (uint32_t y = 0; y <= height; ++y)
    {
        const bool last = y == height;
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do
        {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    PutChunk(png, "IDAT", compressed);
    PutChunk(png, "IEND", {});
    return png;
}

// An icon file of one entry that declares a 16 x 16 image of 32 bits and
// holds the file given (a PNG, as icons may).
inline std::vector<uint8_t> IconWrapping(const std::vector<uint8_t>& image)
{
    using namespace imagefiles;
    std::vector<uint8_t> icon = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    PutU32LittleEndian(icon, static_cast<uint32_t>(image.size()));
    PutU32LittleEndian(icon, 22);
    icon.insert(icon.end(), image.begin(), image.end());
    return icon;
}

// A bitmap file of 2 x 2 pixels, 24 bits, rows padded to 8 bytes: red on
// the left, green on the right.
inline std::vector<uint8_t> TwoByTwoBitmap()
{
    using namespace imagefiles;
    std::vector<uint8_t> bytes{'B', 'M'};
    for (uint32_t word : {70u, 0u, 54u, 40u, 2u, 2u})
        PutU32LittleEndian(bytes, word);
    bytes.insert(bytes.end(), {1, 0, 24, 0}); // planes, bits a pixel
    PutU32LittleEndian(bytes, 0);
    PutU32LittleEndian(bytes, 16);
    for (int i = 0; i < 4; ++i)
        PutU32LittleEndian(bytes, 0);
    for (int row = 0; row < 2; ++row)
        bytes.insert(bytes.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    return bytes;
}
}
