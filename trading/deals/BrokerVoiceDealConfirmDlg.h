#pragma once
// A broker's confirmation of an unconfirmed voice deal on behalf of one of
// its parties: the deal's fields, the party's terms and trading account to
// change, a tick that must be set before OK, OK (confirm), Reject (asks
// first) and Cancel. The dialog sends nothing: it hands back whether the
// deal was confirmed or rejected, with the changed terms and account, and
// the deal window sends them. Modal; window thread only.

#include "actions/DealAccountOverrides.h"
#include "pricefmt/AttribValueChangeList.h"
#include "trading/confirmation/DealConfirmDialog.h"

class CBrokerVoiceDealConfirmDlg : public CDealConfirmNotificationDlg
{
public:
    static constexpr uint32_t kTemplateId = 6038;
    static constexpr uint32_t kOptions = 0x0701;
    static constexpr int kRejectId = 3;
    static constexpr const wchar_t* kFailedCaption = L"Deal Confirm Failed";
    static constexpr const wchar_t* kRejectQuestion = L"Are you sure you want to reject this deal?";
    static constexpr const wchar_t* kRejectCaption = L"Reject Deal";

    // The deal and the outputs outlive the dialog.
    CBrokerVoiceDealConfirmDlg(const CDealRecord& deal, const CClientTradingDB& database, bool forInitiator,
                               CAttribValueChangeList& changes, CDealAccountOverrides& accounts, QWidget* parent);

    bool IsConfirmed() const noexcept { return m_confirmed; }
    // "Buyer" or "Seller": the party the broker acts for.
    std::wstring GetRole() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void ArrangeControls(CControlGroupArranger& arranger) override;
    bool ShowAccountChoice() override;

private:
    void OnReject();

    const CDealRecord& m_deal;
    bool m_forInitiator;
    CAttribValueChangeList& m_changes;
    CDealAccountOverrides& m_accounts;
    bool m_confirmed = false;
};
