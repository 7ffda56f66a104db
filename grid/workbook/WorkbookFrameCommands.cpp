#include "grid/workbook/WorkbookFrameCommands.h"

#include <boost/format.hpp>

#include <QAction>
#include <QMenu>
#include <QMetaObject>

#include "app/accounts/Account.h"
#include "app/shell/BaseSheet.h"
#include "app/shell/HelpWindow.h"
#include "app/shell/WorkbookServices.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryFrameContext.h"
#include "foundation/FileUtility.h"
#include "grid/workbook/FavouriteWindowsDlg.h"
#include "platform/gui/DocView.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/ConfigurationFolder.h"
#include "settings/ConnectedPermissions.h"
#include "settings/FavouritesList.h"
#include "settings/FramePersister.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"

using Zentry::ServerConnection::ISessionTradingDB;

namespace
{
CGeneralSettings& GeneralSettings()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
}
}

CWorkbookFrameCommands::CWorkbookFrameCommands(IWorkbookCommandSite& site) : m_site(site)
{
    // The workbook file and the window.
    Add(kCloseWorkbook,
        [this] { QMetaObject::invokeMethod(&m_site.GetFrameWindow(), "close", Qt::QueuedConnection); });
    Add(kSaveWorkbook, [this] { SaveWorkbook(false); });
    Add(kFrameworkFileSave, [this] { SaveWorkbook(false); });
    Add(kSaveWorkbookAs, [this] { SaveWorkbook(true); });
    Add(kReopenFromLink, [this] { ReopenFromLink(); },
        [this]
        {
            const CZentryDoc* document = m_site.GetWorkbookDocument();
            return document && !document->IsFresh();
        });
    Add(kAlwaysOnTop, [this] { ToggleAlwaysOnTop(); }, {}, [this] { return IsTopmost(); });
    for (const unsigned id : {kToolbar0, kToolbar4, kToolbar1, kToolbar2, kToolbar5, kToolbar3})
    {
        const int kind = ToolbarOfCommand(id);
        Add(
            id,
            [this, kind]
            {
                if (CZentryToolbarsManager* toolbars = m_site.GetToolbarsManager())
                    toolbars->ToggleBar(kind);
            },
            [this] { return m_site.GetToolbarsManager() != nullptr; },
            [this, kind]
            {
                const CZentryToolbarsManager* toolbars = m_site.GetToolbarsManager();
                return toolbars && toolbars->IsBarVisible(kind);
            });
    }
    Add(
        kHideAllToolbars,
        [this]
        {
            if (CZentryToolbarsManager* toolbars = m_site.GetToolbarsManager())
                toolbars->HideAllBands();
        },
        [this]
        {
            const CZentryToolbarsManager* toolbars = m_site.GetToolbarsManager();
            return toolbars && !toolbars->AreAllBandsHidden();
        });
    Add(kFavouriteWindows,
        [this]
        {
            CFavouriteWindowsDlg dialog(&m_site.GetFrameWindow(), m_site.GetFavourites());
            dialog.DoModal();
        });
    for (unsigned id = kFirstFavourite; id <= kLastFavourite; ++id)
        Add(id, [this, id] { m_site.GetFavourites().OpenByCommand(id, 0, nullptr); });
    Add(kHelp, [this] { ShowHelp(); });
    Add(kMacros, [this] { ShowMacros(); },
        [this]
        {
            const CZentryDoc* document = m_site.GetWorkbookDocument();
            return document && document->HasMacros();
        });

    // Trading windows and actions of the connected sessions.
    const auto trading = [this] { return IsTradingMode() && AreSessionsPresent(); };
    const auto present = [this] { return AreSessionsPresent(); };
    AddTradingWindow(kWithdrawDialog, EWorkbookTradingWindow::WithdrawDialog, trading);
    AddTradingWindow(kWithdrawDialog2, EWorkbookTradingWindow::WithdrawDialog, trading);
    AddSessionAction(kWithdrawAll, true, false, L"Withdraw All Error");
    AddSessionAction(kWithdraw, false, false, L"Withdraw Error");
    AddSessionAction(kDeleteAll, true, true, L"Delete All Error");
    AddSessionAction(kDelete, false, true, L"Delete Error");
    AddTradingWindow(kUserDefaults, EWorkbookTradingWindow::UserDefaults,
                     [this]
                     {
                         bool refused = false;
                         for (const CSessionFacts& session : GetSessionFacts())
                             refused = refused || !session.grants || !session.grants(kUserDefaultsRight, 2);
                         return refused;
                     });
    AddTradingWindow(kMassOrderEntry, EWorkbookTradingWindow::MassOrderEntry, present);
    AddTradingWindow(kOrderHistory, EWorkbookTradingWindow::OrderHistory,
                     [this]
                     {
                         if (!GeneralSettings().GetAllowViewOrderHistory())
                             return false;
                         for (const CSessionFacts& session : GetSessionFacts())
                             if (session.connected && (session.serverFlags & kGatewayServerFlag) == 0 &&
                                 session.serverVersion >= kOrderHistoryVersion)
                                 return true;
                         return false;
                     });
    AddTradingWindow(kOrderManagement, EWorkbookTradingWindow::OrderManagement, trading);
    AddTradingWindow(kMarketEvents, EWorkbookTradingWindow::MarketEvents,
                     [this]
                     {
                         for (const CSessionFacts& session : GetSessionFacts())
                             if (session.serverVersion >= kMarketEventsVersion && session.canViewMarketEvents)
                                 return true;
                         return false;
                     });
    AddTradingWindow(kDealList, EWorkbookTradingWindow::DealList, present);
    AddTradingWindow(kDealList2, EWorkbookTradingWindow::NewDealList, present);
    AddTradingWindow(kDealBasket, EWorkbookTradingWindow::DealBasket, present);
    AddTradingWindow(kDealBasket2, EWorkbookTradingWindow::DealBasket, present);
    AddTradingWindow(kNewOrderBook, EWorkbookTradingWindow::NewOrderBook, present);
    const auto chat = [this] { return IsTradingMode() && IsAnySessionConnected(); };
    AddTradingWindow(kJoinChatRoom, EWorkbookTradingWindow::JoinChatRoom, chat);
    AddTradingWindow(kJoinChatRoom2, EWorkbookTradingWindow::JoinChatRoom, chat);
    AddTradingWindow(kInstrumentTicker, EWorkbookTradingWindow::InstrumentTicker,
                     [this]
                     {
                         const auto* document = m_site.GetWorkbookDocument();
                         return document && AreSessionsPresent();
                     });

    // The price sheet wizard, through the layer that owns it.
    for (const unsigned id : {kNewPriceSheet, kEditPriceSheet, kCopyPriceSheet, kNewWorkbookFromWizard})
        Add(
            id, [this, id] { m_site.RunPriceSheetWizard(id); },
            [this, id] { return m_site.IsPriceSheetWizardEnabled(id); });

    // Entries whose commands are handled elsewhere, enabled here.
    m_commands[kReloadWorkspace].enabled = [this]
    {
        const CWorkspaceManager* workspace = m_site.GetWorkspaceManager();
        return workspace && workspace->IsWorkspaceOpen();
    };
    m_commands[kDefaultWorkspace].enabled = [this]
    {
        const CWorkspaceManager* workspace = m_site.GetWorkspaceManager();
        if (!workspace || !workspace->IsWorkspaceOpen())
            return false;
        const std::wstring& defaultWorkbook = GeneralSettings().GetDefaultWorkbook();
        return workspace->GetWorkspacePath() != ResolveRelativeLocation(GetStartupDirectory(), defaultWorkbook);
    };
    m_commands[kReloadWorkbooks].enabled = [this]
    { return m_site.GetWorkbookDocument() == nullptr || IsTradingMode(); };
    m_commands[kConnect].enabled = [this]
    {
        const Accounts::CAccount* account = m_site.GetFirstAccount();
        return account && !account->IsConnecting() && !account->IsConnected();
    };
    m_commands[kDisconnect].enabled = [this]
    {
        const Accounts::CAccount* account = m_site.GetFirstAccount();
        return account && (account->IsConnecting() || account->IsConnected());
    };
}

