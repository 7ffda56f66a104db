#include "ui/lists/CheckListBoxEx.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "platform/windowing/Keyboard.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/SysColors.h"

struct CCheckListBoxEx2::CMeasure
{
    bool suspended = false;
    bool tabStopsSet = false;
    std::vector<int> tabStops;
    std::vector<int> widths;
    int widest = 0;
};

CCheckListBoxEx2::CCheckListBoxEx2(QWidget* parent) : gui::CCheckListBox(parent), m_measure(std::make_unique<CMeasure>())
{
}

CCheckListBoxEx2::~CCheckListBoxEx2() = default;

const std::vector<int>& CCheckListBoxEx2::GetItemWidths() const { return m_measure->widths; }

int CCheckListBoxEx2::GetWidest() const { return m_measure->widest; }

bool CCheckListBoxEx2::AddItem(const std::wstring& text, intptr_t data, int checked)
{
    const int index = AddString(text);
    if (index == gui::LB_ERR || index == gui::LB_ERRSPACE)
        return false;
    SetCheck(index, checked);
    SetItemData(index, data);
    return true;
}

uintptr_t CCheckListBoxEx2::GetCheckedDataMask() const
{
    uintptr_t mask = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetCheck(i) == 1)
            mask |= static_cast<uintptr_t>(GetItemData(i));
    return mask;
}

void CCheckListBoxEx2::EnableAll(bool enable)
{
    for (int i = 0; i < GetCount(); ++i)
        Enable(i, enable);
}

void CCheckListBoxEx2::SetCheckIfEnabled(int index, int check)
{
    if (!IsEnabled(index))
        return;
    SetCheck(index, check);
    InvalidateCheck(index);
}

void CCheckListBoxEx2::SuspendExtentUpdates() { m_measure->suspended = true; }

void CCheckListBoxEx2::ResumeExtentUpdates()
{
    m_measure->suspended = false;
    // Items added or deleted meanwhile were not measured: all are, now.
    MeasureAll();
}

int CCheckListBoxEx2::MeasureItem(const std::wstring& text) const
{
    int width;
    if (GetStyle() & gui::LBS_USETABSTOPS)
        width = gui::GetTabbedTextExtent(font(), text, m_measure->tabStopsSet ? m_measure->tabStops : std::vector<int>());
    else
        width = QFontMetrics(font()).horizontalAdvance(QString::fromStdWString(text));
    return width + kCheckAreaWidth;
}

void CCheckListBoxEx2::MeasureAll()
{
    m_measure->widths.clear();
    for (int i = 0; i < GetCount(); ++i)
        m_measure->widths.push_back(MeasureItem(GetText(i)));
    m_measure->widest = m_measure->widths.empty() ? 0 : *std::max_element(m_measure->widths.begin(), m_measure->widths.end());
    SetHorizontalExtent(m_measure->widest);
}

void CCheckListBoxEx2::AddWidth(int index)
{
    if (index == gui::LB_ERR || index == gui::LB_ERRSPACE || m_measure->suspended)
        return;
    const int width = MeasureItem(GetText(index));
    auto& widths = m_measure->widths;
    widths.insert(widths.begin() + std::min<size_t>(static_cast<size_t>(index), widths.size()), width);
    m_measure->widest = std::max(m_measure->widest, width);
    SetHorizontalExtent(m_measure->widest);
}

int CCheckListBoxEx2::AddString(const std::wstring& text)
{
    const int index = gui::CCheckListBox::AddString(text);
    AddWidth(index);
    return index;
}

int CCheckListBoxEx2::InsertString(int index, const std::wstring& text)
{
    const int inserted = gui::CCheckListBox::InsertString(index, text);
    AddWidth(inserted);
    return inserted;
}

int CCheckListBoxEx2::DeleteString(int index)
{
    const int result = gui::CCheckListBox::DeleteString(index);
    if (result == gui::LB_ERR || m_measure->suspended)
        return result;
    auto& widths = m_measure->widths;
    // A width the list never measured is not there to remove.
    if (index >= 0 && static_cast<size_t>(index) < widths.size())
    {
        const int removed = widths[static_cast<size_t>(index)];
        widths.erase(widths.begin() + index);
        if (removed == m_measure->widest)
            m_measure->widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    }
    SetHorizontalExtent(m_measure->widest);
    return result;
}

