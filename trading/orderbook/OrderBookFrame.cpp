#include "trading/orderbook/OrderBookFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

#include <cwchar>
#include "grid/interests/InterestContext.h"
#include "packages/AliasBundle.h"
#include "packages/CompanyRecord.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WaitCursor.h"
#include "platform/text/Text.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/orderbook/OrderBookDoc.h"
#include "trading/orderbook/OrderBookView.h"
#include "trading/ordermgmt/BasePriceUpdateFunctor.h"
#include "ui/controls/TrueColourToolbar.h"
#include "ui/dialogs/NumericEditDlg.h"
#include "session/ServerSessionAccount.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr int32_t kFramePriceStates[] = {1, 8, 2, 16, 32};
constexpr int32_t kFrameOrderWordAlias = 28;
constexpr size_t kFrameTipLength = 79;
constexpr int kButtonStatePeriodMs = 250;
constexpr int32_t kFramePriceColoursKind = 0;
constexpr gui::COLORREF kFrameToolBarMask = 0xC0C0C0;
const uint32_t kMoveCommands[4] = {COrderBookFrame::kDecrement, COrderBookFrame::kIncrement,
                                   COrderBookFrame::kNarrow, COrderBookFrame::kWiden};
const wchar_t* const kMoveTips[4] = {L"Decrement selected %ss by %d tick%s", L"Increment selected %ss by %d tick%s",
                                     L"Narrow selected %ss by %d tick%s", L"Widen selected %ss by %d tick%s"};
// The second line of each command's description, the tip without a session.
std::wstring DefaultFrameTip(uint32_t id)
{
    switch (id)
    {
    case COrderBookFrame::kDecrement: return L"Decrement selected orders";
    case COrderBookFrame::kIncrement: return L"Increment selected orders";
    case COrderBookFrame::kNarrow: return L"Narrow selected orders";
    case COrderBookFrame::kWiden: return L"Widen selected orders";
    case COrderBookFrame::kWithhold: return L"Withhold selected orders";
    case COrderBookFrame::kFirm: return L"Firm selected orders";
    case COrderBookFrame::kDelete: return L"Delete selected orders";
    case COrderBookFrame::kSelectAll: return L"Select all orders";
    case COrderBookFrame::kShowAllColumns: return L"Show all columns";
    default: return std::wstring();
    }
}

std::wstring ReplaceTipPart(std::wstring text, const wchar_t* what, const std::wstring& with)
{
    if (const size_t at = text.find(what); at != std::wstring::npos)
        text.replace(at, std::wcslen(what), with);
    return text;
}

CGeneralSettings& FrameGeneralSettings() { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(); }

std::optional<double> AskTicksInDialog(QWidget*)
{
    CNumericEditDlg dialog(L"Move Market", L"By Ticks:", 1, 1, 0, 0, COrderBookFrame::kMinTicks,
                           COrderBookFrame::kMaxTicks);
    dialog.SetSpinRange(COrderBookFrame::kMinTicks, COrderBookFrame::kMaxTicks);
    if (dialog.DoModal() != gui::IDOK)
        return std::nullopt;
    return dialog.GetValue();
}
}

const std::vector<int32_t>& COrderBookFrame::GetTickSteps()
{
    static const std::vector<int32_t> steps{1, 2, 5, 10, 25, 50, 100, 250, 500, 1000};
    return steps;
}

