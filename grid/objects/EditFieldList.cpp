#include "grid/objects/EditFieldList.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "grid/interests/InterestFieldListSpecificsInterface.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/QtText.h"
#include "platform/gui/SysColors.h"

namespace
{
// A field list reports a field full for side 0 once it holds as much of the
// field as it can take: the spacer never, a bid/ask field with bid, ask and
// either, any other field once present.
constexpr int32_t kFullTestSide = 0;
}

// The suppliers.

bool CEditFieldList::CAvailableListBoxDataSupplier::GetEntry(int index, std::wstring& text) const
{
    CInterestFieldList::Field entry;
    if (!m_editor.GetCatalogueEntry(index, entry))
    {
        text.clear();
        return true;
    }
    text = entry.second;
    return !m_editor.IsFieldFull(entry.first);
}

int CEditFieldList::CAvailableListBoxDataSupplier::GetEntryCount() const
{
    return static_cast<int>(m_editor.m_catalogue.GetCount() + m_editor.m_secondary.GetCount());
}

bool CEditFieldList::CSelectedListBoxDataSupplier::GetEntry(int index, std::wstring& text) const
{
    text.clear();
    int32_t fieldId = 0;
    int32_t side = 0;
    if (index < 0 || !m_editor.m_fields.GetAt(static_cast<size_t>(index), fieldId, side))
        return false;
    bool enabled = true;
    if (!m_editor.m_catalogue.Find(fieldId, text) && !m_editor.m_secondary.Find(fieldId, text))
    {
        text = kUnknownField;
        enabled = false;
    }
    if (const wchar_t* sideName = m_editor.m_fields.GetSideName(side))
        text.append(L"(").append(sideName).append(L")");
    return enabled;
}

int CEditFieldList::CSelectedListBoxDataSupplier::GetEntryCount() const
{
    return static_cast<int>(m_editor.m_fields.GetCount());
}

// The list box.

CEditFieldList::CFieldListBox::CFieldListBox(const CFieldListData& supplier) : m_supplier(supplier)
{
    SetStyle(gui::LBS_NOTIFY | gui::LBS_MULTIPLESEL | gui::LBS_OWNERDRAWFIXED | gui::LBS_NOINTEGRALHEIGHT);
}

void CEditFieldList::CFieldListBox::Refresh()
{
    const int wanted = std::max(m_supplier.GetEntryCount(), 0);
    while (GetCount() < wanted)
        InsertString(-1, std::wstring());
    while (GetCount() > wanted)
        DeleteString(GetCount() - 1);

    const QFontMetrics metrics(font());
    int widest = 0;
    std::wstring text;
    for (int i = 0; i < wanted; ++i)
    {
        m_supplier.GetEntry(i, text);
        widest = std::max(widest, metrics.horizontalAdvance(gui::ToQString(text + L" ")));
    }
    SetHorizontalExtent(widest);
    viewport()->update();
}

void CEditFieldList::CFieldListBox::DrawItem(gui::DRAWITEMSTRUCT& draw)
{
    if (draw.itemID < 0)
        return;
    // The item spans the client width; one reaching out of the client area
    // is left undrawn.
    const QRect client = viewport()->rect();
    gui::RECT rect = draw.rcItem;
    rect.left = client.left();
    rect.right = client.right() + 1;
    if (rect.top < client.top() || rect.bottom > client.bottom() + 1)
        return;

    std::wstring text;
    const bool enabled = m_supplier.GetEntry(draw.itemID, text);
    text += L' ';
    const bool selected = (draw.itemState & gui::ODS_SELECTED) != 0;
    gui::COLORREF background = gui::GetSysColor(gui::COLOR_WINDOW);
    gui::COLORREF foreground = gui::GetSysColor(gui::COLOR_WINDOWTEXT);
    if (selected && enabled)
    {
        background = gui::GetSysColor(gui::COLOR_HIGHLIGHT);
        foreground = gui::GetSysColor(gui::COLOR_HIGHLIGHTTEXT);
    }
    else if (selected)
        background = gui::GetSysColor(gui::COLOR_GRAYTEXT);
    if (!enabled)
        foreground = kDisabledText;

    QPainter& painter = *draw.painter;
    gui::FillSolidRect(painter, rect, background);
    painter.setPen(gui::ToQColor(foreground));
    // The text scrolls sideways with the list.
    gui::RECT textRect = rect;
    textRect.left = -GetHorizontalScrollPos();
    textRect.right = std::max(textRect.right, textRect.left + GetHorizontalExtent());
    gui::DrawText(painter, text, textRect, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_NOPREFIX);
}

