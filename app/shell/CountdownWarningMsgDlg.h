#pragma once
// The countdown's warning: a modeless dialog that says how many seconds are
// left before every own price is withdrawn. Its reset button starts the
// countdown again from its reset value; OK, Cancel and closing dismiss it
// until the countdown warns again. It keeps its place under the name
// "CountdownWarning" and takes part in the program's Ctrl+Tab order.

#include <string>

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "settings/CountdownWithdraw.h"
#include "settings/PersistableWindow.h"

class CCountdownWarningMsgDlg : public CZentryCtrlTabSupport<gui::CDialog>,
                                public IPersistableWindow,
                                public CMwiTopLevelPopup,
                                public ICountdownWarningWindow
{
public:
    static constexpr uint32_t kTemplateId = 222;
    static constexpr int kTextId = 1662;
    static constexpr int kResetId = 1663;
    static constexpr const wchar_t* kPersistName = L"CountdownWarning";

    // Made as a child of parent (may be none), ordered by the marshaller
    // (may be none); Create makes the window, restores its place and leaves
    // it hidden.
    CCountdownWarningMsgDlg(CMwiMarshaller* marshaller, CCountdownWithdraw& countdown, QWidget* parent);
    ~CCountdownWarningMsgDlg() override;

    // The countdown's window.
    void Show() override;
    void Hide() override;
    void SetText(const std::wstring& text) override;
    void Dismiss() override;

    std::wstring GetPersistName() const override { return kPersistName; }
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    void OnEnable(bool enable) override { setEnabled(enable); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    CCountdownWithdraw& m_countdown;
    mutable gui::CWidgetWindowAccess m_access;
};

struct CModuleParts;

// The dialog made over the parent and left hidden; null when its template
// is missing.
CCountdownWarningMsgDlg* MakeCountdownWarning(CMwiMarshaller* marshaller, CCountdownWithdraw& countdown,
                                              QWidget* parent);
// Makes the core module make, show and destroy the dialog with its
// countdown and main window.
void InstallCountdownWarning(CModuleParts& parts);
