#include "staticdata/actions/DealChecks.h"

#include "records/DealConfirmationDeadline.h"
#include "records/DealRecord.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"

#include <map>

namespace
{
// Instrument property flag: deals on the instrument are voice-confirmed.
constexpr uint64_t kConfirmVoiceDeals = 0x1000000;
// First deal flag word: the deal asks for voice confirmation.
constexpr uint32_t kVoiceConfirmationRequested = 0x100000;
// Every check of locator validation.
constexpr uint32_t kAllChecks = 255;

struct CManualFlagBits
{
    uint32_t first;
    uint32_t second;
};

// The manual-deal leg flags and the deal flag bits they stand for.
const std::map<uint32_t, CManualFlagBits>& GetManualFlagMap()
{
    static const std::map<uint32_t, CManualFlagBits> map{
        {0x1, {0, 0x4}},  // force deal
        {0x40, {0, 0x8}}, // override credit
    };
    return map;
}

bool SamePrecision(const Quintrel_Numeric::CPrecisionDouble& a, const Quintrel_Numeric::CPrecisionDouble& b)
{
    return a.GetValue() == b.GetValue() && a.GetDecimalPlaces() == b.GetDecimalPlaces();
}
}

bool GetConfirmationDeadline(const CDealRecord& deal, const CClientTradingDB& database, CSystemTime& out)
{
    const InstrumentProperties::CRecord& properties =
        database.GetInstrumentProperties().GetOwnTree().GetRecord(deal.GetInstLocator());
    return GetConfirmationDeadline(deal, properties, out);
}

bool IsConfirmationExpired(const CDealRecord& deal, const CClientTradingDB& database)
{
    const InstrumentProperties::CRecord& properties =
        database.GetInstrumentProperties().GetOwnTree().GetRecord(deal.GetInstLocator());
    return HasVoiceConfirmationTimedOut(deal, properties, database.GetServerTime());
}

bool NeedsVoiceConfirmation(const CInstCollection& collection, const CInstLocator& locator, const CSystemTime& time,
                            const CInstrumentPropertiesTree& properties)
{
    try
    {
        collection.ValidateLocator(locator, time, kAllChecks);
    }
    catch (const CInstCollection::XValidationFailure&)
    {
        return false;
    }
    return properties.HasPropertyFlags(locator, kConfirmVoiceDeals);
}

void SetEnteredDealConfirmState(CDealRecord& deal, const CDealRecord& unedited, int32_t ownTraderId,
                                const CClientTradingDB& database)
{
    if (!NeedsVoiceConfirmation(database.GetInstCollection(), deal.GetInstLocator(), database.GetServerTime(),
                                database.GetInstrumentProperties().GetOwnTree()) ||
        !deal.HasFlags(kVoiceConfirmationRequested, 0))
    {
        deal.SetConfirmState(0);
        return;
    }
    const int32_t kind = deal.GetChangeKind();
    if (kind != DealChangeInsert && kind != DealChangeUpdate)
        return;
    if (kind == DealChangeUpdate && (unedited.GetConfirmState() == 0 || AreIdenticalDeals(deal, unedited)))
        return;
    uint32_t state = 0;
    if (ownTraderId != deal.GetInitiator().TraderId)
        state |= InitiatorActionPending;
    if (ownTraderId != deal.GetAggressor().TraderId)
        state |= AggressorActionPending;
    if (state != 0)
        deal.SetConfirmState(state);
}

void ApplyManualDealFlags(uint32_t manualFlags, CDealRecord& deal)
{
    for (const auto& [flag, bits] : GetManualFlagMap())
    {
        if (manualFlags & flag)
            deal.SetFlags(bits.first, bits.second);
        else
            deal.ClearFlags(bits.first, bits.second);
    }
}

// The whole record: the descriptor (with its last update time), every field
// and the group id and annotations members. The arrival time member is left
// aside: it is when this client received the record, not part of the deal.
bool AreIdenticalDeals(const CDealRecord& a, const CDealRecord& b)
{
    return static_cast<const CDealDescriptor&>(a) == static_cast<const CDealDescriptor&>(b) &&
           a.GetReserved() == b.GetReserved() && a.GetGroupId() == b.GetGroupId() &&
           a.GetAnnotations() == b.GetAnnotations() &&
           a.GetClearingId() == b.GetClearingId() && a.GetUnit() == b.GetUnit() &&
           SamePrecision(a.GetVolume(), b.GetVolume()) && SamePrecision(a.GetStoredPrice(), b.GetStoredPrice()) &&
           a.GetInitiator() == b.GetInitiator() && a.GetAggressor() == b.GetAggressor() &&
           a.GetFlags() == b.GetFlags() && a.GetClearingStatus() == b.GetClearingStatus() &&
           a.GetClearingHouse() == b.GetClearingHouse() && a.GetAttributeValues() == b.GetAttributeValues() &&
           a.GetChangeKind() == b.GetChangeKind() && a.GetConfirmState() == b.GetConfirmState() &&
           SamePrecision(a.GetSettlementPrice(), b.GetSettlementPrice()) &&
           SamePrecision(a.GetEnteredPrice(), b.GetEnteredPrice()) &&
           a.GetPriceReferences() == b.GetPriceReferences();
}
