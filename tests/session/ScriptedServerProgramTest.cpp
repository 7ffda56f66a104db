// The scripted trading server as a person starts it: a scenario file read
// line by line, and the program serving it to a real connection manager.

#include "NetUtils/KeyDirectory.h"
#include "NetUtils/SessionContext.h"
#include "actions/ActionKindRegistration.h"
#include "actions/ActionResultFactory.h"
#include "actions/ClientNegotiationObserver.h"
#include "actions/MultiActionFactory.h"
#include "actions/MultiActionRecord.h"
#include "actions/PackageKindRegistration.h"
#include "actions/PriceInsAction.h"
#include "packages/FireMarketEventPackage.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventActions.h"
#include "packages/MarketEventPackages.h"
#include "platform/system/ChildProcess.h"
#include "platform/time/SystemClock.h"
#include "platform/time/WinTime.h"
#include "records/ZQRecord.h"
#include "platform/framework/Archive.h"
#include "session/GetFileQuery.h"
#include "session/Query2Q.h"
#include "session/QueryObject.h"
#include "session/SingleQueryTemplate.h"
#include "tests/records/ClientRecordTypes.h"
#include "tests/session/ConnectionLayerFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/tradingserver/ServerScenario.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include "tests/support/WaitFor.h"

#include <chrono>
#include <csignal>
#include <filesystem>

using namespace connectiontest;
using testsupport::ParseScenario;
using testsupport::ServerScenario;

