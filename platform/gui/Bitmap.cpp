#include "platform/gui/Bitmap.h"

namespace gui
{
bool CBitmap::Attach(QImage image)
{
    if (!m_image.isNull() || image.isNull())
        return false;
    m_image = std::move(image);
    return true;
}

SIZE CBitmap::SetBitmapDimension(const SIZE& dimension)
{
    const SIZE previous = m_dimension;
    m_dimension = dimension;
    return previous;
}
}
