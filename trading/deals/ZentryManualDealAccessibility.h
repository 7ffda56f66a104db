#pragma once
// The client's manual-deal accessibility: the instrument's state is asked of
// the session's trading database (false for an instrument without a state).

#include "trading/deals/ManualDealAccessibility.h"

class CClientTradingDB;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

namespace Zentry
{
class CZentryManualDealAccessibility : public CommonManualDealUtils::CManualDealAccessibility
{
public:
    CZentryManualDealAccessibility(const ICheckPermissions& permissions, const CInstrumentPropertiesTree& properties,
                                   const CClientTradingDB& database) noexcept
        : CManualDealAccessibility(permissions, properties), m_database(database)
    {
    }

    bool InstrumentStateAllows(const CInstLocator& instrument, uint32_t mask) const override;

private:
    const CClientTradingDB& m_database;
};

// The answer for an instrument of the session, from its permissions, its own
// instrument properties and its instrument states: what the session's
// "Add Deal" menu item asks of the windows' side.
CommonManualDealUtils::eManualDealAction GetManualDealAccess(const ServerConnection::COrdoSession& session,
                                                             const CInstLocator& instrument);
}