TEST(ServerScenario, ReadsEverySetting)
{
    ServerScenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario("# a market\n"
                              "port 7400\n"
                              "transport 2\n"
                              "certificate server.pem\n"
                              "key \"my key.pem\"\n"
                              "keyfile server.kxk\n"
                              "version 0x08040000   # an older server\n"
                              "text \"Test server\"\n"
                              "user ann secret\n"
                              "user eve secret 33 34:2\n"
                              "user bob secret\n"
                              "broker bob nocompany\n"
                              "counterparty eve\n"
                              "instrument 101 BUND \"Bund Future\"\n"
                              "tradable 101\n"
                              "expiry date 101\n"
                              "price 101 ask 131.30 20\r\n"
                              "deal 101 sell 131.275 5 09:15:30.250\n"
                              "deal 101 buy 131 1 17:00\n"
                              "confirm 101 sell 131.5 7 eve 3\n"
                              "push 101 bid 131.26 40 8\n"
                              "group 7 Futures 101\n"
                              "\n"
                              "right 34\n"
                              "event 5 template \"Halt BUND\"\n"
                              "target 5 101\n"
                              "action 5 override 0x1 Halted\n"
                              "action 5 auction on\n"
                              "action 5 message \"Closing soon\"\n"
                              "event 6 enabled Open\n"
                              "action 6 status 0x3 Open\n"
                              "action 6 revert\n"
                              "action 6 newday\n"
                              "result 215\n"
                              "fire 6 30\n"
                              "sequence 9 Months\n"
                              "item 9 1 Prompt -1 30\n"
                              "item 9 2 Second 30 60\n"
                              "periodic 201 PWR \"Power Base\" 9\n"
                              "price 201:2 bid 50.10 10\n",
                              scenario, error))
        << error;
    EXPECT_EQ(scenario.port, 7400);
    EXPECT_EQ(scenario.transport, 2);
    EXPECT_EQ(scenario.certificateFile, "server.pem");
    EXPECT_EQ(scenario.keyFile, "my key.pem");
    EXPECT_EQ(scenario.publicKeyFile, "server.kxk");
    EXPECT_EQ(scenario.versionWord, 0x08040000u);
    EXPECT_EQ(scenario.serverText, L"Test server");
    EXPECT_EQ(scenario.users.at(L"ann"), L"secret");
    EXPECT_EQ(scenario.brokers, std::set<std::wstring>{L"bob"});
    EXPECT_EQ(scenario.brokersForNoCompany, std::set<std::wstring>{L"bob"});
    EXPECT_EQ(scenario.counterpartyUsers, std::set<std::wstring>{L"eve"});
    ASSERT_EQ(scenario.instruments.size(), 2u);
    EXPECT_EQ(scenario.instruments[0].name, L"Bund Future");
    EXPECT_EQ(scenario.instruments[0].sequence, 0u);
    EXPECT_EQ(scenario.instruments[1].sequence, 9u);
    ASSERT_EQ(scenario.sequences.size(), 1u);
    ASSERT_EQ(scenario.sequences[0].items.size(), 2u);
    EXPECT_EQ(scenario.sequences[0].items[0].fromDays, -1);
    EXPECT_EQ(scenario.sequences[0].items[1].name, L"Second");
    EXPECT_EQ(scenario.sequences[0].items[1].toDays, 60);
    ASSERT_EQ(scenario.prices.size(), 2u);
    EXPECT_EQ(scenario.prices[0].item, 0u);
    EXPECT_EQ(scenario.prices[1].instrument, 201u);
    EXPECT_EQ(scenario.prices[1].item, 2u);
    EXPECT_EQ(scenario.prices[0].side, 2);
    EXPECT_EQ(scenario.prices[0].numerator, 13130);
    EXPECT_EQ(scenario.prices[0].denominator, 100);
    EXPECT_EQ(scenario.prices[0].quantity, 20);
    EXPECT_EQ(scenario.rights, std::vector<int32_t>{34});
    EXPECT_TRUE(scenario.instruments[0].tradable);
    EXPECT_FALSE(scenario.instruments[1].tradable);
    EXPECT_TRUE(scenario.instruments[0].goodTillDate);
    EXPECT_FALSE(scenario.instruments[0].goodForDay);
    EXPECT_FALSE(scenario.instruments[1].goodTillDate);
    ASSERT_EQ(scenario.events.size(), 2u);
    EXPECT_EQ(scenario.events[0].id, 5);
    EXPECT_EQ(scenario.events[0].status, 3);
    EXPECT_EQ(scenario.events[0].name, L"Halt BUND");
    EXPECT_EQ(scenario.events[0].targets, std::vector<uint32_t>{101});
    ASSERT_EQ(scenario.events[0].actions.size(), 3u);
    EXPECT_EQ(scenario.events[0].actions[0].kind, testsupport::ScenarioEventAction::Override);
    EXPECT_EQ(scenario.events[0].actions[0].mask, 1u);
    EXPECT_EQ(scenario.events[0].actions[0].text, L"Halted");
    EXPECT_TRUE(scenario.events[0].actions[1].on);
    EXPECT_EQ(scenario.events[0].actions[2].text, L"Closing soon");
    ASSERT_EQ(scenario.events[1].actions.size(), 3u);
    EXPECT_EQ(scenario.events[1].actions[2].kind, testsupport::ScenarioEventAction::NewDay);
    EXPECT_EQ(scenario.eventResult, 215);
    ASSERT_EQ(scenario.firings.size(), 1u);
    EXPECT_EQ(scenario.firings[0].event, 6);
    EXPECT_EQ(scenario.firings[0].seconds, 30u);
    ASSERT_EQ(scenario.userRights.at(L"eve").size(), 2u);
    EXPECT_EQ(scenario.userRights.at(L"eve")[1].right, 34);
    EXPECT_EQ(scenario.userRights.at(L"eve")[1].level, 2);
    EXPECT_TRUE(scenario.userRights.at(L"ann").empty());
    ASSERT_EQ(scenario.deals.size(), 2u);
    const testsupport::ScenarioDeal& sold = scenario.deals[0];
    EXPECT_EQ(sold.side, 2);
    EXPECT_EQ(sold.numerator, 131275);
    EXPECT_EQ(sold.denominator, 1000);
    EXPECT_EQ(sold.quantity, 5);
    EXPECT_EQ(std::vector<int>({sold.hour, sold.minute, sold.second, sold.millisecond}),
              std::vector<int>({9, 15, 30, 250}));
    EXPECT_EQ(scenario.deals[1].hour, 17);
    EXPECT_EQ(scenario.deals[1].second, 0);
    ASSERT_EQ(scenario.confirmations.size(), 1u);
    EXPECT_EQ(scenario.confirmations[0].confirmingUser, L"eve");
    EXPECT_EQ(scenario.confirmations[0].pushSeconds, 3u);
    EXPECT_EQ(scenario.confirmations[0].quantity, 7);
    ASSERT_EQ(scenario.pushedPrices.size(), 1u);
    EXPECT_EQ(scenario.pushedPrices[0].numerator, 13126);
    EXPECT_EQ(scenario.pushedPrices[0].quantity, 40);
    EXPECT_EQ(scenario.pushedPrices[0].pushSeconds, 8u);
    ASSERT_EQ(scenario.groups.size(), 1u);
    EXPECT_EQ(scenario.groups[0].id, 7);
    EXPECT_EQ(scenario.groups[0].name, L"Futures");
    EXPECT_EQ(scenario.groups[0].members, std::vector<int32_t>{101});
}

