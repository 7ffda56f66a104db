#include "prices/registry/ClientInstLocSubscriptions.h"

#include "packages/NetPackageFactory.h"
#include "prices/registry/UpdateInstLocSubscriptionsPacket.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceAdaptor.h"

#include <iterator>

namespace
{
CClientInstLocSubscriptions*& Registered() noexcept
{
    static CClientInstLocSubscriptions* subscriptions = nullptr;
    return subscriptions;
}

// The locator of every period of a sequence in one form (the adaptor's form
// bit): any first item; a second item of 0 for single periods, any for
// ranges and spreads.
CInstLocator WholeSequence(uint32_t instrumentId, uint32_t sequenceId, uint32_t form)
{
    constexpr uint32_t any = CInstLocator::kWildcard;
    constexpr uint32_t sequence = CInstLocator::Sequence;
    constexpr uint32_t items = CInstLocator::FirstItem | CInstLocator::SecondItem;
    if (form == CSequenceAdaptor::FormSingle)
        return CInstLocator(instrumentId, sequence | CInstLocator::FirstItem | form, sequenceId, any, 0);
    return CInstLocator(instrumentId, sequence | items | form, sequenceId, any, any);
}

// The forms in the order a sequence's locators are given.
constexpr uint32_t kForms[] = {CSequenceAdaptor::FormSingle, CSequenceAdaptor::FormRange,
                               CSequenceAdaptor::FormSpread};

bool IsAcceptedPattern(const CInstCollection& collection, const CInstLocator& locator)
{
    try
    {
        collection.ValidatePattern(locator, CSystemTime(), 0);
        return true;
    }
    catch (const CInstCollection::XValidationFailure&)
    {
        return false;
    }
}
}

CClientInstLocSubscriptions* GetClientInstLocSubscriptions() noexcept
{
    return Registered();
}

void SetClientInstLocSubscriptions(CClientInstLocSubscriptions* subscriptions) noexcept
{
    Registered() = subscriptions;
}

CInstLocSubscriptionsUpdatedProvider& GetInstLocSubscriptionsProvider() noexcept
{
    if (CClientInstLocSubscriptions* subscriptions = Registered())
        return *subscriptions;
    static CInstLocSubscriptionsUpdatedProvider idle;
    return idle;
}

CClientInstLocSubscriptions::CClientInstLocSubscriptions()
{
    CorePackageTypes::RegisterPackageKind<CUpdateInstLocSubscriptionsPacket>(CorePackageTypes::GetNetPackageFactory());
}

CClientInstLocSubscriptions::~CClientInstLocSubscriptions() = default;

void CClientInstLocSubscriptions::Subscribe(const CInstLocator& locator)
{
    if (!CInstSubscriptionKey::CanSubscribe(locator))
        return;
    const CInstSubscriptionKey key = CInstSubscriptionKey::FromLocator(locator);
    if (const auto subscribed = m_subscribed.find(key); subscribed != m_subscribed.end())
    {
        // Wanted again before its removal went out: the removal is dropped.
        if (subscribed->second == 0)
        {
            m_pendingRemovals.erase(key);
            ScheduleFlush();
        }
        ++subscribed->second;
        return;
    }
    const auto [pending, added] = m_pendingAdditions.try_emplace(key, 0);
    ++pending->second;
    if (added)
        ScheduleFlush();
}

void CClientInstLocSubscriptions::Unsubscribe(const CInstLocator& locator)
{
    if (!CInstSubscriptionKey::CanSubscribe(locator))
        return;
    const CInstSubscriptionKey key = CInstSubscriptionKey::FromLocator(locator);
    if (const auto pending = m_pendingAdditions.find(key); pending != m_pendingAdditions.end())
    {
        if (--pending->second == 0)
        {
            m_pendingAdditions.erase(pending);
            ScheduleFlush();
        }
        return;
    }
    // A key in neither map, or one whose removal is already pending, is left
    // as it is.
    const auto subscribed = m_subscribed.find(key);
    if (subscribed == m_subscribed.end() || subscribed->second == 0)
        return;
    if (--subscribed->second == 0)
    {
        m_pendingRemovals.insert(key);
        ScheduleFlush();
    }
}

