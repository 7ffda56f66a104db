#pragma once
// Lets a window follow the market events of every trading server without
// being a whole server subscriber: a forwarding subscriber registered with
// the session collection turns its calls into four notifications. Inserted
// and deleted events, and changed statuses, are heard after the session's
// market events cache took them, so a window that reads the cache sees the
// change. Every notification is global: any session's events, any session
// lost or back. Fired events and instrument states are not notified.
//
// The registration lasts exactly as long as the object. Window thread only;
// a notification may arrive while a modal loop of the window runs.

#include "session/OrdoCollection.h"

#include <boost/noncopyable.hpp>

#include <memory>

class CUpdateMarketEventStatusPackage;

class CMarketEventSubscriber : private boost::noncopyable
{
public:
    using CPublisher = Zentry::CPublisher<Zentry::ServerConnection::COrdoSubscriber>;

    // Registers the forwarding subscriber with the publisher (the session
    // collection), which must outlive this object.
    explicit CMarketEventSubscriber(CPublisher& publisher);
    // Unregisters it.
    virtual ~CMarketEventSubscriber();

    // Events were inserted into, or deleted from, a session's cache.
    virtual void OnMarketEventsChanged() = 0;
    // Statuses of events changed: the status-update package.
    virtual void OnMarketEventChanged(const CUpdateMarketEventStatusPackage& package) = 0;
    // A connection to a server was lost or closed (progress 6 or 7).
    virtual void OnSessionLost() = 0;
    // A session finished starting and is ready (progress 11).
    virtual void OnSessionRestored() = 0;

private:
    class CSubscriberImpl;

    CPublisher& m_publisher;
    std::shared_ptr<CSubscriberImpl> m_impl;
};
