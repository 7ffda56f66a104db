#pragma once
// What both ends of a session's connection to the scripted trading server
// serialise records with: price and deal records, instrument properties and
// price actions; and the server options that agree on them.

#include <memory>

#include "actions/PriceActionSerializers.h"
#include "records/RecordSerializers.h"
#include "records/SerializerRegistry.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

namespace pricestest
{
inline std::shared_ptr<CSerializerContainer> SessionSerializers()
{
    static Serialization::CSerializerRegistry registry;
    static const bool registered = [] {
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureDealRecordTypes();
        propertiestest::InitialiseRecords();
        RegisterRecordSerializers(registry);
        RegisterPriceActionSerializers(registry);
        return true;
    }();
    (void)registered;
    auto serializers = std::make_shared<CSerializerContainer>();
    registry.FillContainer(CapabilityManifest::CManifest(), *serializers);
    return serializers;
}

inline testsupport::ServerOptions SessionServerOptions()
{
    testsupport::ServerOptions options;
    options.negotiate = [](const CConnectionRecord&) { return SessionSerializers(); };
    return options;
}
}