COrderBookFrame::COrderBookFrame(IMwiMarshaller* marshaller, CKBShortcutMapper* mapper, CInterestContext* context,
                                 QWidget* parent, platform::IWindowThreadLoop* loop, const std::wstring& persistName)
    : CZentryCtrlTabSupport<gui::CFrameWnd>(dynamic_cast<CMwiMarshaller*>(marshaller), parent),
      CMwiTopLevelPopup(dynamic_cast<CMwiMarshaller*>(marshaller), this), m_marshaller(marshaller),
      m_mapper(mapper), m_context(context), m_document(std::make_unique<COrderBookDoc>()),
      m_askTicks(&AskTicksInDialog), m_persistName(persistName.empty() ? std::wstring(kPersistName) : persistName)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString::fromStdWString(kDisconnectedTitle));
    setWindowIcon(gui::LoadIconResource(kIconId));
    setMinimumSize(200, 200);
    BuildToolBar();
    LoadButtonIcons();
    LoadAccelTable(kAcceleratorsId);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_pane = MakeOrderBookPane(context, m_splitter);
    if (m_pane && m_pane->GetWidget())
    {
        m_splitter->addWidget(m_pane->GetWidget());
        m_pane->GetWidget()->setMinimumWidth(160);
    }
    m_view = new COrderBookView(m_splitter, loop);
    m_view->setMinimumWidth(20);
    m_splitter->addWidget(m_view);
    m_splitter->setSizes({200, 400});
    setCentralWidget(m_splitter);
    resize(800, 500);

    if (m_pane)
    {
        m_pane->SetPriceStates(std::vector<int32_t>(std::begin(kFramePriceStates), std::end(kFramePriceStates)));
    }
    m_view->Initialise(context, *m_document, marshaller, mapper, kAllStatesMask);
    m_view->SetKeyForwarder([this](uint32_t key) { OnViewKey(key); });
    if (m_pane)
    {
        m_pane->SetFilters(m_companyFilter, m_userFilter, m_priceStateFilter);
        m_pane->SetOwner(this);
    }
    // Off for a new window; a saved window brings its own state.
    m_alwaysOnTop.AddSystemMenuItem(false);
    SetName(std::wstring());
    // A window a workspace reopens takes its saved details here, a new one
    // those the last order book window left: both are kept under the window's
    // own name in the workspace's (or the program's) windows, not in a data
    // set of that name.
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, std::wstring());
    UpdateButtonTexts();
    CToolsOptionsManager::Instance(nullptr, nullptr).AddListener(kFramePriceColoursKind, *this);
    m_listening = true;
    if (m_context && m_context->Sessions)
    {
        m_context->Sessions->Subscribe(this);
        m_subscribed = true;
        if (!m_context->Sessions->GetSessions().empty() && m_pane && m_pane->GetWidget())
            m_pane->GetWidget()->setFocus();
    }
    // Without a choice of its own the window opens on the first account's
    // book rather than on an empty grid.
    if (m_pane && m_pane->GetSelectedAccount() <= 0 && m_context && m_context->Sessions &&
        !m_context->Sessions->GetSessions().empty())
        ChooseFirstGroupOf(m_context->Sessions->GetSessions().begin()->first);
    Refresh();
    // The buttons follow the selection and the focus as the user works.
    auto* buttonStates = new QTimer(this);
    connect(buttonStates, &QTimer::timeout, this, [this] { UpdateButtonStates(); });
    buttonStates->start(kButtonStatePeriodMs);
}

COrderBookFrame::~COrderBookFrame()
{
    if (m_listening)
        CToolsOptionsManager::Instance(nullptr, nullptr).RemoveListener(kFramePriceColoursKind, *this);
    if (m_subscribed && m_context && m_context->Sessions)
        m_context->Sessions->Unsubscribe(this);
    if (m_pane)
        m_pane->SetOwner(nullptr);
    // The view shows the document's sheet: it goes first.
    delete m_view;
    m_view = nullptr;
    m_pane.reset();
}

