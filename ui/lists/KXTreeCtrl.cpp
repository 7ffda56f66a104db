#include "ui/lists/KXTreeCtrl.h"
#include "platform/gui/Drawing.h"

#include <algorithm>
#include <vector>

#include <QPainter>

#include "platform/windowing/Keyboard.h"

#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "platform/gui/SysColors.h"
#include "ui/controls/LogFontQt.h"
#include "ui/lists/TreeStateArchive.h"

using gui::HTREEITEM;

namespace
{

bool IsInSubtree(HTREEITEM item, HTREEITEM root)
{
    for (HTREEITEM i = item; i; i = i->parent())
        if (i == root)
            return true;
    return false;
}
}

gui::COLORREF CKXTreeCtrl::CSystemItemColour::GetColour() const { return gui::GetSysColor(m_index); }

CKXTreeCtrl::CKXTreeCtrl(QWidget* parent) : gui::CTreeCtrl(parent) {}

CKXTreeCtrl::~CKXTreeCtrl()
{
    // The base's destructor cannot reach this class any more.
    CKXTreeCtrl::OnDestroy();
}

void CKXTreeCtrl::OnDestroy()
{
    // The tree owns the image lists set on it.
    for (int which : {gui::TVSIL_NORMAL, gui::TVSIL_STATE})
        if (gui::CImageList* list = GetImageList(which))
        {
            SetImageList(nullptr, which);
            list->DeleteImageList();
        }
}

void CKXTreeCtrl::SetStyleFlags(uint32_t flags)
{
    if ((flags & kMultiSelect) != (m_flags & kMultiSelect))
        SelectItem(GetSelectedItem(), true, true);
    m_flags = flags & ~kBusy;
}

bool CKXTreeCtrl::IsItemSelected(HTREEITEM item) const
{
    return (GetItemState(item, gui::TVIS_SELECTED) & gui::TVIS_SELECTED) != 0;
}

HTREEITEM CKXTreeCtrl::GetNextItem(HTREEITEM item, uint32_t code) const
{
    if (code != kNextDepthFirst)
        return gui::CTreeCtrl::GetNextItem(item, code);
    if (!item)
        return nullptr;
    if (ItemHasChildren(item))
        return GetChildItem(item);
    for (HTREEITEM i = item; i; i = GetParentItem(i))
        if (HTREEITEM next = GetNextSiblingItem(i))
            return next;
    return nullptr;
}

void CKXTreeCtrl::EmitNotify(gui::NMHDR& header)
{
    header.hwndFrom = this;
    header.idFrom = GetDlgCtrlId();
    if (parentWidget())
        emit Notify(&header);
}

void CKXTreeCtrl::NotifySelChanged(HTREEITEM item, bool selected)
{
    gui::NMTREEVIEW note;
    note.hdr.code = gui::TVN_SELCHANGEDW;
    note.action = 0;
    constexpr uint32_t mask = gui::TVIF_HANDLE | gui::TVIF_STATE | gui::TVIF_PARAM;
    const uint32_t state = GetItemState(item, 0xFFFFFFFFu);
    gui::TVITEM withItem{mask, item, state, 0, GetItemData(item)};
    gui::TVITEM without{mask, nullptr, state, 0, 0};
    note.itemNew = selected ? withItem : without;
    note.itemOld = selected ? without : withItem;
    EmitNotify(note.hdr);
}

void CKXTreeCtrl::NotifyCheckChanged(HTREEITEM item, bool checked)
{
    NMTVCHECKCHANGE note;
    note.hdr.code = TVN_CHECKCHANGE;
    note.hItem = item;
    note.checked = checked ? 1 : 0;
    EmitNotify(note.hdr);
}

