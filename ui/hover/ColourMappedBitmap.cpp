#include "ui/hover/ColourMappedBitmap.h"

#include "platform/gui/Resources.h"

CColourMappedBitmap::CColourMappedBitmap(uint32_t resourceId, gui::COLORREF colour)
{
    const QPixmap picture = gui::LoadBitmapResource(resourceId);
    if (picture.isNull())
        return;
    QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb mapped = qRgb(gui::GetRValue(colour), gui::GetGValue(colour), gui::GetBValue(colour));
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == black)
                line[x] = mapped;
    }
    Attach(std::move(image));
}

bool CreateColouredBuySellImageList(gui::CImageList& list, const gui::COLORREF* colours, int count)
{
    if (!list.Create(16, 16, gui::ILC_COLOR4 | gui::ILC_MASK, 0, 16))
        return false;
    list.Add(gui::LoadIconResource(kBuySellBlankIconId));
    const gui::COLORREF white = gui::RGB(255, 255, 255);
    for (int i = 0; colours && i < count; ++i)
    {
        list.Add(CBuyBitmap(colours[i]), white);
        list.Add(CSellBitmap(colours[i]), white);
    }
    return true;
}

bool CreateBuySellImageList(gui::CImageList& list)
{
    const gui::COLORREF colours[] = {gui::RGB(0, 0, 0), gui::RGB(255, 0, 0)};
    return CreateColouredBuySellImageList(list, colours, 2);
}