TEST(ServerScenario, RefusesWhatItCannotTake)
{
    const struct
    {
        std::string text;
        const char* error;
    } cases[] = {
        {"port 70000", "line 1: the port is not a number from 0 to 65535"},
        {"transport 3", "line 1: the transport is 0 (session cipher), 1 or 2 (TLS)"},
        {"transport 1\ncertificate a.pem", "TLS needs a certificate and a key"},
        {"text \"open", "line 1: a quoted word is not closed"},
        {"\ninstrument 0 A B", "line 2: the instrument id is not a number from 1 to 2147483646"},
        {"price 5 bid 1 1", "line 1: the price names an instrument not given before it"},
        {"instrument 5 A B\nprice 5 bid 1.0000000001 1", "line 2: the price is not a decimal number"},
        {"instrument 5 A B\nprice 5 both 1 1", "line 2: the side is bid or ask"},
        {"instrument 5 A B\nprice 5 bid 1 0", "line 2: the quantity is not a whole number above 0"},
        {"user bob pw 34:3", "line 1: a user right is a number from 1 to 9999, at level 1 or 2 (34 or 34:2)"},
        {"user bob pw x", "line 1: a user right is a number from 1 to 9999, at level 1 or 2 (34 or 34:2)"},
        {"counterparty eve", "line 1: a counterparty user must be a user given before it"},
        {"deal 5 buy 1 1 10:00", "line 1: the deal names an instrument not given before it"},
        {"instrument 5 A B\ndeal 5 hold 1 1 10:00", "line 2: the initiator's side is buy or sell"},
        {"instrument 5 A B\ndeal 5 buy 1 1 24:00", "line 2: the time is not HH:MM, HH:MM:SS or HH:MM:SS.mmm"},
        {"instrument 5 A B\ndeal 5 buy 1 1 10:00.500", "line 2: the time is not HH:MM, HH:MM:SS or HH:MM:SS.mmm"},
        {"instrument 5 A B\ndeal 5 buy 1 0 10:00", "line 2: the quantity is not a whole number above 0"},
        {"instrument 5 A B\nconfirm 5 buy 1 1 eve 3", "line 2: the confirming user is not a user given before"},
        {"user eve pw\ninstrument 5 A B\nconfirm 5 buy 1 1 eve 90000",
         "line 3: the delay is not a number of seconds from 0 to 86400"},
        {"listen everywhere", "line 1: \"listen\" with 1 values is not a setting"},
        {"right 0", "line 1: the right is not a number above 0"},
        {"push 5 bid 1 1 3", "line 1: the price names an instrument not given before it"},
        {"instrument 5 A B\npush 5 bid 1 1 90000", "line 2: the delay is not a number of seconds from 0 to 86400"},
        {"group 7 G 5", "line 1: the group names an instrument not given before it"},
        {"instrument 5 A B\ntradable 5 6", "line 2: tradable names an instrument not given before it"},
        {"tradable x", "line 1: tradable names an instrument not given before it"},
        {"instrument 5 A B\nexpiry day 6", "line 2: expiry names an instrument not given before it"},
        {"instrument 5 A B\nexpiry week 5", "line 2: \"expiry\" with 2 values is not a setting"},
        {"group 0 G", "line 1: the group id is not a number from 1 to 2147483646"},
        {"group 7 G\ngroup 7 H", "line 2: the group is given twice"},
        {"event 0 enabled A", "line 1: the event id is not a number from 1 to 2147483647"},
        {"event 5 enabled A\nevent 5 disabled B", "line 2: the event is given twice"},
        {"event 5 active A", "line 1: the status is enabled, disabled, expired or template"},
        {"event 5 enabled " + std::string(256, 'x'), "line 1: the event name is longer than 255 characters"},
        {"target 5 101", "line 1: the target names an event not given before it"},
        {"event 5 enabled A\ntarget 5 101", "line 2: the target names an instrument not given before it"},
        {"action 5 revert", "line 1: the action names an event not given before it"},
        {"event 5 enabled A\naction 5 status 0x3 \"\"", "line 2: a status needs its text"},
        {"event 5 enabled A\naction 5 status high Open", "line 2: the mask is not a 32-bit number"},
        {"event 5 enabled A\naction 5 auction maybe",
         "line 2: the action is message TEXT, status MASK TEXT, override MASK TEXT, revert, auction on|off or newday"},
        {"result -1", "line 1: the result is not a number from 0 to 2147483647"},
        {"fire 5 1", "line 1: the firing names an event not given before it"},
        {"event 5 enabled A\nfire 5 86401", "line 2: the delay is not a number of seconds from 0 to 86400"},
        {"sequence 0 Months", "line 1: the sequence id is not a number from 1 to 2147483646"},
        {"sequence 9 A\nsequence 9 B", "line 2: the sequence is given twice"},
        {"item 9 1 Prompt 0 30", "line 1: an item must name a sequence given before it"},
        {"sequence 9 A\nitem 9 0 Prompt 0 30", "line 2: the item id is not a number from 1 to 65535"},
        {"sequence 9 A\nitem 9 1 Prompt x 30", "line 2: the trading window is two numbers of days from -36500 to 36500"},
        {"sequence 9 A\nitem 9 1 Prompt 30 -1", "line 2: the trading window ends after it starts"},
        {"periodic 201 PWR Power 9", "line 1: a sequential instrument must name a sequence given before it"},
        {"sequence 9 A\nitem 9 1 P 0 1\nperiodic 201 PWR Power 9\nprice 201:2 bid 1 1",
         "line 4: the period is not an item of the instrument's sequence"},
        {"instrument 5 A B\nprice 5:1 bid 1 1", "line 2: the period is not an item of the instrument's sequence"},
    };
    for (const auto& c : cases)
    {
        ServerScenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, scenario, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

namespace
{
// The scenario lines of a small market.
const std::string kMarket = "instrument 101 BUND \"Bund Future\"\n"
                            "price 101 bid 131.25 50\n"
                            "price 101 ask 131.30 20\n";

// Starts the program with the scenario file; the port it listens on (0 when
// it did not say), its first line of output in line.
uint16_t StartProgram(platform::ChildProcess& program, const std::filesystem::path& scenario, std::string& line)
{
    int output[2];
    if (::pipe(output) != 0)
        return 0;
    const int started =
        program.Start(SCRIPTED_TRADING_SERVER_PATH, {"scripted_trading_server", scenario.string()}, output[1], 2);
    ::close(output[1]);
    if (started == 0)
        line = testsupport::ReadFirstLine(output[0]);
    else
        ::close(output[0]);
    const std::string prefix = "Scripted trading server listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0)
        return 0;
    return static_cast<uint16_t>(std::stoi(line.substr(prefix.size())));
}

void StopProgram(platform::ChildProcess& program)
{
    ::kill(program.Pid(), SIGTERM);
    int exitCode = -1;
    int failure = 0;
    EXPECT_EQ(program.Wait(std::chrono::seconds(10), exitCode, failure), platform::ChildProcess::WaitResult::Exited);
    EXPECT_EQ(exitCode, 0);
}
}

// Started by hand with a scenario: the client loads the key file the server
// wrote, which authenticates it, the user logs in, the instruments answer
// "GET INSTRUMENTS", the market events the events request, a delete is
// made and pushed back, and the prices and a fired event come once the
// client subscribes; SIGUSR1 makes it send its disconnect command.
TEST_F(ConnectionLayer, TheProgramServesAScenario)
{
    testsupport::TempDir folder;
    const std::filesystem::path keyFile = folder / "server.kxk";
    testsupport::WriteFileBytes(folder / "market.scenario", "user ann secret\nkeyfile \"" + keyFile.string() + "\"\n" +
                                                            kMarket + "right 34\n"
                                                                      "event 5 template \"Halt BUND\"\n"
                                                                      "target 5 101\n"
                                                                      "action 5 override 0x1 Halted\n"
                                                                      "event 6 enabled Open\n"
                                                                      "action 6 status 0x3 Open\n"
                                                                      "fire 6 0\n");
    platform::ChildProcess program;
    std::string line;
    const uint16_t port = StartProgram(program, folder / "market.scenario", line);
    ASSERT_NE(port, 0) << line;
    EXPECT_NE(line.find("with 1 instruments, 2 prices, 0 deals, 0 voice deals and 2 market events"), std::string::npos);

    RegisterMarketEventActions();
    RegisterMarketEventPackages(factory);
    for (const uint8_t kind : {uint8_t(39), uint8_t(40), uint8_t(42), uint8_t(67)})
        factory.Register(CorePackageTypes::PackageKey(3, kind),
                         [kind](CPackagePtr& out, const uint8_t* body, uint32_t length,
                                CSerializerContainer& serializers, const int32_t& encoding) {
                             auto package =
                                 CorePackageTypes::AdoptPackage(new testsupport::CRawServerPackage(3, kind));
                             package->Deserialise(body, length, serializers, encoding);
                             out = std::move(package);
                         });
    MakeManager();
    manager->AddConnector(Id(), 1, L"127.0.0.1", port, 0);
    CKeyDirectory keys;
    ASSERT_TRUE(keys.LoadFile(keyFile.wstring(), true));
    manager->SetKeyDirectory(Id(), keys);
    manager->SetPassword(Id(), L"ann", L"wrong");
    EXPECT_EQ(Connect(), ClientConnection::ConnectRefused8);
    EXPECT_EQ(error, L"Invalid user name or password.");
    // The refused attempt's connection thread ends before the next attempt.
    ASSERT_TRUE(store.WaitForProgress(8, 1));

    manager->SetPassword(Id(), L"ann", L"secret");
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    EXPECT_TRUE(log.Contains(L"Enhanced public key for ORDO on 127.0.0.1 was used."));
    EXPECT_FALSE(log.Contains(L"is not authenticated"));
    CQueryObject command(CQueryObject::MakeCommand(L"GET INSTRUMENTS"));
    CQuery2Q instruments([](const CorePackageTypes::CPackage&) {}, nullptr);
    instruments.SetPackage(&command.GetCommand());
    EXPECT_TRUE(manager->Query(Id(), instruments));
    // The user's rights.
    CQueryObject rightsCommand(CQueryObject::MakeCommand(L"GET PERMISSIONS"));
    CQuery2Q rights([](const CorePackageTypes::CPackage&) {}, nullptr);
    rights.SetPackage(&rightsCommand.GetCommand());
    EXPECT_TRUE(manager->Query(Id(), rights));
    // The market keeps no workbooks: the home page is refused at once, not
    // left to the query's time-out.
    platform::MemoryStream homePageFile;
    uint32_t homePageSize = 0;
    uint32_t homePageWritten = 0;
    CQueryObject homePageCommand(CQueryObject::MakeCommand(L"GET HOME PAGE"));
    CGetFileQuery homePage(homePageFile, homePageSize, homePageWritten, 120000);
    homePage.SetPackage(&homePageCommand.GetCommand());
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(manager->Query(Id(), homePage));
    EXPECT_FALSE(homePage.Succeeded());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(30));

    // The market events, and a delete that the server makes and pushes back.
    const auto listEvents = [&] {
        auto request = CorePackageTypes::AdoptPackage(new CGetMarketEventsPackage());
        CSingleQueryTemplate<CMarketEventsPackage> query(120000);
        query.SetPackage(request.get());
        EXPECT_TRUE(manager->Query(Id(), query));
        return query.TakeResult();
    };
    const auto listed = listEvents();
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->GetEvents().size(), 2u);
    const CMarketEvent& halt = *listed->GetEvents().at(5);
    EXPECT_EQ(halt.GetName(), L"Halt BUND");
    EXPECT_EQ(halt.GetStatus(), MarketEventTemplate);
    EXPECT_EQ(halt.GetTargets().GetInstruments(), CMarketEventTargets::CInstruments{CInstLocator(101, 0, 0, 0, 0)});
    ASSERT_EQ(halt.GetActions().size(), 1u);
    EXPECT_EQ(halt.GetActions().front()->GetTypeDescriptor(), CSetOverriddenStatusAction::TypeDescriptor());
    auto remove = CorePackageTypes::AdoptPackage(new CDeleteMarketEventsPackage());
    remove->GetIds() = {5};
    CSingleQueryTemplate<CMarketEventResultsPackage> removal(120000);
    removal.SetPackage(remove.get());
    EXPECT_TRUE(manager->Query(Id(), removal));
    ASSERT_NE(removal.GetResult(), nullptr);
    ASSERT_EQ(removal.GetResult()->GetResults().GetPairs().size(), 1u);
    EXPECT_EQ(removal.GetResult()->GetResults().GetPairs()[0].second, 0);
    ASSERT_TRUE(store.WaitUntil([&] { return store.Pushed().size() == 3; }));
    const auto* pushedDelete = dynamic_cast<const CDeleteMarketEventsPackage*>(store.Pushed()[2].get());
    ASSERT_NE(pushedDelete, nullptr);
    EXPECT_EQ(pushedDelete->GetIds(), std::vector<int32_t>{5});
    EXPECT_EQ(listEvents()->GetEvents().count(5), 0u);

    EXPECT_EQ(manager->Subscribe(Id()), 4);
    ASSERT_TRUE(store.WaitUntil([&] { return store.Pushed().size() == 5; }));
    EXPECT_EQ(store.Pushed()[0]->GetTypeId(), 42);
    EXPECT_TRUE(store.Pushed()[0]->IsQueryReply());
    EXPECT_EQ(store.Pushed()[1]->GetTypeId(), 39);
    EXPECT_EQ(store.Pushed()[3]->GetTypeId(), 40);
    EXPECT_FALSE(store.Pushed()[3]->IsQueryReply());
    const auto* fired = dynamic_cast<const CFireMarketEventPackage*>(store.Pushed()[4].get());
    ASSERT_NE(fired, nullptr);
    EXPECT_EQ(fired->GetMarketEvent()->GetId(), 6);
    // It carries the time it fired, as an event fired when due does, not the
    // listing's time an hour ahead.
    const uint64_t firedAt = platform::FileTimeToValue(fired->GetMarketEvent()->GetScheduledTime());
    const uint64_t now = platform::FileTimeToValue(platform::GetSystemClock().GetSystemTimeAsFileTime());
    EXPECT_LE(firedAt, now);
    EXPECT_LT(now - firedAt, static_cast<uint64_t>(platform::kFileTimeUnitsPerDay / 1440)) << "more than a minute apart";

    ::kill(program.Pid(), SIGUSR1);
    ASSERT_TRUE(store.WaitUntil([&] { return store.Pushed().size() == 6; }));
    EXPECT_EQ(store.Pushed()[5]->GetFamily(), 3);
    EXPECT_EQ(store.Pushed()[5]->GetTypeId(), 67);

    manager.reset();
    StopProgram(program);
}

