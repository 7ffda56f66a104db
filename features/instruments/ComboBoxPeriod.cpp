#include "features/instruments/ComboBoxPeriod.h"

#include "platform/gui/ComboBox.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"

namespace ComboBoxPeriod
{
void CComboFillAdapter::InitStorage(int, uint32_t) {}

int CComboFillAdapter::GetCurSel() const { return m_combo.GetCurSel(); }

int CComboFillAdapter::GetCount() const { return m_combo.GetCount(); }

void CComboFillAdapter::SetCurSel(int index) { m_combo.SetCurSel(index); }

int CDefaultFillAdapter::AddTenorItem(const CSequenceItem& item, const std::wstring& tenorName, uint32_t,
                                      bool selected)
{
    return AppendEntry(tenorName, static_cast<intptr_t>(item.GetItemId()), selected);
}

int CDefaultFillAdapter::AddItem(const CSequenceItem& item, const std::wstring& itemName, bool selected)
{
    return AppendEntry(itemName, static_cast<intptr_t>(item.GetItemId()), selected);
}

int CComboFillAdapter::AppendEntry(const std::wstring& text, intptr_t data, bool selected)
{
    const int before = m_combo.GetCurSel();
    const int index = m_combo.AddString(text);
    if (index < 0)
        return -1;
    // The first entry of an empty combo box becomes its selection by
    // itself; only the entry asked for may take it.
    if (!selected && m_combo.GetCurSel() != before)
        m_combo.SetCurSel(before);
    // An entry without its item (or not selected as asked) would mislead
    // the reader of the list, so it goes again.
    if (m_combo.SetItemData(index, data) == gui::CB_ERR ||
        (selected && m_combo.SetCurSel(index) == gui::CB_ERR))
    {
        m_combo.DeleteString(index);
        return -1;
    }
    return index;
}

int Fill(CFillAdapter& adapter, const CSequence& sequence, const CSequenceItem& first, const CSequenceItem* selected,
         uint32_t flags)
{
    const CSequenceItemContainer& items = sequence.GetItems();
    const bool withTenors = (flags & kWithTenors) != 0;
    const size_t tenorCount = withTenors ? sequence.GetTenors().GetTenors().size() : 0;
    adapter.InitStorage(static_cast<int>(tenorCount + items.GetCount()), kBytesPerEntry);

    if (withTenors)
    {
        const auto& named = first.GetTenors().GetEntries();
        for (const auto& tenor : sequence.GetTenors().GetTenors())
        {
            const auto entry = named.find(tenor.id);
            if (entry == named.end())
                continue;
            if (const CSequenceItem* item = items.FindItem(entry->second))
                adapter.AddTenorItem(*item, tenor.name, tenor.id,
                                     selected && item->GetItemId() == selected->GetItemId());
        }
    }

    // A tenor that names the selected item is the entry to keep selected.
    const bool tenorSelected = adapter.GetCurSel() >= 0;
    // The container keeps its items in position order.
    for (size_t index = 0; index < items.GetCount(); ++index)
    {
        const CSequenceItem* item = items.GetItem(index);
        if (!item || item->GetPosition() < first.GetPosition())
            continue;
        adapter.AddItem(*item, item->GetName(),
                        !tenorSelected && selected && item->GetItemId() == selected->GetItemId());
    }

    if (adapter.GetCount() > 0 && adapter.GetCurSel() < 0)
        adapter.SetCurSel(0);
    return adapter.GetCurSel();
}

int FillFrom(CFillAdapter& adapter, const CSequence& sequence, const CSequenceItem& first,
             const CSequenceItem* current, uint32_t flags)
{
    if (!current)
        return Fill(adapter, sequence, first, &first, flags);
    if (current->GetPosition() < first.GetPosition())
        return Fill(adapter, sequence, *current, current, flags);
    return Fill(adapter, sequence, first, current, flags);
}

int FillFromItem(CFillAdapter& adapter, const CSequence& sequence, const CSequenceItem& item, uint32_t flags)
{
    return Fill(adapter, sequence, item, &item, flags);
}

uint32_t GetItemIdAt(const gui::CComboBox& combo, int index)
{
    if (index < 0 || index >= combo.GetCount())
        return 0;
    return static_cast<uint32_t>(combo.GetItemData(index));
}

uint32_t GetSelectedItemId(const gui::CComboBox& combo) { return GetItemIdAt(combo, combo.GetCurSel()); }
}
