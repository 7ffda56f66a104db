#include "packages/OstraStringLookup.h"

#include "records/BlobField.h"
#include "records/InstLocator.h"

#include <limits>

COstraStringLookup::~COstraStringLookup() = default;

std::unique_ptr<COstraStringLookup> COstraStringLookup::Clone() const
{
    return std::make_unique<COstraStringLookup>(*this);
}

bool COstraStringLookup::GetOstraString(const CInstLocator& locator, std::wstring& text) const
{
    const auto instrumentId = static_cast<int32_t>(locator.GetInstrumentId());
    const auto sequenceId = static_cast<int32_t>(locator.GetFirstSequenceId());
    const bool periods = locator.HasPeriodSpecifier();
    const auto [first, last] = m_instrumentLookups.equal_range(CInstrumentLookup(instrumentId, std::wstring()));

    const std::wstring* instrumentText = nullptr;
    int matches = 0;
    for (auto it = first; it != last; ++it)
        if (!periods || it->GetSequenceIds().count(sequenceId) != 0)
        {
            ++matches;
            instrumentText = &it->GetText();
        }
    // Two texts fit: the spread text names a pair of periods, the other a
    // single one.
    if (matches == 2)
    {
        const bool spread = (locator.GetFlags() & CInstLocator::PeriodPair) != 0;
        matches = 0;
        for (auto it = first; it != last; ++it)
            if (it->IsSpread() == spread)
            {
                ++matches;
                instrumentText = &it->GetText();
            }
    }
    if (matches != 1)
        return false;
    if (!periods)
    {
        text = *instrumentText;
        return true;
    }

    const auto itemText = [this, sequenceId](uint32_t itemId) -> const std::wstring* {
        const auto found =
            m_sequenceLookups.find(CSequenceLookup(sequenceId, static_cast<int32_t>(itemId), std::wstring()));
        return found == m_sequenceLookups.end() ? nullptr : &found->GetText();
    };
    const std::wstring* firstItem = itemText(locator.GetFirstItemId());
    if (!firstItem)
        return false;
    if (locator.HasSecondItem())
    {
        const std::wstring* secondItem = itemText(locator.GetSecondItemId());
        if (!secondItem)
            return false;
        text = *instrumentText + L' ' + *firstItem + L' ' + *secondItem;
        return true;
    }
    text = *instrumentText + L' ' + *firstItem;
    return true;
}

uint32_t COstraStringLookup::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 17;
    for (const CInstrumentLookup& lookup : m_instrumentLookups)
        size += lookup.GetSerializedSize(blob);
    for (const CSequenceLookup& lookup : m_sequenceLookups)
        size += lookup.GetSerializedSize(blob);
    return size;
}

bool COstraStringLookup::Write(CBlobField& blob) const
{
    constexpr size_t kMaxCount = std::numeric_limits<int32_t>::max();
    if (m_instrumentLookups.size() > kMaxCount || m_sequenceLookups.size() > kMaxCount)
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_instrumentLookups.size())) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_sequenceLookups.size())) || !blob.WriteInt32(m_key))
        return false;
    for (const CInstrumentLookup& lookup : m_instrumentLookups)
        if (!lookup.Write(blob))
            return false;
    for (const CSequenceLookup& lookup : m_sequenceLookups)
        if (!lookup.Write(blob))
            return false;
    return true;
}

bool COstraStringLookup::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t instrumentCount = 0;
    int32_t sequenceCount = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(instrumentCount) ||
        !blob.ReadInt32(sequenceCount) || !blob.ReadInt32(m_key))
        return false;
    // Every entry read takes bytes: a count beyond the data ends at the
    // first entry that is not there.
    for (int32_t i = 0; i < instrumentCount; ++i)
    {
        CInstrumentLookup lookup;
        if (!lookup.Read(blob))
            return false;
        m_instrumentLookups.insert(std::move(lookup));
    }
    for (int32_t i = 0; i < sequenceCount; ++i)
    {
        CSequenceLookup lookup;
        if (!lookup.Read(blob))
            return false;
        m_sequenceLookups.insert(std::move(lookup));
    }
    return true;
}
