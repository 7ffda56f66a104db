#pragma once
// The off-screen image in which the hover toolbar kit renders the looks of
// its buttons and font previews: 24 bits per pixel, rows bottom-up (row 0 is
// the bottom line), three bytes per pixel in the order blue, green, red, each
// row padded to a multiple of four bytes. The pixel operations transform it
// in place; a rendered look is kept in the process-wide cache under a key
// that names every input of the rendering, so each look is computed once.
// Cached images also carry a device bitmap (a pixmap of the windowing
// system), so that drawing them is one copy.

#include "platform/windowing/SysColours.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPixmap;

// The description of a bottom-up, 24-bit, uncompressed image.
struct BitmapInfoHeader
{
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0; // positive: bottom-up
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0; // uncompressed
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

class CHoverDIB
{
public:
    // The largest side an image may have.
    static constexpr int kMaximumSide = 8192;

    CHoverDIB();
    virtual ~CHoverDIB();
    CHoverDIB(const CHoverDIB&) = delete;
    CHoverDIB& operator=(const CHoverDIB&) = delete;

    // The bytes per row of an image of that width: 3 per pixel, padded to a
    // multiple of 4.
    static int StrideFor(int width);
    // The luma of a colour: blue + 4 × green + 2 × red (0 to 1785).
    static int Luma(COLORREF colour);

    // Replaces the pixels by a blank image of the size; false, leaving no
    // pixels, for a side that is not positive or above kMaximumSide.
    bool Create(int width, int height);
    // Takes a copy of the source's pixels, made at the source's size first
    // when the sizes differ; false when the source has no pixels. The key is
    // not copied.
    bool CopyFrom(const CHoverDIB& source);
    // Keeps the key; takes the cached image of that key when there is one
    // (found true), else creates a blank image of the size (found false).
    bool OpenOrCreate(const std::wstring& key, int width, int height, bool& found);
    // Hands a copy of this image, with a device bitmap, to the cache under
    // its key; nothing for an empty key. This image stays the caller's.
    void StoreInCache() const;

    // Draws the part of the image at (sourceX, sourceY) of the given size,
    // counted from its top-left corner as it shows, at (targetX, targetY):
    // from the device bitmap when there is one, else from the pixels. False
    // for an image without pixels.
    bool Draw(QPainter& target, int sourceX, int sourceY, int width, int height, int targetX, int targetY) const;
    // Replaces the device bitmap by one holding the pixels as they are now.
    // Device bitmaps need the GUI application: without one the image keeps
    // none and draws from its pixels.
    void MakeDeviceBitmap();
    bool HasDeviceBitmap() const { return m_deviceBitmap != nullptr; }

    // Every pixel takes the grey of its luma / 7.
    void ToGreyscale();
    // Channel values spread linearly over 0 to 255.
    void StretchContrast();
    // Black goes to the dark colour and white to (just short of) the light one.
    void Tint(COLORREF dark, COLORREF light);
    // Where the mask is black the pixel becomes the colour; where it is white
    // it keeps its value. Nothing when the mask's size differs.
    void BlendTowards(const CHoverDIB& mask, COLORREF colour);
    // Blends text drawn white on black in the mask in the text colour of a
    // (highlighted) button; disabled text half way to the face colour.
    void BlendText(const CHoverDIB& mask, bool highlighted, bool enabled);
    void FlipVertical();
    // Grey, stretched, and mapped so that the middle pixel takes the face
    // colour, lighter parts move toward the highlight and darker ones toward
    // the dark shadow.
    void MapToFace(bool highlighted);
    // The disabled look: the darker parts as shadow on the face, with a
    // highlight edge one pixel right of and below them.
    void Emboss();
    // Each pixel the mean of an a × a block of the source, a being the ratio
    // of the widths. Nothing when the source is narrower than this image or
    // too small for its blocks.
    void Downsample(const CHoverDIB& source);

    bool HasPixels() const { return !m_pixels.empty(); }
    int GetWidth() const { return m_header.biWidth; }
    int GetHeight() const { return m_header.biHeight; }
    int GetStride() const { return m_stride; }
    const BitmapInfoHeader& GetHeader() const { return m_header; }
    const std::wstring& GetKey() const { return m_key; }
    uint8_t* GetPixels() { return m_pixels.data(); }
    const uint8_t* GetPixels() const { return m_pixels.data(); }
    // The pixel at row (0 the bottom line) and column.
    COLORREF GetPixel(int row, int column) const;
    void SetPixel(int row, int column, COLORREF colour);
    // Every pixel in one colour.
    void Fill(COLORREF colour);

private:
    uint8_t* At(int row, int column) { return m_pixels.data() + static_cast<size_t>(row) * m_stride + 3 * column; }
    const uint8_t* At(int row, int column) const
    {
        return m_pixels.data() + static_cast<size_t>(row) * m_stride + 3 * column;
    }
    static int LumaAt(const uint8_t* pixel) { return pixel[0] + 4 * pixel[1] + 2 * pixel[2]; }
    // Calls f with every pixel's three bytes.
    template <typename F> void ForEachPixel(F f);

    BitmapInfoHeader m_header;
    int m_stride = 0;
    std::vector<uint8_t> m_pixels;
    std::wstring m_key;
    std::unique_ptr<QPixmap> m_deviceBitmap;
};
