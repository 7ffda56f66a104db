#include "trading/deals/DealListDlg.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimerEvent>

#include "platform/gui/ModalLoops.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WaitCursor.h"
#include "platform/windowing/Prompter.h"
#include "records/DealRecord.h"
#include "session/ClientConnectionMgr.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/FavouriteWindow.h"
#include "settings/FavouritesList.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/actions/DealChecks.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/DealFilter.h"
#include "trading/confirmation/VoiceDealConfirmMngr.h"
#include "trading/deals/DealListItem.h"
#include "ui/lists/InstrumentFilterPane.h"
#include "platform/threads/WindowThreadLoop.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

constexpr const wchar_t* kListBuySellKey = L"BuySell";
constexpr const wchar_t* kListInitAggKey = L"InitAgg";

CGeneralSettings& DealListGeneral() { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(); }

bool IsDealConfirmationOpen(const CDealRecord& deal, const COrdoSession& session)
{
    if (deal.HasConfirmState(CVoiceDealConfirmMngr::Confirmed | CVoiceDealConfirmMngr::TimedOut |
                             CVoiceDealConfirmMngr::InitiatorRejected | CVoiceDealConfirmMngr::AggressorRejected))
        return false;
    CSystemTime deadline;
    if (GetConfirmationDeadline(deal, session.GetTradingDB(), deadline) && !(session.GetServerTime() < deadline))
        return false;
    return true;
}
}

CDealListDlg::CDealListDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                           QWidget* parent, uint32_t flags, int32_t favouriteNumber, int32_t serverId)
    : CFilteredDealsDlg_Base(marshaller, sessions, parent, flags, serverId),
      CFavouriteSavableWindow(CFavouriteWindow::DealList)
{
    if (favouriteNumber != 0)
    {
        CFavouriteSavableWindow::SetFavouriteNumber(favouriteNumber);
        if (const CFavouritesList::Entry favourite = GetFavourite())
            SetKeptDetails(favourite->GetDetails());
    }
}

CDealListDlg::~CDealListDlg() { KillDayTimer(); }

bool CDealListDlg::CreateWindow() { return Create(parentWidget()); }

bool CDealListDlg::OnInitDialog()
{
    if (!CFilteredDealsDlg_Base::OnInitDialog())
        return false;
    gui::InstallAccelerators(this, kPaneAccelerators,
                             [this](uint32_t command) { OnCommand(static_cast<int>(command), gui::BN_CLICKED); });
    FillStateTabs();
    Reinitialise(true, true);
    GetFilterPane().EnableApply(false);
    UpdateTitle();
    return true;
}

void CDealListDlg::FillStateTabs()
{
    QTabBar* tabs = GetTabBar();
    if (!tabs)
        return;
    m_filling = true;
    while (tabs->count() > 0)
        tabs->removeTab(0);
    tabs->setTabData(tabs->addTab(QString::fromWCharArray(kCurrentTab)), CClientDealCache::CurrentDeals);
    tabs->setTabData(tabs->addTab(QString::fromWCharArray(kUnconfirmedTab)), CClientDealCache::UnconfirmedDeals);
    if (DealListGeneral().GetShowDeletedDeals())
        tabs->setTabData(tabs->addTab(QString::fromWCharArray(kDeletedTab)), CClientDealCache::DeletedDeals);
    tabs->setCurrentIndex(0);
    SetDealStateSelector(CClientDealCache::CurrentDeals);
    m_filling = false;
    RelayoutClient();
}

void CDealListDlg::OnTabChanged(int index)
{
    QTabBar* tabs = GetTabBar();
    if (m_filling || !tabs || index < 0)
        return;
    SetDealStateSelector(tabs->tabData(index).toInt());
    OnApply();
}

void CDealListDlg::InitFilterControls()
{
    gui::CComboBox& ranges = GetRangeCombo();
    ranges.ResetContent();
    for (const CRangeEntry& entry : kRanges)
        ranges.SetItemData(ranges.AddString(entry.text), entry.kind);
    ranges.SetCurSel(0);
}

void CDealListDlg::Reinitialise(bool restoreSettings, bool firstShow)
{
    const bool sameCompany = RefillCompanyCombo();
    RefreshTraderCombo(sameCompany);
    if (firstShow)
    {
        if (!IsFavourite())
            CWorkspaceManager::Instance().RestoreWindowPosition(*this, std::wstring(), nullptr,
                                                                 GetPositionRestoreMode());
        if (!GetKeptDetails() || GetKeptDetails()->GetValueCount() == 0)
            ApplyDefaultColumns();
    }
    EnableSideFilters(true);
    if (restoreSettings && GetKeptDetails())
        LoadFilterTreeState(*GetKeptDetails());
    ApplyFilterTreeState();
    if (firstShow)
        ExpandCheckedIfFavourite();
    if (restoreSettings)
        RestoreFilterSelection();
    ApplyFilter(true);
    GetFilterPane().EnableApply(false);
    UpdateTitle();
}

