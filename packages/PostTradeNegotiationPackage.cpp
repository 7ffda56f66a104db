#include "packages/PostTradeNegotiationPackage.h"

#include "packages/PackageBody.h"
#include "records/DealRecord.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

namespace
{
// Section length, version, the five numbers and the party id count.
constexpr uint32_t kNegotiationFixedSize = 29;
constexpr uint32_t kPartyIdSize = 4;
}

const wchar_t* CPostTradeNegotiationPackage::GetNegotiationKindName(int32_t kind) noexcept
{
    return kind == KindVolumeWorkup ? L"VolumeWorkup" : L"<Unknown>";
}

CPostTradeNegotiationPackage::CPostTradeNegotiationPackage() : m_deal(std::make_unique<CDealRecord>()) {}

CPostTradeNegotiationPackage::CPostTradeNegotiationPackage(uint32_t negotiationId, int32_t kind,
                                                           uint32_t sequenceNumber, int32_t phase,
                                                           uint32_t proposalTimeout, std::unique_ptr<CDealRecord> deal,
                                                           const CPartyIds& partyIds)
    : m_negotiationId(negotiationId), m_kind(kind), m_sequenceNumber(sequenceNumber), m_phase(phase),
      m_proposalTimeout(proposalTimeout), m_deal(deal ? std::move(deal) : std::make_unique<CDealRecord>()),
      m_partyIds(partyIds)
{
}

CPostTradeNegotiationPackage::CPostTradeNegotiationPackage(const uint8_t* data, uint32_t length,
                                                           CSerializerContainer& serializers,
                                                           const int32_t& encoding)
    : CPostTradeNegotiationPackage()
{
    if (!CorePackageTypes::ReadLentBody(data, length, serializers, encoding,
                                        [this](CBlobField& target) { return Read(target); }))
        throw XBadPackageData();
}

CPostTradeNegotiationPackage::CPostTradeNegotiationPackage(const CPostTradeNegotiationPackage& other)
    : CTypedPackage(other), m_negotiationId(other.m_negotiationId), m_kind(other.m_kind),
      m_sequenceNumber(other.m_sequenceNumber), m_phase(other.m_phase), m_proposalTimeout(other.m_proposalTimeout),
      m_deal(other.m_deal->Clone()), m_partyIds(other.m_partyIds)
{
}

CPostTradeNegotiationPackage::~CPostTradeNegotiationPackage() = default;

CPackagePtr CPostTradeNegotiationPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CPostTradeNegotiationPackage(*this));
}

uint32_t CPostTradeNegotiationPackage::GetSerialisedSize(CBlobField& blob) const
{
    return kNegotiationFixedSize + m_deal->GetSerialisedSize(blob) + kPartyIdSize * static_cast<uint32_t>(m_partyIds.size());
}

bool CPostTradeNegotiationPackage::Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                             CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    const uint32_t size = GetSerialisedSize(blob);
    return CorePackageTypes::SerialiseIntoAllocation(blob, allocator, size, length,
                                                     [this](CBlobField& target) { return Write(target); });
}

bool CPostTradeNegotiationPackage::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteUInt32(m_negotiationId) ||
        !blob.WriteInt32(m_kind) || !blob.WriteUInt32(m_sequenceNumber) || !blob.WriteInt32(m_phase) ||
        !blob.WriteUInt32(m_proposalTimeout) || !m_deal->Serialise(blob) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_partyIds.size())))
        return false;
    for (int32_t id : m_partyIds)
        if (!blob.WriteInt32(id))
            return false;
    return true;
}

bool CPostTradeNegotiationPackage::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t negotiationId = 0;
    int32_t kind = -1;
    uint32_t sequenceNumber = 0;
    int32_t phase = -1;
    uint32_t proposalTimeout = 0;
    auto deal = std::make_unique<CDealRecord>();
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(negotiationId) ||
        !blob.ReadInt32(kind) || !blob.ReadUInt32(sequenceNumber) || !blob.ReadInt32(phase) ||
        !blob.ReadUInt32(proposalTimeout) || !deal->Deserialise(blob))
        return false;
    CPartyIds partyIds;
    if (version >= 2)
    {
        uint32_t count = 0;
        // Every id takes four bytes: a count beyond what remains cannot be met.
        if (!blob.ReadUInt32(count) || count > blob.GetRemaining() / kPartyIdSize)
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            int32_t id = 0;
            if (!blob.ReadInt32(id))
                return false;
            partyIds.insert(id);
        }
    }
    if (kind != KindVolumeWorkup)
        return false;
    m_negotiationId = negotiationId;
    m_kind = kind;
    m_sequenceNumber = sequenceNumber;
    m_phase = phase;
    m_proposalTimeout = proposalTimeout;
    m_deal = std::move(deal);
    m_partyIds = std::move(partyIds);
    return true;
}