// The program writes its pushes with the serializers that the capabilities
// its login announced allow: a client reading with what the same
// announcement gives it reads every price as the scenario set it, whether
// the order-processing capability is announced or not.
TEST_F(ConnectionLayer, TheProgramWritesWithTheCapabilitiesItAnnounced)
{
    recordstest::EnsureClientRecordTypes(manifests);
    CoreActionTypes::RegisterActionKinds(CoreActionTypes::CMultiActionFactory::Get(), CActionResultFactory::Get());
    CoreActionTypes::RegisterActionPackageKinds(factory, CActionResultFactory::Get());
    CDefaultClientNegotiationObserver negotiation;
    for (const bool announced : {false, true})
    {
        SCOPED_TRACE(announced ? "good-for-session announced" : "nothing announced");
        testsupport::TempDir folder;
        testsupport::WriteFileBytes(folder / "market.scenario",
                                    std::string(announced ? "capability good-for-session\n" : "") + kMarket);
        platform::ChildProcess program;
        std::string line;
        const uint16_t port = StartProgram(program, folder / "market.scenario", line);
        ASSERT_NE(port, 0) << line;
        manager = std::make_unique<CClientConnectionMgr>(
            L"Zentry", 3, store, factory, CClientConnectionParams::kClientVersion, manifests,
            [&](CSessionLocator, const CServerLoginResponse&, CSessionContext& context) {
                return negotiation.Negotiate(context.GetServerManifest());
            });
        manager->SetConnectionLog(&log);
        manager->AddConnector(Id(), 1, L"127.0.0.1", port, 0);
        manager->AllowUnauthenticatedServer(Id(), true);
        ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
        EXPECT_EQ(manager->GetServerManifest(Id())->GetSubManifest(CapabilityManifest::OrderProcessingSubManifest) !=
                      nullptr,
                  announced);
        store.Clear();
        EXPECT_EQ(manager->Subscribe(Id()), 4);
        ASSERT_TRUE(store.WaitUntil([&] { return !store.Pushed().empty(); }));
        const auto* pushed = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(store.Pushed().front().get());
        ASSERT_NE(pushed, nullptr);
        ASSERT_EQ(pushed->GetActions().size(), 2u);
        const struct
        {
            int32_t side;
            int64_t numerator;
            int64_t quantity;
        } expected[] = {{1, 13125, 50}, {2, 13130, 20}};
        for (size_t i = 0; i < 2; ++i)
        {
            const auto* insert = dynamic_cast<const CPriceInsAction*>(pushed->GetActions()[i].get());
            ASSERT_NE(insert, nullptr);
            ASSERT_NE(insert->GetRecord(), nullptr);
            const CZQRecord& record = *insert->GetRecord();
            EXPECT_EQ(record.GetInstLocator().GetInstrumentId(), 101u);
            EXPECT_EQ(record.GetSide(), expected[i].side);
            EXPECT_EQ(record.GetPriceValue(), CZQRecord::CPrice(expected[i].numerator, 100));
            EXPECT_EQ(record.GetQuantity(), CZQRecord::CQuantity(expected[i].quantity));
        }
        manager.reset();
        StopProgram(program);
    }
}