void CKXTreeCtrl::SelectItem(HTREEITEM item, bool select, bool exclusive)
{
    if (!IsMultiSelect())
    {
        Select(select ? item : nullptr, gui::TVGN_CARET);
        return;
    }
    if (!item)
    {
        if (!exclusive)
            return;
        select = false;
    }
    HTREEITEM caret = nullptr;
    if (exclusive)
    {
        ClearSelection();
        if (!select)
            return;
    }
    else
    {
        m_selection.remove(item);
        caret = GetSelectedItem();
    }
    const bool outermost = (m_flags & kBusy) == 0;
    m_flags |= kBusy;
    if (select)
    {
        if (item != caret)
        {
            Select(item, gui::TVGN_CARET);
            // The control took the selected state from the old caret.
            for (HTREEITEM selected : m_selection)
                SetItemState(selected, gui::TVIS_SELECTED, gui::TVIS_SELECTED);
        }
        m_selection.push_front(item);
    }
    else if (item == caret)
        Select(nullptr, gui::TVGN_CARET);
    else
        SetItemState(item, 0, gui::TVIS_SELECTED);
    if (outermost)
    {
        m_flags &= ~kBusy;
        if (item)
            NotifySelChanged(item, select);
    }
}

void CKXTreeCtrl::ClearSelection()
{
    if (m_selection.empty())
        return;
    const bool wasBusy = (m_flags & kBusy) != 0;
    Select(nullptr, gui::TVGN_CARET);
    const std::list<HTREEITEM> items = m_selection;
    m_selection.clear();
    for (HTREEITEM item : items)
    {
        SetItemState(item, 0, gui::TVIS_SELECTED);
        if (!wasBusy)
            NotifySelChanged(item, false);
    }
}

void CKXTreeCtrl::SelectRange(HTREEITEM anchor, HTREEITEM item, bool exclusive, bool allItems)
{
    if (exclusive)
        ClearSelection();
    const uint32_t step = allItems ? kNextDepthFirst : gui::TVGN_NEXTVISIBLE;
    HTREEITEM from = nullptr;
    HTREEITEM to = nullptr;
    if (!anchor)
    {
        from = GetRootItem();
        to = item;
    }
    else if (!item)
        from = anchor;
    else
    {
        bool after = false;
        for (HTREEITEM i = GetNextItem(anchor, kNextDepthFirst); i; i = GetNextItem(i, kNextDepthFirst))
            if (i == item)
            {
                after = true;
                break;
            }
        if (after)
        {
            from = anchor;
            to = item;
        }
        else
        {
            // The item lies before the anchor: from the item's successor down
            // to the anchor, the anchor included.
            from = GetNextVisibleItem(item);
            to = GetNextVisibleItem(anchor);
        }
    }
    for (HTREEITEM walked = from; walked && walked != to; walked = GetNextItem(walked, step))
    {
        if (std::find(m_selection.begin(), m_selection.end(), walked) == m_selection.end())
            m_selection.push_front(walked);
        SetItemState(walked, gui::TVIS_SELECTED, gui::TVIS_SELECTED);
        NotifySelChanged(walked, true);
    }
    SelectItem(item, true, false);
}

bool CKXTreeCtrl::IsChecked(HTREEITEM item) const
{
    const uint32_t image = GetItemState(item, gui::TVIS_STATEIMAGEMASK) >> 12;
    return image != 1;
}

bool CKXTreeCtrl::SetCheck(HTREEITEM item, bool check)
{
    return SetCheckState(item, check, (m_flags & kNotifyChecks) != 0, true);
}

bool CKXTreeCtrl::SetCheckState(HTREEITEM item, bool check, bool notify, bool toSubtree)
{
    if (!item)
        return false;
    if (IsChecked(item) == check)
        return true;
    if (!gui::CTreeCtrl::SetCheck(item, check))
        return false;
    if (m_flags & kPropagateChecks)
        PropagateCheck(item, toSubtree);
    if (notify)
        NotifyCheckChanged(item, check);
    return true;
}

void CKXTreeCtrl::PropagateCheck(HTREEITEM item, bool toSubtree)
{
    if (toSubtree)
        SetSubtreeCheck(item, IsChecked(item));
    if (HTREEITEM parent = GetParentItem(item))
    {
        m_pending.insert(parent);
        viewport()->update();
    }
}

void CKXTreeCtrl::SetSubtreeCheck(HTREEITEM item, bool check)
{
    m_pending.erase(item);
    if (IsChecked(item) != check)
    {
        gui::CTreeCtrl::SetCheck(item, check);
        if ((m_flags & (kNotifyChecks | kNotifyPropagated)) == (kNotifyChecks | kNotifyPropagated))
            NotifyCheckChanged(item, check);
    }
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        SetSubtreeCheck(child, check);
}

