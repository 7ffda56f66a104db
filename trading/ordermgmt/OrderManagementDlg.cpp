#include "trading/ordermgmt/OrderManagementDlg.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "grid/objects/PriceMenuHandler.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/interests/InstDetailsInterest.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/WindowThreadLoop.h"
#include "platform/text/Guid.h"
#include "platform/time/MonotonicClock.h"
#include "platform/windowing/Menu.h"
#include "pricefmt/DataTypeDef.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/FavouriteWindow.h"
#include "settings/FavouritesList.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PriceColourSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/ordermgmt/OrderHistoryDlg.h"
#include "trading/priceentry/PriceEntryWindows.h"
#include "ui/FieldName.h"
#include "ui/layout/Layout.h"
#include "ui/layout/LayoutControl.h"
#include "ui/layout/LayoutGroup.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

// The chosen company's record as a handle, held while the filter is
// applied; nothing when the chooser names no record.
std::optional<CClientTradingDB::CCompanyRecordHandle> RememberCompany(const COrdoSession* session,
                                                                      const CCompanyRecord* company)
{
    if (!session || !company)
        return std::nullopt;
    return session->GetTradingDB().HoldCompanyRecord(company->GetCompanyId());
}

// The default columns of the order management windows, in display order.
const std::pair<const wchar_t*, bool> kOrderWindowColumns[] = {
    {L"Price Owner", true},
    {L"Instrument Code", true},
    {L"Bid/Ask", true},
    {L"Price", true},
    {L"Quantity", true},
    {L"Total Order Qty", true},
    {L"Price State", true},
    {L"Last Action", true},
    {L"Update Time", true},
    {L"Last Modifier", true},
    {L"Expiry", true},
    {L"Order ID", true},
    {L"Trader Company Code", true},
    {L"Settlement Price", true},
    {L"Hidden Quantity", true},
    {L"Activation Price", true},
    {L"Instrument", true},
    {L"Trading Accounts", false},
    {L"Trader Company", false},
    {L"Broker Company", false},
    {L"Broker Company Code", false},
    {L"Hidden Price Delta", false},
};

const wchar_t* const kOrderWindowRightAligned[] = {
    L"Price",           L"Quantity",    L"Hidden Quantity",  L"Activation Price",   L"Total Order Qty",
    L"Order ID",        L"Settlement Price", L"Hidden Price Delta", L"Update Time"};

// Brokers and system administrators choose any company; everyone else sees
// his own.
constexpr uint8_t kOrderWindowBrokerUser = 1;
constexpr uint8_t kOrderWindowAdministrator = 5;
constexpr const wchar_t* kOrderWindowMyCompany = L"<My Company";

platform::IWindowThreadLoop* g_orderWindowLoop = nullptr;
const platform::IMonotonicClock* g_orderWindowClock = nullptr;
IPriceEntryTools* g_orderWindowTools = nullptr;
const CKBShortcutMapper* g_orderWindowShortcuts = nullptr;

platform::IWindowThreadLoop& OrderWindowLoop()
{
    if (g_orderWindowLoop)
        return *g_orderWindowLoop;
    if (gui::CWinApp* app = gui::CWinApp::Get())
        return app->GetLoop();
    static gui::CWindowThreadLoop fallback;
    return fallback;
}

const platform::IMonotonicClock& OrderWindowClock()
{
    return g_orderWindowClock ? *g_orderWindowClock : platform::GetSystemMonotonicClock();
}

CGeneralSettings& OrderWindowGeneral() { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(); }

IPriceEntryTools& OrderWindowTools()
{
    if (g_orderWindowTools)
        return *g_orderWindowTools;
    if (IPriceEntryTools* tools = GetDirectEntryPriceTools())
        return *tools;
    // Without the program's tools the rows still show; the entry dialogs
    // read the user's settings.
    static CPriceEntryWindowTools fallback(CPriceEntryWindowTools::CServices{
        []() -> const CGeneralSettings& { return OrderWindowGeneral(); },
        []() -> const CPriceColourSettings* {
            return &CToolsOptionsManager::Instance(nullptr, nullptr).GetPriceColourSettings();
        },
        nullptr, nullptr, nullptr, nullptr});
    return fallback;
}

