#include "ui/hover/HoverCombo.h"

#include <cwctype>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include "platform/windowing/Keyboard.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/KeyTable.h"
#include "platform/windowing/SysColours.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/HoverComboListBox.h"
#include "ui/hover/HoverComboPopupWnd.h"
#include "ui/hover/HoverDropDown.h"
#include "ui/hover/HoverEdit.h"

using gui::POINT;
using gui::RECT;

std::wstring ParseColourItemName(const std::wstring& text) { return text.substr(0, text.find(L'\t')); }

gui::COLORREF ParseColourItemColour(const std::wstring& text)
{
    const gui::COLORREF red = gui::RGB(255, 0, 0);
    const size_t tab = text.find(L'\t');
    std::wstring colour = tab == std::wstring::npos ? text : text.substr(tab + 1);
    size_t first = 0;
    while (first < colour.size() && std::iswspace(colour[first]))
        ++first;
    size_t last = colour.size();
    while (last > first && std::iswspace(colour[last - 1]))
        --last;
    colour = colour.substr(first, last - first);
    if (colour.empty() || colour[0] != L'#')
        return red;
    // The digits after "#", read as a hexadecimal number; a "#" with none is
    // as malformed as no "#".
    uint32_t value = 0;
    size_t digits = 0;
    for (size_t i = 1; i < colour.size(); ++i, ++digits)
    {
        const wchar_t c = colour[i];
        uint32_t digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<uint32_t>(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = static_cast<uint32_t>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F')
            digit = static_cast<uint32_t>(c - L'A' + 10);
        else
            break;
        value = value << 4 | digit;
    }
    if (digits == 0)
        return red;
    return gui::RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

CHoverCombo::CHoverCombo() : m_clock(&platform::GetSystemMonotonicClock())
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CHoverCombo::~CHoverCombo()
{
    // The list is the pop-up's child: it goes before the pop-up.
    m_button.reset();
    m_edit.reset();
    m_list.reset();
    m_popup.reset();
}

void CHoverCombo::CreateChildren()
{
    m_edit = std::make_unique<CHoverEdit>();
    m_list = std::make_unique<CHoverComboListBox>();
    m_popup = std::make_unique<CHoverComboPopupWnd>();
    m_button = std::make_unique<CDropDownHoverButton>();
}

bool CHoverCombo::Create(const RECT& rect, QWidget* parent, unsigned id)
{
    CreateChildren();
    bool created = parent != nullptr;
    if (created)
    {
        setParent(parent);
        setGeometry(gui::ToQRect(rect));
        gui::SetDlgCtrlID(this, static_cast<int>(id));
        setWindowTitle(QStringLiteral("Hover Combo"));
        m_created = true;
        show();
        created = m_edit->Create(rect, this, id);
    }
    if (created)
        created = m_popup->CreatePopup(rect, this);
    if (created)
    {
        created = m_list->CreateList(this, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, m_popup.get(),
                                     (m_style & kOwnerDrawnList) != 0);
        m_popup->SetContent(m_list.get());
    }
    if (created)
    {
        OnListCreated();
        created = m_button->Create(rect, this, id);
        m_button->AddFlags(CHoverButton::kPressOnDown);
    }
    if (created)
    {
        LayoutParts(width(), height());
        m_button->PointerEntered.attach(this, &CHoverCombo::OnButtonEnter);
        m_button->PointerLeft.attach(this, &CHoverCombo::OnButtonLeave);
        m_edit->SetHoverNotifications(true);
        m_edit->PointerEntered.attach(this, &CHoverCombo::OnEditEnter);
        m_edit->PointerLeft.attach(this, &CHoverCombo::OnEditLeave);
        m_button->Pressed.attach(this, &CHoverCombo::DropDown);
        m_list->Closed.attach(this, &CHoverCombo::OnListClosed);
        m_list->ItemChosen.attach(this, &CHoverCombo::SelectString);
    }
    SetStyle(m_style);
    return created;
}

void CHoverCombo::SetComboFont(const QFont* font, bool redraw)
{
    setFont(font ? *font : QFont());
    if (m_edit)
        m_edit->setFont(font ? *font : QFont());
    if (redraw)
        update();
}

void CHoverCombo::SetStyle(uint32_t style)
{
    if (m_list)
        m_list->SetMode(CHoverComboListBox::kPlainItems);
    if (style & kCheckBox)
        style |= kDropList;
    if (style & kColourItems)
    {
        style |= kDropList;
        if (m_list)
            m_list->SetMode(CHoverComboListBox::kColourItems);
    }
    if (style & kOwnerDrawnList)
        style |= kDropList;
    m_style = style;
    if (m_button && m_button->IsCreated())
    {
        if (style & kAlwaysFramed)
            m_button->AddFlags(CHoverButton::kAlwaysRaised);
        else
            m_button->RemoveFlags(CHoverButton::kAlwaysRaised);
        m_button->update();
    }
    if (m_edit && m_edit->IsCreated())
        m_edit->setVisible(!(style & kDropList));
    update();
}

void CHoverCombo::SetText(const std::wstring& text)
{
    if (!m_edit || !m_button || !m_edit->IsCreated() || !m_button->IsCreated())
        return;
    m_edit->SetText(text);
    if (m_popup && m_popup->IsCreated())
        m_popup->hide();
    m_button->SetPressedLook(false, true);
    SelectionChanged(text);
    if (m_style & kDropList)
        update();
}

std::wstring CHoverCombo::GetText() const { return m_edit ? m_edit->GetText() : std::wstring(); }

void CHoverCombo::SelectString(const std::wstring& text)
{
    // The text may be the list's own item: the list changes under it.
    const std::wstring chosen = text;
    SetText(chosen);
    setFocus();
    if (m_edit)
    {
        m_edit->SetSel(0, -1);
        m_edit->ScrollCaret();
    }
}

int CHoverCombo::SetCurSel(int index)
{
    if (!m_list)
        return -1;
    SetText(m_list->GetText(index));
    return m_list->SetCurSel(index);
}

int CHoverCombo::GetCurSel() const { return m_list ? m_list->GetCurSel() : -1; }

std::wstring CHoverCombo::GetItemText(int index) const { return m_list ? m_list->GetText(index) : std::wstring(); }

int CHoverCombo::AddString(const std::wstring& text) { return m_list ? m_list->AddString(text) : -1; }

int CHoverCombo::FindString(const std::wstring& text) const { return m_list ? m_list->FindString(0, text) : -1; }

int CHoverCombo::SetItemData(int index, intptr_t data) { return m_list ? m_list->SetItemData(index, data) : -1; }

intptr_t CHoverCombo::GetItemData(int index) const { return m_list ? m_list->GetItemData(index) : -1; }

void CHoverCombo::ResetContent()
{
    if (m_list)
        m_list->ResetContent();
}

int CHoverCombo::GetListWidth() const
{
    if (!m_list || (m_style & kFixedListWidth))
        return m_listWidth;
    return m_list->GetPreferredWidth();
}

bool CHoverCombo::IsTicked() const { return m_list && m_list->FindString(0, GetText()) > 0; }

bool CHoverCombo::IsListShown() const { return m_list && m_list->isVisible(); }

uint32_t CHoverCombo::Now() const { return platform::GetTickCount(*m_clock); }

void CHoverCombo::DropDown()
{
    const uint32_t now = Now();
    if (now - m_lastClose < kReopenGuardMs)
    {
        // The press that closed the list must not open it again.
        m_lastClose = now;
        return;
    }
    if (!m_list || !m_list->IsCreated())
        return;
    if (IsListShown())
    {
        m_popup->hide();
        m_button->SetPressedLook(false, true);
        return;
    }
    QWidget* anchorWindow = m_edit && m_edit->IsCreated() ? static_cast<QWidget*>(m_edit.get()) : this;
    const QPoint topLeft = anchorWindow->mapToGlobal(QPoint(0, 0));
    const RECT anchor{topLeft.x(), topLeft.y(), topLeft.x() + anchorWindow->width(),
                      topLeft.y() + anchorWindow->height()};
    const int listHeight = ComboDropDownHeight(m_listHeight, m_list->GetCount(), m_list->GetItemHeight());
    const RECT placed =
        PlaceComboDropDown(anchor, GetListWidth(), listHeight, width(), (m_style & kFlat) != 0, GetDropDownLimits());
    m_popup->setGeometry(gui::ToQRect(placed));
    m_popup->show();
    m_list->show();
    m_list->setFocus();
    m_button->SetPressedLook(true, true);
}

void CHoverCombo::OnListClosed()
{
    if (m_list)
        m_list->hide();
    if (m_popup)
        m_popup->hide();
    if (m_button)
        m_button->SetPressedLook(false, true);
    m_lastClose = Now();
    update();
}

void CHoverCombo::OnEditEnter()
{
    m_editHot = true;
    m_button->SetHot(true);
    m_button->update();
    update();
}

void CHoverCombo::OnEditLeave()
{
    m_editHot = false;
    m_button->SetHot(false);
    m_button->update();
    update();
}

void CHoverCombo::OnButtonEnter()
{
    m_buttonHot = true;
    update();
}

void CHoverCombo::OnButtonLeave()
{
    m_buttonHot = false;
    update();
}

void CHoverCombo::LayoutParts(int w, int h)
{
    const bool edit = m_edit && m_edit->IsCreated();
    const bool button = m_button && m_button->IsCreated();
    if (m_style & kFlat)
    {
        if (edit)
            m_edit->setGeometry(0, 0, w - 10, h);
        if (button)
            m_button->setGeometry(w - 10, 0, 10, h);
        return;
    }
    if (edit)
        m_edit->setGeometry(2, 3, w - 15, h - 6);
    if (button)
        m_button->setGeometry(w - 12, 3, 10, h - 6);
}

void CHoverCombo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutParts(width(), height());
}

void CHoverCombo::paintEvent(QPaintEvent*)
{
    using namespace gui;
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const COLORREF face = platform::GetSysColor(platform::COLOR_BTNFACE);
    FillSolidRect(painter, RECT{0, 0, w, 1}, face);
    FillSolidRect(painter, RECT{0, h - 1, w, h}, face);
    if (m_style & kFlat)
    {
        const int right = m_button && m_button->IsCreated() ? m_button->x() : w;
        DrawFace(painter, RECT{0, 0, right, h}, GetText(), true, false);
        return;
    }
    const RECT frame{0, 1, w, h - 1};
    const RECT inner = DeflateRect(frame, 1, 1);
    if (m_editHot || m_buttonHot || IsListShown() || (m_style & kAlwaysFramed))
    {
        Draw3dRect(painter, frame, platform::GetSysColor(platform::COLOR_BTNSHADOW), platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
        FillSolidRect(painter, inner, face);
    }
    else
    {
        FrameRect(painter, frame, face);
        FillSolidRect(painter, inner, platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
    }
}

void CHoverCombo::DrawFace(QPainter& painter, const RECT& r, const std::wstring& text, bool focusedLook,
                           bool selected)
{
    using namespace gui;
    if (!(m_style & kDropList))
    {
        FillSolidRect(painter, r, platform::GetSysColor(platform::COLOR_BTNFACE));
        return;
    }
    painter.save();
    const bool marked = selected || (focusedLook && m_focused);
    const COLORREF pen = platform::GetSysColor(marked ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_WINDOWTEXT);
    const int h = r.bottom - r.top;
    std::wstring shown = text;
    RECT textRect = r;
    if (m_style & kColourItems)
    {
        const RECT swatch = DeflateRect(RECT{r.left, r.top, h + h / 2, r.bottom}, 1, 1);
        textRect.left = h + h / 2 + 2;
        shown = ParseColourItemName(text);
        FrameRect(painter, swatch, pen);
        FillSolidRect(painter, DeflateRect(swatch, 1, 1), ParseColourItemColour(text));
        painter.setClipRegion(QRegion(ToQRect(r)).subtracted(QRegion(ToQRect(swatch))));
    }
    FillSolidRect(painter, r, platform::GetSysColor(marked ? platform::COLOR_HIGHLIGHT : platform::COLOR_WINDOW));
    if (m_style & kCheckBox)
    {
        const RECT box = DeflateRect(RECT{r.left, r.top, h, r.bottom}, 1, 1);
        textRect.left = h + h / 2;
        FrameRect(painter, box, pen);
        if (m_style & kDoubleFrame)
            FrameRect(painter, DeflateRect(box, 1, 1), pen);
        if (IsTicked())
        {
            painter.setRenderHint(QPainter::Antialiasing, false);
            QPen line(ToQColor(pen));
            line.setWidth((m_style & kCrossMark) ? 0 : 2);
            painter.setPen(line);
            if (m_style & kCrossMark)
            {
                painter.drawLine(box.left, box.top, box.right - 1, box.bottom - 1);
                painter.drawLine(box.right - 1, box.top, box.left, box.bottom - 1);
            }
            else
            {
                const int bw = box.right - box.left + 2;
                const int q = bw / 4;
                const QPoint tick[] = {QPoint(box.left + q, box.bottom - 2 * q - 1 + bw / 8),
                                       QPoint(box.left + 2 * q, box.bottom - q - 1 + bw / 8),
                                       QPoint(box.right - 1 + q, box.top + bw / 8)};
                painter.drawPolyline(tick, 3);
            }
        }
    }
    painter.setPen(ToQColor(platform::GetSysColor(marked ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_WINDOWTEXT)));
    if (m_edit)
        painter.setFont(m_edit->font());
    DrawText(painter, shown, textRect, DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS);
    painter.restore();
}

void CHoverCombo::Toggle()
{
    const int found = m_list->FindString(0, GetText());
    m_list->SetCurSel(found <= 0 ? 1 : 0);
    SelectString(m_list->GetText(m_list->GetCurSel()));
}

void CHoverCombo::SelectAndShow(int index)
{
    m_list->SetCurSel(index);
    SelectString(m_list->GetText(index));
}

void CHoverCombo::OnLButtonDown(POINT point)
{
    if (m_style & kDropList)
    {
        setFocus();
        DropDown();
    }
    if ((m_style & kCheckBox) && m_list && point.x >= 0 && point.y >= 0 && point.x < height() && point.y < height())
        Toggle();
}

void CHoverCombo::OnLButtonDblClk(POINT)
{
    if (m_style & kDropList)
        DropDown();
}

bool CHoverCombo::OnKeyDown(uint32_t virtualKey)
{
    using namespace platform;
    if (!(m_style & kDropList))
        return false;
    const int count = m_list ? m_list->GetCount() : 0;
    switch (virtualKey)
    {
    case VK_RETURN: DropDown(); return true;
    case VK_SPACE:
        if ((m_style & kCheckBox) && m_list)
            Toggle();
        return true;
    case VK_UP:
    case VK_PRIOR:
    case VK_DOWN:
    case VK_NEXT:
    {
        if (!m_list)
            return true;
        const int found = m_list->FindString(0, GetText());
        if (found >= 0)
            m_list->SetCurSel(found);
        const int current = m_list->GetCurSel();
        const bool up = virtualKey == VK_UP || virtualKey == VK_PRIOR;
        if (up && count > 1 && current > 0)
            SelectAndShow(current - 1);
        else if (!up && count > 1 && current < count - 1)
            SelectAndShow(current + 1);
        return true;
    }
    case VK_END:
        if (count >= 1)
            SelectAndShow(count - 1);
        return true;
    case VK_HOME:
        if (count >= 1)
            SelectAndShow(0);
        return true;
    default: return false;
    }
}

void CHoverCombo::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    if (m_style & kDropList)
        update();
    else if (m_edit && m_edit->IsCreated())
        m_edit->setFocus();
}

void CHoverCombo::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_focused = false;
    if (m_style & kDropList)
        update();
}

void CHoverCombo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        const QPoint at = event->position().toPoint();
        OnLButtonDown(POINT{at.x(), at.y()});
    }
    QWidget::mousePressEvent(event);
}

void CHoverCombo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        const QPoint at = event->position().toPoint();
        OnLButtonDblClk(POINT{at.x(), at.y()});
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CHoverCombo::keyPressEvent(QKeyEvent* event)
{
    gui::SetKeyStateFrom(*event);
    if (!OnKeyDown(gui::TranslateKeyEvent(*event).virtualKey))
        QWidget::keyPressEvent(event);
}
