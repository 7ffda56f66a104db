#pragma once
// The modal dialog that adds an upstream account: the gateway's connected
// servers on which the user has no upstream account yet, a user name and a
// password. OK sends the request; the dialog stays open after a refusal
// while the chosen server can still take an account. With no server left it
// says so and closes at once.

#include <cstdint>

#include "platform/gui/Dialog.h"

class QComboBox;

namespace Accounts
{
class CAddUpstreamAccountModel;
}

class CAddUpstreamAccountDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplate = 24010;
    static constexpr int kServerCombo = 25084;
    static constexpr int kUserNameEdit = 25083;
    static constexpr int kPasswordEdit = 25029;

    // The model holds the session and the server to preselect; not owned.
    CAddUpstreamAccountDlg(QWidget* parent, Accounts::CAddUpstreamAccountModel& model);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void ShowServers();
    QComboBox* Combo() const;

    Accounts::CAddUpstreamAccountModel& m_model;
};
