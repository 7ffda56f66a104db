#include "ui/hover/HoverComboListBox.h"

#include <cwctype>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/QtText.h"
#include "ui/controls/FontUtilities.h"
#include "ui/hover/HoverCombo.h"
#include "ui/controls/LogFontQt.h"

using gui::POINT;
using gui::RECT;

CHoverComboListBox::CHoverComboListBox()
{
    setMouseTracking(true);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

bool CHoverComboListBox::CreateList(CHoverCombo* owner, const RECT& rect, QWidget* parent, bool ownerDrawn)
{
    m_owner = owner;
    if (!parent)
        return false;
    SetStyle(gui::LBS_NOTIFY | gui::LBS_NOINTEGRALHEIGHT |
             (ownerDrawn ? gui::LBS_OWNERDRAWFIXED | gui::LBS_HASSTRINGS : 0));
    setParent(parent);
    setGeometry(gui::ToQRect(rect));
    gui::SetDlgCtrlID(this, 0);
    m_created = true;
    platform::LOGFONTW logFont;
    if (CreateDefaultDialogFont(m_font) && m_font.GetLogFont(logFont))
        setFont(QFontFromLogFont(logFont));
    return true;
}

int CHoverComboListBox::GetPreferredWidth()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < GetCount(); ++i)
    {
        std::wstring text = GetText(i);
        if (m_mode == kColourItems)
            text = text.substr(0, text.find(L'\t'));
        while (!text.empty() && std::iswspace(text.back()))
            text.pop_back();
        widest = std::max(widest, metrics.horizontalAdvance(gui::ToQString(text)));
    }
    const int itemHeight = GetItemHeight();
    return m_mode == kColourItems ? itemHeight + itemHeight / 2 + widest + 6 : widest + 6;
}

void CHoverComboListBox::DrawItem(gui::DRAWITEMSTRUCT& draw)
{
    if (!(GetStyle() & gui::LBS_OWNERDRAWFIXED))
        return gui::CListBox::DrawItem(draw);
    if (!m_owner)
        return;
    const std::wstring text = draw.itemID < 0 ? std::wstring() : GetText(draw.itemID);
    m_owner->DrawFace(*draw.painter, draw.rcItem, text, false, (draw.itemState & gui::ODS_SELECTED) != 0);
}

int CHoverComboListBox::MeasureItem() const
{
    if (!(GetStyle() & gui::LBS_OWNERDRAWFIXED))
        return gui::CListBox::MeasureItem();
    return QFontMetrics(font()).boundingRect(QStringLiteral("W")).height();
}

int CHoverComboListBox::CompareItem(const std::wstring&, const std::wstring&) const { return 0; }

void CHoverComboListBox::ChooseSelection()
{
    const int selected = GetCurSel();
    if (selected < 0)
        return;
    const std::wstring text = GetText(selected);
    ItemChosen(text);
    IndexChosen(selected);
}

void CHoverComboListBox::mouseMoveEvent(QMouseEvent* event)
{
    gui::CListBox::mouseMoveEvent(event);
    // The selection follows the pointer.
    const QPoint at = event->position().toPoint();
    const int under = ItemFromPoint(POINT{at.x(), at.y()});
    if (under >= 0 && viewport()->rect().contains(at) && under != GetCurSel())
        SetCurSel(under);
}

void CHoverComboListBox::mouseReleaseEvent(QMouseEvent* event)
{
    gui::CListBox::mouseReleaseEvent(event);
    // One choice per click, on the button's release.
    if (event->button() == Qt::LeftButton)
        ChooseSelection();
}

void CHoverComboListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return ChooseSelection();
    if (event->key() == Qt::Key_Escape)
        return Closed();
    gui::CListBox::keyPressEvent(event);
}

void CHoverComboListBox::focusOutEvent(QFocusEvent* event)
{
    gui::CListBox::focusOutEvent(event);
    Closed();
}
