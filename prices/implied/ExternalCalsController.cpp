#include "prices/implied/ExternalCalsController.h"

#include "actions/CalDelAction.h"
#include "actions/CalInsAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "packages/OrderStateName.h"
#include "records/ExternalCalRecord.h"
#include "session/StorePackages.h"

#include <vector>

namespace DuviZode
{
namespace
{
const CCalculatedZqRecord* AsServerPrice(const CZQRecord* price) noexcept
{
    const CCalculatedZqRecord* implied = price ? CCalculatedZqRecord::AsImplied(*price) : nullptr;
    return implied && implied->GetCalculationKind() == ServerCalculation ? implied : nullptr;
}

// Whether the resolved tree of constituents nests at most depthLeft levels
// and holds at most budget constituents in all (the budget is spent as they
// are counted). A price built twice on one price that is built twice on
// another doubles at every level, so depth alone bounds nothing.
bool WithinLimits(const CCalculatedZqRecord& price, uint32_t depthLeft, uint32_t& budget)
{
    for (const CCalculatedZqRecord::CConstituent* entry : price.GetConstituents())
    {
        if (budget == 0)
            return false;
        --budget;
        const CCalculatedZqRecord* nested = entry->GetRecord() ? CCalculatedZqRecord::AsImplied(*entry->GetRecord()) : nullptr;
        if (nested && (depthLeft <= 1 || !WithinLimits(*nested, depthLeft - 1, budget)))
            return false;
    }
    return true;
}

// Who withdrew a republished price: its owner fields, no account.
CActionTarget OwnerOf(const CZQRecord& price)
{
    return CActionTarget(price.GetCompanyId(), price.GetPriceOwnerId(), price.GetActionUserId(),
                         price.GetBrokerCompanyId(), 0);
}

void Queue(CExternalCalsClient& client, std::unique_ptr<CoreActionTypes::CBaseAction> action)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    static_cast<CoreActionTypes::CMultiActionRecord&>(*package).AddAction(std::move(action));
    uint32_t owner = 0;
    if (client.GetPackageOwner(owner))
        package->SetOwnerWord(owner);
    client.GetPackageSink().Store(std::move(package));
}
}

void CCalDependencyGraph::Add(const CCalculatedZqRecord& record)
{
    for (const CCalculatedZqRecord::CConstituent* entry : record.GetConstituents())
        m_enclosing[entry->GetPriceLocator()].insert(record.GetPriceLocator());
}

void CCalDependencyGraph::Remove(const CCalculatedZqRecord& record)
{
    for (const CCalculatedZqRecord::CConstituent* entry : record.GetConstituents())
    {
        const auto found = m_enclosing.find(entry->GetPriceLocator());
        if (found == m_enclosing.end())
            continue;
        found->second.erase(record.GetPriceLocator());
        if (found->second.empty())
            m_enclosing.erase(found);
    }
}

void CCalDependencyGraph::Walk(const CPriceLocator& price, CEnclosingPriceCallback& callback) const
{
    std::deque<CPriceLocator> queue{price};
    std::set<CPriceLocator, CPriceLocatorOrder> walked;
    while (!queue.empty())
    {
        const CPriceLocator taken = queue.front();
        queue.pop_front();
        const auto found = m_enclosing.find(taken);
        if (found == m_enclosing.end() || !walked.insert(taken).second)
            continue;
        callback.OnPrice(0, taken);
        for (const CPriceLocator& enclosing : found->second)
        {
            if (m_enclosing.count(enclosing))
                queue.push_back(enclosing);
            callback.OnPrice(2, enclosing);
        }
        callback.OnPrice(1, taken);
    }
}

// Carries a changed constituent's new record into copies of the prices that
// contain it, at every level.
class CExternalCalsController::CUpdateCallback : public CCalDependencyGraph::CEnclosingPriceCallback
{
public:
    using CUpdated = std::map<CPriceLocator, std::unique_ptr<CCalculatedZqRecord>, CPriceLocatorOrder>;

    explicit CUpdateCallback(CExternalCalsClient& client) noexcept : m_client(client) {}