void CKXTreeCtrl::UpdatePendingParents()
{
    while (!m_pending.empty())
    {
        HTREEITEM parent = *m_pending.begin();
        bool allChecked = true;
        for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child))
            if (!IsChecked(child))
            {
                allChecked = false;
                break;
            }
        if (!(allChecked && (m_flags & kNoAutoParentCheck)) && IsChecked(parent) != allChecked &&
            gui::CTreeCtrl::SetCheck(parent, allChecked))
        {
            if (m_flags & kPropagateChecks)
                if (HTREEITEM grandParent = GetParentItem(parent))
                    m_pending.insert(grandParent);
            if ((m_flags & (kNotifyChecks | kNotifyPropagated)) == (kNotifyChecks | kNotifyPropagated))
                NotifyCheckChanged(parent, allChecked);
        }
        m_pending.erase(parent);
    }
}

void CKXTreeCtrl::HandleClick(uint32_t keys, gui::POINT point, bool doubleClick)
{
    uint32_t hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    setFocus(Qt::MouseFocusReason);
    bool turned = false;
    if ((m_flags & kReadOnlyChecks) && (hit & gui::TVHT_ONITEMSTATEICON))
    {
        hit = (hit & ~gui::TVHT_ONITEMSTATEICON) | gui::TVHT_ONITEMLABEL;
        turned = true;
    }
    if (IsMultiSelect())
    {
        if (!HandleMultiSelectClick(item, hit, (keys & gui::MK_CONTROL) != 0, (keys & gui::MK_SHIFT) != 0) &&
            !doubleClick)
            gui::CTreeCtrl::OnLButtonDown(keys, point);
        return;
    }
    if (!doubleClick)
    {
        // A read-only check box is a label: the click selects the item and
        // leaves the check alone.
        if (turned)
            Select(item, gui::TVGN_CARET, gui::TVC_BYMOUSE);
        else
            gui::CTreeCtrl::OnLButtonDown(keys, point);
    }
    if (item && (hit & gui::TVHT_ONITEMSTATEICON))
    {
        if (m_flags & kPropagateChecks)
            PropagateCheck(item, true);
        if (m_flags & kNotifyChecks)
            NotifyCheckChanged(item, IsChecked(item));
    }
}

bool CKXTreeCtrl::HandleMultiSelectClick(HTREEITEM item, uint32_t hit, bool ctrl, bool shift)
{
    if (!item)
        return false;
    const uint32_t style = GetStyle();
    const bool onItem = (hit & (gui::TVHT_ONITEMICON | gui::TVHT_ONITEMLABEL)) ||
                        ((style & gui::TVS_FULLROWSELECT) && (hit & (gui::TVHT_ONITEMINDENT | gui::TVHT_ONITEMRIGHT))) ||
                        (!(style & gui::TVS_CHECKBOXES) && (hit & gui::TVHT_ONITEMSTATEICON));
    if (onItem)
    {
        if (shift)
        {
            if (!m_anchor)
                m_anchor = item;
            SelectRange(m_anchor, item, !ctrl, RangeOverAllItems());
            if (ctrl)
                m_anchor = item;
        }
        else if (ctrl)
        {
            SelectItem(item, !IsItemSelected(item), false);
            m_anchor = item;
        }
        else
        {
            SelectItem(item, true, true);
            m_anchor = item;
        }
        setFocus(Qt::MouseFocusReason);
        return true;
    }
    if ((style & gui::TVS_CHECKBOXES) && (hit & gui::TVHT_ONITEMSTATEICON))
    {
        const bool check = !IsChecked(item);
        const bool notify = (m_flags & kNotifyChecks) != 0;
        if (IsItemSelected(item))
        {
            const std::list<HTREEITEM> others = m_selection;
            for (HTREEITEM other : others)
                if (other != item)
                    SetCheckState(other, check, notify, true);
        }
        SetCheckState(item, check, notify, true);
        setFocus(Qt::MouseFocusReason);
        return true;
    }
    return false;
}

void CKXTreeCtrl::OnLButtonDown(uint32_t keys, gui::POINT point)
{
    if (m_flags & kHandledInput)
        HandleClick(keys, point, false);
    else
        gui::CTreeCtrl::OnLButtonDown(keys, point);
}

