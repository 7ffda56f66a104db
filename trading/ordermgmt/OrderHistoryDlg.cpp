#include "trading/ordermgmt/OrderHistoryDlg.h"

#include "foundation/BitBucket.h"
#include "packages/AliasBundle.h"
#include "packages/TSCommand.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "session/ZQRecordReg.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"
#include "trading/confirmation/InvestigateGeneratedDlg.h"
#include "ui/lists/ListViewUtils.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include "platform/gui/QtWindow.h"

using namespace Zentry::ServerConnection;
using OrderTrackingTypes::COrderHistoryPackage;
using OrderTrackingTypes::COrderHistoryRecord;

namespace
{
constexpr const wchar_t* kOrderHistoryCommand = L"GET ORDER HISTORY";
constexpr uint32_t kOrderHistoryTimeoutMs = 120000;
constexpr uint32_t kHistoryGatewayFlag = 0x4;
constexpr uint32_t kOrderHistoryVersion = 0x08020000;
constexpr int32_t kHistoryUpdatedState = 2;

constexpr int32_t kHistoryDefaultColumns[] = {
    COrderListCtrl::ColumnUpdateTime,   COrderListCtrl::ColumnDifferences,    COrderListCtrl::ColumnSide,
    COrderListCtrl::ColumnPrice,        COrderListCtrl::ColumnQuantity,       COrderListCtrl::ColumnHiddenQuantity,
    COrderListCtrl::ColumnLastModifier,
};

const CGeneralSettings& HistoryGeneralSettings()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
}

std::wstring HistoryFieldAlias(const CAliasBundle* names, int32_t field, const wchar_t* builtIn)
{
    if (names && names->HasAlias(field))
    {
        std::wstring alias = names->GetAlias(field);
        if (!alias.empty())
            return alias;
    }
    return builtIn;
}

bool HistoryIdsValid(const CZQRecord& record)
{
    return COrderListCtrl::IsValidCompanyId(record.GetBrokerCompanyId()) &&
           COrderListCtrl::IsValidCompanyId(record.GetCompanyId()) &&
           COrderListCtrl::IsValidUserId(record.GetPriceOwnerId()) &&
           COrderListCtrl::IsValidUserId(record.GetActionUserId());
}

}

COrderHistoryDlg::COrderHistoryDlg(CMwiMarshaller* marshaller, COrdoCollection& sessions, QWidget* parent)
    : CZentryCtrlTabSupport<Layout::CLayoutDialog>(marshaller, kTemplateId, parent),
      CMwiTopLevelPopup(marshaller, this), m_sessions(sessions), m_list(HistoryGeneralSettings()), m_access(this)
{
    setWindowFlag(Qt::Window, true);
    Create(parent);
}

COrderHistoryDlg::~COrderHistoryDlg() = default;

Layout::CObjectPtr COrderHistoryDlg::CreateLayout()
{
    auto control = [this](int id) { return Layout::MakeControl(gui::WindowOf(GetDlgItem(id))); };
    auto gap = [] { return Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f), Layout::CConstraint(0, -1, 0.0f)); };
    auto orderRow = Layout::AddHorizontal(0, 1, 0);
    orderRow->Add(control(1394))->Add(control(kOrderIdId))->Add(gap());
    auto instrumentRow = Layout::AddHorizontal(0, 1, 0);
    instrumentRow->Add(control(1392))->Add(control(kInstrumentId))->Add(gap());
    auto buttons = Layout::AddHorizontal(0, 1, 0);
    buttons->Add(control(kViewOrderId))->Add(control(kViewDealsId))->Add(gap())->Add(control(gui::IDOK));
    auto root = Layout::AddVertical(0, 1, 0);
    root->Add(orderRow)
        ->Add(instrumentRow)
        ->Add(Layout::MakeControl(gui::WindowOf(&m_list), Layout::CConstraint(200, -1, 1.0f),
                                  Layout::CConstraint(50, -1, 1.0f)))
        ->Add(buttons);
    return root;
}

bool COrderHistoryDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    m_list.PreSubclassWindow();
    SetMargins(0, 0, 0, 3);
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnInitDialog();
    const QIcon icon = gui::LoadIconResource(kIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT |
                            gui::LVS_EX_GRIDLINES);
    ApplyDefaultColumns();
    m_list.installEventFilter(this);
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR*) { UpdateButtons(); });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (GetSelectedDeals())
            ViewDeals();
        else
            ViewOrder();
    });
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_list, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { OnContextMenu(m_list.viewport()->mapToGlobal(at), false); });
    if (QHeaderView* header = m_list.header())
    {
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
            OnContextMenu(header->mapToGlobal(at), false);
        });
    }
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, kPersistName);
    UpdateButtons();
    return true;
}

