// The scripted trading server as a program, to try the client without a
// broker: it listens on 127.0.0.1 with the settings of a scenario file and
// answers what a trading session's load asks from the scenario (its static
// data with the scenario's instruments and users, "GET ALL PRICES" with its
// prices, "GET DEALS" and the deals query with its deals, the market events
// request with its events) and, whenever the client starts or resumes its
// subscription, pushes the scenario's prices as price inserts, and its
// later prices and voice deals and fires its events when they are due.
// Market-event inserts, status changes and deletes get the scenario's result; when it is success the server makes
// the change and pushes it back. A multi-action package is applied to the
// market's orders (ScenarioOrders): its inserts, updates and deletes, and
// the withdrawals and deletions a price matcher names, are answered and
// pushed back, each printed with its instrument, side, price, quantity and
// time in force; its deals are made against the orders and pushed back
// with them, or the package is refused with the reason. Every other command is answered "executed ok". It runs until interrupted. With a key file named in the
// scenario it writes its public key there, so that a client loading that
// file authenticates it. On SIGUSR1 it sends every logged-in client its
// disconnect command (as a server does that throws a user out), so that a
// disconnect can be made to come while a box of the client is open. On
// SIGUSR2 the later prices, voice deals, notices and firings still waiting
// are due at once, so that a test pushes them when it has read what came
// before instead of racing their delays:
//
//   scripted_trading_server <scenario file> &
//   kill -USR1 $!

#include "actions/ActionKindRegistration.h"
#include "actions/ActionResultFactory.h"
#include "actions/ClientNegotiationObserver.h"
#include "actions/MultiActionFactory.h"
#include "actions/PackageKindRegistration.h"
#include "NetUtils/KeyDirectory.h"
#include "packages/FireMarketEventPackage.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventPackages.h"
#include "packages/ZentryDisconnectCommand.h"
#include "records/BlobArchive.h"
#include "records/ManifestManagerImpl.h"
#include "records/OrderProcessingCapability.h"
#include "records/RecordTypes.h"
#include "records/SerializerContainer.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"
#include "tests/support/tradingserver/ServerKeyFile.h"
#include "tests/support/tradingserver/ServerScenario.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"
#include "tests/support/tradingserver/scenario/ScenarioOrders.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

using namespace testsupport;

namespace
{
// A large market's scenario (10 000 instruments with 200 000 prices, as the
// program memory benchmark serves) takes about 5 MiB.
constexpr size_t kMostScenarioBytes = 16u << 20;
std::atomic<bool> g_stop{false};
std::atomic<bool> g_disconnect{false};

void OnSignal(int)
{
    g_stop.store(true);
}

void OnDisconnectSignal(int)
{
    g_disconnect.store(true);
}

std::atomic<bool> g_dueNow{false};

void OnDueNowSignal(int)
{
    g_dueNow.store(true);
}

// Makes everything still waiting in a schedule due now, in its order.
template <typename Value>
void MakeDueNow(std::multimap<std::chrono::steady_clock::time_point, Value>& schedule)
{
    std::multimap<std::chrono::steady_clock::time_point, Value> now;
    const auto at = std::chrono::steady_clock::now();
    for (const auto& entry : schedule)
        now.emplace_hint(now.end(), at, entry.second);
    schedule.swap(now);
}

// What the server makes of a request the client sent, when it succeeds: the
// change made to its events and pushed back as the same kind of package; an
// inserted event gets the next free id. Null for other packages.
CorePackageTypes::CPackagePtr ApplyEventRequest(const CorePackageTypes::CPackage& request,
                                                std::map<int32_t, CMarketEventPtr>& events)
{
    if (const auto* inserted = dynamic_cast<const CInsertMarketEventsPackage*>(&request))
    {
        auto pushed = CorePackageTypes::AdoptPackage(new CInsertMarketEventsPackage());
        for (const CMarketEventPtr& event : inserted->GetEvents())
        {
            auto stored = std::make_shared<CMarketEvent>(*event);
            stored->SetId(events.empty() ? 1 : std::max(events.rbegin()->first + 1, 1));
            events[stored->GetId()] = stored;
            pushed->AddEvents({stored});
        }
        return pushed;
    }
    if (const auto* statuses = dynamic_cast<const CUpdateMarketEventStatusPackage*>(&request))
    {
        for (const auto& [status, ids] : statuses->GetStatusMap())
            for (int32_t id : ids)
                if (const auto found = events.find(id); found != events.end())
                    found->second->SetStatus(status);
        return statuses->Clone();
    }
    if (const auto* deleted = dynamic_cast<const CDeleteMarketEventsPackage*>(&request))
    {
        for (int32_t id : deleted->GetIds())
            events.erase(id);
        return deleted->Clone();
    }
    return nullptr;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "Usage: " << argv[0] << " <scenario file>\n";
        return 1;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::string text;
    if (file)
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file && !file.eof())
    {
        std::cerr << "Cannot read " << argv[1] << "\n";
        return 1;
    }
    if (text.size() > kMostScenarioBytes)
    {
        std::cerr << argv[1] << " is larger than " << kMostScenarioBytes << " bytes\n";
        return 1;
    }
    ServerScenario scenario;
    std::string error;
    if (!ParseScenario(text, scenario, error))
    {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }

