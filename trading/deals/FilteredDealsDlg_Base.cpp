#include "trading/deals/FilteredDealsDlg_Base.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QScrollBar>

#include "actions/DealConfirmAction.h"
#include "app/shell/ModuleServices.h"
#include "foundation/Exception.h"
#include "packages/CompanyRecord.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/WindowThreadLoop.h"
#include "platform/windowing/Prompter.h"
#include "pricefmt/DataTypeDef.h"
#include "records/DealRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionHandle.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/DealConfirmDialog.h"
#include "trading/confirmation/DealInvestigateDlg.h"
#include "trading/confirmation/TopLevelDealConfirmNotificationDlg.h"
#include "trading/confirmation/VoiceDealConfirmMngr.h"
#include "trading/deals/BrokerVoiceDealConfirmDlg.h"
#include "trading/deals/DealListItem.h"
#include "ui/FieldName.h"
#include "foundation/BitBucket.h"
#include "ui/layout/Layout.h"
#include "ui/layout/LayoutControl.h"
#include "ui/layout/LayoutFrame.h"
#include "ui/layout/LayoutGroup.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

constexpr const wchar_t* kDealsDateRangeKey = L"DateRange";
constexpr const wchar_t* kDealsTimeFilterKey = L"TimeFilter";
constexpr const wchar_t* kDealsDateFromKey = L"DateFrom";
constexpr const wchar_t* kDealsDateToKey = L"DateTo";
constexpr const wchar_t* kDealsTradedAsKey = L"TradedAs";
constexpr const wchar_t* kDealsBuySellKey = L"BuySell";
constexpr const wchar_t* kDealsInitAggKey = L"InitAgg";
constexpr int kDealsSideButtons[] = {CFilteredDealsDlg_Base::kBuyId, CFilteredDealsDlg_Base::kSellId,
                                CFilteredDealsDlg_Base::kEitherSideId};
constexpr int kDealsRoleButtons[] = {CFilteredDealsDlg_Base::kInitiatorId, CFilteredDealsDlg_Base::kAggressorId,
                                CFilteredDealsDlg_Base::kEitherRoleId};

// The default columns of every deal window.
const std::pair<const wchar_t*, bool> kDealsDefaultColumns[] = {
    {L"Deal ID", true},
    {L"Price", true},
    {L"Settlement Price", false},
    {L"Instrument", true},
    {L"Quantity", true},
    {L"Amount", false},
    {L"Unit", true},
    {L"Aggressor Company", true},
    {L"Aggressor Account", false},
    {L"Aggressor Trader", true},
    {L"Aggressor Broker", true},
    {L"Executed By", true},
    {L"Aggressor Brokerage", false},
    {L"Initiator Company", true},
    {L"Initiator Account", false},
    {L"Initiator Trader", true},
    {L"Initiator Broker", true},
    {L"Input By", true},
    {L"Initiator Brokerage", false},
    {L"Time", true},
    {L"Paid/Given", true},
    {L"Clearing Status", false},
    {L"Clearing ID", false},
    {L"Clearing House", false},
    {L"Last Update Time", false},
    {L"Initiator Sleeve", false},
    {L"Aggressor Sleeve", false},
    {L"Voice", false},
    {L"QRB", false},
    {L"Synthetic", false},
    {L"Manual", false},
    {L"Relationship ID", false},
    {L"Under Investigation", false},
    {L"Confirm State", false},
    {L"From Broken Spread", true},
    {L"Value", true},
    {L"Price-Setting", false},
    {L"Group ID", false},
    {L"OTC Give Up", false},
};

const wchar_t* const kDealsRightAligned[] = {L"Deal ID", L"Price",           L"Quantity",        L"Settlement Price",
                                        L"Value",   L"Time",            L"Last Update Time"};

platform::IWindowThreadLoop* g_dealWindowPulseLoop = nullptr;

