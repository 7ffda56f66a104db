#pragma once
// The session's implied-price clients: its engine (the standard client over
// its trading database and registry) and its client of the implied prices
// the server calculates, with the hooks the session calls as prices change,
// static data reloads and batches of server packages end. Both publish into
// the session's own package store.
//
// While the engine is inactive (during a full price load) no price change
// reaches it; while the external client is inactive, announcements of
// server-calculated prices are refused. Window thread only.

#include "prices/implied/ExternalCalsController.h"
#include "prices/implied/StandardClient.h"

class CZQRecordReg;

namespace DuviZode
{
class ICalsSession;
}

namespace Zentry::ServerConnection
{

class CFrontEndCalsClient : public DuviZode::CStandardClient
{
public:
    CFrontEndCalsClient(DuviZode::ICalsSession& session, DuviZode::ICalsTradingData& tradingData, CZQRecordReg& registry);
    ~CFrontEndCalsClient() override;

    // Stamped while the session is not loading.
    bool ShouldStampTime() override;
    // The session's connector id.
    bool GetPackageOwner(uint32_t& owner) override;
    IStorePackages& GetPackageSink() override;

    bool IsActive() const noexcept { return m_active; }
    void SetActive(bool active) noexcept { m_active = active; }

    // Session hooks.
    // The session's static data was loaded: the relations are registered.
    void OnStaticDataLoaded() { RegisterRelations(); }
    // A full price load begins: every calculated price is withdrawn and the
    // engine hears of no change until the load's reset is drained.
    void OnFullReloadBegins();
    // Prices the registry took in, replaced (the previous record first when
    // the update carried it) or took out.
    void OnPriceInserted(const CZQRecord& price);
    void OnPriceUpdated(const CZQRecord* previous, const CZQRecord& current);
    void OnPriceDeleted(const CZQRecord& removed);
    // The static data the relations were built from changed (internal
    // notifications 1 and 2): the relations are made again and everything is
    // recalculated.
    void OnStaticDataChanged() { RegisterAndRecalculate(); }

private:
    void Report(const CZQRecord& price);

    DuviZode::ICalsSession& m_session;
    bool m_active = false;
};

class CZentryExternalCalsClient : public DuviZode::CStdExternalCalsClient
{
public:
    CZentryExternalCalsClient(DuviZode::ICalsSession& session, DuviZode::ICalsTradingData& tradingData, CZQRecordReg& registry);
    ~CZentryExternalCalsClient() override;

    const CZQRecord* FindPrice(const CPriceLocator& price) override;
    CClientInstrumentPropertiesDB& GetPropertiesDatabase() override;
    bool GetServerTime(CSystemTime& time) override;
    bool GetPackageOwner(uint32_t& owner) override;
    IStorePackages& GetPackageSink() override;
    // The session's answer: not while it loads.
    bool ShouldStampTime() override;

    bool IsActive() const noexcept { return m_active; }
    void SetActive(bool active) noexcept { m_active = active; }
    // Announcements are applied only while active; false otherwise.
    bool ApplyCalIns(const DuviZode::CCalInsAction& action) { return m_active && OnCalIns(action); }
    bool ApplyCalDel(const DuviZode::CCalDelAction& action) { return m_active && OnCalDel(action); }
    // A full price load begins: everything is forgotten (the server sends
    // its implied prices again) and announcements wait for the reset.
    void OnFullReloadBegins();

private:
    DuviZode::ICalsSession& m_session;
    DuviZode::ICalsTradingData& m_tradingData;
    CZQRecordReg& m_registry;
    bool m_active = false;
};

// The implied-price work after a batch of server packages: the external
// client's pass and, only when that did nothing, the engine's end-of-batch
// step. True when either did something (the session calls again later).
bool RunPendingCalculations(CZentryExternalCalsClient& external, CFrontEndCalsClient& engine);
}
