#pragma once
// Bitmaps and image lists of the window code. A bitmap object holds one
// picture (or none); an image list holds pictures of one size, each with its
// transparent parts, addressed by index, as the list and tree controls show
// them beside their items.

#include <cstdint>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/gui/WinTypes.h"

class QPainter;

namespace gui
{
// Colour depths and the mask flag of an image list.
inline constexpr uint32_t ILC_MASK = 0x1;
inline constexpr uint32_t ILC_COLOR4 = 0x4;
inline constexpr uint32_t ILC_COLOR8 = 0x8;
inline constexpr uint32_t ILC_COLOR24 = 0x18;
inline constexpr uint32_t ILC_COLOR32 = 0x20;

class CBitmap
{
public:
    CBitmap() = default;
    virtual ~CBitmap() = default;

    // Takes the picture (a null image leaves the object without one).
    void Attach(QImage image) { m_image = std::move(image); }
    void DeleteObject() { m_image = QImage(); }
    bool IsNull() const { return m_image.isNull(); }
    const QImage& GetImage() const { return m_image; }
    SIZE GetSize() const { return SIZE{m_image.width(), m_image.height()}; }

private:
    QImage m_image;
};

class CImageList
{
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Makes an empty list of images of cx by cy pixels; false for sizes
    // that are not positive or a list that exists already.
    bool Create(int cx, int cy, uint32_t flags, int initial, int grow);
    // Drops every image and the list itself.
    bool DeleteImageList();
    bool IsCreated() const { return m_created; }

    // Adds the images a bitmap holds side by side (as many as its width
    // fits); pixels of the mask colour become transparent. Answers the index
    // of the first image added, -1 when none could be.
    int Add(const CBitmap& bitmap, COLORREF mask);
    // Adds an icon (its own transparency kept), scaled to the list's size.
    int Add(const QIcon& icon);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    SIZE GetImageSize() const { return SIZE{m_cx, m_cy}; }
    uint32_t GetFlags() const { return m_flags; }
    // Adds the images a bitmap holds side by side, each pixel transparent
    // where the mask bitmap (of the same size) is white.
    int Add(const CBitmap& bitmap, const CBitmap& mask);
    // The image at index; a null pixmap out of range.
    QPixmap GetImage(int index) const;
    // Draws the image with its top-left corner at the point, its transparent
    // pixels letting what is there show through; false out of range.
    bool Draw(QPainter& painter, int index, POINT origin) const;
    QIcon GetIcon(int index) const;

private:
    // Cuts the image into pictures of the list's size, left to right.
    int AddImages(const QImage& image);

    bool m_created = false;
    int m_cx = 0, m_cy = 0;
    uint32_t m_flags = 0;
    std::vector<QPixmap> m_images;
};
}