int CEditFieldList::CFieldListBox::FindItem(const std::wstring& text) const
{
    std::wstring entry;
    for (int i = 0; i < GetCount(); ++i)
    {
        m_supplier.GetEntry(i, entry);
        if (entry == text)
            return i;
    }
    return -1;
}

void CEditFieldList::CFieldListBox::GetItemText(int index, std::wstring& text) const
{
    m_supplier.GetEntry(index, text);
}

std::vector<int> CEditFieldList::CFieldListBox::GetSelectedItems() const
{
    std::vector<int> selected;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i))
            selected.push_back(i);
    return selected;
}

// The editor.

CEditFieldList::CEditFieldList(const CInterestFieldList& catalogue, CInterestFieldListSpecificsInterface& fields,
                               int availableId, int selectedId)
    : m_catalogue(catalogue), m_fields(fields), m_availableId(availableId), m_selectedId(selectedId)
{
}

CEditFieldList::~CEditFieldList()
{
    // The boxes are members: the dialog must not delete them with its
    // children.
    m_availableBox.setParent(nullptr);
    m_selectedBox.setParent(nullptr);
}

bool CEditFieldList::Attach(gui::CDialog& dialog)
{
    const auto isListBox = [&](int id) { return qobject_cast<QListWidget*>(dialog.GetDlgItem(id)) != nullptr; };
    if (!isListBox(m_availableId) || !isListBox(m_selectedId))
        return false;
    if (!dialog.SubclassDlgItem(m_availableId, m_availableBox) || !dialog.SubclassDlgItem(m_selectedId, m_selectedBox))
        return false;
    RefreshAvailable();
    RefreshSelected();
    return true;
}

bool CEditFieldList::GetCatalogueEntry(int index, CInterestFieldList::Field& entry) const
{
    if (index < 0)
        return false;
    const auto position = static_cast<size_t>(index);
    if (position < m_catalogue.GetCount())
        return m_catalogue.GetAt(position, entry);
    return m_secondary.GetAt(position - m_catalogue.GetCount(), entry);
}

bool CEditFieldList::IsFieldFull(int32_t fieldId) const { return m_fields.IsFieldFull(fieldId, kFullTestSide); }

size_t CEditFieldList::AddSelected(std::vector<CInterestFieldList::Field>& added, int32_t side)
{
    const size_t before = added.size();
    for (const int index : m_availableBox.GetSelectedItems())
    {
        CInterestFieldList::Field entry;
        if (GetCatalogueEntry(index, entry) && !IsFieldFull(entry.first))
            added.push_back(entry);
    }
    if (added.size() == before)
        return 0;
    for (size_t i = before; i < added.size(); ++i)
        m_fields.AddField(added[i].first, side);
    RefreshSelected();
    // The fields just added turn grey.
    m_availableBox.viewport()->update();
    return added.size() - before;
}

void CEditFieldList::RemoveSelected()
{
    const std::vector<int> selected = m_selectedBox.GetSelectedItems();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        m_fields.RemoveAt(static_cast<size_t>(*it));
    RefreshSelected();
    RefreshAvailable();
}

void CEditFieldList::MoveSelectedUp()
{
    for (const int index : m_selectedBox.GetSelectedItems())
    {
        if (index == 0)
            break;
        m_fields.Swap(static_cast<size_t>(index), static_cast<size_t>(index - 1));
        RefreshSelected();
        m_selectedBox.SetSel(index, false);
        m_selectedBox.SetSel(index - 1, true);
        m_selectedBox.SetCaretIndex(index - 1);
    }
}

void CEditFieldList::MoveSelectedDown()
{
    const std::vector<int> selected = m_selectedBox.GetSelectedItems();
    const int last = m_selectedBox.GetCount() - 1;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    {
        const int index = *it;
        if (index >= last)
            break;
        m_fields.Swap(static_cast<size_t>(index), static_cast<size_t>(index + 1));
        RefreshSelected();
        m_selectedBox.SetSel(index, false);
        m_selectedBox.SetSel(index + 1, true);
        m_selectedBox.SetCaretIndex(index + 1);
    }
}

bool CEditFieldList::HasFields() const { return m_selectedBox.GetCount() > 0; }

void CEditFieldList::SetCatalogue(const CInterestFieldList& catalogue) { m_catalogue = catalogue; }

void CEditFieldList::SetSecondaryCatalogue(const CInterestFieldList& catalogue)
{
    m_secondary = catalogue;
    RefreshAvailable();
    RefreshSelected();
}

void CEditFieldList::RefreshAvailable() { m_availableBox.Refresh(); }

void CEditFieldList::RefreshSelected() { m_selectedBox.Refresh(); }