platform::IWindowThreadLoop& DealWindowPulseLoop()
{
    if (g_dealWindowPulseLoop)
        return *g_dealWindowPulseLoop;
    if (gui::CWinApp* app = gui::CWinApp::Get())
        return app->GetLoop();
    static gui::CWindowThreadLoop fallback;
    return fallback;
}

CFilteredDealsDlg_Base::CBrokerDialogRunner& DealWindowBrokerRunner()
{
    static CFilteredDealsDlg_Base::CBrokerDialogRunner runner;
    return runner;
}

CDealsQueryRecord StartDealWindowQuery()
{
    CDealsQueryRecord query;
    query.SetDealLimit(static_cast<uint32_t>(
        std::max(0, CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetDealQueryLimit())));
    return query;
}

Layout::CObjectPtr LayoutControlOf(QWidget* widget, const Layout::CConstraint& horizontal,
                           const Layout::CConstraint& vertical)
{
    return Layout::MakeControl(gui::WindowOf(widget), horizontal, vertical);
}
}

const CFilteredDealsDlg_Base::CRangeEntry CFilteredDealsDlg_Base::kRanges[6] = {
    {L"Today", Today},         {L"Week To Date", WeekToDate}, {L"Month To Date", MonthToDate},
    {L"Last Month", LastMonth}, {L"All Deals", AllDeals},     {L"Custom Range", CustomRange},
};

void AddAttributeColumnNames(std::set<std::wstring>& names, const CDataTypeDef& attribute)
{
    // Two-sided attributes show a column per side.
    if (attribute.GetCounterparty() == 3)
    {
        names.insert(attribute.Label + L" (B)");
        names.insert(attribute.Label + L" (S)");
    }
    else
        names.insert(attribute.Label);
}

CFilteredDealsDlg_Base::CFilteredDealsDlg_Base(CMwiMarshaller* marshaller,
                                               Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent,
                                               uint32_t flags, int32_t serverId)
    : CFilteredItemsDlg_Base(kTemplateId, marshaller, sessions, parent, &m_list,
                             (flags & kHideFilterTree) ? 210 : 280, 235, flags),
      m_list(L"Aggressor Company", L"Aggressor Action", CDealListCtrl::kDealWindowStyles), m_serverId(serverId),
      m_cache(StartDealWindowQuery(),
              static_cast<uint32_t>(std::max(
                  0, CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetDialogRedrawDelay())),
              DealWindowPulseLoop())
{
    if (m_serverId <= 0)
        if (COrdoSession* first = FirstSession())
            m_serverId = first->GetConnectorId().Get();
    m_cache.AddPulseSubscriber(this);
}

CFilteredDealsDlg_Base::~CFilteredDealsDlg_Base() { m_cache.RemovePulseSubscriber(this); }

void CFilteredDealsDlg_Base::SetPulseLoop(platform::IWindowThreadLoop* loop) { g_dealWindowPulseLoop = loop; }

platform::IWindowThreadLoop& CFilteredDealsDlg_Base::GetPulseLoop() { return DealWindowPulseLoop(); }

void CFilteredDealsDlg_Base::SetBrokerDialogRunner(CBrokerDialogRunner runner) { DealWindowBrokerRunner() = std::move(runner); }

COrdoSession* CFilteredDealsDlg_Base::FindSession() const
{
    return GetSessions().FindSession(CSessionLocator(m_serverId));
}

QWidget* CFilteredDealsDlg_Base::GetListCtrl() { return &m_list; }

bool CFilteredDealsDlg_Base::OnInitDialog()
{
    if (!CFilteredItemsDlg_Base::OnInitDialog())
        return false;
    // The radios of each choice are a group of their own.
    for (const int (*buttons)[3] : {&kDealsSideButtons, &kDealsRoleButtons})
    {
        auto* group = new QButtonGroup(&GetFilterPane());
        group->setExclusive(false);
        for (int id : *buttons)
            if (auto* button = qobject_cast<QAbstractButton*>(GetFilterPane().GetDlgItem(id)))
            {
                button->setAutoExclusive(false);
                group->addButton(button, id);
                QObject::connect(button, &QAbstractButton::clicked, &GetFilterPane(), [this, id, buttons] {
                    for (int other : *buttons)
                        gui::CheckDlgButton(&GetFilterPane(), other, other == id ? 1 : 0);
                });
            }
    }
    return true;
}

