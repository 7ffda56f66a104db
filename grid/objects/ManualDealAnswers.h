#pragma once
// Whether the user may enter a manual deal, or a manual spread deal, on the
// instruments of a list, as the trading objects ask it for their menus and
// deal commands: 0 not offered (the item is left out), 1 offered, 2 shown
// but not allowed now. Trading installs the answers at start-up; without
// them no manual deal is offered. Window thread only.

#include <cstdint>
#include <vector>

#include "records/InstLocator.h"

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class IManualDealAnswers
{
public:
    enum EAction : int32_t
    {
        NotOffered = 0,
        Available = 1,
        Unavailable = 2,
    };
    virtual ~IManualDealAnswers() = default;
    // The best answer over the list.
    virtual int32_t GetDealAction(const Zentry::ServerConnection::COrdoSession& session,
                                  const std::vector<CInstLocator>& instruments) const = 0;
    virtual int32_t GetSpreadDealAction(const Zentry::ServerConnection::COrdoSession& session,
                                        const std::vector<CInstLocator>& instruments) const = 0;
    // Keeps the instruments a deal (a spread deal) may be entered on now.
    virtual void KeepDealable(const Zentry::ServerConnection::COrdoSession& session,
                              std::vector<CInstLocator>& instruments) const = 0;
    virtual void KeepSpreadDealable(const Zentry::ServerConnection::COrdoSession& session,
                                    std::vector<CInstLocator>& instruments) const = 0;
};

// The installed answers (not owned; null removes them); returns those before.
const IManualDealAnswers* SetManualDealAnswers(const IManualDealAnswers* answers) noexcept;
const IManualDealAnswers* GetManualDealAnswers() noexcept;
