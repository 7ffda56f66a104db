// How an account of the maker's kind connects and disconnects: the settings
// of the connect, the wait window, the trading session and its login (a
// remembered password first, then up to three rounds of the login dialog),
// the chat session, and the reconnect thread that retries the chat server
// while the trading connection is up, until the chat server answers or
// refuses the login.

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTexts.h"
#include "app/accounts/AccountUserInterface.h"
#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountParts.h"
#include "app/accounts/KxAccountType.h"
#include "foundation/Exception.h"
#include "actions/MultiActionConditioner.h"
#include "platform/windowing/Prompter.h"
#include "prices/registry/PriceExpiryMaintainer.h"
#include "session/ClientCore.h"
#include "session/OrdoSession.h"
#include "settings/ConnectedPermissions.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDispatch.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <boost/format.hpp>

#include <chrono>

namespace QuintrelServers
{
using Accounts::LoadAccountText;
namespace
{
// Resource strings and resources of the connect.
constexpr uint32_t kConfirmSettingsText = 53;
constexpr uint32_t kConnectFailedText = 290;
constexpr uint32_t kNoServerEntryText = 294;
constexpr uint32_t kWaitMessageText = 303;
constexpr uint32_t kWaitCaptionText = 304;
constexpr uint32_t kWaitIcon = 128;
constexpr uint32_t kWaitTemplate = 10115;
// The login dialog's options: user name and password editable, the
// properties button, the server name read-only.
constexpr uint32_t kLoginDialogOptions = 14;
constexpr int kLoginRounds = 3;
constexpr size_t kMaxExceptionText = 1024;

// The session's start progress, shown in the wait window.
class CWaitProgress : public Zentry::ServerConnection::ISessionProgress
{
public:
    explicit CWaitProgress(Accounts::IWaitWindow* window) : m_window(window) {}
    void SetText(const std::wstring& text) override
    {
        if (m_window)
            m_window->SetMessage(text);
    }

private:
    Accounts::IWaitWindow* m_window;
};

Zentry::ServerConnection::CServerSession::CServerDetails DetailsOf(const CServerEndpoint& endpoint,
                                                                   const CServerEntry& entry)
{
    Zentry::ServerConnection::CServerSession::CServerDetails details;
    details.host = endpoint.host;
    details.port = static_cast<uint16_t>(entry.GetPort());
    details.connectionType = endpoint.connectionType;
    details.keepAliveSeconds = static_cast<uint32_t>(std::max(endpoint.firstInterval, 0));
    details.extraName = endpoint.text;
    details.optionBits = endpoint.useSystemTcpProvider ? 1u : 0u;
    details.transportMode = endpoint.transportMode;
    return details;
}
}

void CKxAccount::TakeBack(const CConnectionSettings& settings)
{
    m_mainEndpoint.TakeFrom(settings);
    m_chatEndpoint.TakeFrom(settings);
    m_loginSettings.TakeFrom(settings);
}

bool CKxAccount::PrepareSettings(CConnectionSettings& settings, void* parent)
{
    settings.AddTradingServerEntries();
    settings.AddChatServerEntries();
    const CCommonConnectionDefaults& defaults = m_type.GetDefaults();
    defaults.ApplyTo(settings);
    m_loginSettings.ApplyTo(settings);
    m_mainEndpoint.ApplyTo(settings);
    m_chatEndpoint.ApplyTo(settings);
    if (m_loginSettings.HasOwnProxySettings() || defaults.hasCommonOptions)
        return true;

    settings.ImportSystemProxySettings();
    platform::MessageBox(LoadAccountText(kConfirmSettingsText), GetName(),
                         platform::MB_OK | platform::MB_ICONINFORMATION, parent);
    Accounts::IAccountUserInterface* ui = m_type.GetServices().userInterface;
    if (!ui || !ui->RunConnectionSettingsDialog(settings, parent, true))
        return false;
    SetFlags(CLoginSettings::kOwnProxySettings);
    TakeBack(settings);
    return true;
}

bool CKxAccount::Connect(void* parent, bool autoConnect)
{
    if (IsConnected())
        return true;
    const CKxAccountServices& services = m_type.GetServices();
    CConnectionSettings settings(m_name, &m_keyDirectory);
    std::unique_ptr<Accounts::IWaitWindow> waitWindow;
    bool result = false;
    m_connecting = true;
    if (PrepareSettings(settings, parent))
    {
        if (services.userInterface)
            waitWindow = services.userInterface->CreateWaitWindow(
                LoadAccountText(kWaitMessageText), LoadAccountText(kWaitCaptionText), kWaitIcon, kWaitTemplate, parent);
        bool chatResult = true;
        std::wstring message;
        try
        {
            if (!m_session)
            {
                if (!services.makeSession)
                    throw kx::_std_exception<std::exception>(L"No trading session can be made.");
                m_session = services.makeSession(*this);
                AttachExpiryMaintainer(*m_session);
            }
            if (!LogIn(settings, m_mainEndpoint, *m_session, parent, waitWindow.get()))
                Disconnect();
            else
            {
                CWaitProgress progress(waitWindow.get());
                m_session->Start(progress);
                GetFavouriteSelection(*this);
                m_session->AfterStart();
                if (services.accountList)
                    services.accountList->NotifyConnectionChanged(*this, autoConnect ? 1 : 0);
                if (m_session)
                {
                    CConnectedPermissions::Instance().Add(m_session->GetTradingDB().GetPermissions());
                    if (m_chatEnabled)
                    {
                        m_chatEndpoint.text = m_mainEndpoint.text;
                        if (!m_chatSession)
                        {
                            m_chatAccount = std::make_unique<CChatAccount>(
                                key, m_name, m_loginSettings.RememberedLogins(), m_keyDirectory,
                                m_chatEndpoint.reconnectInterval, m_loginSettings.IsUnauthenticatedServerAllowed(),
                                [this] { Disconnect(); });
                            if (services.makeChatSession)
                                m_chatSession = services.makeChatSession(*m_chatAccount);
                            else if (services.core)
                                m_chatSession = std::make_unique<Zentry::ServerConnection::CServerSession>(
                                    *m_chatAccount,
                                    CSessionLocator(key | Zentry::ServerConnection::CServerSession::kChatConnectorBit),
                                    services.core->GetConnectionMgr(), services.core->GetPackageStore());
                        }
                        // A reconnect thread left from an earlier connect may be
                        // connecting this chat session: it ends before the
                        // session is connected here.
                        StopReconnectThread();
                        chatResult = m_chatSession &&
                                     ConnectToServer(settings, m_chatEndpoint, *m_chatSession, parent,
                                                     waitWindow.get(), false);
                    }
                    // The chat's error box may have let the user disconnect
                    // the account: then the connect ends there, with no deal
                    // windows and no chat retries for an account without a
                    // session.
                    if (m_session)
                    {
                        if (services.userInterface)
                            services.userInterface->EnsureDealWindows(*this);
                        result = true;
                    }
                }
            }
        }
        catch (const std::exception& e)
        {
            std::wstring text = GetExceptionMessage(e);
            if (text.size() > kMaxExceptionText)
                text.resize(kMaxExceptionText);
            message = (boost::wformat(L"Connection on Account \"%1%\" Failed (%2%).") % m_name % text).str();
        }
        catch (...)
        {
            message = (boost::wformat(L"Connection on Account \"%1%\" Failed.") % m_name).str();
        }
        if (!message.empty())
        {
            result = false;
            Disconnect();
            platform::MessageBox(message, L"Connection Failed", platform::MB_OK | platform::MB_ICONERROR,
                                 waitWindow ? waitWindow->GetWindow() : parent);
        }
        // A negative reconnect interval means the chat is never retried; nor
        // is a login the chat server refused (its box said why): the same
        // user name and password would only be refused again.
        if (result && m_chatEnabled && !chatResult && m_chatEndpoint.reconnectInterval >= 0 && m_chatSession &&
            !m_chatSession->WasLoginRefused())
        {
            StopReconnectThread();
            if (waitWindow)
                waitWindow->DestroyWindow();
            StartReconnectThread();
        }
    }
    m_connecting = false;
    waitWindow.reset();
    if (parent && services.userInterface)
        services.userInterface->RestoreFocus(parent);
    return result;
}

void CKxAccount::AttachExpiryMaintainer(Zentry::ServerConnection::COrdoSession& session)
{
    // The general setting is read at each action, so a change in the tools
    // options applies to the next order sent.
    session.SetActionConditioner(std::make_unique<CMultiActionConditioner>(std::make_unique<CPriceExpiryMaintainer>(
        session.GetTradingDB(),
        [] { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetGoodTillDateIsAbsolute(); })));
}

bool CKxAccount::LogIn(CConnectionSettings& settings, CServerEndpoint& endpoint,
                       Zentry::ServerConnection::CServerSession& session, void* parent,
                       Accounts::IWaitWindow* waitWindow)
{
    endpoint.ApplyTo(settings);
    if (m_loginSettings.HasRememberedPassword() &&
        ConnectToServer(settings, endpoint, session, parent, waitWindow, true))
        return true;
    Accounts::IAccountUserInterface* ui = m_type.GetServices().userInterface;
    for (int round = 0; round < kLoginRounds; ++round)
    {
        if (!ui || !ui->RunLoginDialog(*this, settings, kLoginDialogOptions, parent) || !m_session)
            return false;
        TakeBack(settings);
        if (ConnectToServer(settings, endpoint, session, parent, waitWindow, false))
            return true;
    }
    return false;
}

bool CKxAccount::ConnectToServer(CConnectionSettings& settings, CServerEndpoint& endpoint,
                                 Zentry::ServerConnection::CServerSession& session, void* parent,
                                 Accounts::IWaitWindow* waitWindow, bool silent)
{
    const CServerEntry* entry = settings.FindServerEntry(endpoint.connectionType, endpoint.transportMode);
    std::wstring error;
    if (entry)
    {
        if (waitWindow)
            waitWindow->SetMessage((boost::wformat(L"Connecting to %1% (%2% on %3%:%4% - %5%)...") % m_name %
                                    entry->GetName() % endpoint.host % entry->GetPort() %
                                    GetConnectionTypeName(endpoint.transportMode))
                                       .str());
        if (m_session)
        {
            std::unique_ptr<CConnectionProxy> proxy;
            settings.CreateProxy(proxy);
            if (session.Connect(entry->GetName(), DetailsOf(endpoint, *entry), !silent, std::move(proxy), error))
                return true;
        }
        if (silent)
            return false;
    }
    else
    {
        if (silent)
            return false;
        error = LoadAccountText(kNoServerEntryText);
    }
    if (error.empty())
        error = LoadAccountText(kConnectFailedText);
    platform::MessageBox(error, L"Error Connecting", platform::MB_OK | platform::MB_ICONERROR, parent);
    return false;
}

void CKxAccount::Disconnect()
{
    // A box shown by a notice below may run a loop in which the account is
    // disconnected again: that call finds it going and leaves it to this one.
    if (!m_session || m_retiring)
        return;
    m_retiring = true;
    const CKxAccountServices& services = m_type.GetServices();
    CConnectedPermissions::Instance().Remove(m_session->GetTradingDB().GetPermissions());
    if (services.userInterface)
        services.userInterface->DestroyDealWindows(*this);
    StopReconnectThread();
    if (services.accountList)
        services.accountList->NotifyConnectionChanged(*this, 0);
    // The favourite selection is saved and leaves the account now; the
    // entry windows and the favourites editor that point into it read it
    // until no nested loop runs, as they read the session.
    std::unique_ptr<CFavouriteSelectionManager> favourites = ReleaseFavouriteSelection(*this);
    m_userCompanyLookup.reset();
    // The sessions are retired now and freed once no nested loop runs: a
    // frame that held one across a dialog or a box finds it whole but
    // refusing every send. The chat session's account copy goes after it.
    std::unique_ptr<Zentry::ServerConnection::COrdoSession> session = std::move(m_session);
    std::unique_ptr<Zentry::ServerConnection::CServerSession> chatSession = std::move(m_chatSession);
    std::unique_ptr<CChatAccount> chatAccount = std::move(m_chatAccount);
    if (services.core)
    {
        Zentry::ServerConnection::CRetiredSessions& retired = services.core->GetRetiredSessions();
        retired.Retire(std::move(session));
        retired.Retire(std::move(chatSession));
        retired.Hold(key, std::move(chatAccount));
        retired.Hold(key, std::move(favourites));
    }
    else
    {
        session.reset();
        chatSession.reset();
        chatAccount.reset();
        favourites.reset();
    }
    m_retiring = false;
}

void CKxAccount::OnRemoved(std::unique_ptr<Accounts::CAccount>& self)
{
    Disconnect();
    const CKxAccountServices& services = m_type.GetServices();
    if (services.core && services.core->GetRetiredSessions().Holds(key))
        services.core->GetRetiredSessions().Hold(key, std::move(self));
}

// The reconnect thread of the chat session.

void CKxAccount::StartReconnectThread()
{
    {
        std::lock_guard<std::mutex> guard(m_stopLock);
        m_stopSignalled = false;
    }
    // What the thread needs is taken now; afterwards it reads only the chat
    // session, which Disconnect destroys only after joining the thread. Its
    // connect goes through the connection manager only: the window thread
    // takes what the login brought as it handles the login's progress.
    auto keys = std::make_shared<CKeyDirectory>(m_keyDirectory);
    auto settings = std::make_shared<CConnectionSettings>(m_name, keys.get());
    settings->AddChatServerEntries();
    m_type.GetDefaults().ApplyTo(*settings);
    m_loginSettings.ApplyTo(*settings);
    m_chatEndpoint.ApplyTo(*settings);
    const CServerEndpoint chatEndpoint = m_chatEndpoint;
    m_reconnectThread = std::thread([this, keys, settings, chatEndpoint] {
        const CServerEntry* entry = settings->FindServerEntry(chatEndpoint.connectionType, chatEndpoint.transportMode);
        if (!entry || WaitForStop(chatEndpoint.reconnectInterval))
            return;
        while (m_chatSession)
        {
            std::unique_ptr<CConnectionProxy> proxy;
            settings->CreateProxy(proxy);
            std::wstring error;
            if (m_chatSession->ConnectConnector(entry->GetName(), DetailsOf(chatEndpoint, *entry), true,
                                                std::move(proxy), error) ||
                m_chatSession->WasLoginRefused())
                return;
            if (WaitForStop(chatEndpoint.reconnectInterval))
                return;
        }
    });
}

bool CKxAccount::WaitForStop(int32_t seconds)
{
    std::unique_lock<std::mutex> lock(m_stopLock);
    const bool signalled = m_stopSignal.wait_for(lock, std::chrono::seconds(std::max(seconds, 0)),
                                                 [this] { return m_stopSignalled; });
    // An auto-reset event: a wait that saw it clears it.
    m_stopSignalled = false;
    return signalled;
}

void CKxAccount::StopReconnectThread()
{
    if (!m_reconnectThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_stopLock);
        m_stopSignalled = true;
    }
    m_stopSignal.notify_all();
    m_reconnectThread.join();
}
}