void COrderBookFrame::BuildToolBar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(m_toolbar);
    const auto addButton = [this](uint32_t id, const wchar_t* text) {
        auto* button = new QToolButton(m_toolbar);
        button->setProperty("command", id);
        button->setText(QString::fromStdWString(text));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, id] { RunCommand(id); });
        m_toolbar->addWidget(button)->setObjectName(QString::number(id));
        return button;
    };
    for (size_t i = 0; i < 4; ++i)
    {
        QToolButton* button = addButton(kMoveCommands[i], L"");
        button->setPopupMode(QToolButton::MenuButtonPopup);
        auto* menu = new QMenu(button);
        const uint32_t base = kMenuBases[i];
        const std::vector<int32_t>& steps = GetTickSteps();
        for (size_t s = 0; s < steps.size(); ++s)
        {
            const uint32_t item = base + 1 + static_cast<uint32_t>(s);
            menu->addAction(QStringLiteral("x%1").arg(steps[s]), this, [this, item] { RunCommand(item); });
        }
        menu->addSeparator();
        menu->addAction(QStringLiteral("Other..."), this, [this, item = base + kOtherItem] { RunCommand(item); });
        button->setMenu(menu);
    }
    addButton(kFirm, L"Firm");
    addButton(kWithhold, L"Withhold");
    addButton(kDelete, L"Delete");
    addButton(kSelectAll, L"Select all")->setCheckable(true);
    m_toolbar->addSeparator();
    addButton(kShowAllColumns, L"Show all columns");
}