uint64_t CClientInstLocSubscriptions::GetTotalAfterFlush() const noexcept
{
    return m_subscribed.size() + m_pendingAdditions.size() - m_pendingRemovals.size();
}

uint32_t CClientInstLocSubscriptions::GetOversubscription() const
{
    const uint64_t total = GetTotalAfterFlush();
    return IsActive() && total >= m_limit ? static_cast<uint32_t>(total - m_limit) : 0;
}

bool CClientInstLocSubscriptions::IsOversubscribed() const
{
    return IsActive() && GetTotalAfterFlush() > m_limit;
}

bool CClientInstLocSubscriptions::WouldExceedLimit(const CInstLocator& locator) const
{
    if (!IsActive() || m_limit == kNoLimit || GetTotalAfterFlush() < m_limit)
        return false;
    if (!CInstSubscriptionKey::CanSubscribe(locator))
        return false;
    const CInstSubscriptionKey key = CInstSubscriptionKey::FromLocator(locator);
    const auto subscribed = m_subscribed.find(key);
    const bool referenced = (subscribed != m_subscribed.end() && subscribed->second > 0) ||
                            m_pendingAdditions.count(key) != 0;
    return !referenced;
}

bool CClientInstLocSubscriptions::IsSubscribed(const CInstLocator& locator) const
{
    return !IsActive() || m_subscribed.count(CInstSubscriptionKey::FromLocator(locator)) != 0;
}

CInstLocator CClientInstLocSubscriptions::KeyToLocator(const CInstSubscriptionKey& key,
                                                      const CInstCollection* collection)
{
    const CInstLocator plain(key.instrumentId, 0, 0, 0, 0);
    const auto* sequential =
        collection ? dynamic_cast<const CInstTypeSequential*>(collection->FindInstrument(key.instrumentId)) : nullptr;
    const CSequenceAdaptor* adaptor =
        sequential ? sequential->FindSequenceAdaptor(static_cast<int32_t>(key.sequenceId)) : nullptr;
    if (!adaptor)
        return plain;
    for (const uint32_t form : kForms)
        if (adaptor->GetAllowedForms() & form)
            return WholeSequence(key.instrumentId, key.sequenceId, form);
    return plain;
}

bool CClientInstLocSubscriptions::Flush()
{
    if (!IsActive())
        return true;
    const uint64_t subscribed = m_subscribed.size();
    const uint64_t pending = m_pendingAdditions.size();
    const uint64_t removals = m_pendingRemovals.size();
    const uint32_t room = m_limit - static_cast<uint32_t>(subscribed) + static_cast<uint32_t>(removals);
    const uint64_t sent = m_limit == kNoLimit || pending < room ? pending : room;
    if (removals == 0 && sent == 0)
    {
        NotifySubscriptionsUpdated({}, {});
        return true;
    }

    const auto firstAdditions = [&](auto&& add) {
        auto at = m_pendingAdditions.begin();
        for (uint64_t i = 0; i < sent; ++i, ++at)
            add(at->first);
    };
    CUpdateInstLocSubscriptionsPacket package;
    const uint64_t total = sent + subscribed - removals;
    if (removals + sent < total)
    {
        package.SetMode(CUpdateInstLocSubscriptionsPacket::Incremental);
        package.GetRemovals().assign(m_pendingRemovals.begin(), m_pendingRemovals.end());
        firstAdditions([&](const CInstSubscriptionKey& key) { package.GetAdditions().push_back(key); });
    }
    else
    {
        package.SetMode(CUpdateInstLocSubscriptionsPacket::FullSet);
        for (const auto& [key, count] : m_subscribed)
            if (count != 0)
                package.GetFullSet().push_back(key);
        firstAdditions([&](const CInstSubscriptionKey& key) { package.GetFullSet().push_back(key); });
    }
    if (!SendSubscriptionPacket(m_serverId, package))
        return false;

    CLocators removed;
    CLocators added;
    if (const CInstCollection* collection = GetInstrumentCollection(m_serverId))
    {
        for (const CInstSubscriptionKey& key : m_pendingRemovals)
            removed.push_back(KeyToLocator(key, collection));
        firstAdditions([&](const CInstSubscriptionKey& key) { added.push_back(KeyToLocator(key, collection)); });
    }
    for (const CInstSubscriptionKey& key : m_pendingRemovals)
        m_subscribed.erase(key);
    m_pendingRemovals.clear();
    auto end = m_pendingAdditions.begin();
    std::advance(end, static_cast<std::ptrdiff_t>(sent));
    m_subscribed.insert(m_pendingAdditions.begin(), end);
    m_pendingAdditions.erase(m_pendingAdditions.begin(), end);
    NotifySubscriptionsUpdated(removed, added);
    return true;
}

