#pragma once
// Dispatch on the kind of a market event action: each action's Accept calls
// the operation named after its kind.

class CSetAuctionInProgressAction;
class CTransitionSessionAction;
class CRevertAction;
class CStartAuctionAction;
class CSetOverriddenStatusAction;
class CNewDayAction;
class CSetInstrumentStatusAction;
class CPriceAction;
class CSendMessageAction;

class CMarketEventActionVisitor
{
public:
    virtual ~CMarketEventActionVisitor() = default;
    virtual void VisitSetAuctionInProgress(const CSetAuctionInProgressAction& action) = 0;
    virtual void VisitTransitionSession(const CTransitionSessionAction& action) = 0;
    virtual void VisitRevert(const CRevertAction& action) = 0;
    virtual void VisitStartAuction(const CStartAuctionAction& action) = 0;
    virtual void VisitSetOverriddenStatus(const CSetOverriddenStatusAction& action) = 0;
    virtual void VisitNewDay(const CNewDayAction& action) = 0;
    virtual void VisitSetInstrumentStatus(const CSetInstrumentStatusAction& action) = 0;
    virtual void VisitPriceAction(const CPriceAction& action) = 0;
    virtual void VisitSendMessage(const CSendMessageAction& action) = 0;
};
