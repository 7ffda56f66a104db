#pragma once
// A session collection on the session layer's fakes, for targets whose
// records name accounts but need no connected session.

#include "session/ClientPackageStorage.h"
#include "session/OrdoCollection.h"
#include "tests/session/SessionFakes.h"

namespace fuzzsupport
{
struct FakeSessionCollection
{
    sessiontest::Journal journal;
    CClientPackageStorage store;
    sessiontest::FakeConnectionMgr connections;
    sessiontest::FakeProcessor processor{journal};
    sessiontest::FakeColourDurations durations;
    sessiontest::FakeUserInterface userInterface{journal};
    Zentry::ServerConnection::COrdoCollection::CDelayedActionMgr delayed;
    Zentry::ServerConnection::COrdoCollection sessions{Zentry::ServerConnection::COrdoCollection::CServices{
        connections, store, delayed, processor, durations, userInterface}};
};
}
