#include "ui/hover/HoverEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/Notify.h"
#include "ui/controls/FontUtilities.h"
#include "ui/controls/LogFontQt.h"

using gui::POINT;
using gui::RECT;

CHoverEdit::CHoverEdit()
{
    setFrame(false);
    setMouseTracking(true);
}

bool CHoverEdit::Create(const RECT& rect, QWidget* parent, unsigned id)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(gui::ToQRect(rect));
    gui::SetDlgCtrlID(this, static_cast<int>(id));
    m_created = true;
    platform::LOGFONTW logFont;
    if (CreateDefaultDialogFont(m_font) && m_font.GetLogFont(logFont))
        setFont(QFontFromLogFont(logFont));
    show();
    return true;
}

void CHoverEdit::OnMouseMove(POINT point)
{
    if (!m_notify)
        return;
    const bool inside = point.x >= 0 && point.y >= 0 && point.x < width() && point.y < height();
    if (m_hot)
    {
        if (inside)
            return;
        m_hot = false;
        if (!m_focused)
            PointerLeft();
        return;
    }
    if (inside)
    {
        m_hot = true;
        if (!m_focused)
            PointerEntered();
    }
}

void CHoverEdit::mouseMoveEvent(QMouseEvent* event)
{
    gui::CEdit::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    OnMouseMove(POINT{at.x(), at.y()});
}

void CHoverEdit::leaveEvent(QEvent* event)
{
    gui::CEdit::leaveEvent(event);
    OnMouseMove(POINT{-1, -1});
}

void CHoverEdit::focusInEvent(QFocusEvent* event)
{
    gui::CEdit::focusInEvent(event);
    m_focused = true;
    if (!m_hot)
        PointerEntered();
}

void CHoverEdit::focusOutEvent(QFocusEvent* event)
{
    gui::CEdit::focusOutEvent(event);
    m_focused = false;
    if (!m_hot)
        PointerLeft();
}

bool CHoverEdit::event(QEvent* event)
{
    // Tab presses and releases are the parent's: they go on to it as they came.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && parentWidget())
        {
            QCoreApplication::postEvent(parentWidget(),
                                        new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                                      key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                                      key->isAutoRepeat(), key->count()));
            return true;
        }
    }
    return gui::CEdit::event(event);
}
