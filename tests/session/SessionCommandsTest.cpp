// A trading-server session's commands against the scripted trading server:
// the named and file commands with their arguments, the
// withdrawal and deletion of own prices by matcher on one session and on
// all, bulk updates, the local release of a held price, and the deals of
// one instrument.

#include "NetUtils/PackageBufferSettings.h"
#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "actions/PriceMatcherAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/GetDealsForInstPackage.h"
#include "packages/GetDealsResultsPackage.h"
#include "platform/framework/Archive.h"
#include "records/DealRecord.h"
#include "session/OrdoCollection.h"
#include "session/TraderSessionDirectory.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/records/SessionContainer.h"
#include "tests/session/SessionServerFixture.h"

#include <sstream>

using namespace sessiontest;
using CoreActionTypes::CMultiActionRecord;
using Zentry::ServerConnection::COrdoSession;

namespace sessioncommandstest
{
const CorePackageTypes::PackageKey kMultiAction(3, 40);
const HandshakeAnswer kRefused{5, false, 0, 0, L"Refused."};

CPackagePtr Results(size_t count)
{
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    results->GetRecords().resize(count);
    return results;
}

// A matcher action as "engine kind/state company owner actionUser states
// instrument side flags".
std::string Describe(const CoreActionTypes::CBaseAction& action)
{
    const auto* matcher = dynamic_cast<const CPriceMatcherAction*>(&action);
    if (!matcher)
        return "not a matcher";
    const CPriceMatcher& m = matcher->GetMatcher();
    std::ostringstream out;
    out << "e" << matcher->GetEngineId().Get() << " " << (matcher->GetKind() == CPriceMatcherAction::DEL ? "del" : "upd")
        << "/" << matcher->GetNewPriceState() << " flags 0x" << std::hex << m.GetFlags() << std::dec;
    if (m.GetFlags() & CPriceMatcher::COMPANY)
        out << " c" << m.GetCompanyId();
    if (m.GetFlags() & (CPriceMatcher::PRICEOWNER | CPriceMatcher::OWNER_OR_UPDATER))
        out << " o" << m.GetOwner();
    if (m.GetFlags() & CPriceMatcher::ACTIONUSER)
        out << " a" << m.GetActionUser();
    if (m.GetFlags() & CPriceMatcher::HAS_PRICESTATES)
        out << " s0x" << std::hex << m.GetPriceStates() << std::dec;
    if (m.GetFlags() & CPriceMatcher::INST_ID)
        out << " i" << m.GetInstrumentId();
    if (m.GetFlags() & CPriceMatcher::BIDASK)
        out << " side" << m.GetBidAsk();
    return out.str();
}

class SessionCommands : public SessionServer
{
protected:
    // The server also reads the per-instrument deals query.
    explicit SessionCommands(testsupport::ServerOptions options = {})
        : SessionServer(std::move(options), [](testsupport::ScriptedTradingServer& server) {
              CorePackageTypes::RegisterPackageKind<CGetDealsForInstPackage>(server.GetFactory());
          })
    {
    }

    void SetUp() override
    {
        // Instruments 4 and 6 trade on engine 11, 5 on engine 12.
        factory.setUpDatabase = [](FakeTradingDB& database) {
            database.engines = {{4, CEngineInstanceRecord(0, CEngineId(11), L"A")},
                                {5, CEngineInstanceRecord(3, CEngineId(12), L"B")},
                                {6, CEngineInstanceRecord(0, CEngineId(11), L"A")}};
        };
    }

    // The actions of the last multi-action package the server received,
    // described, with its options.
    std::vector<std::string> LastPackage(uint32_t* options = nullptr)
    {
        const auto sent = SentPackages();
        if (sent.empty())
            return {};
        if (options)
            *options = sent.back()->GetOptions();
        std::vector<std::string> actions;
        for (const auto& action : sent.back()->GetActions())
            actions.push_back(Describe(*action));
        return actions;
    }
};

TEST_F(SessionCommands, UpstreamAccountCommandsNameTheAccountAndTheUser)
{
    Connect();
    std::wstring error;
    EXPECT_TRUE(session->ConnectUpstreamAccount(21, error));
    const CorePackageTypes::CTSCommand* command = LastCommand(server, L"CONNECT UPSTREAM ACCOUNT");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->IntegerArgs[0], 21);
    EXPECT_EQ(command->IntegerArgs[1], 7);
    EXPECT_EQ(command->IntegerArgs[2], 0);

