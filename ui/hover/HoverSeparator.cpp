#include "ui/hover/HoverSeparator.h"

#include <QPainter>

#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "platform/windowing/SysColours.h"

CHoverSeparator::CHoverSeparator() { setAttribute(Qt::WA_OpaquePaintEvent); }

bool CHoverSeparator::Create(const gui::RECT& rect, QWidget* parent, unsigned id)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(gui::ToQRect(rect));
    gui::SetDlgCtrlID(this, static_cast<int>(id));
    setWindowTitle(QStringLiteral("Hover Separator"));
    show();
    return true;
}

void CHoverSeparator::paintEvent(QPaintEvent*)
{
    using namespace gui;
    QPainter painter(this);
    const int left = 0, top = 0, right = width(), bottom = height();
    const int mid = (left + right) / 2;
    const COLORREF face = platform::GetSysColor(platform::COLOR_BTNFACE);
    FillSolidRect(painter, RECT{left, top, right, top + 2}, face);
    FillSolidRect(painter, RECT{left, bottom - 2, right, bottom}, face);
    FillSolidRect(painter, RECT{left, top + 2, mid, bottom - 2}, platform::GetSysColor(platform::COLOR_BTNSHADOW));
    FillSolidRect(painter, RECT{mid, top + 2, right, bottom - 2}, platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
}