void CKXTreeCtrl::OnLButtonDblClk(uint32_t keys, gui::POINT point)
{
    uint32_t hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    if ((m_flags & kHandledInput) && item && (hit & gui::TVHT_ONITEMSTATEICON))
    {
        HandleClick(keys, point, true);
        if (GetParentItem(item))
            Expand(item, gui::TVE_TOGGLE);
        return;
    }
    gui::CTreeCtrl::OnLButtonDblClk(keys, point);
}

void CKXTreeCtrl::OnRButtonDown(uint32_t keys, gui::POINT point)
{
    uint32_t hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    if (!(hit & gui::TVHT_ONITEM))
        item = nullptr;
    if (item && IsItemSelected(item))
        SelectItem(item, true, !IsMultiSelect());
    else
    {
        m_anchor = item;
        ClearSelection();
    }
    gui::CTreeCtrl::OnRButtonDown(keys, point);
}

void CKXTreeCtrl::OnKeyDown(int virtualKey)
{
    if (!(m_flags & kHandledInput))
    {
        gui::CTreeCtrl::OnKeyDown(virtualKey);
        return;
    }
    if (virtualKey == platform::VK_SPACE)
    {
        // Space never reaches the control.
        if (m_flags & kReadOnlyChecks)
            return;
        if (IsMultiSelect())
        {
            if (m_selection.empty())
                return;
            const std::list<HTREEITEM> items = m_selection;
            HTREEITEM front = items.front();
            const bool check = !IsChecked(front);
            for (auto it = std::next(items.begin()); it != items.end(); ++it)
                SetCheckState(*it, check, (m_flags & kNotifyChecks) != 0, true);
            SetCheck(front, check);
        }
        else if (HTREEITEM caret = GetSelectedItem())
            SetCheck(caret, !IsChecked(caret));
        return;
    }
    switch (virtualKey)
    {
    case platform::VK_PRIOR:
    case platform::VK_NEXT:
    case platform::VK_END:
    case platform::VK_HOME:
    case platform::VK_LEFT:
    case platform::VK_UP:
    case platform::VK_RIGHT:
    case platform::VK_DOWN: break;
    default: gui::CTreeCtrl::OnKeyDown(virtualKey); return;
    }
    gui::CTreeCtrl::OnKeyDown(virtualKey);
    HTREEITEM caret = GetSelectedItem();
    if (!caret)
        return;
    const bool shift = IsKeyDown(platform::VK_SHIFT);
    const bool ctrl = IsKeyDown(platform::VK_CONTROL);
    if (!IsMultiSelect())
    {
        SelectItem(caret, true, true);
        return;
    }
    if (shift)
        SelectRange(m_anchor, caret, !ctrl, RangeOverAllItems());
    else
        SelectItem(caret, true, !ctrl);
    if (!(shift && !ctrl))
        m_anchor = caret;
}

void CKXTreeCtrl::OnChar(wchar_t character)
{
    gui::CTreeCtrl::OnChar(character);
    if (character >= 0x20 && character <= 0x28)
        return;
    HTREEITEM caret = GetSelectedItem();
    if (!caret)
        return;
    const bool shift = IsKeyDown(platform::VK_SHIFT);
    const bool ctrl = IsKeyDown(platform::VK_CONTROL);
    if (!shift || ctrl)
        m_anchor = caret;
    if (shift && IsMultiSelect())
        SelectRange(m_anchor, caret, !ctrl, RangeOverAllItems());
    else
        SelectItem(caret, true, !ctrl);
}

void CKXTreeCtrl::OnMouseMove(uint32_t keys, gui::POINT point)
{
    // Leaving the window is always reported here, so no request for it is needed.
    uint32_t hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    HTREEITEM hot = (hit & gui::TVHT_ONITEM) ? item : nullptr;
    if (hot != m_hot && (GetStyle() & gui::TVS_TRACKSELECT))
        for (HTREEITEM changed : {m_hot, hot})
        {
            gui::RECT r;
            if (changed && GetItemRect(changed, r, false))
                viewport()->update(QRect(r.left, r.top, r.Width(), r.Height()));
        }
    m_hot = hot;
    gui::CTreeCtrl::OnMouseMove(keys, point);
}

