#include "staticdata/Sequence.h"

bool CSequence::AddItem(CSequenceItem item)
{
    if (item.GetItemId() == 0 || FindItem(item.GetItemId()))
        return false;
    m_items.push_back(std::move(item));
    return true;
}

const CSequenceItem* CSequence::FindItem(uint32_t itemId) const noexcept
{
    if (itemId == 0)
        return nullptr;
    for (const CSequenceItem& item : m_items)
        if (item.GetItemId() == itemId)
            return &item;
    return nullptr;
}

std::wstring CSequence::GetItemName(uint32_t itemId) const
{
    const CSequenceItem* item = FindItem(itemId);
    return item ? item->GetName() : std::wstring();
}

const CSequenceItem* CSequence::FindItemContaining(const CSystemTime& t) const noexcept
{
    for (const CSequenceItem& item : m_items)
        if (item.GetTradingStart() <= t && t < item.GetTradingEnd())
            return &item;
    return nullptr;
}

const CSequenceItem* CSequence::FindFirstStartingAtOrAfter(const CSystemTime& t) const noexcept
{
    for (const CSequenceItem& item : m_items)
        if (item.GetTradingStart() >= t)
            return &item;
    return nullptr;
}
