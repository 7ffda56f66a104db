#pragma once
// The functions that apply one server action or package to a session's
// caches (price registry, price caches, implied-price clients, trading
// database, static data) and answer whether anything changed. The session
// collection calls them before it tells subscribers, so a subscriber always
// sees the caches already changed. The price layer implements them.
// Window thread only.

#include "session/FlashingPolicy.h"

#include <memory>

class CPriceInsAction;
class CPriceUpdAction;
class CPriceDelAction;
class CZQRecord;
namespace CoreActionTypes
{
class CBaseAction;
}
namespace CorePackageTypes
{
class CPackage;
}

namespace Zentry::ServerConnection
{
class COrdoSession;

class COrdoServerActionProcessor
{
public:
    virtual ~COrdoServerActionProcessor() = default;

    // The registry takes a copy of the insert's record unless a record of its
    // price locator is there; true when it did.
    virtual bool ApplyPriceInsert(COrdoSession& session, const CPriceInsAction& insert, EFlashingPolicy policy) = 0;
    // The registry record under the update's old locator is replaced by the
    // new record; true when it was.
    virtual bool ApplyPriceUpdate(COrdoSession& session, const CPriceUpdAction& update, EFlashingPolicy policy) = 0;
    // The record of the delete's locator is taken out of the registry into
    // removed; false when there is none.
    virtual bool ApplyPriceDelete(COrdoSession& session, const CPriceDelAction& remove,
                                  std::unique_ptr<CZQRecord>& removed) = 0;
    // A server-calculated implied price insert or delete, for the session's
    // external implied-price client.
    virtual bool ApplyImpliedPriceAction(COrdoSession& session, const CoreActionTypes::CBaseAction& action) = 0;
    // A static-data package (company and user records, instrument properties
    // commands and deltas, instrument sets, server interest fields, gateway
    // strings and notifications, user settings, company accounts, collection
    // deltas); the changes that need it queue their internal notification.
    virtual bool ApplyStaticData(COrdoSession& session, const CorePackageTypes::CPackage& package) = 0;
    // Runs the session's deferred implied-price work; true when it produced
    // nothing.
    virtual bool RunDeferredImpliedWork(COrdoSession& session) = 0;

    // Whether the client wants the price: one of its account ids is positive
    // or special, or its instrument is subscribed.
    virtual bool IsWanted(const CZQRecord& record) const = 0;
    // Whether an implied price may be shown: its instrument's state (and each
    // leg's) allows it. Other records pass.
    virtual bool PassesImpliedTest(const COrdoSession& session, const CZQRecord& record) const = 0;
};
}
