#pragma once
// One deal (trade) as the client knows it: the descriptor (which deal, which
// instrument, when, which side), the volume and price, both parties, the
// clearing arrangement, flags, voice-confirmation state, attribute values and
// the orders that produced it, and three dynamic members (arrival time,
// annotations, group id). Deal records are plain values, copied freely; they
// can be built only after the start-up step that finalises their factory.

#include "foundation/PrecisionDouble.h"
#include "records/AttribValsCollection.h"
#include "records/DealDescriptor.h"
#include "records/DealFlags.h"
#include "records/DealGroupId.h"
#include "records/DealNotes.h"
#include "records/DealParty.h"
#include "records/DealPriceReference.h"
#include "records/DealRecordMemberTypes.h"
#include "records/DynamicInstance.h"
#include "records/StrongId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DealClearingId
{
struct CTag;
}

namespace DealRecord
{
class CDealRecordLegacyReader;
}

using CDealClearingId = CStrongId<DealClearingId::CTag, uint32_t>;

// What a record does to the client's copy of the deal.
enum DealChangeKind : int32_t
{
    DealChangeNone = 0,
    DealChangeDelete = 1,
    DealChangeUpdate = 2,
    DealChangeInsert = 3,
};

// "Delete", "Update", "Insert", else "Deal Action Unknown".
const wchar_t* GetDealChangeKindName(int32_t kind) noexcept;

enum EClearingStatus : int32_t
{
    ClearingNone = 0, // "N/A"
    ClearingPending = 1,
    ClearingGranted = 2,
    ClearingRefused = 4,
};

// Voice-deal confirmation state bits; 0 means no confirmation is required.
enum EDealConfirmState : uint32_t
{
    ConfirmedByBoth = 0x1,
    InitiatorActionPending = 0x10,
    InitiatorRejected = 0x20,
    AggressorActionPending = 0x100,
    AggressorRejected = 0x200,
    AggressorActionPendingSecond = 0x400,
};

class CDealRecord : public CDealDescriptor, public DynamicStructures::CInstance<DealRecordMemberTypes::EMembers>
{
public:
    static constexpr int32_t kSerializerTypeId = 12;

    using CPrecisionDouble = Quintrel_Numeric::CPrecisionDouble;
    using CGroupId = DealGroupId::CGroupId;

    // Throws DynamicStructures::XFactoryNotFinalised ("CDealRecord") before
    // the start-up step that finalises the deal record's factory.
    CDealRecord();
    CDealRecord(const CDealRecord&) = default;
    CDealRecord& operator=(const CDealRecord&) = default;
    ~CDealRecord() override;

    std::unique_ptr<CDealRecord> Clone() const override;
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;

    // Descriptor.
    void SetSide(int32_t side) noexcept { m_side = side; }
    void SetDealTime(const CSystemTime& time) noexcept { m_dealTime = time; }
    void SetDealTimeNow() noexcept { m_dealTime = CSystemTime::Now(); }
    void SetLastUpdateTime(const CSystemTime& time) noexcept { m_lastUpdateTime = time; }
    void SetLastUpdateTimeNow() noexcept { m_lastUpdateTime = CSystemTime::Now(); }
    void SetDealKey(int32_t engineId, CDealId dealId) noexcept { m_dealKey = CDealLocator(engineId, dealId); }
    void SetDealKey(const CDealLocator& key) noexcept { m_dealKey = key; }
    void SetInstLocator(const CInstLocator& locator) noexcept { m_instLocator = locator; }
    void SetInstrumentName(const std::wstring& name) { m_instrumentName = name; }