void CCheckListBoxEx2::ResetContent()
{
    gui::CCheckListBox::ResetContent();
    // No item is left, so no width.
    m_measure->widths.clear();
    m_measure->widest = 0;
    if (!m_measure->suspended)
        SetHorizontalExtent(0);
}

bool CCheckListBoxEx2::SetTabStops(const std::vector<int>& stops)
{
    if (!gui::CCheckListBox::SetTabStops(stops))
        return false;
    m_measure->tabStops.clear();
    m_measure->tabStopsSet = !stops.empty();
    const int letters =
        QFontMetrics(font()).horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int average = (letters / 26 + 1) / 2;
    for (int stop : stops)
        m_measure->tabStops.push_back((average * stop + 2) / 4);
    if (!m_measure->suspended)
        MeasureAll();
    return true;
}

int CCheckListBoxEx2::ToggleCheck(int index)
{
    const int check = GetCheck(index) == 0 ? 1 : 0;
    std::vector<int> considered;
    if (GetSel(index))
        GetSelItems(considered);
    else
        considered.push_back(index);
    for (int i : considered)
        if (IsEnabled(i))
        {
            SetCheck(i, check);
            InvalidateCheck(i);
        }
    if (parentWidget())
    {
        const std::vector<int32_t> indices(considered.begin(), considered.end());
        NMCLBCHECKCHANGE note;
        note.hdr.code = CLBN_CHECKCHANGE_NOTIFY;
        note.indices = indices.data();
        note.count = static_cast<int32_t>(indices.size());
        SendNotify(note.hdr);
    }
    return static_cast<int>(considered.size());
}

bool CCheckListBoxEx2::ClickCheckBox(gui::POINT point)
{
    const QRect client = viewport()->rect();
    for (int i = GetTopIndex(); i < GetCount(); ++i)
    {
        gui::RECT r;
        if (GetItemRect(i, r) == gui::LB_ERR || !client.contains(r.left, r.top))
            break;
        const gui::RECT box{r.left - 1, r.top - 1, r.left + 19, r.bottom - 1};
        const bool inside = point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
        const uint32_t style = GetCheckStyle();
        if (inside && IsEnabled(i) && style != gui::BS_CHECKBOX && style != gui::BS_3STATE)
        {
            ToggleCheck(i);
            gui::NotifyDialog(this, gui::CLBN_CHKCHANGE);
            return true;
        }
    }
    return false;
}

void CCheckListBoxEx2::OnLButtonDown(uint32_t keys, gui::POINT point)
{
    if (!ClickCheckBox(point))
        gui::CCheckListBox::OnLButtonDown(keys, point);
}

void CCheckListBoxEx2::OnLButtonDblClk(uint32_t keys, gui::POINT point)
{
    if (!ClickCheckBox(point))
        gui::CCheckListBox::OnLButtonDblClk(keys, point);
}

void CCheckListBoxEx2::OnKeyDown(int virtualKey)
{
    const int caret = GetCaretIndex();
    if (virtualKey == platform::VK_SPACE && caret >= 0 && IsEnabled(caret))
    {
        ToggleCheck(caret);
        gui::NotifyDialog(this, gui::CLBN_CHKCHANGE);
        return;
    }
    gui::CCheckListBox::OnKeyDown(virtualKey);
}

void CCheckListBoxEx2::DrawItem(gui::DRAWITEMSTRUCT& draw)
{
    if (draw.painter && (draw.itemAction & (gui::ODA_DRAWENTIRE | gui::ODA_SELECT)))
    {
        const gui::COLORREF edge =
            gui::GetSysColor((draw.itemState & gui::ODS_SELECTED) ? gui::COLOR_HIGHLIGHT : gui::COLOR_WINDOW);
        draw.painter->fillRect(QRect(draw.rcItem.left, draw.rcItem.top, 1, draw.rcItem.Height()),
                               QColor(gui::GetRValue(edge), gui::GetGValue(edge), gui::GetBValue(edge)));
        draw.rcItem.left += 1;
    }
    gui::CCheckListBox::DrawItem(draw);
}
