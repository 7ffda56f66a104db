#include "tests/session/ClientCoreFixture.h"

#include "session/ZentryFunCallPackage.h"

#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace
{
using namespace sessiontest;
using CorePackageTypes::CPackage;

constexpr uint32_t kChat = CPackage::OwnerChatConnection;

class Dispatch : public ClientCoreFixture
{
protected:
    Dispatch()
    {
        m_connections->known = {5, 7};
        ForgetStoredPackages();
        m_core.GetSessionCollection().AddSession(m_session);
        m_core.GetSessionCollection().Subscribe(&m_subscriber);
    }
    ~Dispatch() override { m_core.GetSessionCollection().Unsubscribe(&m_subscriber); }

    CZentryFunCallPackage* Call(const std::string& name, uint32_t owner = 0)
    {
        auto* call = new CZentryFunCallPackage([this, name] { m_journal.push_back(name); });
        call->SetOwnerWord(owner);
        return call;
    }

    FakeSession m_session{7, m_core.GetSessionCollection(), m_delayed, m_journal};
    RecordingSubscriber m_subscriber{m_journal, "subscriber"};
};
}

TEST_F(Dispatch, CallsRunInTheOrderTheyWereStoredWhateverTheirOwner)
{
    Store(Call("first"));
    Store(Call("second", kChat | 7)); // the call test comes before the chat route
    Store(Call("third"));
    EXPECT_EQ(Pump(), (Journal{"first", "second", "third", "deferred work 7", "subscriber: events processed"}));
}

TEST_F(Dispatch, ACallFromAConnectionThreadRunsAfterWhatThatThreadStoredBefore)
{
    std::thread connection([this] {
        Store(new CComsProgressPackage(7, CComsProgressPackage::TransportConnected));
        Store(Call("answer"));
    });
    connection.join();
    EXPECT_EQ(Pump(), (Journal{"refresh accounts", "subscriber: progress 7 2", "answer",
                               "deferred work 7", "subscriber: events processed"}));
}

TEST_F(Dispatch, PackagesAreRoutedByFamilyOwnerAndId)
{
    struct Case
    {
        uint8_t family, typeId;
        uint32_t owner;
        bool handled;
        Journal heard;
    };
    const Case cases[] = {
        // a chat connection's packages go to the chat registry
        {3, 28, kChat | 7, true, {"chat package 3/28"}},
        {6, 1, kChat | 7, true, {"chat progress 1"}},
        {6, 255, kChat | 7, false, {"chat progress 255"}},
        // client-made packages go to the collection's client route
        {6, 1, 7, true, {"refresh accounts", "subscriber: progress 7 0"}},
        {6, 255, 9, false, {}}, // a notification without a session
        {6, 200, 7, false, {}},
        // a server package for a connector without a session is handled
        {3, 40, 9, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.typeId) + " owner " + std::to_string(c.owner));
        m_journal.clear();
        CPackage* package = c.family == 6 && c.typeId == 1
                                ? static_cast<CPackage*>(new CComsProgressPackage(c.owner, 0))
                                : new CServerPushStandIn(c.family, c.typeId, c.owner);
        const auto held = CorePackageTypes::AdoptPackage(package);
        EXPECT_EQ(m_core.DispatchPackage(*held), c.handled);
        EXPECT_EQ(m_journal, c.heard);
    }
}

TEST_F(Dispatch, RefusedCollectionDeltasMakeTheConnectorReconnect)
{
    m_processor.staticDataChanges = false; // the deltas do not apply
    const auto deltas = CorePackageTypes::AdoptPackage(new CServerPushStandIn(3, 82, 7));
    EXPECT_FALSE(m_core.DispatchPackage(*deltas));
    EXPECT_EQ(m_connections->reconnectRequests, std::vector<int32_t>{7});

    // A connector that is gone meanwhile: nothing happens.
    m_connections->known.clear();
    EXPECT_FALSE(m_core.DispatchPackage(*deltas));
    EXPECT_EQ(m_connections->reconnectRequests.size(), 1u);
}

