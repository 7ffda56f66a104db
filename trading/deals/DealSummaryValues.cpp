#include "trading/deals/DealSummaryValues.h"

#include "session/InstrumentSummary.h"
#include "session/OrdoSession.h"

std::shared_ptr<const IDealSummaryValues> CDealSummaryValues::FromSession(Zentry::ServerConnection::COrdoSession& session,
                                                                          const CInstLocator& locator)
{
    const Zentry::ServerConnection::IInstrumentSummary* entry = session.FindInstrumentSummary(locator);
    std::unique_ptr<CDealSummary> summary = entry ? entry->CopyCurrentSummary() : nullptr;
    return summary ? std::make_shared<CDealSummaryValues>(std::move(*summary)) : nullptr;
}
