#pragma once
// The window that asks the user for a deal's further terms ("Additional
// Deal Information"): the deal's field list and the terms pane, started
// from the user's saved defaults for the instrument and side; the terms the
// deal asks for go to the server through the post-deal information manager.
// It has no cancel: the user can only send the terms. Modeless; it deletes
// itself when destroyed, after telling the manager. Window thread only.

#include "records/AttribValsCollection.h"
#include "session/SessionLocator.h"
#include "trading/confirmation/ConfirmationWindows.h"
#include "trading/confirmation/TopLevelDealConfirmNotificationDlg.h"

#include <memory>
#include <string>

class CPostDealInfoMgr;

class CPostDealInfoDlg : public CTopLevelDealConfirmNotificationDlg, public IPostDealInfoWindow
{
public:
    static constexpr uint32_t kFlags =
        InformationRequest | HideConfirmState | ShowCounterpartySide | SetFlagsOnly | ShowSingleDeal;
    static constexpr const wchar_t* kCaption = L"Additional Deal Information";
    static constexpr const wchar_t* kSendFailedCaption = L"Incorrect Additional Terms";

    // The window keeps its own copy of the deal, with the saved defaults of
    // the aggressor's side applied to its terms when the session is given.
    CPostDealInfoDlg(const CDealRecord& deal, const CClientTradingDB& database, CSessionLocator sessionKey,
                     int32_t saveDefaultsMode, CPostDealInfoMgr& manager,
                     Zentry::ServerConnection::COrdoSession* session);
    ~CPostDealInfoDlg() override;

    // IPostDealInfoWindow
    void Destroy() override { DestroyWindow(); }

    CSessionLocator GetSessionKey() const noexcept { return sessionKey; }
    const std::wstring& GetWarningText() const noexcept { return warningText; }
    const PrcFmt::CAttribValsCollection& GetPreviousValues() const noexcept { return previousValues; }
    const CDealRecord& GetDeal() const noexcept { return *m_deal; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // No cancel: Escape and the close command do nothing.
    void OnCancel() override {}
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    CPostDealInfoDlg(std::shared_ptr<CDealRecord> deal, const CClientTradingDB& database, CSessionLocator sessionKey,
                     int32_t saveDefaultsMode, CPostDealInfoMgr& manager,
                     Zentry::ServerConnection::COrdoSession* session);
    void Forget();
    // The buyer's side (1) when the deal was sold by its initiator, else the
    // seller's (2).
    int32_t AggressorSide() const;

    CSessionLocator sessionKey;
    std::wstring warningText;
    PrcFmt::CAttribValsCollection previousValues;
    std::shared_ptr<CDealRecord> m_deal;
    CPostDealInfoMgr& m_manager;
    bool m_forgotten = false;
};