bool CFilteredDealsDlg_Base::OnCommand(int id, int code)
{
    if (id == kRangeId && code == gui::CBN_SELCHANGE)
    {
        OnTimeRangeChanged();
        return true;
    }
    if ((id == kFromDateId || id == kToDateId) && code == gui::DTN_DATETIMECHANGE)
    {
        // Editing a date makes the range a custom one.
        m_pickerHasDate[id == kFromDateId ? 0 : 1] = true;
        gui::CComboBox& ranges = GetRangeCombo();
        for (int index = 0; index < ranges.GetCount(); ++index)
            if (ranges.GetItemData(index) == CustomRange)
                ranges.SetCurSel(index);
        m_timeKind = CustomRange;
        OnFilterOptionChanged();
        return true;
    }
    if ((id == kConfirmForBuyer || id == kConfirmForSeller) && code == gui::BN_CLICKED)
    {
        ConfirmSelectedDeal(id);
        return true;
    }
    return CFilteredItemsDlg_Base::OnCommand(id, code);
}

void CFilteredDealsDlg_Base::OnFilterOptionChanged() { GetFilterPane().EnableApply(true); }

void CFilteredDealsDlg_Base::OnCompanyChanged()
{
    RefreshTraderCombo(false);
    EnableSideFilters(true);
    OnFilterOptionChanged();
}

void CFilteredDealsDlg_Base::EnableSideFilters(bool enable)
{
    const bool on = enable && GetCompanyCombo().GetSelectedId() != 0;
    for (int id = kBuyId; id <= kEitherRoleId; ++id)
        GetFilterPane().EnableChild(id, on);
}

int32_t CFilteredDealsDlg_Base::GetBuySellChoice() const
{
    auto& pane = const_cast<CFilteredDealsDlg_Base*>(this)->GetFilterPane();
    if (gui::IsDlgButtonChecked(&pane, kBuyId) == 1)
        return CDealFilter::Buy;
    if (gui::IsDlgButtonChecked(&pane, kSellId) == 1)
        return CDealFilter::Sell;
    return CDealFilter::BuyOrSell;
}

int32_t CFilteredDealsDlg_Base::GetInitAggChoice() const
{
    auto& pane = const_cast<CFilteredDealsDlg_Base*>(this)->GetFilterPane();
    if (gui::IsDlgButtonChecked(&pane, kInitiatorId) == 1)
        return CDealFilter::Initiator;
    if (gui::IsDlgButtonChecked(&pane, kAggressorId) == 1)
        return CDealFilter::Aggressor;
    return CDealFilter::InitiatorOrAggressor;
}

void CFilteredDealsDlg_Base::SetAppliedParty(int32_t company, bool broker, int32_t trader, int32_t buySell,
                                             int32_t initAgg)
{
    m_filterCompany = company;
    m_filterCompanyFlag = broker;
    m_filterTrader = trader;
    m_buySell = buySell;
    m_initAgg = initAgg;
}

bool CFilteredDealsDlg_Base::GetPickerTime(int id, SYSTEMTIME& time) const
{
    const int slot = id == kFromDateId ? 0 : 1;
    if (!m_pickerHasDate[slot])
        return false;
    auto* self = const_cast<CFilteredDealsDlg_Base*>(this);
    gui::CDateTimeCtrl& picker = slot == 0 ? self->GetFromDatePicker() : self->GetToDatePicker();
    return picker.GetTime(time);
}

