#include "prices/ticker/TickerCache.h"

#include "packages/FireMarketEventPackage.h"
#include "packages/OrderTrackingRecord.h"
#include "packages/TSCommand.h"
#include "platform/text/OleDateTime.h"
#include "session/ClientConnectionMgr.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoSession.h"
#include "session/StorePackages.h"
#include "staticdata/tradingdb/PostedStaticDataQuery.h"
#include "staticdata/tradingdb/StaticDataQuerier.h"

#include <algorithm>

namespace
{
std::tuple<int64_t, int32_t, uint64_t> KeyOf(const OrderTrackingTypes::COrderStateRecord& state)
{
    const CPriceLocator& price = state.GetRecord().GetPriceLocator();
    return {static_cast<int64_t>(price.GetEngineId().Get()) << 32 | static_cast<uint32_t>(price.GetOrderId().Get()),
            state.GetStateCode(), SystemTimeToUInt64(state.GetRecord().GetDateTime())};
}

bool IsOpenOrder(const OrderTrackingTypes::COrderStateRecord& state)
{
    return state.GetStateCode() >= OrderTrackingTypes::OrderInserted &&
           state.GetStateCode() <= OrderTrackingTypes::OrderActivated;
}
}

void CTickerCache::AddListener(IListener& listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void CTickerCache::RemoveListener(const IListener& listener)
{
    std::erase(m_listeners, &listener);
}

CorePackageTypes::CTSCommand CTickerCache::MakeHistoryRequest(CSessionLocator session) const
{
    CorePackageTypes::CTSCommand command(kHistoryCommand);
    if (const COrderStatePtr latest = GetLatestOpenOrder(session))
    {
        const CPriceLocator& price = latest->GetRecord().GetPriceLocator();
        command.IntegerArgs[0] = static_cast<int32_t>(price.GetEngineId().Get());
        command.IntegerArgs[1] = price.GetOrderId().Get();
        command.DoubleArgs[0] = platform::OleDateTime(latest->GetRecord().GetDateTime()).GetDate();
    }
    return command;
}

// A history query in flight: where its answer goes in the history, and the
// querier that can take it out of the connector's queue again.
class CTickerCache::CHistoryRequest
{
public:
    CHistoryRequest(std::shared_ptr<CPostedStaticDataQuery> query, ClientConnection::IServerQuerier& querier,
                    CSessionLocator session, size_t position)
        : m_query(std::move(query)), m_querier(querier), m_session(session), m_position(position)
    {
    }
    // The answer, when it comes, changes nothing.
    void Abandon() { m_query->Cancel(m_querier, m_session); }
    const CPostedStaticDataQuery& GetQuery() const noexcept { return *m_query; }
    size_t GetPosition() const noexcept { return m_position; }

private:
    std::shared_ptr<CPostedStaticDataQuery> m_query;
    ClientConnection::IServerQuerier& m_querier;
    const CSessionLocator m_session;
    const size_t m_position;
};

CTickerCache::~CTickerCache()
{
    for (auto& [session, request] : m_requests)
        request->Abandon();
}

bool CTickerCache::LoadHistory(CSessionLocator session, IStaticDataQuerier& querier, std::wstring& failure)
{
    CorePackageTypes::CTSCommand command = MakeHistoryRequest(session);
    CorePackageTypes::CPackagePtr result;
    if (!querier.QuerySingle(command, CorePackageTypes::PackageKey(3, 62), kHistoryTimeoutMs, result, failure))
        return false;
    return AddHistory(session, GetHistory(session).size(), result, failure);
}

bool CTickerCache::RequestHistory(CSessionLocator session, ClientConnection::IServerQuerier& querier,
                                  IStorePackages& sink)
{
    CancelHistoryRequest(session);
    auto query = std::make_shared<CPostedStaticDataQuery>(
        sink, MakeHistoryRequest(session), CorePackageTypes::PackageKey(3, 62), kHistoryTimeoutMs,
        [this, session](CPostedStaticDataQuery& answered) { OnHistoryAnswer(session, answered); });
    m_requests[session] = std::make_shared<CHistoryRequest>(query, querier, session, GetHistory(session).size());
    // Refused, the failure is on its way to the window thread all the same.
    return CPostedStaticDataQuery::Ask(query, querier, session);
}

bool CTickerCache::IsHistoryRequested(CSessionLocator session) const { return m_requests.count(session) != 0; }

const std::wstring& CTickerCache::GetHistoryFailure(CSessionLocator session) const
{
    static const std::wstring none;
    const auto found = m_failures.find(session);
    return found == m_failures.end() ? none : found->second;
}

void CTickerCache::CancelHistoryRequest(CSessionLocator session)
{
    const auto found = m_requests.find(session);
    if (found == m_requests.end())
        return;
    const std::shared_ptr<CHistoryRequest> request = found->second;
    m_requests.erase(found);
    request->Abandon();
}

void CTickerCache::OnHistoryAnswer(CSessionLocator session, const CPostedStaticDataQuery& query)
{
    const auto found = m_requests.find(session);
    if (found == m_requests.end() || &found->second->GetQuery() != &query)
        return;
    const std::shared_ptr<CHistoryRequest> held = found->second;
    m_requests.erase(found);
    const CStaticDataReply& reply = query.GetReply();
    std::wstring failure = reply.failure;
    if (reply.ExecutedOk() && !reply.results.empty() && reply.results.front())
        AddHistory(session, held->GetPosition(), reply.results.front(), failure);
    else if (failure.empty())
        failure = L"Client timeout during query.";
    m_failures[session] = failure;
}

bool CTickerCache::AddHistory(CSessionLocator session, size_t position, const CorePackageTypes::CPackagePtr& result,
                              std::wstring& failure)
{
    const auto* tracking = dynamic_cast<const OrderTrackingTypes::COrderTrackingPackage*>(result.get());
    if (!tracking)
    {
        failure = L"The server did not send a result in response to a query that demands one.";
        return false;
    }
    CHistory& history = m_history[session];
    std::vector<CItem> added;
    for (const OrderTrackingTypes::COrderTrackingRecord& record : tracking->GetRecords())
    {
        const OrderTrackingTypes::COrderStateRecord state(record.GetRecord(), record.GetStateCode());
        if (history.keys.insert(KeyOf(state)).second)
            added.push_back(CItem{std::make_shared<const OrderTrackingTypes::COrderStateRecord>(state), nullptr});
    }
    if (added.empty())
        return true;
    const size_t at = std::min(position, history.items.size());
    history.items.insert(history.items.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    TellListeners([&](IListener& listener) { listener.OnTickerHistoryLoaded(session); });
    return true;
}

bool CTickerCache::AddOrderState(CSessionLocator session, const OrderTrackingTypes::COrderStateRecord& state)
{
    CHistory& history = m_history[session];
    if (!history.keys.insert(KeyOf(state)).second)
        return false;
    auto item = std::make_shared<const OrderTrackingTypes::COrderStateRecord>(state);
    history.items.push_back(CItem{item, nullptr});
    TellListeners([&](IListener& listener) { listener.OnTickerOrderState(session, item); });
    return true;
}

bool CTickerCache::OnFireMarketEvent(Zentry::ServerConnection::COrdoSession& session,
                                     const CFireMarketEventPackage& package)
{
    const CMarketEventPtr& event = package.GetMarketEvent();
    if (!event)
        return false;
    const CSessionLocator locator = session.GetConnectorId();
    m_history[locator].items.push_back(CItem{nullptr, event});
    TellListeners([&](IListener& listener) { listener.OnTickerMarketEvent(locator, event); });
    return true;
}

template <typename Tell> void CTickerCache::TellListeners(Tell tell)
{
    const std::vector<IListener*> listeners = m_listeners;
    for (IListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            tell(*listener);
}

const std::vector<CTickerCache::CItem>& CTickerCache::GetHistory(CSessionLocator session) const
{
    static const std::vector<CItem> none;
    const auto found = m_history.find(session);
    return found == m_history.end() ? none : found->second.items;
}

CTickerCache::COrderStatePtr CTickerCache::GetLatestOpenOrder(CSessionLocator session) const
{
    COrderStatePtr latest;
    for (const CItem& entry : GetHistory(session))
    {
        const COrderStatePtr& item = entry.orderState;
        if (item && IsOpenOrder(*item) &&
            (!latest || !(item->GetRecord().GetDateTime() < latest->GetRecord().GetDateTime())))
            latest = item;
    }
    return latest;
}

bool CTickerCache::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const CSessionLocator session = ConnectorIdOfOwnerWord(progress.GetOwnerWord());
    if (progress.GetProgressCode() == CComsProgressPackage::SessionStarted)
    {
        TellListeners([&](IListener& listener) { listener.OnTickerSessionStarted(session); });
        return false;
    }
    if (progress.GetProgressCode() != CComsProgressPackage::SessionRemoved)
        return false;
    CancelHistoryRequest(session);
    m_failures.erase(session);
    const bool erased = m_history.erase(session) != 0;
    TellListeners([&](IListener& listener) { listener.OnTickerSessionRemoved(session); });
    return erased;
}