Layout::CObjectPtr OrderPaneControl(QWidget* widget, const Layout::CConstraint& horizontal,
                                    const Layout::CConstraint& vertical)
{
    return Layout::MakeControl(gui::WindowOf(widget), horizontal, vertical);
}

QWidget* SavedLinkedOrderWindowOwner()
{
    IPersistableWindow* owner =
        CWorkspaceManager::Instance().FindSavedOwner(COrderManagementLinked::kPersistName, std::wstring());
    platform::IWindowAccess* access = owner ? owner->GetPersistedWindow() : nullptr;
    auto* widget = access ? dynamic_cast<gui::CWidgetWindowAccess*>(access) : nullptr;
    return widget ? widget->GetWidget() : nullptr;
}
}

// The core of the window: the window decides the menu and the adding of
// orders, so that the linked window can change them.
class COrderManagementDlg::CCore : public COrderManagementCore
{
public:
    CCore(COrderManagementDlg& window, Zentry::ServerConnection::COrdoCollection& sessions,
          const COrderManagementCore::CServices& services)
        : COrderManagementCore(sessions, window.m_list, services, &window), m_window(window)
    {
    }
    std::unique_ptr<platform::Menu> BuildContextMenu() const override { return m_window.BuildContextMenu(); }
    void AddOrder(const CInstLocator* instrument, int32_t side) override { m_window.AddOrder(instrument, side); }
    std::unique_ptr<platform::Menu> BuildCoreMenu() const { return COrderManagementCore::BuildContextMenu(); }
    void AddCoreOrder(const CInstLocator* instrument, int32_t side) { COrderManagementCore::AddOrder(instrument, side); }

private:
    COrderManagementDlg& m_window;
};

void COrderManagementDlg::SetTimerServices(platform::IWindowThreadLoop* loop, const platform::IMonotonicClock* clock)
{
    g_orderWindowLoop = loop;
    g_orderWindowClock = clock;
}

void COrderManagementDlg::SetEntryTools(IPriceEntryTools* tools) { g_orderWindowTools = tools; }

void COrderManagementDlg::SetShortcutMapper(const CKBShortcutMapper* shortcuts) { g_orderWindowShortcuts = shortcuts; }

COrderManagementDlg::COrderManagementDlg(CMwiMarshaller* marshaller,
                                         Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent,
                                         bool linked, int32_t favourite)
    : CFilteredItemsDlg_Base(kTemplateId, marshaller, sessions, parent, &m_list, linked ? 210 : 280, 222,
                             linked ? kHideFilterTree : 0, kOrderPaneTemplateId),
      CFavouriteSavableWindow(CFavouriteWindow::OrderManagement),
      m_list(FieldNames::PriceOwner, FieldNames::PriceOwnerAction, 0x11)
{
    const CKBShortcutMapper* shortcuts = GetShortcutMapper() ? GetShortcutMapper() : g_orderWindowShortcuts;
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    m_core = std::make_unique<CCore>(
        *this, sessions,
        COrderManagementCore::CServices{{options.GetPriceColourSettings(), options.GetGeneralSettings(), OrderWindowTools()},
                                        OrderWindowLoop(),
                                        OrderWindowClock(),
                                        shortcuts});
    m_core->SetHistoryOpener([this](COrdoSession& session, int32_t orderId) {
        ShowOrderHistory(GetMarshaller(), this, window(), session, orderId);
    });
    m_core->SetInstrumentChooser([this](COrdoSession& session, CInstLocator& chosen) {
        // Made on first use, over every server, pointed at the session.
        if (!m_picker)
            m_picker = MakeGroupInstLocator(&GetSessions(), -1, this, session.GetConnectorId().Get(), CInstLocator(),
                                            {});
        return m_picker && m_picker->SelectLocator(chosen);
    });
    if (favourite != 0)
    {
        CFavouriteSavableWindow::SetFavouriteNumber(favourite);
        if (const CFavouritesList::Entry entry = GetFavourite())
            SetKeptDetails(entry->GetDetails());
    }
}

