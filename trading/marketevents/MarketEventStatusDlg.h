#pragma once
// The new status, Enabled or Disabled, of the market events selected in the
// market events window. OK asks the window to send the change and closes
// only when the window reports success, so a refused request leaves the
// user's choice in place. With a mixed selection the dialog opens with no
// choice and OK disabled.

#include <cstdint>

#include "platform/gui/Dialog.h"

class CManageMarketEventsDlg;

class CMarketEventStatusDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 259;
    static constexpr int kEnabledId = 1257;
    static constexpr int kDisabledId = 1261;

    // The preset status: none, all the selected events enabled, or all
    // disabled.
    static constexpr int32_t kNoPreset = 0;
    static constexpr int32_t kAllEnabled = 1;
    static constexpr int32_t kAllDisabled = 2;

    explicit CMarketEventStatusDlg(CManageMarketEventsDlg& owner);

    void SetPresetStatus(int32_t preset) { m_presetStatus = preset; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange&) override {}
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void EnableOk();

    CManageMarketEventsDlg& m_owner;
    int32_t m_presetStatus = kNoPreset;
};
