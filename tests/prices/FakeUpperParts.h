#pragma once
// The parts of a session that the layers above the price model own (deal
// caches, deal summaries), from the session layer's fakes, for sessions
// that the price layer's factory makes.

#include "prices/OrdoSessionFactory.h"
#include "tests/session/SessionPartsFakes.h"

#include <memory>

namespace pricestest
{
class FakeUpperParts : public Zentry::ServerConnection::COrdoSessionFactory::IUpperParts
{
public:
    explicit FakeUpperParts(sessiontest::Journal& journal) : m_journal(journal) {}
    std::unique_ptr<Zentry::ServerConnection::ISessionDealCache> MakeDealCache(int32_t side) override
    {
        return std::make_unique<sessiontest::FakeDealCache>(side, m_journal);
    }
    std::unique_ptr<Zentry::ServerConnection::IInstrumentSummary> MakeInstrumentSummary() override
    {
        return std::make_unique<sessiontest::FakeSummaryEntry>(m_journal);
    }
    std::unique_ptr<Zentry::ServerConnection::ISessionInstrumentDealCache> MakeInstrumentDealCache(int32_t) override
    {
        return std::make_unique<sessiontest::FakeInstrumentDealCache>(m_journal);
    }

private:
    sessiontest::Journal& m_journal;
};
}
