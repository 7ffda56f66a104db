#pragma once
// In place of a single-line edit control's messages: its text, its selection
// (start and end in characters), replacing the selection, scrolling the caret
// into view, the read-only style and the control's own undo. Every change of
// the text, by the program or by the user, reaches the owner's change
// handlers at once, before the call that made it returns, as the platform's
// edit controls report it. The GUI layer implements it over its line edits;
// tests over a plain string.

#include <string>
#include <utility>

namespace platform
{
class IEditControl
{
public:
    virtual ~IEditControl() = default;

    virtual std::wstring GetText() const = 0;
    // Replaces the text; the caret goes to the start.
    virtual void SetText(const std::wstring& text) = 0;
    virtual void GetSel(int& start, int& end) const = 0;
    // An end of -1 reaches the end of the text, so (0, -1) selects all;
    // positions beyond the text are taken as its end.
    virtual void SetSel(int start, int end) = 0;
    // Replaces the selection; the caret goes after the new text.
    virtual void ReplaceSel(const std::wstring& text) = 0;
    virtual void ScrollCaret() = 0;
    virtual bool IsReadOnly() const = 0;
    // The control's own undo of its last change.
    virtual bool Undo() = 0;
};

// Runs change and then puts the control's selection back as it was before,
// scrolled into view (a spin button's click that must not move it). Without
// a control only change runs.
template <typename Change> void KeepingSelection(IEditControl* control, Change&& change)
{
    int start = 0, end = 0;
    if (control)
        control->GetSel(start, end);
    std::forward<Change>(change)();
    if (!control)
        return;
    control->SetSel(start, end);
    control->ScrollCaret();
}
}