void COrderHistoryDlg::ApplyDefaultColumns()
{
    m_list.RemoveAllColumns();
    for (int32_t column : kHistoryDefaultColumns)
        m_list.AddColumn(column, 0);
}

void COrderHistoryDlg::Fill(CRows&& rows, COrdoSession& session)
{
    m_serverId = session.GetConnectorId();
    m_rows.clear();
    m_deals.clear();
    m_texts.clear();
    for (COrderHistoryRecord& row : rows)
    {
        COrderDealList deals;
        for (const CDealRecord& deal : row.GetDeals())
            deals.push_back(std::make_shared<const CDealRecord>(deal));
        m_deals.push_back(std::move(deals));
        m_rows.emplace_back(row);
    }
    const CAliasBundle* names = nullptr;
    if (!m_rows.empty())
    {
        const CZQRecord& first = m_rows.front().GetRecord();
        gui::SetWindowTextOf(GetDlgItem(kOrderIdId), std::to_wstring(first.GetPriceLocator().GetOrderId().Get()));
        std::wstring name;
        if (const CInstCollection* instruments = session.GetInstCollection())
            instruments->GetLocatorName(first.GetInstLocator(), name);
        gui::SetWindowTextOf(GetDlgItem(kInstrumentId), name);
        names = &session.GetTradingDB().GetAliasBundleForInstrument(first.GetInstLocator().GetInstrumentId());
        m_list.SetColumnNames(names);
    }
    for (size_t index = 0; index < m_rows.size(); ++index)
    {
        std::vector<std::wstring> texts(COrderListCtrl::kColumnCount);
        for (int32_t column = 0; column < COrderListCtrl::kColumnCount; ++column)
        {
            if (column == COrderListCtrl::ColumnOrderId || column == COrderListCtrl::ColumnInstrument ||
                column == COrderListCtrl::ColumnInsertTime)
                continue;
            if (column == COrderListCtrl::ColumnDifferences)
                texts[column] = DescribeChange(m_rows[index], index ? &m_rows[index - 1] : nullptr, names);
            else
                m_list.GetCellText(session, m_rows[index], column, texts[column]);
        }
        m_texts.push_back(std::move(texts));
    }
    m_list.UpdateHeaderTexts();
    FillList();
    if (m_list.GetItemCount() > 0)
    {
        m_list.SetItemState(0, gui::LVIS_SELECTED | gui::LVIS_FOCUSED, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
        m_list.setFocus();
    }
    UpdateButtons();
    show();
}

void COrderHistoryDlg::FillList()
{
    m_list.DeleteAllItems();
    const std::vector<int32_t>& shown = m_list.GetShownColumns();
    if (shown.empty())
        return;
    for (size_t row = 0; row < m_texts.size(); ++row)
    {
        const int at = m_list.InsertItem(static_cast<int>(row), m_texts[row][static_cast<size_t>(shown.front())]);
        if (at < 0)
            continue;
        for (size_t index = 1; index < shown.size(); ++index)
            m_list.SetItemText(at, static_cast<int>(index), m_texts[row][static_cast<size_t>(shown[index])]);
    }
}

std::wstring COrderHistoryDlg::DescribeChange(const COrderHistoryRecord& row, const COrderHistoryRecord* previous,
                                              const CAliasBundle* names)
{
    std::wstring text;
    const CZQRecord& r = row.GetRecord();
    if (row.GetStateCode() == kHistoryUpdatedState && previous && r.GetSide() == previous->GetRecord().GetSide())
    {
        const CZQRecord& p = previous->GetRecord();
        int changes = 0;
        const auto next = [&] {
            if (!text.empty())
                text += L", ";
            ++changes;
        };
        if (r.GetPrice() != p.GetPrice())
        {
            next();
            text += r.GetPriceValue() < p.GetPriceValue() ? L"Decreased " : L"Increased ";
            text += HistoryFieldAlias(names, 13, L"Price");
        }
        if (r.GetQuantity() != p.GetQuantity())
        {
            next();
            text += r.GetQuantity() < p.GetQuantity() ? L"Decreased " : L"Increased ";
            text += HistoryFieldAlias(names, 14, L"Quantity");
        }
        if (r.IsAllOrNone() != p.IsAllOrNone())
        {
            next();
            text += r.IsAllOrNone() ? L"Made " : L"Removed ";
            text += HistoryFieldAlias(names, 15, L"All or None");
        }
        if (r.GetAttributeValues() != p.GetAttributeValues())
        {
            next();
            text += L"Changed Attributes";
        }
        if (r.GetState() != p.GetState())
        {
            next();
            text += L"Made ";
            text += GetPriceStateName(r.GetState());
        }
        const bool rHidden = r.HasPresence(ZQP_HIDDEN_QUANTITY);
        const bool pHidden = p.HasPresence(ZQP_HIDDEN_QUANTITY);
        const bool hiddenChanged =
            rHidden != pHidden || (rHidden && (r.GetHiddenQuantity() != p.GetHiddenQuantity() ||
                                               r.GetHiddenPriceDelta() != p.GetHiddenPriceDelta()));
        if (hiddenChanged && HistoryIdsValid(r) && HistoryIdsValid(p))
        {
            next();
            text += L"Updated " + HistoryFieldAlias(names, 30, L"Hidden Quantity") + L" Details";
        }
        if (r.GetAccountId() != p.GetAccountId())
        {
            next();
            text += L"Updated Trading Account Details";
        }
        if (changes > 3)
            text.clear();
    }
    if (text.empty())
        text = row.GetStateName();
    return text;
}

COrdoSession* COrderHistoryDlg::FindSession() const { return m_sessions.FindSession(m_serverId); }

const COrderHistoryRecord* COrderHistoryDlg::SelectedRow() const
{
    if (m_list.GetSelectedCount() != 1)
        return nullptr;
    const int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED);
    if (row < 0 || row >= m_list.GetItemCount() || static_cast<size_t>(row) >= m_rows.size())
        return nullptr;
    return &m_rows[static_cast<size_t>(row)];
}

