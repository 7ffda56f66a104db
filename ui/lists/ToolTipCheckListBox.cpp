#include "ui/lists/ToolTipCheckListBox.h"

#include <QHelpEvent>
#include <QToolTip>

#include "platform/gui/QtText.h"

CToolTipCheckListBox::CToolTipCheckListBox(QWidget* parent) : CCheckListBoxEx2(parent) {}

void CToolTipCheckListBox::PreSubclassWindow() { m_toolTips = true; }

bool CToolTipCheckListBox::AddItem(const std::wstring& text, intptr_t data, int check, bool disabled,
                                   const wchar_t* toolTip)
{
    if (!CCheckListBoxEx2::AddItem(text, data, check) || GetCount() == 0)
        return false;
    const int index = GetCount() - 1;
    if (toolTip)
        m_texts[index] = toolTip;
    if (disabled)
        Enable(index, false);
    return true;
}

int CToolTipCheckListBox::OnToolHitTest(gui::POINT point, TOOLINFO& info) const
{
    bool outside = true;
    const int index = ItemFromPoint(point, outside);
    if (outside || index < 0)
        return -1;
    GetItemRect(index, info.rect);
    info.uId = index;
    info.hwnd = const_cast<CToolTipCheckListBox*>(this);
    info.textCallback = true;
    return index;
}

bool CToolTipCheckListBox::OnNeedText(intptr_t toolId, wchar_t (&buffer)[kTextBuffer]) const
{
    auto found = m_texts.find(static_cast<int>(toolId));
    if (found == m_texts.end() || found->second.empty())
        return false;
    const size_t length = std::min(found->second.size(), kTextBuffer - 1);
    found->second.copy(buffer, length);
    buffer[length] = L'\0';
    return true;
}

bool CToolTipCheckListBox::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !m_toolTips)
        return CCheckListBoxEx2::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    TOOLINFO info;
    wchar_t buffer[kTextBuffer];
    const int tool = OnToolHitTest(gui::POINT{help->pos().x(), help->pos().y()}, info);
    if (tool < 0 || !OnNeedText(info.uId, buffer))
    {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const QRect area(info.rect.left, info.rect.top, info.rect.Width(), info.rect.Height());
    QToolTip::showText(help->globalPos(), QString::fromWCharArray(buffer), viewport(), area);
    return true;
}

int ComboAddString(gui::CComboBox& combo, const std::wstring& text) { return combo.AddString(text); }

int ComboSelectString(gui::CComboBox& combo, const std::wstring& text) { return combo.SelectString(-1, text); }

bool ComboGetSelectedText(const gui::CComboBox& combo, std::wstring& text)
{
    const int selected = combo.GetCurSel();
    if (selected >= 0)
        text = combo.GetLBText(selected);
    return !text.empty();
}
