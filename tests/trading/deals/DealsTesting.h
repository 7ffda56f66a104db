#pragma once
// What the deal tests share: deals on one day, a subscriber that writes
// down what it is told, and a connection manager logged in to the scripted
// trading server, both ends reading and writing deal records, which
// records the deal requests it receives.

#include "actions/ClientNegotiationObserver.h"
#include "actions/DealConfirmAction.h"
#include "actions/MultiActionRecord.h"
#include "packages/GetDealsPackage.h"
#include "packages/GetDealsResultsPackage.h"
#include "packages/TSCommand.h"
#include "records/DealRecord.h"
#include "tests/actions/StartUpKinds.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/session/ConnectionLayerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace dealstest
{
using CorePackageTypes::CPackagePtr;
using CDealPtr = std::shared_ptr<const CDealRecord>;

// A time of the tests' day, 2024-03-05 (UTC).
inline CSystemTime At(uint16_t hour, uint16_t minute, uint16_t second = 0, uint16_t millisecond = 0)
{
    return CSystemTime(2024, 3, 0, 5, hour, minute, second, millisecond);
}

struct CDealSpec
{
    uint32_t id = 1;
    CSystemTime time = At(10, 0);
    int32_t kind = DealChangeInsert;
    int32_t side = 1;
    uint32_t firstFlags = 0;
    uint32_t confirmState = 0;
    uint32_t instrument = 5;
    int32_t engine = 1;
    // The last update time; the deal time when not given.
    CSystemTime lastUpdate;
};

inline std::shared_ptr<CDealRecord> Deal(const CDealSpec& spec)
{
    recordstest::EnsureDealRecordTypes();
    auto deal = std::make_shared<CDealRecord>();
    deal->SetDealKey(spec.engine, CDealId(spec.id));
    deal->SetInstrument(CInstLocator(spec.instrument, 0, 0, 0, 0), L"I" + std::to_wstring(spec.instrument));
    deal->SetDealTime(spec.time);
    deal->SetLastUpdateTime(spec.lastUpdate.wYear != 0 ? spec.lastUpdate : spec.time);
    deal->SetSide(spec.side);
    deal->SetFlagWords(spec.firstFlags, 0);
    deal->SetConfirmState(spec.confirmState);
    deal->SetChangeKind(spec.kind);
    return deal;
}

// The ids of the deals, in order.
template <typename Deals> std::vector<uint32_t> Ids(const Deals& deals)
{
    std::vector<uint32_t> ids;
    for (const auto& deal : deals)
        ids.push_back(deal->GetDealKey().GetDealId().Get());
    return ids;
}

// A "GET DEALS" answer: one deal confirmation per deal.
inline CPackagePtr DealsAnswer(const std::vector<std::shared_ptr<CDealRecord>>& deals)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    for (const auto& deal : deals)
        package->AddAction(std::make_unique<CDealConfirmAction>(*deal));
    return package;
}

// The connection of both ends reads and writes deal records.
inline testsupport::ServerOptions DealServerOptions()
{
    testsupport::ServerOptions options;
    options.negotiate = [](const CConnectionRecord&) {
        static CDefaultClientNegotiationObserver observer;
        return observer.Negotiate(CapabilityManifest::CManifest());
    };
    return options;
}

class DealsServer : public ::testing::Test
{
protected:
    // The preparation registers further kinds with the server before it
    // starts.
    explicit DealsServer(const std::function<void(testsupport::ScriptedTradingServer&)>& prepare = nullptr)
        : server(DealServerOptions())
    {
        recordstest::EnsureDealRecordTypes();
        recordstest::EnsurePriceRecordTypes();
        actionstest::RegisterStartUpKinds();
        CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(factory);
        CorePackageTypes::RegisterPackageKind<CGetDealsResultsPackage>(factory);
        CorePackageTypes::RegisterPackageKind<CGetDealsPackage>(server.GetFactory());
        if (prepare)
            prepare(server);
        EXPECT_TRUE(server.Start());
        Reconnect();
    }

    // A manager of its own, logged in (a failed query may close the
    // connection of the one before).
    void Reconnect()
    {
        manager.reset();
        manager = std::make_unique<CClientConnectionMgr>(
            L"Zentry", 3, store, factory, CClientConnectionParams::kClientVersion, manifests,
            [](CSessionLocator, const CServerLoginResponse&, CSessionContext&) {
                static CDefaultClientNegotiationObserver observer;
                return observer.Negotiate(CapabilityManifest::CManifest());
            });
        manager->SetConnectionLog(&log);
        manager->AddConnector(Id(), 1, L"127.0.0.1", server.Port(), 0);
        // The scripted server here has no key file.
        manager->AllowUnauthenticatedServer(Id(), true);
        manager->SetPassword(Id(), L"ann", L"secret");
        std::wstring error;
        uint32_t flags = 0;
        EXPECT_EQ(manager->Connect(Id(), flags, error), ClientConnection::ConnectSucceeded) << Narrow(error);
    }

    static CSessionLocator Id() { return CSessionLocator(7); }

    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    // The "GET DEALS" requests received: kind and the two time arguments.
    std::vector<std::tuple<int32_t, std::wstring, std::wstring>> GetDealsRequests() const
    {
        std::vector<std::tuple<int32_t, std::wstring, std::wstring>> requests;
        for (const auto& received : server.GetReceived())
            if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(received.package.get());
                command && command->Command == L"GET DEALS")
                requests.emplace_back(command->IntegerArgs[0], command->StringArgs[0], command->StringArgs[1]);
        return requests;
    }

    // Every "GET DEALS" is answered with these deals.
    void AnswerGetDeals(const std::vector<std::shared_ptr<CDealRecord>>& deals)
    {
        server.ScriptAlways(L"GET DEALS", connectiontest::Answer({DealsAnswer(deals)}));
    }

    testsupport::ScriptedTradingServer server;
    CorePackageTypes::INetPackageFactory factory;
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    connectiontest::CRecordingStore store;
    connectiontest::CRecordingLog log;
    std::unique_ptr<CClientConnectionMgr> manager;
};
}
