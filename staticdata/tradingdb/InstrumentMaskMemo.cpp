#include "staticdata/tradingdb/InstrumentMaskMemo.h"

size_t CInstrumentMaskMemo::Probe(const std::vector<CSlot>& slots, const CInstLocator& locator) noexcept
{
    const size_t last = slots.size() - 1;
    const CInstLocatorKeyEqual equal;
    for (size_t index = CInstLocatorKeyHash()(locator) & last;; index = (index + 1) & last)
    {
        const CSlot& slot = slots[index];
        if (!slot.used || equal(slot.locator, locator))
            return index;
    }
}

const uint32_t* CInstrumentMaskMemo::Find(const CInstLocator& locator) const noexcept
{
    if (m_count == 0)
        return nullptr;
    const CSlot& slot = m_slots[Probe(m_slots, locator)];
    return slot.used ? &slot.mask : nullptr;
}

void CInstrumentMaskMemo::Add(const CInstLocator& locator, uint32_t mask)
{
    if ((m_count + 1) * 2 > m_slots.size())
    {
        std::vector<CSlot> grown(m_slots.empty() ? kFirstCapacity : m_slots.size() * 2);
        for (const CSlot& slot : m_slots)
            if (slot.used)
                grown[Probe(grown, slot.locator)] = slot;
        m_slots.swap(grown);
    }
    CSlot& slot = m_slots[Probe(m_slots, locator)];
    if (slot.used)
        return;
    slot.locator = locator;
    slot.mask = mask;
    slot.used = true;
    ++m_count;
}

void CInstrumentMaskMemo::Clear() noexcept
{
    if (m_count == 0)
        return;
    for (CSlot& slot : m_slots)
        slot.used = false;
    m_count = 0;
}
