#pragma once
// The order tracking window: the orders of one trading account on the
// server ("GET ORDERS" for a period and a company), those that pass the
// user's filter shown in the order list, sorted by any column, with the
// history of a chosen order a click away. The filter is edited in the
// filters dialog and stored on each account. The core module keeps one
// window, made on first request and hidden (not destroyed) when closed.
//
// Refreshes are limited to one in 5 seconds; type-ahead keys within 750 ms
// search on together. Both read the wall clock given at construction.
// Window thread only; the query blocks it for up to 120000 ms.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "packages/OrderTrackingRecord.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "session/ServerSubscriber.h"
#include "settings/PersistableWindow.h"
#include "trading/ordermgmt/OrderListCtrl.h"
#include "trading/ordermgmt/OrderTrackingFilter.h"
#include "ui/layout/LayoutDialog.h"

#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

class IStaticDataQuerier;
namespace platform
{
class ISystemClock;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class COrderTrackingDlg : public CZentryCtrlTabSupport<Layout::CLayoutDialog>,
                          public CMwiTopLevelPopup,
                          public IPersistableWindow,
                          public Zentry::ServerConnection::COrdoSubscriber
{
public:
    using CFilter = COrderTrackingFilter;
    using CRecords = std::list<OrderTrackingTypes::COrderTrackingRecord>;

    static constexpr uint32_t kTemplateId = 157;
    static constexpr uint32_t kIconId = 2007;
    static constexpr int kAccountsId = 1187;
    static constexpr int kListId = 1127;
    static constexpr int kViewHistoryId = 1111;
    static constexpr int kFiltersId = 1118;
    static constexpr int kRefreshId = 1906;
    static constexpr int kLabelId = 1378;
    static constexpr const wchar_t* kPersistName = L"Order Tracking";
    static constexpr const wchar_t* kCommand = L"GET ORDERS";
    static constexpr uint32_t kMinimumServerVersion = 0x08020000;
    static constexpr uint32_t kGatewayServerFlag = 0x4;
    static constexpr int64_t kRefreshSeconds = 5;
    static constexpr uint64_t kTypeAheadMs = 750;
    enum ERowCommand : int
    {
        RowViewHistory = 1,
        RowCopy,
        RowSelectAll,
    };

    // Runs the filters dialog over the window: true on OK with the filter
    // edited in place.
    using CFiltersRunner = std::function<bool(QWidget* parent, int32_t serverId, CFilter& filter)>;

    // The collection and the clock must outlive the window; the querier,
    // when given, stands in for the sessions' connectors (tests).
    COrderTrackingDlg(CMwiMarshaller* marshaller, QWidget* parent, Zentry::ServerConnection::COrdoCollection& sessions,
                      const platform::ISystemClock& clock, IStaticDataQuerier* querier = nullptr);
    ~COrderTrackingDlg() override;

    // Makes the window from its template, hidden; false when it could not.
    bool CreateWindow();
    // Shows (restored), focuses Refresh and brings the window to the top;
    // no query.
    void Show();
    void SetFiltersRunner(CFiltersRunner runner) { m_filtersRunner = std::move(runner); }

    Zentry::ServerConnection::COrdoSession* GetSelectedSession() const;
    bool RefillAccountCombo();
    void OnAccountChanged();
    void Refresh();
    void ShowFilters();
    void ViewHistory();
    // A type-ahead character typed into the list (sorted ascending only).
    void TypeAhead(wchar_t character);
    void OnColumnClick(int position);
    // Hides the window and empties the list; the filter, sort, account and
    // last refresh time stay.
    void OnCancel() override;

    const CFilter& GetFilter() const noexcept { return m_filter; }
    const std::set<uint32_t>& GetInstrumentIds() const noexcept { return m_instrumentIds; }
    const CRecords& GetRecords() const noexcept { return m_records; }
    const std::vector<const OrderTrackingTypes::COrderTrackingRecord*>& GetShownRows() const noexcept
    {
        return m_rows;
    }
    int32_t GetSortColumn() const noexcept { return m_sortColumn; }
    bool IsSortAscending() const noexcept { return m_ascending; }
    const std::wstring& GetAccountName() const noexcept { return m_accountName; }
    COrderListCtrl& GetList() noexcept { return m_list; }
    gui::CComboBox& GetAccounts() noexcept { return m_accounts; }
    std::unique_ptr<platform::Menu> BuildRowMenu() const;
    void RunRowCommand(int command);
    void ApplyDefaultColumns();

    // COrdoSubscriber: the account list follows the connections.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    // IPersistableWindow
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

protected:
    Layout::CObjectPtr CreateLayout() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override { OnCancel(); }
    void OnDestroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ValidateFilter(Zentry::ServerConnection::COrdoSession& session);
    void Reload(Zentry::ServerConnection::COrdoSession* session);
    void QueryOrders(Zentry::ServerConnection::COrdoSession& session);
    void SortRows();
    void FillList();
    void Clear();
    void SelectFirstRow();
    void SelectOnly(int row);
    void UpdateViewHistory();
    void OnContextMenu(const QPoint& at, bool fromKeyboard);
    uint64_t Now() const;

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    const platform::ISystemClock& m_clock;
    IStaticDataQuerier* m_querier;
    QWidget* m_parent;
    CFiltersRunner m_filtersRunner;
    CFilter m_filter;
    std::set<uint32_t> m_instrumentIds;
    CRecords m_records;
    std::vector<const OrderTrackingTypes::COrderTrackingRecord*> m_rows;
    int32_t m_sortColumn = COrderListCtrl::ColumnOrderId;
    bool m_ascending = true;
    // Counts the reloads, so that one that returns from a nested loop knows
    // whether another ran meanwhile.
    uint64_t m_reloads = 0;
    std::wstring m_accountName;
    std::wstring m_typed;
    // FILETIME values (100 ns) of the last type-ahead key and refresh.
    uint64_t m_lastKey;
    uint64_t m_lastRefresh;
    bool m_subscribed = false;
    gui::CComboBox m_accounts;
    COrderListCtrl m_list;
    mutable gui::CWidgetWindowAccess m_access;
};
