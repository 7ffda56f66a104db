#include "ui/hover/HoverButton.h"

#include <cinttypes>
#include <cstdio>

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "platform/gui/Drawing.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Notify.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/SysColours.h"
#include "ui/hover/HoverDIB.h"
#include "ui/hover/HoverDIBCache.h"
#include "ui/hover/HoverDIBPainter.h"

using gui::POINT;
using gui::RECT;

namespace
{
// A value as the keys print it: lower-case hexadecimal of its bits.
std::wstring Hex(uint64_t value)
{
    wchar_t text[24];
    std::swprintf(text, 24, L"%" PRIx64, value);
    return text;
}
std::wstring Hex(int value) { return Hex(static_cast<uint64_t>(static_cast<uint32_t>(value))); }
std::wstring Hex(const void* identity) { return Hex(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(identity))); }

gui::COLORREF Average(gui::COLORREF a, gui::COLORREF b)
{
    return gui::RGB((gui::GetRValue(a) + gui::GetRValue(b)) >> 1, (gui::GetGValue(a) + gui::GetGValue(b)) >> 1,
                    (gui::GetBValue(a) + gui::GetBValue(b)) >> 1);
}

// Draws an image-list picture into a hover image.
void DrawListImage(CHoverDIB& dib, gui::CImageList* list, int index)
{
    if (!list)
        return;
    CHoverDIBPainter painter(dib);
    list->Draw(painter, index, POINT{0, 0});
}

// Draws the cached image of the key and answers true; false when the cache
// has none.
bool DrawCached(QPainter& painter, const std::wstring& key, POINT at, int width, int height)
{
    const CHoverDIB* cached = CHoverDIBCache::Instance().Lookup(key);
    if (!cached)
        return false;
    cached->Draw(painter, 0, 0, width, height, at.x, at.y);
    return true;
}
}

CHoverButton::CHoverButton()
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // The button paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CHoverButton::~CHoverButton() = default;

bool CHoverButton::Create(const RECT& rect, QWidget* parent, unsigned id)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(gui::ToQRect(rect));
    gui::SetDlgCtrlID(this, static_cast<int>(id));
    m_created = true;
    show();
    return true;
}

bool CHoverButton::Create(const std::wstring& text, const RECT& rect, QWidget* parent, unsigned id)
{
    m_text = text;
    return Create(rect, parent, id);
}

unsigned CHoverButton::GetControlId() const { return static_cast<unsigned>(gui::GetDlgCtrlID(this)); }

void CHoverButton::SetPressedLook(bool look, bool repaint)
{
    m_pressedLook = look;
    if (repaint)
        update();
}

void CHoverButton::SetWindowText(const std::wstring& text)
{
    m_text = text;
    update();
}

std::wstring CHoverButton::GetToolTipShown() const { return m_toolTip.substr(0, 79); }

void CHoverButton::SetPushed(bool pushed)
{
    if (m_pushed == pushed)
        return;
    m_pushed = pushed;
    update();
}

POINT CHoverButton::GetIconOrigin(const RECT& rect)
{
    return POINT{rect.left + (rect.right - rect.left - kIconSize) / 2, rect.top + (rect.bottom - rect.top - kIconSize) / 2};
}

bool CHoverButton::IsInside(POINT point) const { return point.x >= 0 && point.y >= 0 && point.x < width() && point.y < height(); }

void CHoverButton::DrawItem(QPainter& painter)
{
    const bool pressed = m_pressedLook || m_pushed;
    const RECT client{0, 0, width(), height()};
    painter.save();
    const RECT content = DrawBackground(painter, client, pressed);
    DrawContent(painter, content, pressed);
    painter.restore();
}

RECT CHoverButton::DrawBackground(QPainter& painter, const RECT& client, bool pressed)
{
    using namespace gui;
    const RECT inner = DeflateRect(client, 1, 1);
    const COLORREF highlight = platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = platform::GetSysColor(platform::COLOR_BTNSHADOW);
    const COLORREF face = platform::GetSysColor(platform::COLOR_BTNFACE);
    const COLORREF light = Average(face, highlight);
    if (m_pressedLook)
    {
        Draw3dRect(painter, client, shadow, highlight);
        FillSolidRect(painter, inner, light);
    }
    else if (m_hot || (m_flags & kAlwaysRaised))
    {
        if (pressed)
            Draw3dRect(painter, client, shadow, highlight);
        else
            Draw3dRect(painter, client, highlight, shadow);
        FillSolidRect(painter, inner, face);
    }
    else if (!pressed)
    {
        FrameRect(painter, client, face);
        FillSolidRect(painter, inner, face);
    }
    else
    {
        Draw3dRect(painter, client, shadow, highlight);
        FillSolidRect(painter, inner, light);
    }
    painter.setClipRect(ToQRect(inner));
    RECT content = inner;
    if (pressed)
    {
        content.left += m_pressOffset;
        content.top += m_pressOffset;
    }
    return content;
}

