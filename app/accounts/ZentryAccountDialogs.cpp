#include "app/accounts/ZentryAccountDialogs.h"

#include <memory>

#include "app/accounts/AccountsDlg.h"
#include "app/accounts/AddUpstreamAccountDlg.h"
#include "app/accounts/ConnectionSettingsDlg.h"
#include "app/accounts/ConnectionTestNetwork.h"
#include "app/accounts/ConnectionMsgBox.h"
#include "app/shell/ModuleExtensions.h"
#include "app/shell/ZentryModule.h"
#include "NetUtils/PackageBufferSettings.h"
#include "packages/NetPackageFactory.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ModalLoops.h"
#include "platform/threads/NestedLoop.h"
#include "session/ClientCore.h"
#include "settings/ConfigurationFolder.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
// The accounts window's place among the module's extensions: that of the
// accounts' own subsystem.
constexpr int kAccountsSubsystem = 16;

// A deal window of an account that goes: freed at once when no nested loop
// runs; otherwise a frame of its own may wait in a box or a dialog it runs
// (its settings, a broker's confirmation of a voice deal), so it closes now
// and is freed once that frame has returned.
void CloseDealWindow(QWidget* window)
{
    if (!window)
        return;
    if (platform::NestedLoopDepth() == 0)
    {
        delete window;
        return;
    }
    if (auto* dialog = dynamic_cast<gui::CDialog*>(window))
        dialog->DestroyWindow();
    else
        window->hide();
    gui::DeleteOutsideNestedLoops(*window);
}

CToolsOptionsManager& AccountWindowsOptions()
{
    return CToolsOptionsManager::Instance(GetConfigurationFolder().c_str(), GetApplicationFolder().c_str());
}

// The module's accounts window: made on its first show, over the module's
// accounts, and deleted with its window when the module releases its
// services, before the accounts go.
class CAccountsWindowOwner : public IModuleExtension
{
public:
    void Show(CZentryModule& module)
    {
        Accounts::CAccountList* accounts = module.GetAccountList();
        if (!accounts)
            return;
        if (!m_window || m_module != &module)
        {
            m_window.reset();
            m_window = std::make_unique<Accounts::CAccountsDlg>(&module.GetMarshaller(), module.GetRegistrar(),
                                                                *accounts, module.GetRegistryKey(),
                                                                GetConfigurationFolder(),
                                                                &module.GetWorkbookAccountMap());
            m_module = &module;
        }
        m_window->ShowWindow();
    }

    void Refresh()
    {
        if (m_window)
            m_window->Refresh();
    }

    void OnRelease(CZentryModule&) override
    {
        m_window.reset();
        m_module = nullptr;
    }

private:
    std::unique_ptr<Accounts::CAccountsDlg> m_window;
    CZentryModule* m_module = nullptr;
};
}

namespace Accounts
{
bool CZentryAccountDialogs::RunConnectionSettingsDialog(CConnectionSettings& settings, void* parent,
                                                        bool autoConfigure)
{
    // The test's attempts frame their packages with the program's factory.
    static CPackageBufferSettings packageSettings(&CorePackageTypes::GetNetPackageFactory());
    CConnectionTestNetwork network(packageSettings);
    CConnectionSettingsDlg dialog(settings, WidgetOf(parent), autoConfigure, network);
    return dialog.DoModal() == gui::IDOK;
}

void CZentryAccountDialogs::RunAddUpstreamAccountDialog(void* parent, CAddUpstreamAccountModel& model)
{
    CAddUpstreamAccountDlg dialog(WidgetOf(parent), model);
    dialog.DoModal();
}

// The deal confirmation box and the deal notification window come from the
// layer that owns them.
void CZentryAccountDialogs::EnsureDealWindows(CAccount& account)
{
    CZentryModule* module = CZentryModule::Get();
    const CModuleParts& parts = GetModuleParts();
    if (!module)
        return;
    if (parts.makeDealConfirmBox)
    {
        QPointer<QWidget>& box = m_dealBoxes[&account];
        if (!box)
            box = parts.makeDealConfirmBox(*module, account);
        if (!box)
            m_dealBoxes.erase(&account);
    }
    if (parts.makeDealNotifyWindow)
    {
        QPointer<QWidget>& window = m_dealNotifyWindows[&account];
        if (!window)
            window = parts.makeDealNotifyWindow(*module, account);
        if (!window)
            m_dealNotifyWindows.erase(&account);
    }
}

void CZentryAccountDialogs::DestroyDealWindows(CAccount& account)
{
    if (const auto notify = m_dealNotifyWindows.find(&account); notify != m_dealNotifyWindows.end())
    {
        QPointer<QWidget> window = notify->second;
        m_dealNotifyWindows.erase(notify);
        CloseDealWindow(window.data());
    }
    const auto found = m_dealBoxes.find(&account);
    if (found == m_dealBoxes.end())
        return;
    QPointer<QWidget> box = found->second;
    m_dealBoxes.erase(found);
    CloseDealWindow(box.data());
}

QWidget* CZentryAccountDialogs::FindDealNotifyWindow(const CAccount& account) const
{
    const auto found = m_dealNotifyWindows.find(&account);
    return found == m_dealNotifyWindows.end() ? nullptr : found->second.data();
}

QWidget* CZentryAccountDialogs::FindDealConfirmBox(const CAccount& account) const
{
    const auto found = m_dealBoxes.find(&account);
    return found == m_dealBoxes.end() ? nullptr : found->second.data();
}

bool CZentryAccountDialogs::IsMultiAccounts() const { return AccountWindowsOptions().GetGeneralSettings().GetMultiAccounts(); }
}

void InstallAccountWindows(CModuleParts& parts)
{
    static Accounts::CZentryAccountDialogs dialogs;
    parts.accountUserInterface = &dialogs;

    auto owner = std::make_unique<CAccountsWindowOwner>();
    CAccountsWindowOwner* accountsWindow = owner.get();
    RegisterModuleExtension(kAccountsSubsystem, std::move(owner));
    parts.showAccountsWindow = [accountsWindow](CZentryModule& module) { accountsWindow->Show(module); };
    parts.refreshAccountsList = [accountsWindow] { accountsWindow->Refresh(); };

    parts.connectionMessageBox.create = [](CZentryModule& module) -> CConnectionMsgBox* {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return nullptr;
        return new CConnectionMsgBox(&module.GetMarshaller(), core->GetSessionCollection(),
                                     AccountWindowsOptions().GetDealConfirmSettings(), module.GetOwnerWindow());
    };
    parts.connectionMessageBox.activate = [](CConnectionMsgBox& box) { box.ShowBox(); };
    UseStandardToolWindowClose(parts.connectionMessageBox);
}
