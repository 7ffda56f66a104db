// The scripted trading server as a person starts it: a scenario file read
// line by line, and the program serving it to a real connection manager.

#include "packages/FireMarketEventPackage.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventActions.h"
#include "packages/MarketEventPackages.h"
#include "platform/system/ChildProcess.h"
#include "session/Query2Q.h"
#include "session/QueryObject.h"
#include "session/SingleQueryTemplate.h"
#include "tests/session/ConnectionLayerFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/tradingserver/ServerScenario.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include "tests/support/WaitFor.h"

#include <csignal>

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
                              "version 0x08040000   # an older server\n"
                              "text \"Test server\"\n"
                              "user ann secret\n"
                              "instrument 101 BUND \"Bund Future\"\n"
                              "price 101 ask 131.30 20\r\n"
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
                              "fire 6 30\n",
                              scenario, error))
        << error;
    EXPECT_EQ(scenario.port, 7400);
    EXPECT_EQ(scenario.transport, 2);
    EXPECT_EQ(scenario.certificateFile, "server.pem");
    EXPECT_EQ(scenario.keyFile, "my key.pem");
    EXPECT_EQ(scenario.versionWord, 0x08040000u);
    EXPECT_EQ(scenario.serverText, L"Test server");
    EXPECT_EQ(scenario.users.at(L"ann"), L"secret");
    ASSERT_EQ(scenario.instruments.size(), 1u);
    EXPECT_EQ(scenario.instruments[0].name, L"Bund Future");
    ASSERT_EQ(scenario.prices.size(), 1u);
    EXPECT_EQ(scenario.prices[0].side, 2);
    EXPECT_EQ(scenario.prices[0].numerator, 13130);
    EXPECT_EQ(scenario.prices[0].denominator, 100);
    EXPECT_EQ(scenario.prices[0].quantity, 20);
    EXPECT_EQ(scenario.rights, std::vector<int32_t>{34});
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
        {"listen everywhere", "line 1: \"listen\" with 1 values is not a setting"},
        {"right 0", "line 1: the right is not a number above 0"},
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
    };
    for (const auto& c : cases)
    {
        ServerScenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, scenario, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Started by hand with a scenario: the user logs in, the instruments answer
// "GET INSTRUMENTS", the market events the events request, a delete is
// made and pushed back, and the prices and a fired event come once the
// client subscribes.
TEST_F(ConnectionLayer, TheProgramServesAScenario)
{
    testsupport::TempDir folder;
    testsupport::WriteFileBytes(folder / "market.scenario", "user ann secret\n"
                                                            "instrument 101 BUND \"Bund Future\"\n"
                                                            "price 101 bid 131.25 50\n"
                                                            "price 101 ask 131.30 20\n"
                                                            "right 34\n"
                                                            "event 5 template \"Halt BUND\"\n"
                                                            "target 5 101\n"
                                                            "action 5 override 0x1 Halted\n"
                                                            "event 6 enabled Open\n"
                                                            "action 6 status 0x3 Open\n"
                                                            "fire 6 0\n");
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    platform::ChildProcess program;
    ASSERT_EQ(program.Start(SCRIPTED_TRADING_SERVER_PATH,
                            {"scripted_trading_server", (folder / "market.scenario").string()}, output[1], 2),
              0);
    ::close(output[1]);
    const std::string line = testsupport::ReadFirstLine(output[0]);
    const std::string prefix = "Scripted trading server listening on 127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const auto port = static_cast<uint16_t>(std::stoi(line.substr(prefix.size())));
    EXPECT_NE(line.find("with 1 instruments, 2 prices and 2 market events"), std::string::npos);

    RegisterMarketEventActions();
    RegisterMarketEventPackages(factory);
    for (const uint8_t kind : {uint8_t(39), uint8_t(40), uint8_t(42)})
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
    manager->SetPassword(Id(), L"ann", L"wrong");
    EXPECT_EQ(Connect(), ClientConnection::ConnectRefused8);
    EXPECT_EQ(error, L"Invalid user name or password.");
    // The refused attempt's connection thread ends before the next attempt.
    ASSERT_TRUE(store.WaitForProgress(8, 1));

    manager->SetPassword(Id(), L"ann", L"secret");
    ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    CQueryObject command(CQueryObject::MakeCommand(L"GET INSTRUMENTS"));
    CQuery2Q instruments([](const CorePackageTypes::CPackage&) {}, nullptr);
    instruments.SetPackage(&command.GetCommand());
    EXPECT_TRUE(manager->Query(Id(), instruments));
    // The user's rights.
    CQueryObject rightsCommand(CQueryObject::MakeCommand(L"GET PERMISSIONS"));
    CQuery2Q rights([](const CorePackageTypes::CPackage&) {}, nullptr);
    rights.SetPackage(&rightsCommand.GetCommand());
    EXPECT_TRUE(manager->Query(Id(), rights));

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

    manager.reset();
    ::kill(program.Pid(), SIGTERM);
    int exitCode = -1;
    int failure = 0;
    EXPECT_EQ(program.Wait(std::chrono::seconds(10), exitCode, failure), platform::ChildProcess::WaitResult::Exited);
    EXPECT_EQ(exitCode, 0);
}
