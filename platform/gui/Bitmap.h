#pragma once
// A bitmap object of the window code: empty, or holding one image, with the
// dimension recorded for it (the size its maker gives, apart from the pixels).

#include <QImage>

#include "platform/gui/WinTypes.h"

namespace gui
{
class CBitmap
{
public:
    bool IsEmpty() const { return m_image.isNull(); }
    // Takes the image; false when it holds a bitmap already or the image is
    // null.
    bool Attach(QImage image);
    void DeleteObject() { m_image = QImage(); }
    const QImage& GetImage() const { return m_image; }

    SIZE SetBitmapDimension(const SIZE& dimension);
    SIZE GetBitmapDimension() const { return m_dimension; }

private:
    QImage m_image;
    SIZE m_dimension{};
};
}
