#include "ui/controls/DibUtilities.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "platform/files/DibFile.h"
#include "platform/gui/ImageList.h"
#include "ui/lists/KXListCtrl.h"

bool DrawBitmapAtOrigin(QPainter& dc, const QImage& bitmap)
{
    if (bitmap.isNull() || !dc.isActive())
        return false;
    const QPainter::CompositionMode mode = dc.compositionMode();
    dc.setCompositionMode(QPainter::CompositionMode_Source); // a plain copy
    dc.drawImage(0, 0, bitmap);
    dc.setCompositionMode(mode);
    return true;
}

bool DrawBitmapAtOrigin(QPainter& dc, const gui::CBitmap* bitmap)
{
    return bitmap && !bitmap->IsNull() && DrawBitmapAtOrigin(dc, bitmap->GetImage());
}

bool CreateBitmapFromDibFile(int64_t count, const uint8_t* bytes, gui::CBitmap& bitmap)
{
    platform::DibImage decoded;
    if (count <= 0 || !platform::DecodeDibFile(bytes, static_cast<size_t>(count), decoded))
        return false;
    QImage image(decoded.width, decoded.height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    for (int row = 0; row < decoded.height; ++row)
        std::copy_n(decoded.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(decoded.width),
                    decoded.width, reinterpret_cast<uint32_t*>(image.scanLine(row)));
    // The bitmap's size is the file's width and height.
    bitmap.Attach(std::move(image));
    return true;
}

bool LoadDibIntoBitmap(QWidget*, int64_t count, const uint8_t* bytes, gui::CBitmap& bitmap)
{
    if (!bitmap.IsNull() || count <= 0 || !bytes)
        return false;
    return CreateBitmapFromDibFile(count, bytes, bitmap);
}

bool LoadDibIntoBitmap(QWidget* window, const std::vector<uint8_t>& bytes, gui::CBitmap& bitmap)
{
    return LoadDibIntoBitmap(window, static_cast<int64_t>(bytes.size()), bytes.data(), bitmap);
}

bool SetStaticBitmap(QWidget* dialog, int id, const gui::CBitmap& bitmap)
{
    QWidget* control = nullptr;
    if (!GetDlgItemPtr(dialog, id, control))
        return false;
    auto* picture = qobject_cast<QLabel*>(control);
    if (!picture)
        return false;
    picture->setPixmap(QPixmap::fromImage(bitmap.GetImage()));
    return true;
}

bool ShowDibInStatic(QWidget* dialog, int id, int64_t count, const uint8_t* bytes, gui::CBitmap& bitmap)
{
    return LoadDibIntoBitmap(dialog, count, bytes, bitmap) && SetStaticBitmap(dialog, id, bitmap);
}

bool ShowDibInStatic(QWidget* dialog, int id, const std::vector<uint8_t>& bytes, gui::CBitmap& bitmap)
{
    return ShowDibInStatic(dialog, id, static_cast<int64_t>(bytes.size()), bytes.data(), bitmap);
}