    // The records' start-up and the serializers each client's manifest
    // allows, as the client makes them from the server's.
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    InitialiseRecordTypes(manifests);
    CoreActionTypes::RegisterActionKinds(CoreActionTypes::CMultiActionFactory::Get(), CActionResultFactory::Get());
    RegisterMarketEventActions();
    CDefaultClientNegotiationObserver negotiation;

    ServerOptions options;
    options.transportMode = scenario.transport;
    for (auto [path, pem] : {std::pair{&scenario.certificateFile, &options.certificatePem},
                             std::pair{&scenario.keyFile, &options.keyPem}})
    {
        if (path->empty())
            continue;
        std::ifstream pemFile(*path, std::ios::binary);
        if (!pemFile)
        {
            std::cerr << "Cannot read " << *path << "\n";
            return 1;
        }
        pem->assign(std::istreambuf_iterator<char>(pemFile), std::istreambuf_iterator<char>());
    }
    options.users = scenario.users;
    // A key file named without a folder lies beside this program.
    const std::string keyFile = KeyFileBesideProgram(scenario.publicKeyFile);
    if (!keyFile.empty() && !PrepareServerKeyFile(keyFile, ServiceOrdo, options.keyPair, error))
    {
        std::cerr << error << "\n";
        return 1;
    }
    // The server writes its packages with the serializers that the manifest
    // it announces at login allows, as the client reads them.
    CapabilityManifest::CManifest announced;
    if (scenario.announceGoodForSession)
    {
        auto orderProcessing = std::make_shared<OrderProcessing::CSubManifest>();
        orderProcessing->GetContents().tags.insert(OrderProcessing::kGoodForSessionCapability.Get());
        announced.AttachSubManifest(orderProcessing);
    }
    std::vector<uint8_t> announcedBytes;
    try
    {
        announcedBytes = manifests.WriteManifestBytes(announced);
    }
    catch (const CBlobArchive::XBadBlob&)
    {
        announcedBytes.clear();
    }
    if (announcedBytes.empty())
    {
        std::cerr << "Cannot write the server's capability manifest\n";
        return 1;
    }
    options.negotiate = [&](const CConnectionRecord&) { return negotiation.Negotiate(announced); };
    ScriptedTradingServer server(options);
    CoreActionTypes::RegisterActionPackageKinds(server.GetFactory(), CActionResultFactory::Get());
    RegisterScenarioServerKinds(server);

    LoginAnswer login;
    login.version.word = scenario.versionWord;
    login.serverText = scenario.serverText;
    login.manifest = announcedBytes;
    // A market that lets its traders' passwords be remembered.
    login.grantLoginOption = true;
    server.SetLoginAnswer(login);
    ServeScenario(server, scenario, CSystemTime::Now().TruncateToDate());
    // The market's orders change as the packages are answered; what they
    // publish is pushed by the loop.
    ScenarioOrderDesk orders(scenario);
    orders.Serve(server);
    // The events as the server changes them; listed as they stand.
    std::map<int32_t, CMarketEventPtr> events = ScenarioMarketEvents(scenario);
    const auto scriptEvents = [&server, &events] {
        ScriptedAnswer list;
        list.replies.push_back(MarketEventsPackage(events));
        server.ScriptPackageAlways(CGetMarketEventsPackage::Key(), list);
    };

