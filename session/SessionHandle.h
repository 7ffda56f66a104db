#pragma once
// A weak handle of a server session: it answers the session while it lives
// and null from the moment the session's destruction begins. A window, dialog
// or functor that keeps a session across a nested loop (a modal dialog, a
// synchronous query, a message box) keeps this handle and asks it again after
// the loop, so it never touches a session that went meanwhile (its account
// disconnected). A session made again for the same account is another
// session: an old handle stays empty.
//
// Window thread only, like the sessions.

#include "platform/windowing/Prompter.h"
#include "session/ServerSession.h"

#include <memory>

namespace Zentry::ServerConnection
{
class COrdoSession;

template <typename Session> class CSessionHandle
{
public:
    CSessionHandle() = default;
    // An empty handle for null.
    explicit CSessionHandle(Session* session)
        : m_lifetime(session ? session->GetLifetime() : std::weak_ptr<const void>()), m_session(session)
    {
    }
    explicit CSessionHandle(Session& session) : CSessionHandle(&session) {}

    // The session, or null once it is gone (or when there was none).
    Session* Get() const noexcept { return m_lifetime.expired() ? nullptr : m_session; }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    // Whether the handle is of this very session (alive or not).
    bool Holds(const Session* session) const noexcept { return session && session == m_session && Get(); }
    void Reset() noexcept
    {
        m_lifetime.reset();
        m_session = nullptr;
    }

private:
    std::weak_ptr<const void> m_lifetime;
    Session* m_session = nullptr;
};

// The handle of a trading-server session (the header of COrdoSession is
// needed where it is used).
using COrdoSessionHandle = CSessionHandle<COrdoSession>;

// The handle's session while it lives; else null, after telling the user in
// an error box over owner (may be null) that the account has disconnected.
// For a command that goes to the session it was built for, or nowhere.
template <typename Session> Session* GetOrTellGone(const CSessionHandle<Session>& handle, void* owner)
{
    Session* session = handle.Get();
    if (!session)
        platform::MessageBox(CServerSession::kDisconnectedText, L"", platform::MB_OK | platform::MB_ICONERROR, owner);
    return session;
}
}