CWorkbookFrameCommands::~CWorkbookFrameCommands() = default;

void CWorkbookFrameCommands::Add(unsigned id, std::function<void()> run, std::function<bool()> enabled,
                                 std::function<bool()> checked)
{
    m_commands[id] = CCommand{std::move(run), std::move(enabled), std::move(checked)};
}

void CWorkbookFrameCommands::AddTradingWindow(unsigned id, EWorkbookTradingWindow window,
                                              std::function<bool()> rule)
{
    // A window whose layer has not installed it cannot be opened: its
    // entries stay disabled.
    Add(
        id,
        [this, window]
        {
            if (m_site.CanOpenTradingWindow(window))
                m_site.OpenTradingWindow(window);
        },
        [this, window, rule = std::move(rule)] { return rule() && m_site.CanOpenTradingWindow(window); });
}

void CWorkbookFrameCommands::AddSessionAction(unsigned id, bool all, bool remove, const wchar_t* caption)
{
    // On with any session: one that is not connected is named in the
    // failure box.
    Add(id, [this, all, remove, caption] { WithdrawOrDelete(all, remove, caption); },
        [this] { return IsTradingMode() && AreSessionsPresent(); });
}

bool CWorkbookFrameCommands::OnCommand(unsigned id)
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second.run)
        return false;
    found->second.run();
    return true;
}

