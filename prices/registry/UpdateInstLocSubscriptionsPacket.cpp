#include "prices/registry/UpdateInstLocSubscriptionsPacket.h"

#include <limits>

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CUpdateInstLocSubscriptionsPacket::~CUpdateInstLocSubscriptionsPacket() = default;

CPackagePtr CUpdateInstLocSubscriptionsPacket::Clone() const
{
    return AdoptPackage<CPackage>(new CUpdateInstLocSubscriptionsPacket(*this));
}

uint32_t CUpdateInstLocSubscriptionsPacket::GetSerialisedSize() const
{
    const uint64_t entries = m_removals.size() + m_additions.size() + m_fullSet.size();
    const uint64_t size = kEmptySize + kEntrySize * entries;
    return size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(size);
}

bool CUpdateInstLocSubscriptionsPacket::WriteKeys(const CKeys& keys)
{
    if (keys.size() > std::numeric_limits<uint32_t>::max() || !WriteUInt32(static_cast<uint32_t>(keys.size())))
        return false;
    for (const CInstSubscriptionKey& key : keys)
    {
        CWritableBloblet entry(*this);
        if (!entry.IsValid() || !WriteUInt8(kVersion) || !WriteUInt32(key.instrumentId) ||
            !WriteUInt32(key.sequenceId))
            return false;
    }
    return true;
}

bool CUpdateInstLocSubscriptionsPacket::ReadKeys(CKeys& keys)
{
    keys.clear();
    uint32_t count = 0;
    if (!ReadUInt32(count) || static_cast<uint64_t>(count) * kEntrySize > GetRemaining())
        return false;
    keys.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        CReadableBloblet entry(*this);
        uint8_t version = 0;
        CInstSubscriptionKey key;
        if (!entry.IsValid() || !ReadUInt8(version) || version == 0 || !ReadUInt32(key.instrumentId) ||
            !ReadUInt32(key.sequenceId))
            return false;
        keys.push_back(key);
    }
    return true;
}

bool CUpdateInstLocSubscriptionsPacket::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(m_mode) && WriteKeys(m_removals) &&
           WriteKeys(m_additions) && WriteKeys(m_fullSet);
}

bool CUpdateInstLocSubscriptionsPacket::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    int32_t mode = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadInt32(mode))
        return false;
    m_mode = static_cast<EMode>(mode);
    return ReadKeys(m_removals) && ReadKeys(m_additions) && ReadKeys(m_fullSet);
}
