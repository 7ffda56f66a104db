#include "tests/support/tradingserver/ScriptedChatPeer.h"

#include "packages/Chat2RecordSearch.h"
#include "packages/NetPackageBundle.h"
#include "packages/TSCommand.h"

namespace testsupport
{
namespace
{
template <typename Record> CorePackageTypes::CPackagePtr MakeChatBundle(const std::vector<const Record*>& records)
{
    auto bundle = CorePackageTypes::AdoptPackage(new CNetPackageBundle());
    bundle->SetInnerKind(Record::kFamily, Record::kTypeId);
    for (const Record* record : records)
        bundle->Add(CorePackageTypes::AdoptPackage(static_cast<CorePackageTypes::CNetPackage*>(new Record(*record))));
    return bundle;
}
}

ScriptedChatPeer::ScriptedChatPeer(ScriptedTradingServer& server) : m_server(server)
{
    CorePackageTypes::INetPackageFactory& factory = server.GetFactory();
    CorePackageTypes::RegisterPackageKind<CChat2Record>(factory);
    CorePackageTypes::RegisterPackageKind<CChat2RecordSearch>(factory);
    CorePackageTypes::RegisterPackageKind<CChatRoomRecord>(factory);
    CorePackageTypes::RegisterPackageKind<CActiveChatUserRecord>(factory);
    CorePackageTypes::RegisterPackageKind<CNetPackageBundle>(factory);
    server.SetRequestResponder(
        [this](const std::wstring&, const CorePackageTypes::CPackage& request) { return Respond(request); });
}

ScriptedChatPeer::~ScriptedChatPeer()
{
    m_server.SetRequestResponder(nullptr);
}

void ScriptedChatPeer::AddRoom(const CChatRoomRecord& room)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_rooms[room.GetRoomId()] = CorePackageTypes::AdoptPackage(new CChatRoomRecord(room));
}

void ScriptedChatPeer::RemoveRoom(int32_t roomId)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_rooms.erase(roomId);
}

void ScriptedChatPeer::AddUser(const CActiveChatUserRecord& user, const std::set<int32_t>& rooms)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_users.emplace_back(CorePackageTypes::AdoptPackage(new CActiveChatUserRecord(user)), rooms);
}

void ScriptedChatPeer::AddMessage(const CChat2Record& message)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_messages.push_back(CorePackageTypes::AdoptPackage(new CChat2Record(message)));
}

std::vector<CChat2Record> ScriptedChatPeer::GetSentMessages() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_sent;
}

std::optional<ScriptedAnswer> ScriptedChatPeer::Respond(const CorePackageTypes::CPackage& request)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ScriptedAnswer answer;
    if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(&request))
    {
        if (command->Command == L"GET ALL CHATROOMS")
        {
            for (const auto& [id, room] : m_rooms)
                answer.replies.push_back(room->Clone());
            return answer;
        }
        const bool all = command->Command == L"GET ALL USERS";
        if (all || command->Command == L"GET CHATROOM USERS")
        {
            std::vector<const CActiveChatUserRecord*> users;
            for (const auto& [user, rooms] : m_users)
                if (all || rooms.count(command->IntegerArgs[0]))
                    users.push_back(user.get());
            answer.replies.push_back(MakeChatBundle(users));
            return answer;
        }
        return std::nullopt;
    }
    if (const auto* search = dynamic_cast<const CChat2RecordSearch*>(&request))
    {
        std::vector<const CChat2Record*> found;
        for (const auto& message : m_messages)
            if (search->Matches(*message))
                found.push_back(message.get());
        answer.replies.push_back(MakeChatBundle(found));
        return answer;
    }
    if (const auto* message = dynamic_cast<const CChat2Record*>(&request))
    {
        m_sent.push_back(*message);
        return answer;
    }
    return std::nullopt;
}
}
