#pragma once
// Decoding images from outside bytes (a workbook's pictures, a web page's
// images) within a bound on the memory their pixels take. Sizes are counted
// in the 32-bit pixels the program draws with.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QImage>

namespace gui
{
// The most scans a JPEG file may hold (a progressive encoder writes about
// ten): each scan is decoded over the whole image again.
inline constexpr size_t kMostJpegScans = 100;

// The bytes a decoded image of that size takes (four a pixel).
uint64_t DecodedImageBytes(int width, int height) noexcept;

// The first image the bytes hold, or a null image when they do not decode or
// it would take more than maxBytes. Three checks keep to the bound: the size
// the file's header declares is checked before anything is decoded; the
// decoders' own allocations are held to the bound while the image is read
// (a file may hold another image than its header declares, as an icon's
// entry may wrap a larger PNG); and the image decoded is checked again. A
// JPEG file of more than kMostJpegScans scans is refused before any of it is
// decoded, as is one the decoder would hold a buffer of all its coefficients
// for (a progressive one, or one whose first scan leaves out components)
// when that buffer with the pixels would take more than half as much again
// as maxBytes (so a 12-megapixel progressive photograph still opens, in
// about 85 MB, and a 16-megapixel one, which would take 112 MB, does not).
QImage DecodeBoundedImage(const QByteArray& bytes, uint64_t maxBytes);
}
