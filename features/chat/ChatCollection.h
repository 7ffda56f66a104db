#pragma once
// The chat session registry of the client core: the chat sessions by
// session id, and the process-wide chat settings. The core's dispatcher hands
// it every package of a chat connection, which it routes to that session.
//
// Window thread only.

#include "features/chat/ChatSettings.h"
#include "packages/ChatRoomRecord.h"
#include "session/ChatCollection.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

class CToolsOptionsManager;

namespace nsChat
{
class CChatSession;
class IChatEnvironment;

class CChatCollection : public IChatCollection
{
public:
    struct XInvalidSession
    {
    };
    struct XSessionExists
    {
    };
    using RoomMap = std::map<int32_t, std::unique_ptr<std::list<CChatRoomRecord>>>;

    // The settings are taken from the options (joined to them when they have
    // none yet); without options the registry keeps its own.
    CChatCollection(IChatEnvironment& environment, CToolsOptionsManager* options);
    ~CChatCollection() override;

    void Add(CChatSession& session);
    void Remove(CChatSession& session);
    CChatSession* Find(int32_t sessionId) const;
    const std::map<int32_t, CChatSession*>& GetSessions() const noexcept { return m_sessions; }

    bool OnPackage(const CorePackageTypes::CPackage& package);
    bool OnClientPackage(const CorePackageTypes::CPackage& package);
    bool OnConnectionProgress(const CorePackageTypes::CPackage& package);
    bool OpenRoom(int32_t sessionId, const CChatRoomRecord& room);
    bool GetAllChatRooms(RoomMap& rooms);

    // The dispatcher's side.
    bool HandlePackage(const CorePackageTypes::CPackage& package) override { return OnPackage(package); }
    bool HandleConnectionProgress(const CorePackageTypes::CPackage& package) override
    {
        return OnClientPackage(package);
    }

    CChatSettings& GetSettings();
    // The chat settings of the options, joined to them when they have none
    // (an unreadable stored record gives way to the defaults).
    static CChatSettings& JoinedSettings(CToolsOptionsManager& options);
    IChatEnvironment& GetEnvironment() noexcept { return m_environment; }
    CToolsOptionsManager* GetOptions() const noexcept { return m_options; }

private:
    std::map<int32_t, CChatSession*> m_sessions;
    IChatEnvironment& m_environment;
    CToolsOptionsManager* m_options;
    CChatSettings* m_settings = nullptr;
    std::unique_ptr<CChatSettings> m_ownSettings;
};
}
