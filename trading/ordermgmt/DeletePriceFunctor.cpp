#include "trading/ordermgmt/DeletePriceFunctor.h"

#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "packages/OrderStateName.h"
#include "session/OrdoSession.h"
#include "trading/ordermgmt/BulkPriceCommand.h"
#include "records/ZQRecord.h"

using Zentry::ServerConnection::COrdoSession;

CDeletePriceFunctor::CDeletePriceFunctor(COrdoSession& session)
    : m_session(&session), m_actions(std::make_shared<std::vector<std::shared_ptr<CPriceDelAction>>>())
{
}

void CDeletePriceFunctor::operator()(const CZQRecord& record)
{
    const int32_t user = m_session->GetUserId();
    CActionTarget target(m_session->GetUserCompanyId(), user, user, record.GetBrokerCompanyId(), 0);
    if (m_session->IsBrokerUser())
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
    if (package->GetActions().empty() || !m_session->IsConnected())
        return;
    const BulkPriceCommand::COutcome outcome = BulkPriceCommand::Send(*m_session, package, results, report);
    if (report && (!outcome.executed || BulkPriceCommand::NeedsReport(outcome, results.get())))
        BulkPriceCommand::ReportFailures(*m_session, outcome.sent.get(), results.get(), {}, owner);
}
