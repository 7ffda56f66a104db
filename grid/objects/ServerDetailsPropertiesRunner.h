#pragma once
// The properties dialog of a server-details object as the program runs it:
// the session chooser over the connected sessions and the field list pane
// over a copy of the object's fields, with the fields the chosen session
// offers. After OK the account and the fields chosen go back to the object,
// which builds its replacement; Cancel changes nothing.

#include "grid/interests/ServerDetailsInterest.h"

class CServerDetailsPropertiesRunner : public IServerDetailsPropertiesRunner
{
public:
    bool Run(Zentry::ServerConnection::COrdoCollection* sessions, const CInterestFieldList& catalogue,
             const CInterestFieldList& current, int32_t preselectedAccount, void* parent, int32_t& accountId,
             CInterestFieldList& chosen) override;
};