void CKXTreeCtrl::OnMouseLeave()
{
    gui::RECT r;
    if (m_hot && GetItemRect(m_hot, r, false))
        viewport()->repaint(QRect(r.left, r.top, r.Width(), r.Height()));
    m_hot = nullptr;
}

void CKXTreeCtrl::Forget(HTREEITEM item)
{
    auto inBranch = [item](HTREEITEM other) { return other && IsInSubtree(other, item); };
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = inBranch(*it) ? m_pending.erase(it) : std::next(it);
    for (auto it = m_properties.begin(); it != m_properties.end();)
        it = inBranch(it->first) ? m_properties.erase(it) : std::next(it);
    // A deleted item leaves the selection, the anchor and the hot item too.
    m_selection.remove_if(inBranch);
    if (inBranch(m_anchor))
        m_anchor = nullptr;
    if (inBranch(m_hot))
        m_hot = nullptr;
}

bool CKXTreeCtrl::OnReflectNotify(gui::NMHDR& header, intptr_t& result)
{
    result = 0;
    switch (header.code)
    {
    case gui::TVN_SELCHANGINGW:
    case gui::TVN_SELCHANGEDW: return (m_flags & kBusy) != 0;
    case gui::TVN_ITEMEXPANDINGW:
    {
        const auto& note = reinterpret_cast<const gui::NMTREEVIEW&>(header);
        if (note.action == gui::TVE_COLLAPSE && note.itemNew.hItem)
        {
            HTREEITEM collapsing = note.itemNew.hItem;
            const bool wasClear = (m_flags & kBusy) == 0;
            m_flags |= kBusy;
            int deselected = 0;
            std::vector<HTREEITEM> stack;
            if (HTREEITEM first = GetChildItem(collapsing))
                stack.push_back(first);
            while (!stack.empty())
            {
                HTREEITEM sibling = stack.back();
                stack.pop_back();
                for (; sibling; sibling = GetNextSiblingItem(sibling))
                {
                    if (IsItemSelected(sibling))
                    {
                        SelectItem(sibling, false, !IsMultiSelect());
                        ++deselected;
                    }
                    if (HTREEITEM child = GetChildItem(sibling))
                        stack.push_back(child);
                }
            }
            if (wasClear)
                m_flags &= ~kBusy;
            if (deselected > 0)
                SelectItem(collapsing, true, !IsMultiSelect());
        }
        return false;
    }
    case gui::TVN_DELETEITEMW:
    {
        const auto& note = reinterpret_cast<const gui::NMTREEVIEW&>(header);
        Forget(note.itemOld.hItem);
        return true;
    }
    case gui::NM_SETFOCUS:
        if (IsMultiSelect())
        {
            viewport()->update();
            if (m_selection.empty())
                if (HTREEITEM caret = GetSelectedItem())
                    m_selection.push_front(caret);
        }
        return false;
    case gui::NM_KILLFOCUS:
        if (IsMultiSelect())
            viewport()->update();
        return false;
    default: return false;
    }
}

void CKXTreeCtrl::OnPaint(QPaintEvent* event)
{
    UpdatePendingParents();
    gui::CTreeCtrl::OnPaint(event);
    if (!m_properties.empty())
        PaintItemProperties();
}

void CKXTreeCtrl::PaintItemProperties()
{
    QPainter painter(viewport());
    const QFont windowFont = font();
    const bool focus = hasFocus();
    const unsigned limit = GetVisibleCount() + 1;
    unsigned visited = 0;
    for (HTREEITEM item = GetFirstVisibleItem(); item && visited < limit; item = GetNextVisibleItem(item), ++visited)
    {
        auto found = m_properties.find(item);
        if (found == m_properties.end())
            continue;
        const CItemProperties& properties = found->second;
        QFont itemFont = properties.font.lfFaceName[0] != 0 ? QFontFromLogFont(properties.font) : windowFont;
        if ((GetStyle() & gui::TVS_TRACKSELECT) && item == m_hot)
            itemFont.setUnderline(true);
        if (GetItemState(item, gui::TVIS_BOLD) & gui::TVIS_BOLD)
            itemFont.setWeight(QFont::Bold);
        gui::COLORREF back = gui::GetSysColor(isEnabled() ? gui::COLOR_WINDOW : gui::COLOR_BTNFACE);
        gui::COLORREF text;
        if (GetItemState(item, gui::TVIS_SELECTED | gui::TVIS_DROPHILITED))
        {
            back = gui::GetSysColor(focus ? gui::COLOR_HIGHLIGHT : gui::COLOR_BTNFACE);
            text = gui::GetSysColor(focus ? gui::COLOR_HIGHLIGHTTEXT : gui::COLOR_BTNTEXT);
        }
        else
        {
            const gui::COLORREF own = properties.textColour->GetColour();
            text = own != CLR_DEFAULT ? own : gui::GetSysColor(gui::COLOR_WINDOWTEXT);
            const gui::COLORREF ownBack = properties.backColour->GetColour();
            if (ownBack != CLR_DEFAULT)
                back = ownBack;
        }
        gui::RECT r;
        if (!GetItemRect(item, r, true))
            continue;
        const QRect label(r.left, r.top, r.Width(), r.Height());
        painter.fillRect(label, gui::ToQColor(back));
        painter.setFont(itemFont);
        painter.setPen(gui::ToQColor(text));
        painter.drawText(QPoint(label.left() + 2, label.top() + 1 + QFontMetrics(itemFont).ascent()), item->text(0));
    }
}

