#include "features/chat/ChatSession.h"

#include "app/accounts/AccountUserInterface.h"
#include "features/chat/ChatCollection.h"
#include "features/chat/ChatEnvironment.h"
#include "features/chat/ChatRoomWindow.h"
#include "packages/NetPackageBundle.h"
#include "packages/TSCommand.h"
#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientCore.h"
#include "session/ClientPackageStorage.h"
#include "session/ComsProgressPackage.h"
#include "session/PureORDOQuery.h"
#include "session/ServerSessionAccount.h"
#include "session/SingleQueryTemplate.h"
#include "session/TSQueryTemplate.h"
#include "session/ZentryFunCallPackage.h"

#include <boost/format.hpp>

namespace
{
using CorePackageTypes::AdoptPackage;

std::wstring ChatResourceText(uint32_t id)
{
    std::wstring text;
    const auto package = platform::GetResourcePackage();
    if (!package || !package->LoadString(id, text))
        text.clear();
    return text;
}

// A message posted without waiting: the query and its package live until
// the connection manager reports the outcome, then go.
class CPostedChatMessage : public ClientConnection::CQueryObserver
{
public:
    explicit CPostedChatMessage(std::unique_ptr<CChat2Record> message)
        : m_message(AdoptPackage(message.release())), m_query(nsChat::CChatSession::kQueryTimeout)
    {
        m_query.SetPackage(m_message.get());
    }
    CClientConnectionFunctor& GetQuery() noexcept { return m_query; }
    void OnQuerySucceeded(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        delete this;
    }
    void OnQueryFailed(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        delete this;
    }

private:
    CorePackageTypes::CPackagePtr m_message;
    CPureORDOQuery m_query;
};

// The bundle a single query answered, when it is empty or of the kind.
template <typename Record>
const CNetPackageBundle* BundleOf(CSingleQueryTemplate<CNetPackageBundle>& query)
{
    const CNetPackageBundle* bundle = query.GetResult();
    if (!bundle)
        return nullptr;
    if (!bundle->GetPackages().empty() && !dynamic_cast<const Record*>(bundle->GetPackages().front().get()))
        return nullptr;
    return bundle;
}
}