void COrderBookFrame::LoadButtonIcons()
{
    // The pictures come from the toolbar layout of the resource package, in
    // button order; a button the layout does not name keeps its text alone.
    CTrueColourToolbar pictures(false);
    if (!pictures.LoadToolBarResource(kToolBarId, kFrameToolBarMask))
        return;
    for (QAction* action : pictures.actions())
        if (!action->isSeparator())
            if (QToolButton* button = GetButton(gui::CommandOf(action)))
            {
                button->setIcon(action->icon());
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
    m_toolbar->setIconSize(QSize(pictures.GetImageSize().cx, pictures.GetImageSize().cy));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QToolButton* COrderBookFrame::GetButton(uint32_t command) const
{
    for (QToolButton* button : m_toolbar->findChildren<QToolButton*>())
        if (button->property("command").toUInt() == command)
            return button;
    return nullptr;
}

COrdoSession* COrderBookFrame::FindSelectedSession() const
{
    return m_context && m_pane ? m_context->FindSession(m_pane->GetSelectedAccount()) : nullptr;
}

bool COrderBookFrame::HasGridFocus() const
{
    if (m_gridFocus)
        return *m_gridFocus;
    return m_view->hasFocus();
}

void COrderBookFrame::UpdateButtonTexts()
{
    for (size_t i = 0; i < 4; ++i)
        if (QToolButton* button = GetButton(kMoveCommands[i]))
        {
            wchar_t text[16] = {};
            std::swprintf(text, std::size(text), L"x%3d", m_ticks[i]);
            button->setText(QString::fromWCharArray(text));
        }
    const QSize size = GetButton(kDecrement) ? GetButton(kDecrement)->sizeHint() : QSize();
    for (size_t i = 1; i < 4; ++i)
        if (QToolButton* button = GetButton(kMoveCommands[i]))
            button->setMinimumWidth(size.width());
    for (QToolButton* button : m_toolbar->findChildren<QToolButton*>())
        button->setToolTip(QString::fromStdWString(GetToolTipText(button->property("command").toUInt())));
}

void COrderBookFrame::UpdateButtonStates()
{
    for (QToolButton* button : m_toolbar->findChildren<QToolButton*>())
    {
        const uint32_t id = button->property("command").toUInt();
        if (id == 0)
            continue;
        button->setEnabled(IsCommandEnabled(id));
        if (id == kSelectAll)
            button->setChecked(IsSelectAllChecked());
    }
}

bool COrderBookFrame::IsSelectAllChecked() const { return m_view->IsAllSelected(); }

bool COrderBookFrame::IsCommandEnabled(uint32_t id) const
{
    switch (id)
    {
    case kFirm: return HasGridFocus() && m_view->CanFirmSelected();
    case kWithhold: return HasGridFocus() && m_view->CanWithholdSelected();
    case kDelete: return HasGridFocus() && m_view->CanDeleteSelected();
    case kSelectAll:
    case kShowAllColumns: return true;
    default: break;
    }
    const bool move = id == kDecrement || id == kIncrement || id == kNarrow || id == kWiden;
    bool item = false;
    for (const uint32_t base : kMenuBases)
        item = item || (id > base && id <= base + kOtherItem);
    // Moving is an amendment: only over a price the user may amend.
    if (move || item)
        return HasGridFocus() && m_view->CanMoveSelected();
    return false;
}

bool COrderBookFrame::RunCommand(uint32_t id)
{
    for (size_t i = 0; i < 4; ++i)
        if (id == kMoveCommands[i])
        {
            if (IsCommandEnabled(id))
                MoveMarket(i);
            return true;
        }
    for (const uint32_t base : kMenuBases)
        if (id >= base && id <= base + kOtherItem)
        {
            if (id != base)
                OnMenuItem(id);
            return true;
        }
    switch (id)
    {
    case kFirm:
    case kWithhold:
    case kDelete:
        if (IsCommandEnabled(id))
        {
            m_view->OnCellCommand(id == kFirm ? kViewFirm : id == kWithhold ? kViewWithhold : kViewDelete, 0);
            m_view->setFocus();
        }
        break;
    case kSelectAll:
        if (IsSelectAllChecked())
            m_view->ClearSelection();
        else
        {
            m_view->setFocus();
            m_view->OnCmdMsg(COrderBookView::kSelectAllCommand, nullptr);
        }
        break;
    case kShowAllColumns:
    {
        gui::CWaitCursor wait;
        m_view->ShowAllColumns();
        break;
    }
    case kAlwaysOnTopCommand:
        m_alwaysOnTop.Toggle();
        return true;
    default:
        return false;
    }
    UpdateButtonStates();
    return true;
}

void COrderBookFrame::OnMenuItem(uint32_t id)
{
    const size_t button = (id / 100) - 10;
    const uint32_t item = id % 100;
    if (button >= 4 || item == 0 || item > kOtherItem || !IsCommandEnabled(id))
        return;
    int32_t ticks = 0;
    if (item == kOtherItem)
    {
        const std::optional<double> entered = m_askTicks ? m_askTicks(this) : std::nullopt;
        if (!entered || !std::isfinite(*entered))
            return;
        const double whole = std::trunc(*entered);
        // A count outside the dialog's range moves nothing.
        if (whole < kMinTicks || whole > kMaxTicks)
            return;
        ticks = static_cast<int32_t>(whole);
    }
    else
        ticks = GetTickSteps()[item - 1];
    m_ticks[button] = ticks;
    UpdateButtonTexts();
    MoveMarket(button);
}

void COrderBookFrame::MoveMarket(size_t button)
{
    COrdoSession* session = FindSelectedSession();
    if (!session || button >= 4)
        return;
    const int32_t ticks = m_ticks[button];
    const int32_t steps = button == 0 || button == 3 ? -ticks : ticks;
    const int32_t mode = button < 2 ? 0 : 1;
    CMarketMoveFunctor move(steps, *session, FrameGeneralSettings(), mode);
    // The copies the book calls share what this one sends.
    m_view->ApplyToSelectedPrices([move](const CZQRecord& record) mutable { move(record); });
    CBasePriceUpdateFunctor::CResultsPtr results;
    move.SendActions(results, true, static_cast<QWidget*>(m_view));
    results.reset();
    UpdateButtonStates();
}

std::wstring COrderBookFrame::OrderWord() const
{
    std::wstring word;
    if (COrdoSession* session = FindSelectedSession())
        word = session->GetTradingDB().GetDefaultAliasBundle().GetAlias(kFrameOrderWordAlias);
    if (word.empty())
        word = L"Order";
    return platform::ToLower(word);
}

std::wstring COrderBookFrame::GetToolTipText(uint32_t id) const
{
    std::wstring tip;
    if (FindSelectedSession())
    {
        const std::wstring word = OrderWord();
        for (size_t i = 0; i < 4; ++i)
            if (id == kMoveCommands[i])
                tip = ReplaceTipPart(ReplaceTipPart(ReplaceTipPart(kMoveTips[i], L"%s", word), L"%d", std::to_wstring(m_ticks[i])), L"%s",
                              m_ticks[i] > 1 ? L"s" : L"");
        switch (id)
        {
        case kWithhold: tip = ReplaceTipPart(L"Withhold selected %ss", L"%s", word); break;
        case kFirm: tip = ReplaceTipPart(L"Firm selected %ss", L"%s", word); break;
        case kDelete: tip = ReplaceTipPart(L"Delete selected %ss", L"%s", word); break;
        case kSelectAll: tip = ReplaceTipPart(L"Select all %ss", L"%s", word); break;
        case kShowAllColumns: tip = L"Show all columns"; break;
        default: break;
        }
    }
    if (tip.empty())
        tip = DefaultFrameTip(id);
    if (tip.size() > kFrameTipLength)
        tip.resize(kFrameTipLength);
    return tip;
}

void COrderBookFrame::UpdateTitle()
{
    COrdoSession* session = FindSelectedSession();
    if (!session)
    {
        setWindowTitle(QString::fromStdWString(kDisconnectedTitle));
        return;
    }
    CClientTradingDB& database = session->GetTradingDB();
    int32_t company = session->GetCompanyInFocus();
    if (session->IsBrokerUser() && company <= 0 && company != -10 && company != -11)
        company = database.GetOwnCompanyId();
    const std::wstring title =
        session->GetAccount().GetName() + L" - Order Book for " + database.GetCompanyName(company);
    setWindowTitle(QString::fromStdWString(title));
}

void COrderBookFrame::Refresh()
{
    COrdoSession* session = FindSelectedSession();
    if (!session || !m_pane)
    {
        UpdateTitle();
        UpdateButtonStates();
        return;
    }
    m_pane->GetFilters(m_companyFilter, m_userFilter);
    m_priceStateFilter = m_pane->GetPriceState();
    const int32_t states = m_priceStateFilter == 0 ? kAllStatesMask : m_priceStateFilter;
    if (const InstrumentGroups::CInstrumentGroup* group = m_pane->GetSelectedGroup())
        m_view->ShowOrderBook(m_pane->GetSelectedAccount(), group, m_pane->GetSelectedInstrumentLocator(), m_companyFilter,
                              m_userFilter, states);
    UpdateTitle();
    m_disconnectFilter = std::make_unique<CPersistableDetails>(kDisconnectFilterName);
    SaveFilter(*m_disconnectFilter);
    UpdateButtonTexts();
    UpdateButtonStates();
}

void COrderBookFrame::ChooseFirstGroupOf(int32_t accountId)
{
    if (accountId > 0 && m_pane && !m_pane->SelectFirstGroup(accountId))
        m_pane->SelectAccount(accountId);
}

void COrderBookFrame::OnViewKey(uint32_t key)
{
    if (key == Qt::Key_Escape)
    {
        close();
        return;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z && m_pane)
        m_pane->TypeIntoSearch(static_cast<wchar_t>(L'a' + (key - Qt::Key_A)));
}

void COrderBookFrame::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    if (event->key() == Qt::Key_Escape || (!ctrl && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z))
    {
        OnViewKey(static_cast<uint32_t>(event->key()));
        return;
    }
    gui::CFrameWnd::keyPressEvent(event);
}

bool COrderBookFrame::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    if (!ui && RunCommand(id))
        return true;
    return CZentryCtrlTabSupport<gui::CFrameWnd>::OnCmdMsg(id, ui);
}

