#include "prices/registry/TopOfBookRegistry.h"

#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "records/ZQRecord.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"

using Zentry::ServerConnection::COrdoSession;

CTopOfBookRegistry::CRequest::CRequest(CTopOfBookRegistry& registry, int32_t serverId, const CInstLocator& locator)
    : m_registry(registry), m_serverId(serverId), m_locator(locator)
{
    m_registry.AddRequest(m_serverId, m_locator);
}

CTopOfBookRegistry::CRequest::CRequest(const CRequest& other)
    : CRequest(other.m_registry, other.m_serverId, other.m_locator)
{
}

CTopOfBookRegistry::CRequest::~CRequest()
{
    m_registry.RemoveRequest(m_serverId, m_locator);
}

CTopOfBookRegistry::CTopOfBookRegistry(Zentry::ServerConnection::COrdoCollection& collection)
    : m_collection(collection)
{
    m_collection.Subscribe(this);
}

CTopOfBookRegistry::~CTopOfBookRegistry()
{
    m_collection.Unsubscribe(this);
}

void CTopOfBookRegistry::EnsureCalculator(int32_t serverId, const CInstLocator& locator)
{
    std::shared_ptr<CTopOfBookCalculator>& calculator = m_calculators[serverId][locator];
    if (!calculator)
        calculator = std::make_shared<CTopOfBookCalculator>(m_collection, serverId, locator);
}

void CTopOfBookRegistry::AddRequest(int32_t serverId, const CInstLocator& locator)
{
    ++m_requests[serverId][locator];
    if (m_collection.FindSession(CSessionLocator(serverId)))
        EnsureCalculator(serverId, locator);
}

void CTopOfBookRegistry::RemoveRequest(int32_t serverId, const CInstLocator& locator)
{
    const auto server = m_requests.find(serverId);
    if (server == m_requests.end())
        return;
    const auto request = server->second.find(locator);
    if (request == server->second.end())
        return;
    if (--request->second != 0)
        return;
    server->second.erase(request);
    if (server->second.empty())
        m_requests.erase(server);
    if (const auto calculators = m_calculators.find(serverId); calculators != m_calculators.end())
    {
        calculators->second.erase(locator);
        if (calculators->second.empty())
            m_calculators.erase(calculators);
    }
}

CTopOfBookCalculator* CTopOfBookRegistry::Find(int32_t serverId, const CInstLocator& locator) const
{
    return FindCalculator(serverId, locator).get();
}

std::shared_ptr<CTopOfBookCalculator> CTopOfBookRegistry::FindCalculator(int32_t serverId,
                                                                         const CInstLocator& locator) const
{
    const auto server = m_calculators.find(serverId);
    if (server == m_calculators.end())
        return nullptr;
    const auto found = server->second.find(locator);
    return found == server->second.end() ? nullptr : found->second;
}

const CTopOfBookCalculator::CBook* CTopOfBookRegistry::GetTopOfBook(const COrdoSession& session,
                                                                    const CInstLocator& locator, int32_t side) const
{
    const CTopOfBookCalculator* calculator = Find(session.GetConnectorId().Get(), locator);
    if (!calculator)
        return nullptr;
    return side == 1 ? &calculator->GetBidBook() : &calculator->GetAskBook();
}

bool CTopOfBookRegistry::OnPriceInsert(COrdoSession& session, const std::shared_ptr<const CPriceInsAction>& insert)
{
    const CZQRecord* record = insert ? insert->GetRecord() : nullptr;
    if (!record)
        return true;
    if (CTopOfBookCalculator* calculator = Find(session.GetConnectorId().Get(), record->GetInstLocator()))
    {
        if (session.ArePricesLoaded())
            calculator->Recalculate();
        else
            calculator->OnPriceInserted(*record);
    }
    return true;
}

bool CTopOfBookRegistry::OnPriceUpdate(COrdoSession& session, const std::shared_ptr<CPriceUpdAction>& update)
{
    const CZQRecord* record = update ? update->GetNewRecord() : nullptr;
    if (!record)
        return true;
    const int32_t server = session.GetConnectorId().Get();
    const CZQRecord* previous = update->GetOldRecord().get();
    if (!previous)
    {
        // Without the previous version the new record's side looks again.
        if (CTopOfBookCalculator* calculator = Find(server, record->GetInstLocator()))
            calculator->OnPriceInserted(*record);
        return true;
    }
    if (CTopOfBookCalculator* calculator = Find(server, record->GetInstLocator()))
        calculator->OnPriceUpdated(*previous, *record);
    if (!(previous->GetInstLocator() == record->GetInstLocator()))
        if (CTopOfBookCalculator* calculator = Find(server, previous->GetInstLocator()))
            calculator->OnPriceDeleted(*previous);
    return true;
}

bool CTopOfBookRegistry::OnPriceDelete(COrdoSession& session, const std::shared_ptr<const CPriceDelAction>&,
                                       const CZQRecord& record)
{
    if (CTopOfBookCalculator* calculator = Find(session.GetConnectorId().Get(), record.GetInstLocator()))
        calculator->OnPriceDeleted(record);
    return true;
}

bool CTopOfBookRegistry::OnInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification)
{
    if (notification.GetNotificationType() != CZentryInternalNotification::PricesReloading)
        return true;
    if (const auto server = m_calculators.find(session.GetConnectorId().Get()); server != m_calculators.end())
        for (auto& [locator, calculator] : server->second)
            calculator->Recalculate();
    return true;
}

bool CTopOfBookRegistry::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const int32_t server = ConnectorIdOfOwnerWord(progress.GetOwnerWord()).Get();
    switch (progress.GetProgressCode())
    {
    case CComsProgressPackage::SessionMade:
        if (const auto requests = m_requests.find(server); requests != m_requests.end())
            for (const auto& [locator, count] : requests->second)
                EnsureCalculator(server, locator);
        break;
    case CComsProgressPackage::SessionRemoved:
        m_calculators.erase(server);
        break;
    default:
        break;
    }
    return true;
}
