#pragma once
// The base of every window that lists deals (the deal list windows, the
// instrument deal windows, the deal notification window): a filtered list
// window whose list is a deal list over the window's own pulsing deal cache
// of one session. It adds the deal filter to the filter pane (time range,
// from and to dates, buy/sell and initiator/aggressor), lays the pane out,
// turns it into a deals query, persists the deal filter, supplies the
// default deal columns, and offers deal investigation and the confirmation
// of voice deals from the list.
//
// The window is bound to one session by its server id; every operation
// that needs the session looks it up each time and does nothing while it
// is gone. Window thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "packages/DealsQueryRecord.h"
#include "trading/confirmation/DealFilter.h"
#include "trading/deals/DealListCtrl.h"
#include "trading/deals/FilteredItemsDlg_Base.h"
#include "trading/deals/PulsingClientDealCache.h"

class CAttribValueChangeList;
class CClientTradingDB;
class CDealAccountOverrides;
class CDealRecord;
namespace platform
{
class IWindowThreadLoop;
}

class CFilteredDealsDlg_Base : public CFilteredItemsDlg_Base, public CPulsingClientDealCache::CPulsingChangeSubscriber
{
public:
    static constexpr uint32_t kTemplateId = 85;
    static constexpr int kFromLabelId = 33213;
    static constexpr int kToLabelId = 33215;
    static constexpr int kMessageId = 33217;
    static constexpr int kSpacerId = 1719;
    static constexpr int kBuyId = 33201;
    static constexpr int kSellId = 33202;
    static constexpr int kEitherSideId = 33203;
    static constexpr int kInitiatorId = 33204;
    static constexpr int kAggressorId = 33205;
    static constexpr int kEitherRoleId = 33206;
    static constexpr unsigned kContextMenuId = 96;
    // Confirm for the buying party, for the selling party.
    static constexpr int kConfirmForBuyer = 33030;
    static constexpr int kConfirmForSeller = 33031;
    static constexpr uint32_t kManualDealFlag = 0x80000;
    static constexpr const wchar_t* kAlreadyConfirmed = L"The deal has already been confirmed.";
    static constexpr const wchar_t* kConfirmFailedCaption = L"Deal Confirm Failed";

    // Time-range kinds, as the drop-down offers them.
    enum ETimeRange : int32_t
    {
        AllDeals = 0,
        Today = 1,
        WeekToDate = 2,
        MonthToDate = 3,
        LastMonth = 4,
        CustomRange = 7,
    };
    struct CRangeEntry
    {
        const wchar_t* text;
        int32_t kind;
    };
    static const CRangeEntry kRanges[6];

    // serverId 0: the first session of the collection.
    CFilteredDealsDlg_Base(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                           QWidget* parent, uint32_t flags, int32_t serverId = 0);
    ~CFilteredDealsDlg_Base() override;

    // The loop the deal caches pulse on; by default the application's.
    static void SetPulseLoop(platform::IWindowThreadLoop* loop);

    // CFilteredItemsDlg_Base
    QWidget* GetListCtrl() override;
    void OnCompanyChanged() override;
    void SaveFilterSelection(CPersistableDetails& details) override;
    void RestoreFilterSelection() override;
    void FormatColumns() override;
    void DescribeColumns(CColumnList& columns) override;
    Layout::CObjectPtr BuildLayout() override;
    void ListFieldNames(CNameSet& names) override;
    void AddFieldName(CNameSet& names, const CDataTypeDef& attribute) override;
    void ShowContextMenu() override;
    void ExecuteItemCommand() override;
    void OnFilterOptionChanged() override;
    // COrdoSubscriber
    bool OnDeal(Zentry::ServerConnection::COrdoSession& session,
                const std::shared_ptr<const CDealConfirmAction>& action) override;
    // CPulsingChangeSubscriber
    void DealsChanged(const CPulsingClientDealCache::CPulseQueue& events) override;
    void Reset() override;

    // Source 0: the pane's controls; 1: the applied values.
    void BuildDealsQuery(CDealsQueryRecord& query, Zentry::ServerConnection::COrdoSession* session, int source);
    void RedrawDealListFromCache(Zentry::ServerConnection::COrdoSession* session);
    void EnableSideFilters(bool enable);
    // The checked radio of each group: 0, 1, or 2 when none of the first
    // two is checked.
    int32_t GetBuySellChoice() const;
    int32_t GetInitAggChoice() const;
    void ConfirmSelectedDeal(int command);
    // How a user of the type confirms a party's side: a trader or a
    // read-only trader (user types 2 and 6) through the voice confirmation
    // manager's own flow, any other user through the broker's dialog, acting
    // for the party (the server decides whether he may).
    enum EConfirmRoute
    {
        ConfirmAsTrader,
        ConfirmAsBroker,
    };
    static EConfirmRoute GetConfirmRoute(uint8_t userType);
    void OnTimeRangeChanged();
    // The window's session, found by its server id.
    Zentry::ServerConnection::COrdoSession* FindSession() const;
    int32_t GetServerId() const { return m_serverId; }
    void SetServerId(int32_t id) { m_serverId = id; }
    CDealListCtrl& GetDealList() { return m_list; }
    CPulsingClientDealCache& GetDealCache() { return m_cache; }
    int32_t GetTimeRangeKind() const { return m_timeKind; }
    void SetTimeRangeKind(int32_t kind) { m_timeKind = kind; }
    int32_t GetDealStateSelector() const { return m_stateSelector; }
    int32_t GetAppliedBuySell() const { return m_buySell; }
    int32_t GetAppliedInitAgg() const { return m_initAgg; }
    void SetAppliedParty(int32_t company, bool broker, int32_t trader, int32_t buySell, int32_t initAgg);
    // A picker's value, false while it shows no date; and setting it or
    // making it show none.
    bool GetPickerTime(int id, SYSTEMTIME& time) const;
    void SetPickerTime(int id, const SYSTEMTIME* time);

    // The broker's confirmation of a deal for one party, modal; answers
    // the dialog's result and fills the outputs. Overridable so that the
    // flow can run without a display.
    using CBrokerDialogRunner =
        std::function<int(const CDealRecord& deal, const CClientTradingDB& database, bool forInitiator,
                          CAttribValueChangeList& changes, CDealAccountOverrides& accounts, bool& confirmed,
                          QWidget* parent)>;
    static void SetBrokerDialogRunner(CBrokerDialogRunner runner);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // The window-thread loop whose timers pulse the rows and run the deal
    // windows' other timers (the one SetPulseLoop gave, else the program's).
    static platform::IWindowThreadLoop& GetPulseLoop();
    void SetDealStateSelector(int32_t selector) { m_stateSelector = selector; }
    bool IsManualDeal(const CDealRecord& deal) const;

    int32_t m_timeKind = Today;
    int32_t m_stateSelector = 0;
    CDealListCtrl m_list;
    int32_t m_buySell = CDealFilter::BuyOrSell;
    int32_t m_initAgg = CDealFilter::InitiatorOrAggressor;
    int32_t m_serverId = 0;
    CPulsingClientDealCache m_cache;

private:
    bool m_pickerHasDate[2] = {true, true};
};

// The three field names of a price-format attribute column: its name, and
// for a two-sided attribute the name with " (B)" and with " (S)".
void AddAttributeColumnNames(std::set<std::wstring>& names, const CDataTypeDef& attribute);
