#pragma once
// What the deal confirmation managers share: their subscription to the
// session collection, through which they also find sessions by key, and
// the handling of their per-session request lists. Window thread only.

#include "records/DealLocator.h"
#include "session/OrdoCollection.h"
#include "session/ServerSubscriber.h"
#include "session/SessionLocator.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <tuple>
#include <utility>

class CSessionCollectionSubscriber : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    CSessionCollectionSubscriber() = default;
    CSessionCollectionSubscriber(const CSessionCollectionSubscriber&) = delete;
    CSessionCollectionSubscriber& operator=(const CSessionCollectionSubscriber&) = delete;
    ~CSessionCollectionSubscriber() override { Unsubscribe(); }

    void Subscribe(Zentry::ServerConnection::COrdoCollection& sessions)
    {
        Unsubscribe();
        m_sessions = &sessions;
        sessions.Subscribe(this);
    }
    void Unsubscribe()
    {
        if (m_sessions)
            m_sessions->Unsubscribe(this);
        m_sessions = nullptr;
    }

    // The session of the key; null when there is none or no collection.
    Zentry::ServerConnection::COrdoSession* FindSession(CSessionLocator key) const
    {
        return m_sessions ? m_sessions->FindSession(key) : nullptr;
    }

protected:
    Zentry::ServerConnection::COrdoCollection* m_sessions = nullptr;
};

// Moves the items of the session out of the list, both lists keeping their
// order.
template <typename Item> std::list<Item> TakeSessionItems(std::list<Item>& items, CSessionLocator key)
{
    std::list<Item> taken;
    for (auto it = items.begin(); it != items.end();)
    {
        const auto next = std::next(it);
        if (it->sessionKey == key)
            taken.splice(taken.end(), items, it);
        it = next;
    }
    return taken;
}

// A manager's requests in arrival order, each found by the pair that
// names it, its session key and its deal's id (an item holds `sessionKey`
// and a `deal` record), so that a deal the server pushes finds its request
// at once, however many wait.
template <typename Item> class CDealRequestList
{
public:
    using List = std::list<Item>;
    using iterator = typename List::iterator;

    iterator begin() noexcept { return m_items.begin(); }
    iterator end() noexcept { return m_items.end(); }
    const List& Items() const noexcept { return m_items; }
    bool empty() const noexcept { return m_items.empty(); }

    // The request of the pair, or end().
    iterator Find(CSessionLocator sessionKey, const CDealLocator& deal)
    {
        const auto found = m_index.find(KeyOf(sessionKey, deal));
        return found == m_index.end() ? m_items.end() : found->second;
    }
    // Appends a request; one of a pair that has a request already is not
    // added, and that request is answered.
    iterator Append(Item item)
    {
        const CKey key = KeyOf(item.sessionKey, item.deal->GetDealKey());
        if (const auto held = m_index.find(key); held != m_index.end())
            return held->second;
        m_items.push_back(std::move(item));
        return m_index.emplace(key, std::prev(m_items.end())).first->second;
    }
    void Erase(iterator item)
    {
        m_index.erase(KeyOf(item->sessionKey, item->deal->GetDealKey()));
        m_items.erase(item);
    }
    // Moves the session's requests out, both lists keeping their order.
    List TakeSession(CSessionLocator sessionKey)
    {
        List taken = TakeSessionItems(m_items, sessionKey);
        for (const Item& item : taken)
            m_index.erase(KeyOf(item.sessionKey, item.deal->GetDealKey()));
        return taken;
    }
    List TakeAll()
    {
        m_index.clear();
        return std::exchange(m_items, List());
    }

private:
    using CKey = std::tuple<int32_t, int32_t, uint32_t>;
    static CKey KeyOf(CSessionLocator sessionKey, const CDealLocator& deal) noexcept
    {
        return {sessionKey.Get(), deal.GetEngineId(), deal.GetDealId().Get()};
    }

    List m_items;
    std::map<CKey, iterator> m_index;
};

// Visits the first requests of the list, at most the number given, in
// order, until the visit answers false (a request that cannot be shown, one
// that was found). Only the first requests are ever shown, so only they can
// hold windows.
template <typename Items, typename Visit> void VisitFirstRequests(Items& items, std::size_t most, Visit visit)
{
    std::size_t count = 0;
    for (auto& item : items)
        if (count++ == most || !visit(item))
            return;
}
