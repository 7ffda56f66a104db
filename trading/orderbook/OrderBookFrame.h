#pragma once
// The order book window: a top-level frame whose splitter holds the
// selection pane on the left and the order book grid on the right, under a
// toolbar of market-move buttons (decrement, increment, narrow, widen, each
// with a menu of tick counts) and the firm, withhold, delete, select-all and
// show-all-columns buttons. The frame joins the pane's choices into one
// request to show the book, sends the bulk commands, keeps its title and
// button tips, follows the sessions' events, and saves and restores its
// layout, tick counts, filter and "Always on Top" state. Window thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/shell/MwiMarshaller.h"
#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/DocView.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "session/ServerSubscriber.h"
#include "settings/FramePersister.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"
#include "trading/orderbook/OrderBookPane.h"

class COrderBookDoc;
class COrderBookView;
class CKBShortcutMapper;
class CPersistableDetails;
class IMwiMarshaller;
class QSplitter;
class QToolBar;
class QToolButton;
class QMenu;
namespace platform
{
class IWindowThreadLoop;
}
struct CInterestContext;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class COrderBookFrame : public CZentryCtrlTabSupport<gui::CFrameWnd>,
                        public IPersistableWindow,
                        public CFramePersister,
                        public CMwiTopLevelPopup,
                        public CToolsOptionsManager::COptionsListener,
                        public IOrderBookPane::IOwner,
                        public Zentry::ServerConnection::COrdoSubscriber
{
public:
    enum ECommand : uint32_t
    {
        kDecrement = 32943,
        kIncrement = 32944,
        kNarrow = 32945,
        kWiden = 32946,
        kWithhold = 32992,
        kFirm = 32993,
        kDelete = 32994,
        kSelectAll = 32995,
        kShowAllColumns = 33098,
    };
    // The view's commands the bulk buttons send.
    static constexpr uint32_t kViewFirm = 32887;
    static constexpr uint32_t kViewWithhold = 32886;
    static constexpr uint32_t kViewDelete = 32880;
    // The menus' item ranges: base + 1 to base + 10 the steps, base + 11 "Other...".
    static constexpr uint32_t kMenuBases[4] = {1000, 1100, 1200, 1300};
    static constexpr uint32_t kOtherItem = 11;
    static constexpr int32_t kAllStatesMask = 59;
    static constexpr int32_t kMinTicks = 1;
    static constexpr int32_t kMaxTicks = 1000;
    static constexpr const wchar_t* kTitle = L"Order Book";
    static constexpr const wchar_t* kDisconnectedTitle = L"Order Book - Disconnected";
    static constexpr const wchar_t* kPackageLabel = L"Zentry: Order Book";
    static constexpr const wchar_t* kDisconnectFilterName = L"OnDisconnectFilterData";
    // The window kind a workspace reopens the window through.
    static constexpr const wchar_t* kPersistName = L"OrderBook";
    static constexpr uint32_t kIconId = 2005;
    static constexpr uint32_t kToolBarId = 163;
    static constexpr uint32_t kAcceleratorsId = 76;
    static constexpr uint32_t kAlwaysOnTopCommand = CTopLevelAndFlashWindowDlgBase::kAlwaysOnTopCommand;

    // The number of ticks "Other..." asks for; none when the user cancels.
    using TickCountAsker = std::function<std::optional<double>(QWidget* parent)>;

    // loop: the loop the grid's requests run on (null: the application's).
    // persistName: the name of the workspace entry the window reopens from
    // (empty: a new window); its saved details are loaded at once.
    COrderBookFrame(IMwiMarshaller* marshaller, CKBShortcutMapper* mapper, CInterestContext* context,
                    QWidget* parent = nullptr, platform::IWindowThreadLoop* loop = nullptr,
                    const std::wstring& persistName = std::wstring());
    ~COrderBookFrame() override;

    // The steps of the tick menus.
    static const std::vector<int32_t>& GetTickSteps();

    COrderBookView& GetView() const noexcept { return *m_view; }
    IOrderBookPane* GetPane() const noexcept { return m_pane.get(); }
    QToolBar& GetToolBar() const noexcept { return *m_toolbar; }
    QToolButton* GetButton(uint32_t command) const;
    CTopLevelAndFlashWindowDlgBase& GetAlwaysOnTop() noexcept { return m_alwaysOnTop; }
    // The tick counts of the four move buttons, in button order.
    const std::array<int32_t, 4>& GetTicks() const noexcept { return m_ticks; }

    // Commands: the toolbar's, the menus' items and the system command.
    bool RunCommand(uint32_t id);
    bool IsCommandEnabled(uint32_t id) const;
    bool IsSelectAllChecked() const;
    // The tip of a command's button.
    std::wstring GetToolTipText(uint32_t id) const;
    // Refreshes the book from the pane's choices.
    void Refresh();
    void UpdateTitle();
    // The first group of the account's book, else the account alone.
    void ChooseFirstGroupOf(int32_t accountId);
    // The keys the view passes on: Escape closes, a letter goes to the
    // pane's search.
    void OnViewKey(uint32_t key);
    // Whether the grid is treated as holding the focus (tests set it).
    void SetGridFocusOverride(std::optional<bool> focus) { m_gridFocus = focus; }
    void SetTickCountAsker(TickCountAsker asker) { m_askTicks = std::move(asker); }

    // IOrderBookPane::IOwner.
    void OnPaneChanged() override { Refresh(); }

    // COrdoSubscriber.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    // IPersistableWindow: the placement, the layout, the tick counts, the
    // filter and "OnTop".
    std::wstring GetPersistName() const override { return m_persistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    platform::IWindowAccess* GetWindowHandle() const override { return &m_access; }
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }

    // CMwiTopLevelPopup: a modal window over the frame enables or disables
    // the program's main window with it.
    void OnEnable(bool enable) override { EnableMainWindow(enable); }
    // The price colour settings changed: the book draws again.
    void OnOptionsChanged(int32_t kind) override;

protected:
    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;
    void CollectCommandIds(std::set<uint32_t>& ids) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void OnClose(QCloseEvent* event) override;

private:
    Zentry::ServerConnection::COrdoSession* FindSelectedSession() const;
    bool HasGridFocus() const;
    void MoveMarket(size_t button);
    void OnMenuItem(uint32_t id);
    void UpdateButtonTexts();
    void UpdateButtonStates();
    void BuildToolBar();
    void LoadButtonIcons();
    void SaveFilter(CPersistableDetails& details) const;
    void LoadFilter(const CPersistableDetails& details);
    // The price word of the session (lower case), for the tips.
    std::wstring OrderWord() const;

    IMwiMarshaller* m_marshaller;
    CKBShortcutMapper* m_mapper;
    CInterestContext* m_context;
    std::unique_ptr<COrderBookDoc> m_document;
    QSplitter* m_splitter = nullptr;
    std::unique_ptr<IOrderBookPane> m_pane;
    COrderBookView* m_view = nullptr;
    QToolBar* m_toolbar = nullptr;
    std::array<int32_t, 4> m_ticks{1, 1, 1, 1};
    int32_t m_companyFilter = 0;
    int32_t m_userFilter = 0;
    int32_t m_priceStateFilter = 0;
    std::unique_ptr<CPersistableDetails> m_disconnectFilter;
    std::optional<bool> m_gridFocus;
    TickCountAsker m_askTicks;
    bool m_subscribed = false;
    bool m_listening = false;
    bool m_closing = false;
    std::wstring m_persistName;
    CTopLevelAndFlashWindowDlgBase m_alwaysOnTop{this};
    mutable gui::CWidgetWindowAccess m_access{this};
};
