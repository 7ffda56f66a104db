#include "trading/deals/SessionManualDealAnswers.h"

#include <list>

#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/deals/ZentryManualDealAccessibility.h"

namespace
{
using namespace CommonManualDealUtils;

eManualDealAction AskSpreadAction(const CManualDealAccessibility& accessibility, const CInstLocator& locator)
{
    return GetSpreadManualDealAction(accessibility, locator);
}

template <typename Use> auto WithAccessibility(const Zentry::ServerConnection::COrdoSession& session, Use use)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const Zentry::CZentryManualDealAccessibility accessibility(
        database.GetPermissions(), database.GetInstrumentProperties().GetOwnTree(), database);
    return use(accessibility);
}

int32_t BestAction(const Zentry::ServerConnection::COrdoSession& session, const std::vector<CInstLocator>& instruments,
                   const CManualDealQuestion& question)
{
    const std::list<CInstLocator> list(instruments.begin(), instruments.end());
    return WithAccessibility(session, [&](const CManualDealAccessibility& accessibility) {
        return static_cast<int32_t>(GetBestManualDealAction(accessibility, list, question));
    });
}

void Keep(const Zentry::ServerConnection::COrdoSession& session, std::vector<CInstLocator>& instruments,
          const CManualDealQuestion& question)
{
    std::list<CInstLocator> list(instruments.begin(), instruments.end());
    WithAccessibility(session, [&](const CManualDealAccessibility& accessibility) {
        KeepManualDealable(accessibility, list, question);
        return 0;
    });
    instruments.assign(list.begin(), list.end());
}
}

int32_t CSessionManualDealAnswers::GetDealAction(const Zentry::ServerConnection::COrdoSession& session,
                                                 const std::vector<CInstLocator>& instruments) const
{
    return BestAction(session, instruments, &AskAction);
}

int32_t CSessionManualDealAnswers::GetSpreadDealAction(const Zentry::ServerConnection::COrdoSession& session,
                                                       const std::vector<CInstLocator>& instruments) const
{
    return BestAction(session, instruments, &AskSpreadAction);
}

void CSessionManualDealAnswers::KeepDealable(const Zentry::ServerConnection::COrdoSession& session,
                                             std::vector<CInstLocator>& instruments) const
{
    Keep(session, instruments, &AskAction);
}

void CSessionManualDealAnswers::KeepSpreadDealable(const Zentry::ServerConnection::COrdoSession& session,
                                                   std::vector<CInstLocator>& instruments) const
{
    Keep(session, instruments, &AskSpreadAction);
}