void CFilteredDealsDlg_Base::SetPickerTime(int id, const SYSTEMTIME* time)
{
    const int slot = id == kFromDateId ? 0 : 1;
    gui::CDateTimeCtrl& picker = slot == 0 ? GetFromDatePicker() : GetToDatePicker();
    m_pickerHasDate[slot] = time != nullptr;
    if (time)
    {
        picker.setSpecialValueText(QString());
        picker.SetTime(*time);
    }
    else
    {
        // No date: the picker shows nothing.
        picker.setSpecialValueText(QStringLiteral(" "));
        picker.setDateTime(picker.minimumDateTime());
    }
}

void CFilteredDealsDlg_Base::BuildDealsQuery(CDealsQueryRecord& query, COrdoSession* session, int source)
{
    query = StartDealWindowQuery();
    CSystemTime from = CDealsQueryRecord::kEarliestTime;
    CSystemTime to = CDealsQueryRecord::kLatestTime;
    int32_t company = 0;
    bool broker = false;
    int32_t trader = 0;
    int32_t buySell = CDealFilter::BuyOrSell;
    int32_t initAgg = CDealFilter::InitiatorOrAggressor;
    if (source == 0)
    {
        gui::CComboBox& ranges = GetRangeCombo();
        const int chosen = ranges.GetCurSel();
        const int32_t kind = chosen >= 0 ? static_cast<int32_t>(ranges.GetItemData(chosen)) : m_timeKind;
        if (kind == CustomRange)
        {
            SYSTEMTIME value{};
            if (GetPickerTime(kFromDateId, value))
                from = CSystemTime::LocalToUtc(value);
            if (GetPickerTime(kToDateId, value))
                to = CSystemTime::LocalToUtc(value);
        }
        else if (session)
            GetDayRange(*session, kind, from, to);
        from.wMilliseconds = 0;
        to.wMilliseconds = 997;
        const CCompanyRecord* chosenCompany = GetCompanyCombo().GetSelectedCompany(session);
        if (chosenCompany)
        {
            company = chosenCompany->GetCompanyId();
            broker = (chosenCompany->GetFlags() & 0x2) != 0;
            trader = GetTraderCombo().GetSelectedId();
            buySell = GetBuySellChoice();
            initAgg = GetInitAggChoice();
        }
    }
    else
    {
        company = m_filterCompany;
        broker = m_filterCompanyFlag;
        trader = m_filterTrader;
        buySell = m_buySell;
        initAgg = m_initAgg;
    }
    query.SetFromTime(from);
    query.SetToTime(to);
    // The party the choices name.
    using E = CDealsQueryRecord::EPartyId;
    const bool buy = buySell == CDealFilter::Buy;
    const bool sell = buySell == CDealFilter::Sell;
    if (initAgg == CDealFilter::Initiator || initAgg == CDealFilter::Aggressor)
    {
        const bool initiator = initAgg == CDealFilter::Initiator;
        query.SetPartyId(initiator ? E::InitiatorTraderId : E::AggressorTraderId, trader);
        query.SetPartyId(initiator ? (broker ? E::InitiatorBrokerId : E::InitiatorCompanyId)
                                   : (broker ? E::AggressorBrokerId : E::AggressorCompanyId),
                         company);
        if (buy)
            query.SetDealSide(initiator ? 1 : 2);
        else if (sell)
            query.SetDealSide(initiator ? 2 : 1);
    }
    else
    {
        query.SetSideTraderId(trader);
        if (broker)
            query.SetSideBrokerId(company);
        else
            query.SetSideCompanyId(company);
        if (buy)
            query.SetPartySide(1);
        else if (sell)
            query.SetPartySide(2);
    }
    CDealsQueryRecord::CInstrumentSet instruments;
    if (session)
    {
        auto found = GetCheckedStore().find(session->GetConnectorId().Get());
        if (found != GetCheckedStore().end())
            instruments.insert(found->second.begin(), found->second.end());
    }
    if (instruments.empty())
        instruments.insert(CInstLocator());
    query.SetInstruments(instruments);
    query.SetStateSelector(m_stateSelector);
}

