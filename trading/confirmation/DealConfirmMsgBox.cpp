#include "trading/confirmation/DealConfirmMsgBox.h"

#include "actions/DealConfirmAction.h"
#include "app/accounts/ZQMsgBox.h"
#include "app/shell/SessionWindows.h"
#include "foundation/ValueText.h"
#include "platform/gui/Resources.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/AttribValsCollection.h"
#include "records/DealRecord.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"
#include "settings/DealConfirmSettings.h"
#include "settings/PriceColourSettings.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/DealFilter.h"
#include "trading/deals/DealItem.h"
#include "ui/controls/LogFontQt.h"
#include "ui/lists/KxColouredListItem.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include "platform/gui/QtWindow.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

constexpr uint32_t kBoxFlashes = 6;
constexpr uint32_t kBoxFlashMilliseconds = 500;
// Deal change kinds.
constexpr int32_t kBoxDeletedDeal = 1;
constexpr int32_t kBoxUpdatedDeal = 2;
constexpr int32_t kBoxNewDeal = 3;
// Low deal flags: a deal the user's own company reported for others, and
// the flag a filtered deal must not carry.
constexpr uint32_t kBoxReportedForOthers = 0x10;
// The instrument property that marks the aggressor's side in the sentence.
constexpr uint64_t kBoxShowPaidGiven = 0x2000;
// Sentences longer than this break before their tail (or after them).
constexpr size_t kBoxLongSentence = 200;
// Attribute categories shown.
constexpr int32_t kBoxLastAttributeCategory = 100;
constexpr int32_t kBoxBuyer = 1;
constexpr int32_t kBoxSeller = 2;
constexpr int32_t kBoxBothSides = 3;
// The price colour entry the colour page shows as "Own Activity".
constexpr PriceColourKey kBoxOwnActivity{PriceColourKey::OwnActivity, PriceColourKey::NonTradable, 2, 2};
// Extra width beside the widest row when the box widens.
constexpr int kBoxWidthMargin = 35;

std::wstring BoxFormat(const wchar_t* format, std::initializer_list<std::wstring> parts)
{
    std::wstring text;
    auto part = parts.begin();
    for (const wchar_t* at = format; *at; ++at)
    {
        if (at[0] == L'%' && at[1] == L's' && part != parts.end())
        {
            text += *part++;
            ++at;
        }
        else
            text += *at;
    }
    return text;
}

std::wstring BoxPricePart(const CClientTradingDB& database, const CDealRecord& deal)
{
    std::wstring part;
    if (!std::isnan(deal.GetPrice().GetValue()))
        part = L"at " + FormatDealPrice(database, deal);
    if (deal.HasSettlementPrice())
        part += (part.empty() ? L"(" : L" (") + FormatSettlementPrice(deal) + L")";
    return part;
}

std::wstring BoxQuantityPart(const CClientTradingDB& database, const CDealRecord& deal)
{
    const Quintrel_Numeric::CPrecisionDouble volume = deal.GetVolume();
    const int64_t scale = static_cast<int64_t>(
        Quintrel_Numeric::PowerOfTen(std::min<unsigned>(volume.GetDecimalPlaces(), 15)));
    const double scaled = volume.GetValue() * static_cast<double>(scale);
    // A volume that no 64-bit count can hold shows as 0.
    const bool representable = std::isfinite(scaled) && std::fabs(scaled) < 9.2e18;
    std::wstring text;
    database.FormatQuantity(deal.GetInstLocator(), representable ? std::llround(scaled) : 0, scale, text, true);
    return text;
}

// One line per attribute of the deal whose value is known for a side.
std::wstring BoxAttributeLines(const COrdoSession& session, const CDealRecord& deal)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const PrcFmt::CAttribValsCollection& values = deal.GetAttributeValues();
    const PrcFmt::CDataTypeDefCollection& own =
        database.GetInstrumentProperties().GetTree(deal.GetDealKey().GetEngineId()).GetPriceFormats(
            deal.GetInstLocator());
    const PrcFmt::CDataTypeDefCollection formats =
        own.IsCompatible(values) ? own : GetNamedPriceFormats(database, values);
    std::wstring lines;
    for (size_t entry = 0; entry < formats.GetFormatCount() && entry < values.GetEntryCount(); ++entry)
    {
        const CDataTypeDefContainer& format = formats.GetFormat(entry);
        const PrcFmt::CAttribValueList& list = values.GetEntry(entry).values;
        for (size_t index = 0; index < format.GetDefinitionCount(); ++index)
        {
            const CDataTypeDef* definition = format.GetDefinition(index);
            if (!definition || definition->GetPhase() < 0 || definition->GetPhase() > kBoxLastAttributeCategory ||
                definition->Label.empty())
                continue;
            std::wstring text;
            int32_t kind = 0;
            const bool buyer = definition->GetValueText(list, index, kBoxBuyer, text, kind) && !text.empty();
            text.clear();
            const bool seller = definition->GetValueText(list, index, kBoxSeller, text, kind) && !text.empty();
            if (!buyer && !seller)
                continue;
            text.clear();
            definition->GetValueText(list, index, kBoxBothSides, text, kind);
            ReplaceLineBreaksWithSpaces(text);
            lines += L"\n  " + definition->Label + L": " + text;
        }
    }
    return lines;
}

