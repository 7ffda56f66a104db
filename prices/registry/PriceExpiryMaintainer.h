#pragma once
// A link of the session's multi-action conditioner: before the client sends
// its own price inserts and updates, a good-till-date order's expiry time
// and expiry duration are made to agree, measured against the server's
// clock. In relative mode the duration counts from the server's present; in
// absolute mode a missing duration is filled from the expiry time. Other
// actions and order types pass unchanged; no action is ever dropped.
// Window thread only.

#include "actions/MultiActionConditioner.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"

#include <functional>
#include <memory>

class CClientTradingDB;
class CSystemTime;
class CZQRecord;

class CPriceExpiryMaintainer : public CMultiActionConditioner::CLink,
                               public CPriceInsAction::CVisitor,
                               public CPriceUpdAction::CVisitor
{
public:
    // The instrument-state bit that lets an order's expiry follow its
    // duration when it is amended.
    static constexpr uint32_t kAmendStateMask = 0x1;

    // goodTillDateIsAbsolute answers the general setting at each action.
    CPriceExpiryMaintainer(const CClientTradingDB& database, std::function<bool()> goodTillDateIsAbsolute,
                           std::unique_ptr<CLink> next = nullptr);

    std::unique_ptr<CoreActionTypes::CBaseAction>
    ConditionAction(std::unique_ptr<CoreActionTypes::CBaseAction> action) override;

    void Visit(CPriceInsAction& insert) override;
    void Visit(CPriceUpdAction& update) override;

    // The seconds from now to the expiry time, rounded to the nearest second
    // (half up), into a zero duration; 0 for an expiry time not after now.
    static void SetDurationFromExpiry(CZQRecord& record, const CSystemTime& now);

private:
    const CClientTradingDB& m_database;
    std::function<bool()> m_goodTillDateIsAbsolute;
};
