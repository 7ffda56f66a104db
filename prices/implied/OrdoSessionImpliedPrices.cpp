#include "prices/implied/OrdoSessionImpliedPrices.h"

#include "actions/CalDelAction.h"
#include "actions/CalInsAction.h"
#include "packages/ServerInfoRecord.h"
#include "prices/implied/CalsSession.h"
#include "prices/implied/CalsTradingData.h"
#include "session/ClientPackageStorage.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace Zentry::ServerConnection
{
namespace
{
class COrdoCalsSession : public DuviZode::ICalsSession
{
public:
    explicit COrdoCalsSession(COrdoSession& session) noexcept : m_session(session) {}
    // The session's prices-loaded flag is set while prices are (re)loaded.
    bool IsLoading() const override { return m_session.ArePricesLoaded(); }
    uint32_t GetOwnerId() const override { return static_cast<uint32_t>(m_session.GetConnectorId().Get()); }
    IStorePackages& GetPackageStore() override { return m_session.GetPackageStore(); }
    CSystemTime GetServerTime() const override { return m_session.GetServerTime(); }

private:
    COrdoSession& m_session;
};

class CTradingDBCalsData : public DuviZode::ICalsTradingData
{
public:
    CTradingDBCalsData(CClientTradingDB& database, COrdoSession& session) noexcept
        : m_database(database), m_session(session)
    {
    }
    const CInstCollection* GetInstCollection() const override { return &m_database.GetInstCollection(); }
    CClientInstrumentPropertiesDB& GetInstrumentPropertiesDB() override { return m_database.GetInstrumentProperties(); }
    const IInstrumentPropertiesLookup& GetInstrumentPropertiesLookup() const override
    {
        return m_database.GetInstrumentProperties();
    }
    PriceSorting::IPriceSortingAlgorithmDB& GetPriceSortingAlgorithms() override
    {
        return m_database.GetPriceSortingCache();
    }
    uint32_t GetServerVersion() const override { return m_database.GetServerVersion().word; }
    uint32_t GetServerCapabilityFlags() const override { return m_database.GetServerInfo().GetServerFlags(); }
    int32_t GetOwnCompanyId() const override { return m_session.GetCompanyInFocus(); }

private:
    CClientTradingDB& m_database;
    COrdoSession& m_session;
};
}

COrdoSessionImpliedPrices::COrdoSessionImpliedPrices(DuviZode::ICalsSession& session,
                                                     DuviZode::ICalsTradingData& tradingData, CZQRecordReg& registry)
    : m_engine(session, tradingData, registry), m_external(session, tradingData, registry)
{
    m_engine.SetActive(true);
    m_external.SetActive(true);
}

COrdoSessionImpliedPrices::COrdoSessionImpliedPrices(std::unique_ptr<DuviZode::ICalsSession> session,
                                                     std::unique_ptr<DuviZode::ICalsTradingData> tradingData,
                                                     CZQRecordReg& registry)
    : m_ownedSession(std::move(session)), m_ownedTradingData(std::move(tradingData)),
      m_engine(*m_ownedSession, *m_ownedTradingData, registry),
      m_external(*m_ownedSession, *m_ownedTradingData, registry)
{
    m_engine.SetActive(true);
    m_external.SetActive(true);
}

COrdoSessionImpliedPrices::COrdoSessionImpliedPrices(CClientTradingDB& database, CZQRecordReg& registry,
                                                     COrdoSession& session)
    : COrdoSessionImpliedPrices(std::make_unique<COrdoCalsSession>(session),
                                std::make_unique<CTradingDBCalsData>(database, session), registry)
{
}

COrdoSessionImpliedPrices::~COrdoSessionImpliedPrices() = default;

void COrdoSessionImpliedPrices::Configure(int32_t depth, bool generateFromIndicative, bool recalculate)
{
    m_engine.ConfigureImpliedPrices(depth, generateFromIndicative, recalculate);
}

void COrdoSessionImpliedPrices::OnPriceInserted(const CZQRecord& record)
{
    // A server price made of a price of this id is resolved again.
    m_external.OnPriceInserted(record.GetPriceLocator());
    m_engine.OnPriceInserted(record);
}

void COrdoSessionImpliedPrices::OnPriceUpdated(const CZQRecord* previous, const CZQRecord& record)
{
    if (previous)
        m_external.OnPriceChanged(previous->GetPriceLocator());
    m_external.OnPriceChanged(record.GetPriceLocator());
    m_engine.OnPriceUpdated(previous, record);
}

void COrdoSessionImpliedPrices::NotifyPrice(const CZQRecord& record)
{
    m_engine.OnPriceDeleted(record);
}

bool COrdoSessionImpliedPrices::ApplyServerImpliedInsert(const CoreActionTypes::CBaseAction& action)
{
    const auto* insert = dynamic_cast<const DuviZode::CCalInsAction*>(&action);
    return insert && m_external.ApplyCalIns(*insert);
}

bool COrdoSessionImpliedPrices::ApplyServerImpliedDelete(const CoreActionTypes::CBaseAction& action)
{
    const auto* remove = dynamic_cast<const DuviZode::CCalDelAction*>(&action);
    return remove && m_external.ApplyCalDel(*remove);
}

void COrdoSessionImpliedPrices::StopForPriceReload()
{
    m_engine.OnFullReloadBegins();
    m_external.OnFullReloadBegins();
}

void COrdoSessionImpliedPrices::EnableAll()
{
    m_engine.SetActive(true);
    m_external.SetActive(true);
}

void COrdoSessionImpliedPrices::StaticDataReloaded()
{
    m_engine.OnStaticDataLoaded();
}

void COrdoSessionImpliedPrices::ReloadAndRecalculate()
{
    m_engine.OnStaticDataChanged();
}

void COrdoSessionImpliedPrices::WithdrawAll()
{
    m_engine.WithdrawAll();
}

void COrdoSessionImpliedPrices::UnregisterAll()
{
    m_engine.UnregisterAll();
}

void COrdoSessionImpliedPrices::MarkForRecalculation()
{
    m_engine.RequestFullRecalculation();
}

bool COrdoSessionImpliedPrices::RunDeferredWork()
{
    return !RunPendingCalculations(m_external, m_engine);
}

bool COrdoSessionImpliedPrices::ComparePricesTieBreak(const CZQRecord& first, const CZQRecord& second) const
{
    return const_cast<CFrontEndCalsClient&>(m_engine).RanksAhead(first, second);
}

void COrdoSessionImpliedPrices::DealOnImpliedPrice(const CZQRecord& price, const CZQRecord::CQuantity& quantity,
                                                   const CActionTarget& target,
                                                   CoreActionTypes::CMultiActionRecord& package, bool nameEveryPrice)
{
    m_engine.AddDealActions(price, quantity, target, package, nameEveryPrice);
}
}