void CHoverButton::DrawDisabledIcon(QPainter& painter, POINT origin, gui::CImageList* list, int index, bool flipped)
{
    const std::wstring key = L"GreyBtn:" + Hex(origin.x) + L":" + Hex(origin.y) + L":" + Hex(list) + L":" +
                             Hex(index) + L":" + Hex(flipped ? 1 : 0) + L":" + m_toolTip;
    if (DrawCached(painter, key, origin, kIconSize, kIconSize))
        return;
    CHoverDIB dib;
    bool found = false;
    dib.OpenOrCreate(key, kIconSize, kIconSize, found);
    if (!found)
    {
        dib.Fill(gui::RGB(255, 255, 255));
        DrawListImage(dib, list, index);
        dib.Emboss();
        if (flipped)
            dib.FlipVertical();
        dib.StoreInCache();
    }
    dib.Draw(painter, 0, 0, kIconSize, kIconSize, origin.x, origin.y);
}

void CHoverButton::DrawLineArtIcon(QPainter& painter, POINT origin, gui::CImageList* list, int index, bool pressed,
                                   bool flipped)
{
    const std::wstring key = L"LABtn:" + Hex(origin.x) + L":" + Hex(origin.y) + L":" + Hex(list) + L":" + Hex(index) +
                             L":" + Hex(pressed ? 1 : 0) + L":" + Hex(flipped ? 1 : 0) + L":" + m_toolTip;
    if (DrawCached(painter, key, origin, kIconSize, kIconSize))
        return;
    CHoverDIB dib;
    bool found = false;
    dib.OpenOrCreate(key, kIconSize, kIconSize, found);
    if (!found)
    {
        using namespace gui;
        dib.Fill(RGB(255, 255, 255));
        DrawListImage(dib, list, index);
        dib.ToGreyscale();
        dib.StretchContrast();
        if (flipped)
            dib.FlipVertical();
        const COLORREF face = platform::GetSysColor(platform::COLOR_BTNFACE);
        dib.Tint(platform::GetSysColor(platform::COLOR_BTNTEXT), pressed ? Average(face, platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT)) : face);
        dib.StoreInCache();
    }
    dib.Draw(painter, 0, 0, kIconSize, kIconSize, origin.x, origin.y);
}

void CHoverButton::DrawKeypadFace(QPainter& painter, gui::CImageList* list, int index, const std::wstring& text,
                                  bool highlighted, bool enabled)
{
    const int w = width();
    const int h = height();
    const std::wstring key = L"KPad:" + Hex(w) + L":" + Hex(h) + L":" + Hex(list) + L":" + Hex(index) + L":" +
                             Hex(enabled ? 1 : 0) + L":" + text;
    if (DrawCached(painter, key, POINT{0, 0}, w, h))
        return;
    CHoverDIB face;
    bool found = false;
    face.OpenOrCreate(key, w, h, found);
    if (!found && face.HasPixels())
    {
        // What shows through the key's transparent corners.
        face.Fill(platform::GetSysColor(platform::COLOR_BTNFACE));
        DrawListImage(face, list, index);
        face.MapToFace(highlighted);
        // The text is drawn at double size and reduced, which smooths it.
        CHoverDIB large;
        large.Create(2 * w, 2 * h);
        large.Fill(gui::RGB(255, 255, 255));
        {
            CHoverDIBPainter textPainter(large);
            textPainter.setFont(font());
            textPainter.setPen(Qt::black);
            RECT box{0, 0, 2 * w, 2 * h};
            if (highlighted)
                box = RECT{2, 2, 2 * w + 2, 2 * h + 2};
            gui::DrawText(textPainter, text, box, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
        }
        CHoverDIB mask;
        mask.Create(w, h);
        mask.Downsample(large);
        face.BlendText(mask, highlighted, enabled);
        if (CanCacheImage())
            face.StoreInCache();
    }
    face.Draw(painter, 0, 0, w, h, 0, 0);
}

void CHoverButton::OnMouseMove(uint32_t keys, POINT point)
{
    const bool inside = IsInside(point);
    // The button's own tracking of a press: pushed while the pointer is on it.
    if (m_tracking && (keys & gui::MK_LBUTTON) && !(m_flags & kPressOnDown))
        SetPushed(inside);
    const bool wasHot = m_hot;
    if (inside)
    {
        m_hot = true;
        if (wasHot)
            return;
        update();
        PointerEntered();
        return;
    }
    m_hot = false;
    if (m_flags & kPressOnDown)
        SetPushed(false);
    if (!wasHot)
        return;
    update();
    PointerLeft();
}

void CHoverButton::OnLButtonDown(POINT point)
{
    if (m_flags & kPressOnDown)
    {
        SetPushed(true);
        Pressed();
    }
    else
    {
        m_tracking = true;
        SetPushed(true);
    }
    if (IsInside(point))
        Click(GetControlId());
}

void CHoverButton::OnLButtonDblClk(POINT point) { OnLButtonDown(point); }

void CHoverButton::OnLButtonUp(POINT point)
{
    if (m_flags & kPressOnDown)
        SetPushed(false);
    else if (m_tracking)
    {
        m_tracking = false;
        const bool clicked = m_pushed && IsInside(point);
        SetPushed(false);
        if (clicked)
            OnClicked();
    }
    Released();
}

void CHoverButton::OnClicked() { Pressed(); }

void CHoverButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter);
}

void CHoverButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    OnMouseMove(gui::MouseKeysOf(event), POINT{at.x(), at.y()});
}

void CHoverButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    OnLButtonDown(POINT{at.x(), at.y()});
}

void CHoverButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const QPoint at = event->position().toPoint();
    OnLButtonDblClk(POINT{at.x(), at.y()});
}

void CHoverButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    OnLButtonUp(POINT{at.x(), at.y()});
}

void CHoverButton::leaveEvent(QEvent* event)
{
    // The pointer left the button: a move to a point outside it.
    const uint32_t keys = (QGuiApplication::mouseButtons() & Qt::LeftButton) ? gui::MK_LBUTTON : 0;
    OnMouseMove(keys, POINT{-1, -1});
    QWidget::leaveEvent(event);
}

bool CHoverButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        if (!m_toolTips || m_toolTip.empty())
        {
            // Not answered here: the parent may answer for the button.
            event->ignore();
            return false;
        }
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), gui::ToQString(GetToolTipShown()), this);
        return true;
    }
    return QWidget::event(event);
}

void CIconHoverButton::DrawContent(QPainter& painter, const RECT& content, bool pressed)
{
    gui::CImageList* list = GetImageList();
    if (!list)
        return;
    const POINT origin = GetIconOrigin(content);
    if (!isEnabled())
        DrawDisabledIcon(painter, origin, list, GetImageIndex(), false);
    else if (GetFlags() & kLineArtIcon)
        DrawLineArtIcon(painter, origin, list, GetImageIndex(), pressed, false);
    else
        list->Draw(painter, GetImageIndex(), origin);
}

void CColourBarHoverButton::DrawContent(QPainter& painter, const RECT& content, bool pressed)
{
    gui::CImageList* list = GetImageList();
    if (!list)
        return;
    using namespace gui;
    const RECT raised{content.left, content.top - 1, content.right, content.bottom - 1};
    const POINT origin = GetIconOrigin(raised);
    if (!isEnabled())
        DrawDisabledIcon(painter, origin, list, GetImageIndex(), false);
    else if (GetFlags() & kLineArtIcon)
        DrawLineArtIcon(painter, origin, list, GetImageIndex(), pressed, false);
    else
        list->Draw(painter, GetImageIndex(), origin);
    const RECT bar{origin.x, raised.bottom - 3, origin.x + kIconSize, raised.bottom};
    if (isEnabled())
        FillSolidRect(painter, bar, GetColour());
    else
    {
        FillSolidRect(painter, RECT{bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1}, platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
        FillSolidRect(painter, bar, platform::GetSysColor(platform::COLOR_BTNSHADOW));
    }
}

void CListHoverButton::DrawContent(QPainter& painter, const RECT& content, bool pressed)
{
    if (!m_arrowFilled)
    {
        m_arrowFilled = true;
        m_arrow.Create(kIconSize, kIconSize, gui::ILC_COLOR24 | gui::ILC_MASK, 1, 1);
        gui::CBitmap image, mask;
        image.Attach(gui::LoadBitmapResource(kArrowBitmap).toImage());
        mask.Attach(gui::LoadBitmapResource(kArrowMask).toImage());
        m_arrow.Add(image, mask);
    }
    const POINT origin = GetIconOrigin(content);
    if (isEnabled())
        DrawLineArtIcon(painter, origin, &m_arrow, 0, pressed, IsArrowFlipped());
    else
        DrawDisabledIcon(painter, origin, &m_arrow, 0, IsArrowFlipped());
}

void CColourSelectHoverButton::DrawContent(QPainter& painter, const RECT& content, bool)
{
    const RECT frame = gui::DeflateRect(content, 2, 2);
    gui::FrameRect(painter, frame, platform::GetSysColor(platform::COLOR_3DDKSHADOW));
    gui::FillSolidRect(painter, gui::DeflateRect(frame, 1, 1), GetColour());
}

void CTextHoverButton::DrawContent(QPainter& painter, const RECT& content, bool)
{
    painter.setFont(font());
    painter.setPen(gui::ToQColor(platform::GetSysColor(platform::COLOR_BTNTEXT)));
    gui::DrawText(painter, GetWindowText(), content, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
}
