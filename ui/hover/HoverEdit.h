#pragma once
// The edit field of the hover combo. With hover notifications on it reports
// becoming active (the pointer over it, or the focus in it) and inactive
// (neither). Tab is not the edit's: its presses and releases go on to the
// parent window.

#include <string>

#include "platform/windowing/Font.h"
#include "platform/gui/Edit.h"
#include "platform/gui/WinTypes.h"
#include "ui/hover/SigSlot.h"

class CHoverEdit : public gui::CEdit
{
public:
    CHoverEdit();

    // A shown child of the parent on the rectangle with the id, in the kit's
    // 8-point dialog font; false without a parent.
    bool Create(const gui::RECT& rect, QWidget* parent, unsigned id);
    bool IsCreated() const { return m_created; }

    void SetHoverNotifications(bool on) { m_notify = on; }
    bool IsHot() const { return m_hot; }
    bool IsFocused() const { return m_focused; }

    sigslot::signal0<> PointerEntered;
    sigslot::signal0<> PointerLeft;

    // The pointer at a point of the client area (outside when it left).
    void OnMouseMove(gui::POINT point);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_created = false;
    bool m_hot = false;
    bool m_focused = false;
    bool m_notify = false;
    platform::CFont m_font;
};
