#pragma once
// Asks for the user name and password a proxy demands, during the connection
// test and the automatic configuration of the connection settings. For a
// proxy found by automatic configuration the user may instead skip to the
// next discovered proxy.

#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"

class CHttpProxyAuthDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 24006;
    static constexpr int kExplanationId = 25082;
    static constexpr int kRealmId = 25080;
    static constexpr int kProxyAddressId = 25081;
    static constexpr int kUserNameId = 25057;
    static constexpr int kPasswordId = 25059;
    static constexpr int kSkipId = 25070;
    static constexpr int kMaxText = 255;

    // proxyKind: the connection settings' proxy type of the proxy that asked;
    // the explanation says why the proxy is asked for.
    CHttpProxyAuthDlg(int32_t proxyKind, const std::wstring& explanation, const std::wstring& realm,
                      const std::wstring& proxyAddress, const std::wstring& userName, const std::wstring& password,
                      QWidget* parent = nullptr);

    // After the run.
    const std::wstring& GetProxyAddress() const { return m_proxyAddress; }
    const std::wstring& GetUserName() const { return m_userName; }
    const std::wstring& GetPassword() const { return m_password; }
    bool GetSkip() const { return m_skip; }

    // The missing fields, one line each; empty when nothing is missing.
    static std::wstring Validate(const std::wstring& proxyAddress, const std::wstring& userName,
                                 const std::wstring& password);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    int32_t m_proxyKind;
    std::wstring m_explanation;
    std::wstring m_realm;
    std::wstring m_proxyAddress;
    std::wstring m_userName;
    std::wstring m_password;
    bool m_skip = false;
};