void CKXTreeCtrl::SetItemFont(HTREEITEM item, const platform::LOGFONTW& font)
{
    if (!item)
        return;
    m_properties[item].font = font;
    viewport()->update();
}

bool CKXTreeCtrl::GetItemFont(HTREEITEM item, platform::LOGFONTW& out) const
{
    auto found = m_properties.find(item);
    if (found != m_properties.end() && found->second.font.lfFaceName[0] != 0)
    {
        out = found->second.font;
        return true;
    }
    out = LogFontFromQFont(font());
    return false;
}

void CKXTreeCtrl::SetItemItalic(HTREEITEM item, bool italic)
{
    platform::LOGFONTW font;
    GetItemFont(item, font);
    font.lfItalic = italic ? 1 : 0;
    SetItemFont(item, font);
}

bool CKXTreeCtrl::IsItemItalic(HTREEITEM item) const
{
    platform::LOGFONTW font;
    GetItemFont(item, font);
    return font.lfItalic == 1;
}

void CKXTreeCtrl::SetItemTextColour(HTREEITEM item, gui::COLORREF colour)
{
    if (!item)
        return;
    m_properties[item].textColour = std::make_shared<CConstantItemColour>(colour);
    viewport()->update();
}

void CKXTreeCtrl::SetItemBkColour(HTREEITEM item, gui::COLORREF colour)
{
    if (!item)
        return;
    m_properties[item].backColour = std::make_shared<CConstantItemColour>(colour);
    viewport()->update();
}

void CKXTreeCtrl::SetItemTextSysColour(HTREEITEM item, int index)
{
    if (!item)
        return;
    m_properties[item].textColour = std::make_shared<CSystemItemColour>(index);
    viewport()->update();
}

void CKXTreeCtrl::SetItemBkSysColour(HTREEITEM item, int index)
{
    if (!item)
        return;
    m_properties[item].backColour = std::make_shared<CSystemItemColour>(index);
    viewport()->update();
}

bool CKXTreeCtrl::GetItemTextColour(HTREEITEM item, gui::COLORREF& colour) const
{
    auto found = m_properties.find(item);
    const gui::COLORREF own = found != m_properties.end() ? found->second.textColour->GetColour() : CLR_DEFAULT;
    if (own != CLR_DEFAULT)
    {
        colour = own;
        return true;
    }
    colour = gui::GetSysColor(gui::COLOR_BTNTEXT);
    return false;
}

bool CKXTreeCtrl::GetItemBkColour(HTREEITEM item, gui::COLORREF& colour) const
{
    auto found = m_properties.find(item);
    const gui::COLORREF own = found != m_properties.end() ? found->second.backColour->GetColour() : CLR_DEFAULT;
    if (own != CLR_DEFAULT)
    {
        colour = own;
        return true;
    }
    // Without a colour of its own an item stands on the window's background.
    colour = gui::GetSysColor(gui::COLOR_WINDOW);
    return false;
}

void CKXTreeCtrl::SetItemBold(HTREEITEM item, bool bold)
{
    SetItemState(item, bold ? gui::TVIS_BOLD : 0, gui::TVIS_BOLD);
}

