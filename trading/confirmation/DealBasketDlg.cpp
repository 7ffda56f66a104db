#include "trading/confirmation/DealBasketDlg.h"

#include "app/accounts/FavouriteAccountsDlg.h"
#include "foundation/LocaleNumberBase.h"
#include "packages/CompanyAccounts.h"
#include "packages/UserRecord.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"
#include "records/ZQRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/VoiceDealConfirmReqDlg.h"
#include "ui/layout/Layout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>

#include <algorithm>
#include "platform/gui/QtWindow.h"
#include "session/ZQRecordReg.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

// Alias fields of the user's side of a price.
constexpr int32_t kBuyAlias = 2;
constexpr int32_t kSellAlias = 3;
// The bid side of a price.
constexpr int32_t kBasketBidSide = 1;
// User types of brokers.
constexpr uint8_t kBasketBrokerUser = 1;
constexpr uint8_t kBasketBrokerAdministrator = 5;
// The combo's account that selects none.
constexpr int32_t kSelectNoAccount = -2;

struct CBasketColumn
{
    const wchar_t* heading;
    int width;
    int format;
};
constexpr CBasketColumn kPosition{L"Your Position", 75, gui::LVCFMT_LEFT};
constexpr CBasketColumn kAccount{L"Account", 75, gui::LVCFMT_LEFT};
constexpr CBasketColumn kInitiator{L"Initiator", 120, gui::LVCFMT_LEFT};
constexpr CBasketColumn kAggressor{L"Aggressor", 120, gui::LVCFMT_LEFT};
constexpr CBasketColumn kInstrument{L"Instrument", 60, gui::LVCFMT_LEFT};
constexpr CBasketColumn kBidAsk{L"Bid/Ask", 60, gui::LVCFMT_LEFT};
constexpr CBasketColumn kPrice{L"Price", 80, gui::LVCFMT_RIGHT};
constexpr CBasketColumn kQuantity{L"Qty", 60, gui::LVCFMT_RIGHT};
constexpr CBasketColumn kBroker{L"Broker", 120, gui::LVCFMT_LEFT};
// The placeholder's columns after "Your Position".
constexpr CBasketColumn kPlaceholderColumns[] = {
    {L"Account", 120, gui::LVCFMT_LEFT}, {L"Instrument", 120, gui::LVCFMT_LEFT}, {L"Bid/Ask", 60, gui::LVCFMT_LEFT},
    {L"Price", 80, gui::LVCFMT_RIGHT},   {L"Qty", 60, gui::LVCFMT_RIGHT},         {L"Broker", 120, gui::LVCFMT_LEFT},
};

std::wstring JoinBasketNames(const std::wstring& first, const std::wstring& second)
{
    if (first.empty())
        return second;
    return second.empty() ? first : first + L", " + second;
}

bool IsBasketBrokerType(uint8_t type) { return type == kBasketBrokerUser || type == kBasketBrokerAdministrator; }

intptr_t BasketRowData(const CDealBasketDlg::BasketRow& row)
{
    return reinterpret_cast<intptr_t>(&row);
}
}

CDealBasketDlg::CDealBasketDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                               CBasket& basket, QWidget* parent)
    : CZentryCtrlTabSupport<Layout::CLayoutDialog>(marshaller, kTemplateId, parent),
      CMwiTopLevelPopup(marshaller, this), CTopLevelAndFlashWindowDlgBase(this), m_basket(basket),
      m_sessions(sessions), m_rows(CBasket::CEntryLess(&sessions)), m_parent(parent), m_list(m_codec),
      m_access(this)
{
}

CDealBasketDlg::~CDealBasketDlg()
{
    if (IsWindowCreated())
        DestroyWindow();
    m_list.DeleteAllItems();
    m_rows.clear();
}

bool CDealBasketDlg::CreateWindow()
{
    return IsWindowCreated() || Create(m_parent);
}

COrdoSession* CDealBasketDlg::FindSession(int32_t key) const
{
    return key > 0 ? m_sessions.FindSession(CSessionLocator(key)) : nullptr;
}

const CDealBasketDlg::BasketRow* CDealBasketDlg::GetRow(int row) const
{
    return reinterpret_cast<const BasketRow*>(m_list.GetItemData(row));
}

// Persistence.

