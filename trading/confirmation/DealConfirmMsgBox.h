#pragma once
// The deal confirmation box of one trading account: a small top-level window
// that lists the deals of the account's session as plain sentences ("Alpha,
// Ann has bought 5 Lots of Bund at 101.25 ...") and comes up when the server
// marks a deal for a pop-up confirmation. It shows only while the deal
// confirmation settings hold the confirmation box type; with any other type
// it stays hidden and empty. The deal filter of the settings decides which
// deals it lists; an update re-shows a listed deal in place and a deletion
// removes it. Own deals (of the company in focus) take the "Own Activity"
// colours. The account makes it when it connects and deletes it when it
// disconnects. Window thread only.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "platform/windowing/Font.h"
#include "platform/windowing/Menu.h"
#include "session/ServerSubscriber.h"
#include "session/SessionHandle.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"
#include "ui/lists/KXListCtrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDealConfirmSettings;
class CDealRecord;
class CKxColouredListItem;
class QMenuBar;

namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

// The sentence (and attribute lines) that tells of a deal, from the view of
// the session's user: the lines are separated by line feeds.
std::wstring BuildDealConfirmText(const Zentry::ServerConnection::COrdoSession& session, const CDealRecord& deal);

class CDealConfirmMsgBox : public CZentryCtrlTabSupport<gui::CDialog>,
                           public CMwiTopLevelPopup,
                           public CTopLevelAndFlashWindowDlgBase,
                           public IPersistableWindow,
                           public Zentry::ServerConnection::COrdoSubscriber,
                           public CToolsOptionsManager::COptionsListener
{
public:
    static constexpr uint32_t kTemplateId = 151;
    static constexpr uint32_t kMenuId = 154;
    static constexpr uint32_t kAcceleratorsId = 232;
    static constexpr uint32_t kBigIconId = 2002;
    static constexpr int kListId = 1351;
    static constexpr int kLogoId = 1681;
    static constexpr uint32_t kCopyCommand = 32810;
    static constexpr uint32_t kBringToFrontCommand = 33026;
    static constexpr uint32_t kSettingsCommand = 33027;
    static constexpr int32_t kDealConfirmKind = 7;
    static constexpr int32_t kPriceColourKind = 0;
    static constexpr int kMinimumWidth = 250;
    static constexpr int kMinimumHeight = 100;
    static constexpr const wchar_t* kColumn = L"Deal Details";
    static constexpr const wchar_t* kTitleSuffix = L" - Deal Confirmations";

    // One listed deal and the list rows that show it.
    struct CEntry
    {
        int32_t connectionId = 0;
        int32_t serverId = 0;
        int32_t tradeId = 0;
        std::vector<std::shared_ptr<CKxColouredListItem>> rows;
    };

    // Registers with the marshaller, the collection and the tools options
    // (kinds 7 and 0); the window is made by Create. The session (none while
    // the account has none) is the account's.
    CDealConfirmMsgBox(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                       CDealConfirmSettings& settings, std::wstring accountName,
                       Zentry::ServerConnection::COrdoSession* session, QWidget* owner);
    ~CDealConfirmMsgBox() override;

    // The modeless window from its template; false when it cannot be made.
    bool CreateBox();

    // COrdoSubscriber
    bool OnDeal(Zentry::ServerConnection::COrdoSession& session,
                const std::shared_ptr<const CDealConfirmAction>& action) override;
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;
    // COptionsListener
    void OnOptionsChanged(int32_t kind) override;
    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

    // IPersistableWindow: "OnTop"; the placement goes through the workspace.
    std::wstring GetPersistName() const override;
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }

    // Colours, font and width from the settings; with another type than
    // the box's the box is emptied and hidden.
    void ApplySettings();
    // Every listed deal shown again from its session's deals; deals that
    // are gone are dropped.
    void Refresh();
    // The context menu of the list as it opens now.
    platform::Menu BuildContextMenu() const;

    const std::vector<CEntry>& GetEntries() const noexcept { return m_entries; }
    CKXListCtrl& GetList() noexcept { return m_list; }
    QMenuBar* GetMenuBar() const noexcept { return m_menuBar; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool IsBoxType() const;
    // The rows of the deal put in place of the entry's rows (or at the
    // end); the widest row's width.
    int ShowDeal(CEntry& entry, const CDealRecord& deal, const Zentry::ServerConnection::COrdoSession& session);
    void DeleteRows(CEntry& entry);
    void FitWidth(int widest);
    int WidestRow() const;
    int TextWidth(const std::wstring& text) const;
    void BringUp();
    void PlaceControls();
    void UpdateMenu();
    void ShowContextMenu(const QPoint& at);
    bool IsOwnDeal(const CDealRecord& deal, const Zentry::ServerConnection::COrdoSession& session) const;

    QWidget* m_owner;
    const std::wstring m_accountName;
    // The account's session while it lives (the box goes when the account
    // disconnects).
    Zentry::ServerConnection::COrdoSessionHandle m_session;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    CDealConfirmSettings& m_settings;
    CKXListCtrl m_list;
    gui::CBitmap m_logo;
    QMenuBar* m_menuBar = nullptr;
    platform::LOGFONTW m_font;
    std::vector<CEntry> m_entries;
    mutable gui::CWidgetWindowAccess m_access;
};
