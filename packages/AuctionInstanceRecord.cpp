#include "packages/AuctionInstanceRecord.h"

#include "records/BlobField.h"

uint32_t CAuctionInstanceRecord::GetSerialisedSize(const CBlobField& blob) const
{
    return 13 + blob.GetStringSize(m_name);
}

bool CAuctionInstanceRecord::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_auctionType) &&
           blob.WriteInt32(m_id) && blob.WriteString(m_name);
}

bool CAuctionInstanceRecord::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t auctionType = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kMinimumVersion ||
        !blob.ReadInt32(auctionType) || !blob.ReadInt32(m_id) || !blob.ReadString(m_name))
        return false;
    m_auctionType = auctionType;
    return true;
}

const wchar_t* AuctionTypeName(int32_t auctionType) noexcept
{
    switch (auctionType)
    {
    case 2:
        return L"MEV: Minimum Surplus";
    case 3:
        return L"Put Through";
    case 4:
        return L"MEV: Maximum Price";
    case 5:
        return L"MEV: Minimum Price";
    default:
        return L"Unknown Auction Type";
    }
}