QColor BoxColourOf(gui::COLORREF colour)
{
    return QColor(gui::GetRValue(colour), gui::GetGValue(colour), gui::GetBValue(colour));
}

// The rows a text makes: one per line.
std::vector<std::wstring> BoxSplitRows(std::wstring text)
{
    if (text.find(L'\n') == std::wstring::npos)
        return {text};
    if (text.back() != L'\n')
        text += L'\n';
    std::vector<std::wstring> rows;
    size_t start = 0;
    for (size_t end = text.find(L'\n'); end != std::wstring::npos; end = text.find(L'\n', start))
    {
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

intptr_t BoxItemData(const std::shared_ptr<CKxColouredListItem>& item)
{
    return reinterpret_cast<intptr_t>(static_cast<CKxCustomListItem*>(item.get()));
}
}

std::wstring BuildDealConfirmText(const COrdoSession& session, const CDealRecord& deal)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const std::wstring price = BoxPricePart(database, deal);
    const std::wstring quantity = BoxQuantityPart(database, deal);
    const bool initiatorBought = deal.GetSide() == 1;
    std::wstring prefix;
    if (database.GetInstrumentProperties().GetOwnTree().GetPropertyFlags(deal.GetInstLocator()) & kBoxShowPaidGiven)
        prefix = initiatorBought ? L"[Given] " : L"[Paid] ";
    const wchar_t* verb = initiatorBought ? L"sold" : L"bought";
    const wchar_t* preposition = initiatorBought ? L"to" : L"from";
    const CDealParty& initiator = deal.GetInitiator();
    const CDealParty& aggressor = deal.GetAggressor();

    std::wstring sentence;
    std::wstring tail;
    if (initiator.CompanyName.empty() && aggressor.CompanyName.empty())
        sentence = BoxFormat(L"%s%s %s of %s has traded %s",
                          {prefix, quantity, deal.GetUnit(), deal.GetInstrumentName(), price});
    else if (session.IsTraderUser() && !deal.HasFlags(kBoxReportedForOthers, 0))
    {
        const bool initiatorView = initiator.CompanyId == session.GetCompanyInFocus();
        const CDealParty& party = initiatorView ? initiator : aggressor;
        const wchar_t* partyVerb = initiatorView ? (initiatorBought ? L"bought" : L"sold") : verb;
        sentence = BoxFormat(L"%s%s, %s has %s %s %s of %s %s",
                          {prefix, party.CompanyName, party.TraderName, partyVerb, quantity, deal.GetUnit(),
                           deal.GetInstrumentName(), price});
    }
    else
    {
        sentence = BoxFormat(L"%s%s, %s has %s %s %s of %s", {prefix, aggressor.CompanyName, aggressor.TraderName, verb,
                                                           quantity, deal.GetUnit(), deal.GetInstrumentName()});
        tail = BoxFormat(L" %s %s %s, %s", {price, preposition, initiator.CompanyName, initiator.TraderName});
    }
    std::wstring text;
    if (tail.empty())
        text = sentence.size() > kBoxLongSentence ? sentence + L"\n" : sentence;
    else
        text = sentence + (sentence.size() + tail.size() > kBoxLongSentence ? L"\n" : L"") + tail;

    const CInstCollection* instruments = session.GetInstCollection();
    if (instruments && instruments->FindInstrument(deal.GetInstLocator().GetInstrumentId()))
        text += BoxAttributeLines(session, deal);
    return text;
}

CDealConfirmMsgBox::CDealConfirmMsgBox(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                                       CDealConfirmSettings& settings, std::wstring accountName,
                                       COrdoSession* session, QWidget* owner)
    : CZentryCtrlTabSupport<gui::CDialog>(marshaller, kTemplateId, owner), CMwiTopLevelPopup(marshaller, this),
      CTopLevelAndFlashWindowDlgBase(this), m_owner(owner), m_accountName(std::move(accountName)),
      m_session(session), m_sessions(sessions), m_settings(settings), m_font(CZQMsgBox::DefaultListFont()), m_access(this)
{
    m_sessions.Subscribe(this);
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    options.AddListener(kDealConfirmKind, *this);
    options.AddListener(kPriceColourKind, *this);
}

