#pragma once
// An edit with its own colours for the editable and the read-only state
// (read-only or disabled); by default those of the system colours, taken
// from the palette.

#include "platform/gui/LineEdit.h"
#include "platform/gui/WinTypes.h"

class CEditColour : public gui::CLineEdit
{
public:
    explicit CEditColour(QWidget* parent = nullptr);
    CEditColour(gui::COLORREF background, gui::COLORREF text, QWidget* parent = nullptr);

    // Each stores the colour, answers the previous one and repaints.
    gui::COLORREF SetBackgroundColour(gui::COLORREF colour);
    gui::COLORREF SetTextColour(gui::COLORREF colour);
    gui::COLORREF SetReadOnlyBackgroundColour(gui::COLORREF colour);
    gui::COLORREF SetReadOnlyTextColour(gui::COLORREF colour);

    // The colours of a paint request: the static request (made while the
    // edit is read-only or disabled) gets the read-only pair, every other the
    // edit pair. Answers the background (the brush).
    gui::COLORREF CtlColor(bool staticRequest, gui::COLORREF& textColour) const;
    bool IsShownReadOnly() const { return isReadOnly() || !isEnabled(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    gui::COLORREF m_background;
    gui::COLORREF m_text;
    gui::COLORREF m_readOnlyBackground;
    gui::COLORREF m_readOnlyText;
};
