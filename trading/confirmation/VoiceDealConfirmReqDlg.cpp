#include "trading/confirmation/VoiceDealConfirmReqDlg.h"

#include "app/accounts/FavouriteAccountsDlg.h"
#include "packages/CompanyAccounts.h"
#include "packages/UserRecord.h"
#include "platform/gui/ModalLoops.h"
#include "platform/windowing/Prompter.h"
#include "pricefmt/AttribValueChangeList.h"
#include "records/DealRecord.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/VoiceDealConfirmMngr.h"

#include <QCoreApplication>
#include <QWindowStateChangeEvent>

namespace
{
// CloseSide's sides.
constexpr int32_t kInitiatorWindowSide = 0;
constexpr int32_t kAggressorWindowSide = 1;
}

CVoiceDealConfirmReqDlg::CVoiceDealConfirmReqDlg(std::shared_ptr<const CDealRecord> deal,
                                                 const CClientTradingDB& database, CSessionLocator sessionKey,
                                                 bool actingForInitiator, const CFavouriteTradingAccounts& favourites,
                                                 CVoiceDealConfirmMngr& manager)
    : CTopLevelDealConfirmNotificationDlg(actingForInitiator ? kFlags | ActingForInitiator : kFlags, deal.get(),
                                          nullptr, database, 2),
      sessionKey(sessionKey), favouriteAccounts(favourites), m_initiator(actingForInitiator),
      m_deal(std::move(deal)), m_manager(manager)
{
}

CVoiceDealConfirmReqDlg::~CVoiceDealConfirmReqDlg() { Forget(); }

bool CVoiceDealConfirmReqDlg::TimedOut() const noexcept { return (m_deal->GetConfirmState() & kTimedOut) != 0; }

bool CVoiceDealConfirmReqDlg::OnInitDialog()
{
    CTopLevelDealConfirmNotificationDlg::OnInitDialog();
    SetDlgItemTextChecked(this, kDismissId, L"&Reject");
    SetDlgItemTextChecked(this, gui::IDOK, L"&Confirm");
    DisableClose();
    SetExpired(TimedOut());
    return true;
}

void CVoiceDealConfirmReqDlg::AdjustStyle() { setWindowFlag(Qt::WindowMinimizeButtonHint, true); }

const TrAcc::CCompanyAccounts* CVoiceDealConfirmReqDlg::OwnCompanyAccounts() const
{
    const auto& accounts = GetDatabase().GetCompanyAccounts();
    const auto found = accounts.find(GetDatabase().GetOwnUserRecord().GetCompanyId());
    return found == accounts.end() ? nullptr : found->second.get();
}

bool CVoiceDealConfirmReqDlg::ShowAccountChoice()
{
    if (!GetDatabase().CanUseTradingAccounts())
    {
        GetAccountCombo().setEnabled(false);
        return false;
    }
    const TrAcc::CCompanyAccounts* accounts = OwnCompanyAccounts();
    if (!accounts)
        return false;
    const CDealRecord& deal = *m_deal;
    const int32_t current = m_initiator ? deal.GetInitiator().AccountId : deal.GetAggressor().AccountId;
    FillFavouriteAccountCombo(GetAccountCombo(), accounts, favouriteAccounts, current);
    return true;
}

CFavouriteTradingAccounts* CVoiceDealConfirmReqDlg::SessionFavourites() const
{
    Zentry::ServerConnection::COrdoSession* session = m_manager.FindSession(sessionKey);
    return session ? FindSessionFavouriteAccounts(*session) : nullptr;
}

CFavouriteTradingAccounts* FindSessionFavouriteAccounts(const Zentry::ServerConnection::COrdoSession& session)
{
    const auto* account = dynamic_cast<const IFavouritesAccount*>(&session.GetAccount());
    CFavouriteSelectionManager* selection = account ? FindFavouriteSelection(*account) : nullptr;
    return selection ? &selection->GetTradingAccounts() : nullptr;
}

void CVoiceDealConfirmReqDlg::OnAccountChanged()
{
    if (!OwnCompanyAccounts())
        return;
    if (const CFavouriteTradingAccounts* favourites = SessionFavourites())
        favouriteAccounts.Assign(*favourites);
    // The accounts are read afresh after the favourites dialog, which an
    // accounts update may replace.
    SelectAccountFromCombo(GetAccountCombo(), favouriteAccounts,
                           GetDatabase().HoldCompanyAccounts(GetDatabase().GetOwnUserRecord().GetCompanyId()),
                           GetDatabase(), m_manager.FindSession(sessionKey));
    // The session may have gone while the favourites dialog was open.
    if (CFavouriteTradingAccounts* favourites = SessionFavourites())
        favourites->Assign(favouriteAccounts);
}