void CFilteredDealsDlg_Base::OnTimeRangeChanged()
{
    COrdoSession* session = FindSession();
    if (!session)
        return;
    gui::CComboBox& ranges = GetRangeCombo();
    const int chosen = ranges.GetCurSel();
    if (chosen >= 0)
        m_timeKind = static_cast<int32_t>(ranges.GetItemData(chosen));
    if (m_timeKind != CustomRange)
    {
        CSystemTime from, to;
        GetDayRange(*session, m_timeKind, from, to);
        const CSystemTime localFrom = CSystemTime::UtcToLocal(from);
        const CSystemTime localTo = CSystemTime::UtcToLocal(to);
        SetPickerTime(kFromDateId, &localFrom);
        SetPickerTime(kToDateId, &localTo);
    }
    OnFilterOptionChanged();
}

void CFilteredDealsDlg_Base::RedrawDealListFromCache(COrdoSession* session)
{
    m_list.setUpdatesEnabled(false);
    const int scroll = m_list.horizontalScrollBar() ? m_list.horizontalScrollBar()->value() : 0;
    m_list.DeleteAllItems();
    if (session)
    {
        class CDealItemInserter : public CClientDealCache::CForEachDeal
        {
        public:
            CDealItemInserter(CSortedListCtrl& list, COrdoSession& session) : m_list(list), m_session(session) {}
            void Visit(const CClientDealCache::CDealPtr& deal) override
            {
                batch.push_back(std::make_shared<DealList::CDealListItem>(m_list, m_session, deal));
            }
            CSortedListCtrl::ItemList batch;

        private:
            CSortedListCtrl& m_list;
            COrdoSession& m_session;
        } inserter(m_list, *session);
        m_cache.ForEachDeal(inserter);
        m_list.SetItems(inserter.batch);
        m_list.FitColumnsToItems();
    }
    if (m_list.horizontalScrollBar())
        m_list.horizontalScrollBar()->setValue(scroll);
    m_list.setUpdatesEnabled(true);
    m_list.viewport()->update();
}

bool CFilteredDealsDlg_Base::IsManualDeal(const CDealRecord& deal) const
{
    return deal.HasFlags(kManualDealFlag, 0);
}

void CFilteredDealsDlg_Base::DealsChanged(const CPulsingClientDealCache::CPulseQueue& events)
{
    m_list.setUpdatesEnabled(false);
    for (const auto& event : events)
    {
        COrdoSession* session = FindSession();
        if (!session || !event.deal)
            continue;
        auto item = std::make_shared<DealList::CDealListItem>(m_list, *session, event.deal);
        if (event.kind == CPulsingClientDealCache::DealWasAdded)
        {
            const bool visible = GetMakeNewItemsVisible() && !IsManualDeal(*event.deal);
            if (m_list.FindItem(*item) >= 0)
                m_list.UpdateItem(item);
            else
                m_list.AddItem(item, visible);
            // A deal that came after the list was sized shows whole too.
            if (const int row = m_list.FindItem(*item); row >= 0)
                m_list.WidenColumnsToItem(row);
        }
        else
            m_list.RemoveItem(item);
    }
    m_list.setUpdatesEnabled(true);
    m_list.viewport()->update();
}

void CFilteredDealsDlg_Base::Reset() { m_list.DeleteAllItems(); }

bool CFilteredDealsDlg_Base::OnDeal(COrdoSession&, const std::shared_ptr<const CDealConfirmAction>& action)
{
    if (action)
        m_cache.Apply(action->GetDeal());
    return true;
}