void CWorkbookFrameCommands::CollectCommandIds(std::set<uint32_t>& ids) const
{
    for (const auto& [id, command] : m_commands)
        if (command.run)
            ids.insert(id);
}

std::optional<bool> CWorkbookFrameCommands::IsEnabled(unsigned id)
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end())
        return std::nullopt;
    return found->second.enabled ? found->second.enabled() : true;
}

std::optional<bool> CWorkbookFrameCommands::IsChecked(unsigned id)
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second.checked)
        return std::nullopt;
    return found->second.checked();
}

void CWorkbookFrameCommands::OnMenuOpening(QMenu& menu)
{
    for (QAction* action : menu.actions())
    {
        if (QMenu* sub = action->menu())
            OnMenuOpening(*sub);
        else if (gui::CommandOf(action) == kFavouriteWindows)
        {
            UpdateFavouritesMenu(menu);
            return;
        }
    }
}

void CWorkbookFrameCommands::UpdateFavouritesMenu(QMenu& menu)
{
    for (QAction* action : menu.actions())
    {
        const uint32_t id = gui::CommandOf(action);
        if (id >= kFirstFavourite && id <= kLastFavourite)
        {
            menu.removeAction(action);
            delete action;
        }
    }
    CFavouritesList& favourites = m_site.GetFavourites();
    platform::Menu entries;
    favourites.BuildFavouritesMenu(entries);
    gui::CFrameWnd& frame = m_site.GetFrameWindow();
    for (int position = 0; position < entries.GetItemCount(); ++position)
    {
        const platform::MenuItem& item = entries.GetItem(position);
        QAction* action = menu.addAction(gui::ToQString(item.text));
        gui::SetCommandOf(action, item.id);
        const uint32_t id = item.id;
        QObject::connect(action, &QAction::triggered, &frame, [&frame, id] { frame.RouteCommand(id); });
    }
    menu.menuAction()->setEnabled(entries.GetItemCount() > 0);
}

bool CWorkbookFrameCommands::IsDesignModeAllowed()
{
    return CConnectedPermissions::Instance().AllGrant(CConnectedPermissions::kDesignModeRight, 2);
}

int CWorkbookFrameCommands::ToolbarOfCommand(unsigned id)
{
    switch (id)
    {
    case kToolbar0:
        return 0;
    case kToolbar4:
        return 4;
    case kToolbar1:
        return 1;
    case kToolbar2:
        return 2;
    case kToolbar5:
        return 5;
    case kToolbar3:
        return 3;
    default:
        return -1;
    }
}

std::vector<CWorkbookFrameCommands::CSessionFacts> CWorkbookFrameCommands::GetSessionFacts() const
{
    std::vector<CSessionFacts> facts;
    const Zentry::ServerConnection::COrdoCollection* sessions = m_site.GetSessions();
    if (!sessions)
        return facts;
    for (const auto& [key, session] : sessions->GetSessions())
    {
        if (!session)
            continue;
        const ISessionTradingDB& database = session->GetSessionTradingDB();
        CSessionFacts fact;
        fact.connected = session->IsConnected();
        fact.serverVersion = database.GetServerVersionWord();
        fact.serverFlags = database.GetServerFlags();
        fact.canViewMarketEvents = database.CanViewMarketEvents();
        fact.grants = [&database](int32_t right, int32_t level) { return database.HasUserRight(right, level); };
        facts.push_back(std::move(fact));
    }
    return facts;
}

bool CWorkbookFrameCommands::IsTradingMode() const
{
    const CZentryDoc* document = m_site.GetWorkbookDocument();
    return !document || !document->GetViewModeFlag();
}

