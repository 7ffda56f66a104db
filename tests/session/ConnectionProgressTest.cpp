#include "tests/session/ClientCoreFixture.h"

#include "session/ComsProgressFunctor.h"

namespace
{
using namespace sessiontest;

class ConnectionProgress : public ClientCoreFixture
{
protected:
    ConnectionProgress()
    {
        m_connections->known = {5, 7};
        ForgetStoredPackages();
        collection().AddSession(m_five);
        collection().AddSession(m_seven);
        collection().Subscribe(&m_subscriber);
    }
    ~ConnectionProgress() override { collection().Unsubscribe(&m_subscriber); }

    Zentry::ServerConnection::COrdoCollection& collection() { return m_core.GetSessionCollection(); }
    Journal Progress(uint32_t connector, int32_t code)
    {
        m_journal.clear();
        EXPECT_TRUE(collection().ProcessConnectionProgress(CComsProgressPackage(connector, code)));
        return m_journal;
    }

    FakeSession m_five{5, m_core.GetSessionCollection(), m_delayed, m_journal};
    FakeSession m_seven{7, m_core.GetSessionCollection(), m_delayed, m_journal};
    RecordingSubscriber m_subscriber{m_journal, "subscriber"};
};
}

TEST_F(ConnectionProgress, TheSessionReactsFirstThenSubscribersHear)
{
    EXPECT_EQ(Progress(7, 4), (Journal{"session 7 resume", "refresh accounts", "subscriber: progress 7 4"}));
    EXPECT_EQ(Progress(7, 1), (Journal{"session 7 clear start-up pending", "refresh accounts",
                                       "subscriber: progress 7 1"}));
    EXPECT_EQ(Progress(5, 6), (Journal{"session 5 stop time refresher", "refresh accounts",
                                       "subscriber: progress 5 6"}));
    EXPECT_EQ(Progress(5, 8), (Journal{"session 5 disconnect unless starting", "refresh accounts",
                                       "subscriber: progress 5 8"}));
    for (const int32_t code : {0, 2, 3, 5, 7, 9, 11})
        EXPECT_EQ(Progress(7, code),
                  (Journal{"refresh accounts", "subscriber: progress 7 " + std::to_string(code)}));
    // Codes for a connector without a session are published all the same.
    EXPECT_EQ(Progress(9, 4), (Journal{"refresh accounts", "subscriber: progress 9 4"}));
}

TEST_F(ConnectionProgress, AFailedResumeIsNotPublished)
{
    m_seven.resumeSucceeds = false;
    EXPECT_EQ(Progress(7, 4), Journal{"session 7 resume"});
}

TEST_F(ConnectionProgress, RemovingASessionPublishesCode10WhileItIsStillInTheMap)
{
    class MapReader : public RecordingSubscriber
    {
    public:
        MapReader(Journal& journal, Zentry::ServerConnection::COrdoCollection& sessions)
            : RecordingSubscriber(journal, "reader"), m_sessions(sessions)
        {
        }
        bool OnConnectionProgress(const CComsProgressPackage& progress) override
        {
            const bool found = m_sessions.FindSession(ConnectorIdOfOwnerWord(progress.GetOwnerWord())) != nullptr;
            Note(std::string(found ? "found " : "missing ") + std::to_string(progress.GetProgressCode()));
            return false;
        }

    private:
        Zentry::ServerConnection::COrdoCollection& m_sessions;
    } reader(m_journal, collection());
    collection().Subscribe(&reader);
    m_journal.clear();
    EXPECT_EQ(collection().RemoveSession(m_seven), 1u);
    EXPECT_EQ(m_journal, (Journal{"refresh accounts", "subscriber: progress 7 10", "reader: found 10"}));
    EXPECT_EQ(collection().FindSession(CSessionLocator(7)), nullptr);
    EXPECT_EQ(collection().RemoveSession(m_seven), 0u);
    collection().Unsubscribe(&reader);
}

TEST_F(ConnectionProgress, SessionsAreKeptUnderPositiveConnectorIdsOnly)
{
    // A session adds itself when it is made.
    using Zentry::ServerConnection::COrdoCollection;
    EXPECT_THROW(FakeSession(0, collection(), m_delayed, m_journal), COrdoCollection::XInvalidSession);
    EXPECT_THROW(FakeSession(-3, collection(), m_delayed, m_journal), COrdoCollection::XInvalidSession);
    EXPECT_THROW(FakeSession(7, collection(), m_delayed, m_journal), COrdoCollection::XSessionExists);
    EXPECT_NO_THROW(collection().AddSession(m_seven));
    EXPECT_EQ(collection().FindSession(CSessionLocator(7)), &m_seven);
}