CDealConfirmMsgBox::~CDealConfirmMsgBox()
{
    m_sessions.Unsubscribe(this);
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    options.RemoveListener(kDealConfirmKind, *this);
    options.RemoveListener(kPriceColourKind, *this);
    if (IsWindowCreated())
        DestroyWindow();
    m_entries.clear();
}

bool CDealConfirmMsgBox::CreateBox()
{
    return IsWindowCreated() || Create(m_owner);
}

std::wstring CDealConfirmMsgBox::GetPersistName() const
{
    return L"DealConfirmMsgBox$" + m_accountName;
}

void CDealConfirmMsgBox::Load(const CPersistableDetails& details)
{
    CTopLevelAndFlashWindowDlgBase::Restore(details);
}

void CDealConfirmMsgBox::Save(CPersistableDetails& details)
{
    CTopLevelAndFlashWindowDlgBase::Save(details);
}

bool CDealConfirmMsgBox::IsBoxType() const
{
    return m_settings.GetDealConfirmType() == CDealConfirmSettings::ConfirmBox;
}

bool CDealConfirmMsgBox::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    CZentryCtrlTabSupport<gui::CDialog>::OnInitDialog();
    if (COrdoSession* session = m_session.Get())
        DrawServerLogo(*session, this, kLogoId, m_logo);
    SetWindowText(m_accountName + kTitleSuffix);

    if (QMenu* menu = gui::CreateMenuFromResource(kMenuId, this))
    {
        m_menuBar = new QMenuBar(this);
        const QList<QAction*> popups = menu->actions();
        // The first popup is the box's own menu; the second is the list's.
        if (!popups.isEmpty())
            m_menuBar->addAction(popups.front());
        QObject::connect(m_menuBar, &QMenuBar::triggered, this, [this](QAction* action) {
            if (const uint32_t command = gui::CommandOf(action))
                OnCommand(static_cast<int>(command), gui::BN_CLICKED);
        });
        for (QAction* popup : popups)
            if (QMenu* sub = popup->menu())
                QObject::connect(sub, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
        UpdateMenu();
    }
    gui::InstallAccelerators(this, kAcceleratorsId,
                             [this](uint32_t command) { OnCommand(static_cast<int>(command), gui::BN_CLICKED); });

    m_list.AddColumn(kColumn);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list.SetCustomDraw(true);
    m_list.setFont(QFontFromLogFont(m_font));
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_list, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { ShowContextMenu(m_list.viewport()->mapToGlobal(at)); });

    const QIcon icon = gui::LoadIconResource(kBigIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    AddSystemMenuItem(false);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    ApplySettings();
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, GetPersistName());
    PlaceControls();
    return true;
}

void CDealConfirmMsgBox::ApplySettings()
{
    if (!IsBoxType())
    {
        OnCancel();
        return;
    }
    if (!CreateBox())
        return;
    QPalette palette = m_list.palette();
    palette.setColor(QPalette::Base, BoxColourOf(m_settings.GetBackgroundColour1()));
    palette.setColor(QPalette::Text, BoxColourOf(m_settings.GetTextColour1()));
    m_list.setPalette(palette);
    m_font = m_settings.GetDealFont();
    m_list.setFont(QFontFromLogFont(m_font));
    FitWidth(WidestRow());
}

int CDealConfirmMsgBox::TextWidth(const std::wstring& text) const
{
    return QFontMetrics(m_list.font()).horizontalAdvance(QString::fromStdWString(text));
}

int CDealConfirmMsgBox::WidestRow() const
{
    int widest = 0;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        widest = std::max(widest, TextWidth(m_list.GetItemText(row, 0)));
    return widest;
}

void CDealConfirmMsgBox::FitWidth(int widest)
{
    if (!IsWindowCreated())
        return;
    m_list.SetColumnWidth(0, gui::LVSCW_AUTOSIZE);
    if (!m_settings.GetAutoSizeWindow())
        return;
    const int wanted = widest + 2 * m_list.geometry().left() + kBoxWidthMargin;
    if (wanted > width())
        resize(wanted, height());
}

bool CDealConfirmMsgBox::IsOwnDeal(const CDealRecord& deal, const COrdoSession& session) const
{
    const int32_t focus = session.GetCompanyInFocus();
    return COrdoSession::IsValidCompanyId(focus) &&
           (deal.GetAggressor().CompanyId == focus || deal.GetInitiator().CompanyId == focus);
}

