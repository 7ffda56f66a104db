#include "session/AuctionObstructionCheck.h"

#include "actions/DealConfirmAction.h"
#include "packages/InstrumentState.h"
#include "session/InstrumentsInvolvedCollector.h"

namespace
{
class CActionObstructedByAuctionVisitor : public CDealConfirmAction::CVisitor
{
public:
    void VisitDefault(CoreActionTypes::CBaseAction&) override { obstructable = true; }
    void Visit(CDealConfirmAction&) override { obstructable = false; }

    bool obstructable = false;
};
}

bool IsObstructableAction(CoreActionTypes::CBaseAction& action)
{
    CActionObstructedByAuctionVisitor visitor;
    action.Accept(visitor);
    return visitor.obstructable;
}

CAuctionObstructionCheck::CAuctionObstructionCheck(std::shared_ptr<const IPriceToInstrumentMapper> mapper,
                                                   const CInstrumentStateCollection* states) noexcept
    : m_mapper(std::move(mapper)), m_states(states)
{
}

bool CAuctionObstructionCheck::IsActionObstructedByAuction(CoreActionTypes::CBaseAction& action) const
{
    if (!m_states || !m_states->AnyAuctionInProgress())
        return false;
    if (!IsObstructableAction(action))
        return false;
    CInstrumentsInvolvedCollector collector(m_mapper);
    action.Accept(collector);
    if (collector.HasUnknownInstruments())
        return true;
    for (const CInstLocator& instrument : collector.GetInstruments())
        if (m_states->IsAuctionInProgress(instrument))
            return true;
    return false;
}
