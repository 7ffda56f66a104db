#pragma once
// An entry of a check-list chooser: a text with a tick. The chooser shows the
// items' texts with their ticks and, when the user confirms, stores each
// item's tick into it and has the item apply it, item by item in list order
// (so an item's Apply sees its own new tick). Cancel touches no item.

#include <string>
#include <vector>

class CCheckListItem
{
public:
    explicit CCheckListItem(bool checked) : m_checked(checked) {}
    virtual ~CCheckListItem() = default;

    virtual std::wstring GetText() const = 0;
    virtual bool IsChecked() const { return m_checked; }
    virtual void SetChecked(bool checked) { m_checked = checked; }
    virtual void Apply() {}

private:
    bool m_checked;
};

// The modal check-list dialog, filled by the window layer; tests answer it.
class ICheckListChooser
{
public:
    virtual ~ICheckListChooser() = default;
    // Shows the items under the title; on OK stores and applies every
    // item's tick as described above and answers true; on Cancel answers
    // false. The items stay the caller's.
    virtual bool Choose(const std::wstring& title, const std::vector<CCheckListItem*>& items) = 0;
};
