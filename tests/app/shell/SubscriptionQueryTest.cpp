// The instrument subscription package as a query of the real connection
// manager to the scripted trading server: only the server's "executed ok"
// confirms it.

#include "app/shell/ZentryInstLocSubscriptions.h"
#include "prices/registry/UpdateInstLocSubscriptionsPacket.h"
#include "tests/session/SessionServerFixture.h"

#include <gtest/gtest.h>

namespace subscriptionquerytest
{
const CorePackageTypes::PackageKey kSubscriptionKind(3, 103);

class SubscriptionQuery : public sessiontest::SessionServer
{
protected:
    SubscriptionQuery()
        : SessionServer({}, [](testsupport::ScriptedTradingServer& scripted) {
              CorePackageTypes::RegisterPackageKind<CUpdateInstLocSubscriptionsPacket>(scripted.GetFactory());
          })
    {
    }

    // The subscription packages the server received, in order.
    std::vector<const CUpdateInstLocSubscriptionsPacket*> Received() const
    {
        std::vector<const CUpdateInstLocSubscriptionsPacket*> packages;
        m_received = server.GetReceived();
        for (const auto& received : m_received)
            if (const auto* package = dynamic_cast<const CUpdateInstLocSubscriptionsPacket*>(received.package.get()))
                packages.push_back(package);
        return packages;
    }

private:
    mutable std::vector<testsupport::ReceivedPackage> m_received;
};

TEST_F(SubscriptionQuery, OnlyTheServersConfirmationCounts)
{
    Connect();
    CUpdateInstLocSubscriptionsPacket package;
    package.SetMode(CUpdateInstLocSubscriptionsPacket::Incremental);
    package.GetAdditions().push_back(CInstSubscriptionKey{17, 0});
    package.GetRemovals().push_back(CInstSubscriptionKey{18, 4});

    server.ScriptPackage(kSubscriptionKind, sessiontest::Answer({}, sessiontest::HandshakeAnswer{3}));
    EXPECT_TRUE(SendSubscriptionPacketByQuery(*manager, kAccount, package));
    server.ScriptPackage(kSubscriptionKind,
                         sessiontest::Answer({}, sessiontest::HandshakeAnswer{2, false, 0, 0, L"Over the limit."}));
    EXPECT_FALSE(SendSubscriptionPacketByQuery(*manager, kAccount, package));
    // A server without a connector is no failure of the query road.
    EXPECT_FALSE(SendSubscriptionPacketByQuery(*manager, kAccount + 1, package));

    const auto received = Received();
    ASSERT_EQ(received.size(), 2u);
    for (const CUpdateInstLocSubscriptionsPacket* sent : received)
    {
        EXPECT_EQ(sent->GetMode(), CUpdateInstLocSubscriptionsPacket::Incremental);
        EXPECT_EQ(sent->GetAdditions(), package.GetAdditions());
        EXPECT_EQ(sent->GetRemovals(), package.GetRemovals());
    }
    // The refusal left the connection as it was.
    server.ScriptPackage(kSubscriptionKind, sessiontest::Answer({}, sessiontest::HandshakeAnswer{3}));
    EXPECT_TRUE(SendSubscriptionPacketByQuery(*manager, kAccount, package));
}
}
