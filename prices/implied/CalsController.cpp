#include "prices/implied/CalsController.h"

#include "prices/implied/CalsTradingData.h"
#include "prices/implied/StandardClient.h"
#include "records/CalculatedZqRecord.h"

#include <algorithm>
#include <iterator>

namespace DuviZode
{
namespace
{
constexpr size_t kInitialBuckets = 8;
}

// Records each source pattern of one registration under its instrument id.
class CCalsController::CCalInserter : public CPriceSubscriber
{
public:
    CCalInserter(CCalsController& controller, CRegistration& registration) noexcept
        : m_controller(controller), m_registration(registration)
    {
    }
    void Subscribe(const CInstLocator& pattern) override
    {
        const auto entry =
            m_controller.m_subscriptions.emplace(pattern.GetInstrumentId(), m_registration.relation.get());
        try
        {
            m_registration.subscriptions.push_back(entry);
        }
        catch (...)
        {
            m_controller.m_subscriptions.erase(entry);
            throw;
        }
    }

private:
    CCalsController& m_controller;
    CRegistration& m_registration;
};

CCalsController::CCalsController(CStandardClient& client)
    : m_changed(kInitialBuckets), m_client(client), m_cache(std::make_unique<CCachingClient>(client))
{
}

CCalsController::~CCalsController()
{
    for (auto& [id, registration] : m_registrations)
        registration.relation->Withdraw(m_client);
    m_registrations.clear();
    m_round.clear();
    m_subscriptions.clear();
    m_cache.reset();
}

void CCalsController::RemoveSubscriptions(CRegistration& registration)
{
    for (const auto& entry : registration.subscriptions)
        m_subscriptions.erase(entry);
    registration.subscriptions.clear();
}

void CCalsController::UnregisterAll()
{
    // Every relation withdraws before any is destroyed: a relation's records
    // may name another relation's records as constituents.
    for (auto& [id, registration] : m_registrations)
        registration.relation->Withdraw(*m_cache);
    m_registrations.clear();
    m_subscriptions.clear();
    m_round.clear();
    m_cache->Flush();
    m_nextId = 1;
    m_statesAllowingImplied.reset();
}

uint32_t CCalsController::Register(std::unique_ptr<CInstCal> relation)
{
    if (!relation)
        throw XBadInsert();
    const uint32_t id = m_nextId++;
    const auto [position, inserted] = m_registrations.try_emplace(id);
    if (!inserted)
        throw XBadInsert();
    CRegistration& registration = position->second;
    registration.relation = std::move(relation);
    try
    {
        CCalInserter inserter(*this, registration);
        registration.relation->RegisterSources(inserter);
    }
    catch (...)
    {
        RemoveSubscriptions(registration);
        registration.relation->Withdraw(*m_cache);
        m_registrations.erase(position);
        throw;
    }
    return id;
}

std::vector<CInstCal*> CCalsController::FindSubscribers(uint32_t instrumentId) const
{
    std::vector<CInstCal*> found;
    const auto range = m_subscriptions.equal_range(instrumentId);
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(it->second);
    return found;
}

void CCalsController::OnPriceChanged(const CZQRecord& price)
{
    const int32_t side = price.GetSide();
    const CZQRecord* best =
        m_client.FindBestPrice(price.GetInstLocator(), side, CNotGeneratedByCals::Get(), CNullPredicate::Get());
    if (best && !(best->GetPriceLocator() == price.GetPriceLocator()) && !m_client.RanksAhead(*best, price))
        return;
    m_changed[price.GetInstLocator()] |= SideMask(side);
}

bool CCalsController::RunRounds()
{
    const CCachingClient::CPass pass(*m_cache);
    m_lastRounds = 0;
    while (!m_changed.empty())
    {
        if (m_lastRounds == kMaximumRounds)
        {
            // Relations that keep feeding each other: stop here.
            m_changed = CChangedInstruments(kInitialBuckets);
            CChangedInstruments dropped;
            m_cache->TakeChangedInstruments(dropped);
            break;
        }
        ++m_lastRounds;
        uint32_t previous = 0;
        bool first = true;
        for (const auto& [locator, mask] : m_changed)
        {
            const uint32_t instrumentId = locator.GetInstrumentId();
            if (!first && instrumentId == previous)
                continue;
            first = false;
            previous = instrumentId;
            const auto range = m_subscriptions.equal_range(instrumentId);
            for (auto it = range.first; it != range.second; ++it)
                m_round.insert(it->second);
        }
        for (CInstCal* relation : m_round)
            relation->Recalculate(*m_cache, m_changed);
        m_round.clear();
        m_changed = CChangedInstruments(kInitialBuckets);
        m_cache->TakeChangedInstruments(m_changed);
    }
    // The first prices published are tested against the states as they are.
    if (m_lastRounds != 0 && !m_statesAllowingImplied)
        m_statesAllowingImplied = ListStatesAllowingImplied();
    return m_lastRounds != 0;
}

void CCalsController::RecalculateAll()
{
    const CCachingClient::CPass pass(*m_cache);
    m_changed = CChangedInstruments(kInitialBuckets);
    CChangedInstruments discarded;
    m_cache->TakeChangedInstruments(discarded);
    const bool statesKnown = m_statesAllowingImplied.has_value();
    const std::set<CInstCal*> statesChanged = TakeRelationsOfChangedStates();
    for (auto& [id, registration] : m_registrations)
    {
        if (!statesKnown || statesChanged.count(registration.relation.get()))
            registration.relation->Withdraw(*m_cache);
        registration.relation->Rebuild(*m_cache);
    }
    m_cache->TakeChangedInstruments(m_changed);
    RunRounds();
    m_cache->Flush();
}

std::vector<CInstLocator> CCalsController::ListStatesAllowingImplied() const
{
    std::vector<CInstLocator> allowing;
    m_client.GetTradingData().ListStatesAllowingImpliedPrices(allowing);
    std::sort(allowing.begin(), allowing.end());
    return allowing;
}

std::set<CInstCal*> CCalsController::TakeRelationsOfChangedStates()
{
    std::vector<CInstLocator> allowing = ListStatesAllowingImplied();
    std::vector<CInstLocator> changed;
    if (m_statesAllowingImplied)
        std::set_symmetric_difference(allowing.begin(), allowing.end(), m_statesAllowingImplied->begin(),
                                      m_statesAllowingImplied->end(), std::back_inserter(changed));
    m_statesAllowingImplied = std::move(allowing);
    std::set<CInstCal*> relations;
    uint32_t previous = 0;
    for (size_t index = 0; index < changed.size(); ++index)
    {
        const uint32_t instrumentId = changed[index].GetInstrumentId();
        if (index != 0 && instrumentId == previous)
            continue;
        previous = instrumentId;
        const auto range = m_subscriptions.equal_range(instrumentId);
        for (auto it = range.first; it != range.second; ++it)
            relations.insert(it->second);
    }
    return relations;
}

void CCalsController::WithdrawAll()
{
    m_statesAllowingImplied.reset();
    for (auto& [id, registration] : m_registrations)
        registration.relation->Withdraw(*m_cache);
    m_cache->Flush();
    m_changed = CChangedInstruments(kInitialBuckets);
    CChangedInstruments discarded;
    m_cache->TakeChangedInstruments(discarded);
}
}
