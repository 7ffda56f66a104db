#pragma once
// The interface of everything that reacts to what a trading server pushes:
// windows, caches, registries and dialogs derive from COrdoSubscriber,
// register with the session collection and receive these calls on the window
// thread. The session argument is the session the event came from; it stays
// owned by the session collection.
//
// An operation answering bool tells the collection that the subscriber
// changed something that needs the end-of-batch pass; every subscriber is
// called whatever the others answer. By default every operation does nothing
// and answers false.
//
// Actions come as shared pointers: a subscriber may keep the action after the
// call. Packages and records come by reference and are valid during the call
// only; a subscriber that needs them later copies them.
//
// Subscribers register themselves (usually when made) and unregister before
// they are destroyed; these destructors do not unregister.

#include <memory>

class CComsProgressPackage;
class CZentryInternalNotification;
class CPriceInsAction;
class CPriceUpdAction;
class CPriceDelAction;
class CDealPriceAction;
class CDealVolumeAction;
class CDealConfirmAction;
class CDealSummaryAction;
class CInstAttributesDataAction;
class CZQRecord;
class CServerInterestFields;
class CPostTradeNegotiationPackage;
class CFireMarketEventPackage;
class CInsertMarketEventsPackage;
class CDeleteMarketEventsPackage;
class CUpdateMarketEventStatusPackage;
class CInstrumentStatusPackage;

namespace Zentry::ServerConnection
{
class COrdoSession;

class CServerSubscriber
{
public:
    virtual ~CServerSubscriber() = default;
    // A batch of server events has been processed.
    virtual void OnServerEventsProcessed() {}
    // Progress of a connection or a session (codes in CComsProgressPackage).
    virtual bool OnConnectionProgress(const CComsProgressPackage&) { return false; }
};

class COrdoSubscriber : public CServerSubscriber
{
public:
    // A price insert applied to the session's price registry.
    virtual bool OnPriceInsert(COrdoSession&, const std::shared_ptr<const CPriceInsAction>&) { return false; }
    // A price update applied to the registry: the new record and the previous
    // one.
    virtual bool OnPriceUpdate(COrdoSession&, const std::shared_ptr<CPriceUpdAction>&) { return false; }
    // A price removed from the registry, with the record removed.
    virtual bool OnPriceDelete(COrdoSession&, const std::shared_ptr<const CPriceDelAction>&, const CZQRecord&)
    {
        return false;
    }
    virtual bool OnDealPrice(COrdoSession&, const std::shared_ptr<const CDealPriceAction>&) { return false; }
    virtual bool OnDealVolume(COrdoSession&, const std::shared_ptr<const CDealVolumeAction>&) { return false; }
    // A pushed deal, after the session's deal caches took it.
    virtual bool OnDeal(COrdoSession&, const std::shared_ptr<const CDealConfirmAction>&) { return false; }
    // A pushed deal summary, after the session stored it.
    virtual bool OnDealSummary(COrdoSession&, const std::shared_ptr<const CDealSummaryAction>&) { return false; }
    // Pushed instrument attribute data, after the session stored it.
    virtual bool OnInstAttributes(COrdoSession&, const std::shared_ptr<const CInstAttributesDataAction>&)
    {
        return false;
    }
    // Server interest fields, after the trading database took them.
    virtual bool OnServerInterestFields(COrdoSession&, const CServerInterestFields&) { return false; }
    // An internal notification, after the session handled it.
    virtual bool OnInternalNotification(COrdoSession&, const CZentryInternalNotification&) { return false; }
    // The server's disconnect command, before the session's account
    // disconnects.
    virtual void OnDisconnectCommand(COrdoSession&) {}
    // A post-trade negotiation (volume workup).
    virtual void OnPostTradeNegotiation(COrdoSession&, const CPostTradeNegotiationPackage&) {}
    // Market events and instrument states, after the session applied them.
    virtual bool OnFireMarketEvent(COrdoSession&, const CFireMarketEventPackage&) { return false; }
    virtual bool OnInsertMarketEvents(COrdoSession&, const CInsertMarketEventsPackage&) { return false; }
    virtual bool OnDeleteMarketEvents(COrdoSession&, const CDeleteMarketEventsPackage&) { return false; }
    virtual bool OnUpdateMarketEventStatus(COrdoSession&, const CUpdateMarketEventStatusPackage&) { return false; }
    virtual bool OnInstrumentStatus(COrdoSession&, const CInstrumentStatusPackage&) { return false; }
    // A price delete for a record that is not yet delete-pending, before the
    // collection removes the record or holds it back: the action and a copy
    // of the live record.
    virtual bool OnPriceDeleting(COrdoSession&, const std::shared_ptr<const CPriceDelAction>&, const CZQRecord&)
    {
        return false;
    }
};
}