void CDealConfirmMsgBox::DeleteRows(CEntry& entry)
{
    for (const auto& item : entry.rows)
    {
        const int row = m_list.FindItemByData(BoxItemData(item));
        if (row >= 0)
            m_list.DeleteItem(row);
    }
    entry.rows.clear();
}

int CDealConfirmMsgBox::ShowDeal(CEntry& entry, const CDealRecord& deal, const COrdoSession& session)
{
    const std::wstring text = BuildDealConfirmText(session, deal);
    int at = m_list.GetItemCount();
    if (!entry.rows.empty())
    {
        const int first = m_list.FindItemByData(BoxItemData(entry.rows.front()));
        DeleteRows(entry);
        if (first >= 0)
            at = std::min(first, m_list.GetItemCount());
    }
    gui::COLORREF textColour = m_settings.GetTextColour1();
    gui::COLORREF background = m_settings.GetBackgroundColour1();
    if (IsOwnDeal(deal, session))
    {
        const CPriceColourSettings& colours = CToolsOptionsManager::Instance(nullptr, nullptr).GetPriceColourSettings();
        if (const CPriceColourEntry* own = colours.GetActiveInfo().Find(kBoxOwnActivity))
            own->GetColours(textColour, background);
    }
    int widest = 0;
    for (const std::wstring& line : BoxSplitRows(text))
    {
        auto item = std::make_shared<CKxColouredListItem>(textColour, background);
        const int row = m_list.InsertItem(at++, line);
        m_list.SetItemData(row, BoxItemData(item));
        entry.rows.push_back(std::move(item));
        widest = std::max(widest, TextWidth(line));
    }
    return widest;
}

bool CDealConfirmMsgBox::OnDeal(COrdoSession& session, const std::shared_ptr<const CDealConfirmAction>& action)
{
    if (!action || !m_session.Holds(&session))
        return true;
    if (!CreateBox())
        return true;
    if (!IsBoxType() && !isVisible())
        return true;
    const CDealRecord& deal = action->GetDeal();
    const bool popup = (action->GetDealFlags() & CDealConfirmAction::PopupConfirm) != 0;
    const int32_t kind = deal.GetChangeKind();
    if (!popup && kind == kBoxNewDeal)
        return true;

    const int32_t connection = session.GetConnectorId().Get();
    // Only deals of the instruments chosen for the connection pass: none
    // when nothing was chosen for it.
    static const CDealFilter::CInstrumentSet kNoInstruments;
    const auto& selections = m_settings.GetInstrumentFilter();
    const auto selection = selections.find(connection);
    const CDealFilter filter(&session, selection != selections.end() ? selection->second.chosen : kNoInstruments, true,
                             static_cast<int32_t>(m_settings.GetDayRangeFilter()),
                             static_cast<uint32_t>(m_settings.GetTradedAs()), m_settings.GetCompanyId(),
                             m_settings.GetTraderId(), false, false);
    if (!filter.Accepts(deal))
        return true;

    const int32_t serverId = deal.GetDealKey().GetEngineId();
    const int32_t tradeId = static_cast<int32_t>(deal.GetDealKey().GetDealId().Get());
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const CEntry& entry) {
        return entry.connectionId == connection && entry.serverId == serverId && entry.tradeId == tradeId;
    });
    if (kind == kBoxUpdatedDeal && found != m_entries.end())
        FitWidth(ShowDeal(*found, deal, session));
    else if (kind == kBoxDeletedDeal)
    {
        if (found != m_entries.end())
        {
            DeleteRows(*found);
            m_entries.erase(found);
        }
    }
    else if (popup)
    {
        m_entries.push_back(CEntry{connection, serverId, tradeId, {}});
        FitWidth(ShowDeal(m_entries.back(), deal, session));
    }
    if (popup)
        BringUp();
    return true;
}

void CDealConfirmMsgBox::BringUp()
{
    if (m_settings.GetBringWindowToFront())
    {
        if (isMaximized())
            showMaximized();
        else
            showNormal();
        ForceForegroundWindow(this);
    }
    else
    {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        if (isMinimized())
            showMinimized();
        else
            show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    if (m_settings.GetFlashWindow())
        StartFlashing(kBoxFlashes, kBoxFlashMilliseconds);
}

bool CDealConfirmMsgBox::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const int32_t code = progress.GetProgressCode();
    if (IsWindowCreated() &&
        (code == CComsProgressPackage::SessionStarted || code == CComsProgressPackage::SessionRemoved))
        Refresh();
    return true;
}

