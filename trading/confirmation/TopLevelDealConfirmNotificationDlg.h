#pragma once
// The deal review window as a top-level window of its own: the requests the
// server sends (further terms after a deal, a voice deal to confirm) open it
// modelessly, without a parent, with the deal icon, and keep it until the
// user answers. Window thread only.

#include "records/AdditionalDealInfoList.h"
#include "trading/confirmation/DealConfirmDialog.h"

#include <cstdint>

class CAttribValueChangeList;
class QCloseEvent;

class CTopLevelDealConfirmNotificationDlg : public CDealConfirmNotificationDlg
{
public:
    static constexpr uint32_t kIconId = 2002;

    CTopLevelDealConfirmNotificationDlg(uint32_t flags, const CDealRecord* first, const CDealRecord* second,
                                        const CClientTradingDB& database, int32_t saveDefaultsMode);
    ~CTopLevelDealConfirmNotificationDlg() override;

    // Makes the modeless window from the template; its owner is the main
    // window in single-frame mode, else none. False when it cannot be made.
    bool CreateTopLevel(uint32_t templateId);

    // Whether the window's close command (title bar, window menu) is off.
    bool IsCloseDisabled() const noexcept { return m_closeDisabled; }

protected:
    bool OnInitDialog() override;
    // The window's close command does nothing; the window closes through
    // its buttons only.
    void DisableClose();
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closeDisabled = false;
};

// The changed terms in the form the deal answers carry them.
CAdditionalDealInfoList ToAdditionalDealInfo(const CAttribValueChangeList& changes);