    server.Script(L"DISCONNECT UPSTREAM ACCOUNT", Answer({}, kRefused));
    EXPECT_FALSE(session->DisconnectUpstreamAccount(22, error));
    EXPECT_EQ(error, L"Refused.");
    command = LastCommand(server, L"DISCONNECT UPSTREAM ACCOUNT");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->IntegerArgs[0], 22);
    EXPECT_EQ(command->IntegerArgs[1], 7);

    // No handshake at all.
    ScriptedAnswer closing = Answer({}, std::nullopt);
    closing.closeAfter = true;
    server.Script(L"CONNECT UPSTREAM ACCOUNT", closing);
    EXPECT_FALSE(session->ConnectUpstreamAccount(21, error));
    EXPECT_EQ(error, L"Unable to contact server");
}

// The server's file comes into the file, which is then read from its
// start; the workbook path "/" or none asks for the home page.
TEST_F(SessionCommands, FileCommands)
{
    Connect();
    const std::vector<uint8_t> content{'<', 'h', 't', 'm', 'l', '>'};
    ScriptedAnswer download;
    download.file = content;
    const struct
    {
        const wchar_t* path;
        const wchar_t* command;
    } cases[] = {{L"", L"GET HOME PAGE"}, {L"/", L"GET HOME PAGE"}, {L"books/Power.zwb", L"GET SERVER WORKBOOK"}};
    for (const auto& c : cases)
    {
        server.Script(c.command, download);
        platform::MemoryStream file;
        std::wstring error;
        EXPECT_TRUE(*c.path ? session->GetServerWorkbook(c.path, file, error) : session->GetHomePage(file, error))
            << Narrow(c.path);
        EXPECT_EQ(file.Bytes(), content);
        EXPECT_EQ(file.GetPosition(), 0u);
        EXPECT_EQ(server.GetCommands().back().first, c.command);
        const CorePackageTypes::CTSCommand* sent = LastCommand(server, c.command);
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->StringArgs[0], std::wstring(c.command) == L"GET HOME PAGE" ? L"" : c.path);
    }

    platform::MemoryStream file;
    std::wstring error;
    server.Script(L"GET SERVER WORKBOOK", Answer({}, kRefused));
    EXPECT_FALSE(session->GetServerWorkbook(L"books/Gone.zwb", file, error));
    EXPECT_EQ(error, L"Retrieving books/Gone.zwb - File not found or invalid");
    server.Script(L"GET HOME PAGE", Answer({}, kRefused));
    EXPECT_FALSE(session->GetHomePage(file, error));
    EXPECT_EQ(error, L"Retrieving the default home page for ann - File not found or invalid");

    ScriptedAnswer closing = Answer({}, std::nullopt);
    closing.closeAfter = true;
    server.Script(L"GET HOME PAGE", closing);
    EXPECT_FALSE(session->GetHomePage(file, error));
    EXPECT_EQ(error, L"Retrieving the default home page for ann - Query failed");
}

// A file is held to the bound of a package: one announced larger is refused
// as soon as its size comes, with the reason, and nothing of it is kept.
TEST_F(SessionCommands, AFileLargerThanAPackageMayBeIsRefused)
{
    Connect();
    ScriptedAnswer download;
    download.file = std::vector<uint8_t>(CPackageBufferSettings::kHardMaxPackageLength + 1, 'x');
    server.Script(L"GET SERVER WORKBOOK", download);
    platform::MemoryStream file;
    std::wstring error;
    EXPECT_FALSE(session->GetServerWorkbook(L"books/Huge.zwb", file, error));
    EXPECT_EQ(error, L"Retrieving books/Huge.zwb - The file of 67108865 bytes is larger than the 67108864 bytes "
                     L"a file may have");
    EXPECT_EQ(file.Bytes().size(), 0u);
}

