// Multi-action packages through a session and the real connection manager
// to the scripted trading server: the statuses and their texts, actions held
// back by an auction in progress, the envelope older servers read, and
// results paired with the actions they answer.

#include "actions/FailedActionResult.h"
#include "actions/MultiActionConditioner.h"
#include "actions/PriceMatcher.h"
#include "actions/PriceMatcherAction.h"
#include "tests/session/SessionServerFixture.h"

using namespace sessiontest;
using CoreActionTypes::CMultiActionRecord;
using Zentry::ServerConnection::COrdoSession;

namespace executeactionstest
{
const CorePackageTypes::PackageKey kMultiAction(3, 40);
constexpr const wchar_t* kHeldBack = L"Price Matcher failed due to an auction in progress.";

CInstLocator Instrument(uint32_t id)
{
    return CInstLocator(id, 0, 0, 0, 0);
}

// A package of one matcher action per instrument.
boost::intrusive_ptr<CMultiActionRecord> Package(std::vector<uint32_t> instruments, uint32_t options = 0)
{
    auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord(L"Zentry: Order Book"));
    package->SetOptions(options);
    for (const uint32_t id : instruments)
    {
        CPriceMatcher matcher;
        matcher.SetInstrument(Instrument(id));
        package->AddAction(std::make_unique<CPriceMatcherAction>(matcher, 0));
    }
    return package;
}

std::wstring Describe(const CMultiActionResult& result)
{
    if (const auto* failed = dynamic_cast<const CFailedActionResult*>(result.GetData()))
        return L"failed: " + failed->GetErrorMessage();
    return result.GetText();
}

class ExecuteActions : public SessionServer
{
protected:
    void SetUp() override
    {
        Connect();
        parts.clear();
    }

    struct Outcome
    {
        bool reached = false;
        int32_t status = -1;
        std::wstring text;
        std::vector<std::wstring> entries;
        bool hasResults = false;
    };

    Outcome Execute(boost::intrusive_ptr<CMultiActionRecord> package)
    {
        Outcome outcome;
        boost::intrusive_ptr<CMultiActionResults> results;
        outcome.reached = session->ExecuteActions(std::move(package), outcome.text, results, outcome.status);
        outcome.hasResults = results != nullptr;
        if (results)
            for (const CMultiActionResult& result : results->GetRecords())
                outcome.entries.push_back(Describe(result));
        return outcome;
    }
};

TEST_F(ExecuteActions, TheHandshakeGivesTheStatus)
{
    const struct
    {
        std::optional<HandshakeAnswer> completion;
        int32_t status;
        const wchar_t* text;
    } cases[] = {
        {HandshakeAnswer{3}, COrdoSession::ExecutionSucceeded, L""},
        {HandshakeAnswer{5, false, 0, 0, L"Refused."}, COrdoSession::ExecutionFailed, L"Refused."},
        {HandshakeAnswer{11, false, 0, 0, L"Not now."}, COrdoSession::ExecutionFailed, L"Not now."},
        {HandshakeAnswer{10, false, 0, 0, L"Odd."}, COrdoSession::ExecutionServerError, L"Odd."},
    };
    for (const auto& c : cases)
    {
        server.ScriptPackage(kMultiAction, Answer({Results({L"done"})}, c.completion));
        const Outcome outcome = Execute(Package({4}));
        EXPECT_TRUE(outcome.reached);
        EXPECT_EQ(outcome.status, c.status) << Narrow(c.text);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.entries, std::vector<std::wstring>{L"done"});
    }
    EXPECT_EQ(std::count(parts.begin(), parts.end(), "wait cursor"), 4);

    // No handshake at all: the server was not reached.
    ScriptedAnswer closing = Answer({}, std::nullopt);
    closing.closeAfter = true;
    server.ScriptPackage(kMultiAction, closing);
    const Outcome lost = Execute(Package({4}));
    EXPECT_FALSE(lost.reached);
    EXPECT_EQ(lost.status, COrdoSession::ExecutionServerError);
    EXPECT_EQ(lost.text, L"Failed to execute the action. Could not communicate with the server.");
    EXPECT_FALSE(lost.hasResults);
}

// Independent actions: the obstructed one stays behind, the others go and
// their results fall into their places.
TEST_F(ExecuteActions, AnAuctionHoldsBackOnlyTheObstructedIndependentAction)
{
    factory.database->states.SetAuctionInProgress(Instrument(5), true);
    server.ScriptPackage(kMultiAction, Answer({Results({L"first", L"third"})}));
    const Outcome outcome = Execute(Package({4, 5, 6}, CoreActionTypes::IndependentActions));
    EXPECT_TRUE(outcome.reached);
    EXPECT_EQ(outcome.status, COrdoSession::ExecutionObstructedByAuction);
    EXPECT_EQ(outcome.text, kHeldBack);
    EXPECT_EQ(outcome.entries, (std::vector<std::wstring>{L"first", std::wstring(L"failed: ") + kHeldBack, L"third"}));
    const auto sent = SentPackages();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]->GetActions().size(), 2u);
    EXPECT_EQ(sent[0]->GetLabel(), L"Zentry: Order Book");
    EXPECT_EQ(sent[0]->GetOptions(), uint32_t(CoreActionTypes::IndependentActions));
}

