#include "records/AttribValueList.h"

#include "records/BlobEncodingRestorer.h"
#include "records/BlobField.h"

#include <bit>

namespace PrcFmt
{
namespace
{
// The value-list section's version, and the first versions that carried
// UTF-16 strings and the slot list.
constexpr uint8_t kValueListVersion = 6;
constexpr uint8_t kFirstUtf16Version = 2;
constexpr uint8_t kFirstSlotListVersion = 6;

size_t ValueCount(uint8_t flags) noexcept
{
    return static_cast<size_t>(std::popcount(static_cast<unsigned>(flags & CAttribValueList::SlotValueBits)));
}

constexpr int32_t kAnsiEncoding = 1;
constexpr int32_t kUtf16Encoding = 3;
}

const wchar_t* SideName(int32_t side) noexcept
{
    switch (side)
    {
    case SideBuyer: return L"buyer";
    case SideSeller: return L"seller";
    case SideCommon: return L"common";
    default: return L"unknown";
    }
}

bool CAttribValueList::IsLegacySlot(size_t index) const noexcept
{
    return index < m_slots.size() && (m_slots[index].flags & SlotLegacy);
}

const CDataField* CAttribValueList::GetValue(size_t index, int32_t side) const noexcept
{
    if (index >= m_slots.size())
        return nullptr;
    const CSlot& slot = m_slots[index];
    if (slot.values.empty())
        return nullptr;
    switch (side)
    {
    case SideBuyer:
        return (slot.flags & SlotBuyer) ? &slot.values.front() : nullptr;
    case SideCommon:
        return (slot.flags & SlotCommon) ? &slot.values.front() : nullptr;
    case SideSeller:
        return (slot.flags & SlotSeller) ? &slot.values.back() : nullptr;
    default:
        return nullptr;
    }
}

CDataField& CAttribValueList::GetWritableValue(size_t index, int32_t side)
{
    CSlot& slot = m_slots.at(index);
    switch (side)
    {
    case SideCommon:
        if (!(slot.flags & SlotCommon) || slot.values.empty())
        {
            slot.values.emplace_back();
            slot.flags |= SlotCommon;
        }
        return slot.values.front();
    case SideBuyer:
        if (!(slot.flags & SlotBuyer) || slot.values.empty())
        {
            slot.values.emplace(slot.values.begin());
            slot.flags |= SlotBuyer;
        }
        return slot.values.front();
    default:
        if (!(slot.flags & SlotSeller) || slot.values.empty())
        {
            slot.values.emplace_back();
            slot.flags |= SlotSeller;
        }
        return slot.values.back();
    }
}

bool CAttribValueList::GetSlotSides(size_t index, std::vector<uint8_t>& sides) const
{
    if (index >= m_slots.size())
        return false;
    sides.clear();
    const uint8_t flags = m_slots[index].flags;
    for (uint8_t side : {SlotBuyer, SlotSeller, SlotCommon})
        if (flags & side)
            sides.push_back(side);
    return true;
}

void CAttribValueList::ClearSlot(size_t index) noexcept
{
    if (index >= m_slots.size())
        return;
    m_slots[index].values.clear();
    m_slots[index].flags &= static_cast<uint8_t>(~(SlotValueBits | SlotLegacy));
}

void CAttribValueList::Swap(CAttribValueList& other) noexcept
{
    m_slots.swap(other.m_slots);
    std::swap(m_legacy, other.m_legacy);
}

uint32_t CAttribValueList::GetBodySize() const
{
    uint32_t size = 8;
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        size += 1;
        if (m_slots[i].flags & SlotLegacy)
        {
            const CDataField* common = GetValue(i, SideCommon);
            size += common ? common->GetSerialisedSize() : CDataField().GetSerialisedSize();
        }
        else
        {
            for (const CDataField& value : m_slots[i].values)
                size += value.GetSerialisedSize();
        }
    }
    return size;
}

bool CAttribValueList::WriteBody(CBlobField& blob) const
{
    // Values are written as UTF-16 whatever the blob's own encoding, as
    // GetBodySize measures them and as a reader of this version reads them.
    const CBlobEncodingRestorer restorer(blob);
    blob.SetStringEncoding(kUtf16Encoding);
    uint32_t legacyCount = 0;
    for (const CSlot& slot : m_slots)
        if (slot.flags & SlotLegacy)
            ++legacyCount;
    if (!blob.WriteUInt32(legacyCount))
        return false;
    // A legacy-marked slot without its common value writes an empty value, so
    // that every later slot still finds its own.
    const CDataField empty;
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        if (!(m_slots[i].flags & SlotLegacy))
            continue;
        const CDataField* common = GetValue(i, SideCommon);
        if (!(common ? *common : empty).Write(blob))
            return false;
    }
    if (!blob.WriteUInt32(static_cast<uint32_t>(m_slots.size())))
        return false;
    for (const CSlot& slot : m_slots)
    {
        if (!blob.WriteUInt8(slot.flags))
            return false;
        if (slot.flags & SlotLegacy)
            continue;
        for (const CDataField& value : slot.values)
            if (!value.Write(blob))
                return false;
    }
    return true;
}

bool CAttribValueList::ReadBody(CBlobField& blob, uint8_t version)
{
    const CBlobEncodingRestorer restorer(blob);
    blob.SetStringEncoding(version < kFirstUtf16Version ? kAnsiEncoding : kUtf16Encoding);
    m_slots.clear();
    m_legacy = false;

    // Every value and every slot takes at least one byte: counts beyond the
    // bytes left are refused before anything is allocated.
    // Slots are appended as they read, so memory follows the bytes present.
    uint32_t heldCount;
    if (!blob.ReadUInt32(heldCount) || heldCount > blob.GetRemaining())
        return false;
    std::vector<CSlot> held;
    for (uint32_t i = 0; i < heldCount; ++i)
    {
        CSlot& slot = held.emplace_back();
        slot.flags = SlotCommon | SlotLegacy;
        slot.values.resize(1);
        if (!slot.values.front().Read(blob))
            return false;
    }
    if (version < kFirstSlotListVersion)
    {
        m_slots.swap(held);
        m_legacy = true;
        return true;
    }

    uint32_t count;
    if (!blob.ReadUInt32(count) || count > blob.GetRemaining())
        return false;
    size_t nextHeld = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t flags;
        if (!blob.ReadUInt8(flags))
            return false;
        if (flags & SlotLegacy)
        {
            if (nextHeld == held.size())
                return false;
            m_slots.push_back(std::move(held[nextHeld++]));
        }
        else if (flags & SlotSkipSection)
        {
            const CBlobField::CReadableBloblet skipped(blob);
            if (!skipped.IsValid())
                return false;
        }
        else
        {
            CSlot slot;
            slot.flags = flags;
            slot.values.resize(ValueCount(flags));
            for (CDataField& value : slot.values)
                if (!value.Read(blob))
                    return false;
            m_slots.push_back(std::move(slot));
        }
    }
    return true;
}

uint32_t CAttribValueList::GetSerialisedSize() const
{
    return 5 + GetBodySize();
}

bool CAttribValueList::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kValueListVersion) && WriteBody(blob);
}

bool CAttribValueList::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && ReadBody(blob, version);
}
}
