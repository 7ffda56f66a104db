#include "trading/priceentry/ColouredComboBox.h"

#include "platform/gui/Drawing.h"

#include <QPainter>

CColouredComboBox::CColouredComboBox(QWidget* parent) : gui::CComboBox(parent) { SetOwnerDraw(true, true); }

CColouredComboBox::~CColouredComboBox() = default;

int CColouredComboBox::AddItem(const std::wstring& text, gui::COLORREF colour)
{
    m_colours.emplace(text, colour);
    return AddString(text);
}

gui::COLORREF CColouredComboBox::GetTextColour(const std::wstring& text) const
{
    const auto found = m_colours.find(text);
    return found == m_colours.end() ? gui::RGB(0, 0, 0) : found->second;
}

void CColouredComboBox::DrawItem(gui::DRAWITEMSTRUCT& draw)
{
    if (draw.itemID < 0 || !draw.painter)
        return;
    QPainter& painter = *draw.painter;
    const gui::RECT item{draw.rcItem.left + 1, draw.rcItem.top + 1, draw.rcItem.right - 1, draw.rcItem.bottom - 1};
    if (draw.itemAction & gui::ODA_DRAWENTIRE)
    {
        const std::wstring text = GetLBText(draw.itemID);
        gui::FillSolidRect(painter, item, gui::RGB(255, 255, 255));
        const QPen previous = painter.pen();
        painter.setPen(gui::ToQColor(GetTextColour(text)));
        const gui::RECT inner{item.left + 1, item.top + 1, item.right - 1, item.bottom - 1};
        gui::DrawText(painter, text, inner, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_LEFT | gui::DT_NOPREFIX);
        painter.setPen(previous);
    }
    if (draw.itemAction & (gui::ODA_DRAWENTIRE | gui::ODA_SELECT))
        gui::FrameRect(painter, item,
                       (draw.itemState & gui::ODS_SELECTED) ? gui::RGB(0, 0, 0) : gui::RGB(255, 255, 255));
}

void CColouredComboBox::DeleteItem(gui::DELETEITEMSTRUCT& item)
{
    const std::wstring text = GetLBText(item.itemID);
    if (!text.empty())
        m_colours.erase(text);
}