    void SetChanged(std::unique_ptr<CZQRecord> record)
    {
        m_changedLocator = record->GetPriceLocator();
        m_changed = std::move(record);
    }

    void OnPrice(int32_t phase, const CPriceLocator& price) override
    {
        switch (phase)
        {
        case 0:
            m_remembered = Lookup(price);
            break;
        case 2:
            if (!m_remembered)
                break;
            if (CCalculatedZqRecord* copy = UpdatedCopy(price))
                if (copy->ReplaceConstituent(m_remembered))
                    RecomputeCounterparty(*copy);
            break;
        default:
            m_remembered = nullptr;
            break;
        }
    }

    CUpdated& GetUpdated() noexcept { return m_updated; }

private:
    // The changed constituent's new record, an updated copy, or the
    // session's record (a server price enters the copies).
    const CZQRecord* Lookup(const CPriceLocator& price)
    {
        if (m_changed && price == m_changedLocator)
            return m_changed.get();
        if (const auto found = m_updated.find(price); found != m_updated.end())
            return found->second.get();
        const CZQRecord* current = m_client.FindPrice(price);
        if (const CCalculatedZqRecord* server = AsServerPrice(current))
            return m_updated.emplace(price, server->CloneCalculated()).first->second.get();
        return current;
    }

    // The updated copy of a server price, made on first use; null for any
    // other price.
    CCalculatedZqRecord* UpdatedCopy(const CPriceLocator& price)
    {
        if (const auto found = m_updated.find(price); found != m_updated.end())
            return found->second.get();
        const CZQRecord* current = m_changed && price == m_changedLocator ? m_changed.get() : m_client.FindPrice(price);
        if (const CCalculatedZqRecord* server = AsServerPrice(current))
            return m_updated.emplace(price, server->CloneCalculated()).first->second.get();
        return nullptr;
    }

    CExternalCalsClient& m_client;
    std::unique_ptr<CZQRecord> m_changed;
    CPriceLocator m_changedLocator;
    const CZQRecord* m_remembered = nullptr;
    CUpdated m_updated;
};

CExternalCalsController::~CExternalCalsController() = default;

void CExternalCalsController::RecomputeCounterparty(CCalculatedZqRecord& price)
{
    bool undetermined = false;
    bool ok = true;
    for (const CCalculatedZqRecord::CConstituent* entry : price.GetConstituents())
    {
        const CZQRecord* record = entry->GetRecord();
        if (entry->IsExcludedFromDeals() || !record)
            continue;
        bool recordUndetermined = (record->GetControlFlags() & kCounterpartyUndetermined) != 0;
        bool recordOk = record->IsCounterpartyOk();
        if (const auto* server = dynamic_cast<const CExternalCalRecord*>(AsServerPrice(record)))
        {
            server->GetDealAllocator().AdjustCounterpartyOk(recordOk);
            server->GetDealAllocator().AdjustUndetermined(recordUndetermined);
        }
        undetermined = undetermined || recordUndetermined;
        ok = ok && recordOk;
    }
    if (const auto* server = dynamic_cast<const CExternalCalRecord*>(&price))
    {
        server->GetDealAllocator().AdjustUndetermined(undetermined);
        server->GetDealAllocator().AdjustCounterpartyOk(ok);
    }
    price.SetControlFlag(kCounterpartyUndetermined, undetermined);
    price.SetControlFlag(ZQQ_COUNTERPARTY_OK, undetermined || ok);
}

const CZQRecord* CExternalCalsController::Lookup(const CPriceLocator& price)
{
    if (const auto found = m_passCache.find(price); found != m_passCache.end())
        return found->second.get();
    return m_client.FindPrice(price);
}

