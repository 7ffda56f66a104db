#include "app/CountdownWindows.h"

#include <memory>

#include "platform/Prompter.h"

CCountdownWindows::CCountdownWindows(CMwiMarshaller* marshaller) : m_marshaller(marshaller) {}

CCountdownWindows::~CCountdownWindows() { delete m_dialog.data(); }

ICountdownWarningWindow* CCountdownWindows::GetWarningWindow()
{
    if (!m_dialog && m_countdown)
    {
        QWidget* parent = m_marshaller ? m_marshaller->GetMainWindow() : nullptr;
        auto dialog = std::make_unique<CCountdownWarningMsgDlg>(m_marshaller, *m_countdown, parent);
        if (dialog->Create(parent))
            m_dialog = dialog.release();
    }
    return m_dialog.data();
}

void CCountdownWindows::ReportWithdrawFailure(const std::wstring& text)
{
    QWidget* owner = m_marshaller ? m_marshaller->GetMainWindow() : nullptr;
    platform::MessageBox(text, kFailureCaption, platform::MB_OK | platform::MB_ICONWARNING, owner);
}
