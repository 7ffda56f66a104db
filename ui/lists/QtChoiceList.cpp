#include "ui/lists/QtChoiceList.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QVariant>

#include "platform/gui/QtText.h"

namespace
{
QVariant DataOf(const void* data)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(data));
}

const void* PointerOf(const QVariant& data)
{
    return reinterpret_cast<const void*>(data.value<quintptr>());
}

constexpr const char* kExtentProperty = "horizontalExtent";
}

void CComboChoiceList::ResetContent()
{
    m_combo.clear();
}

int CComboChoiceList::AddString(const std::wstring& text, const void* data)
{
    return InsertString(-1, text, data);
}

int CComboChoiceList::InsertString(int index, const std::wstring& text, const void* data)
{
    const int count = m_combo.count();
    if (index < 0 || index > count)
        index = count;
    m_combo.insertItem(index, gui::ToQString(text), DataOf(data));
    return m_combo.count() == count + 1 ? index : -1;
}

int CComboChoiceList::GetCount() const
{
    return m_combo.count();
}

std::wstring CComboChoiceList::GetText(int index) const
{
    return gui::FromQString(m_combo.itemText(index));
}

const void* CComboChoiceList::GetItemData(int index) const
{
    return index >= 0 && index < m_combo.count() ? PointerOf(m_combo.itemData(index)) : nullptr;
}

int CComboChoiceList::GetCurSel() const
{
    return m_combo.currentIndex();
}

void CComboChoiceList::SetCurSel(int index)
{
    m_combo.setCurrentIndex(index);
}

void CListBoxChoiceList::ResetContent()
{
    m_list.clear();
}

int CListBoxChoiceList::AddString(const std::wstring& text, const void* data)
{
    return InsertString(-1, text, data);
}

int CListBoxChoiceList::InsertString(int index, const std::wstring& text, const void* data)
{
    const int count = m_list.count();
    if (index < 0 || index > count)
        index = count;
    auto* item = new QListWidgetItem(gui::ToQString(text));
    item->setData(Qt::UserRole, DataOf(data));
    m_list.insertItem(index, item);
    return m_list.count() == count + 1 ? index : -1;
}

int CListBoxChoiceList::GetCount() const
{
    return m_list.count();
}

std::wstring CListBoxChoiceList::GetText(int index) const
{
    const QListWidgetItem* item = m_list.item(index);
    return item ? gui::FromQString(item->text()) : std::wstring();
}

const void* CListBoxChoiceList::GetItemData(int index) const
{
    const QListWidgetItem* item = m_list.item(index);
    return item ? PointerOf(item->data(Qt::UserRole)) : nullptr;
}

int CListBoxChoiceList::GetCurSel() const
{
    return m_list.currentRow();
}

void CListBoxChoiceList::SetCurSel(int index)
{
    m_list.setCurrentRow(index);
}

bool CListBoxChoiceList::HasExtendedSelection() const
{
    const auto mode = m_list.selectionMode();
    return mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection;
}

void CListBoxChoiceList::SetSel(int index, bool select)
{
    if (QListWidgetItem* item = m_list.item(index))
        item->setSelected(select);
}

bool CListBoxChoiceList::GetSel(int index) const
{
    const QListWidgetItem* item = m_list.item(index);
    return item && item->isSelected();
}

int CListBoxChoiceList::GetTextWidth(const std::wstring& text) const
{
    return QFontMetrics(m_list.font()).horizontalAdvance(gui::ToQString(text));
}

void CListBoxChoiceList::SetHorizontalExtent(int width)
{
    m_list.setProperty(kExtentProperty, width);
}

int CListBoxChoiceList::GetHorizontalExtent() const
{
    return m_list.property(kExtentProperty).toInt();
}
