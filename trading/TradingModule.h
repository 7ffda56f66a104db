#pragma once
// The trading layer in the core module: the parts of a trading session that
// live here (its two deal history caches, its per-instrument deal cache and
// the instruments' deal summaries) for the module's session factory. Once
// installed, every account of the maker's kind makes its trading session
// over them.

#include "app/shell/ModuleExtensions.h"

// A session's parts from the trading layer.
class CTradingSessionParts : public Zentry::ServerConnection::COrdoSessionFactory::IUpperParts
{
public:
    // Side 1: the deleted deals (mode 1); any other: the current deals.
    std::unique_ptr<Zentry::ServerConnection::ISessionDealCache> MakeDealCache(int32_t side) override;
    std::unique_ptr<Zentry::ServerConnection::IInstrumentSummary> MakeInstrumentSummary() override;
    // Up to size deals per instrument.
    std::unique_ptr<Zentry::ServerConnection::ISessionInstrumentDealCache> MakeInstrumentDealCache(int32_t size) override;
};

class CTradingModule : public IModuleExtension
{
public:
    // Enters the module extension under the deals' subsystem and the
    // session parts into the module parts.
    static void Install();

    static CTradingSessionParts& GetSessionParts();
    // The market events window: made on first use over the module's session
    // collection, shown by the workbook frame's command, destroyed at exit.
    static void InstallMarketEventsWindow(CModuleParts& parts);

    // The order-default stores go while the session collection they follow
    // still exists.
    void OnRelease(CZentryModule& module) override;
};
