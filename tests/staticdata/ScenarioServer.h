#pragma once
// The scripted trading server as the static-data scenario's server: the
// serializers its connections agree on, and every load query answered from
// the scenario.

#include "StaticDataScenario.h"

#include "packages/BPFAssociationCommand.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventPackages.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/SerializerRegistry.h"
#include "records/SerializerTrampolines.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include <map>
#include <memory>
#include <string>

namespace staticdatatest
{
// The serializers of a connection, with those of instrument-property
// commands (the server announces no versioned commands).
inline std::shared_ptr<CSerializerContainer> ScenarioSerializers()
{
    static Serialization::CSerializerRegistry registry;
    static const bool registered = [] {
        propertiestest::InitialiseRecords();
        registry.RegisterNonDynamic<InstrumentProperties::CRecord, InstrumentProperties::CRecordNonDynamicSerializer>(1);
        InstrumentProperties::RegisterSerializers(registry);
        return true;
    }();
    (void)registered;
    auto serializers = std::make_shared<CSerializerContainer>();
    registry.FillContainer(CapabilityManifest::CManifest(), *serializers);
    return serializers;
}

inline testsupport::ServerOptions ScenarioServerOptions()
{
    testsupport::ServerOptions options;
    options.negotiate = [](const CConnectionRecord&) { return ScenarioSerializers(); };
    return options;
}

// The kinds the server reads besides named commands.
inline void RegisterScenarioServerKinds(testsupport::ScriptedTradingServer& server)
{
    RegisterMarketEventPackages(server.GetFactory());
    CorePackageTypes::RegisterPackageKind<CBPFAssociationCommand>(server.GetFactory());
}

// Every query of the scenario is answered from it, whatever is asked first;
// a refusal overrides one of them.
inline void ScriptScenario(testsupport::ScriptedTradingServer& server, const CStaticDataScenario& scenario,
                           const std::map<std::wstring, testsupport::HandshakeAnswer>& refusals = {})
{
    scenario.ForEachAnswer([&](const std::wstring& name, const CStaticDataScenario::CAnswer& make) {
        CStaticDataReply reply;
        make(reply);
        testsupport::ScriptedAnswer answer;
        answer.replies = reply.results;
        if (const auto refused = refusals.find(name); refused != refusals.end())
        {
            answer.replies.clear();
            answer.completion = refused->second;
        }
        if (name == L"<3/90>")
            server.ScriptPackage(CGetInstrumentStatusPackage::Key(), answer);
        else if (name == L"<3/106>")
            server.ScriptPackage(CBPFAssociationCommand::Key(), answer);
        else
            server.ScriptAlways(name, answer);
    });
}
}
