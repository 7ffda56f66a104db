#pragma once
// What the deal confirmation managers share: their subscription to the
// session collection, through which they also find sessions by key, and
// the handling of their per-session request lists. Window thread only.

#include "session/OrdoCollection.h"
#include "session/ServerSubscriber.h"
#include "session/SessionLocator.h"

#include <cstddef>
#include <list>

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

// Shows the first requests of the list, at most the number given, in
// order; the first that cannot be shown stops the walk.
template <typename Item, typename Show> void ShowFirstRequests(std::list<Item>& items, std::size_t most, Show show)
{
    std::size_t count = 0;
    for (Item& item : items)
        if (count++ == most || !show(item))
            return;
}
