#pragma once
// The first-run dialog: asks for the server name and configures the
// connection by hand or automatically through the connection settings
// dialog.

#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"

class CConnectionSettings;

namespace Accounts
{
class IAccountUserInterface;
}

class CFirstLoginDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 24004;
    static constexpr int kServerNameId = 25008;
    static constexpr int kConfigureByHandId = 25010;
    static constexpr int kConfigureAutomaticallyId = 25050;
    static constexpr uint32_t kMissingServerText = 24007;
    static constexpr uint32_t kMissingServerCaption = 24008;

    CFirstLoginDlg(CConnectionSettings& settings, Accounts::IAccountUserInterface* userInterface,
                   QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;

private:
    void Configure(bool automatically);

    CConnectionSettings& m_settings;
    Accounts::IAccountUserInterface* m_userInterface;
    std::wstring m_serverName;
};
