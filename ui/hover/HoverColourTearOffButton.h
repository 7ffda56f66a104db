#pragma once
// The colour picker of the hover bar: a tear-off button whose main button is
// a colour bar showing the current colour and whose palette is the colour
// palette. A click on the colour bar applies the current colour again;
// choosing a colour in the palette makes it the current colour. Either way
// ColourSignal fires with the colour to apply.

#include <string>

#include "ui/hover/HoverTearOffButton.h"

class CHoverColourTearOffButton : public CHoverTearOffButton
{
public:
    // Stands for no colour where there is no colour bar.
    static constexpr gui::COLORREF kNoColour = 0xDEADBEEF;

    CHoverColourTearOffButton();
    ~CHoverColourTearOffButton() override;

    void CreateChildren() override;
    void CreateTearOffWindow() override;

    gui::COLORREF GetColour() const;
    void SetTitle(const std::wstring& title) { m_title = title; }
    const std::wstring& GetTitle() const { return m_title; }

    // Slot: the palette's choice becomes the current colour.
    void OnColourChosen(gui::COLORREF colour);
    // Slot: the colour bar was clicked.
    void OnColourBarClicked();

    sigslot::signal1<gui::COLORREF> ColourSignal;

private:
    std::wstring m_title;
};