TEST_F(SessionCommands, WithdrawAndDeleteOneMatcherActionPerEngine)
{
    Connect();
    const struct
    {
        bool all;
        bool remove;
        std::string first;
        std::string second;
    } cases[] = {
        // A trader: the own prices, or the company's.
        {false, false, "e11 upd/8 flags 0x15 c70 o7 s0x31", "e12 upd/8 flags 0x15 c70 o7 s0x31"},
        {true, false, "e11 upd/8 flags 0x11 c70 s0x31", "e12 upd/8 flags 0x11 c70 s0x31"},
        {false, true, "e11 del/0 flags 0x5 c70 o7", "e12 del/0 flags 0x5 c70 o7"},
    };
    for (const auto& c : cases)
    {
        server.ScriptPackage(kMultiAction, Answer({Results(2)}));
        std::wstring error;
        EXPECT_TRUE(session->WithdrawOrDeleteOwnPrices(c.all, c.remove, error)) << Narrow(error);
        uint32_t options = 0;
        EXPECT_EQ(LastPackage(&options), (std::vector<std::string>{c.first, c.second}));
        EXPECT_EQ(options, uint32_t(CoreActionTypes::IndependentActions));
    }

    // The server refuses, with a text or without.
    std::wstring error;
    server.ScriptPackage(kMultiAction, Answer({Results(2)}, kRefused));
    EXPECT_FALSE(session->WithdrawOrDeleteOwnPrices(false, false, error));
    EXPECT_EQ(error, L"Ann: Refused.");
    server.ScriptPackage(kMultiAction, Answer({Results(2)}, HandshakeAnswer{5}));
    EXPECT_FALSE(session->WithdrawOrDeletePricesByMatcher(70, 7, 7, true, error));
    EXPECT_EQ(error, L"Ann: The operation failed.");
    EXPECT_EQ(LastPackage(), (std::vector<std::string>{"e11 del/0 flags 0x4001 c70 o7", "e12 del/0 flags 0x4001 c70 o7"}));
}

TEST_F(SessionCommands, ABrokerWithdrawsForTheTraderInFocus)
{
    factory.setUpDatabase = [](FakeTradingDB& database) {
        database.companyType = ISessionTradingDB::CompanyBroker;
        database.engines = {{4, CEngineInstanceRecord(0, CEngineId(11), L"A")}};
    };
    Connect();
    std::wstring error;
    // No trader chosen: withdraw-all is not applied, the own withdrawal goes
    // without a company criterion.
    EXPECT_FALSE(session->WithdrawOrDeleteOwnPrices(true, false, error));
    EXPECT_EQ(error, L"Ann: Withdraw All was not applied because no trader was selected.");
    EXPECT_TRUE(SentPackages().empty());
    EXPECT_FALSE(session->WithdrawOrDeleteOwnPrices(true, true, error));
    EXPECT_EQ(error, L"Ann: Delete All was not applied because no trader was selected.");

    server.ScriptAlways(L"GET ALL PRICES", Answer({Prices()}));
    ASSERT_TRUE(session->SetFocus(CUserId(80, 9), error)) << Narrow(error);
    server.ScriptPackage(kMultiAction, Answer({Results(1)}));
    EXPECT_TRUE(session->WithdrawOrDeleteOwnPrices(false, false, error));
    EXPECT_EQ(LastPackage(), std::vector<std::string>{"e11 upd/8 flags 0x1d c80 o9 a7 s0x31"});
    server.ScriptPackage(kMultiAction, Answer({Results(1)}));
    EXPECT_TRUE(session->WithdrawOrDeleteOwnPrices(true, true, error));
    EXPECT_EQ(LastPackage(), std::vector<std::string>{"e11 del/0 flags 0x4001 c80 o9"});
}

// Every connected session of a trading user is asked in turn; each failure,
// and each session that is down, is listed.
TEST_F(SessionCommands, WithdrawOnAllSessionsListsEveryFailure)
{
    Connect();
    FakeAccount second{8, parts};
    second.name = L"Bea";
    auto other = std::make_unique<COrdoSession>(second, *core, delayed,
                                               COrdoSession::CServices{factory, settings, userInterface});
    Zentry::ServerConnection::CServerSession::CServerDetails details;
    details.host = L"127.0.0.1";
    details.port = server.Port();
    std::wstring message;
    ASSERT_TRUE(other->Connect(L"Trading", details, false, nullptr, message)) << Narrow(message);
    // Two that are not asked: a session of a company that does not trade,
    // and one that is down (reported).
    FakeAccount viewer{9, parts};
    auto watching = std::make_unique<COrdoSession>(viewer, *core, delayed,
                                                  COrdoSession::CServices{factory, settings, userInterface});
    factory.database->companyType = 3;
    FakeAccount offline{10, parts};
    offline.name = L"Cy";
    auto down = std::make_unique<COrdoSession>(offline, *core, delayed,
                                              COrdoSession::CServices{factory, settings, userInterface});

    server.ScriptPackage(kMultiAction, Answer({Results(2)}));
    server.ScriptPackage(kMultiAction, Answer({Results(2)}, kRefused));
    std::wstring error;
    EXPECT_FALSE(WithdrawOrDeleteOwnPricesOnAllSessions(core->GetSessionCollection(), false, false, error));
    EXPECT_EQ(error, L"Could not withdraw prices from one or more servers:\n   * Bea: Refused.\n   * Cy: Unable to "
                     L"contact server");
    EXPECT_EQ(SentPackages().size(), 2u);

    down.reset();
    server.ScriptPackage(kMultiAction, Answer({Results(2)}));
    server.ScriptPackage(kMultiAction, Answer({Results(2)}));
    EXPECT_TRUE(WithdrawOrDeleteOwnPricesOnAllSessions(core->GetSessionCollection(), true, true, error));
    EXPECT_EQ(SentPackages().size(), 4u);
    watching.reset();
    other.reset();
}

