#pragma once
// Helpers of the hover kit's window tests: the program's resource package,
// screen limits of a chosen size, mouse events sent straight to a widget,
// and an image list of little numbered pictures.

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Window.h"
#include "platform/gui/ImageList.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/hover/HoverDIBCache.h"

namespace hovertest
{
// The screen's limits for drop-downs, installed while the object lives.
class ScopedScreenLimits : public platform::IWindowMetricsSource
{
public:
    ScopedScreenLimits(int width, int height)
        : m_limits{width, height}, m_previous(platform::SetWindowMetricsSource(this))
    {
    }
    ~ScopedScreenLimits() override { platform::SetWindowMetricsSource(m_previous); }
    ScopedScreenLimits(const ScopedScreenLimits&) = delete;
    ScopedScreenLimits& operator=(const ScopedScreenLimits&) = delete;

    platform::Size GetDialogBaseUnits() const override { return {8, 16}; }
    int GetVerticalScrollBarWidth() const override { return 17; }
    int GetHorizontalScrollBarHeight() const override { return 17; }
    int GetBorderHeight() const override { return 1; }
    platform::Size GetMaximumTrackSize() const override { return m_limits; }
    bool GetDragFullWindows(bool& on) const override
    {
        on = true;
        return true;
    }

private:
    platform::Size m_limits;
    const platform::IWindowMetricsSource* m_previous;
};

// The application, the program's package and an empty image cache.
class CKitFixture
{
public:
    CKitFixture()
    {
        testsupport::EnsureGuiApplication();
        testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE);
        CHoverDIBCache::Instance().Clear();
    }
    ~CKitFixture()
    {
        CHoverDIBCache::Instance().Clear();
        platform::SetResourcePackage(nullptr);
    }
};

inline void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button == Qt::NoButton ? Qt::NoButton : button);
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}
inline void Move(QWidget& widget, QPoint at) { Mouse(widget, QEvent::MouseMove, at, Qt::NoButton); }
inline void Press(QWidget& widget, QPoint at) { Mouse(widget, QEvent::MouseButtonPress, at); }
inline void Release(QWidget& widget, QPoint at) { Mouse(widget, QEvent::MouseButtonRelease, at); }
inline void Click(QWidget& widget, QPoint at)
{
    Press(widget, at);
    Release(widget, at);
}
inline void Leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// count 16 × 16 pictures: picture i is a dark frame with i short lines
// across it, on a transparent ground.
inline void FillIcons(gui::CImageList& list, int count)
{
    list.Create(16, 16, gui::ILC_COLOR24 | gui::ILC_MASK, count, 0);
    QImage strip(16 * count, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (int i = 0; i < count; ++i)
    {
        painter.setPen(QColor(20, 40, 120));
        painter.drawRect(16 * i + 2, 2, 11, 11);
        painter.setPen(QColor(160, 20, 20));
        for (int line = 0; line < i % 5 + 1; ++line)
            painter.drawLine(16 * i + 4, 4 + 2 * line, 16 * i + 11, 4 + 2 * line);
    }
    painter.end();
    gui::CBitmap bitmap;
    bitmap.Attach(strip);
    list.Add(bitmap, gui::RGB(255, 255, 255));
}
}
