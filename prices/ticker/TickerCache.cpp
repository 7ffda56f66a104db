#include "prices/ticker/TickerCache.h"

#include "packages/FireMarketEventPackage.h"
#include "packages/OrderTrackingRecord.h"
#include "packages/TSCommand.h"
#include "platform/text/OleDateTime.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoSession.h"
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

bool CTickerCache::LoadHistory(CSessionLocator session, IStaticDataQuerier& querier, std::wstring& failure)
{
    CorePackageTypes::CTSCommand command = MakeHistoryRequest(session);
    CorePackageTypes::CPackagePtr result;
    if (!querier.QuerySingle(command, CorePackageTypes::PackageKey(3, 62), kHistoryTimeoutMs, result, failure))
        return false;
    const auto* tracking = dynamic_cast<const OrderTrackingTypes::COrderTrackingPackage*>(result.get());
    if (!tracking)
    {
        failure = L"The server did not send a result in response to a query that demands one.";
        return false;
    }
    for (const OrderTrackingTypes::COrderTrackingRecord& record : tracking->GetRecords())
        AddOrderState(session, OrderTrackingTypes::COrderStateRecord(record.GetRecord(), record.GetStateCode()));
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
    return progress.GetProgressCode() == CComsProgressPackage::SessionRemoved &&
           m_history.erase(ConnectorIdOfOwnerWord(progress.GetOwnerWord())) != 0;
}
