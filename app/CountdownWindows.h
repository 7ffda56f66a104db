#pragma once
// The countdown withdraw's windows: its warning dialog, made on first use as
// a child of the main window and kept until this object goes, and the
// message box that reports prices the countdown could not withdraw.

#include <string>

#include <QPointer>

#include "app/CountdownWarningMsgDlg.h"

#include "settings/CountdownWithdraw.h"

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
    CCountdownWarningMsgDlg* GetDialog() const { return m_dialog.data(); }

private:
    CMwiMarshaller* m_marshaller;
    CCountdownWithdraw* m_countdown = nullptr;
    // Owned, unless the main window took it with it first.
    QPointer<CCountdownWarningMsgDlg> m_dialog;
};