bool CVoiceDealConfirmReqDlg::OnCommand(int id, int code)
{
    if (id == kDismissId && code == gui::BN_CLICKED)
    {
        OnReject();
        return true;
    }
    if (id == kAccountComboId && code == gui::CBN_SELCHANGE)
    {
        OnAccountChanged();
        return true;
    }
    return CTopLevelDealConfirmNotificationDlg::OnCommand(id, code);
}

int CVoiceDealConfirmReqDlg::Ask(const std::wstring& text, const std::wstring& caption, uint32_t flags)
{
    inMessageBox = true;
    const int answer = platform::MessageBox(text, caption, flags, this);
    inMessageBox = false;
    return answer;
}

void CVoiceDealConfirmReqDlg::OnOK()
{
    const std::shared_ptr<const CDealRecord> deal = m_deal;
    CAttribValueChangeList changes;
    CDealAccountChange accounts;
    std::wstring error;
    if (ReadModifiedAttributes(changes, nullptr, error) &&
        ReadAccountChoice(accounts, deal->GetInitiator(), deal->GetAggressor()) &&
        m_manager.ConfirmFromRequest(*deal, sessionKey, true, ToAdditionalDealInfo(changes), accounts, m_initiator,
                                     !m_initiator, error))
    {
        EndDialog(gui::IDOK);
        closeRequested = true;
        DestroyWindow();
        return;
    }
    Ask(error, kFailedCaption, platform::MB_OK | platform::MB_ICONERROR);
    if (closeRequested)
        DestroyWindow();
}

void CVoiceDealConfirmReqDlg::OnReject()
{
    const std::shared_ptr<const CDealRecord> deal = m_deal;
    if (Ask(L"Are you sure you want to reject this deal?", L"Reject Deal",
            platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
    {
        if (closeRequested)
        {
            // The request went while the user was asked: nothing is sent.
            DestroyWindow();
            return;
        }
        std::wstring error;
        if (m_manager.ConfirmFromRequest(*deal, sessionKey, false, CAdditionalDealInfoList(), CDealAccountChange(),
                                         m_initiator, !m_initiator, error))
        {
            OnCancel();
            closeRequested = true;
        }
        else
            Ask(error, kFailedCaption, platform::MB_OK | platform::MB_ICONERROR);
    }
    if (closeRequested)
        DestroyWindow();
}

void CVoiceDealConfirmReqDlg::OnCancel()
{
    const std::shared_ptr<const CDealRecord> deal = m_deal;
    if (TimedOut())
    {
        std::wstring ignored;
        m_manager.AcknowledgeTimeout(*deal, sessionKey, m_initiator, !m_initiator, ignored);
    }
    m_manager.CloseSide(sessionKey, deal->GetDealKey(), m_initiator ? kInitiatorWindowSide : kAggressorWindowSide);
    // A request the manager no longer holds cannot close the window for it.
    if (!closeRequested)
        RequestClose();
}

void CVoiceDealConfirmReqDlg::RequestClose()
{
    closeRequested = true;
    if (!inMessageBox)
        DestroyWindow();
}

void CVoiceDealConfirmReqDlg::UpdateDeal(const std::shared_ptr<const CDealRecord>& deal)
{
    if (!deal)
        return;
    m_deal = deal;
    SetDeals(m_deal.get(), nullptr);
    dealUpdated = true;
    SetExpired(TimedOut());
    if (!isMinimized() && TimedOut())
        dealUpdated = false;
}

void CVoiceDealConfirmReqDlg::OnReviewChanged()
{
    CTopLevelDealConfirmNotificationDlg::OnReviewChanged();
    if (!dealUpdated)
        return;
    Ask(L"The deal has been updated please recheck the details.", L"Deal Updated",
        platform::MB_OK | platform::MB_ICONWARNING);
    if (closeRequested)
        DestroyWindow();
    else
        dealUpdated = false;
}

void CVoiceDealConfirmReqDlg::changeEvent(QEvent* event)
{
    CTopLevelDealConfirmNotificationDlg::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !isMinimized() && dealUpdated)
        QCoreApplication::postEvent(this, new QEvent(kRestoredEvent));
}

void CVoiceDealConfirmReqDlg::customEvent(QEvent* event)
{
    if (event->type() != kRestoredEvent)
        return CTopLevelDealConfirmNotificationDlg::customEvent(event);
    // An expired deal never raises the update warning.
    if (dealUpdated && TimedOut())
        dealUpdated = false;
}

void CVoiceDealConfirmReqDlg::Focus()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void CVoiceDealConfirmReqDlg::Forget()
{
    if (m_forgotten)
        return;
    m_forgotten = true;
    m_manager.ForgetWindow(*this);
}

void CVoiceDealConfirmReqDlg::OnDestroy() { Forget(); }

// Deleted once the events that closed it are over.
void CVoiceDealConfirmReqDlg::PostNcDestroy() { gui::DeleteOutsideNestedLoops(*this); }
