#include "settings/ConnectionsPropertyPage.h"

#include "prices/registry/ClientInstLocSubscriptions.h"
#include "settings/GeneralSettings.h"
#include "ui/lists/KXListCtrl.h"

CConnectionsPropertyPage::CConnectionsPropertyPage(CGeneralSettings& settings)
    : COptionPropertyPage(kTemplateId), m_settings(settings)
{
}

bool CConnectionsPropertyPage::OnInitDialog()
{
    COptionPropertyPage::OnInitDialog();
    const bool withhold = m_settings.GetWithholdPrices();
    const bool remove = m_settings.GetRemovePrices();
    gui::CheckDlgButton(this, kWithholdPrices, withhold);
    gui::CheckDlgButton(this, kRemovePrices, remove);
    gui::CheckDlgButton(this, kLeavePrices, !withhold && !remove);
    gui::CheckDlgButton(this, kShowNotification, m_settings.GetShowConnectionNotification());
    gui::CheckDlgButton(this, kSubscriptionIndicator, m_settings.GetEnableSubscriptionIndicator());
    if (!m_settings.GetEnableDeprecatedFeatures())
    {
        ShowDlgItem(this, kIndicatorGroup, false);
        ShowDlgItem(this, kIndicatorNote, false);
        ShowDlgItem(this, kSubscriptionIndicator, false);
    }
    return true;
}

bool CConnectionsPropertyPage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kShowNotification:
    case kWithholdPrices:
    case kRemovePrices:
    case kLeavePrices:
    case kSubscriptionIndicator:
        if (code == gui::BN_CLICKED)
        {
            m_modified = true;
            SetModified(true);
        }
        return true;
    default: return COptionPropertyPage::OnCommand(id, code);
    }
}

void CConnectionsPropertyPage::Commit()
{
    if (!m_modified)
        return;
    m_settings.SetWithholdPrices(gui::IsDlgButtonChecked(this, kWithholdPrices) == 1);
    m_settings.SetRemovePrices(gui::IsDlgButtonChecked(this, kRemovePrices) == 1);
    m_settings.SetShowConnectionNotification(gui::IsDlgButtonChecked(this, kShowNotification) == 1);
    const bool indicator = gui::IsDlgButtonChecked(this, kSubscriptionIndicator) == 1;
    if (indicator != m_settings.GetEnableSubscriptionIndicator())
    {
        m_settings.SetEnableSubscriptionIndicator(indicator);
        if (CClientInstLocSubscriptions* subscriptions = GetClientInstLocSubscriptions())
            subscriptions->Flush();
    }
    m_modified = false;
}

bool CConnectionsPropertyPage::WithholdsOrRemovesPrices() const
{
    if (!IsWindowCreated())
        return m_settings.GetWithholdPrices() || m_settings.GetRemovePrices();
    return gui::IsDlgButtonChecked(this, kWithholdPrices) == 1 || gui::IsDlgButtonChecked(this, kRemovePrices) == 1;
}
