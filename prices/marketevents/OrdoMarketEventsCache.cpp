#include "prices/marketevents/OrdoMarketEventsCache.h"

#include "packages/MarketEventPackages.h"
#include "platform/system/DebugOutput.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "staticdata/tradingdb/MarketEventManager.h"

#include <boost/format.hpp>

namespace
{
[[noreturn]] void ThrowNoSession()
{
    throw kx::_std_exception<std::exception>(L"Failed to communicate with server");
}
}

COrdoMarketEventsCache::Exception::Exception(MarketEventResult code)
    : kx::_std_exception<std::exception>(CMarketEventManager::GetResultText(code)), m_code(code)
{
}

COrdoMarketEventsCache::COrdoMarketEventsCache(Zentry::ServerConnection::COrdoSession& session)
    : m_session(&session),
      m_marketEventsSupported(session.GetSessionTradingDB().GetServerVersionWord() >= kFirstMarketEventsVersion)
{
    Load();
}

void COrdoMarketEventsCache::Load()
{
    if (!m_session || !m_marketEventsSupported)
        return;
    const auto request = CorePackageTypes::AdoptPackage(new CGetMarketEventsPackage());
    const boost::intrusive_ptr<CMarketEventsPackage> reply = m_session->QuerySingle<CMarketEventsPackage>(*request);
    m_events.clear();
    for (const auto& [id, event] : reply->GetEvents())
        m_events.emplace(id, event);
}

void COrdoMarketEventsCache::CheckResults(CorePackageTypes::CPackage& request)
{
    if (!m_session)
        ThrowNoSession();
    const boost::intrusive_ptr<CMarketEventResultsPackage> results =
        m_session->QuerySingle<CMarketEventResultsPackage>(request);
    for (const CMarketEventResultMessages::CPair& pair : results->GetResults().GetPairs())
        if (pair.second != nsMarketEvents::ResultSuccess)
            throw Exception(pair.second);
}

void COrdoMarketEventsCache::InsertMarketEvent(const CMarketEventPtr& event)
{
    const auto request = CorePackageTypes::AdoptPackage(new CInsertMarketEventsPackage());
    request->AddEvents({event});
    CheckResults(*request);
}

void COrdoMarketEventsCache::DeleteMarketEvents(const CIds& ids)
{
    const auto request = CorePackageTypes::AdoptPackage(new CDeleteMarketEventsPackage());
    request->GetIds() = ids;
    CheckResults(*request);
}

void COrdoMarketEventsCache::DeleteMarketEvent(int32_t id)
{
    DeleteMarketEvents(CIds{id});
}

void COrdoMarketEventsCache::UpdateMarketEventStatus(const CIds& ids, int32_t status)
{
    const auto request = CorePackageTypes::AdoptPackage(new CUpdateMarketEventStatusPackage());
    for (int32_t id : ids)
        request->Add(id, status);
    CheckResults(*request);
}

CMarketEventPtr COrdoMarketEventsCache::GetMarketEvent(int32_t id) const
{
    const auto found = m_events.find(id);
    return found == m_events.end() ? nullptr : found->second;
}

void COrdoMarketEventsCache::ForEachMarketEvent(const CVisit& visit) const
{
    for (const auto& entry : m_events)
        visit(entry.second);
}

void COrdoMarketEventsCache::OnMarketEventInserted(const CMarketEventPtr& event)
{
    if (event)
        m_events.emplace(event->GetId(), event);
}

void COrdoMarketEventsCache::OnMarketEventDeleted(int32_t id)
{
    m_events.erase(id);
}

void COrdoMarketEventsCache::OnMarketEventStatusChanged(int32_t id, int32_t status)
{
    const auto found = m_events.find(id);
    if (found == m_events.end())
        return;
    try
    {
        found->second->SetStatus(status);
    }
    catch (const nsMarketEvents::Exceptions::XValidationError& e)
    {
        platform::OutputDebugString(
            (boost::wformat(L"Market event %1%: status %2% not applied: %3%") % id % status % GetExceptionMessage(e))
                .str());
    }
}

std::vector<COrdoMarketEventsCache::CStartableEvent>
COrdoMarketEventsCache::GetStartableEvents(const CInstLocator&) const
{
    std::vector<CStartableEvent> startable;
    for (const auto& [id, event] : m_events)
        if (event->IsPopupTemplate())
            startable.push_back(CStartableEvent{id, event->GetName()});
    return startable;
}
