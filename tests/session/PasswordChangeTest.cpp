// Password changes against the scripted trading server: the named command
// of a trading session, the gateway package of an upstream account, and
// the answers each can get.

#include "packages/TSCommand.h"
#include "packages/VRGatewayPackage.h"
#include "session/ClientPasswordChange.h"
#include "tests/session/SessionServerFixture.h"

namespace passwordchangetest
{
using namespace sessiontest;
using Zentry::ServerConnection::COrdoSession;

namespace
{
void RegisterGatewayKinds(testsupport::ScriptedTradingServer& server)
{
    CorePackageTypes::RegisterPackageKind<CVRChangePasswordPackage>(server.GetFactory());
}
}

class PasswordChange : public SessionServer
{
protected:
    PasswordChange() : SessionServer({}, RegisterGatewayKinds) {}

    // The last named command the server received.
    const CorePackageTypes::CTSCommand* LastCommand() const
    {
        const CorePackageTypes::CTSCommand* last = nullptr;
        for (const auto& received : server.GetReceived())
            if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(received.package.get()))
                last = command;
        return last;
    }
};

TEST_F(PasswordChange, TheSessionsChangeStoresTheNewPassword)
{
    Connect();
    server.Script(L"CHANGE PASSWORD", Answer({}));
    COrdoSession::COrdoPasswordChange change(*session);
    std::wstring error;
    ASSERT_TRUE(change.Change(L"old-pw", L"new-pw", error));
    EXPECT_EQ(error, L"");
    const CorePackageTypes::CTSCommand* sent = LastCommand();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->Command, L"CHANGE PASSWORD");
    EXPECT_EQ(sent->StringArgs[0], L"old-pw");
    EXPECT_EQ(sent->StringArgs[1], L"new-pw");
    EXPECT_EQ(sent->StringArgs[2], L"");
    EXPECT_EQ(account.password, L"new-pw");
}

TEST_F(PasswordChange, RefusalsAndADroppedConnection)
{
    Connect();
    struct Case
    {
        testsupport::ScriptedAnswer answer;
        const wchar_t* error;
    };
    testsupport::ScriptedAnswer dropped = Answer({}, std::nullopt);
    dropped.closeAfter = true;
    const Case cases[] = {
        {Answer({}, testsupport::HandshakeAnswer{2, false, 0, 0, L"Password too short"}), L"Password too short"},
        {Answer({}, testsupport::HandshakeAnswer{2}),
         L"Unable to change password; no diagnostic information available."},
        {dropped, L"The connection is down or the query failed due to a communication problem."},
        // The connection is gone now.
        {Answer({}), L"The connection is down or the query failed due to a communication problem."},
    };
    for (const Case& c : cases)
    {
        server.Script(L"CHANGE PASSWORD", c.answer);
        COrdoSession::COrdoPasswordChange change(*session);
        std::wstring error;
        EXPECT_FALSE(change.Change(L"old", L"new", error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(account.password, L"");
    }
}

TEST_F(PasswordChange, UpstreamAccountsGoThroughTheGateway)
{
    Connect();
    server.ScriptPackage(CorePackageTypes::PackageKey(3, 100), Answer({}));
    CVRXPasswordChange change(*manager, session->GetConnectorId(), 21, 7);
    std::wstring error;
    ASSERT_TRUE(change.Change(L"old", L"new", error)) << error.size();
    const CVRChangePasswordPackage* sent = nullptr;
    for (const auto& received : server.GetReceived())
        if (const auto* package = dynamic_cast<const CVRChangePasswordPackage*>(received.package.get()))
            sent = package;
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->GetUpstreamServerId(), 21);
    EXPECT_EQ(sent->GetUserId(), 7);
    EXPECT_EQ(sent->GetOldPassword(), L"old");
    EXPECT_EQ(sent->GetNewPassword(), L"new");

    // The session's upstream commands name the upstream account and the user.
    server.Script(L"CONNECT UPSTREAM ACCOUNT", Answer({}, testsupport::HandshakeAnswer{2, false, 0, 0, L"busy"}));
    EXPECT_FALSE(session->ConnectUpstreamAccount(21, error));
    EXPECT_EQ(error, L"busy");
    const CorePackageTypes::CTSCommand* command = LastCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Command, L"CONNECT UPSTREAM ACCOUNT");
    EXPECT_EQ(command->IntegerArgs[0], 21);
    EXPECT_EQ(command->IntegerArgs[1], session->GetUserId());
}
}
