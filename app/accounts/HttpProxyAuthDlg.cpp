#include "app/accounts/HttpProxyAuthDlg.h"

#include <QLineEdit>

#include "NetUtils/ConnectionSettings.h"
#include "foundation/TextUtility.h"
#include "platform/windowing/Prompter.h"

namespace
{
std::wstring FirstLine(const std::wstring& text)
{
    std::wstring line = text.substr(0, text.find_first_of(L"\r\n"));
    if (line.size() > static_cast<size_t>(CHttpProxyAuthDlg::kMaxText))
        line.resize(CHttpProxyAuthDlg::kMaxText);
    return line;
}
}

CHttpProxyAuthDlg::CHttpProxyAuthDlg(int32_t proxyKind, const std::wstring& explanation, const std::wstring& realm,
                                     const std::wstring& proxyAddress, const std::wstring& userName,
                                     const std::wstring& password, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_proxyKind(proxyKind), m_explanation(explanation), m_realm(realm),
      m_proxyAddress(proxyAddress), m_userName(userName), m_password(password)
{
}

bool CHttpProxyAuthDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (QWidget* explanation = GetDlgItem(kExplanationId))
        gui::SetWindowTextOf(explanation, m_explanation);
    if (QWidget* realm = GetDlgItem(kRealmId))
        gui::SetWindowTextOf(realm, m_realm);
    if (QWidget* address = GetDlgItem(kProxyAddressId))
        gui::SetWindowTextOf(address, m_proxyAddress);
    for (const int id : {kUserNameId, kPasswordId})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
        {
            edit->setMaxLength(kMaxText);
            edit->setText(QString::fromStdWString(id == kUserNameId ? m_userName : m_password));
        }
    QWidget* focus = GetDlgItem(m_userName.empty() ? kUserNameId : kPasswordId);
    QWidget* skip = GetDlgItem(kSkipId);
    if (skip)
        skip->setEnabled(m_proxyKind == CConnectionSettings::kProxyAutoConfigured);
    if (skip && m_proxyKind == CConnectionSettings::kProxyAutoConfigured)
        focus = skip;
    if (focus)
        focus->setFocus();
    return false;
}

bool CHttpProxyAuthDlg::OnCommand(int id, int code)
{
    if (code == gui::EN_CHANGE && (id == kUserNameId || id == kPasswordId))
    {
        (id == kUserNameId ? m_userName : m_password) = FirstLine(gui::GetWindowTextOf(GetDlgItem(id)));
        return true;
    }
    if (id == kSkipId && code == gui::BN_CLICKED)
    {
        m_skip = true;
        EndDialog(gui::IDCANCEL);
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

std::wstring CHttpProxyAuthDlg::Validate(const std::wstring& proxyAddress, const std::wstring& userName,
                                         const std::wstring& password)
{
    std::wstring message;
    if (TrimBlanks(proxyAddress).empty())
        message += L"Missing Proxy Address\n";
    if (TrimBlanks(userName).empty())
        message += L"Missing User Name\n";
    if (TrimBlanks(password).empty())
        message += L"Missing Password\n";
    return message;
}

void CHttpProxyAuthDlg::OnOK()
{
    m_proxyAddress = TrimBlanks(m_proxyAddress);
    const std::wstring message = Validate(m_proxyAddress, m_userName, m_password);
    if (!message.empty())
    {
        platform::MessageBox(message, L"Http Authentication Error", platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    // The values handed back are the texts as typed.
    m_userName = FirstLine(gui::GetWindowTextOf(GetDlgItem(kUserNameId)));
    m_password = FirstLine(gui::GetWindowTextOf(GetDlgItem(kPasswordId)));
    EndDialog(gui::IDOK);
}
