#pragma once
// The login dialog: server name, user name and password for one connect
// attempt, worked on a connection settings object. Options choose which
// boxes are enabled (1 server, 2 user, 4 password), whether the extra button
// is enabled (8) and whether the first-run question is asked on opening (16).
// The extra button opens the connection settings dialog here; derived dialogs
// give it another text and action.

#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"

class CConnectionSettings;

namespace Accounts
{
class IAccountUserInterface;
}

class CCommonLoginDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 24002;
    static constexpr int kServerNameId = 25031;
    static constexpr int kUserNameId = 25027;
    static constexpr int kPasswordId = 25029;
    static constexpr int kExtraButtonId = 25052;
    static constexpr int kHelpButtonId = 25004;
    static constexpr int kOtherHelpButtonId = 25005;
    static constexpr int kLoginButtonId = 25051;
    static constexpr uint32_t kHelpAddressText = 24550;

    static constexpr uint32_t kServerEnabled = 1;
    static constexpr uint32_t kUserEnabled = 2;
    static constexpr uint32_t kPasswordEnabled = 4;
    static constexpr uint32_t kExtraButtonEnabled = 8;
    static constexpr uint32_t kAskFirstRun = 16;

    // The settings are not owned; the user interface opens the connection
    // settings dialog (null: the extra button does nothing).
    CCommonLoginDlg(CConnectionSettings& settings, uint32_t options, Accounts::IAccountUserInterface* userInterface,
                    QWidget* parent = nullptr);

    const std::wstring& GetPassword() const { return m_password; }

    // "Missing Server Name." and/or "Missing User Name." for the trimmed
    // names; empty when both are there.
    static std::wstring CheckNames(const std::wstring& serverName, const std::wstring& userName);

protected:
    virtual bool IsExtraButtonEnabled() const { return (m_options & kExtraButtonEnabled) != 0; }
    // The button's text; empty keeps the template's.
    virtual std::wstring GetExtraButtonText() const { return std::wstring(); }
    virtual void OnExtraButton();

    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    CConnectionSettings& GetSettings() { return m_settings; }
    Accounts::IAccountUserInterface* GetUserInterface() const { return m_userInterface; }

private:
    void AskFirstRun();
    void SetInitialFocus();

    CConnectionSettings& m_settings;
    uint32_t m_options;
    Accounts::IAccountUserInterface* m_userInterface;
    std::wstring m_password;
};
