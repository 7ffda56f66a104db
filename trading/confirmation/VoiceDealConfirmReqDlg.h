#pragma once
// The window in which the user confirms or rejects a voice deal for one
// side (initiator or aggressor), optionally changing the side's terms and
// trading account, or answers later. The voice deal confirmation manager
// opens it, feeds it new versions of the deal and closes it; the answer
// goes back through the manager. A close asked for while one of its message
// boxes is open waits until the box is answered. Modeless; it deletes
// itself when destroyed, after telling the manager. Window thread only.

#include "session/SessionLocator.h"
#include "settings/FavouriteTradingAccounts.h"
#include "trading/confirmation/ConfirmationWindows.h"
#include "trading/confirmation/TopLevelDealConfirmNotificationDlg.h"

#include <QEvent>

#include <memory>

class CVoiceDealConfirmMngr;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

namespace TrAcc
{
class CCompanyAccounts;
}

class CVoiceDealConfirmReqDlg : public CTopLevelDealConfirmNotificationDlg, public IVoiceConfirmRequestWindow
{
public:
    static constexpr uint32_t kFlags =
        ShowSingleDeal | ConfirmationRequest | SetFlagsOnly | ShowCounterpartySide | HideConfirmState;
    // The window's own message, posted to itself when it is restored while
    // an update is unwarned.
    static constexpr QEvent::Type kRestoredEvent = static_cast<QEvent::Type>(QEvent::User + 1);
    static constexpr uint32_t kTimedOut = 0x2;
    static constexpr const wchar_t* kFailedCaption = L"Deal Confirm Failed";

    CVoiceDealConfirmReqDlg(std::shared_ptr<const CDealRecord> deal, const CClientTradingDB& database,
                            CSessionLocator sessionKey, bool actingForInitiator,
                            const CFavouriteTradingAccounts& favourites, CVoiceDealConfirmMngr& manager);
    ~CVoiceDealConfirmReqDlg() override;

    // Shows the new version of the deal (nothing for none); the user is
    // warned of the change once the review box is next clicked.
    void UpdateDeal(const std::shared_ptr<const CDealRecord>& deal);
    bool HasDealChanged(const CDealRecord& deal) const { return CDealConfirmNotificationDlg::HasDealChanged(deal); }
    // Destroys the window, or marks it to be destroyed once its message box
    // is answered.
    void RequestClose();

    // IVoiceConfirmRequestWindow
    bool NeedsRefresh(const CDealRecord& deal) const override { return HasDealChanged(deal); }
    void Refresh(const std::shared_ptr<const CDealRecord>& deal) override { UpdateDeal(deal); }
    void Close() override { RequestClose(); }
    void Focus() override;

    bool IsDealUpdated() const noexcept { return dealUpdated; }
    bool IsCloseRequested() const noexcept { return closeRequested; }
    bool IsInMessageBox() const noexcept { return inMessageBox; }
    const CFavouriteTradingAccounts& GetFavouriteAccounts() const noexcept { return favouriteAccounts; }
    const CDealRecord& GetDeal() const noexcept { return *m_deal; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void OnReviewChanged() override;
    bool ShowAccountChoice() override;
    // Keeps the minimise box.
    void AdjustStyle() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void changeEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void OnReject();
    void OnAccountChanged();
    // A message box of this window; a close asked for meanwhile waits.
    int Ask(const std::wstring& text, const std::wstring& caption, uint32_t flags);
    bool TimedOut() const noexcept;
    const TrAcc::CCompanyAccounts* OwnCompanyAccounts() const;
    CFavouriteTradingAccounts* SessionFavourites() const;
    void Forget();

    CSessionLocator sessionKey;
    bool dealUpdated = false;
    CFavouriteTradingAccounts favouriteAccounts;
    bool inMessageBox = false;
    bool closeRequested = false;
    const bool m_initiator;
    std::shared_ptr<const CDealRecord> m_deal;
    CVoiceDealConfirmMngr& m_manager;
    bool m_forgotten = false;
};

// The favourite trading accounts of the session's account; null while the
// account has no favourite selection.
CFavouriteTradingAccounts* FindSessionFavouriteAccounts(const Zentry::ServerConnection::COrdoSession& session);