void CFilteredDealsDlg_Base::SaveFilterSelection(CPersistableDetails& details)
{
    CFilteredItemsDlg_Base::SaveFilterSelection(details);
    gui::CComboBox& ranges = GetRangeCombo();
    for (int index = 0; index < ranges.GetCount(); ++index)
        if (ranges.GetItemData(index) == m_timeKind)
        {
            details.SetInt32(kDealsDateRangeKey, index);
            break;
        }
    details.SetInt32(kDealsTimeFilterKey, m_timeKind);
    if (m_timeKind == CustomRange)
    {
        SYSTEMTIME value{};
        if (GetPickerTime(kFromDateId, value))
            details.SetBinary(kDealsDateFromKey, &value, sizeof value);
        if (GetPickerTime(kToDateId, value))
            details.SetBinary(kDealsDateToKey, &value, sizeof value);
    }
}

void CFilteredDealsDlg_Base::RestoreFilterSelection()
{
    CFilteredItemsDlg_Base::RestoreFilterSelection();
    const CPersistableDetails* details = GetKeptDetails();
    if (!details)
        return;
    auto readInt = [details](const wchar_t* key, int32_t& value) {
        return details->GetValueSize(key) == 4 && details->GetInt32(key, value);
    };
    int32_t timeFilter = 0;
    const bool hasTimeFilter = readInt(kDealsTimeFilterKey, timeFilter);
    SYSTEMTIME from{}, to{};
    bool hasFrom = false, hasTo = false;
    if (hasTimeFilter && timeFilter == CustomRange)
    {
        int32_t size = sizeof from;
        hasFrom = details->GetValueSize(kDealsDateFromKey) == 16 && details->GetBinary(kDealsDateFromKey, &from, size);
        size = sizeof to;
        hasTo = details->GetValueSize(kDealsDateToKey) == 16 && details->GetBinary(kDealsDateToKey, &to, size);
    }
    int32_t index = 0;
    gui::CComboBox& ranges = GetRangeCombo();
    if (readInt(kDealsDateRangeKey, index))
    {
        // A custom range saved without its kind was never a custom range.
        if (index == 5 && !hasTimeFilter)
            index = 0;
        if (index >= 0 && index < ranges.GetCount())
        {
            ranges.SetCurSel(index);
            m_timeKind = static_cast<int32_t>(ranges.GetItemData(index));
        }
    }
    COrdoSession* session = FindSession();
    if (session && m_timeKind != CustomRange)
    {
        CSystemTime rangeFrom, rangeTo;
        GetDayRange(*session, m_timeKind, rangeFrom, rangeTo);
        from = CSystemTime::UtcToLocal(rangeFrom);
        to = CSystemTime::UtcToLocal(rangeTo);
        hasFrom = hasTo = true;
    }
    SetPickerTime(kFromDateId, hasFrom ? &from : nullptr);
    SetPickerTime(kToDateId, hasTo ? &to : nullptr);
    EnableSideFilters(true);
    for (int id = kBuyId; id <= kEitherRoleId; ++id)
        gui::CheckDlgButton(&GetFilterPane(), id, 0);
    int32_t buySell = CDealFilter::BuyOrSell;
    int32_t initAgg = CDealFilter::InitiatorOrAggressor;
    int32_t tradedAs = 0;
    if (readInt(kDealsTradedAsKey, tradedAs))
    {
        const int32_t sides = tradedAs & 0x3;
        if (sides == 0x1)
            buySell = CDealFilter::Buy;
        else if (sides == 0x2)
            buySell = CDealFilter::Sell;
        const int32_t roles = tradedAs & 0xC;
        if (roles == 0x4)
            initAgg = CDealFilter::Initiator;
        else if (roles == 0x8)
            initAgg = CDealFilter::Aggressor;
    }
    int32_t stored = 0;
    m_buySell = readInt(kDealsBuySellKey, stored) ? stored : buySell;
    m_initAgg = readInt(kDealsInitAggKey, stored) ? stored : initAgg;
    if (m_buySell >= 0 && m_buySell <= 2)
        gui::CheckDlgButton(&GetFilterPane(), kDealsSideButtons[m_buySell], 1);
    if (m_initAgg >= 0 && m_initAgg <= 2)
        gui::CheckDlgButton(&GetFilterPane(), kDealsRoleButtons[m_initAgg], 1);
}

