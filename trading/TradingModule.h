#pragma once
// The trading layer in the core module: the parts of a trading session that
// live here (its two deal history caches, its per-instrument deal cache and
// the instruments' deal summaries) for the module's session factory. Once
// installed, every account of the maker's kind makes its trading session
// over them. The layer also keeps the link registry of the linked windows:
// made right after the interest registry, entered into the interest context
// and emptied at shut-down.

#include <memory>

#include "app/shell/ModuleExtensions.h"
#include "session/LinkChannelId.h"

class CDynamicInstLinkRegistry;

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
    CTradingModule();
    ~CTradingModule() override;

    // Enters the module extension under the deals' subsystem and the
    // session parts into the module parts.
    static void Install();

    static CTradingSessionParts& GetSessionParts();
    // The market events window: made on first use over the module's session
    // collection, shown by the workbook frame's command, destroyed at exit.
    static void InstallMarketEventsWindow(CModuleParts& parts);
    // The order tracking window: made on first use over the module's
    // session collection, shown by the workbook frame's order history
    // command, hidden when closed and destroyed at exit.
    static void InstallOrderTrackingWindow(CModuleParts& parts);
    static void InstallOrderBookWindow(CModuleParts& parts);
    // Each connected account's deal confirmation box.
    static void InstallDealConfirmBox(CModuleParts& parts);
    // The sessions' window-side prices and their price entry dialogs.
    static void InstallPriceEntryWindows(CModuleParts& parts);
    // The deal basket and its window, made on first need.
    static void InstallDealBasketWindow(CModuleParts& parts);
    // The market depth windows a workspace reopens.
    static void InstallMarketDepthWindows(CModuleParts& parts);
    // The withdraw and order defaults dialogs of the workbook frame.
    static void InstallTradingTools(CModuleParts& parts);
    // The deal list windows, the instrument deal windows and each account's
    // deal notification window.
    static void InstallDealListWindows(CModuleParts& parts);
    // The order management windows: the module's single-instance window,
    // the plain and linked windows of workspaces and favourites.
    static void InstallOrderManagementWindows(CModuleParts& parts);

    void OnStart(CZentryModule& module, EStartPoint point) override;
    // The deal workflow managers (volume workup, voice deal confirmation,
    // post-deal information) get the window maker, the marshaller and the
    // settings and follow the session collection. True.
    bool OnSocketsStarted(CZentryModule& module) override;
    // The deal workflow managers leave the session collection and close
    // their windows; the order-default stores and the link registry go while
    // the session collection they follow still exists.
    void OnRelease(CZentryModule& module) override;

    CDynamicInstLinkRegistry* GetLinkRegistry() const noexcept { return m_links.get(); }

private:
    void ReleaseLinks() noexcept;

    std::unique_ptr<CDynamicInstLinkRegistry> m_links;
};

class CInstLocator;
class QWidget;
// The instrument deal window of a price cell: the plain one, or the linked
// one on a link channel.
void OpenInstrumentDealsWindow(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                               nsDynamicInstLink::CChannelId channel, QWidget* parent);
// The linked order management window of a price cell, on the channel (or
// on none).
void OpenOrderManagementWindow(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                               nsDynamicInstLink::CChannelId channel, QWidget* parent);
