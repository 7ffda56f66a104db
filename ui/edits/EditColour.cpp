#include "ui/edits/EditColour.h"
#include "platform/gui/Drawing.h"

#include <QPalette>

#include "platform/gui/SysColors.h"

CEditColour::CEditColour(QWidget* parent)
    : CEditColour(gui::GetSysColor(gui::COLOR_WINDOW), gui::GetSysColor(gui::COLOR_WINDOWTEXT), parent)
{
}

CEditColour::CEditColour(gui::COLORREF background, gui::COLORREF text, QWidget* parent)
    : gui::CLineEdit(parent), m_background(background), m_text(text),
      m_readOnlyBackground(gui::GetSysColor(gui::COLOR_BTNFACE)), m_readOnlyText(gui::GetSysColor(gui::COLOR_GRAYTEXT))
{
}

gui::COLORREF CEditColour::SetBackgroundColour(gui::COLORREF colour)
{
    std::swap(m_background, colour);
    update();
    return colour;
}

gui::COLORREF CEditColour::SetTextColour(gui::COLORREF colour)
{
    std::swap(m_text, colour);
    update();
    return colour;
}

gui::COLORREF CEditColour::SetReadOnlyBackgroundColour(gui::COLORREF colour)
{
    std::swap(m_readOnlyBackground, colour);
    update();
    return colour;
}

gui::COLORREF CEditColour::SetReadOnlyTextColour(gui::COLORREF colour)
{
    std::swap(m_readOnlyText, colour);
    update();
    return colour;
}

gui::COLORREF CEditColour::CtlColor(bool staticRequest, gui::COLORREF& textColour) const
{
    textColour = staticRequest ? m_readOnlyText : m_text;
    return staticRequest ? m_readOnlyBackground : m_background;
}

void CEditColour::paintEvent(QPaintEvent* event)
{
    gui::COLORREF text = 0;
    const gui::COLORREF background = CtlColor(IsShownReadOnly(), text);
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        colours.setColor(group, QPalette::Base, gui::ToQColor(background));
        colours.setColor(group, QPalette::Window, gui::ToQColor(background));
        colours.setColor(group, QPalette::Text, gui::ToQColor(text));
    }
    if (colours != palette())
        setPalette(colours);
    QLineEdit::paintEvent(event);
}