TEST_F(Dispatch, PackagesStoredByHandlersAreHandledInTheSameDrain)
{
    Store(new CZentryFunCallPackage([this] {
        m_journal.push_back("outer");
        Store(Call("stored by the handler"));
    }));
    Store(Call("queued before"));
    EXPECT_EQ(Pump(), (Journal{"outer", "queued before", "stored by the handler", "deferred work 7", "subscriber: events processed"}));
    EXPECT_EQ(m_core.GetPackageStore().GetQueuedCount(), 0u);
}

TEST_F(Dispatch, TheEndOfBatchStepRunsOnlyAfterAHandledPackage)
{
    EXPECT_FALSE(m_core.ProcessArrivedPackages()); // empty store
    Store(new CServerPushStandIn(6, 200, 7));
    EXPECT_EQ(Pump(), Journal{});
    Store(new CServerPushStandIn(6, 200, 7));
    Store(new CComsProgressPackage(7, CComsProgressPackage::Connecting));
    EXPECT_EQ(Pump(), (Journal{"refresh accounts", "subscriber: progress 7 0", "deferred work 7", "subscriber: events processed"}));
}

TEST_F(Dispatch, AThrowingCallPassesOutAndTheRestIsDrainedOnTheNextPass)
{
    auto* throwing = new CZentryFunCallPackage([] { throw std::runtime_error("failed"); });
    const CorePackageTypes::CPackagePtr watch(throwing); // one more reference
    Store(throwing);
    Store(Call("after"));
    EXPECT_THROW(m_loop.Pump(), std::runtime_error);
    EXPECT_EQ(watch->GetRefCount(), 1); // the dispatcher released its reference
    EXPECT_EQ(m_core.GetPackageStore().GetQueuedCount(), 1u);
    EXPECT_EQ(Pump(), (Journal{"after", "deferred work 7", "subscriber: events processed"}));
}

TEST_F(Dispatch, AnEmptyCallThrowsTheEmptyCallError)
{
    Store(new CZentryFunCallPackage(nullptr));
    EXPECT_THROW(m_loop.Pump(), std::bad_function_call);
}

// While the window thread waits for a synchronous query, packages stay in the
// store and timed callbacks wait; they are handled after the query returns.
TEST_F(Dispatch, NothingIsDispatchedWhileTheWindowThreadWaitsForAQuery)
{
    ASSERT_TRUE(m_delayed.Start());
    ASSERT_TRUE(m_clock.AwaitSleeper(1));
    struct Callback : CBaseCallbackAction
    {
        explicit Callback(Journal& journal) : journal(journal) {}
        void Execute() override { journal.push_back("timed callback"); }
        Journal& journal;
    };

    std::promise<void> stored;
    std::promise<void> answered;
    Store(new CZentryFunCallPackage([&] {
        m_journal.push_back("query sent");
        // The connection thread stores a pushed package and a callback falls
        // due while the query is outstanding.
        std::thread connection([&] {
            Store(new CComsProgressPackage(7, CComsProgressPackage::TransportConnected));
            std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<Callback>(m_journal);
            const std::uint64_t waits = m_clock.WaitsBegun();
            EXPECT_TRUE(m_delayed.ScheduleAction(0, callback, nullptr));
            EXPECT_TRUE(m_clock.AwaitSleeper(waits + 1));
            EXPECT_EQ(m_delayed.GetReadyCount(), 1u);
            stored.set_value();
            answered.set_value();
        });
        answered.get_future().wait(); // the window thread blocks on the query
        connection.join();
        m_journal.push_back("query returned");
    }));
    EXPECT_EQ(Pump(), (Journal{"query sent", "query returned", "refresh accounts", "subscriber: progress 7 2",
                               "deferred work 7", "subscriber: events processed", "timed callback"}));
    stored.get_future().wait();
}