void COrderBookFrame::CollectCommandIds(std::set<uint32_t>& ids) const
{
    ids.insert(std::begin(kMoveCommands), std::end(kMoveCommands));
    for (const uint32_t base : kMenuBases)
        for (uint32_t item = base; item <= base + kOtherItem; ++item)
            ids.insert(item);
    ids.insert({kFirm, kWithhold, kDelete, kSelectAll, kShowAllColumns, kAlwaysOnTopCommand});
    CZentryCtrlTabSupport<gui::CFrameWnd>::CollectCommandIds(ids);
}

void COrderBookFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZentryCtrlTabSupport<gui::CFrameWnd>::changeEvent(event);
}

void COrderBookFrame::OnClose(QCloseEvent* event)
{
    if (!m_closing)
    {
        m_closing = true;
        if (m_listening)
            CToolsOptionsManager::Instance(nullptr, nullptr).RemoveListener(kFramePriceColoursKind, *this);
        m_listening = false;
        if (IWorkspaceServices* workspace = GetWorkspaceServices())
        {
            const CClosingScope going(*this);
            workspace->SaveWindowPosition(*this, std::wstring());
        }
    }
    CZentryCtrlTabSupport<gui::CFrameWnd>::OnClose(event);
}

void COrderBookFrame::OnOptionsChanged(int32_t kind)
{
    if (kind != kFramePriceColoursKind)
        return;
    if (COrderBookInterest* book = m_view->GetBook())
        book->RedrawAll();
}

