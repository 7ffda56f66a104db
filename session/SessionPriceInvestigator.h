#pragma once
// The investigation window of a session's price (its fields as they are, or
// the prices that make up a generated price). The window lives in the
// trading layer, which installs its investigator into every session at
// start-up. Window thread only.

class CZQRecord;
class IMwiMarshaller;

namespace Zentry::ServerConnection
{
class COrdoSession;

class ISessionPriceInvestigator
{
public:
    virtual ~ISessionPriceInvestigator() = default;
    // Opens the window of the price over the parent, through the window
    // marshaller (null: the program's own); false when none opened, the
    // failure shown over the parent.
    virtual bool InvestigatePrice(COrdoSession& session, IMwiMarshaller* marshaller, const CZQRecord& price,
                                  void* parent) = 0;
};
}
