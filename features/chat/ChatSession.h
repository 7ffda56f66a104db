#pragma once
// A chat session: the server session of an account's chat connection (its
// id the account's connector id with bit 30 set), registered with the chat
// registry while it lives. It logs on once the connection reports its login
// (push subscription, users), routes pushed messages and presence changes to
// its room windows, and sends the chat's requests: each a named command or
// package sent as a query that waits up to 120000 ms. A logon that fails
// ends the chat connection, never the account's trading session. Once
// retired it sends nothing: every request answers false.
//
// Window thread only.

#include "features/chat/ChatRoomDlgMgr.h"
#include "packages/ActiveChatUserRecord.h"
#include "packages/Chat2Record.h"
#include "packages/Chat2RecordSearch.h"
#include "packages/ChatRoomRecord.h"
#include "session/ServerSession.h"

#include <cstdint>
#include <list>
#include <memory>

class CClientCore;
namespace Accounts
{
class IWaitWindow;
}

namespace nsChat
{
class CChatCollection;
class IChatEnvironment;

class CChatSession : public Zentry::ServerConnection::CServerSession
{
public:
    static constexpr uint32_t kQueryTimeout = 120000;
    // Messages are sent as queries from this server version on (8.5.0.4).
    static constexpr uint32_t kQueriedMessagesVersion = 0x08050004;
    static constexpr uint32_t kChatServerText = 24505;

    CChatSession(Zentry::ServerConnection::IServerSessionAccount& account, CChatCollection& registry,
                 ClientConnection::IClientConnectionMgr& connectionMgr, CClientPackageStorage& store);
    // On the client core's connection manager and store, with the core's chat
    // registry.
    CChatSession(Zentry::ServerConnection::IServerSessionAccount& account, CClientCore& core);
    ~CChatSession() override;

    bool OnChatMessage(const CChat2Record& message);
    bool OnChatUser(const CActiveChatUserRecord& user);
    void RefreshRoomWindows();
    bool OpenRoom(const CChatRoomRecord& room);
    bool SendChatMessage(std::unique_ptr<CChat2Record> message);
    bool JoinChatRoom(int32_t roomId);
    bool LeaveChatRoom(int32_t roomId);
    bool GetAllUsers(CUserReg& users);
    bool GetChatRoomUsers(int32_t roomId, CUserReg& users);
    bool GetAllChatRooms(std::list<CChatRoomRecord>& rooms);
    bool SearchMessages(const CChat2RecordSearch& search, std::list<CChat2Record>& messages);
    bool Logon();

    CChatRoomDlgMgr& GetRoomManager() noexcept { return m_manager; }
    CChatCollection& GetRegistry() noexcept { return m_registry; }
    IChatEnvironment& GetEnvironment();
    // The server's version word from the login response; 0 without one.
    uint32_t GetServerVersion() const;

protected:
    // The room windows close and the session leaves the registry.
    void OnRetire() override;

private:
    bool RunCommand(const wchar_t* command, int32_t roomId);
    bool LoadUsers(Accounts::IWaitWindow* wait);
    void OnLoggedOn();
    // A failed logon ends the chat connection only: the account and its
    // trading session stay. It is posted to run after the package being
    // handled, for the session of this id if one is still registered then.
    void PostChatDisconnect();

    CChatCollection& m_registry;
    CChatRoomDlgMgr m_manager;
};
}
