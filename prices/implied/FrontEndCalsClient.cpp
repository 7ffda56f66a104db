#include "prices/implied/FrontEndCalsClient.h"

#include "prices/implied/CalsSession.h"
#include "prices/implied/CalsTradingData.h"
#include "prices/registry/ZQRecordReg.h"
#include "session/ClientPackageStorage.h"

namespace Zentry::ServerConnection
{
CFrontEndCalsClient::CFrontEndCalsClient(DuviZode::ICalsSession& session, DuviZode::ICalsTradingData& tradingData,
                                         CZQRecordReg& registry)
    : CStandardClient(tradingData, registry), m_session(session)
{
}

CFrontEndCalsClient::~CFrontEndCalsClient() = default;

bool CFrontEndCalsClient::ShouldStampTime()
{
    return !m_session.IsLoading();
}

bool CFrontEndCalsClient::GetPackageOwner(uint32_t& owner)
{
    owner = m_session.GetOwnerId();
    return true;
}

IStorePackages& CFrontEndCalsClient::GetPackageSink()
{
    return m_session.GetPackageStore();
}

void CFrontEndCalsClient::OnFullReloadBegins()
{
    WithdrawAll();
    m_active = false;
}

void CFrontEndCalsClient::Report(const CZQRecord& price)
{
    if (m_active)
        ReportPriceChange(price);
}

void CFrontEndCalsClient::OnPriceInserted(const CZQRecord& price)
{
    Report(price);
}

void CFrontEndCalsClient::OnPriceUpdated(const CZQRecord* previous, const CZQRecord& current)
{
    if (previous)
        Report(*previous);
    Report(current);
}

void CFrontEndCalsClient::OnPriceDeleted(const CZQRecord& removed)
{
    Report(removed);
}

CZentryExternalCalsClient::CZentryExternalCalsClient(DuviZode::ICalsSession& session, DuviZode::ICalsTradingData& tradingData,
                                                     CZQRecordReg& registry)
    : m_session(session), m_tradingData(tradingData), m_registry(registry)
{
}

CZentryExternalCalsClient::~CZentryExternalCalsClient() = default;

const CZQRecord* CZentryExternalCalsClient::FindPrice(const CPriceLocator& price)
{
    return m_registry.Find(price);
}

CClientInstrumentPropertiesDB& CZentryExternalCalsClient::GetPropertiesDatabase()
{
    return m_tradingData.GetInstrumentPropertiesDB();
}

bool CZentryExternalCalsClient::GetServerTime(CSystemTime& time)
{
    time = m_session.GetServerTime();
    return true;
}

bool CZentryExternalCalsClient::GetPackageOwner(uint32_t& owner)
{
    owner = m_session.GetOwnerId();
    return true;
}

IStorePackages& CZentryExternalCalsClient::GetPackageSink()
{
    return m_session.GetPackageStore();
}

bool CZentryExternalCalsClient::ShouldStampTime()
{
    return !m_session.IsLoading();
}

void CZentryExternalCalsClient::OnFullReloadBegins()
{
    Clear();
    m_active = false;
}

bool RunPendingCalculations(CZentryExternalCalsClient& external, CFrontEndCalsClient& engine)
{
    return external.ProcessChanges() || engine.EndOfBatch();
}
}