COrderManagementDlg::~COrderManagementDlg()
{
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_viewport = nullptr;
    if (m_core)
        m_core->StopTimers();
    m_core.reset();
    m_picker.reset();
}

COrderManagementCore& COrderManagementDlg::GetCore() { return *m_core; }

uint32_t COrderManagementDlg::GetStatusFlags() const { return m_core->statusFlags; }

void COrderManagementDlg::ExecuteItemCommand() { m_core->ViewHistory(); }

COrdoSession* COrderManagementDlg::GetSession() const { return m_core->GetSession(); }

bool COrderManagementDlg::CreateWindow() { return Create(parentWidget()); }

bool COrderManagementDlg::OnInitDialog()
{
    if (!CFilteredItemsDlg_Base::OnInitDialog())
        return false;
    if (const QIcon icon = gui::LoadIconResource(kIconId); !icon.isNull())
        setWindowIcon(icon);
    m_list.raise();
    gui::InstallAccelerators(this, kPaneAccelerators,
                             [this](uint32_t command) { OnCommand(static_cast<int>(command), gui::BN_CLICKED); });
    m_viewport = m_list.viewport();
    m_viewport->installEventFilter(this);
    UpdateTitle();
    Reinitialise(true, true);
    m_core->StartRedrawTimer();
    return true;
}

bool COrderManagementDlg::OnCommand(int id, int code)
{
    if ((id == kLiveOrdersId || id == kHistoricalOrdersId) && code == gui::BN_CLICKED)
    {
        const uint32_t bit = id == kLiveOrdersId ? COrderManagementCore::ShowLive : COrderManagementCore::ShowHistorical;
        if (gui::IsDlgButtonChecked(&GetFilterPane(), id) == 1)
            m_core->statusFlags |= bit;
        else
            m_core->statusFlags &= ~bit;
        OnFilterOptionChanged();
        return true;
    }
    return CFilteredItemsDlg_Base::OnCommand(id, code);
}

bool COrderManagementDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_viewport)
    {
        m_core->OnDoubleClick();
        return true;
    }
    return CFilteredItemsDlg_Base::eventFilter(watched, event);
}

void COrderManagementDlg::OnDestroy()
{
    m_core->StopTimers();
    CFilteredItemsDlg_Base::OnDestroy();
}

void COrderManagementDlg::PostNcDestroy()
{
    if (m_deleteOnDestroy)
        gui::DeleteOutsideNestedLoops(*this);
}

void COrderManagementDlg::SetStatusFlags(uint32_t flags)
{
    m_core->statusFlags = flags;
    gui::CheckDlgButton(&GetFilterPane(), kLiveOrdersId, (flags & COrderManagementCore::ShowLive) ? 1 : 0);
    gui::CheckDlgButton(&GetFilterPane(), kHistoricalOrdersId, (flags & COrderManagementCore::ShowHistorical) ? 1 : 0);
}

void COrderManagementDlg::SyncCore()
{
    m_core->companyId = m_filterCompany;
    m_core->traderId = m_filterTrader;
    m_core->rememberedCompany = m_rememberedCompany;
    m_core->rememberedCompanyId = m_rememberedCompanyId;
    m_core->checkedInstruments = GetCheckedStore();
    m_core->makeNewItemsVisible = GetMakeNewItemsVisible();
}