TEST_F(ConnectionProgress, CountsFollowTheSessionsOnCodes6To7And11Only)
{
    m_five.connected = m_seven.connected = true;
    m_seven.trader = true;
    Progress(7, CComsProgressPackage::SessionStarted);
    EXPECT_EQ(m_status.GetConnectedCount(), 2u);
    EXPECT_EQ(m_status.GetConnectedTraderCount(), 1u);
    EXPECT_EQ(m_status.GetTraderCount(), 1u);

    m_seven.connected = false; // no longer logged in
    for (const int32_t code : {0, 1, 2, 3, 4, 5, 8, 9, 10})
        Progress(7, code);
    EXPECT_EQ(m_status.GetConnectedCount(), 2u); // not counted again
    Progress(7, CComsProgressPackage::ConnectionLost);
    EXPECT_EQ(m_status.GetConnectedCount(), 1u);
    EXPECT_EQ(m_status.GetConnectedTraderCount(), 0u);
    EXPECT_EQ(m_status.GetTraderCount(), 1u);
    m_five.connected = false;
    Progress(5, CComsProgressPackage::ConnectionClosed);
    EXPECT_EQ(m_status.GetConnectedCount(), 0u);
}

TEST_F(ConnectionProgress, TheConnectionThreadsReportsBecomeProgressPackagesInTheStore)
{
    CComsProgressFunctor forwarder(m_core.GetPackageStore());
    CReceiveFunctor& receiver = forwarder;
    FakeConnectionMgr& manager = *m_connections;
    const CSessionLocator seven(7);
    receiver.OnConnecting(manager, seven, L"");
    receiver.OnReconnecting(manager, seven, L"");
    receiver.OnTransportConnected(manager, seven, L"");
    receiver.OnTransportFailed(manager, seven, L"Cannot connect to remote address.");
    receiver.OnLoggedIn(manager, seven, L"");
    receiver.OnLoginFailed(manager, seven, L"");
    receiver.OnConnectionLost(manager, seven, L"");
    receiver.OnConnectionClosed(manager, seven, L"");
    receiver.OnThreadEnded(manager, seven, L"");
    receiver.OnUnknownPackage(manager, seven); // not reported

    CorePackageTypes::CPackagePtr package;
    for (int32_t code = 0; code <= 8; ++code)
    {
        ASSERT_TRUE(m_core.GetPackageStore().TakeNextPackage(package));
        ASSERT_TRUE(package->IsType(6, 1));
        EXPECT_EQ(package->GetOwnerWord(), 7u);
        EXPECT_EQ(static_cast<const CComsProgressPackage&>(*package).GetProgressCode(), code);
    }
    EXPECT_FALSE(m_core.GetPackageStore().TakeNextPackage(package));
    // The client core installed its own forwarder with the manager.
    EXPECT_NE(m_connections->functor, nullptr);
}

TEST_F(ConnectionProgress, InternalNotificationsReachTheSessionBeforeSubscribers)
{
    m_journal.clear();
    const CZentryInternalNotification changed(7, CZentryInternalNotification::CompanyRecordChanged);
    EXPECT_FALSE(m_core.DispatchPackage(changed)); // the subscriber answers false
    EXPECT_EQ(m_journal, (Journal{"session 7 notification 3", "subscriber: notification 7 3"}));

    m_seven.notificationPublished = false;
    m_journal.clear();
    EXPECT_FALSE(m_core.DispatchPackage(changed));
    EXPECT_EQ(m_journal, Journal{"session 7 notification 3"});

    // A failed resume asks for a reconnect; a failed demanded password
    // change disconnects the account. Both count as handled.
    m_journal.clear();
    EXPECT_TRUE(m_core.DispatchPackage(CZentryInternalNotification(7, CZentryInternalNotification::ResumeFailed)));
    EXPECT_TRUE(m_core.DispatchPackage(
        CZentryInternalNotification(7, CZentryInternalNotification::PasswordChangeFailed)));
    EXPECT_EQ(m_journal, (Journal{"session 7 notification 14", "session 7 request reconnect",
                                  "session 7 notification 12", "session 7 disconnect account"}));
}

// The collection's own observer binds the instrument subscription set to a
// session that logs in with its settings, and unbinds it when the session
// is lost or closed.
TEST_F(ConnectionProgress, LoggedInSessionsBindTheInstrumentSubscriptions)
{
    const Zentry::ServerConnection::CSubscriptionSettings settings{500, 450, true, false};
    m_seven.subscriptionSettings = &settings;
    for (const int32_t code : {0, 2, 4, 5, 6, 7})
        Progress(7, code);
    Progress(5, 4); // no settings yet
    Progress(9, 4); // no session
    EXPECT_EQ(m_subscriptions.calls, (Journal{"start 7 500 450 1 0", "stop 7", "stop 7"}));
}