// All or nothing: one obstructed action holds back the whole package.
TEST_F(ExecuteActions, AnAuctionHoldsBackAWholeAllOrNothingPackage)
{
    factory.database->states.SetAuctionInProgress(Instrument(6), true);
    const Outcome outcome = Execute(Package({4, 5, 6}));
    EXPECT_TRUE(outcome.reached);
    EXPECT_EQ(outcome.status, COrdoSession::ExecutionObstructedByAuction);
    const std::wstring line = std::wstring(L"failed: ") + kHeldBack;
    EXPECT_EQ(outcome.entries, (std::vector<std::wstring>{line, line, line}));
    EXPECT_EQ(outcome.text, std::wstring(kHeldBack) + L"\n" + kHeldBack + L"\n" + kHeldBack);
    EXPECT_TRUE(SentPackages().empty());
}

TEST_F(ExecuteActions, OlderServersGetTheLegacyEnvelope)
{
    for (const uint32_t version : {0x0804FFFFu, 0x08050000u})
    {
        factory.database->versionWord = version;
        server.ScriptPackage(kMultiAction, Answer({Results({L"done"})}));
        EXPECT_EQ(Execute(Package({4})).status, COrdoSession::ExecutionSucceeded);
        ASSERT_FALSE(SentPackages().empty());
        EXPECT_EQ(SentPackages().back()->IsLegacyEnvelope(), version < 0x08050000u) << std::hex << version;
    }
}

TEST_F(ExecuteActions, NothingToSendSendsNothing)
{
    const Outcome outcome = Execute(Package({}));
    EXPECT_TRUE(outcome.reached);
    EXPECT_EQ(outcome.status, COrdoSession::ExecutionServerError);
    EXPECT_EQ(outcome.text, L"");
    EXPECT_FALSE(outcome.hasResults);
    std::wstring text;
    EXPECT_FALSE(session->TryExecuteActions(Package({}), text));

    // The conditioner drops every action: nothing goes either.
    class CDropAll : public CMultiActionConditioner::CLink
    {
    public:
        std::unique_ptr<CoreActionTypes::CBaseAction> ConditionAction(std::unique_ptr<CoreActionTypes::CBaseAction>) override
        {
            return nullptr;
        }
    };
    session->SetActionConditioner(std::make_unique<CMultiActionConditioner>(std::make_unique<CDropAll>()));
    EXPECT_EQ(Execute(Package({4, 5})).status, COrdoSession::ExecutionServerError);
    EXPECT_TRUE(SentPackages().empty());
}

// Executed, but fewer results than actions: the execution failed, and the
// actions without a result say so.
TEST_F(ExecuteActions, FewerResultsThanActionsIsAFailure)
{
    server.ScriptPackage(kMultiAction, Answer({Results({L"first"})}));
    const Outcome shortAnswer = Execute(Package({4, 5}));
    EXPECT_EQ(shortAnswer.status, COrdoSession::ExecutionServerError);
    EXPECT_EQ(shortAnswer.text, L"The server returned fewer results than actions.");
    EXPECT_EQ(shortAnswer.entries,
              (std::vector<std::wstring>{L"first", L"failed: The server returned fewer results than actions."}));

    server.ScriptPackage(kMultiAction, Answer({Results({L"first"})}));
    std::wstring text;
    EXPECT_FALSE(session->TryExecuteActions(Package({4, 5}), text));

    // None at all: the query itself fails and says why.
    server.ScriptPackage(kMultiAction, Answer({}));
    const Outcome none = Execute(Package({4}));
    EXPECT_EQ(none.status, COrdoSession::ExecutionServerError);
    EXPECT_EQ(none.text, L"The server did not send a result in response to a query that demands one.");
    EXPECT_EQ(none.entries, (std::vector<std::wstring>{
                                L"failed: The server did not send a result in response to a query that demands one."}));
}

TEST_F(ExecuteActions, TryExecuteNeedsEveryActionExecuted)
{
    server.ScriptPackage(kMultiAction, Answer({Results({L"one", L"two"})}));
    std::wstring text;
    EXPECT_TRUE(session->TryExecuteActions(Package({4, 5}), text));
    server.ScriptPackage(kMultiAction, Answer({Results({L"one", L"!No such price."})}));
    EXPECT_FALSE(session->TryExecuteActions(Package({4, 5}), text));
    server.ScriptPackage(kMultiAction, Answer({Results({L"one"})}, HandshakeAnswer{5, false, 0, 0, L"Refused."}));
    EXPECT_FALSE(session->TryExecuteActions(Package({4}), text));
    EXPECT_EQ(text, L"Refused.");
}
}