// The sessions as the countdown withdraw finds them by server id.
TEST_F(SessionCommands, TheTraderSessionDirectory)
{
    Connect();
    Zentry::ServerConnection::CTraderSessionDirectory directory(core->GetSessionCollection());
    int32_t user = 0;
    EXPECT_TRUE(directory.FindTraderUser(kAccount, user));
    EXPECT_EQ(user, 7);
    EXPECT_TRUE(directory.IsConnected(kAccount));
    EXPECT_FALSE(directory.FindTraderUser(99, user));
    EXPECT_FALSE(directory.IsConnected(99));
    factory.database->companyType = ISessionTradingDB::CompanyBroker;
    EXPECT_FALSE(directory.FindTraderUser(kAccount, user));

    server.ScriptPackage(kMultiAction, Answer({Results(2)}));
    std::wstring error;
    EXPECT_TRUE(directory.WithdrawPrices(kAccount, 7, error));
    EXPECT_EQ(LastPackage(), (std::vector<std::string>{"e11 upd/8 flags 0x4011 c70 o7 s0x31",
                                                        "e12 upd/8 flags 0x4011 c70 o7 s0x31"}));
    server.ScriptPackage(kMultiAction, Answer({Results(2)}, kRefused));
    EXPECT_FALSE(directory.WithdrawPrices(kAccount, 7, error));
    EXPECT_EQ(error, L"Ann: Refused.");
}

TEST_F(SessionCommands, BulkUpdatesOnePackageForTheInstrumentsWithAnEngine)
{
    Connect();
    server.ScriptPackage(kMultiAction, Answer({Results(2)}));
    std::wstring error;
    EXPECT_TRUE(session->UpdatePricesByMatcher(70, 9, {4, 99, 5}, 8, 0x31, 2, error));
    uint32_t options = 99;
    EXPECT_EQ(LastPackage(&options), (std::vector<std::string>{"e11 upd/8 flags 0x84111 c70 o9 s0x31 i4 side2",
                                                                "e12 upd/8 flags 0x84111 c70 o9 s0x31 i5 side2"}));
    EXPECT_EQ(options, 0u);

    // Match type 0: both sides; an invalid trader adds no criterion.
    server.ScriptPackage(kMultiAction, Answer({Results(1)}, HandshakeAnswer{11, false, 0, 0, L"Not now."}));
    EXPECT_FALSE(session->UpdatePricesByMatcher(70, 0, {6}, 1, 8, 0, error));
    EXPECT_EQ(LastPackage(), std::vector<std::string>{"e11 upd/1 flags 0x80011 c70 s0x8 i6"});
    EXPECT_EQ(error, L"Ann: Not now.");
}

