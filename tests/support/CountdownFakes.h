#pragma once
// The countdown withdraw's surroundings under a fake clock: a scheduler whose
// callbacks wait until the test moves time past them, and a directory of
// trading sessions whose traders' withdrawals are recorded.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "session/TraderSessionDirectory.h"
#include "settings/CountdownWithdraw.h"
#include "tests/support/FakeMonotonicClock.h"

namespace testsupport
{
// Callbacks wait here until the test moves time past them.
class FakeCountdownScheduler : public ICountdownScheduler
{
public:
    explicit FakeCountdownScheduler(testsupport::FakeMonotonicClock& clock) : m_clock(clock) {}
    void Schedule(uint32_t delayMs, std::unique_ptr<CCountdownCallBack> callback) override
    {
        due.emplace(m_clock.NowMs() + delayMs, std::move(callback));
    }
    void CancelAll() override { due.clear(); }
    // Runs every callback due within the next ms milliseconds on the
    // countdown, in order, moving the clock to each.
    void Run(uint64_t ms, CCountdownWithdraw& countdown)
    {
        const uint64_t until = m_clock.NowMs() + ms;
        while (!due.empty() && due.begin()->first <= until)
        {
            auto next = due.extract(due.begin());
            if (next.key() > m_clock.NowMs())
                m_clock.Advance(next.key() - m_clock.NowMs());
            countdown.ApplyCallBack(*next.mapped());
        }
        if (until > m_clock.NowMs())
            m_clock.Advance(until - m_clock.NowMs());
    }
    std::multimap<uint64_t, std::unique_ptr<CCountdownCallBack>> due;

private:
    testsupport::FakeMonotonicClock& m_clock;
};

class FakeTraderSessions : public Zentry::ServerConnection::ITraderSessionDirectory
{
public:
    struct Entry
    {
        int32_t userId;
        bool trader;
        bool connected;
        bool withdraws;
    };
    std::map<int32_t, Entry> sessions;
    std::vector<std::pair<int32_t, int32_t>> withdrawn;

    bool FindTraderUser(int32_t serverId, int32_t& userId) const override
    {
        const auto found = sessions.find(serverId);
        if (found == sessions.end() || !found->second.trader)
            return false;
        userId = found->second.userId;
        return true;
    }
    bool IsConnected(int32_t serverId) const override
    {
        const auto found = sessions.find(serverId);
        return found != sessions.end() && found->second.connected;
    }
    bool WithdrawPrices(int32_t serverId, int32_t userId, std::wstring& error) override
    {
        withdrawn.emplace_back(serverId, userId);
        if (sessions.at(serverId).withdraws)
            return true;
        error = L"Ann: Refused.";
        return false;
    }
};
}
