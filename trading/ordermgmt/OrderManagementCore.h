#pragma once
// What an order management window does with its rows, apart from the
// filtered list window it sits in: the user's own orders of the window's
// session (the first of the collection) from the session's order-state
// cache, narrowed by company, trader, the checked instruments and the two
// status bits (live, historical); the cache's changes kept one per order
// (the later wins) and applied in batches every "DialogRedrawDelay"
// milliseconds (every 10 ms for 250 ms after a command); a refill just after
// the server's midnight; the order commands on the selected rows (firm,
// withhold and delete as one bulk command of at most 2000 orders, add and
// update in the order entry dialog, the history, select all); the context
// menu and the keys that run them.
//
// Keys and double clicks run a command only where the context menu would
// enable it: nothing for a read-only trader, firm, withhold, update and
// delete only on orders that may be so changed.
// Window thread only; the commands block it while the session waits.

#include "grid/objects/PriceItem.h"
#include "prices/registry/PriceCache.h"
#include "records/InstLocator.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/ordermgmt/PriceListCtrl.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCompanyRecord;
class CKBShortcutMapper;
class CMwiMarshaller;
class QWidget;
namespace platform
{
class IMonotonicClock;
class IWindowThreadLoop;
class Menu;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class COrderManagementCore : public CPriceCache::CChangeSubscriber
{
public:
    enum ECommand : int32_t
    {
        CommandNone = 0,
        CommandFirm = 1,
        CommandWithhold = 2,
        CommandAddOrder = 3,
        CommandAddOtherInstrument = 4,
        CommandUpdate = 5,
        CommandDelete = 6,
        CommandViewHistory = 7,
        CommandSelectAll = 8,
        CommandAddBid = 9,
        CommandAddAsk = 10,
    };
    // The rows CollectSelection keeps.
    enum ESelection : int32_t
    {
        SelectedLive = 0,
        SelectedNotLive = 1,
        SelectedAll = 2,
    };
    enum EStatus : uint32_t
    {
        ShowLive = 0x1,
        ShowHistorical = 0x2,
    };
    static constexpr size_t kActionLimit = 2000;
    static constexpr uint32_t kFastRedrawMs = 10;
    static constexpr uint64_t kFastRefreshMs = 250;
    static constexpr uint32_t kAfterMidnightMs = 1000;
    static constexpr int32_t kLastLiveCode = 57005;
    static constexpr uint8_t kReadOnlyTrader = 6;
    // Modifier flags of a key, as the shortcut mapper reads them.
    static constexpr uint32_t kCtrl = 1;
    static constexpr uint32_t kShift = 2;
    static constexpr uint32_t kAlt = 4;

    using ItemPtr = std::shared_ptr<CPriceItem>;
    using Items = std::vector<ItemPtr>;
    using CheckedInstruments = std::map<int32_t, std::vector<CInstLocator>>;
    // Asks the user for the instrument of a new order; false when cancelled.
    using InstrumentChooser = std::function<bool(Zentry::ServerConnection::COrdoSession&, CInstLocator&)>;
    // Opens the history of an order.
    using HistoryOpener = std::function<void(Zentry::ServerConnection::COrdoSession&, int32_t orderId)>;

    struct CServices
    {
        CPriceItemServices items;
        platform::IWindowThreadLoop& loop;
        const platform::IMonotonicClock& clock;
        const CKBShortcutMapper* shortcuts = nullptr;
    };

    // The collection, list and services must outlive the core; owner is the
    // window of message boxes and dialogs. Subscribes to the order-state
    // cache of the window's session (call Subscribe again when a derived
    // class finds its cache otherwise).
    COrderManagementCore(Zentry::ServerConnection::COrdoCollection& sessions, CPriceListCtrl& list,
                         const CServices& services, QWidget* owner);
    ~COrderManagementCore() override;
    COrderManagementCore(const COrderManagementCore&) = delete;
    COrderManagementCore& operator=(const COrderManagementCore&) = delete;

    // The first session of the collection (lowest server id), or null.
    Zentry::ServerConnection::COrdoSession* GetSession() const;
    // Subscribes to the order-state cache of the session (again).
    void Subscribe();
    // Leaves the cache it subscribed to while the session still holds it (a
    // cache the session replaced is gone with its subscribers). A derived
    // class that finds its cache otherwise calls it from its destructor.
    void Unsubscribe();