bool CDealConfirmMsgBox::OnInternalNotification(COrdoSession&, const CZentryInternalNotification& notification)
{
    if (notification.GetNotificationType() == CZentryInternalNotification::CompanyInFocusChanged)
        Refresh();
    return true;
}

void CDealConfirmMsgBox::OnOptionsChanged(int32_t kind)
{
    if (kind == kDealConfirmKind)
        ApplySettings();
    Refresh();
}

void CDealConfirmMsgBox::Refresh()
{
    if (!IsWindowCreated())
        return;
    m_list.DeleteAllItems();
    for (auto entry = m_entries.begin(); entry != m_entries.end();)
    {
        entry->rows.clear();
        const COrdoSession* session = m_sessions.FindSession(CSessionLocator(entry->connectionId));
        const std::shared_ptr<const CDealRecord> deal =
            session ? session->FindDeal(CDealLocator(entry->serverId, CDealId(static_cast<uint32_t>(entry->tradeId))), 0)
                    : nullptr;
        if (!deal)
        {
            entry = m_entries.erase(entry);
            continue;
        }
        ShowDeal(*entry, *deal, *session);
        ++entry;
    }
}

void CDealConfirmMsgBox::OnCancel()
{
    m_list.DeleteAllItems();
    m_entries.clear();
    ActivateNextWindow();
    hide();
}

void CDealConfirmMsgBox::UpdateMenu()
{
    if (!m_menuBar)
        return;
    const bool optionsOpen = CToolsOptionsManager::Instance(nullptr, nullptr).IsDialogOpen();
    for (QAction* popup : m_menuBar->actions())
        if (QMenu* menu = popup->menu())
            for (QAction* action : menu->actions())
                if (gui::CommandOf(action) == kBringToFrontCommand)
                {
                    action->setCheckable(true);
                    action->setChecked(m_settings.GetBringWindowToFront());
                    action->setEnabled(!optionsOpen);
                }
}

platform::Menu CDealConfirmMsgBox::BuildContextMenu() const
{
    platform::Menu popup;
    if (platform::IMenuPlatform* menus = platform::GetMenuPlatform())
        if (std::unique_ptr<platform::Menu> menu = menus->LoadMenu(kMenuId); menu && menu->GetItemCount() > 1)
            if (menu->GetItem(1).submenu)
                popup = std::move(*menu->GetItem(1).submenu);
    for (int index = 0; index < popup.GetItemCount(); ++index)
        if (popup.GetItem(index).id == kCopyCommand)
            popup.GetItem(index).grayed = m_list.GetSelectedCount() == 0;
    return popup;
}

void CDealConfirmMsgBox::ShowContextMenu(const QPoint& at)
{
    RunPopupMenuCommand(*this, BuildContextMenu(), at);
}

bool CDealConfirmMsgBox::OnCommand(int id, int code)
{
    switch (static_cast<uint32_t>(id))
    {
    case kCopyCommand:
        if (m_list.GetSelectedCount() > 0)
            m_list.CopyToClipboard(true);
        return true;
    case kBringToFrontCommand: {
        CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
        if (options.IsDialogOpen())
            return true;
        m_settings.SetBringWindowToFront(!m_settings.GetBringWindowToFront());
        options.NotifyListeners(kDealConfirmKind);
        UpdateMenu();
        return true;
    }
    case kSettingsCommand:
        CToolsOptionsManager::Instance(nullptr, nullptr).ShowDialog(kDealConfirmKind, gui::WindowOf(this));
        return true;
    default:
        return CZentryCtrlTabSupport<gui::CDialog>::OnCommand(id, code);
    }
}

void CDealConfirmMsgBox::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, GetPersistName());
    }
    setWindowIcon(QIcon());
}

void CDealConfirmMsgBox::PlaceControls()
{
    if (!IsWindowCreated())
        return;
    const int top = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width(), top);
    const int logoHeight = m_logo.IsNull() ? 0 : m_logo.GetSize().cy;
    if (QWidget* logo = GetDlgItem(kLogoId))
    {
        logo->setGeometry(2, top + 2, std::max(0, width() - 4), logoHeight);
        logo->setVisible(logoHeight > 0);
        logo->update();
    }
    m_list.SetColumnWidth(0, gui::LVSCW_AUTOSIZE);
    m_list.setGeometry(2, top + logoHeight + 2, std::max(0, width() - 4),
                       std::max(0, height() - top - logoHeight - 4));
}

void CDealConfirmMsgBox::resizeEvent(QResizeEvent* event)
{
    CZentryCtrlTabSupport<gui::CDialog>::resizeEvent(event);
    PlaceControls();
}

void CDealConfirmMsgBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZentryCtrlTabSupport<gui::CDialog>::changeEvent(event);
}
