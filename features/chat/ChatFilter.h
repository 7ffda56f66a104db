#pragma once
// What a room window lets through of its messages. Each filter makes its own
// editor, a nested dialog in the room window.

#include <memory>

namespace nsChat
{
class CChatMessage;
class CChatFilterGUI;

class CChatFilter
{
public:
    virtual ~CChatFilter() = default;
    virtual bool Matches(const CChatMessage& message) const = 0;
    // A new editor of this filter, the caller's.
    virtual std::unique_ptr<CChatFilterGUI> CreateEditor() = 0;
};
}
