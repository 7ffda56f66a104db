// The scripted trading server as a program, to try the client without a
// broker: it listens on 127.0.0.1 with the settings of a scenario file,
// answers "GET INSTRUMENTS" with the scenario's instruments and, whenever the
// client starts or resumes its subscription, pushes the scenario's prices as
// price inserts. Every other command is answered "executed ok". It runs until
// interrupted.
//
//   scripted_trading_server <scenario file>

#include "actions/ActionKindRegistration.h"
#include "actions/ActionResultFactory.h"
#include "actions/ClientNegotiationObserver.h"
#include "actions/MultiActionFactory.h"
#include "actions/MultiActionRecord.h"
#include "actions/PackageKindRegistration.h"
#include "actions/PriceInsAction.h"
#include "platform/time/WinTime.h"
#include "records/BlobArchive.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordTypes.h"
#include "records/ZQRecord.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"
#include "tests/support/tradingserver/ServerScenario.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

using namespace testsupport;

namespace
{
constexpr size_t kMostScenarioBytes = 1 << 20;
std::atomic<bool> g_stop{false};

void OnSignal(int)
{
    g_stop.store(true);
}

CorePackageTypes::CPackagePtr InstrumentsPackage(const ServerScenario& scenario)
{
    auto collection = std::make_unique<CInstCollection>();
    for (const ScenarioInstrument& instrument : scenario.instruments)
    {
        std::unique_ptr<CInstTypeBase> atomic =
            std::make_unique<CInstTypeAtomic>(instrument.id, instrument.code, instrument.name);
        collection->AddInstrument(atomic);
    }
    auto package = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
    package->GetRecords().push_back(std::move(collection));
    return package;
}

CorePackageTypes::CPackagePtr PricesPackage(const ServerScenario& scenario)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    int32_t order = 1;
    for (const ScenarioPrice& price : scenario.prices)
    {
        auto record = std::make_unique<CZQRecord>();
        record->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order++)));
        record->SetInstLocator(CInstLocator(price.instrument, 0, 0, 0, 0));
        record->SetSide(price.side);
        record->SetBidAskPrice(price.side, CZQRecord::CPrice(price.numerator, price.denominator));
        record->SetQuantity(CZQRecord::CQuantity(price.quantity));
        record->SetState(ZQS_FIRM);
        record->SetDateTime(platform::GetSystemTime());
        package->AddAction(std::make_unique<CPriceInsAction>(std::move(record), 1));
    }
    return package;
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
    // allows, as the client makes them.
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    InitialiseRecordTypes(manifests);
    CoreActionTypes::RegisterActionKinds(CoreActionTypes::CMultiActionFactory::Get(), CActionResultFactory::Get());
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
    options.negotiate = [&](const CConnectionRecord& request) {
        CapabilityManifest::CManifest manifest;
        try
        {
            CBlobField blob(nullptr, 0);
            if (blob.AssignCopy(request.m_clientManifest.data(),
                                static_cast<uint32_t>(request.m_clientManifest.size()), 0))
            {
                CBlobArchive archive(&blob, BlobArchiveRead);
                manifests.ReadManifest(manifest, archive);
            }
        }
        catch (const CBlobArchive::XBadBlob&)
        {
            manifest = CapabilityManifest::CManifest();
        }
        return negotiation.Negotiate(manifest);
    };
    ScriptedTradingServer server(options);
    CoreActionTypes::RegisterActionPackageKinds(server.GetFactory(), CActionResultFactory::Get());

    LoginAnswer login;
    login.version.word = scenario.versionWord;
    login.serverText = scenario.serverText;
    server.SetLoginAnswer(login);
    ScriptedAnswer instruments;
    instruments.replies.push_back(InstrumentsPackage(scenario));
    server.ScriptAlways(L"GET INSTRUMENTS", instruments);

    if (!server.Start(scenario.port))
    {
        std::cerr << "Cannot listen on 127.0.0.1:" << scenario.port << " (or the certificate or key cannot be read)\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Output nobody reads any more must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "Scripted trading server listening on 127.0.0.1:" << server.Port() << " with "
              << scenario.instruments.size() << " instruments and " << scenario.prices.size() << " prices"
              << std::endl;

    const CorePackageTypes::CPackagePtr prices = PricesPackage(scenario);
    size_t subscriptions = 0;
    while (!g_stop.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        size_t seen = 0;
        for (const auto& command : server.GetCommands())
            if (command.first == L"START SUBSCRIBING" || command.first == L"RESUME SUBSCRIPTION")
                ++seen;
        if (seen > subscriptions && !scenario.prices.empty())
        {
            server.Push(prices);
            std::cout << "Pushed " << scenario.prices.size() << " prices" << std::endl;
        }
        subscriptions = seen;
    }
    server.Stop();
    return 0;
}
