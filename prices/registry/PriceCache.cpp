#include "prices/registry/PriceCache.h"

#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/OrderTrackingRecord.h"
#include "packages/TSCommand.h"
#include "records/ZQRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "session/ZentryInternalNotification.h"
#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"

#include <algorithm>
#include <utility>

using namespace OrderTrackingTypes;
using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr int32_t kNone = 0;
constexpr int32_t kPriceFeedEngine = 5;
// User types that see only their own company's orders.
constexpr uint8_t kTrader = 2;
constexpr uint8_t kTraderReadOnly = 6;

bool IsFinal(int32_t code) noexcept
{
    return code > 57005;
}

bool OnPriceFeedEngine(const CZQRecord& record, const COrdoSession& session)
{
    const CEngineInstanceRecord* engine =
        session.GetSessionTradingDB().FindEngineInstanceById(record.GetPriceLocator().GetEngineId().Get());
    return engine && engine->GetEngineType() == kPriceFeedEngine;
}
}

bool CPriceCache::CHistoryOrder::operator()(const COrderStatePtr& a, const COrderStatePtr& b) const
{
    const CSystemTime& at = a->GetRecord().GetDateTime();
    const CSystemTime& bt = b->GetRecord().GetDateTime();
    if (at < bt)
        return true;
    if (bt < at)
        return false;
    return a->GetRecord().GetPriceLocator().GetOrderId().Get() < b->GetRecord().GetPriceLocator().GetOrderId().Get();
}

CPriceCache::CPriceCache(COrdoSession& session, IStaticDataQuerier* querier)
    : m_session(session), m_collection(session.GetCollection()), m_querier(querier)
{
    m_collection.Subscribe(this);
}

CPriceCache::~CPriceCache()
{
    // The session may be taking its parts apart already: the collection
    // was kept.
    m_collection.Unsubscribe(this);
}

bool CPriceCache::IsOwnOrder(const CZQRecord& record, const COrdoSession& session)
{
    if (record.GetPriceLocator().GetOrderId() == COrderId() || record.IsImplied() || OnPriceFeedEngine(record, session))
        return false;
    const Zentry::ServerConnection::ISessionTradingDB& database = session.GetSessionTradingDB();
    const uint8_t type = database.GetCompanyType();
    if (type == kTrader || type == kTraderReadOnly)
        return record.GetCompanyId() == database.GetUserCompanyId();
    return true;
}

bool CPriceCache::IsUpdateIgnored(const COrdoSession& session, const CPriceUpdAction& update)
{
    const CZQRecord* record = update.GetNewRecord();
    return session.ArePricesLoaded() || update.IsSynthesised() || !record ||
           (record->GetState() & (ZQS_IMPLIED | ZQS_DELETE_PENDING)) != 0 || OnPriceFeedEngine(*record, session);
}

void CPriceCache::Added(const COrderStatePtr& state)
{
    const std::vector<CChangeSubscriber*> subscribers = m_subscribers;
    for (CChangeSubscriber* subscriber : subscribers)
        subscriber->OnOrderStateAdded(state);
}

void CPriceCache::Removed(const COrderStatePtr& state)
{
    const std::vector<CChangeSubscriber*> subscribers = m_subscribers;
    for (CChangeSubscriber* subscriber : subscribers)
        subscriber->OnOrderStateRemoved(state);
}

void CPriceCache::AddLive(const CZQRecord& record, int32_t code, bool notify)
{
    auto state = std::make_shared<const COrderState>(record, code);
    COrderStatePtr& held = Book(record.GetCompanyId(), record.GetPriceOwnerId())
                               .live[record.GetPriceLocator().GetOrderId().Get()];
    // One live state per order id: a second insert of the id replaces the
    // first, and subscribers hear that the first went before the new one.
    const COrderStatePtr earlier = std::exchange(held, state);
    if (notify && earlier)
        Removed(earlier);
    if (notify)
        Added(state);
}

void CPriceCache::RemoveLive(const CZQRecord& record)
{
    auto& live = Book(record.GetCompanyId(), record.GetPriceOwnerId()).live;
    const auto found = live.find(record.GetPriceLocator().GetOrderId().Get());
    if (found == live.end())
        return;
    const COrderStatePtr state = found->second;
    live.erase(found);
    Removed(state);
}

void CPriceCache::AddHistory(COrderState state, bool notify)
{
    const CZQRecord& record = state.GetRecord();
    auto& history = Book(record.GetCompanyId(), record.GetPriceOwnerId()).history;
    auto shared = std::make_shared<const COrderState>(std::move(state));
    if (!history.insert(shared).second)
        return;
    if (notify)
        Added(shared);
    while (history.size() > kHistoryLimit)
    {
        const COrderStatePtr oldest = *history.begin();
        history.erase(history.begin());
        if (notify)
            Removed(oldest);
    }
}

bool CPriceCache::OnPriceInsert(COrdoSession& session, const std::shared_ptr<const CPriceInsAction>& insert)
{
    if (&session != &m_session || !insert || insert->IsSynthesised() || !insert->GetRecord() ||
        !IsOwnOrder(*insert->GetRecord(), session))
        return true;
    AddLive(*insert->GetRecord(), insert->GetOrderState(), !session.ArePricesLoaded());
    return true;
}