    // Price, volume, unit. The stored price is the true price with its sign
    // reversed unless the side is 2.
    CPrecisionDouble GetPrice() const noexcept;
    const CPrecisionDouble& GetStoredPrice() const noexcept { return m_storedPrice; }
    void SetStoredPrice(const CPrecisionDouble& price) noexcept { m_storedPrice = price; }
    void SetSideAndPrice(int32_t side, const CPrecisionDouble& storedPrice) noexcept;
    // Sets the unit, then the volume.
    void SetQuantityAndUnit(const CPrecisionDouble& volume, const std::wstring& unit);
    CPrecisionDouble GetVolume() const noexcept { return m_volume; }
    const std::wstring& GetUnit() const noexcept { return m_unit; }
    void SetEnteredPrice(const CPrecisionDouble& price) noexcept { m_enteredPrice = price; }
    const CPrecisionDouble& GetEnteredPrice() const noexcept { return m_enteredPrice; }
    // The settlement price when there is one, else the price, times the
    // volume; the larger of the two decimal-place counts.
    CPrecisionDouble GetConsideration() const noexcept;

    // Parties.
    const CDealParty& GetInitiator() const noexcept { return m_initiator; }
    const CDealParty& GetAggressor() const noexcept { return m_aggressor; }
    CDealParty& GetInitiator() noexcept { return m_initiator; }
    CDealParty& GetAggressor() noexcept { return m_aggressor; }
    void SetInitiator(const CDealParty& party) { m_initiator = party; }
    void SetAggressor(const CDealParty& party) { m_aggressor = party; }
    void SetInitiatorBroker(int32_t id, const std::wstring& name) { m_initiator.SetBroker(id, name); }
    void SetInitiatorCompany(int32_t id, const std::wstring& name) { m_initiator.SetCompany(id, name); }
    void SetInitiatorTrader(int32_t id, const std::wstring& name) { m_initiator.SetTrader(id, name); }
    void SetInitiatorUser(int32_t id, const std::wstring& name) { m_initiator.SetUser(id, name); }
    void SetAggressorBroker(int32_t id, const std::wstring& name) { m_aggressor.SetBroker(id, name); }
    void SetAggressorCompany(int32_t id, const std::wstring& name) { m_aggressor.SetCompany(id, name); }
    void SetAggressorTrader(int32_t id, const std::wstring& name) { m_aggressor.SetTrader(id, name); }
    void SetAggressorUser(int32_t id, const std::wstring& name) { m_aggressor.SetUser(id, name); }
    bool IsCompanyInvolved(int32_t companyId) const noexcept;

    // Flags.
    CDealFlags GetFlags() const noexcept { return m_flags; }
    // ORs the bits in.
    void SetFlags(uint32_t first, uint32_t second) noexcept { m_flags |= CDealFlags(first, second); }
    void SetFlags(CDealFlags flags) noexcept { m_flags |= flags; }
    // Clears the bits; returns the words as they were before.
    CDealFlags ClearFlags(uint32_t first, uint32_t second) noexcept;
    CDealFlags ClearFlags(CDealFlags flags) noexcept { return ClearFlags(flags.GetFirst(), flags.GetSecond()); }
    // Replaces both words.
    void SetFlagWords(uint32_t first, uint32_t second) noexcept { m_flags = CDealFlags(first, second); }
    // Every given bit is set (true for no bits).
    bool HasFlags(uint32_t first, uint32_t second) const noexcept { return m_flags.HasAll(CDealFlags(first, second)); }
    bool HasFlags(CDealFlags flags) const noexcept { return m_flags.HasAll(flags); }

    bool HasSettlementPrice() const noexcept { return HasFlags(CDealFlags::HasSettlementPrice); }
    // Sets the flag and stores the price.
    void SetSettlementPrice(const CPrecisionDouble& price) noexcept;
    // Clears the flag (the stored price stays); returns the words before.
    CDealFlags ClearSettlementPrice() noexcept { return ClearFlags(CDealFlags::HasSettlementPrice); }
    // The stored settlement price, whatever the flag says.
    CPrecisionDouble GetSettlementPrice() const noexcept { return m_settlementPrice; }
    // True clears NotPriceSetting, false sets it.
    void SetPriceSetting(bool priceSetting) noexcept;

