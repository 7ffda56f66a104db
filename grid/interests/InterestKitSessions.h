#pragma once
// The interest context's sessions as the kit's dialogs read them: one entry
// per trading-server session of the context's collection, in ascending
// account id, with its account's name and its trading database's companies,
// users, published server fields and instruments. The entries are made
// afresh on every listing; a pointer from FindSession or GetSessions lives
// until the next call. Window thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "ui/KitSessions.h"

namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CInterestKitSessions : public IKitSessionMap
{
public:
    // sessions may be null (no session at all).
    explicit CInterestKitSessions(Zentry::ServerConnection::COrdoCollection* sessions) : m_sessions(sessions) {}
    ~CInterestKitSessions() override;

    SessionMap GetSessions() const override;
    IKitSession* FindSession(int32_t accountId) const override;

private:
    IKitSession* Entry(int32_t accountId, Zentry::ServerConnection::COrdoSession& session) const;

    Zentry::ServerConnection::COrdoCollection* m_sessions;
    mutable std::map<int32_t, std::unique_ptr<IKitSession>> m_entries;
};