void CFilteredDealsDlg_Base::FormatColumns()
{
    for (const wchar_t* column : kDealsRightAligned)
        m_list.SetColumnFormat(column, 1);
}

void CFilteredDealsDlg_Base::DescribeColumns(CColumnList& columns)
{
    columns.clear();
    for (const auto& [name, shown] : kDealsDefaultColumns)
        columns.emplace_back(name, shown);
}

void CFilteredDealsDlg_Base::ListFieldNames(CNameSet& names)
{
    for (const CFieldName* name = GetDealFieldNamesBegin(); name != GetDealFieldNamesEnd(); ++name)
        names.insert(name->GetName());
}

void CFilteredDealsDlg_Base::AddFieldName(CNameSet& names, const CDataTypeDef& attribute)
{
    AddAttributeColumnNames(names, attribute);
}

Layout::CObjectPtr CFilteredDealsDlg_Base::BuildLayout()
{
    CItemListFilterDlg& pane = GetFilterPane();
    const auto natural = Layout::CConstraint(Layout::CConstraint::kMeasured, Layout::CConstraint::kMeasured, 0.0f);
    const auto fill = Layout::CConstraint(0, Layout::CConstraint::kUnlimited, 0.0f);
    const auto grow = Layout::CConstraint(Layout::CConstraint::kMeasured, Layout::CConstraint::kUnlimited, 1.0f);
    auto item = [&pane](int id) { return pane.GetDlgItem(id); };
    auto controls = Layout::AddVertical(0, 1, 1);
    controls->Add(LayoutControlOf(item(kRangeId), fill, natural));
    for (const auto& [label, picker] : {std::pair{kFromLabelId, kFromDateId}, std::pair{kToLabelId, kToDateId}})
    {
        auto row = Layout::AddHorizontal(1, 1, 1);
        row->Add(LayoutControlOf(item(label), natural, natural))->Add(LayoutControlOf(item(picker), grow, natural));
        controls->Add(row);
    }
    controls->Add(LayoutControlOf(item(kCompanyId), fill, natural))
        ->Add(LayoutControlOf(item(kTraderId), fill, natural))
        ->Add(LayoutControlOf(item(kSpacerId), fill, natural));
    auto sides = Layout::AddHorizontal(0, 1, 1);
    for (int id : kDealsSideButtons)
        sides->Add(LayoutControlOf(item(id), natural, natural));
    auto roles = Layout::AddHorizontal(0, 1, 1);
    for (int id : kDealsRoleButtons)
        roles->Add(LayoutControlOf(item(id), natural, natural));
    auto radios = Layout::AddVertical(0, 1, 1);
    radios->Add(sides)->Add(roles);
    auto choices = Layout::AddHorizontal(0, 0, 0);
    choices->Add(radios)->Add(Layout::MakePadding(grow, fill));
    controls->Add(choices);
    auto last = Layout::AddHorizontal(1, 0, 0);
    last->Add(LayoutControlOf(item(kMessageId), grow, natural))->Add(Layout::MakeControl(gui::WindowOf(item(kApplyId))));
    controls->Add(last);
    auto root = Layout::AddVertical(0, 0, 0);
    if (IsFilterTreeShown() && GetFilterTree())
        root->Add(LayoutControlOf(item(kTreeId), Layout::CConstraint(0, Layout::CConstraint::kUnlimited, 1.0f),
                          Layout::CConstraint(0, Layout::CConstraint::kUnlimited, 1.0f)));
    root->Add(Layout::MakeFrame(1, controls));
    return root;
}

