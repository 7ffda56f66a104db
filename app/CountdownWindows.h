#pragma once
// The countdown withdraw's windows: its warning dialog, made on first use as
// a child of the main window and kept until this object goes, and the
// message box that reports prices the countdown could not withdraw.

#include <memory>
#include <string>

#include "settings/CountdownWithdraw.h"

class CCountdownWarningMsgDlg;
class CMwiMarshaller;

class CCountdownWindows : public ICountdownUserInterface
{
public:
    static constexpr const wchar_t* kFailureCaption = L"Countdown Withdraw";

    // The marshaller (may be none) orders the dialog and gives the main
    // window.
    explicit CCountdownWindows(CMwiMarshaller* marshaller);
    ~CCountdownWindows() override;
    CCountdownWindows(const CCountdownWindows&) = delete;
    CCountdownWindows& operator=(const CCountdownWindows&) = delete;

    // The countdown the dialog's buttons act on; no dialog is made before.
    void SetCountdown(CCountdownWithdraw* countdown) { m_countdown = countdown; }

    ICountdownWarningWindow* GetWarningWindow() override;
    void ReportWithdrawFailure(const std::wstring& text) override;

    // The dialog once made, else null.
    CCountdownWarningMsgDlg* GetDialog() const { return m_dialog.get(); }

private:
    CMwiMarshaller* m_marshaller;
    CCountdownWithdraw* m_countdown = nullptr;
    std::unique_ptr<CCountdownWarningMsgDlg> m_dialog;
};
