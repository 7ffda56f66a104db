#pragma once
// Deletes each price it is applied to: collects one price delete action per
// price and sends them all, when executed, in one "Zentry: Order Book"
// package. Copies share the collected actions. A functor whose session went
// (its account disconnected, say while a dialog ran) collects and sends
// nothing. Window thread only.

#include "actions/MultiActionResults.h"
#include "session/SessionHandle.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <memory>
#include <vector>

class CPriceDelAction;
class CZQRecord;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CDeletePriceFunctor
{
public:
    using CResultsPtr = boost::intrusive_ptr<CMultiActionResults>;

    explicit CDeletePriceFunctor(Zentry::ServerConnection::COrdoSession& session);

    // Collects the delete of the price: instructed by the logged-on user for
    // the user's company, or for a broker user on behalf of the price's
    // trader and company; reason 57007 (cancelled).
    void operator()(const CZQRecord& record);
    // Sends the collected deletes; results, report and owner as for the
    // update functors.
    void Execute(CResultsPtr& results, bool report, void* owner);

    const std::vector<std::shared_ptr<CPriceDelAction>>& GetActions() const noexcept { return *m_actions; }

private:
    Zentry::ServerConnection::COrdoSessionHandle m_session;
    std::shared_ptr<std::vector<std::shared_ptr<CPriceDelAction>>> m_actions;
};
