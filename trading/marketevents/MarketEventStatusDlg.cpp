#include "trading/marketevents/MarketEventStatusDlg.h"

#include "packages/MarketEvent.h"
#include "trading/marketevents/ManageMarketEventsDlg.h"

CMarketEventStatusDlg::CMarketEventStatusDlg(CManageMarketEventsDlg& owner)
    : gui::CDialog(kTemplateId, &owner), m_owner(owner)
{
}

bool CMarketEventStatusDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (m_presetStatus == kAllEnabled)
        gui::CheckDlgButton(this, kEnabledId, 1);
    else if (m_presetStatus == kAllDisabled)
        gui::CheckDlgButton(this, kDisabledId, 1);
    EnableOk();
    return true;
}

void CMarketEventStatusDlg::EnableOk()
{
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(gui::IsDlgButtonChecked(this, kEnabledId) == 1 ||
                       gui::IsDlgButtonChecked(this, kDisabledId) == 1);
}

bool CMarketEventStatusDlg::OnCommand(int id, int code)
{
    if ((id == kEnabledId || id == kDisabledId) && code == gui::BN_CLICKED)
    {
        EnableOk();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CMarketEventStatusDlg::OnOK()
{
    int32_t status = -1;
    if (gui::IsDlgButtonChecked(this, kEnabledId) == 1)
        status = MarketEventEnabled;
    else if (gui::IsDlgButtonChecked(this, kDisabledId) == 1)
        status = MarketEventDisabled;
    // The owner has said why when the request failed; the choice stays.
    if (status >= 0 && !m_owner.UpdateSelectedStatus(status))
        return;
    EndDialog(gui::IDOK);
}
