#include "trading/deals/ZentryManualDealAccessibility.h"

#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace Zentry
{
bool CZentryManualDealAccessibility::InstrumentStateAllows(const CInstLocator& instrument, uint32_t mask) const
{
    return m_database.InstrumentStateAllows(instrument, mask);
}

CommonManualDealUtils::eManualDealAction GetManualDealAccess(const ServerConnection::COrdoSession& session,
                                                             const CInstLocator& instrument)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const CZentryManualDealAccessibility accessibility(database.GetPermissions(),
                                                       database.GetInstrumentProperties().GetOwnTree(), database);
    return accessibility.GetAction(instrument);
}
}