bool CClientInstLocSubscriptions::Start(int32_t serverId, uint32_t limit, uint32_t warningThreshold,
                                        bool limitEnforced, bool allPricesRequested)
{
    m_serverId = serverId;
    m_limit = limit;
    m_warningThreshold = warningThreshold;
    m_limitEnforced = limitEnforced;
    m_allPricesRequested = allPricesRequested;
    m_started = true;
    m_allPricesGranted = false;
    if (allPricesRequested)
    {
        CUpdateInstLocSubscriptionsPacket request;
        request.SetMode(CUpdateInstLocSubscriptionsPacket::AllPrices);
        m_allPricesGranted = SendSubscriptionPacket(serverId, request);
        if (!m_allPricesGranted)
            m_limit = kNoLimit;
    }
    NotifyStarted();
    if (m_allPricesGranted)
        NotifyAllPricesGranted();
    return Flush();
}

void CClientInstLocSubscriptions::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_limit = 0;
    m_warningThreshold = 0;
    m_limitEnforced = false;
    m_allPricesRequested = false;
    for (const CInstSubscriptionKey& key : m_pendingRemovals)
        m_subscribed.erase(key);
    m_pendingRemovals.clear();
    for (const auto& [key, count] : m_subscribed)
        m_pendingAdditions[key] += count;
    m_subscribed.clear();
    NotifyStopped();
}

void ExpandSubscriptionLocator(std::vector<CInstLocator>& target, const IInstCollection& instruments,
                               const CInstCollection& collection, const CInstLocator& locator)
{
    if (locator.GetInstrumentId() == CInstLocator::kWildcard)
        return;
    const CInstTypeBase* instrument = instruments.FindInstrument(locator.GetInstrumentId());
    if (!instrument)
        return;
    const auto addWhenAccepted = [&](const CInstLocator& candidate) {
        if (IsAcceptedPattern(collection, candidate))
            target.push_back(candidate);
    };
    switch (instrument->GetKind())
    {
    case CInstTypeBase::KindAtomic:
    case CInstTypeBase::KindCombination:
        addWhenAccepted(locator);
        break;
    case CInstTypeBase::KindSequential:
        if (locator.GetFirstSequenceId() != CInstLocator::kWildcard)
        {
            addWhenAccepted(locator);
            break;
        }
        if (const auto* sequential = dynamic_cast<const CInstTypeSequential*>(instrument))
            for (size_t i = 0; const CSequenceAdaptor* adaptor = sequential->GetSequenceAdaptor(i); ++i)
                for (const uint32_t form : kForms)
                    if (adaptor->GetAllowedForms() & form)
                        addWhenAccepted(WholeSequence(locator.GetInstrumentId(),
                                                      static_cast<uint32_t>(adaptor->GetSequenceId()), form));
        break;
    default:
        break;
    }
}
