#include "features/chat/ChatModule.h"

#include "app/accounts/AccountUserInterface.h"
#include "app/accounts/ChangePasswordDlg.h"
#include "app/shell/ModuleExtensions.h"
#include "app/shell/ModuleServices.h"
#include "app/shell/ZentryModule.h"
#include "features/chat/ChatCollection.h"
#include "features/chat/ChatOptionPropertyPage.h"
#include "features/chat/ChatRoomDlg.h"
#include "features/chat/ChatRoomSelectDlg.h"
#include "features/chat/ChatSession.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"
#include "session/ClientCore.h"
#include "session/ClientPasswordChange.h"
#include "session/OrdoCollection.h"
#include "session/ServerSessionAccount.h"
#include "settings/ConfigurationFolder.h"
#include "settings/SoundOptionPropertyPage.h"
#include "settings/SoundSettings.h"
#include "settings/ToolsOptionsDialog.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"

#include <QApplication>

#include <optional>
#include "session/ClientConnectionMgr.h"

namespace nsChat
{
namespace
{
constexpr uint32_t kChatWaitIcon = 128;
constexpr uint32_t kChatWaitTemplate = 10115;

// The password change of a chat connection: the new password goes into the
// chat account's credentials.
class CChatPasswordChange : public CLocalPasswordChange
{
public:
    explicit CChatPasswordChange(CChatSession& session)
        : CLocalPasswordChange(session.GetConnectionMgr(), session.GetConnectorId()), m_session(session)
    {
    }
    void OnChanged(const std::wstring& newPassword) override
    {
        m_session.GetAccount().SetPassword(newPassword);
        m_session.GetAccount().ApplyCredentials(m_session.GetConnectionMgr(), m_session.GetConnectorId());
        m_session.ClearPasswordChangeDemanded();
    }

private:
    CChatSession& m_session;
};

class CProgramChatEnvironment : public IChatEnvironment
{
public:
    CDelayedActionMgr& GetDelayedActions() override { return *CModuleServices::Instance().delayedActions; }
    void PlayNewMessageSound() override { PlaySoundEvent(SoundNewChatMessage); }
    void EnsureNewMessageSound() override
    {
        Zentry::Sounds::CSoundSettings& sounds = Zentry::Sounds::GetSoundSettings();
        if (!sounds.IsEventSet(SoundNewChatMessage))
            sounds.SetEventSound(SoundNewChatMessage, GetSoundMediaFolder() + L"chimes.wav");
    }
    std::unique_ptr<Accounts::IWaitWindow> CreateWaitWindow(const std::wstring& message,
                                                            const std::wstring& caption) override
    {
        Accounts::IAccountUserInterface* ui = GetModuleParts().accountUserInterface;
        return ui ? ui->CreateWaitWindow(message, caption, kChatWaitIcon, kChatWaitTemplate, nullptr) : nullptr;
    }
    bool RunChangePassword(CChatSession& session, void* owner) override
    {
        CChatPasswordChange change(session);
        CChangePasswordDlg dialog(static_cast<QWidget*>(owner), change, std::wstring(), true);
        return dialog.DoModal() == gui::IDOK;
    }
    Zentry::ServerConnection::COrdoSession* GetFirstTradingSession() override
    {
        const auto& sessions = CModuleServices::Instance().GetSessionCollection().GetSessions();
        for (const auto& [id, session] : sessions)
            if (session)
                return session;
        return nullptr;
    }
    IChatRoomWindow* MakeRoomWindow(CChatRoomDlgMgr& manager, CChatSettings& settings,
                                    const CChat2RecordSearch& search, const CChatRoomRecord& room) override
    {
        return new CChatRoomDlg(CModuleServices::Instance().windowMarshaller, manager, settings, search, room);
    }
    QWidget* GetMainWindow() override
    {
        // In single-frame mode the workspace's one frame, which every tool
        // window of the program belongs to.
        CZentryModule* module = CZentryModule::Get();
        return module ? module->GetOwnerWindow() : nullptr;
    }
};
}

IChatEnvironment& CChatModule::GetProgramEnvironment()
{
    static CProgramChatEnvironment environment;
    return environment;
}

void CChatModule::JoinChatRoom(CChatCollection& registry, QWidget* parent)
{
    CChatCollection::RoomMap rooms;
    if (!registry.GetAllChatRooms(rooms) || rooms.empty())
    {
        platform::MessageBox(kNotConnectedText, platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONERROR, parent);
        return;
    }
    const auto& [sessionId, list] = *rooms.begin();
    if (rooms.size() == 1 && list && list->size() == 1)
    {
        registry.OpenRoom(sessionId, list->front());
        return;
    }
    int32_t chosenSession = 0;
    std::optional<CChatRoomRecord> chosenRoom;
    {
        // The chooser is gone before the room's window opens.
        CChatRoomSelectDlg chooser(registry, rooms, parent);
        if (chooser.DoModal() != gui::IDOK)
            return;
        chosenSession = chooser.GetSessionId();
        chosenRoom.emplace(chooser.GetRoom());
    }
    registry.OpenRoom(chosenSession, *chosenRoom);
}

bool CChatModule::ReopenChatRoom(CChatCollection& registry, const std::wstring& persistName)
{
    const size_t separator = persistName.find(GetPersistKeySeparator());
    if (separator == std::wstring::npos)
        return false;
    const std::wstring name = persistName.substr(separator + 1);
    CChatCollection::RoomMap rooms;
    if (!registry.GetAllChatRooms(rooms))
        return false;
    for (const auto& [sessionId, list] : rooms)
        for (const CChatRoomRecord& room : list ? *list : std::list<CChatRoomRecord>())
            if (platform::EqualIgnoringCase(room.GetName(), name))
                return registry.OpenRoom(sessionId, room);
    return false;
}

void CChatModule::Install(CModuleParts& parts)
{
    parts.makeChatCollection = [](CClientPackageStorage&) -> std::unique_ptr<IChatCollection> {
        return std::make_unique<CChatCollection>(
            GetProgramEnvironment(),
            &CToolsOptionsManager::Instance(GetConfigurationFolder().c_str(), GetProgramDefaultsFolder().c_str()));
    };
    CToolsOptionsDialog::SetPageFactory(
        CToolsOptionsManager::Chat, [](CToolsOptionsManager& options) -> std::unique_ptr<COptionPropertyPage> {
            return std::make_unique<CChatOptionPropertyPage>(CChatCollection::JoinedSettings(options));
        });
    parts.makeChatSession = [](Zentry::ServerConnection::IServerSessionAccount& account, CClientCore& core)
        -> std::unique_ptr<Zentry::ServerConnection::CServerSession> {
        return std::make_unique<CChatSession>(account, core);
    };
    parts.joinChatRoom = [](CZentryModule& module, QWidget* parent) {
        CClientCore* core = module.GetClientCore();
        if (auto* registry = core ? dynamic_cast<CChatCollection*>(&core->GetChatCollection()) : nullptr)
            JoinChatRoom(*registry, parent);
    };
    parts.reopenWindow[L"ChatRoomDlg"] = [](CZentryModule& module, const std::wstring& persistName) {
        CClientCore* core = module.GetClientCore();
        if (auto* registry = core ? dynamic_cast<CChatCollection*>(&core->GetChatCollection()) : nullptr)
            ReopenChatRoom(*registry, persistName);
    };
}
}