void COrderManagementDlg::Reinitialise(bool restoreSettings, bool firstShow)
{
    const bool sameCompany = RefillCompanyCombo();
    RefreshTraderCombo(sameCompany);
    if (firstShow)
    {
        if (!IsFavourite())
            CWorkspaceManager::Instance().RestoreWindowPosition(*this, std::wstring(), nullptr,
                                                                 GetPositionRestoreMode());
        if (!GetKeptDetails() || GetKeptDetails()->GetValueCount() == 0)
            ApplyDefaultColumns();
    }
    if (restoreSettings && GetKeptDetails())
        LoadFilterTreeState(*GetKeptDetails());
    ApplyFilterTreeState();
    if (restoreSettings)
        RestoreFilterSelection();
    COrdoSession* session = GetSession();
    const uint8_t type = session ? session->GetTradingDB().GetOwnUserRecord().GetUserType() : 0;
    if (session && type != kOrderWindowBrokerUser && type != kOrderWindowAdministrator)
    {
        // A trader sees his own company's orders only.
        gui::CComboBox& companies = GetCompanyCombo().GetComboBox();
        for (int index = 0; index < companies.GetCount(); ++index)
            if (companies.GetLBText(index).starts_with(kOrderWindowMyCompany))
            {
                companies.SetCurSel(index);
                break;
            }
        GetFilterPane().EnableChild(kCompanyId, false);
        RefreshTraderCombo(true);
    }
    else
        GetFilterPane().EnableChild(kCompanyId, true);
    ApplyFilter(session != nullptr);
}

void COrderManagementDlg::SaveFilterSelection(CPersistableDetails& details)
{
    CFilteredItemsDlg_Base::SaveFilterSelection(details);
    details.SetInt32(kStatusFlagsKey, static_cast<int32_t>(m_core->statusFlags));
}

void COrderManagementDlg::RestoreFilterSelection()
{
    CFilteredItemsDlg_Base::RestoreFilterSelection();
    int32_t flags = static_cast<int32_t>(m_core->statusFlags);
    if (const CPersistableDetails* details = GetKeptDetails())
        if (details->GetValueSize(kStatusFlagsKey) == 4)
            details->GetInt32(kStatusFlagsKey, flags);
    SetStatusFlags(static_cast<uint32_t>(flags) & (COrderManagementCore::ShowLive | COrderManagementCore::ShowHistorical));
}

void COrderManagementDlg::ApplyStoredDetails()
{
    CPersistableDetails* defaults =
        CWorkspaceManager::Instance().FindWindowDetails(GetDefaultsName(), std::wstring(), nullptr);
    if (!IsFavourite() && defaults)
        ApplyColumns(*defaults);
    else
        CFilteredItemsDlg_Base::ApplyStoredDetails();
}

void COrderManagementDlg::FormatColumns()
{
    // SetColumnFormat leaves a column that is not shown, or shown first, alone.
    for (const wchar_t* column : kOrderWindowRightAligned)
        m_list.SetColumnFormat(column, 1);
}

void COrderManagementDlg::LoadFilterTreeState(const CPersistableDetails& details) { LoadKeptTreeMemento(details); }

void COrderManagementDlg::ApplyFilterTreeState()
{
    // The tree's own events while it is filled refill nothing.
    m_refreshEnabled = false;
    ApplyKeptTreeMemento();
    m_refreshEnabled = true;
}

void COrderManagementDlg::ApplyFilter(bool readChoosers)
{
    COrdoSession* session = GetSession();
    if (readChoosers)
    {
        const CCompanyRecord* company = GetCompanyCombo().GetSelectedCompany(session);
        m_filterCompany = GetCompanyCombo().GetSelectedId();
        m_rememberedCompany = RememberCompany(session, company);
        m_rememberedCompanyId = m_filterCompany;
        m_filterCompanyFlag = company && (company->GetFlags() & 0x2) != 0;
        m_filterTrader = company ? GetTraderCombo().GetSelectedId() : 0;
    }
    else if (!m_rememberedCompany)
    {
        m_rememberedCompany = RememberCompany(session, GetCompanyCombo().GetSelectedCompany(session));
        m_rememberedCompanyId = GetCompanyCombo().GetSelectedId();
    }
    if (session && !session->IsConnected())
        return;
    SyncCore();
    m_core->Refill();
}

void COrderManagementDlg::OnFilterOptionChanged()
{
    if (!m_refreshEnabled)
        return;
    ApplyFilter(true);
    SaveKeptFilterSelection();
}

void COrderManagementDlg::DescribeColumns(CColumnList& columns)
{
    columns.clear();
    for (const auto& [name, shown] : kOrderWindowColumns)
        columns.emplace_back(name, shown);
}

