#include "app/shell/CountdownWarningMsgDlg.h"

#include <memory>

#include "app/shell/ModuleExtensions.h"
#include "app/shell/ZentryModule.h"
#include "settings/WorkspaceServices.h"

CCountdownWarningMsgDlg::CCountdownWarningMsgDlg(CMwiMarshaller* marshaller, CCountdownWithdraw& countdown,
                                                 QWidget* parent)
    : CZentryCtrlTabSupport<gui::CDialog>(marshaller, kTemplateId, parent), CMwiTopLevelPopup(marshaller, this),
      m_countdown(countdown), m_access(this)
{
}

CCountdownWarningMsgDlg::~CCountdownWarningMsgDlg() = default;

bool CCountdownWarningMsgDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    RestorePosition();
    hide();
    return true;
}

void CCountdownWarningMsgDlg::Show()
{
    showNormal();
    raise();
    activateWindow();
}

void CCountdownWarningMsgDlg::Hide() { hide(); }

void CCountdownWarningMsgDlg::SetText(const std::wstring& text)
{
    if (QWidget* label = GetDlgItem(kTextId))
        gui::SetWindowTextOf(label, text);
}

void CCountdownWarningMsgDlg::Dismiss()
{
    ActivateNextWindow();
    hide();
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->SaveWindowPosition(*this, std::wstring());
}

bool CCountdownWarningMsgDlg::OnCommand(int id, int code)
{
    if (id == kResetId && code == gui::BN_CLICKED)
    {
        m_countdown.OnWarningReset();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CCountdownWarningMsgDlg::OnOK() { m_countdown.OnWarningDismissed(); }

void CCountdownWarningMsgDlg::OnCancel() { m_countdown.OnWarningDismissed(); }

CCountdownWarningMsgDlg* MakeCountdownWarning(CMwiMarshaller* marshaller, CCountdownWithdraw& countdown,
                                              QWidget* parent)
{
    auto dialog = std::make_unique<CCountdownWarningMsgDlg>(marshaller, countdown, parent);
    return dialog->Create(parent) ? dialog.release() : nullptr;
}

void InstallCountdownWarning(CModuleParts& parts)
{
    parts.countdownWarning.create = [](CZentryModule& module) -> CCountdownWarningMsgDlg* {
        CCountdownWithdraw* countdown = module.GetCountdownWithdraw();
        return countdown ? MakeCountdownWarning(&module.GetMarshaller(), *countdown, module.GetMainWindow())
                         : nullptr;
    };
    parts.countdownWarning.activate = [](CCountdownWarningMsgDlg& dialog) { dialog.Show(); };
    UseStandardToolWindowClose(parts.countdownWarning);
    parts.countdownWarningWindow = [](CCountdownWarningMsgDlg& dialog) -> ICountdownWarningWindow* {
        return &dialog;
    };
}
