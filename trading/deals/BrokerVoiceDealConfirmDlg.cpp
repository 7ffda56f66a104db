#include "trading/deals/BrokerVoiceDealConfirmDlg.h"

#include "packages/CompanyAccounts.h"
#include "platform/windowing/Prompter.h"
#include "records/DealRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/deals/DealRelationship.h"
#include "ui/layout/ControlGroupArranger.h"
#include "ui/lists/ComboListUtilities.h"

namespace
{
constexpr uint32_t kBrokerActsForInitiator = 0x2000;
// The button group of the base's arranger.
constexpr uint32_t kBrokerButtonGroup = 6;
}

CBrokerVoiceDealConfirmDlg::CBrokerVoiceDealConfirmDlg(const CDealRecord& deal, const CClientTradingDB& database,
                                                       bool forInitiator, CAttribValueChangeList& changes,
                                                       CDealAccountOverrides& accounts, QWidget* parent)
    : CDealConfirmNotificationDlg(kOptions | (forInitiator ? kBrokerActsForInitiator : 0), kTemplateId, &deal, nullptr,
                                  database, parent, 2),
      m_deal(deal), m_forInitiator(forInitiator), m_changes(changes), m_accounts(accounts)
{
}

std::wstring CBrokerVoiceDealConfirmDlg::GetRole() const
{
    // The initiator sells on every side but 1, the aggressor takes the other
    // role.
    const int32_t initiator = IsSellSide(m_deal.GetSide()) ? DealRoleSeller : DealRoleBuyer;
    return RoleName(m_forInitiator ? initiator : OtherRole(initiator));
}

bool CBrokerVoiceDealConfirmDlg::OnInitDialog()
{
    if (!CDealConfirmNotificationDlg::OnInitDialog())
        return false;
    const std::wstring role = GetRole();
    SetWindowText(L"Deal Confirmation Request - " + role + L" Side");
    if (QWidget* box = GetDlgItem(kReviewId))
        gui::SetWindowTextOf(box, L"&Confirm on behalf of " + role);
    return true;
}

void CBrokerVoiceDealConfirmDlg::ArrangeControls(CControlGroupArranger& arranger)
{
    for (int id : {kReviewId, gui::IDOK, kRejectId, gui::IDCANCEL})
        arranger.AddControl(static_cast<uint32_t>(id), kBrokerButtonGroup);
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(false);
}

bool CBrokerVoiceDealConfirmDlg::ShowAccountChoice()
{
    const CDealParty& party = m_forInitiator ? m_deal.GetInitiator() : m_deal.GetAggressor();
    const auto& companies = GetDatabase().GetCompanyAccounts();
    const auto found = companies.find(party.CompanyId);
    const TrAcc::CAccountSet* accounts = found == companies.end() || !found->second ? nullptr
                                                                                    : &found->second->GetAccounts();
    return FillAccountCombo(GetAccountCombo(), CAccountId(party.AccountId), accounts);
}

bool CBrokerVoiceDealConfirmDlg::OnCommand(int id, int code)
{
    if (id == kRejectId && code == gui::BN_CLICKED)
    {
        OnReject();
        return true;
    }
    return CDealConfirmNotificationDlg::OnCommand(id, code);
}

void CBrokerVoiceDealConfirmDlg::OnOK()
{
    std::wstring error;
    CAttribValueChangeList changes;
    if (!ReadModifiedAttributes(changes, nullptr, error))
    {
        platform::MessageBox(error, kFailedCaption, platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    ReadAccountChoice(m_accounts, m_deal.GetInitiator(), m_deal.GetAggressor());
    m_changes.Swap(changes);
    m_confirmed = true;
    EndDialog(gui::IDOK);
}

void CBrokerVoiceDealConfirmDlg::OnReject()
{
    if (platform::MessageBox(kRejectQuestion, kRejectCaption, platform::MB_YESNO | platform::MB_ICONQUESTION, this) !=
        platform::IDYES)
        return;
    m_confirmed = false;
    EndDialog(gui::IDOK);
}

void CBrokerVoiceDealConfirmDlg::OnCancel() { EndDialog(gui::IDCANCEL); }