const COrderDealList* COrderHistoryDlg::GetSelectedDeals() const
{
    const COrderHistoryRecord* row = SelectedRow();
    if (!row)
        return nullptr;
    const COrderDealList& deals = m_deals[static_cast<size_t>(row - m_rows.data())];
    return deals.empty() ? nullptr : &deals;
}

void COrderHistoryDlg::ViewOrder()
{
    const COrderHistoryRecord* row = SelectedRow();
    COrdoSession* session = row ? FindSession() : nullptr;
    if (!session)
        return;
    const CZQRecord* live = session->GetRecordReg().Find(row->GetRecord().GetPriceLocator());
    InvestigatePrice(GetCtrlTabMarshaller(), session->GetSessionTradingDB(), live ? *live : row->GetRecord(),
                     m_sessions, m_serverId, session->GetCompanyInFocus(), this, live != nullptr, false);
}

void COrderHistoryDlg::ViewDeals()
{
    const COrderDealList* deals = GetSelectedDeals();
    if (!deals || !GetCtrlTabMarshaller())
        return;
    if (deals->size() == 1)
        OpenOrderDeal(GetCtrlTabMarshaller(), this, m_sessions, m_serverId, *deals->front());
    else
        ShowOrderDeals(this, GetCtrlTabMarshaller(), m_sessions, m_serverId, *deals);
}

void COrderHistoryDlg::UpdateButtons()
{
    if (QWidget* deals = GetDlgItem(kViewDealsId))
        deals->setEnabled(GetSelectedDeals() != nullptr);
    if (QWidget* order = GetDlgItem(kViewOrderId))
        order->setEnabled(m_list.GetSelectedCount() == 1);
}

std::unique_ptr<platform::Menu> COrderHistoryDlg::BuildRowMenu() const
{
    auto menu = std::make_unique<platform::Menu>();
    const auto add = [&](uint32_t id, const wchar_t* text, bool enabled) {
        platform::MenuItem item;
        item.id = id;
        item.text = text;
        item.grayed = !enabled;
        menu->AppendItem(std::move(item));
    };
    add(RowViewOrder, L"View &Order", m_list.GetSelectedCount() == 1);
    add(RowViewDeals, L"View &Deals", GetSelectedDeals() != nullptr);
    menu->AppendItem(platform::MenuItem());
    add(RowCopy, L"&Copy", true);
    add(RowSelectAll, L"Select &All", true);
    return menu;
}

void COrderHistoryDlg::RunRowCommand(int command)
{
    switch (command)
    {
    case RowViewOrder:
        ViewOrder();
        break;
    case RowViewDeals:
        ViewDeals();
        break;
    case RowCopy:
        CopyListSelectionToClipboard(m_list, this);
        break;
    case RowSelectAll:
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            m_list.SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
        UpdateButtons();
        break;
    default:
        break;
    }
}

