#pragma once
// Which pushed deals a window wants to see: deals of chosen instruments
// (or of every instrument but those), of a company or trader in chosen
// roles, within a day range, or only those still awaiting confirmation. The
// deal confirmation box and the deal ticker build one filter per incoming
// deal; the filtered deal lists bound their queries with GetDayRange and
// refresh at the server's midnight. Window thread only.

#include "records/InstLocator.h"

#include <cstdint>
#include <set>

class CDealRecord;
class CSystemTime;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CDealFilter
{
public:
    // Day ranges.
    enum EDayRange : int32_t
    {
        AnyDay = 0,
        Today = 1,
        ThisWeek = 2,
        ThisMonth = 3,
        PreviousMonth = 4,
        LastMonthToToday = 5,
        AwaitingConfirmation = 6,
    };
    // Roles in which the company or trader must appear.
    // The side choices of the deal windows' filters ("BuySell", "InitAgg").
    enum EBuySell : int32_t
    {
        Buy = 0,
        Sell = 1,
        BuyOrSell = 2,
    };
    enum EInitAgg : int32_t
    {
        Initiator = 0,
        Aggressor = 1,
        InitiatorOrAggressor = 2,
    };
    enum ETradedAs : uint32_t
    {
        AsBuyer = 0x1,
        AsSeller = 0x2,
        AsInitiator = 0x4,
        AsAggressor = 0x8,
        AsAnyRole = 0xF,
    };
    // The low deal flag a filter wants set (wantedFlag) or clear.
    static constexpr uint32_t kWantedDealFlag = 0x2000;

    using CInstrumentSet = std::set<CInstLocator>;

    // Neither the session nor the set is owned; both outlive the filter.
    // tradedAs 0 means any role.
    CDealFilter(const Zentry::ServerConnection::COrdoSession* session, const CInstrumentSet& instruments, bool include,
                int32_t dayRange, uint32_t tradedAs, int32_t companyId, int32_t traderId, bool brokerIds,
                bool wantedFlag);

    bool Accepts(const CDealRecord& deal) const;

    uint32_t GetTradedAs() const noexcept { return m_tradedAs; }

private:
    bool MatchesRole(int32_t id, int32_t initiator, int32_t aggressor, int32_t side) const noexcept;

    const Zentry::ServerConnection::COrdoSession* m_session;
    const CInstrumentSet& m_instruments;
    bool m_include;
    int32_t m_dayRange;
    uint32_t m_tradedAs;
    int32_t m_companyId;
    int32_t m_traderId;
    bool m_brokerIds;
    bool m_wantedFlag;
};

// The UTC bounds of a day range, worked out on the local calendar from the
// server's current time: the start at 00:00:00, the end at 23:59:59 of today
// (of the previous month's last day for PreviousMonth). A range without a
// start (0, 6 and unknown ones) starts at 30 December 1899.
void GetDayRange(const Zentry::ServerConnection::COrdoSession& session, int32_t dayRange, CSystemTime& start,
                 CSystemTime& end);
// The same from a given UTC time.
void GetDayRange(const CSystemTime& serverTime, int32_t dayRange, CSystemTime& start, CSystemTime& end);

// Milliseconds from the server's current time to the start of its next local
// day, when the ranges above move on.
uint64_t MillisecondsToNextServerMidnight(const Zentry::ServerConnection::COrdoSession& session);
uint64_t MillisecondsToNextMidnight(const CSystemTime& serverTime);