void COrderManagementDlg::ListFieldNames(CNameSet& names)
{
    for (const CFieldName* name = GetOrderFieldNamesBegin(); name != GetOrderFieldNamesEnd(); ++name)
        names.insert(name->GetName());
}

void COrderManagementDlg::AddFieldName(CNameSet& names, const CDataTypeDef& attribute)
{
    names.insert(attribute.Label);
}

Layout::CObjectPtr COrderManagementDlg::BuildLayout()
{
    CItemListFilterDlg& pane = GetFilterPane();
    const auto natural = Layout::CConstraint(Layout::CConstraint::kMeasured, Layout::CConstraint::kMeasured, 0.0f);
    const auto fill = Layout::CConstraint(0, Layout::CConstraint::kUnlimited, 0.0f);
    const auto grow = Layout::CConstraint(0, Layout::CConstraint::kUnlimited, 1.0f);
    auto controls = Layout::AddVertical(0, 1, 1);
    for (int id : {kCompanyId, kTraderId, kLiveOrdersId, kHistoricalOrdersId})
        controls->Add(OrderPaneControl(pane.GetDlgItem(id), fill, natural));
    auto root = Layout::AddVertical(0, 0, 0);
    root->Add(controls);
    if (IsFilterTreeShown() && GetFilterTree())
        root->Add(OrderPaneControl(pane.GetDlgItem(kTreeId), grow, grow));
    return root;
}

void COrderManagementDlg::OnSessionStarted()
{
    GetCompanyCombo().GetComboBox().ResetContent();
    m_core->Unsubscribe();
    m_core->Subscribe();
    m_core->Refill();
    UpdateTitle();
    if (!IsFavourite())
        GetFilterPane().SetPaneDisabled(false);
}

void COrderManagementDlg::OnSessionDisconnected()
{
    m_core->DiscardPendingChanges();
    GetCompanyCombo().GetComboBox().ResetContent();
    UpdateTitle();
    if (!IsFavourite())
        GetFilterPane().SetPaneDisabled(true);
    m_list.DeleteAllItems();
}

void COrderManagementDlg::OnSessionClosed()
{
    OnSessionDisconnected();
    const std::wstring title = GetTitleBase();
    SetWindowText(title + kDisconnected);
    if (IInstrumentFilterPane* tree = GetFilterTree())
        tree->Clear();
}

std::unique_ptr<platform::Menu> COrderManagementDlg::BuildContextMenu() const { return m_core->BuildCoreMenu(); }

void COrderManagementDlg::AddOrder(const CInstLocator* instrument, int32_t side)
{
    m_core->AddCoreOrder(instrument, side);
}

void COrderManagementDlg::ShowContextMenu()
{
    if (!GetSession())
        return;
    std::unique_ptr<platform::Menu> menu = m_core->BuildContextMenu();
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    if (!menu || !menus)
        return;
    const QPoint at = QCursor::pos();
    const int chosen = menus->TrackPopupMenu(*menu, platform::TPM_RETURNCMD, at.x(), at.y(), gui::WindowOf(this),
                                             nullptr);
    if (chosen > 0)
        m_core->RunCommand(chosen);
}

bool COrderManagementDlg::HandleKey(QKeyEvent& event)
{
    // Only while the list has the focus, or nothing has.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != &m_list && !m_list.isAncestorOf(focus))
        return false;
    uint32_t modifiers = 0;
    if (event.modifiers() & Qt::ControlModifier)
        modifiers |= COrderManagementCore::kCtrl;
    if (event.modifiers() & Qt::ShiftModifier)
        modifiers |= COrderManagementCore::kShift;
    if (event.modifiers() & Qt::AltModifier)
        modifiers |= COrderManagementCore::kAlt;
    const uint32_t key = gui::VirtualKeyFromQtKey(event.key(), event.modifiers());
    return key != 0 && m_core->HandleKey(key, modifiers);
}

std::wstring COrderManagementDlg::GetTitleBase() const
{
    return IsFavourite() ? GetFavouriteName() : std::wstring(kTitle);
}

