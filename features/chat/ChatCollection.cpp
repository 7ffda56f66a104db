#include "features/chat/ChatCollection.h"

#include "features/chat/ChatSession.h"
#include "packages/ActiveChatUserRecord.h"
#include "packages/Chat2Record.h"
#include "session/ClientConnectionMgr.h"
#include "session/ComsProgressPackage.h"
#include "settings/ToolsOptionsManager.h"

namespace nsChat
{
CChatCollection::CChatCollection(IChatEnvironment& environment, CToolsOptionsManager* options)
    : m_environment(environment), m_options(options)
{
}

CChatCollection::~CChatCollection() = default;

CChatSettings& CChatCollection::JoinedSettings(CToolsOptionsManager& options)
{
    auto* joined = dynamic_cast<CChatSettings*>(options.GetJoinedSettings(CToolsOptionsManager::ChatSettings));
    if (joined)
        return *joined;
    try
    {
        options.JoinSettings(CToolsOptionsManager::ChatSettings, std::make_unique<CChatSettings>());
    }
    catch (const CChatSettings::XConversion&)
    {
        // The stored record was unreadable and is dropped: the defaults join
        // instead.
        options.JoinSettings(CToolsOptionsManager::ChatSettings, std::make_unique<CChatSettings>());
    }
    return dynamic_cast<CChatSettings&>(*options.GetJoinedSettings(CToolsOptionsManager::ChatSettings));
}

CChatSettings& CChatCollection::GetSettings()
{
    if (m_settings)
        return *m_settings;
    if (m_options)
        m_settings = &JoinedSettings(*m_options);
    else
    {
        m_ownSettings = std::make_unique<CChatSettings>();
        m_settings = m_ownSettings.get();
    }
    return *m_settings;
}

void CChatCollection::Add(CChatSession& session)
{
    const int32_t id = session.GetConnectorId().Get();
    if (id <= 0)
        throw XInvalidSession();
    const auto found = m_sessions.find(id);
    if (found != m_sessions.end() && found->second && found->second != &session)
        throw XSessionExists();
    m_sessions[id] = &session;
}

void CChatCollection::Remove(CChatSession& session)
{
    m_sessions.erase(session.GetConnectorId().Get());
}

CChatSession* CChatCollection::Find(int32_t sessionId) const
{
    const auto found = m_sessions.find(sessionId);
    return found == m_sessions.end() ? nullptr : found->second;
}

bool CChatCollection::OnPackage(const CorePackageTypes::CPackage& package)
{
    CChatSession* session = Find(static_cast<int32_t>(package.GetOwnerWord()));
    if (!session)
        return false;
    if (package.GetFamily() == 3 && package.GetTypeId() == 28)
    {
        if (const auto* message = dynamic_cast<const CChat2Record*>(&package))
            return session->OnChatMessage(*message);
        return false;
    }
    if (package.GetFamily() == 3 && package.GetTypeId() == 32)
        return true;
    if (package.GetFamily() == 2 && package.GetTypeId() == 5)
    {
        if (const auto* user = dynamic_cast<const CActiveChatUserRecord*>(&package))
            return session->OnChatUser(*user);
        return false;
    }
    return false;
}

bool CChatCollection::OnClientPackage(const CorePackageTypes::CPackage& package)
{
    if (package.GetFamily() != 6 || package.GetTypeId() != CComsProgressPackage::kTypeId)
        return false;
    return OnConnectionProgress(package);
}

bool CChatCollection::OnConnectionProgress(const CorePackageTypes::CPackage& package)
{
    const auto* progress = dynamic_cast<const CComsProgressPackage*>(&package);
    CChatSession* session = Find(static_cast<int32_t>(package.GetOwnerWord()));
    if (!progress || !session)
        return false;
    switch (progress->GetProgressCode())
    {
    case CComsProgressPackage::LoggedIn: session->Logon(); break;
    case CComsProgressPackage::ConnectionLost:
    case CComsProgressPackage::ConnectorStopped: session->RefreshRoomWindows(); break;
    default: break;
    }
    return true;
}

bool CChatCollection::OpenRoom(int32_t sessionId, const CChatRoomRecord& room)
{
    CChatSession* session = Find(sessionId);
    return session && session->OpenRoom(room);
}

bool CChatCollection::GetAllChatRooms(RoomMap& rooms)
{
    bool answered = false;
    const std::map<int32_t, CChatSession*> sessions = m_sessions;
    for (const auto& [id, session] : sessions)
    {
        if (!session)
            continue;
        auto list = std::make_unique<std::list<CChatRoomRecord>>();
        try
        {
            if (!session->GetAllChatRooms(*list))
                continue;
        }
        catch (const ClientConnection::XBadConnector&)
        {
            continue;
        }
        rooms[id] = std::move(list);
        answered = true;
    }
    return answered;
}
}
