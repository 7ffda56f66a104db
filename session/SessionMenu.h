#pragma once
// A context menu as the session fills it: entries by command id, each
// enabled (0) or greyed (4), with a text when the entry sets one, for
// entries of a submenu the command under which they are placed and their
// place in it, and the value bound to the command when it has one (a price
// entry's order id). The resource library's menus give the ids.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Zentry::ServerConnection
{
struct CSessionMenuEntry
{
    enum : uint32_t
    {
        Enabled = 0,
        Disabled = 4,
    };

    uint32_t state = Enabled;
    std::optional<std::wstring> text;
    // The submenu's command and the place in it; 0 for the menu itself.
    uint32_t parent = 0;
    uint32_t position = 0;
    std::optional<uint32_t> value;

    bool operator==(const CSessionMenuEntry&) const = default;
};

using CSessionMenu = std::map<uint32_t, CSessionMenuEntry>;
}