bool CKXTreeCtrl::IsItemBold(HTREEITEM item) const
{
    return (GetItemState(item, gui::TVIS_BOLD) & gui::TVIS_BOLD) != 0;
}

bool CKXTreeCtrl::ExpandBranch(HTREEITEM item, bool expand)
{
    if (!Expand(item, expand ? gui::TVE_EXPAND : gui::TVE_COLLAPSE))
        return false;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        ExpandBranch(child, expand);
    return true;
}

int CKXTreeCtrl::CountChildren(HTREEITEM item) const
{
    int count = 0;
    for (HTREEITEM child = (item == nullptr || item == gui::TVI_ROOT) ? GetRootItem() : GetChildItem(item); child;
         child = GetNextSiblingItem(child))
        ++count;
    return count;
}

void CKXTreeCtrl::MoveItemUp(HTREEITEM item)
{
    if (!item || item == gui::TVI_ROOT)
        return;
    if (HTREEITEM previous = GetPrevSiblingItem(item))
        SwapAdjacentItems(previous, item);
}

void CKXTreeCtrl::MoveItemDown(HTREEITEM item)
{
    if (!item || item == gui::TVI_ROOT)
        return;
    if (HTREEITEM next = GetNextSiblingItem(item))
        SwapAdjacentItems(item, next);
}

void CKXTreeCtrl::SwapAdjacentItems(HTREEITEM first, HTREEITEM second)
{
    if (!first || !second)
        return;
    HTREEITEM parent = GetParentItem(first);
    const intptr_t a = GetItemData(first);
    const intptr_t b = GetItemData(second);
    SortChildrenCB(parent ? parent : gui::TVI_ROOT,
                   [a, b](intptr_t x, intptr_t y) { return (x == a && y == b) ? 1 : -1; });
}

namespace
{
class CTreeStateAdapter : public ITreeStateTarget
{
public:
    explicit CTreeStateAdapter(CKXTreeCtrl& tree) : m_tree(tree) {}

    Item GetRoot() const override { return m_tree.GetRootItem(); }
    bool HasChildrenFlag(Item item) const override { return m_tree.ItemHasChildren(Handle(item)); }
    Item GetFirstChild(Item item) const override { return m_tree.GetChildItem(Handle(item)); }
    Item GetNextSibling(Item item) const override { return m_tree.GetNextSiblingItem(Handle(item)); }
    uint32_t GetState(Item item) const override { return m_tree.GetItemState(Handle(item), kTreeStateMask); }
    void Select(Item item) override { m_tree.SelectItem(Handle(item), true, true); }
    void Expand(Item item) override { m_tree.Expand(Handle(item), gui::TVE_EXPAND); }

private:
    static HTREEITEM Handle(Item item) { return const_cast<HTREEITEM>(static_cast<const QTreeWidgetItem*>(item)); }
    CKXTreeCtrl& m_tree;
};
}

bool CKXTreeCtrl::SerializeState(platform::Archive& archive)
{
    CTreeStateAdapter adapter(*this);
    if (archive.IsStoring())
    {
        StoreTreeState(archive, adapter);
        return true;
    }
    return LoadTreeState(archive, adapter);
}

CKXTreeCtrlIterator::CKXTreeCtrlIterator(const gui::CTreeCtrl& tree)
    : m_node(std::make_shared<CNodeData>(CNodeData{&tree, tree.GetRootItem()}))
{
    m_atEnd = m_node->item == nullptr;
}

void CKXTreeCtrlIterator::Advance()
{
    if (m_atEnd || !m_node || !m_node->item)
    {
        m_atEnd = true;
        return;
    }
    const gui::CTreeCtrl& tree = *m_node->tree;
    HTREEITEM current = m_node->item;
    HTREEITEM next = tree.GetChildItem(current);
    for (HTREEITEM climb = current; !next && climb; climb = tree.GetParentItem(climb))
        next = tree.GetNextSiblingItem(climb);
    m_node->item = next;
    m_atEnd = next == nullptr;
}

bool CKXTreeCtrlIterator::operator==(const CKXTreeCtrlIterator& other) const
{
    if (m_atEnd || other.m_atEnd)
        return m_atEnd && other.m_atEnd;
    return GetItem() == other.GetItem();
}
