#pragma once
// A chat server played by the scripted trading server: it knows rooms, users
// (and who is in which room) and messages, and answers the chat's requests
// from them: "GET ALL CHATROOMS" with every room, "GET ALL USERS" and "GET
// CHATROOM USERS" with a bundle of users, a message search with a bundle of
// the messages it matches, "JOIN CHATROOM" and "LEAVE CHATROOM" and a sent
// message with "executed ok". A test scripts refusals on the server itself
// (Script); what the client sent is in the server's records.
//
// Thread-safe: the server's connection threads ask it while the test adds
// to it.

#include "packages/ActiveChatUserRecord.h"
#include "packages/Chat2Record.h"
#include "packages/ChatRoomRecord.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace testsupport
{
class ScriptedChatPeer
{
public:
    // Registers the chat's package kinds with the server and answers for
    // it from now on.
    explicit ScriptedChatPeer(ScriptedTradingServer& server);
    ~ScriptedChatPeer();
    ScriptedChatPeer(const ScriptedChatPeer&) = delete;
    ScriptedChatPeer& operator=(const ScriptedChatPeer&) = delete;

    void AddRoom(const CChatRoomRecord& room);
    void RemoveRoom(int32_t roomId);
    // The user is in the rooms given.
    void AddUser(const CActiveChatUserRecord& user, const std::set<int32_t>& rooms = {});
    void AddMessage(const CChat2Record& message);

    // The messages the client sent, in order.
    std::vector<CChat2Record> GetSentMessages() const;

private:
    std::optional<ScriptedAnswer> Respond(const CorePackageTypes::CPackage& request);

    ScriptedTradingServer& m_server;
    mutable std::mutex m_mutex;
    std::map<int32_t, boost::intrusive_ptr<CChatRoomRecord>> m_rooms;
    std::vector<std::pair<boost::intrusive_ptr<CActiveChatUserRecord>, std::set<int32_t>>> m_users;
    std::vector<boost::intrusive_ptr<CChat2Record>> m_messages;
    std::vector<CChat2Record> m_sent;
};
}