    // Confirmation and clearing.
    uint32_t GetConfirmState() const noexcept { return m_confirmState; }
    void SetConfirmState(uint32_t state) noexcept { m_confirmState = state; }
    void AddConfirmState(uint32_t bits) noexcept { m_confirmState |= bits; }
    void RemoveConfirmState(uint32_t bits) noexcept { m_confirmState &= ~bits; }
    // Any of the bits is set, or the state and the argument are both 0.
    bool HasConfirmState(uint32_t bits) const noexcept;
    bool IsAwaitingConfirmation() const noexcept;
    bool IsConfirmPending() const noexcept;
    CDealClearingId GetClearingId() const noexcept { return m_clearingId; }
    int32_t GetClearingStatus() const noexcept { return m_clearingStatus; }
    void SetClearingStatus(int32_t status) noexcept { m_clearingStatus = status; }
    void SetClearing(CDealClearingId id, int32_t status) noexcept;
    const std::wstring& GetClearingHouse() const noexcept { return m_clearingHouse; }
    void SetClearingHouse(const std::wstring& house) { m_clearingHouse = house; }

    // Change kind, attribute values, price references, reserved value.
    int32_t GetChangeKind() const noexcept { return m_changeKind; }
    void SetChangeKind(int32_t kind) noexcept { m_changeKind = kind; }
    const PrcFmt::CAttribValsCollection& GetAttributeValues() const noexcept { return m_attributeValues; }
    PrcFmt::CAttribValsCollection& GetAttributeValues() noexcept { return m_attributeValues; }
    void SetAttributeValues(const PrcFmt::CAttribValsCollection& values) { m_attributeValues = values; }
    std::vector<CDealPriceReference>& GetPriceReferences() noexcept { return m_priceReferences; }
    const std::vector<CDealPriceReference>& GetPriceReferences() const noexcept { return m_priceReferences; }
    uint32_t GetReserved() const noexcept { return m_recordReserved; }
    void SetReserved(uint32_t value) noexcept { m_recordReserved = value; }

    // Dynamic members; each throws DynamicStructures::XMemberNotPresent when
    // the member is missing.
    CGroupId GetGroupId() const;
    void SetGroupId(CGroupId id);
    const CDealNotes& GetAnnotations() const;
    CDealNotes& GetAnnotations();
    bool HasAnnotations() const { return !GetAnnotations().empty(); }
    void SetAnnotations(const CDealNotes& notes) { GetAnnotations() = notes; }
    void ClearAnnotations() { GetAnnotations().clear(); }
    // When this client received the deal (all zeros until it is read).
    const CSystemTime& GetArrivalTime() const;
    void SetArrivalTime(const CSystemTime& time);

    // The terms a voice-deal counterparty confirms (see the .cpp).
    bool HasSameTerms(const CDealRecord& other) const;

private:
    friend class DealRecord::CDealRecordLegacyReader;

    CDealClearingId m_clearingId;
    std::wstring m_unit;
    CPrecisionDouble m_volume;
    CPrecisionDouble m_storedPrice;
    CDealParty m_initiator;
    CDealParty m_aggressor;
    CDealFlags m_flags;
    int32_t m_clearingStatus = ClearingNone;
    std::wstring m_clearingHouse;
    PrcFmt::CAttribValsCollection m_attributeValues;
    int32_t m_changeKind = DealChangeNone;
    uint32_t m_confirmState = 0;
    CPrecisionDouble m_settlementPrice;
    uint32_t m_recordReserved = 0;
    CPrecisionDouble m_enteredPrice;
    std::vector<CDealPriceReference> m_priceReferences;
};

// True when neither has a settlement price; false when only one has;
// otherwise whether the two differ by less than the tolerance.
bool SettlementPricesEqual(const CDealRecord& a, const CDealRecord& b) noexcept;
