#pragma once
// The trading sessions as the kit's dialogs read them: the session
// collection's map from account id to session, and of each session its
// account's name, its companies, users and server-interest field
// definitions, its instrument collection and its permission checker. A view
// over the collection, made when a dialog needs it; window thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "ui/KitSessions.h"

class ICheckPermissions;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class COrdoKitSessions : public IKitSessionMap
{
public:
    explicit COrdoKitSessions(const Zentry::ServerConnection::COrdoCollection& sessions);
    // sessions may be null: no session at all.
    explicit COrdoKitSessions(const Zentry::ServerConnection::COrdoCollection* sessions);
    ~COrdoKitSessions() override;
    COrdoKitSessions(const COrdoKitSessions&) = delete;
    COrdoKitSessions& operator=(const COrdoKitSessions&) = delete;

    SessionMap GetSessions() const override;
    IKitSession* FindSession(int32_t accountId) const override;
    // The permission checker of the account's session; null without one.
    const ICheckPermissions* FindPermissions(int32_t accountId) const;

private:
    class CSession;
    // The view of a session, made on first use and kept while the session
    // object lives at that account id.
    CSession* ViewOf(int32_t accountId, Zentry::ServerConnection::COrdoSession* session) const;

    const Zentry::ServerConnection::COrdoCollection* m_sessions;
    mutable std::map<int32_t, std::unique_ptr<CSession>> m_views;
};
