#pragma once
// The sessions' price investigation in the program: the investigation
// window of the price (InvestigateSessionPrice) over the parent, through the
// marshaller given or else the core module's. Window thread only.

#include "session/SessionPriceInvestigator.h"

class CSessionPriceInvestigator : public Zentry::ServerConnection::ISessionPriceInvestigator
{
public:
    bool InvestigatePrice(Zentry::ServerConnection::COrdoSession& session, IMwiMarshaller* marshaller,
                          const CZQRecord& price, void* parent) override;
};