bool CPriceCache::OnPriceUpdate(COrdoSession& session, const std::shared_ptr<CPriceUpdAction>& update)
{
    if (&session != &m_session || !update || IsUpdateIgnored(session, *update))
        return true;
    if (const CZQRecord* previous = update->GetOldRecord().get())
        RemoveLive(*previous);
    if (IsOwnOrder(*update->GetNewRecord(), session))
        AddLive(*update->GetNewRecord(), update->GetOrderState(), true);
    return true;
}

bool CPriceCache::OnPriceDeleting(COrdoSession& session, const std::shared_ptr<const CPriceDelAction>& remove,
                                  const CZQRecord& record)
{
    if (&session != &m_session || !remove || remove->IsSynthesised() || !IsOwnOrder(record, session))
        return true;
    RemoveLive(record);
    const int32_t reason = remove->GetOrderState();
    if (!IsFinal(reason) || (m_ownersQueried.count(record.GetPriceOwnerId()) == 0 &&
                             m_companiesQueried.count(record.GetCompanyId()) == 0))
        return true;
    std::unique_ptr<CZQRecord> copy = record.Clone();
    copy->ClearSettlementPrice();
    if (reason == OrderDealt)
    {
        copy->SetQuantity(CZQRecord::CQuantity());
        copy->ClearHiddenQuantity();
    }
    AddHistory(COrderState(*copy, reason), true);
    return true;
}

bool CPriceCache::OnInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification)
{
    if (&session != &m_session || notification.GetNotificationType() != CZentryInternalNotification::PricesReloading)
        return true;
    m_orders.clear();
    m_ownersQueried.clear();
    m_companiesQueried.clear();
    return true;
}

bool CPriceCache::QueryHistory(int32_t company, int32_t owner, std::wstring& failure)
{
    if (m_companiesQueried.count(company) != 0 || m_ownersQueried.count(owner) != 0 ||
        (company == kNone && owner == kNone))
        return true;

    CorePackageTypes::CTSCommand command(kHistoryCommand);
    command.IntegerArgs[0] = company;
    command.IntegerArgs[1] = owner;
    command.StringArgs[0] = kHistoryArgument;

    if (owner == kNone)
        for (auto& [id, book] : m_orders[company])
            book.history.clear();

    CorePackageTypes::CPackagePtr result;
    std::wstring text;
    bool ran;
    if (m_querier)
        ran = m_querier->QuerySingle(command, COrderTrackingPackage::Key(), kQueryTimeoutMs, result, text);
    else if (m_session.IsRetired())
    {
        ran = false;
        text = Zentry::ServerConnection::COrdoSession::kDisconnectedText;
    }
    else
    {
        CConnectorStaticDataQuerier querier(m_session.GetConnectionMgr(), m_session.GetConnectorId());
        ran = querier.QuerySingle(command, COrderTrackingPackage::Key(), kQueryTimeoutMs, result, text);
    }
    const auto* orders = dynamic_cast<const COrderTrackingPackage*>(result.get());
    if (!ran || !orders)
    {
        failure = text.empty() ? kQueryFailed : text;
        return false;
    }
    if (owner == kNone)
        m_companiesQueried.insert(company);
    else
        m_ownersQueried.insert(owner);
    for (const COrderTrackingRecord& state : orders->GetRecords())
        if (IsFinal(state.GetStateCode()))
            AddHistory(COrderState(state.GetRecord(), state.GetStateCode()), false);
    return true;
}

template <typename Visit> void CPriceCache::ForEachBook(int32_t company, int32_t owner, Visit visit)
{
    COwnerBooks& books = m_orders[company];
    if (owner != kNone)
    {
        visit(books[owner]);
        return;
    }
    for (auto& [id, book] : books)
        visit(book);
}

void CPriceCache::ForEachLiveOrder(CForEachPrice& visitor, int32_t company, int32_t owner)
{
    ForEachBook(company, owner, [&](const COrderBook& book) {
        for (const auto& [id, state] : book.live)
            visitor.Visit(state);
    });
}

bool CPriceCache::ForEachHistoricalOrder(CForEachPrice& visitor, int32_t company, int32_t owner,
                                         std::wstring& failure)
{
    if (!QueryHistory(company, owner, failure))
        return false;
    ForEachBook(company, owner, [&](const COrderBook& book) {
        for (const COrderStatePtr& state : book.history)
            visitor.Visit(state);
    });
    return true;
}

bool CPriceCache::ForEachOrder(CForEachPrice& visitor, int32_t company, int32_t owner, std::wstring& failure)
{
    const bool queried = QueryHistory(company, owner, failure);
    ForEachBook(company, owner, [&](const COrderBook& book) {
        for (const auto& [id, state] : book.live)
            visitor.Visit(state);
        if (queried)
            for (const COrderStatePtr& state : book.history)
                visitor.Visit(state);
    });
    return queried;
}

void CPriceCache::AddChangeSubscriber(CChangeSubscriber& subscriber)
{
    if (std::find(m_subscribers.begin(), m_subscribers.end(), &subscriber) == m_subscribers.end())
        m_subscribers.push_back(&subscriber);
}

void CPriceCache::RemoveChangeSubscriber(CChangeSubscriber& subscriber)
{
    std::erase(m_subscribers, &subscriber);
}

void CPriceCache::NotifyReset()
{
    const std::vector<CChangeSubscriber*> subscribers = m_subscribers;
    for (CChangeSubscriber* subscriber : subscribers)
        subscriber->OnReset();
}