    // The filter.
    int32_t companyId = 0;
    int32_t traderId = 0;
    // Set while a company chosen from the choosers is remembered: a refill
    // shows nothing while the session no longer holds that very record
    // under its id (removed and added again, a reloaded session). The handle
    // tells, never the record's address, which a later record may take.
    std::optional<CClientTradingDB::CCompanyRecordHandle> rememberedCompany;
    int32_t rememberedCompanyId = 0;
    uint32_t statusFlags = ShowLive | ShowHistorical;
    CheckedInstruments checkedInstruments;
    bool makeNewItemsVisible = true;

    void SetInstrumentChooser(InstrumentChooser chooser) { m_chooser = std::move(chooser); }
    void SetHistoryOpener(HistoryOpener opener) { m_history = std::move(opener); }

    // Whether the order passes the filter (in the window's session).
    bool Matches(const CPriceCache::COrderState& state) const;
    // Replaces the rows by the orders that pass the filter and sets the
    // refill timer to one second after the server's next midnight. A failed
    // fetch of the finished orders is shown over the owner.
    void Refill();
    // Milliseconds from the session's server time to the next midnight.
    static uint32_t NextMidnightDelay(const CSystemTime& serverTime);

    // CPriceCache::CChangeSubscriber
    void OnOrderStateAdded(const CPriceCache::COrderStatePtr& state) override { PriceUpdated(state); }
    void OnOrderStateRemoved(const CPriceCache::COrderStatePtr& state) override { PriceRemoved(state); }
    void OnReset() override { Refill(); }
    void PriceUpdated(const CPriceCache::COrderStatePtr& state);
    void PriceRemoved(const CPriceCache::COrderStatePtr& state);
    void DiscardPendingChanges() { m_pending.clear(); }
    size_t GetPendingCount() const noexcept { return m_pending.size(); }
    void ApplyPendingChanges();

    // Starts the batching timer at "DialogRedrawDelay" (none for 0).
    void StartRedrawTimer();
    void StopTimers();
    bool HasRedrawTimer() const noexcept { return m_redrawTimer != 0; }
    bool IsFastRefresh() const noexcept { return m_fastRefresh; }

    Items CollectSelection(ESelection mode) const;
    // What the context menu enables now.
    struct CMenuState
    {
        bool tradingAllowed = false;
        bool oneSelected = false;
        bool anySelected = false;
        bool canFirm = false;
        bool canWithhold = false;
        bool canUpdate = false;
        bool canDelete = false;
        bool hasRows = false;
    };
    CMenuState GetMenuState() const;
    // The context menu (item ids are the commands); without a session none.
    virtual std::unique_ptr<platform::Menu> BuildContextMenu() const;
    bool IsCommandEnabled(int32_t command) const;
    // Runs the command (nothing without a session).
    void RunCommand(int32_t command);
    // The command the key runs (by the shortcut mapper), or none; Enter is
    // the default action.
    int32_t FindKeyCommand(uint32_t virtualKey, uint32_t modifiers) const;
    // A key down: runs the command the mapper binds to it when the menu
    // would enable it; true when the key names a command at all.
    bool HandleKey(uint32_t virtualKey, uint32_t modifiers);
    // A double click: update with a selection, else add.
    void OnDoubleClick();
    // Adds an order on the instrument (asks for one without) and side (0
    // none, 1 bid, 2 ask) in the order entry dialog.
    virtual void AddOrder(const CInstLocator* instrument, int32_t side);
    // The history of the one selected order.
    void ViewHistory();

    // A firm, withhold or delete command of more orders than the limit is
    // refused with a message and nothing is sent.
    bool CheckActionLimit(size_t count) const;

    CPriceListCtrl& GetList() const noexcept { return m_list; }
    QWidget* GetOwner() const noexcept { return m_owner; }

protected:
    // The session's order-state cache, or null.
    virtual CPriceCache* FindCache(Zentry::ServerConnection::COrdoSession& session) const;

private:
    struct CPending
    {
        ItemPtr item;
        bool matches = false;
    };
    ItemPtr MakeItem(Zentry::ServerConnection::COrdoSession& session, const CPriceCache::COrderStatePtr& state) const;
    void StartFastRefresh();
    void OnRedrawTimer();
    void SetRefillTimer(uint32_t delayMs);
    std::vector<int> SelectedRows() const;
    // The order id of the row's item; 0 when it holds none.
    int32_t OrderIdAt(int row) const;
    void SelectAll();

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    CPriceListCtrl& m_list;
    CServices m_services;
    QWidget* m_owner;
    InstrumentChooser m_chooser;
    HistoryOpener m_history;
    CPriceCache* m_subscribedCache = nullptr;
    std::map<int32_t, CPending> m_pending;
    uint32_t m_redrawTimer = 0;
    uint32_t m_refillTimer = 0;
    bool m_fastRefresh = false;
    uint64_t m_fastRefreshStart = 0;
};