void CDealListDlg::ExpandCheckedIfFavourite()
{
    // A favourite's filter pane is disabled: the instruments it follows are
    // shown open in the tree.
    if (!IsFavourite())
        return;
    if (IInstrumentFilterPane* tree = GetFilterTree())
        tree->ExpandChecked();
}

bool CDealListDlg::IsDateRangeValid() const
{
    SYSTEMTIME from{}, to{};
    if (!GetPickerTime(kFromDateId, from) || !GetPickerTime(kToDateId, to))
        return true;
    from.wMilliseconds = 0;
    to.wMilliseconds = 0;
    return !(CSystemTime(to) < CSystemTime(from));
}

bool CDealListDlg::ValidateFilter(std::wstring& message) const
{
    message.clear();
    if (!IsDateRangeValid())
        message += kInvalidRange;
    return message.empty();
}

void CDealListDlg::ApplyFilter(bool readChoosers)
{
    gui::CWaitCursor wait;
    COrdoSession* session = FindSession();
    if (readChoosers)
    {
        if (session)
        {
            std::wstring message;
            const bool valid = ValidateFilter(message);
            if (QWidget* label = GetFilterPane().GetDlgItem(kMessageId))
                gui::SetWindowTextOf(label, message);
            ApplyPaneColours();
            GetFilterPane().update();
            if (valid)
            {
                CDealsQueryRecord query;
                BuildDealsQuery(query, session, 0);
                const auto& instruments = query.GetInstruments();
                if (instruments.empty() || (instruments.size() == 1 && *instruments.begin() == CInstLocator()))
                    m_cache.SetFilter(query);
                else if (m_cache.GetCount() == 0 || query != m_cache.GetFilter())
                    m_cache.SetFilterAndFill(session->GetQuerier(), session->GetConnectorId(), query);
            }
            else
                m_cache.Clear();
            // The choices just read are the applied ones.
            const CCompanyRecord* company = GetCompanyCombo().GetSelectedCompany(session);
            SetAppliedParty(company ? GetCompanyCombo().GetSelectedId() : 0,
                            company && (company->GetFlags() & 0x2) != 0, GetTraderCombo().GetSelectedId(),
                            GetBuySellChoice(), GetInitAggChoice());
        }
        UpdateTitle();
    }
    else if (m_filterCompany == 0)
        m_filterCompany = GetCompanyCombo().GetSelectedId();
    if (session)
    {
        KillDayTimer();
        RedrawDealListFromCache(session);
        m_dayTimerInterval = MillisecondsToNextServerMidnight(*session) + 1000;
        m_dayTimer = GetPulseLoop().SetTimer(static_cast<uint32_t>(std::min<uint64_t>(m_dayTimerInterval, 0x7FFFFFFF)),
                                             [this] { OnDayTimer(); });
    }
    else
        m_cache.Clear();
}

void CDealListDlg::KillDayTimer()
{
    if (m_dayTimer != 0)
        GetPulseLoop().KillTimer(m_dayTimer);
    m_dayTimer = 0;
}

void CDealListDlg::SaveFilterSelection(CPersistableDetails& details)
{
    CFilteredDealsDlg_Base::SaveFilterSelection(details);
    details.SetInt32(kListBuySellKey, GetBuySellChoice());
    details.SetInt32(kListInitAggKey, GetInitAggChoice());
}

void CDealListDlg::ApplyStoredDetails()
{
    CPersistableDetails* defaults =
        CWorkspaceManager::Instance().FindWindowDetails(GetDefaultsName(), std::wstring(), nullptr);
    if (!IsFavourite() && defaults)
        ApplyColumns(*defaults);
    else if (GetKeptDetails())
        ApplyColumns(*GetKeptDetails());
}

void CDealListDlg::LoadFilterTreeState(const CPersistableDetails& details) { LoadKeptTreeMemento(details); }

void CDealListDlg::ApplyFilterTreeState() { ApplyKeptTreeMemento(); }

void CDealListDlg::OnSessionStarted()
{
    m_cache.Clear();
    GetCompanyCombo().GetComboBox().ResetContent();
    if (m_serverId <= 0)
        if (COrdoSession* first = FirstSession())
            m_serverId = first->GetConnectorId().Get();
    if (!IsFavourite())
        GetFilterPane().SetPaneDisabled(false);
}

void CDealListDlg::OnSessionDisconnected()
{
    RefillCompanyCombo();
    RefreshTraderCombo(true);
    EnableSideFilters(true);
    if (!IsFavourite())
        GetFilterPane().SetPaneDisabled(true);
    UpdateTitle();
}

void CDealListDlg::OnSessionClosed()
{
    OnSessionDisconnected();
    SetWindowText(GetWindowText() + (GetWindowText().ends_with(kDisconnected) ? L"" : kDisconnected));
    if (IInstrumentFilterPane* tree = GetFilterTree())
        tree->Clear();
    m_cache.Clear();
}

void CDealListDlg::OnSessionDataChanged() { ApplyFilter(false); }

void CDealListDlg::UpdateTitle()
{
    std::wstring title = IsFavourite() ? GetFavouriteName() : std::wstring(L"Deals");
    COrdoSession* session = FindSession();
    if (!session || !session->IsConnected())
        title += kDisconnected;
    SetWindowText(title);
}

