#pragma once
// The account dialog of the maker's accounts: name, server, intervals, user,
// key file, connection settings, additional servers, password change,
// auto-connect, chat and the workbook opened at connect. It works on copies
// (CKxAccountEdit) and writes nothing into the account; the account applies
// the result.

#include <cstdint>
#include <string>

#include "app/accounts/KxAccount.h"
#include "platform/gui/Dialog.h"

class CConnectionSettings;

namespace Accounts
{
class CAccountList;
class IAccountUserInterface;
}

namespace QuintrelServers
{
class CKxAccountDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 77;
    // Controls; the errors of OK are numbered by the control they concern.
    static constexpr int kNameId = 1033;
    static constexpr int kServerNameId = 1032;
    static constexpr int kKeepaliveId = 1161;
    static constexpr int kReconnectId = 1170;
    static constexpr int kKeepaliveSpinId = 1301;
    static constexpr int kReconnectSpinId = 1287;
    // The ranges of the interval boxes, in seconds: the reconnect interval
    // typed must lie in its spin's range.
    static constexpr int kMinInterval = 30;
    static constexpr int kMaxKeepaliveInterval = 240;
    static constexpr int kMaxReconnectInterval = 300;
    static constexpr int kUserNameId = 1007;
    static constexpr int kRememberUserId = 32790;
    static constexpr int kRememberPasswordId = 32779;
    static constexpr int kUseKeyFileId = 1429;
    static constexpr int kLoadKeyFileId = 32793;
    // Also the resource string of the warning that allowing it asks about.
    static constexpr int kAllowUnauthenticatedId = 1431;
    static constexpr int kConnectionSettingsId = 32780;
    static constexpr int kAdditionalServersId = 1371;
    static constexpr int kChangePasswordId = 32784;
    static constexpr int kAutoConnectId = 32785;
    static constexpr int kChatId = 1338;
    static constexpr int kServerLabelId = 1397;
    static constexpr int kOpenNothingId = 32786;
    static constexpr int kOpenDefaultId = 32787;
    static constexpr int kOpenWorkbookId = 32788;
    static constexpr int kWorkbookPathId = 1148;
    static constexpr int kBrowseId = 32789;
    // Errors that are resource strings only.
    static constexpr int kReadFailedError = 294;
    static constexpr int kDuplicateNameError = 305;
    static constexpr int kEmptyServerError = 1031;
    static constexpr int kServerWithSpaceError = 66;
    static constexpr uint32_t kKeyFileFilterText = 2022;
    static constexpr uint32_t kKeyFileExtensionText = 2023;
    static constexpr uint32_t kTradingServerText = 24503;
    static constexpr uint32_t kChatServerText = 24505;

    // settings: those of EditWithSettings, else null.
    CKxAccountDlg(Accounts::CAccountList* list, CKxAccount& account, CConnectionSettings* settings,
                  CKxAccountEdit& edit, Accounts::IAccountUserInterface* userInterface, QWidget* parent = nullptr);

    // The checks of OK on the entries as typed: 0 when they pass, else the
    // error's number.
    static int CheckNameAndServer(const Accounts::CAccountList* list, const Accounts::CAccount& account,
                                  const std::wstring& name, const std::wstring& serverName);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateWorkbookControls();
    void OnRememberUser();
    bool LoadKeyFile();
    // The intervals typed into the main endpoint; the chat endpoint follows it.
    void TakeIntervals();
    void OnConnectionSettings();
    void OnChangePassword();
    bool CanChangePassword() const;
    void ShowError(int error);
    bool IsChecked(int id) const;
    void SetChecked(int id, bool on);

    Accounts::CAccountList* m_list;
    CKxAccount& m_account;
    CConnectionSettings* m_settings;
    CKxAccountEdit& m_edit;
    Accounts::IAccountUserInterface* m_userInterface;
    std::wstring m_userName;
    int m_keepalive = 0;
    int m_reconnect = 0;
};
}
