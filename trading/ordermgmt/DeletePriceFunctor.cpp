#include "trading/ordermgmt/DeletePriceFunctor.h"

#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "packages/OrderStateName.h"
#include "session/OrdoSession.h"
#include "trading/ordermgmt/BulkPriceCommand.h"
#include "records/ZQRecord.h"

using Zentry::ServerConnection::COrdoSession;

CDeletePriceFunctor::CDeletePriceFunctor(COrdoSession& session)
    : m_session(session), m_actions(std::make_shared<std::vector<std::shared_ptr<CPriceDelAction>>>())
{
}

void CDeletePriceFunctor::operator()(const CZQRecord& record)
{
    const COrdoSession* session = m_session.Get();
    if (!session)
        return;
    const int32_t user = session->GetUserId();
    CActionTarget target(session->GetUserCompanyId(), user, user, record.GetBrokerCompanyId(), 0);
    if (session->IsBrokerUser())
    {
        target.SetCompanyId(record.GetCompanyId());
        target.SetUserId(record.GetPriceOwnerId());
    }
    m_actions->push_back(std::make_shared<CPriceDelAction>(record.GetPriceLocator(), target, CSystemTime::Now(),
                                                           OrderTrackingTypes::OrderCancelled));
}

void CDeletePriceFunctor::Execute(CResultsPtr& results, bool report, void* owner)
{
    results.reset();
    auto package = BulkPriceCommand::MakePackage();
    for (const auto& action : *m_actions)
        package->AddAction(action->Clone());
    COrdoSession* session = m_session.Get();
    if (package->GetActions().empty() || !session || !session->IsConnected())
        return;
    const BulkPriceCommand::COutcome outcome = BulkPriceCommand::Send(*session, package, results, report);
    if (report && (!outcome.executed || BulkPriceCommand::NeedsReport(outcome, results.get())))
        BulkPriceCommand::ReportFailures(*session, outcome.sent.get(), results.get(), {}, owner);
}
