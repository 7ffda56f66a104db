#pragma once
// The history of one order: the states it went through on the server, in
// the server's order, one row each, with what changed from the state before
// ("Differences"). From a row the user opens the investigation of the order
// or the deals of the state. ShowOrderHistory asks the server ("GET ORDER
// HISTORY") and opens a window of its own for every call; each window
// deletes itself once closed and does not follow server events.
// Window thread only; the query blocks it for up to 120000 ms.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "packages/OrderHistoryRecord.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "session/SessionLocator.h"
#include "settings/PersistableWindow.h"
#include "trading/confirmation/OrderDealsDlg.h"
#include "trading/ordermgmt/OrderListCtrl.h"
#include "ui/layout/LayoutDialog.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class IStaticDataQuerier;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class COrderHistoryDlg : public CZentryCtrlTabSupport<Layout::CLayoutDialog>,
                         public IPersistableWindow,
                         public CMwiTopLevelPopup
{
public:
    using CRows = std::list<OrderTrackingTypes::COrderHistoryRecord>;

    static constexpr uint32_t kTemplateId = 173;
    static constexpr uint32_t kIconId = 2007;
    static constexpr int kListId = 1182;
    static constexpr int kViewOrderId = 1905;
    static constexpr int kViewDealsId = 1114;
    static constexpr int kOrderIdId = 1393;
    static constexpr int kInstrumentId = 1036;
    static constexpr const wchar_t* kPersistName = L"Order History";
    static constexpr const wchar_t* kColumnsKey = L"Columns";
    // Row menu commands.
    enum ERowCommand : int
    {
        RowViewOrder = 1,
        RowViewDeals,
        RowCopy,
        RowSelectAll,
    };

    // The window is made at once from its template, hidden until Fill. The
    // collection must outlive it.
    COrderHistoryDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent);
    ~COrderHistoryDlg() override;

    // Takes the rows (in the server's order) and shows the window.
    void Fill(CRows&& rows, Zentry::ServerConnection::COrdoSession& session);

    // What changed from the previous state: a list of at most three changes,
    // else the state's name. Field names are the aliases of the bundle (the
    // built-in words without one).
    static std::wstring DescribeChange(const OrderTrackingTypes::COrderHistoryRecord& row,
                                       const OrderTrackingTypes::COrderHistoryRecord* previous,
                                       const CAliasBundle* names);

    void ViewOrder();
    void ViewDeals();
    // The deals of the one selected row; null unless exactly one row is
    // selected and it has deals.
    const COrderDealList* GetSelectedDeals() const;
    // The row menu as it would pop up now (ids ERowCommand).
    std::unique_ptr<platform::Menu> BuildRowMenu() const;
    void RunRowCommand(int command);

    COrderListCtrl& GetList() noexcept { return m_list; }
    const std::vector<std::vector<std::wstring>>& GetRowTexts() const noexcept { return m_texts; }
    // Puts the rows into the list again with the shown columns.
    void FillList();
    void ApplyDefaultColumns();

    // IPersistableWindow: the column layout.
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
    void OnOK() override;
    void OnCancel() override { OnOK(); }
    void PostNcDestroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    void OnContextMenu(const QPoint& at, bool fromKeyboard);
    const OrderTrackingTypes::COrderHistoryRecord* SelectedRow() const;
    Zentry::ServerConnection::COrdoSession* FindSession() const;

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    CSessionLocator m_serverId;
    std::vector<OrderTrackingTypes::COrderHistoryRecord> m_rows;
    std::vector<COrderDealList> m_deals;
    std::vector<std::vector<std::wstring>> m_texts;
    COrderListCtrl m_list;
    mutable gui::CWidgetWindowAccess m_access;
};

// Asks the server for the order's history and opens a window on it; the
// reasons it cannot ("Order History is not supported by the server", "There
// is no history available for this order", the server's refusal, "Unable to
// query order history from server") go into an error box over the message
// window. The querier stands in for the session's connector (tests).
void ShowOrderHistory(CMwiMarshaller* marshaller, QWidget* messageWindow, QWidget* parent,
                      Zentry::ServerConnection::COrdoSession& session, int32_t orderId,
                      IStaticDataQuerier* querier = nullptr);
