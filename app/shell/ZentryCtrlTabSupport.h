#pragma once
// Ctrl+Tab between the program's top-level windows. Every frame and dialog
// that stands on its own derives from this mix-in over its window class: it
// tells the window marshaller when the window becomes active and when it
// leaves, and turns Tab with Ctrl held into a step through the marshaller's
// activation order (Shift: backwards); releasing Ctrl commits the step. A
// window given no marshaller takes part in nothing.

#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "app/shell/MwiMarshaller.h"
#include "platform/windowing/Keyboard.h"
#include "platform/gui/KeyTable.h"

template <class Base>
class CZentryCtrlTabSupport : public Base
{
public:
    template <class... Args>
    explicit CZentryCtrlTabSupport(CMwiMarshaller* marshaller, Args&&... args)
        : Base(std::forward<Args>(args)...), m_ctrlTabMarshaller(marshaller)
    {
        if (m_ctrlTabMarshaller)
            qApp->installEventFilter(this);
    }

    ~CZentryCtrlTabSupport() override
    {
        if (m_ctrlTabMarshaller)
        {
            // The window goes for good: out of the order, and the removal is
            // over, so activations reorder again.
            m_ctrlTabMarshaller->RemoveWindow(this);
            CMwiMarshaller::ClearLeaving();
        }
    }

    CMwiMarshaller* GetCtrlTabMarshaller() const { return m_ctrlTabMarshaller; }

    // A key event for this window or one of its children: true when it was
    // a Ctrl+Tab step, which goes no further.
    bool PreTranslateKey(QKeyEvent& event)
    {
        if (!m_ctrlTabMarshaller)
            return false;
        if (event.type() == QEvent::KeyRelease && event.key() == Qt::Key_Control && !event.isAutoRepeat())
        {
            m_ctrlTabMarshaller->EndCycle();
            gui::SetKeyStateFrom(event);
            platform::SetModifierKeyState(false, event.modifiers().testFlag(Qt::ShiftModifier),
                                          event.modifiers().testFlag(Qt::AltModifier));
            return false;
        }
        gui::SetKeyStateFrom(event);
        if (event.type() == QEvent::KeyPress && (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) &&
            event.modifiers().testFlag(Qt::ControlModifier))
        {
            if (event.key() == Qt::Key_Backtab)
                platform::SetModifierKeyState(true, true, event.modifiers().testFlag(Qt::AltModifier));
            m_ctrlTabMarshaller->CycleWindows(this);
            return true;
        }
        return false;
    }

    // The window became active (or inactive).
    virtual void OnActivate(bool active)
    {
        if (active && m_ctrlTabMarshaller)
            m_ctrlTabMarshaller->OnWindowActivated(this);
    }

protected:
    // The window is asked to close: it leaves the order first. A refused
    // close ends the removal at once; an accepted one when the window has
    // gone (or, for a window that only hides, once the hiding is handled).
    void closeEvent(QCloseEvent* event) override
    {
        if (m_ctrlTabMarshaller)
            m_ctrlTabMarshaller->RemoveWindow(this);
        OnClose(event);
        if (!m_ctrlTabMarshaller)
            return;
        if (!event->isAccepted())
            CMwiMarshaller::ClearLeaving();
        else if (!this->testAttribute(Qt::WA_DeleteOnClose))
            QMetaObject::invokeMethod(
                qApp, [] { CMwiMarshaller::ClearLeaving(); }, Qt::QueuedConnection);
    }

    // The close handling of the window class; accepting lets the window go.
    virtual void OnClose(QCloseEvent* event) { Base::closeEvent(event); }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            OnActivate(true);
        else if (event->type() == QEvent::WindowDeactivate)
            OnActivate(false);
        return Base::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == this && PreTranslateKey(*static_cast<QKeyEvent*>(event)))
                return true;
        }
        else if (type == QEvent::MouseButtonPress)
        {
            // A click is input too: the modifier state follows it, so an
            // activation by mouse sees Ctrl as it is.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == this)
            {
                const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
                platform::SetModifierKeyState(modifiers.testFlag(Qt::ControlModifier),
                                              modifiers.testFlag(Qt::ShiftModifier),
                                              modifiers.testFlag(Qt::AltModifier));
            }
        }
        return Base::eventFilter(watched, event);
    }

private:
    CMwiMarshaller* m_ctrlTabMarshaller;
};
