#pragma once
// Drawing into a hover image with Qt's painter: the image as Qt sees it (top
// row first, 32 bits a pixel) and back, and a painter on a copy of it whose
// strokes go back into the image's pixels when the painter ends.

#include <QImage>
#include <QPainter>

#include "ui/hover/HoverDIB.h"

// The image's pixels top row first; a null image for one without pixels.
QImage HoverDIBToImage(const CHoverDIB& dib);
// Copies an image of the same size into the pixels; false, changing nothing,
// for another size.
bool HoverDIBFromImage(CHoverDIB& dib, const QImage& image);

class CHoverDIBPainter : public QPainter
{
public:
    explicit CHoverDIBPainter(CHoverDIB& dib);
    ~CHoverDIBPainter();
    CHoverDIBPainter(const CHoverDIBPainter&) = delete;
    CHoverDIBPainter& operator=(const CHoverDIBPainter&) = delete;

private:
    CHoverDIB& m_dib;
    QImage m_image;
};
