// Sessions that went: retired at once, they refuse every send with "The
// account has disconnected." and nothing reaches the server, also when a new
// session of the same account holds the connector id by then; the holding
// list frees them, in order, only once no nested loop runs.

#include "actions/MultiActionRecord.h"
#include "platform/framework/Archive.h"
#include "platform/threads/NestedLoop.h"
#include "session/OrdoCollection.h"
#include "session/RetiredSessions.h"
#include "session/SessionHandle.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/session/SessionServerFixture.h"

using namespace sessiontest;
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::CRetiredSessions;

namespace retiredsessionstest
{
constexpr const wchar_t* kGone = L"The account has disconnected.";

class RetiredSessions : public SessionServer
{
protected:
    CRetiredSessions& Held() { return core->GetRetiredSessions(); }

    // The account connects again on the same core: the same connector id.
    void Reconnect()
    {
        session = std::make_unique<COrdoSession>(account, *core, delayed,
                                                 COrdoSession::CServices{factory, settings, userInterface});
        Zentry::ServerConnection::CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = server.Port();
        std::wstring message;
        ASSERT_TRUE(session->Connect(L"Trading", details, false, nullptr, message)) << Narrow(message);
    }
};

TEST_F(RetiredSessions, ARetiredSessionSendsNothingEvenWhenItsIdWasTakenAgain)
{
    Start();
    COrdoSession* retired = session.get();
    Zentry::ServerConnection::COrdoSessionHandle handle(*retired);
    const platform::CNestedLoop box;
    Held().Retire(std::move(session));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(retired->IsRetired());
    EXPECT_FALSE(retired->IsConnected());
    EXPECT_EQ(core->GetSessionCollection().FindSession(CSessionLocator(kAccount)), nullptr);
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    const size_t received = server.GetReceived().size();

    const struct
    {
        const char* send;
        std::function<bool(std::wstring&)> run;
    } sends[] = {
        {"command", [&](std::wstring& error) { return retired->ConnectUpstreamAccount(21, error); }},
        {"focus", [&](std::wstring& error) { return retired->SetFocus(CUserId(3, 4), error); }},
        {"price reload", [&](std::wstring& error) { return retired->ReloadPrices(error); }},
        {"file", [&](std::wstring& error) {
             platform::MemoryStream file;
             return retired->GetHomePage(file, error);
         }},
        {"actions", [&](std::wstring& error) {
             boost::intrusive_ptr<CMultiActionResults> results;
             int32_t status = COrdoSession::ExecutionSucceeded;
             const bool reached = retired->ExecuteActions(
                 CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord()), error, results, status);
             return reached || status == COrdoSession::ExecutionSucceeded;
         }},
        {"query", [&](std::wstring& error) {
             CorePackageTypes::CTSCommand command(L"GET SOMETHING");
             try
             {
                 retired->QuerySingle(command, CorePackageTypes::PackageKey(3, 1));
             }
             catch (const std::exception& e)
             {
                 error = GetExceptionMessage(e);
                 return false;
             }
             return true;
         }},
    };
    for (const auto& send : sends)
    {
        std::wstring error;
        EXPECT_FALSE(send.run(error)) << send.send;
        EXPECT_EQ(error, kGone) << send.send;
    }
    EXPECT_FALSE(retired->DoPriceAction(CInstLocator(10, 0, 0, 0, 0), 1, 0, nullptr, nullptr));
    EXPECT_FALSE(retired->RequestReconnect());
    EXPECT_EQ(server.GetReceived().size(), received);
    // Still held; once freed, the new session's connection stays.
    EXPECT_TRUE(Held().Holds(kAccount));
    EXPECT_FALSE(Held().FreeIfIdle());
    EXPECT_TRUE(session->IsConnected());
}

TEST_F(RetiredSessions, FreeingTheRetiredSessionLeavesTheNewConnectorOfItsAccount)
{
    Start();
    Held().Retire(std::move(session));
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_TRUE(Held().FreeIfIdle());
    EXPECT_TRUE(Held().IsEmpty());
    EXPECT_TRUE(session->IsConnected());
    std::wstring error;
    EXPECT_TRUE(session->ConnectUpstreamAccount(21, error)) << Narrow(error);
}

// The list is freed by work it queues on the program's loop; inside a nested
// loop that work waits, and the last loop to return queues it again.
TEST(RetiredSessionsList, FreedInOrderOnlyOnceNoNestedLoopRuns)
{
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop(clock);
    std::vector<std::string> freed;
    struct Noted
    {
        Noted(std::vector<std::string>& list, std::string noted) : freed(list), name(std::move(noted)) {}
        ~Noted() { freed.push_back(name); }
        std::vector<std::string>& freed;
        std::string name;
    };
    CRetiredSessions held;
    held.SetLoop(&loop);
    {
        const platform::CNestedLoop box;
        held.Hold(1, std::make_unique<Noted>(freed, "session"));
        {
            const platform::CNestedLoop question;
            held.Hold(1, std::make_unique<Noted>(freed, "account"));
            loop.Pump();
        }
        loop.Pump();
        EXPECT_TRUE(freed.empty());
        EXPECT_TRUE(held.Holds(1));
        EXPECT_FALSE(held.Holds(2));
    }
    EXPECT_TRUE(freed.empty());
    loop.Pump();
    EXPECT_EQ(freed, (std::vector<std::string>{"session", "account"}));
    EXPECT_TRUE(held.IsEmpty());

    // At exit, nested loop or not.
    const platform::CNestedLoop box;
    held.Hold(2, std::make_unique<Noted>(freed, "late"));
    held.FreeAll();
    EXPECT_EQ(freed.back(), "late");
    held.SetLoop(nullptr);
}
}