void CDealBasketDlg::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    m_list.LoadColumns(details);
    CTopLevelAndFlashWindowDlgBase::Restore(details);
    Refresh();
}

void CDealBasketDlg::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    m_list.SaveColumns(details);
    CTopLevelAndFlashWindowDlgBase::Save(details);
}

// Under its own name in the program's window places (a data set of the
// basket's name is never opened, so nothing would be kept there).
void CDealBasketDlg::RestorePosition()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, std::wstring());
}

void CDealBasketDlg::SavePosition()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->SaveWindowPosition(*this, std::wstring());
}

// Initialisation and layout.

Layout::CObjectPtr CDealBasketDlg::CreateLayout()
{
    auto control = [this](int id) { return Layout::MakeControl(gui::WindowOf(GetDlgItem(id))); };
    auto checks = Layout::AddVertical(0, 1, 0);
    checks->Add(control(kPartialId))->Add(control(kLockId));
    auto commands = Layout::AddHorizontal(0, 1, 0);
    commands->Add(Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f), Layout::CConstraint(0, -1, 0.0f)))
        ->Add(control(kAccountLabelId))
        ->Add(control(kAccountId))
        ->Add(control(kSecondRemoveId))
        ->Add(control(kClearId))
        ->Add(control(kRemoveId))
        ->Add(control(kDealId));
    auto controls = Layout::AddHorizontal(0, 1, 0);
    controls->Add(checks)->Add(commands);
    auto root = Layout::AddVertical(0, 1, 0);
    root->Add(Layout::MakeControl(gui::WindowOf(&m_list), Layout::CConstraint(200, -1, 1.0f),
                                  Layout::CConstraint(60, -1, 1.0f)))
        ->Add(controls);
    return root;
}

bool CDealBasketDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    SetMargins(0, 0, 0, 3);
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnInitDialog();
    const QIcon icon = gui::LoadIconResource(kBigIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    m_basket.SetWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_SUBITEMIMAGES |
                            gui::LVS_EX_GRIDLINES);
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list.installEventFilter(this);
    QObject::connect(&m_list, &QAbstractItemView::clicked, this, [this] { UpdateControls(); });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { UpdateControls(); });
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_list, &QWidget::customContextMenuRequested, this, [this] { UpdateControls(); });
    if (auto* account = AccountCombo())
        QObject::connect(account, &QComboBox::activated, this, [this] { OnAccountChanged(); });
    Refresh();
    UpdateControls();
    AddSystemMenuItem(IsAlwaysOnTop());
    RefreshAccounts();
    RestorePosition();
    return true;
}

QComboBox* CDealBasketDlg::AccountCombo() const
{
    return qobject_cast<QComboBox*>(GetDlgItem(kAccountId));
}

bool CDealBasketDlg::IsLockChecked() const
{
    return gui::IsDlgButtonChecked(this, kLockId) == 1;
}

// Rows.

void CDealBasketDlg::FillRow(int index, const BasketRow& row)
{
    const COrdoSession* session = FindSession(row.entry.sessionKey);
    if (!session || !row.price)
        return;
    const CClientTradingDB& database = session->GetTradingDB();
    const CZQRecord& price = *row.price;
    const CInstLocator& locator = price.GetInstLocator();
    const bool bid = price.GetSide() == kBasketBidSide;
    const auto set = [this, index](const CBasketColumn& column, const std::wstring& text) {
        m_list.SetItemInColumn(index, gui::LVIF_TEXT, text, -1, 0, 0, 0, column.heading, column.format, column.width);
    };
    set(kPosition, database.GetAliasForInstrument(locator.GetInstrumentId(), bid ? kSellAlias : kBuyAlias));
    set(kAccount, row.accountName);
    if (IsBasketBrokerType(database.GetOwnUserRecord().GetUserType()))
    {
        set(kInitiator, JoinBasketNames(database.GetCompanyName(price.GetCompanyId()),
                                  database.GetUserName(price.GetPriceOwnerId())));
        set(kAggressor, JoinBasketNames(database.GetCompanyName(row.entry.companyId),
                                  database.GetUserName(row.entry.traderId)));
    }
    std::wstring name;
    if (const CInstCollection* instruments = session->GetInstCollection())
        instruments->GetLocatorDisplayName(locator, name);
    set(kInstrument, name);
    set(kBidAsk, bid ? L"Bid" : L"Ask");
    std::wstring text;
    database.FormatPrice(locator, price.GetPriceValue(), text, 1);
    set(kPrice, text);
    const auto format = database.GetInstrumentProperties().GetOwnTree().GetQuantityDisplayFormat(locator);
    const CZQRecord::CQuantity& quantity = price.GetQuantity();
    text.clear();
    GetUserNumberLocale().Format(static_cast<double>(quantity.numerator()) / static_cast<double>(quantity.denominator()),
                                 format.minDecimals, format.maxDecimals, text, true);
    set(kQuantity, text);
    set(kBroker, database.GetCompanyName(price.GetBrokerCompanyId()));
}