void COrderHistoryDlg::OnContextMenu(const QPoint& at, bool fromKeyboard)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    if (!menus)
        return;
    QHeaderView* header = m_list.header();
    const bool overHeader = header && header->isVisible() && header->rect().contains(header->mapFromGlobal(at));
    QPoint point = at;
    if (fromKeyboard && header)
    {
        const QRect area = header->geometry();
        point = m_list.mapToGlobal(
            QPoint(area.left() + 10, (overHeader || m_list.GetSelectedCount() == 0 ? area.top() : area.bottom()) + 10));
    }
    if (overHeader || m_list.GetSelectedCount() == 0)
    {
        platform::Menu menu;
        m_list.BuildColumnMenu(menu);
        for (int position = menu.GetItemCount() - 1; position >= 0; --position)
        {
            const uint32_t id = menu.GetItem(position).id;
            if (id == COrderListCtrl::ColumnOrderId + 1 || id == COrderListCtrl::ColumnInstrument + 1 ||
                id == COrderListCtrl::ColumnInsertTime + 1)
                menu.RemoveItem(position);
        }
        const int32_t chosen = m_list.TrackColumnMenu(gui::WindowOf(this), menu, point.x(), point.y());
        if (chosen == static_cast<int32_t>(COrderListCtrl::kAutoSizeCommand))
            AutoSizeListColumnsToHeader(m_list);
        else if (chosen == static_cast<int32_t>(COrderListCtrl::kRestoreDefaultsCommand))
            ApplyDefaultColumns();
        if (chosen != COrderListCtrl::kNoColumn)
            FillList();
        return;
    }
    std::unique_ptr<platform::Menu> menu = BuildRowMenu();
    RunRowCommand(menus->TrackPopupMenu(*menu, platform::TPM_RETURNCMD, point.x(), point.y(), gui::WindowOf(this),
                                        nullptr));
}

bool COrderHistoryDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED && id == kViewOrderId)
    {
        ViewOrder();
        return true;
    }
    if (code == gui::BN_CLICKED && id == kViewDealsId)
    {
        ViewDeals();
        return true;
    }
    return CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnCommand(id, code);
}

bool COrderHistoryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_list && event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        {
            ViewOrder();
            return true;
        }
        if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_A)
        {
            RunRowCommand(RowSelectAll);
            return true;
        }
        if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_C)
        {
            RunRowCommand(RowCopy);
            return true;
        }
        if (modifiers == Qt::AltModifier && key->key() == Qt::Key_A)
        {
            AutoSizeListColumnsToHeader(m_list);
            return true;
        }
        if (modifiers == Qt::AltModifier && key->key() == Qt::Key_D)
        {
            ApplyDefaultColumns();
            FillList();
            return true;
        }
        if (key->key() == Qt::Key_Menu)
        {
            OnContextMenu(QPoint(), true);
            return true;
        }
    }
    return CZentryCtrlTabSupport<Layout::CLayoutDialog>::eventFilter(watched, event);
}

void COrderHistoryDlg::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    kx::CBitBucket columns;
    if (details.GetBytes(kColumnsKey, columns))
    {
        m_list.LoadColumns(columns);
        FillList();
    }
}

void COrderHistoryDlg::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    kx::CBitBucket columns;
    m_list.SaveColumns(columns);
    details.SetBytes(kColumnsKey, columns);
}

void COrderHistoryDlg::OnOK()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, kPersistName);
    }
    DestroyWindow();
}

void COrderHistoryDlg::PostNcDestroy() { gui::DeleteOutsideNestedLoops(*this); }

void ShowOrderHistory(CMwiMarshaller* marshaller, QWidget* messageWindow, QWidget* parent, COrdoSession& session,
                      int32_t orderId, IStaticDataQuerier* querier)
{
    std::wstring message;
    if ((session.GetTradingDB().GetServerInfo().GetServerFlags() & kHistoryGatewayFlag) != 0 ||
        session.GetSessionTradingDB().GetServerVersionWord() < kOrderHistoryVersion)
        message = L"Order History is not supported by the server";
    else
    {
        CorePackageTypes::CTSCommand command(kOrderHistoryCommand);
        command.IntegerArgs[0] = orderId;
        CStaticDataReply reply;
        if (querier)
            querier->Query(command, COrderHistoryPackage::Key(), kOrderHistoryTimeoutMs, IStaticDataQuerier::EResults::One,
                           reply);
        else if (!session.IsRetired())
        {
            CConnectorStaticDataQuerier connector(session.GetConnectionMgr(), session.GetConnectorId());
            connector.Query(command, COrderHistoryPackage::Key(), kOrderHistoryTimeoutMs, IStaticDataQuerier::EResults::One,
                            reply);
        }
        if (reply.ran && reply.hasHandshake)
        {
            auto* history = reply.results.empty()
                                ? nullptr
                                : dynamic_cast<COrderHistoryPackage*>(reply.results.front().get());
            if (reply.ExecutedOk() && history && !history->GetRecords().empty())
            {
                auto* window = new COrderHistoryDlg(marshaller, session.GetCollection(), parent);
                window->Fill(std::move(history->GetRecords()), session);
                return;
            }
            if (reply.ExecutedOk())
                message = L"There is no history available for this order";
            else
                message = reply.handshakeText;
        }
    }
    if (message.empty())
        message = session.IsRetired() ? COrdoSession::kDisconnectedText : L"Unable to query order history from server";
    platform::MessageBox(message, L"Error", platform::MB_OK | platform::MB_ICONERROR, messageWindow);
}