// ---------------------------------------------------------------------------
// Server events.

bool COrderBookFrame::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const int32_t code = progress.GetProgressCode();
    const auto accountId = static_cast<int32_t>(progress.GetOwnerWord());
    if (code == CComsProgressPackage::ConnectionLost || code == CComsProgressPackage::ConnectionClosed)
    {
        if (m_pane)
        {
            m_pane->RemoveAccount(accountId);
            m_pane->SetFilters(m_companyFilter, m_userFilter, m_priceStateFilter);
        }
        Refresh();
    }
    else if (code == CComsProgressPackage::SessionStarted)
    {
        COrdoSession* session = m_context ? m_context->FindSession(accountId) : nullptr;
        if (session && m_pane)
        {
            m_pane->AddSession(*session);
            if (m_disconnectFilter)
            {
                // Selecting in the pane refreshes the window, which keeps the
                // choices it then shows in place of these: read them from a
                // copy of their own.
                std::unique_ptr<CPersistableDetails> kept = std::move(m_disconnectFilter);
                LoadFilter(*kept);
                if (!m_disconnectFilter)
                    m_disconnectFilter = std::move(kept);
            }
            if (m_pane->GetSelectedAccount() <= 0)
                ChooseFirstGroupOf(accountId);
        }
        Refresh();
    }
    return false;
}

