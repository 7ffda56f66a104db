#pragma once
// What the deal cache asks the server for, and the filter it applies to the
// deals it holds and receives: a deal limit, a time range over the deal's
// date-time or last-update time, a state selector, a lowest deal id, ids of
// the two parties, a deal side, a set of instruments and ids compared with
// the buying, the selling or either party. A zero id or an empty set imposes
// nothing.
//
// Blob: section, version 1, deal limit, from and to time (as stored, not
// clamped), state selector, time choice and second flag (32-bit 1 or 0),
// lowest deal id, the eight party ids, deal side, instrument count and
// locators, side trader, company and broker ids, party side.

#include "foundation/SystemTime.h"
#include "records/InstLocator.h"

#include <array>
#include <cstdint>
#include <set>

class CBlobField;

class CDealsQueryRecord
{
public:
    static constexpr uint8_t kVersion = 1;
    // The fields after the version byte, without the instrument locators.
    static constexpr uint32_t kFixedSize = 108;

    // The ids of the two parties, in their order on the wire.
    enum EPartyId
    {
        InitiatorTraderId,
        InitiatorCompanyId,
        InitiatorBrokerId,
        InitiatorUserId,
        AggressorTraderId,
        AggressorCompanyId,
        AggressorBrokerId,
        AggressorUserId,
        PartyIdCount
    };

    // State selectors: deals neither marked (first flag word bit 0x2000) nor
    // awaiting confirmation, marked deals, unmarked deals awaiting
    // confirmation, every deal.
    enum EStateSelector : int32_t
    {
        SelectOpen = 0,
        SelectMarked = 1,
        SelectConfirmationPending = 2,
        SelectAll = 3,
    };

    using CInstrumentSet = std::set<CInstLocator>;

    // The range the time getters clamp to.
    static const CSystemTime kEarliestTime; // 1753-01-01 00:00:00.000
    static const CSystemTime kLatestTime;   // 9999-12-31 23:59:59.997

    uint32_t GetDealLimit() const noexcept { return m_dealLimit; }
    void SetDealLimit(uint32_t limit) noexcept { m_dealLimit = limit; }
    // Clamped to kEarliestTime .. kLatestTime.
    CSystemTime GetFromTime() const noexcept;
    CSystemTime GetToTime() const noexcept;
    // Stored as given; written unchanged.
    void SetFromTime(const SYSTEMTIME& time) noexcept { m_fromTime = time; }
    void SetToTime(const SYSTEMTIME& time) noexcept { m_toTime = time; }
    int32_t GetStateSelector() const noexcept { return m_stateSelector; }
    void SetStateSelector(int32_t selector) noexcept { m_stateSelector = selector; }
    // False: the time range tests the deal's date-time; true: its last-update time.
    bool GetUseLastUpdateTime() const noexcept { return m_useLastUpdateTime; }
    void SetUseLastUpdateTime(bool use) noexcept { m_useLastUpdateTime = use; }
    // Carried for the server only.
    bool GetSecondFlag() const noexcept { return m_secondFlag; }
    void SetSecondFlag(bool flag) noexcept { m_secondFlag = flag; }
    uint32_t GetLowestDealId() const noexcept { return m_lowestDealId; }
    void SetLowestDealId(uint32_t id) noexcept { m_lowestDealId = id; }
    int32_t GetPartyId(EPartyId which) const noexcept { return m_partyIds[which]; }
    void SetPartyId(EPartyId which, int32_t id) noexcept { m_partyIds[which] = id; }
    // 0 imposes nothing; 1 the initiator buys; 2 the initiator sells.
    int32_t GetDealSide() const noexcept { return m_dealSide; }
    void SetDealSide(int32_t side) noexcept { m_dealSide = side; }
    const CInstrumentSet& GetInstruments() const noexcept { return m_instruments; }
    void SetInstruments(const CInstrumentSet& instruments) { m_instruments = instruments; }
    void AddInstrument(const CInstLocator& instrument) { m_instruments.insert(instrument); }
    int32_t GetSideTraderId() const noexcept { return m_sideTraderId; }
    void SetSideTraderId(int32_t id) noexcept { m_sideTraderId = id; }
    int32_t GetSideCompanyId() const noexcept { return m_sideCompanyId; }
    void SetSideCompanyId(int32_t id) noexcept { m_sideCompanyId = id; }
    int32_t GetSideBrokerId() const noexcept { return m_sideBrokerId; }
    void SetSideBrokerId(int32_t id) noexcept { m_sideBrokerId = id; }
    // 0 either party, 1 the buying party, 2 the selling party, 3 none.
    int32_t GetPartySide() const noexcept { return m_partySide; }
    void SetPartySide(int32_t side) noexcept { m_partySide = side; }

    // The clamped times and every other field.
    bool operator==(const CDealsQueryRecord& other) const;
    bool operator!=(const CDealsQueryRecord& other) const { return !(*this == other); }

    bool Write(CBlobField& blob) const;
    // Fails on a version 0, a missing field or a state selector, deal side or
    // party side outside 0 to 3; the record changes only on success.
    bool Read(CBlobField& blob);
    // 5 + 108 + 29 for each instrument.
    uint32_t GetSerialisedSize() const noexcept;

private:
    uint32_t m_dealLimit = 0;
    CSystemTime m_fromTime;
    CSystemTime m_toTime;
    int32_t m_stateSelector = SelectOpen;
    bool m_useLastUpdateTime = false;
    bool m_secondFlag = false;
    uint32_t m_lowestDealId = 0;
    std::array<int32_t, PartyIdCount> m_partyIds{};
    int32_t m_dealSide = 0;
    CInstrumentSet m_instruments;
    int32_t m_sideTraderId = 0;
    int32_t m_sideCompanyId = 0;
    int32_t m_sideBrokerId = 0;
    int32_t m_partySide = 0;
};
