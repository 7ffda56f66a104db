#pragma once
// The single-line edit control of the window code over Qt's line edit, as
// code without Qt sees edit controls (platform::IEditControl): text,
// selection in characters, replacing the selection, the read-only style and
// the control's own undo. Derived edits take part in the control's work as on
// the platform:
// - a key that types a character (and Backspace) goes to OnChar first; a key
//   it handles never reaches the control;
// - every change of the text, typed, pasted, cut, undone or set by the
//   program, reaches OnUpdate and OnChange at once, before the call that made
//   it returns, and then the dialog hears EN_CHANGE;
// - a key or the left mouse button going up reaches OnKeyUp or OnLButtonUp
//   before the control's own handling.
// Editing keys (arrows, Home, End, Delete) and the clipboard and undo
// shortcuts are the control's own; their changes come through OnChange.

#include <string>

#include <QLineEdit>

#include "platform/windowing/EditControl.h"

namespace gui
{
class CLineEdit : public QLineEdit, public platform::IEditControl
{
public:
    explicit CLineEdit(QWidget* parent = nullptr);

    std::wstring GetText() const override;
    // The caret goes to the start.
    void SetText(const std::wstring& text) override;
    void GetSel(int& start, int& end) const override;
    // A start of -1 takes the selection away; an end of -1 reaches the end of
    // the text; the caret goes to end.
    void SetSel(int start, int end) override;
    void ReplaceSel(const std::wstring& text) override;
    void ScrollCaret() override;
    bool IsReadOnly() const override { return isReadOnly(); }
    bool Undo() override;

protected:
    // A typed character; true when the edit handled it.
    virtual bool OnChar(wchar_t /*key*/, unsigned /*repeat*/) { return false; }
    // The text changed.
    virtual void OnUpdate() {}
    virtual void OnChange() {}
    virtual void OnKeyUp() {}
    virtual void OnLButtonUp() {}

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TextChanged();

    // Set while SetText changes the text: its change is reported once the
    // caret is where the platform puts it.
    bool m_settingText = false;
};
}
