#include "ui/hover/HoverColourTearOffButton.h"

using gui::RECT;

CHoverColourTearOffButton::CHoverColourTearOffButton()
    : CHoverTearOffButton(std::make_unique<CColourBarHoverButton>())
{
}

CHoverColourTearOffButton::~CHoverColourTearOffButton() = default;

void CHoverColourTearOffButton::CreateChildren()
{
    CHoverTearOffButton::CreateChildren();
    if (m_main)
        m_main->Pressed.attach(this, &CHoverColourTearOffButton::OnColourBarClicked);
}

void CHoverColourTearOffButton::CreateTearOffWindow()
{
    auto* window = new CHoverColourTearOffWnd(GetColour());
    window->CreatePopup(RECT{0, 0, 180, 120}, this);
    window->SetTitle(m_title);
    window->Populate();
    window->ColourChosen.attach(this, &CHoverColourTearOffButton::OnColourChosen);
    ColourSignal.attach(window, &CHoverColourTearOffWnd::SetColour);
    SetTearOffWindow(window);
}

gui::COLORREF CHoverColourTearOffButton::GetColour() const { return m_main ? m_main->GetColour() : kNoColour; }

void CHoverColourTearOffButton::OnColourChosen(gui::COLORREF colour)
{
    if (m_main)
        m_main->SetColour(colour);
    update();
    if (m_main)
        m_main->update();
    ColourSignal(colour);
}

void CHoverColourTearOffButton::OnColourBarClicked()
{
    update();
    if (m_main)
        m_main->update();
    ColourSignal(GetColour());
}