void CDealBasketDlg::InsertRow(int index, BasketRow& row)
{
    const int at = m_list.InsertItem(std::min(index, m_list.GetItemCount()), std::wstring());
    if (at < 0)
        return;
    m_list.SetItemData(at, BasketRowData(row));
    FillRow(at, row);
}

void CDealBasketDlg::ShowNoPrices()
{
    m_list.DeleteAllItems();
    m_list.DeleteAllColumns();
    m_list.InsertItem(gui::LVIF_TEXT, 0, kNoPrices, 0, 0, -1, 0, kPosition.heading, kPosition.format,
                      kPosition.width);
    for (const CBasketColumn& column : kPlaceholderColumns)
        m_list.AddColumn(column.heading, column.format, column.width);
}

bool CDealBasketDlg::OnEntryAdded(const CBasketItem& entry)
{
    COrdoSession* session = FindSession(entry.sessionKey);
    const CZQRecord* live = session ? session->GetRecordReg().Find(entry.locator) : nullptr;
    if (session && live)
    {
        auto row = std::make_unique<BasketRow>();
        row->entry = entry;
        row->price = std::make_unique<CZQRecord>(*live);
        row->accountName = session->GetAccount().GetName();
        auto& slot = m_rows[entry];
        slot = std::move(row);
        if (m_noPrices)
        {
            m_list.DeleteAllItems();
            m_noPrices = false;
        }
        const auto found = m_rows.find(entry);
        InsertRow(static_cast<int>(std::distance(m_rows.begin(), found)), *found->second);
        if (isMinimized())
            showNormal();
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    UpdateControls();
    return true;
}

bool CDealBasketDlg::OnEntryRemoved(const CBasketItem& entry)
{
    for (int index = 0; index < m_list.GetItemCount(); ++index)
    {
        const BasketRow* row = GetRow(index);
        if (row && row->entry.sessionKey == entry.sessionKey && row->entry.locator == entry.locator)
        {
            m_list.DeleteItem(index);
            break;
        }
    }
    m_rows.erase(entry);
    if (m_basket.IsEmpty())
    {
        m_noPrices = true;
        ShowNoPrices();
    }
    UpdateControls();
    return true;
}

int CDealBasketDlg::Refresh()
{
    m_list.DeleteAllItems();
    // The rows whose session is there, by account name and then by the
    // stored price (rising).
    std::vector<BasketRow*> shown;
    for (auto& [entry, row] : m_rows)
        if (FindSession(entry.sessionKey) && row->price)
            shown.push_back(row.get());
    std::stable_sort(shown.begin(), shown.end(), [](const BasketRow* a, const BasketRow* b) {
        if (a->accountName != b->accountName)
            return a->accountName < b->accountName;
        return a->price->GetPrice() < b->price->GetPrice();
    });
    for (BasketRow* row : shown)
        InsertRow(m_list.GetItemCount(), *row);
    m_list.AutoSizeColumns();
    m_list.AutoSizeColumnsToHeader();
    m_noPrices = m_list.GetItemCount() == 0;
    if (m_noPrices)
        ShowNoPrices();
    UpdateControls();
    return 1;
}

bool CDealBasketDlg::ShowAll(const CBasketItem&)
{
    Refresh();
    show();
    return true;
}

bool CDealBasketDlg::OnCleared()
{
    if (m_basket.IsEmpty())
    {
        m_rows.clear();
        m_noPrices = true;
        ShowNoPrices();
        RefreshAccounts();
    }
    UpdateControls();
    return true;
}

bool CDealBasketDlg::Activate()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    return true;
}

