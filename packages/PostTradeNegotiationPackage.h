#pragma once
// The server's news about a deal being negotiated after it was struck (family
// 3, type id 70); the only negotiation kind is the volume workup. Only
// received: the session hands it to its subscribers.
//
// Body: section, version 2, negotiation id (unsigned), kind, sequence number
// (unsigned), phase, proposal time-out in seconds (unsigned), the deal record
// in its own blob form, then the count of party ids and each id in ascending
// order. Version 1 bodies end after the deal record.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <memory>
#include <set>

class CDealRecord;

class CPostTradeNegotiationPackage
    : public CorePackageTypes::CTypedPackage<3, 70, CorePackageTypes::CPackage>
{
public:
    using CPartyIds = std::set<int32_t>;

    static constexpr uint8_t kVersion = 2;
    static constexpr int32_t KindVolumeWorkup = 1;
    // Phases.
    static constexpr int32_t PhaseProposalOpen = 0;
    static constexpr int32_t PhaseEnded = 1;

    // "VolumeWorkup" for 1, else "<Unknown>".
    static const wchar_t* GetNegotiationKindName(int32_t kind) noexcept;

    // Every number unset (all bits, or -1) and a new empty deal record.
    CPostTradeNegotiationPackage();
    // Takes the deal (a null deal becomes a new empty record) and copies the ids.
    CPostTradeNegotiationPackage(uint32_t negotiationId, int32_t kind, uint32_t sequenceNumber, int32_t phase,
                                 uint32_t proposalTimeout, std::unique_ptr<CDealRecord> deal,
                                 const CPartyIds& partyIds);
    // Reads a body; XBadPackageData when it does not read or its kind is not
    // the volume workup.
    CPostTradeNegotiationPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                                 const int32_t& encoding);
    // Clones the deal.
    CPostTradeNegotiationPackage(const CPostTradeNegotiationPackage& other);
    ~CPostTradeNegotiationPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
    // 29 + the deal record's size with the blob's serializers + 4 per party id.
    uint32_t GetSerialisedSize(CBlobField& blob) const;

    uint32_t GetNegotiationId() const noexcept { return m_negotiationId; }
    int32_t GetNegotiationKind() const noexcept { return m_kind; }
    uint32_t GetSequenceNumber() const noexcept { return m_sequenceNumber; }
    int32_t GetPhase() const noexcept { return m_phase; }
    uint32_t GetProposalTimeout() const noexcept { return m_proposalTimeout; }
    const CDealRecord& GetDeal() const noexcept { return *m_deal; }
    const CPartyIds& GetPartyIds() const noexcept { return m_partyIds; }

private:
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

    uint32_t m_negotiationId = 0xFFFFFFFF;
    int32_t m_kind = -1;
    uint32_t m_sequenceNumber = 0xFFFFFFFF;
    int32_t m_phase = -1;
    uint32_t m_proposalTimeout = 0xFFFFFFFF;
    std::unique_ptr<CDealRecord> m_deal;
    CPartyIds m_partyIds;
};