void CFilteredDealsDlg_Base::ShowContextMenu()
{
    std::shared_ptr<CMenuMgr> menu = MakeMenu();
    if (!menu)
        return;
    const bool selected = GetSelectedItem() != nullptr;
    menu->SetItemState(kCopyRows, selected ? 0 : 4);
    menu->SetItemState(kItemCommand, selected ? 0 : 4);
    menu->SetItemState(kAutoSizeColumns, 0);
    menu->SetItemState(kSelectAll, 0);
    AddContextMenuItems(*menu);
    ShowContextMenuAt(kContextMenuId, *menu);
}

void CFilteredDealsDlg_Base::ExecuteItemCommand()
{
    COrdoSession* session = FindSession();
    auto row = std::dynamic_pointer_cast<DealList::CDealListItem>(GetSelectedItem());
    if (!session || !row)
        return;
    if (auto deal = m_cache.FindDeal(row->GetDeal().GetDealKey()))
        OpenDealInvestigation(*deal, *session, GetMarshaller(), this);
}

void CFilteredDealsDlg_Base::ConfirmSelectedDeal(int command)
{
    COrdoSession* session = FindSession();
    auto row = std::dynamic_pointer_cast<DealList::CDealListItem>(GetSelectedItem());
    if (!session || !row)
        return;
    const CDealLocator locator = row->GetDeal().GetDealKey();
    CClientDealCache::CDealPtr deal = m_cache.FindDeal(locator);
    if (!deal)
        return;
    const int32_t side = deal->GetSide();
    const bool forInitiator = (command == kConfirmForBuyer && side == 1) || (command == kConfirmForSeller && side == 2);
    CVoiceDealConfirmMngr& manager = CVoiceDealConfirmMngr::Instance();
    manager.FocusRequestWindow(*session, *deal, forInitiator ? 0 : 1);
    const CClientTradingDB& database = session->GetTradingDB();
    const uint8_t userType = database.GetOwnUserRecord().GetUserType();
    if (GetConfirmRoute(userType) == ConfirmAsTrader)
    {
        manager.ConsiderDeal(*session, *deal, true, true);
        return;
    }
    CAttribValueChangeList changes;
    CDealAccountOverrides accounts;
    bool confirmed = false;
    int result = gui::IDCANCEL;
    // The confirmation is built over this session's data: it goes to this
    // session or nowhere, never to one its account made again meanwhile.
    const Zentry::ServerConnection::COrdoSessionHandle built(session);
    if (DealWindowBrokerRunner())
        result = DealWindowBrokerRunner()(*deal, database, forInitiator, changes, accounts, confirmed, this);
    else
    {
        CBrokerVoiceDealConfirmDlg dialog(*deal, database, forInitiator, changes, accounts, this);
        result = dialog.DoModal();
        confirmed = dialog.IsConfirmed();
    }
    if (result != gui::IDOK)
        return;
    if (!built || GetSessions().FindSession(CSessionLocator(row->GetSessionKey())) != built.Get())
    {
        platform::MessageBox(COrdoSession::kDisconnectedText, kConfirmFailedCaption,
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    CClientDealCache::CDealPtr current = m_cache.FindDeal(locator);
    if (!current)
    {
        platform::MessageBox(kAlreadyConfirmed, platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONINFORMATION, this);
        return;
    }
    std::wstring error;
    if (!manager.SendWithFlags(*current, CSessionLocator(row->GetSessionKey()),
                               forInitiator ? CVoiceDealConfirmMngr::ForInitiator : CVoiceDealConfirmMngr::ForAggressor,
                               confirmed, ToAdditionalDealInfo(changes), accounts, error))
        platform::MessageBox(error, kConfirmFailedCaption, platform::MB_OK | platform::MB_ICONERROR, this);
}

CFilteredDealsDlg_Base::EConfirmRoute CFilteredDealsDlg_Base::GetConfirmRoute(uint8_t userType)
{
    return userType == 2 || userType == 6 ? ConfirmAsTrader : ConfirmAsBroker;
}
