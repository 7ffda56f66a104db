#pragma once
// The session collection as the session layer's fakes wire it, for fixtures
// whose trading-server sessions need no client core: a connection manager
// and a server-action processor (the session layer's fakes unless a fixture
// names its own or the real processor), the package store, colour durations,
// user-interface hooks that write to the fixture's journal, and the delayed
// action manager on a fake clock. The manager is not started: a fixture that
// runs timed callbacks starts it and points it at its window.
//
// A fixture derives from it beside testing::Test, so these members are made
// before the fixture's own (its sessions, windows and registries) and
// outlive them.

#include "session/ClientPackageStorage.h"
#include "session/OrdoCollection.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/FakeMonotonicClock.h"

#include <cstdint>
#include <type_traits>

namespace testsupport
{
template <class Processor = sessiontest::FakeProcessor, class Connections = sessiontest::FakeConnectionMgr>
class SessionCollectionWiring
{
protected:
    explicit SessionCollectionWiring(std::uint64_t clockStartMs = 0) : m_clock(clockStartMs) {}

    sessiontest::Journal m_journal;
    FakeMonotonicClock m_clock;
    Zentry::ServerConnection::COrdoCollection::CDelayedActionMgr m_delayed{m_clock};
    Connections m_connections;
    CClientPackageStorage m_store;
    Processor m_processor = MakeProcessor();
    sessiontest::FakeColourDurations m_durations;
    sessiontest::FakeUserInterface m_userInterface{m_journal};
    Zentry::ServerConnection::COrdoCollection m_sessions{Zentry::ServerConnection::COrdoCollection::CServices{
        m_connections, m_store, m_delayed, m_processor, m_durations, m_userInterface}};

private:
    // A processor that notes what it is given writes to the journal.
    Processor MakeProcessor()
    {
        if constexpr (std::is_constructible_v<Processor, sessiontest::Journal&>)
            return Processor(m_journal);
        else
            return Processor();
    }
};
}