void COrderManagementDlg::UpdateTitle()
{
    std::wstring title = GetTitleBase();
    COrdoSession* session = GetSession();
    if (!session || !session->IsConnected())
        title += kDisconnected;
    SetWindowText(title);
}

bool COrderManagementDlg::IsLinkable() const
{
    // Linkable while no instrument is checked in the filter tree.
    for (const auto& [server, instruments] : const_cast<COrderManagementDlg*>(this)->GetCheckedStore())
        if (!instruments.empty())
            return false;
    return true;
}

void COrderManagementDlg::Load(const CPersistableDetails& details)
{
    CFilteredItemsDlg_Base::Load(details);
    if (GetSaveFavourite())
        ReadFavouriteName(details);
    if (IsFavourite())
    {
        GetFilterPane().SetPaneDisabled(true);
        if (!CWorkspaceManager::Instance().IsRestoring())
            ShowFilterPane(false);
        ApplyFilterTreeState();
    }
}

void COrderManagementDlg::Save(CPersistableDetails& details)
{
    CFilteredItemsDlg_Base::Save(details);
    WriteFavouriteName(details);
}

// The single-instance window.

CSingleInstanceOrderManDlg::CSingleInstanceOrderManDlg(CMwiMarshaller* marshaller,
                                                       Zentry::ServerConnection::COrdoCollection& sessions,
                                                       QWidget* parent)
    : COrderManagementDlg(marshaller, sessions, parent, false, 0)
{
    m_deleteOnDestroy = false;
}

bool CSingleInstanceOrderManDlg::OnInitDialog()
{
    if (!COrderManagementDlg::OnInitDialog())
        return false;
    InsertFirstMenuCommand(kSaveToFavourites, L"Save to Favourites...");
    return true;
}

bool CSingleInstanceOrderManDlg::OnCommand(int id, int code)
{
    if (id == kSaveToFavourites && code == gui::BN_CLICKED)
    {
        SaveAsFavourite(this);
        return true;
    }
    return COrderManagementDlg::OnCommand(id, code);
}

void CSingleInstanceOrderManDlg::SetFavouriteNumber(int32_t number)
{
    if (const CFavouritesList::Entry favourite = CFavouritesList::Instance().Find(number))
        favourite->Open(parentWidget(), 0, nullptr);
}

void CSingleInstanceOrderManDlg::OnCancel()
{
    ActivateNextWindow();
    hide();
}

// The linked window.

COrderManagementLinked::COrderManagementLinked(CMwiMarshaller* marshaller,
                                               Zentry::ServerConnection::COrdoCollection& sessions,
                                               const CInstLocator& locator, CDynamicInstLinkRegistry* links,
                                               QWidget* parent, nsDynamicInstLink::CChannelId channel)
    : COrderManagementDlg(marshaller, sessions, parent ? parent->window() : SavedLinkedOrderWindowOwner(), true, 0),
      CDynamicInstLink(channel), m_locator(locator), m_links(links)
{
}

COrderManagementLinked::COrderManagementLinked(CMwiMarshaller* marshaller,
                                               Zentry::ServerConnection::COrdoCollection& sessions,
                                               CDynamicInstLinkRegistry* links, QWidget* parent,
                                               nsDynamicInstLink::CChannelId channel, int32_t favourite)
    : COrderManagementDlg(marshaller, sessions, parent ? parent->window() : SavedLinkedOrderWindowOwner(), true,
                          favourite),
      CDynamicInstLink(channel), m_links(links)
{
}

COrderManagementLinked::~COrderManagementLinked()
{
    if (m_registered && m_links && GetChannel() != nsDynamicInstLink::kNoChannel)
        m_links->Unregister(*this);
    m_registered = false;
}

bool COrderManagementLinked::OnInitDialog()
{
    if (!COrderManagementDlg::OnInitDialog())
        return false;
    if (!m_registered && m_links && GetChannel() != nsDynamicInstLink::kNoChannel)
    {
        m_links->Register(*this);
        m_registered = true;
    }
    UpdateTitle();
    return true;
}

std::wstring COrderManagementLinked::GetLinkIdentifier() const { return GuidToWString(GetIdentifier()); }