bool CWorkbookFrameCommands::AreSessionsPresent() const { return !GetSessionFacts().empty(); }

bool CWorkbookFrameCommands::IsAnySessionConnected() const
{
    for (const CSessionFacts& session : GetSessionFacts())
        if (session.connected)
            return true;
    return false;
}

void* CWorkbookFrameCommands::MessageOwner() const { return &m_site.GetFrameWindow(); }

void CWorkbookFrameCommands::SaveWorkbook(bool saveAs)
{
    CZentryDoc* document = m_site.GetWorkbookDocument();
    if (!document || !(saveAs ? document->SaveAs() : document->Save()))
        return;
    CFramePersister& persister = m_site.GetFramePersister();
    const std::wstring path = document->GetPathName();
    if (path != persister.GetName())
    {
        const std::wstring old = persister.GetName();
        persister.SetName(path);
        if (CWorkspaceManager* workspace = m_site.GetWorkspaceManager())
            workspace->MoveDataSet(old, path, m_site.GetPersistableFrame());
        // The sheets' live-link topics follow the workbook to its new name.
        for (const auto& sheet : document->GetSheets().GetSheets())
            if (sheet)
                sheet->SetDocumentPath(path);
    }
    document->SetModifiedFlag(false);
}

void CWorkbookFrameCommands::ReopenFromLink()
{
    const CZentryDoc* document = m_site.GetWorkbookDocument();
    if (!document)
        return;
    m_site.GetFramePersister().SaveWindowPosition(m_site.GetPersistableFrame());
    const std::wstring link = m_site.GetFramePersister().GetName();
    // A link that fails to open again leaves everything as it is, quietly.
    m_site.OpenWorkbookLink(link.empty() ? document->GetPathName() : link);
}

bool CWorkbookFrameCommands::IsTopmost() const
{
    return m_site.GetFrameWindow().windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void CWorkbookFrameCommands::ToggleAlwaysOnTop()
{
    gui::CFrameWnd& frame = m_site.GetFrameWindow();
    const bool visible = frame.isVisible();
    const bool quiet = frame.testAttribute(Qt::WA_ShowWithoutActivating);
    // Changing the flag re-creates the window hidden: it comes back in place
    // without being activated.
    frame.setAttribute(Qt::WA_ShowWithoutActivating, true);
    frame.setWindowFlag(Qt::WindowStaysOnTopHint, !IsTopmost());
    if (visible)
        frame.show();
    frame.setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

std::wstring CWorkbookFrameCommands::GetProgramHelp() const
{
    const std::wstring help = CHelpWindow::kProgramHelp;
    return kx::file::FileExists(ResolveRelativeLocation(GetApplicationFolder(), help)) ? help : std::wstring();
}

void CWorkbookFrameCommands::ShowMacros()
{
    CZentryDoc* document = m_site.GetWorkbookDocument();
    if (document && document->HasMacros())
        document->GetMacros().ShowManager(&m_site.GetFrameWindow());
}

void CWorkbookFrameCommands::ShowHelp()
{
    // Without a help file of the user's choice, the help the program ships.
    std::wstring helpFile = GeneralSettings().GetHelpFile();
    if (helpFile.empty())
        helpFile = GetProgramHelp();
    if (helpFile.empty())
    {
        platform::MessageBox(kNoHelpFile, kHelpError, platform::MB_OK | platform::MB_ICONWARNING, MessageOwner());
        return;
    }
    const std::wstring path = ResolveRelativeLocation(GetApplicationFolder(), helpFile);
    const int result = OpenHelpDocument(path, &m_site.GetFrameWindow());
    if (result <= 32)
        platform::MessageBox((boost::wformat(kCannotOpenHelp) % path % result).str(), kHelpError,
                             platform::MB_OK | platform::MB_ICONWARNING, MessageOwner());
}

void CWorkbookFrameCommands::WithdrawOrDelete(bool all, bool remove, const wchar_t* caption)
{
    Zentry::ServerConnection::COrdoCollection* sessions = m_site.GetSessions();
    if (!sessions)
        return;
    std::wstring error;
    if (!Zentry::ServerConnection::WithdrawOrDeleteOwnPricesOnAllSessions(*sessions, all, remove, error))
        platform::MessageBox(error, caption, platform::MB_OK | platform::MB_ICONERROR, MessageOwner());
}
