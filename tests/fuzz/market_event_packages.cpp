// Reads untrusted bytes as the body of a market-event package, family 3,
// ids 88 to 96; the first byte picks the kind and the string encoding, with
// the nine action kinds registered. Nothing may crash or exhaust memory. A
// pushed kind that reads is handed to an empty market events cache, a fired
// event is applied to a trading database's instrument states, and every
// package that reads is written again and must read back.
#include "PackageRoundTrip.h"

#include "packages/FireMarketEventPackage.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventPackages.h"
#include "packages/NetPackageFactory.h"
#include "prices/marketevents/OrdoMarketEventsCache.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <memory>

namespace
{
const CorePackageTypes::INetPackageFactory& MarketEventFactory()
{
    static CorePackageTypes::INetPackageFactory factory;
    static const bool registered = [] {
        RegisterMarketEventActions();
        RegisterMarketEventPackages(factory);
        return true;
    }();
    (void)registered;
    return factory;
}

void ApplyMarketEventPackage(CorePackageTypes::CPackage& package)
{
    COrdoMarketEventsCache cache;
    if (const auto* inserted = dynamic_cast<const CInsertMarketEventsPackage*>(&package))
    {
        inserted->DeliverTo(cache);
        inserted->DeliverTo(cache);
    }
    else if (const auto* statuses = dynamic_cast<const CUpdateMarketEventStatusPackage*>(&package))
        statuses->DeliverTo(cache);
    else if (const auto* deleted = dynamic_cast<const CDeleteMarketEventsPackage*>(&package))
        deleted->DeliverTo(cache);
    else if (const auto* events = dynamic_cast<const CMarketEventsPackage*>(&package))
        for (const auto& entry : events->GetEvents())
        {
            cache.OnMarketEventInserted(entry.second);
            cache.OnMarketEventStatusChanged(entry.first, entry.second->GetStatus());
        }
    else if (const auto* fired = dynamic_cast<const CFireMarketEventPackage*>(&package))
    {
        CClientTradingDB database;
        database.ApplyMarketEvent(fired->GetMarketEvent());
        database.ApplyMarketEvent(fired->GetMarketEvent());
    }
    (void)cache.GetStartableEvents(CInstLocator());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    const auto key = CorePackageTypes::PackageKey(3, static_cast<uint8_t>(88 + data[0] % 9));
    const int32_t encoding = 1 + data[0] / 9 % 3;
    CSerializerContainer serializers;
    const auto make = [&](CorePackageTypes::CPackagePtr& out, const uint8_t* body, uint32_t length) {
        MarketEventFactory().Create(out, key, body, length, serializers, encoding);
    };
    const auto package = fuzzsupport::ReadPackage(make, data + 1, static_cast<uint32_t>(size - 1));
    if (!package)
        return 0;
    ApplyMarketEventPackage(*package);
    fuzzsupport::RoundTripPackage(make, data + 1, static_cast<uint32_t>(size - 1), serializers, encoding);
    return 0;
}
