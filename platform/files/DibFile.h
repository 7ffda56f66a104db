#pragma once
// Decoding the bytes of a bitmap file (a file header "BM", an info header, an
// optional colour table and bottom-up rows) into plain pixels, in place of
// the platform's device-independent bitmap creation. The bytes come from
// outside (a trading server's logo): everything is checked against the bytes
// present before anything is allocated, and anything malformed or beyond
// what is decoded fails with the image left empty. Decoded: uncompressed 1,
// 4 and 8 bits with a colour table, 24 and 32 bits, and 16 or 32 bits with
// colour masks; info headers of 40, 52, 56, 108 and 124 bytes; one plane;
// width and height above 0, at most 8192 each and 16777216 pixels in all.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
struct DibImage
{
    int width = 0;
    int height = 0;
    // Top row first, each pixel 0xFFRRGGBB.
    std::vector<uint32_t> pixels;

    bool IsEmpty() const { return pixels.empty(); }
};

inline constexpr int kMaxDibSide = 8192;
inline constexpr int64_t kMaxDibPixels = 16777216;

bool DecodeDibFile(const uint8_t* bytes, size_t count, DibImage& image);
}
