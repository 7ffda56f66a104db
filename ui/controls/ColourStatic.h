#pragma once
// A static control that draws its text in a colour of its own, over its
// parent's background, placed by the static's styles; an icon static draws
// only its icon.

#include <QLabel>

#include "platform/gui/WinTypes.h"

class CColourStatic : public QLabel
{
public:
    explicit CColourStatic(QWidget* parent = nullptr);

    // Stores the colour; the caller repaints.
    void SetTextColour(gui::COLORREF colour) noexcept { m_textColour = colour; }
    gui::COLORREF GetTextColour() const noexcept { return m_textColour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    gui::COLORREF m_textColour = 0;
};
