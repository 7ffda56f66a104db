#pragma once
// A trading-server session as the session collection, the connection
// progress and the package dispatch see it: the window side of one logged-in
// connection to a trading server, kept by the session collection under its
// connector id. The account makes and deletes sessions; the session itself
// (its caches, start-up and resume) implements these operations.
//
// Window thread only.

#include "foundation/SystemTime.h"
#include "session/SessionLocator.h"

class CClientPackageStorage;
class CDealConfirmAction;
class CDealSummary;
class CInstAttributesDataAction;
class CInstCollection;
class CInstLocator;
class CZentryInternalNotification;

namespace Zentry::ServerConnection
{
class IInstrumentSummary;
class IZQRecordReg;
struct CSubscriptionSettings;

class COrdoSession
{
public:
    COrdoSession() = default;
    COrdoSession(const COrdoSession&) = delete;
    COrdoSession& operator=(const COrdoSession&) = delete;
    virtual ~COrdoSession() = default;

    // The account's id: the session's connector in the connection manager.
    virtual CSessionLocator GetConnectorId() const = 0;
    // The package store the session queues its client-made packages in.
    virtual CClientPackageStorage& GetPackageStore() = 0;

    // The trading database's instrument collection (null before the first
    // load) and its server time: the system's UTC time corrected by the
    // difference the server reported.
    virtual const CInstCollection* GetInstCollection() const = 0;
    virtual CSystemTime GetServerTime() const = 0;

    // Connected, and the connection manager reports the connector logged in.
    virtual bool IsConnected() const = 0;
    // The user's company is a Trader (2) or Trader Read Only (6) company.
    virtual bool IsTraderUser() const = 0;

    // Reactions to connection progress: the connector logged in again
    // (false when the resume failed), an automatic reconnect started, a
    // logged-in connection was lost, the connector stopped.
    virtual bool Resume() = 0;
    virtual void ClearStartupPending() = 0;
    virtual void StopTimeRefresher() = 0;
    virtual void DisconnectAccountUnlessStarting() = 0;

    // The session's own reaction to an internal notification; true when
    // subscribers are to hear of it.
    virtual bool HandleInternalNotification(const CZentryInternalNotification& notification) = 0;
    // When connected, asks the connection manager to reconnect the
    // session's connector.
    virtual void RequestReconnect() = 0;
    // The session's account disconnects, which deletes the session.
    virtual void DisconnectAccount() = 0;

    // What the server-action processing reads and changes.
    // The live price records.
    virtual const IZQRecordReg& GetRecordReg() const = 0;
    // Set while the session's prices are (re)loaded; the end of every pushed
    // batch clears it.
    virtual void SetPricesLoaded(bool loaded) = 0;
    virtual bool ArePricesLoaded() const = 0;
    // Set once the session's prices have been (re)loaded: before that, pushed
    // price actions are ignored.
    virtual bool ArePricesReloaded() const = 0;
    // The deal caches take a pushed deal; true when they did.
    virtual bool ApplyDeal(const CDealConfirmAction& deal) = 0;
    // The instrument summaries take a pushed deal summary; true.
    virtual bool RecordDealSummary(const CDealSummary& summary) = 0;
    // The instrument's summary entry, or null.
    virtual IInstrumentSummary* FindInstrumentSummary(const CInstLocator& instrument) = 0;
    // The session keeps the instrument's attribute record; true.
    virtual bool ApplyInstrumentAttributes(const CInstAttributesDataAction& attributes) = 0;

    // The session's instrument subscription settings, once its account gave
    // them; null before.
    virtual const CSubscriptionSettings* GetSubscriptionSettings() const { return nullptr; }
};
}