bool CExternalCalsController::OnCalIns(const CCalInsAction& action)
{
    const CCalculatedZqRecord* record = action.GetRecord();
    if (!record || record->GetCalculationKind() != ServerCalculation)
        return false;
    // The bounds come first: the entries' count, then the tree of the prices
    // they name, each price looked up once however many entries name it.
    // Only a price within them is copied and resolved.
    if (record->GetConstituents().size() > kMaximumConstituents)
        return false;
    std::map<CPriceLocator, const CZQRecord*, CPriceLocatorOrder> prices;
    uint32_t budget = kMaximumConstituents;
    for (const CCalculatedZqRecord::CConstituent* entry : record->GetConstituents())
    {
        const auto [slot, fresh] = prices.try_emplace(entry->GetPriceLocator(), nullptr);
        if (fresh)
            slot->second = Lookup(entry->GetPriceLocator());
        if (!slot->second || budget == 0)
            return false;
        --budget;
        const CCalculatedZqRecord* nested = CCalculatedZqRecord::AsImplied(*slot->second);
        if (nested && (kMaximumNesting <= 1 || !WithinLimits(*nested, kMaximumNesting - 1, budget)))
            return false;
    }
    std::unique_ptr<CCalculatedZqRecord> clone = record->CloneCalculated();
    if (!clone->ResolveConstituents([&prices](const CPriceLocator& price) { return prices.at(price); }))
        return false;
    RecomputeCounterparty(*clone);
    m_graph.Add(*clone);
    m_passCache[clone->GetPriceLocator()] = clone->Clone();
    m_published.insert(clone->GetPriceLocator());
    m_client.InsertPrice(std::move(clone));
    return true;
}

bool CExternalCalsController::OnCalDel(const CCalDelAction& action)
{
    const CCalculatedZqRecord* price = AsServerPrice(Lookup(action.GetPriceLocator()));
    if (!price)
        return false;
    m_graph.Remove(*price);
    m_published.erase(action.GetPriceLocator());
    m_passCache.erase(action.GetPriceLocator()); // may destroy the record price points to
    m_client.DeletePrice(action.GetPriceLocator(), action.GetTarget(), action.GetTime());
    return true;
}

void CExternalCalsController::OnPriceChanged(const CPriceLocator& price)
{
    if (m_graph.IsConstituent(price))
        m_changed.insert(price);
}

void CExternalCalsController::OnPriceInserted(const CPriceLocator& price)
{
    if (!m_published.count(price))
        OnPriceChanged(price);
}

bool CExternalCalsController::ProcessChanges()
{
    m_passCache.clear();
    if (m_changed.empty())
        return false;
    CUpdateCallback callback(m_client);
    bool walked = false;
    for (const CPriceLocator& changed : m_changed)
    {
        if (!m_graph.IsConstituent(changed))
            continue;
        const CZQRecord* current = m_client.FindPrice(changed);
        if (!current)
            continue;
        callback.SetChanged(current->Clone());
        m_graph.Walk(changed, callback);
        walked = true;
    }
    if (walked)
    {
        CSystemTime time;
        m_client.GetServerTime(time);
        for (const auto& [locator, updated] : callback.GetUpdated())
            m_client.DeletePrice(locator, OwnerOf(*updated), time);
        for (auto& [locator, updated] : callback.GetUpdated())
        {
            m_passCache[locator] = updated->Clone();
            m_client.InsertPrice(std::move(updated));
        }
    }
    m_changed.clear();
    return walked;
}

void CExternalCalsController::Clear()
{
    m_graph.Clear();
    m_changed.clear();
    m_passCache.clear();
    m_published.clear();
}

CStdExternalCalsClient::CStdExternalCalsClient() : m_controller(std::make_unique<CExternalCalsController>(*this)) {}

CStdExternalCalsClient::~CStdExternalCalsClient() = default;

void CStdExternalCalsClient::InsertPrice(std::unique_ptr<CZQRecord> record)
{
    if (ShouldStampTime())
        record->SetReceiptTime(CSystemTime::Now());
    else
        record->SetReceiptTime(CSystemTime());
    Queue(*this, std::make_unique<CPriceInsAction>(std::move(record), OrderTrackingTypes::OrderInserted));
}

void CStdExternalCalsClient::DeletePrice(const CPriceLocator& price, const CActionTarget& target,
                                         const CSystemTime& time)
{
    Queue(*this,
          std::make_unique<CPriceDelAction>(price, target, time, OrderTrackingTypes::OrderCancelled));
}
}
