#pragma once
// How an outside UI test tool reads an owner-drawn list box, whose items
// hold no text of their own.

#include <string>

namespace SilkTestSupport
{
class IOwnerDrawListBox
{
public:
    virtual ~IOwnerDrawListBox() = default;
    // The first item whose text equals the text exactly (case counts); -1
    // when none does or the list is empty.
    virtual int FindItem(const std::wstring& text) const = 0;
    // The text shown for an item.
    virtual void GetItemText(int index, std::wstring& text) const = 0;
};
}
