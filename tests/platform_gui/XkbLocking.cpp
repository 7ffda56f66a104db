#include "tests/platform_gui/XkbLocking.h"

#include <X11/XKBlib.h>

#include "platform/gui/KeyLocks.h"

namespace xkblocking
{
bool SetAndReadLocks(const std::string& display, bool caps, bool num, Locks& read)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return false;
    // Num Lock is the modifier the server's keymap binds to the Num_Lock key.
    const unsigned numMask = XkbKeysymToModifiers(connection, XStringToKeysym("Num_Lock"));
    const unsigned affected = LockMask | numMask;
    const unsigned values = (caps ? LockMask : 0u) | (num ? numMask : 0u);
    const bool done = XkbLockModifiers(connection, XkbUseCoreKbd, affected, values);
    XSync(connection, False);
    const gui::CXkbKeyLocks locks(connection);
    read.caps = locks.IsLockOn(platform::VK_CAPITAL);
    read.num = locks.IsLockOn(platform::VK_NUMLOCK);
    read.scroll = locks.IsLockOn(platform::VK_SCROLL);
    XCloseDisplay(connection);
    return done;
}
}
