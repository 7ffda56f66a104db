#include "staticdata/tradingdb/InstrumentMaskMemo.h"

#include "foundation/HashMix.h"

namespace
{
size_t HashOfReadIds(const CInstLocator& locator) noexcept
{
    uint64_t x = static_cast<uint64_t>(locator.GetInstrumentId()) << 32 | locator.GetFlags();
    for (const uint32_t id : {locator.GetFirstSequenceId(), locator.GetFirstItemId(), locator.GetSecondItemId()})
        x ^= id + 0x9E3779B97F4A7C15ull + (x << 6) + (x >> 2);
    return MixHash64(x);
}
}

size_t CInstrumentMaskMemo::Probe(const std::vector<CSlot>& slots, const CInstLocator& locator) noexcept
{
    const size_t last = slots.size() - 1;
    // The locator's equality compares exactly the ids the tree reads.
    for (size_t index = HashOfReadIds(locator) & last;; index = (index + 1) & last)
    {
        const CSlot& slot = slots[index];
        if (!slot.used || slot.locator == locator)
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
    if (m_count >= kMostEntries && !Find(locator))
        Clear();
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
