#pragma once
// The accounts window: every trading account of the process with its
// connection state, and New, Delete, Properties, Connect/Disconnect,
// Reconnect, clearing the remembered workbook-to-account choices and the
// commands each account adds. One object per process, made at start-up; its
// window is a modeless top-level window made on demand, and closing it
// destroys the window but not the object. Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/accounts/AccountPropertyListCtrl.h"
#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/windowing/Menu.h"
#include "settings/PersistableWindow.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/layout/LayoutDialog.h"

class QMenu;
class QMenuBar;
class CWorkbookAccountMapMngr;

namespace Accounts
{
class CAccount;
class CAccountList;
class CAccountTypeRegistrar;
class CVRXAccountsDlg;

class CAccountsDlg : public CZentryCtrlTabSupport<Layout::CLayoutDialog>,
                     public IPersistableWindow,
                     public CMwiTopLevelPopup
{
public:
    static constexpr uint32_t kTemplateId = 50;
    static constexpr uint32_t kMenuBarId = 50;
    static constexpr uint32_t kContextMenuId = 120;
    static constexpr uint32_t kIconId = 2008;
    static constexpr const wchar_t* kPersistName = L"Account";

    static constexpr int kListId = 1072;
    static constexpr int kNewId = 32918;
    static constexpr int kDeleteId = 32912;
    static constexpr int kPropertiesId = 32916;
    static constexpr int kConnectId = 32913;
    static constexpr int kDisconnectId = 32914;
    static constexpr int kReconnectId = 32915;
    static constexpr int kUpstreamId = 33058;
    static constexpr int kClearWorkbookMapId = 33002;

    // The accounts are the list's; the registrar makes new ones; the
    // registry key and configuration folder are where the accounts are
    // saved; the workbook map is emptied by its command (may be null).
    CAccountsDlg(CMwiMarshaller* marshaller, CAccountTypeRegistrar& registrar, CAccountList& accounts,
                 std::wstring registryKey, std::wstring configurationFolder,
                 CWorkbookAccountMapMngr* workbookAccounts = nullptr);
    ~CAccountsDlg() override;

    // Makes the window (or restores and raises the one there is).
    void ShowWindow();
    // Rebuilds the list from the accounts; nothing without a window.
    void Refresh();
    // The first selected row and its account, or -1 and null.
    int GetSelectedAccount(CAccount*& account) const;
    void UpdateButtons();

    // The context menu as it opens now: popup 1 for a selected account (its
    // own items added), popup 0 without one. Null without the menu resource.
    std::unique_ptr<platform::Menu> BuildContextMenu();
    // The menu bar's popup of that index brought up to date.
    void UpdateMenuBarPopup(int index);
    QMenuBar* GetMenuBar() const { return m_menuBar; }
    CKXListCtrl& GetList() { return m_list; }
    // The upstream accounts window object of an account key, or null.
    CVRXAccountsDlg* FindUpstreamWindow(int32_t accountKey) const;

    // Runs a command of the window (or of the selected account).
    void RunCommand(int id);

    // IPersistableWindow: nothing but the window position.
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails&) override {}
    void Save(CPersistableDetails&) override {}

    // CMwiTopLevelPopup.
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

protected:
    Layout::CObjectPtr CreateLayout() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void changeEvent(QEvent* event) override;
    void OnInitMenuPopup(QMenu* popup) override;

private:
    void SaveAccounts();
    void OnNew();
    void OnDelete();
    void OnProperties();
    void OnConnect();
    void OnUpstreamAccounts();
    // An upstream accounts window object for every account without one,
    // over the module's session collection (none without a module).
    void AddUpstreamWindows();
    void OnContextMenu(const QPoint& at);
    void BuildMenuBar();

    CMwiMarshaller* m_marshaller;
    CAccountTypeRegistrar& m_registrar;
    CAccountList& m_accounts;
    std::wstring m_registryKey;
    std::wstring m_configurationFolder;
    CWorkbookAccountMapMngr* m_workbookAccounts;
    CKXListCtrl m_list;
    CAccountPropertyListCtrl m_rows{m_list};
    QMenuBar* m_menuBar = nullptr;
    std::map<int32_t, std::unique_ptr<CVRXAccountsDlg>> m_upstreamWindows;
};
}