void COrderManagementLinked::RebuildCheckedStore()
{
    CCheckedStore store;
    if (COrdoSession* session = GetSession())
        store[session->GetConnectorId().Get()] = {m_locator};
    SetCheckedStore(store);
}

bool COrderManagementLinked::IsInstrumentValid(COrdoSession& session) const
{
    try
    {
        session.GetTradingDB().GetInstCollection().ValidateLocator(m_locator, session.GetServerTime(), 255);
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

void COrderManagementLinked::SaveFilterTreeState(CPersistableDetails& details)
{
    details.SetInstLocator(kLocatorKey, m_locator);
}

void COrderManagementLinked::ApplyFilterTreeState() { RebuildCheckedStore(); }

void COrderManagementLinked::PruneCheckedInstruments(COrdoSession& session)
{
    if (!IsInstrumentValid(session))
        SetCheckedStore(CCheckedStore());
    UpdateTitle();
}

void COrderManagementLinked::LoadFilterTreeState(const CPersistableDetails&)
{
    RebuildCheckedStore();
    UpdateTitle();
}

std::unique_ptr<platform::Menu> COrderManagementLinked::BuildContextMenu() const
{
    std::unique_ptr<platform::Menu> menu = COrderManagementDlg::BuildContextMenu();
    if (menu)
        for (int position = menu->GetItemCount() - 1; position >= 0; --position)
            if (menu->GetItem(position).id == static_cast<uint32_t>(COrderManagementCore::CommandAddOtherInstrument))
                menu->RemoveItem(position);
    return menu;
}

void COrderManagementLinked::AddOrder(const CInstLocator*, int32_t)
{
    // Always the linked instrument, whatever row is selected.
    COrderManagementDlg::AddOrder(&m_locator, 0);
}

void COrderManagementLinked::UpdateTitle()
{
    std::wstring title = GetTitleBase();
    if (COrdoSession* session = GetSession())
    {
        title += L" : ";
        std::wstring name;
        if (session->GetTradingDB().GetInstCollection().GetLocatorName(m_locator, name))
        {
            title += name;
            if (!IsInstrumentValid(*session))
                title += kUntradable;
        }
        else
            title += kNotValid;
        if (!session->IsConnected())
            title += kDisconnected;
    }
    else
        title += kDisconnected;
    AddLinkChannelToTitle(title, GetChannel());
    SetWindowText(title);
}

int32_t COrderManagementLinked::GetLinkAccountId() const
{
    const COrdoSession* session = GetSession();
    return session ? session->GetConnectorId().Get() : 0;
}

void COrderManagementLinked::OnLinkedInstrumentSelected(const CInstLocator& locator)
{
    if (IsSameLinkedInstrument(locator, m_locator))
        return;
    m_locator = locator;
    RebuildCheckedStore();
    UpdateTitle();
    ApplyFilter(false);
}

void COrderManagementLinked::SetChannel(nsDynamicInstLink::CChannelId channel)
{
    if (channel == GetChannel())
        return;
    CDynamicInstLinkRegistry::MoveToChannel(m_links, *this, m_registered, channel);
    if (IsWindowCreated())
        UpdateTitle();
}

void COrderManagementLinked::Load(const CPersistableDetails& details)
{
    if (GetSaveFavourite())
    {
        LoadLinkChannel(*this, details);
        CInstLocator locator;
        if (details.GetInstLocator(kLocatorKey, locator))
            m_locator = locator;
    }
    COrderManagementDlg::Load(details);
}

void COrderManagementLinked::Save(CPersistableDetails& details)
{
    COrderManagementDlg::Save(details);
    SaveLinkChannel(*this, details);
}

void OpenOrderManagementWindow(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                               CDynamicInstLinkRegistry* links, const CInstLocator& locator,
                               nsDynamicInstLink::CChannelId channel, QWidget* parent)
{
    auto* window = new COrderManagementLinked(marshaller, sessions, locator, links, parent, channel);
    if (!window->CreateWindow())
    {
        delete window;
        return;
    }
    window->Activate();
}
