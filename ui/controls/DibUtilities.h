#pragma once
// The bytes of a bitmap file made into a bitmap and shown: drawn at a
// painter's origin, or put into a dialog's picture control. A trading
// server's logo arrives this way. Every function answers false on failure
// and leaves the bitmap empty when it could not be made.

#include <cstdint>
#include <vector>

class QImage;
class QPainter;
class QWidget;

namespace gui
{
class CBitmap;
}

// Copies the whole image to (0, 0); false for an empty image.
bool DrawBitmapAtOrigin(QPainter& dc, const QImage& bitmap);
bool DrawBitmapAtOrigin(QPainter& dc, const gui::CBitmap* bitmap);
// Decodes the bytes of a bitmap file into the bitmap (whose size is then the
// file's width and height); an empty bitmap is left empty on failure.
bool CreateBitmapFromDibFile(int64_t count, const uint8_t* bytes, gui::CBitmap& bitmap);
// As CreateBitmapFromDibFile, for the window's display; fails without trying
// when the bitmap holds one already, the count is 0 or less or there are no
// bytes.
bool LoadDibIntoBitmap(QWidget* window, int64_t count, const uint8_t* bytes, gui::CBitmap& bitmap);
bool LoadDibIntoBitmap(QWidget* window, const std::vector<uint8_t>& bytes, gui::CBitmap& bitmap);
// Shows the bitmap in the dialog's picture control; false without the control.
bool SetStaticBitmap(QWidget* dialog, int id, const gui::CBitmap& bitmap);
bool ShowDibInStatic(QWidget* dialog, int id, int64_t count, const uint8_t* bytes, gui::CBitmap& bitmap);
bool ShowDibInStatic(QWidget* dialog, int id, const std::vector<uint8_t>& bytes, gui::CBitmap& bitmap);
