#pragma once
// A run of the implied-price engine on a session of period spreads (every
// pair of periods related, every period quoted three deep): ticks of one
// period and of every period, server spreads, an update, withdrawals and full
// recalculations, written as the session receives the engine's packages:
// each insert with every value of its record and its constituents, each
// delete, in order.
#include "tests/support/ImpliedPriceSession.h"

#include <sstream>
#include <string>

namespace impliedgoldentest
{
using namespace DuviZode;
using testsupport::CImpliedPriceSession;
using testsupport::QuotedPeriod;
using CPrice = CZQRecord::CPrice;

constexpr uint16_t kPeriods = 12;
constexpr int kDepth = 3;

inline CInstLocator QuotedSpread(uint32_t first, uint32_t second)
{
    return SpreadLocator(testsupport::kQuotedInstrument, testsupport::kQuotedSequence, first, second);
}

inline CPriceLocator Order(int32_t order)
{
    return CPriceLocator(CEngineId(1), COrderId(order));
}

class CRun
{
public:
    CRun(uint32_t adaptorFlags, std::ostringstream& out)
        : m_session(testsupport::MakeQuotedSequentialSession(kPeriods, kDepth, adaptorFlags, true)), m_out(out)
    {
        m_session->detailed = true;
        Step("quoted");
    }

    CImpliedPriceSession& operator*() { return *m_session; }
    CImpliedPriceSession* operator->() { return m_session.get(); }

    void EndOfBatch(const std::string& name)
    {
        m_session->EndOfBatch();
        Step(name);
    }
    void Step(const std::string& name)
    {
        m_out << "== " << name << '\n';
        for (const std::string& line : m_session->TakeJournal())
            m_out << line << '\n';
    }

private:
    std::unique_ptr<CImpliedPriceSession> m_session;
    std::ostringstream& m_out;
};

inline void Scenario(uint32_t adaptorFlags, std::ostringstream& out)
{
    out << "### adaptor flags " << std::hex << adaptorFlags << std::dec << '\n';
    CRun run(adaptorFlags, out);
    int32_t order = 1000;
    // A better bid of one period, then its withdrawal: first, middle, last.
    for (uint32_t item : {1u, 6u, static_cast<uint32_t>(kPeriods)})
    {
        run->Insert(QuotedPeriod(item), kBidSide, CPrice(10001 - 7 * item, 100), ++order);
        run.EndOfBatch("better bid " + std::to_string(item));
        run->Delete(Order(order));
        run.EndOfBatch("withdrawn " + std::to_string(item));
    }
    // A better ask and a worse one in one batch.
    run->Insert(QuotedPeriod(4), kAskSide, CPrice(10010 - 28 - 1, 100), ++order);
    run->Insert(QuotedPeriod(9), kAskSide, CPrice(10010 - 63 + 5, 100), ++order);
    run.EndOfBatch("asks 4 and 9");
    // Every period at once, then every one withdrawn.
    const int32_t first = order + 1;
    for (uint32_t item = 1; item <= kPeriods; ++item)
        run->Insert(QuotedPeriod(item), kBidSide, CPrice(10001 - 7 * item, 100), ++order);
    run.EndOfBatch("every period");
    for (int32_t o = first; o <= order; ++o)
        run->Delete(Order(o));
    run.EndOfBatch("every period withdrawn");
    // Server spreads: a narrow one feeds the single periods, a wide one not.
    run->Insert(QuotedSpread(2, 5), kBidSide, CPrice(22, 100), ++order);
    run->Insert(QuotedSpread(2, 5), kAskSide, CPrice(23, 100), ++order);
    run->Insert(QuotedSpread(7, 8), kAskSide, CPrice(900, 100), ++order);
    run.EndOfBatch("server spreads");
    // An update of the best bid of period 3 to a smaller quantity.
    {
        auto updated = CImpliedPriceSession::MakePrice(QuotedPeriod(3), kBidSide, CPrice(10000 - 21, 100), 13, 4);
        run->Update(Order(13), std::move(updated));
        run.EndOfBatch("quantity of 3");
    }
    // Period 5's whole ask side goes.
    for (int level = 0; level < kDepth; ++level)
        run->Delete(Order(static_cast<int32_t>((5 - 1) * kDepth * 2 + level * 2 + 2)));
    run.EndOfBatch("asks of 5 gone");
    run->engine.RecalculateAll();
    run->Drain();
    run.Step("recalculated");
    run->Delete(Order(order - 2));
    run->Delete(Order(order - 1));
    run.EndOfBatch("spread 2-5 gone");
    run->engine.WithdrawAll();
    run->Drain();
    run.Step("withdrawn");
    run->engine.RecalculateAll();
    run->Drain();
    run.Step("recalculated again");
}

// Spreads both ways; then a spread worth the later minus the earlier period.
inline std::string RecordRun()
{
    std::ostringstream out;
    Scenario(0xC, out);
    Scenario(0x1C, out);
    return out.str();
}
}
