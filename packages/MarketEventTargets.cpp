#include "packages/MarketEventTargets.h"

#include "records/BlobField.h"

#include <cstring>
#include <limits>

CInstLocator ReduceLocator(const CInstLocator& locator) noexcept
{
    if (locator.HasSequence())
        return CInstLocator(locator.GetInstrumentId(), CInstLocator::Sequence, locator.GetFirstSequenceId(), 0, 0);
    return CInstLocator(locator.GetInstrumentId(), 0, 0, 0, 0);
}

bool CGuidByteOrder::operator()(const GUID& a, const GUID& b) const noexcept
{
    uint8_t left[16];
    uint8_t right[16];
    platform::GuidToBytes(a, left);
    platform::GuidToBytes(b, right);
    return std::memcmp(left, right, sizeof left) < 0;
}

void CMarketEventTargets::AddInstrument(const CInstLocator& locator)
{
    m_instruments.insert(ReduceLocator(locator));
}

void CMarketEventTargets::AddGroup(const GUID& guid)
{
    m_groups.insert(guid);
}

CMarketEventTargets::EKind CMarketEventTargets::GetKind() const noexcept
{
    if (!m_groups.empty())
        return KindGroups;
    return m_instruments.empty() ? KindNone : KindInstruments;
}

bool CMarketEventTargets::operator==(const CMarketEventTargets& other) const
{
    return m_instruments == other.m_instruments && m_groups == other.m_groups;
}

uint32_t CMarketEventTargets::GetSerializedSize() const noexcept
{
    return kEmptySize + CInstLocator::kSerializedSize * static_cast<uint32_t>(m_instruments.size()) +
           kBlobGuidSize * static_cast<uint32_t>(m_groups.size());
}

bool CMarketEventTargets::Write(CBlobField& blob) const
{
    constexpr size_t kMostElements = std::numeric_limits<int32_t>::max();
    if (m_instruments.size() > kMostElements || m_groups.size() > kMostElements)
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteInt32(static_cast<int32_t>(m_instruments.size())))
        return false;
    for (const CInstLocator& locator : m_instruments)
        if (!locator.Write(blob))
            return false;
    if (!blob.WriteInt32(static_cast<int32_t>(m_groups.size())))
        return false;
    for (const GUID& guid : m_groups)
        if (!blob.WriteGuid(guid))
            return false;
    return true;
}

bool CMarketEventTargets::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    int32_t count = 0;
    if (!section.IsValid() || !blob.ReadInt32(count) || count < 0)
        return false;
    // Every locator takes at least its length word: a count the bytes left
    // cannot hold ends before it is reached.
    if (static_cast<uint32_t>(count) > blob.GetRemaining() / 4)
        return false;
    bool lastRead = true;
    for (int32_t i = 0; i < count; ++i)
    {
        CInstLocator locator;
        lastRead = locator.Read(blob);
        if (lastRead)
            AddInstrument(locator);
        else if (blob.GetRemaining() == 0)
            return false;
    }
    if (!lastRead || !blob.ReadInt32(count) || count < 0 ||
        static_cast<uint32_t>(count) > blob.GetRemaining() / kBlobGuidSize)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        GUID guid;
        if (!blob.ReadGuid(guid))
            return false;
        m_groups.insert(guid);
    }
    return true;
}