int CDealBasketDlg::ShowBox(const std::wstring& text, const std::wstring& caption, uint32_t flags)
{
    return platform::MessageBox(text, caption, flags, this);
}

int CDealBasketDlg::ShowMessage(const std::wstring& text, const std::wstring&, uint32_t flags)
{
    return ShowBox(text, CBasket::kCaption, flags);
}

int CDealBasketDlg::AskUser(const std::wstring& text, const std::wstring& caption, uint32_t flags)
{
    return ShowBox(text, caption, flags);
}

int CDealBasketDlg::ShowLocked()
{
    if (!IsLockChecked())
        gui::CheckDlgButton(this, kLockId, 1);
    UpdateControls();
    return 1;
}

int CDealBasketDlg::ShowUnlocked()
{
    if (IsLockChecked())
        gui::CheckDlgButton(this, kLockId, 0);
    UpdateControls();
    return 1;
}

// Accounts.

const TrAcc::CCompanyAccounts* CDealBasketDlg::ApplicableAccounts(COrdoSession*& session) const
{
    session = nullptr;
    const auto& sessions = m_sessions.GetSessions();
    if (sessions.size() != 1)
        return nullptr;
    COrdoSession* only = sessions.begin()->second;
    if (!only)
        return nullptr;
    const CClientTradingDB& database = only->GetTradingDB();
    if (IsBasketBrokerType(database.GetOwnUserRecord().GetUserType()) || !database.CanUseTradingAccounts())
        return nullptr;
    session = only;
    const auto& accounts = database.GetCompanyAccounts();
    const auto found = accounts.find(database.GetOwnUserRecord().GetCompanyId());
    return found == accounts.end() ? nullptr : found->second.get();
}

bool CDealBasketDlg::AccountListApplies() const
{
    const auto& sessions = m_sessions.GetSessions();
    if (sessions.size() != 1 || !sessions.begin()->second)
        return false;
    const CClientTradingDB& database = sessions.begin()->second->GetTradingDB();
    return !IsBasketBrokerType(database.GetOwnUserRecord().GetUserType()) && database.CanUseTradingAccounts();
}

int CDealBasketDlg::RefreshAccounts()
{
    QComboBox* combo = AccountCombo();
    if (!combo)
        return 0;
    combo->clear();
    COrdoSession* session = nullptr;
    if (const TrAcc::CCompanyAccounts* accounts = ApplicableAccounts(session);
        accounts && !accounts->GetAccounts().empty())
    {
        CFavouriteTradingAccounts none;
        const CFavouriteTradingAccounts* favourites = FindSessionFavouriteAccounts(*session);
        FillFavouriteAccountCombo(*combo, accounts, favourites ? *favourites : none, kSelectNoAccount);
    }
    UpdateControls();
    return 1;
}

void CDealBasketDlg::OnAccountChanged()
{
    COrdoSession* session = nullptr;
    QComboBox* combo = AccountCombo();
    if (!ApplicableAccounts(session) || !combo)
        return;
    CFavouriteTradingAccounts none;
    CFavouriteTradingAccounts* favourites = FindSessionFavouriteAccounts(*session);
    // The basket outlives its session: the choice ends with the session. The
    // accounts are read afresh after the favourites dialog, which an
    // accounts update may replace.
    const CClientTradingDB& database = session->GetTradingDB();
    SelectAccountFromCombo(*combo, favourites ? *favourites : none,
                           database.HoldCompanyAccounts(database.GetOwnUserRecord().GetCompanyId()), database,
                           session);
}

// Controls and commands.

void CDealBasketDlg::UpdateControls()
{
    if (!IsWindowCreated())
        return;
    const bool accounts = AccountListApplies();
    for (const int id : {kAccountId, kAccountLabelId})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(accounts);
    const auto enable = [this](int id, bool on) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(on);
    };
    if (m_basket.IsEmpty())
    {
        m_list.setEnabled(false);
        for (const int id : {kLockId, kPartialId, kDealId, kRemoveId, kSecondRemoveId, kClearId, kAccountId})
            enable(id, false);
        return;
    }
    const bool locked = IsLockChecked();
    m_list.setEnabled(!locked);
    enable(kLockId, true);
    enable(kPartialId, !locked);
    enable(kDealId, locked);
    const bool selected = !locked && m_list.GetSelectedCount() > 0;
    enable(kRemoveId, selected);
    enable(kSecondRemoveId, selected);
    enable(kClearId, !locked && m_list.GetItemCount() > 0);
    enable(kAccountId, !locked && accounts);
}

