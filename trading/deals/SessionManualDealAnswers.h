#pragma once
// The manual-deal answers the trading objects ask, from the session's
// permissions, its own instrument properties and its instrument states.

#include "grid/objects/ManualDealAnswers.h"

class CSessionManualDealAnswers : public IManualDealAnswers
{
public:
    int32_t GetDealAction(const Zentry::ServerConnection::COrdoSession& session,
                          const std::vector<CInstLocator>& instruments) const override;
    // A list's spread answer asks each spread for its legs first.
    int32_t GetSpreadDealAction(const Zentry::ServerConnection::COrdoSession& session,
                                const std::vector<CInstLocator>& instruments) const override;
    void KeepDealable(const Zentry::ServerConnection::COrdoSession& session,
                      std::vector<CInstLocator>& instruments) const override;
    void KeepSpreadDealable(const Zentry::ServerConnection::COrdoSession& session,
                            std::vector<CInstLocator>& instruments) const override;
};