bool COrderBookFrame::OnInternalNotification(COrdoSession&, const CZentryInternalNotification& notification)
{
    switch (notification.GetNotificationType())
    {
    case 1:
        if (m_pane)
            m_pane->RebuildTree();
        break;
    case 3:
    case 4:
        if (m_pane)
            m_pane->SetFilters(m_companyFilter, m_userFilter, m_priceStateFilter);
        Refresh();
        break;
    case 5:
        Refresh();
        break;
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Persistence.

void COrderBookFrame::SaveFilter(CPersistableDetails& details) const
{
    COrdoSession* session = FindSelectedSession();
    if (!session || !m_pane)
        return;
    details.SetString(L"AccountName", session->GetAccount().GetName());
    int32_t company = 0;
    int32_t user = 0;
    m_pane->GetFilters(company, user);
    details.SetInt32(L"FilterCompanyId", company);
    details.SetInt32(L"FilterUserId", user);
    details.SetInt32(L"FilterPriceStates", m_pane->GetPriceState());
    const InstrumentGroups::CInstrumentGroup* group = m_pane->GetSelectedGroup();
    const bool groupSelected = group && group->GetGuid() != GUID{};
    if (groupSelected)
        details.SetGuid(L"GroupId", group->GetGuid());
    details.SetBinary(L"IsGroupSelected", groupSelected ? "\1" : "\0", 1);
    const CInstLocator instrument = m_pane->GetSelectedInstrumentLocator();
    const bool instrumentSelected = instrument.GetInstrumentId() != 0;
    details.SetBinary(L"IsInstrumentSelected", instrumentSelected ? "\1" : "\0", 1);
    if (instrumentSelected)
        details.SetInstLocator(L"Instrument", instrument);
    auto child = std::make_unique<CPersistableDetails>(m_pane->GetPersistName());
    m_pane->Save(*child);
    details.RemoveChild(m_pane->GetPersistName());
    details.AddChild(std::move(child));
}

namespace
{
bool ReadFilterFlag(const CPersistableDetails& details, const wchar_t* key)
{
    std::vector<uint8_t> bytes;
    return details.GetBytes(key, bytes) && bytes.size() == 1 && bytes[0] == 1;
}
}

void COrderBookFrame::LoadFilter(const CPersistableDetails& details)
{
    if (!m_pane)
        return;
    std::wstring account;
    details.GetString(L"AccountName", account);
    details.GetInt32(L"FilterCompanyId", m_companyFilter);
    details.GetInt32(L"FilterUserId", m_userFilter);
    details.GetInt32(L"FilterPriceStates", m_priceStateFilter);
    GUID group{};
    bool groupSelected = ReadFilterFlag(details, L"IsGroupSelected") && details.GetGuid(L"GroupId", group);
    CInstLocator instrument;
    const bool instrumentSelected =
        ReadFilterFlag(details, L"IsInstrumentSelected") && details.GetInstLocator(L"Instrument", instrument);
    m_pane->SetFilters(m_companyFilter, m_userFilter, m_priceStateFilter);
    bool selected = false;
    if (m_context && m_context->Sessions)
        for (const auto& [id, session] : m_context->Sessions->GetSessions())
        {
            if (!session || session->GetAccount().GetName() != account)
                continue;
            if (instrumentSelected)
                selected = m_pane->SelectInstrument(id, instrument);
            else if (groupSelected)
                selected = m_pane->SelectGroup(id, group);
            else
                selected = m_pane->SelectAccount(id);
            if (selected)
                break;
        }
    if (!selected && m_context && m_context->Sessions && !m_context->Sessions->GetSessions().empty())
    {
        const int32_t first = m_context->Sessions->GetSessions().begin()->first;
        if (first > 0)
            m_pane->SelectAccount(first);
    }
    if (const CPersistableDetails* child = details.FindChild(m_pane->GetPersistName()))
        m_pane->Load(*child);
}

void COrderBookFrame::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    const QList<int> sizes = m_splitter->sizes();
    details.SetInt32(L"SplitWidth", sizes.isEmpty() ? 200 : sizes.front());
    details.SetInt32(L"SplitMinWidth", 160);
    const wchar_t* const keys[4] = {L"DecrementMarketTicks", L"IncrementMarketTicks", L"NarrowMarketTicks",
                                    L"WidenMarketTicks"};
    for (size_t i = 0; i < 4; ++i)
        details.SetInt32(keys[i], m_ticks[i]);
    auto view = std::make_unique<CPersistableDetails>(m_view->GetPersistName());
    m_view->Save(*view);
    details.RemoveChild(m_view->GetPersistName());
    details.AddChild(std::move(view));
    SaveFilter(details);
    m_alwaysOnTop.Save(details);
}

void COrderBookFrame::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    int32_t width = 0;
    int32_t minimum = 0;
    if (details.GetInt32(L"SplitWidth", width) && details.GetInt32(L"SplitMinWidth", minimum))
    {
        const QList<int> sizes = m_splitter->sizes();
        const int total = sizes.size() > 1 ? sizes[0] + sizes[1] : 600;
        const int left = std::clamp(std::max(width, minimum), 0, std::max(total - 20, 0));
        m_splitter->setSizes({left, total - left});
    }
    const wchar_t* const keys[4] = {L"DecrementMarketTicks", L"IncrementMarketTicks", L"NarrowMarketTicks",
                                    L"WidenMarketTicks"};
    std::array<int32_t, 4> ticks{};
    bool all = true;
    for (size_t i = 0; i < 4; ++i)
        all = details.GetInt32(keys[i], ticks[i]) && all;
    if (all)
        for (size_t i = 0; i < 4; ++i)
            // A stored count outside the menus' range moves nothing: it
            // loads as none, and the button keeps its count.
            if (ticks[i] >= kMinTicks && ticks[i] <= kMaxTicks)
                m_ticks[i] = ticks[i];
    if (const CPersistableDetails* view = details.FindChild(m_view->GetPersistName()))
        m_view->Load(*view);
    LoadFilter(details);
    m_alwaysOnTop.Restore(details);
    UpdateButtonTexts();
    Refresh();
}
