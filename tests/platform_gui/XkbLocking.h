#pragma once
// Locks the keyboard of an X server as a user's keys would and reads the
// locks back as the program's lock source does, for the tests of the lock
// states read from the server.

#include <string>

namespace xkblocking
{
struct Locks
{
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// Sets Caps Lock and Num Lock of the display's core keyboard, then answers
// the three locks as the program's lock source reads them, over the same
// connection (a server left without clients resets its keyboard). False
// when the display cannot be opened.
bool SetAndReadLocks(const std::string& display, bool caps, bool num, Locks& read);
}