std::vector<int> CDealListDlg::GetConfirmCommands() const
{
    std::vector<int> commands;
    auto row = std::dynamic_pointer_cast<DealList::CDealListItem>(GetSelectedItem());
    if (!row)
        return commands;
    COrdoSession* session = GetSessions().FindSession(CSessionLocator(row->GetSessionKey()));
    if (!session || m_cache.GetFilter().GetStateSelector() != CClientDealCache::UnconfirmedDeals)
        return commands;
    const CClientDealCache::CDealPtr deal = m_cache.FindDeal(row->GetDeal().GetDealKey());
    if (!deal || !IsDealConfirmationOpen(*deal, *session))
        return commands;
    const CClientTradingDB& database = session->GetTradingDB();
    const int32_t user = database.GetOwnUserRecord().GetUserId();
    const uint8_t type = database.GetOwnUserRecord().GetUserType();
    const bool buys = deal->GetSide() == 1;
    auto offered = [&](bool initiator) {
        return IsConfirmOffered(type, user, (initiator ? deal->GetInitiator() : deal->GetAggressor()).TraderId);
    };
    if (deal->HasConfirmState(CVoiceDealConfirmMngr::InitiatorPending) && offered(true))
        commands.push_back(buys ? kConfirmForBuyer : kConfirmForSeller);
    if (deal->HasConfirmState(CVoiceDealConfirmMngr::AggressorPending) && offered(false))
        commands.push_back(buys ? kConfirmForSeller : kConfirmForBuyer);
    return commands;
}

bool CDealListDlg::IsConfirmOffered(uint8_t userType, int32_t userId, int32_t partyTrader)
{
    return partyTrader == userId || userType == 1 || userType == 5;
}

void CDealListDlg::AddContextMenuItems(CMenuMgr& menu)
{
    for (int command : GetConfirmCommands())
        menu.SetItemState(static_cast<uint32_t>(command), 0);
}

QColor CDealListDlg::OnPaneCtlColor(QWidget* control)
{
    const int id = control ? gui::GetDlgCtrlID(control) : 0;
    if (id == kMessageId || ((id == kFromLabelId || id == kToLabelId) && !IsDateRangeValid()))
        return QColor(255, 0, 0);
    return CFilteredDealsDlg_Base::OnPaneCtlColor(control);
}

void CDealListDlg::Load(const CPersistableDetails& details)
{
    CFilteredDealsDlg_Base::Load(details);
    if (GetSaveFavourite())
        ReadFavouriteName(details);
    if (IsFavourite())
    {
        GetFilterPane().SetPaneDisabled(true);
        if (!CWorkspaceManager::Instance().IsRestoring())
            ShowFilterPane(false);
        ExpandCheckedIfFavourite();
    }
    if (!FindSession())
    {
        GetCompanyCombo().GetComboBox().ResetContent();
        if (!IsFavourite())
            GetFilterPane().SetPaneDisabled(true);
    }
}

void CDealListDlg::Save(CPersistableDetails& details)
{
    CFilteredDealsDlg_Base::Save(details);
    WriteFavouriteName(details);
}

void CDealListDlg::OnDestroy()
{
    KillDayTimer();
    CFilteredDealsDlg_Base::OnDestroy();
}

void CDealListDlg::PostNcDestroy()
{
    if (m_deleteOnDestroy)
        gui::DeleteOutsideNestedLoops(*this);
}

// The single-instance window.

CSingleInstanceDealsDlg::CSingleInstanceDealsDlg(CMwiMarshaller* marshaller,
                                                 Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent)
    : CDealListDlg(marshaller, sessions, parent, 0, 0)
{
    m_deleteOnDestroy = false;
}

bool CSingleInstanceDealsDlg::OnInitDialog()
{
    if (!CDealListDlg::OnInitDialog())
        return false;
    InsertFirstMenuCommand(kSaveToFavourites, L"Save to Favourites...");
    return true;
}

bool CSingleInstanceDealsDlg::OnCommand(int id, int code)
{
    if (id == kSaveToFavourites && code == gui::BN_CLICKED)
    {
        SaveToFavourites();
        return true;
    }
    return CDealListDlg::OnCommand(id, code);
}

void CSingleInstanceDealsDlg::SaveToFavourites()
{
    QWidget* apply = GetFilterPane().GetDlgItem(kApplyId);
    if (apply && apply->isEnabled())
    {
        platform::MessageBox(kApplyFirst, L"Error", platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    std::wstring message;
    if (!ValidateFilter(message))
    {
        platform::MessageBox(kInvalidFavourite, L"Error", platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    SaveAsFavourite(this);
}

void CSingleInstanceDealsDlg::SetFavouriteNumber(int32_t number)
{
    // The new favourite opens as a window of its own; this one stays as it is.
    if (const CFavouritesList::Entry favourite = CFavouritesList::Instance().Find(number))
        favourite->Open(parentWidget(), 0, nullptr);
}

void CSingleInstanceDealsDlg::OnCancel()
{
    ActivateNextWindow();
    hide();
}