TEST_F(SessionCommands, AHeldPriceIsReleasedLocally)
{
    recordstest::EnsurePriceRecordTypes();
    Connect();
    CClientPackageStorage& store = core->GetPackageStore();
    CPackagePtr drained;
    while (store.TakeNextPackage(drained))
    {
    }
    const auto hold = [&](int32_t orderId, uint32_t state) {
        auto record = std::make_unique<CZQRecord>();
        record->SetPriceLocator(CPriceLocator(CEngineId(11), COrderId(orderId)));
        record->SetState(state);
        factory.registry->records[FakeRecordReg::KeyOf(record->GetPriceLocator())] = std::move(record);
    };
    hold(1, 0x2000000 | 0x12 | 0x1);
    hold(2, 0x1);
    session->ReleaseHiddenPrice(CPriceLocator(CEngineId(11), COrderId(2)));
    session->ReleaseHiddenPrice(CPriceLocator(CEngineId(11), COrderId(3)));
    EXPECT_FALSE(store.TakeNextPackage(drained));

    session->ReleaseHiddenPrice(CPriceLocator(CEngineId(11), COrderId(1)));
    CPackagePtr package;
    ASSERT_TRUE(store.TakeNextPackage(package));
    const auto* released = dynamic_cast<const CMultiActionRecord*>(package.get());
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->GetOwnerWord(), 7u);
    ASSERT_EQ(released->GetActions().size(), 1u);
    const auto* update = dynamic_cast<const CPriceUpdAction*>(released->GetActions()[0].get());
    ASSERT_NE(update, nullptr);
    ASSERT_NE(update->GetNewRecord(), nullptr);
    EXPECT_EQ(update->GetNewRecord()->GetState(), 0x2000001u);
    EXPECT_EQ(update->GetNewRecord()->GetPriceLocator(), CPriceLocator(CEngineId(11), COrderId(1)));
    EXPECT_FALSE(store.TakeNextPackage(package));
    // Nothing went to the server.
    EXPECT_TRUE(SentPackages().empty());
}

// Deals travel with the record serializers both sides agree on.
class InstrumentDeals : public SessionCommands
{
protected:
    InstrumentDeals() : SessionCommands(Options()) {}

    static std::shared_ptr<CSerializerContainer> Serializers()
    {
        return std::shared_ptr<CSerializerContainer>(recordstest::SessionContainer(CapabilityManifest::CManifest()));
    }
    static testsupport::ServerOptions Options()
    {
        recordstest::EnsureDealRecordTypes();
        testsupport::ServerOptions options;
        options.negotiate = [](const CConnectionRecord&) { return Serializers(); };
        return options;
    }
    void SetUp() override
    {
        SessionCommands::SetUp();
        serializers = &Serializers;
    }

    static CPackagePtr Deals(std::vector<uint32_t> firstFlags)
    {
        auto results = CorePackageTypes::AdoptPackage(new CGetDealsResultsPackage());
        for (const uint32_t flags : firstFlags)
        {
            auto deal = std::make_shared<CDealRecord>();
            deal->SetInstLocator(CInstLocator(4, 0, 0, 0, 0));
            deal->SetFlagWords(flags, 0);
            results->GetDeals().push_back(deal);
        }
        return results;
    }

    class Observer : public IInstrumentDealObserver
    {
    public:
        void DealAdded(const std::shared_ptr<const CDealRecord>&) override {}
        void DealRemoved(const std::shared_ptr<const CDealRecord>&) override {}
    };
};

// Fetched once per instrument; each deal is live unless marked deleted.
TEST_F(InstrumentDeals, AreFetchedOnceAndThenObserved)
{
    Start();
    parts.clear();
    const CorePackageTypes::PackageKey request(3, 120);
    server.ScriptPackage(request, Answer({Deals({0, 0x2000})}));
    Observer observer;
    const CInstLocator instrument(4, 0, 0, 0, 0);
    session->RequestInstrumentDeals(instrument, observer);
    session->RequestInstrumentDeals(instrument, observer);
    EXPECT_EQ(parts, (Journal{"instrument deals add live", "instrument deals add deleted", "instrument deals observer 4",
                              "instrument deals observer 4"}));
    int asked = 0;
    for (const auto& received : server.GetReceived())
        if (const auto* query = dynamic_cast<const CGetDealsForInstPackage*>(received.package.get()))
        {
            ++asked;
            EXPECT_EQ(query->GetInstrument(), instrument);
            EXPECT_EQ(query->GetDealCount(), 50u);
        }
    EXPECT_EQ(asked, 1);

    // A failed query adds no deals but still registers the window, which
    // hears the deals pushed from then on; the next request asks again.
    parts.clear();
    const CInstLocator other(5, 0, 0, 0, 0);
    server.ScriptPackage(request, Answer({}, kRefused));
    session->RequestInstrumentDeals(other, observer);
    EXPECT_EQ(parts, Journal{"instrument deals observer 5"});
    server.ScriptPackage(request, Answer({Deals({0})}));
    session->RequestInstrumentDeals(other, observer);
    EXPECT_EQ(parts, (Journal{"instrument deals observer 5", "instrument deals add live", "instrument deals observer 5"}));
}
}