    if (!server.Start(scenario.port))
    {
        std::cerr << "Cannot listen on 127.0.0.1:" << scenario.port << " (or the certificate or key cannot be read)\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGUSR1, OnDisconnectSignal);
    std::signal(SIGUSR2, OnDueNowSignal);
    // Output nobody reads any more must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "Scripted trading server listening on 127.0.0.1:" << server.Port() << " with "
              << scenario.instruments.size() << " instruments, " << scenario.prices.size() << " prices, "
              << scenario.deals.size() << " deals, " << scenario.confirmations.size() << " voice deals and "
              << scenario.events.size() << " market events" << std::endl;
    if (!keyFile.empty())
        std::cout << "Its public key is in the key file " << keyFile << std::endl;

    const CorePackageTypes::CPackagePtr prices = ScenarioPricesPackage(scenario);
    size_t subscriptions = 0;
    size_t requests = 0;
    // The firings and the voice deals due, by when.
    std::multimap<std::chrono::steady_clock::time_point, int32_t> due;
    std::multimap<std::chrono::steady_clock::time_point, size_t> confirmationsDue;
    std::multimap<std::chrono::steady_clock::time_point, size_t> noticesDue;
    std::multimap<std::chrono::steady_clock::time_point, size_t> pricesDue;
    while (!g_stop.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        size_t seen = 0;
        for (const auto& command : server.GetCommands())
            if (command.first == L"START SUBSCRIBING" || command.first == L"RESUME SUBSCRIPTION")
                ++seen;
        if (seen > subscriptions)
        {
            if (!scenario.prices.empty())
            {
                server.Push(prices);
                std::cout << "Pushed " << scenario.prices.size() << " prices" << std::endl;
            }
            // The day's deals stand summed up per instrument, as a server
            // pushes its deal summaries to a subscriber.
            if (const auto summaries = ScenarioDealSummariesPackage(scenario, CSystemTime::Now().TruncateToDate()))
            {
                server.Push(summaries);
                std::cout << "Pushed the deal summaries of " << scenario.deals.size() << " deals" << std::endl;
            }
            const auto now = std::chrono::steady_clock::now();
            for (const ScenarioFiring& firing : scenario.firings)
                due.emplace(now + std::chrono::seconds(firing.seconds), firing.event);
            for (size_t index = 0; index < scenario.confirmations.size(); ++index)
                confirmationsDue.emplace(now + std::chrono::seconds(scenario.confirmations[index].pushSeconds), index);
            for (size_t index = 0; index < scenario.notices.size(); ++index)
                noticesDue.emplace(now + std::chrono::seconds(scenario.notices[index].pushSeconds), index);
            for (size_t index = 0; index < scenario.pushedPrices.size(); ++index)
                pricesDue.emplace(now + std::chrono::seconds(scenario.pushedPrices[index].pushSeconds), index);
        }
        subscriptions = seen;

        if (g_dueNow.exchange(false))
        {
            MakeDueNow(due);
            MakeDueNow(confirmationsDue);
            MakeDueNow(noticesDue);
            MakeDueNow(pricesDue);
            std::cout << "Made everything waiting due now" << std::endl;
        }

        if (g_disconnect.exchange(false))
        {
            server.Push(CorePackageTypes::AdoptPackage(new CZentryDisconnectCommand()));
            std::cout << "Sent the disconnect command" << std::endl;
        }

        while (!due.empty() && due.begin()->first <= std::chrono::steady_clock::now())
        {
            const auto event = events.find(due.begin()->second);
            if (event != events.end())
            {
                // The event fires when it is due: that is the time it
                // carries (the listing shows it an hour ahead).
                auto fired = std::make_shared<CMarketEvent>(*event->second);
                fired->SetScheduledTime(platform::GetSystemClock().GetSystemTimeAsFileTime());
                server.Push(CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(fired)));
                std::cout << "Fired market event " << event->first << std::endl;
            }
            due.erase(due.begin());
        }
        while (!confirmationsDue.empty() && confirmationsDue.begin()->first <= std::chrono::steady_clock::now())
        {
            if (const auto deal = ScenarioConfirmationPackage(scenario, confirmationsDue.begin()->second,
                                                              CSystemTime::Now()))
            {
                server.Push(deal);
                std::cout << "Pushed voice deal " << confirmationsDue.begin()->second + 1 << " for confirmation"
                          << std::endl;
            }
            confirmationsDue.erase(confirmationsDue.begin());
        }
        while (!noticesDue.empty() && noticesDue.begin()->first <= std::chrono::steady_clock::now())
        {
            if (const auto deal = ScenarioNoticePackage(scenario, noticesDue.begin()->second, CSystemTime::Now()))
            {
                server.Push(deal);
                std::cout << "Pushed deal " << noticesDue.begin()->second + 1 << " for notice" << std::endl;
            }
            noticesDue.erase(noticesDue.begin());
        }

        while (!pricesDue.empty() && pricesDue.begin()->first <= std::chrono::steady_clock::now())
        {
            if (const auto price = ScenarioPushedPricePackage(scenario, pricesDue.begin()->second))
            {
                server.Push(price);
                std::cout << "Pushed price " << pricesDue.begin()->second + 1 << std::endl;
            }
            pricesDue.erase(pricesDue.begin());
        }

        for (const std::string& line : orders.PushPublished(server))
            std::cout << line << std::endl;

        const std::vector<ReceivedPackage> received = server.GetReceived();
        for (; requests < received.size(); ++requests)
        {
            if (!received[requests].package || scenario.eventResult != nsMarketEvents::ResultSuccess)
                continue;
            if (const CorePackageTypes::CPackagePtr change = ApplyEventRequest(*received[requests].package, events))
            {
                // The list answers the change before the change is pushed,
                // so a client that heard of it lists the events as they stand.
                scriptEvents();
                server.Push(change);
                std::cout << "Changed market events: " << events.size() << " listed" << std::endl;
            }
        }
    }
    server.Stop();
    return 0;
}
