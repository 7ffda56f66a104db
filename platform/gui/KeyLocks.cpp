#include "platform/gui/KeyLocks.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>

namespace gui
{
bool CXkbKeyLocks::IsLockOn(uint32_t virtualKey) const
{
    if (!m_display)
        return false;
    const char* name = nullptr;
    switch (virtualKey)
    {
    case platform::VK_CAPITAL: name = "Caps Lock"; break;
    case platform::VK_NUMLOCK: name = "Num Lock"; break;
    case platform::VK_SCROLL: name = "Scroll Lock"; break;
    default: return false;
    }
    // An existing atom only: a server that never named the indicator has none.
    const Atom indicator = XInternAtom(m_display, name, True);
    Bool on = False;
    return indicator != None &&
           XkbGetNamedIndicator(m_display, indicator, nullptr, &on, nullptr, nullptr) && on;
}

void UseKeyLocksOfX11()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;
    static CXkbKeyLocks locks(nullptr);
    locks = CXkbKeyLocks(x11->display());
    platform::SetKeyLockSource(&locks);
}
}