void CDealBasketDlg::OnLock()
{
    if (!IsLockChecked())
        m_basket.Unlock();
    else
    {
        std::wstring reason;
        if (m_basket.ValidateAll(reason))
            m_basket.Lock();
        else
        {
            ShowBox(kCannotExecute + reason, CBasket::kCaption, CBasketWindow::IconError);
            gui::CheckDlgButton(this, kLockId, 0);
        }
    }
    UpdateControls();
}

void CDealBasketDlg::OnDeal()
{
    if (AccountListApplies())
        if (QComboBox* combo = AccountCombo(); combo && combo->currentIndex() >= 0)
        {
            const int32_t account = combo->currentData().toInt();
            if (account > 0)
                m_basket.SetAccount(account);
        }
    std::wstring reason;
    if (!m_basket.ValidateAll(reason))
    {
        ShowBox(kCannotExecute + reason, CBasket::kCaption, CBasketWindow::IconError);
        return;
    }
    m_basket.Deal();
    RefreshAccounts();
    gui::CheckDlgButton(this, kLockId, 0);
    OnLock();
    UpdateControls();
}

void CDealBasketDlg::OnRemove()
{
    const int firstSelected = m_list.GetNextItem(-1, gui::LVNI_SELECTED);
    if (m_list.GetItemCount() > 0)
    {
        for (int index = m_list.GetNextItem(-1, gui::LVNI_SELECTED); index >= 0;
             index = m_list.GetNextItem(index, gui::LVNI_SELECTED))
        {
            const BasketRow* row = GetRow(index);
            if (!row)
                continue;
            const CBasketItem entry = row->entry;
            m_basket.Remove(entry);
            m_list.DeleteItem(index);
            m_rows.erase(entry);
            // Search again from the row before the one deleted.
            --index;
        }
    }
    int select = firstSelected;
    while (select >= m_list.GetItemCount())
        --select;
    if (select >= 0)
        m_list.SelectItem(select);
    m_list.setFocus();
    if (m_basket.IsEmpty())
    {
        m_noPrices = true;
        ShowNoPrices();
    }
    UpdateControls();
}

void CDealBasketDlg::OnClear()
{
    m_basket.Clear();
    OnCleared();
    UpdateControls();
}

void CDealBasketDlg::Close()
{
    if (!m_basket.IsEmpty() &&
        ShowBox(kCloseQuestion, CBasket::kCaption, CBasketWindow::QuestionYesNo) != platform::IDYES)
        return;
    m_basket.Unlock();
    ShowUnlocked();
    m_basket.Clear();
    OnCleared();
    ActivateNextWindow();
    hide();
}

void CDealBasketDlg::OnCancel() { Close(); }

bool CDealBasketDlg::OnCommand(int id, int code)
{
    if (id == kAccountId)
    {
        if (code == gui::CBN_SELCHANGE)
            OnAccountChanged();
        return true;
    }
    if (code != gui::BN_CLICKED)
        return CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnCommand(id, code);
    switch (id)
    {
    case kLockId:
        OnLock();
        return true;
    case kDealId:
        OnDeal();
        return true;
    case kRemoveId:
        OnRemove();
        return true;
    case kClearId:
        OnClear();
        return true;
    case kPartialId:
        m_basket.SetPartialDealing(gui::IsDlgButtonChecked(this, kPartialId) == 1);
        return true;
    case kSecondRemoveId:
        return true;
    default:
        return CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnCommand(id, code);
    }
}

bool CDealBasketDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_list && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
    {
        OnRemove();
        return true;
    }
    if (watched == &m_list && event->type() == QEvent::KeyRelease)
        UpdateControls();
    return CZentryCtrlTabSupport<Layout::CLayoutDialog>::eventFilter(watched, event);
}

void CDealBasketDlg::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, kPersistName);
    }
    setWindowIcon(QIcon());
}

void CDealBasketDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::changeEvent(event);
}