namespace nsChat
{
CChatSession::CChatSession(Zentry::ServerConnection::IServerSessionAccount& account, CChatCollection& registry,
                           ClientConnection::IClientConnectionMgr& connectionMgr, CClientPackageStorage& store)
    : CServerSession(account, CSessionLocator(account.GetId() | kChatConnectorBit), connectionMgr, store),
      m_registry(registry), m_manager(*this, registry.GetSettings(), registry.GetOptions())
{
    m_registry.Add(*this);
}

CChatSession::CChatSession(Zentry::ServerConnection::IServerSessionAccount& account, CClientCore& core)
    : CChatSession(account, dynamic_cast<CChatCollection&>(core.GetChatCollection()), core.GetConnectionMgr(),
                   core.GetPackageStore())
{
}

CChatSession::~CChatSession()
{
    Retire();
}

void CChatSession::OnRetire()
{
    m_manager.Close();
    m_registry.Remove(*this);
}

IChatEnvironment& CChatSession::GetEnvironment()
{
    return m_registry.GetEnvironment();
}

uint32_t CChatSession::GetServerVersion() const
{
    const auto& response = GetLoginInformation();
    return response ? response->GetServerVersion().word : 0;
}

bool CChatSession::OnChatMessage(const CChat2Record& message)
{
    bool accepted = false;
    const std::list<IChatRoomWindow*> windows = m_manager.GetWindows();
    for (IChatRoomWindow* window : windows)
    {
        if (window->Matches(message))
        {
            window->OnChatMessage(message);
            accepted = true;
        }
    }
    if (accepted)
        GetEnvironment().PlayNewMessageSound();
    m_manager.Schedule(message.GetMessageId(), CallbackNewToRecent, CChatRoomDlgMgr::kNewToRecentMs);
    return true;
}

bool CChatSession::OnChatUser(const CActiveChatUserRecord& user)
{
    IChatRoomWindow* room = nullptr;
    for (IChatRoomWindow* window : m_manager.GetWindows())
        if (window->GetRoomId() == user.GetRoomId())
        {
            room = window;
            break;
        }
    switch (user.GetEventCode())
    {
    case CActiveChatUserRecord::EventEnteredRoom:
        if (room && !room->GetUserReg().Contains(user.GetUserId()))
            room->AddRoomUser(user);
        if (!m_manager.GetUserReg().Contains(user.GetUserId()))
            m_manager.GetUserReg().Add(user, nullptr);
        break;
    case CActiveChatUserRecord::EventLeftRoom:
        if (room)
            room->RemoveRoomUser(user);
        break;
    default: break;
    }
    return true;
}

void CChatSession::RefreshRoomWindows()
{
    if (m_manager.IsClosing())
        return;
    const std::list<IChatRoomWindow*> windows = m_manager.GetWindows();
    for (IChatRoomWindow* window : windows)
        window->MarkDisconnected();
}

bool CChatSession::OpenRoom(const CChatRoomRecord& room)
{
    CChat2RecordSearch search;
    return m_manager.OpenRoomWindow(room.GetRoomId(), search, room);
}

bool CChatSession::SendChatMessage(std::unique_ptr<CChat2Record> message)
{
    if (!message || IsRetired())
        return false;
    if (GetLoginInformation() && GetServerVersion() >= kQueriedMessagesVersion)
    {
        CorePackageTypes::CPackagePtr package = AdoptPackage(message.release());
        CPureORDOQuery query(kQueryTimeout);
        query.SetPackage(package.get());
        return GetQuerier().Query(GetConnectorId(), query) && query.Succeeded();
    }
    auto* posted = new CPostedChatMessage(std::move(message));
    // A refused post has already told (and deleted) its observer.
    return GetQuerier().QueryAsync(GetConnectorId(), posted->GetQuery(), posted);
}

bool CChatSession::RunCommand(const wchar_t* command, int32_t roomId)
{
    if (IsRetired())
        return false;
    auto package = AdoptPackage(new CorePackageTypes::CTSCommand(command));
    package->IntegerArgs[0] = roomId;
    CPureORDOQuery query(kQueryTimeout);
    query.SetPackage(package.get());
    return GetQuerier().Query(GetConnectorId(), query) && query.Succeeded();
}

bool CChatSession::JoinChatRoom(int32_t roomId)
{
    return RunCommand(L"JOIN CHATROOM", roomId);
}

bool CChatSession::LeaveChatRoom(int32_t roomId)
{
    return RunCommand(L"LEAVE CHATROOM", roomId);
}

namespace
{
bool FillChatUsers(ClientConnection::IServerQuerier& manager, CSessionLocator connector,
                   CorePackageTypes::CTSCommand& command, CUserReg& users)
{
    CSingleQueryTemplate<CNetPackageBundle> query(CChatSession::kQueryTimeout);
    query.SetPackage(&command);
    if (!manager.Query(connector, query) || !query.Succeeded())
        return false;
    const CNetPackageBundle* bundle = BundleOf<CActiveChatUserRecord>(query);
    if (!bundle)
        return false;
    users.Clear();
    for (const auto& package : bundle->GetPackages())
        if (const auto* user = dynamic_cast<const CActiveChatUserRecord*>(package.get()))
            users.Add(*user, nullptr);
    return true;
}
}

bool CChatSession::GetAllUsers(CUserReg& users)
{
    if (IsRetired())
        return false;
    auto command = AdoptPackage(new CorePackageTypes::CTSCommand(L"GET ALL USERS"));
    return FillChatUsers(GetQuerier(), GetConnectorId(), *command, users);
}

bool CChatSession::GetChatRoomUsers(int32_t roomId, CUserReg& users)
{
    if (IsRetired())
        return false;
    auto command = AdoptPackage(new CorePackageTypes::CTSCommand(L"GET CHATROOM USERS"));
    command->IntegerArgs[0] = roomId;
    return FillChatUsers(GetQuerier(), GetConnectorId(), *command, users);
}

bool CChatSession::GetAllChatRooms(std::list<CChatRoomRecord>& rooms)
{
    if (IsRetired())
        return false;
    auto command = AdoptPackage(new CorePackageTypes::CTSCommand(L"GET ALL CHATROOMS"));
    CTSQueryTemplate<CorePackageTypes::CNetPackage> query(kQueryTimeout);
    query.SetPackage(command.get());
    if (!GetQuerier().Query(GetConnectorId(), query) || !query.Succeeded())
        return false;
    for (const auto& result : query.GetResults())
        if (const auto* room = dynamic_cast<const CChatRoomRecord*>(result.get()))
            rooms.push_back(*room);
    return true;
}

bool CChatSession::SearchMessages(const CChat2RecordSearch& search, std::list<CChat2Record>& messages)
{
    if (IsRetired())
        return false;
    CorePackageTypes::CPackagePtr package = search.Clone();
    CSingleQueryTemplate<CNetPackageBundle> query(kQueryTimeout);
    query.SetPackage(package.get());
    if (!GetQuerier().Query(GetConnectorId(), query) || !query.Succeeded())
        return false;
    const CNetPackageBundle* bundle = BundleOf<CChat2Record>(query);
    if (!bundle)
        return false;
    for (const auto& result : bundle->GetPackages())
        if (const auto* message = dynamic_cast<const CChat2Record*>(result.get()))
            messages.push_back(*message);
    return true;
}

bool CChatSession::LoadUsers(Accounts::IWaitWindow* wait)
{
    RefreshDescription();
    if (wait)
        wait->SetMessage((boost::wformat(L"Retrieving data for %1% (%2% on %3%)...") % GetAccount().GetName() %
                          ChatResourceText(kChatServerText) % GetDescription())
                             .str());
    if (IsPasswordChangeDemanded())
    {
        platform::MessageBox(L"Your password has expired or been reset and must be changed before you can log in.",
                             L"Information", platform::MB_OK | platform::MB_ICONINFORMATION,
                             wait ? wait->GetWindow() : nullptr);
        // The account may have disconnected while the box was up.
        if (IsRetired() || !GetEnvironment().RunChangePassword(*this, wait ? wait->GetWindow() : nullptr))
            return false;
    }
    // The users are loaded, and the step succeeds whatever the load
    // returned: the rooms work without the user list.
    GetAllUsers(m_manager.GetUserReg());
    return true;
}

bool CChatSession::Logon()
{
    if (IsRetired())
        return false;
    std::unique_ptr<Accounts::IWaitWindow> wait = GetEnvironment().CreateWaitWindow(L"Connecting...", L"Please wait...");
    bool done = false;
    try
    {
        // What the login brought (a demanded password change among it) is
        // taken here, on the window thread, also after a connect that the
        // account's reconnect thread made.
        TakeLogin();
        GetConnectionMgr().SetReconnectInterval(GetConnectorId(), -1);
        // The subscription's answer does not decide the logon.
        GetConnectionMgr().Subscribe(GetConnectorId());
        done = LoadUsers(wait.get());
    }
    catch (const ClientConnection::XBadConnector&)
    {
        done = false;
    }
    if (done)
        OnLoggedOn();
    else if (!IsRetired())
        PostChatDisconnect();
    if (wait)
        wait->DestroyWindow();
    return done;
}

void CChatSession::OnLoggedOn()
{
    GetPackageStore().Store(AdoptPackage(new CComsProgressPackage(
        static_cast<uint32_t>(GetConnectorId().Get()), CComsProgressPackage::SessionStarted)));
    GetConnectionMgr().SetReconnectInterval(GetConnectorId(), GetAccount().GetReconnectIntervalMs());
    m_manager.RefreshRooms();
}

void CChatSession::PostChatDisconnect()
{
    const int32_t id = GetConnectorId().Get();
    CChatCollection* registry = &m_registry;
    GetPackageStore().Store(AdoptPackage(new CZentryFunCallPackage([registry, id] {
        if (CChatSession* session = registry->Find(id))
        {
            session->Disconnect();
            session->RefreshRoomWindows();
        }
    })));
}
}
