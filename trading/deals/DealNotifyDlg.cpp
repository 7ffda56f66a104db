#include "trading/deals/DealNotifyDlg.h"

#include <QLabel>
#include <QMenuBar>

#include "actions/DealConfirmAction.h"
#include "app/shell/SessionWindows.h"
#include "platform/gui/Resources.h"
#include "records/DealRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/DealConfirmSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "ui/FieldName.h"
#include "ui/controls/LogFontQt.h"
#include "ui/lists/KXListCtrl.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

constexpr const wchar_t* kNotifySortOrderKey = L"SortOrder";
constexpr const wchar_t* kNotifySortAscendKey = L"SortAscend";
constexpr int kNotifyWidth = 450;
constexpr int kNotifyHeight = 200;

// The settings name columns by their place in the deal field table.
std::wstring NotifyColumnName(int32_t id)
{
    const CFieldName* first = GetDealFieldNamesBegin();
    const auto count = GetDealFieldNamesEnd() - first;
    return id >= 0 && id < count ? first[id].GetName() : std::wstring();
}

int32_t NotifyColumnId(const std::wstring& name)
{
    const CFieldName* first = GetDealFieldNamesBegin();
    for (const CFieldName* field = first; field != GetDealFieldNamesEnd(); ++field)
        if (field->GetName() == name)
            return static_cast<int32_t>(field - first);
    return -1;
}

gui::COLORREF NotifyColour(COLORREF colour) { return static_cast<gui::COLORREF>(colour); }
}

CDealNotifyDlg::CDealNotifyDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                               CDealConfirmSettings& settings, std::wstring accountName, COrdoSession* session,
                               QWidget* parent)
    : CFilteredDealsDlg_Base(marshaller, sessions, parent, 0, session ? session->GetConnectorId().Get() : 0),
      CTopLevelAndFlashWindowDlgBase(this), m_settings(settings), m_accountName(std::move(accountName)),
      m_session(session)
{
    CToolsOptionsManager::Instance(nullptr, nullptr).AddListener(kDealConfirmKind, *this);
}

CDealNotifyDlg::~CDealNotifyDlg()
{
    CToolsOptionsManager::Instance(nullptr, nullptr).RemoveListener(kDealConfirmKind, *this);
}

std::wstring CDealNotifyDlg::GetPersistName() const
{
    return kPersistPrefix + std::wstring(1, GetPersistKeySeparator()[0]) + m_accountName;
}

bool CDealNotifyDlg::CreateNotifyWindow()
{
    if (!Create(parentWidget()))
        return false;
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    gui::SetDlgCtrlID(m_picture, kPictureId);
    m_picture->setGeometry(0, 0, 10, 10);
    bool shown = false;
    if (COrdoSession* session = FindSession())
        shown = DrawServerLogo(*session, this, kPictureId, m_logo);
    if (!shown)
    {
        const QPixmap fallback = gui::LoadBitmapResource(kDefaultLogo);
        if (!fallback.isNull())
            m_picture->setPixmap(fallback);
    }
    m_picture->show();
    RelayoutClient();
    // Hidden until the first deal that asks for the user's attention.
    hide();
    return true;
}

bool CDealNotifyDlg::OnInitDialog()
{
    if (!CFilteredDealsDlg_Base::OnInitDialog())
        return false;
    gui::InstallAccelerators(this, kAccelerators,
                             [this](uint32_t command) { OnCommand(static_cast<int>(command), gui::BN_CLICKED); });
    if (QMenuBar* bar = GetWindowMenuBar())
    {
        setMenuBar(nullptr);
        bar->hide();
    }
    SetWindowText(m_accountName + kTitleSuffix);
    hide();
    ApplyNotifySettings();
    ShowFilterPane(false);
    AddSystemMenuItem(false);
    resize(kNotifyWidth, kNotifyHeight);
    Reinitialise(true, true);
    m_list.DeleteAllItems();
    return true;
}

void CDealNotifyDlg::ApplySettingsColumns()
{
    CNameSet known;
    ListFieldNames(known);
    AddPriceFormatFieldNames(known);
    CKXListCtrl::ColumnLayout layout;
    std::set<std::wstring> named;
    const auto& visible = m_settings.GetVisibleColumns();
    const auto& widths = m_settings.GetColumnWidths();
    for (size_t index = 0; index < visible.size(); ++index)
    {
        const std::wstring name = NotifyColumnName(visible[index]);
        if (name.empty() || !known.contains(name))
            continue;
        const int width = index < widths.size() && widths[index] > 0 ? widths[index] : 80;
        layout.emplace_back(name, width);
        named.insert(name);
    }
    // Settings without columns of their own leave the window's defaults.
    if (named.empty())
    {
        ApplyDefaultColumns();
        return;
    }
    CKXListCtrl::ColumnLayout current;
    m_list.GetColumnLayout(current);
    for (const auto& [name, width] : current)
        if (!named.contains(name))
            layout.emplace_back(name, 0);
    m_list.RestoreColumnLayout(layout);
    FormatColumns();
}

void CDealNotifyDlg::ApplyTreeSelection()
{
    CCheckedStore store;
    for (const auto& [server, selection] : m_settings.GetInstrumentFilter())
        if (!selection.chosen.empty())
            store[server].assign(selection.chosen.begin(), selection.chosen.end());
    if (store != GetCheckedStore())
        SetCheckedStore(store);
    ApplyFilterTreeState();
}

void CDealNotifyDlg::ApplyNotifySettings()
{
    if (m_settings.GetDealConfirmType() != CDealConfirmSettings::DealsAsList)
    {
        HideNotifyWindow();
        return;
    }
    m_list.setUpdatesEnabled(false);
    ApplySettingsColumns();
    ApplyTreeSelection();
    SetAppliedParty(m_settings.GetCompanyId(), m_settings.GetCompanyIsBroker(), m_settings.GetTraderId(),
                    m_settings.GetBuySell(), m_settings.GetInitAgg());
    SetTimeRangeKind(static_cast<int32_t>(m_settings.GetDayRangeFilter()));
    m_list.SetColours(NotifyColour(m_settings.GetTextColour1()), NotifyColour(m_settings.GetBackgroundColour1()),
                      NotifyColour(m_settings.GetTextColour2()), NotifyColour(m_settings.GetBackgroundColour2()));
    if (m_settings.GetDealFont().lfFaceName[0] != 0)
        m_list.setFont(QFontFromLogFont(m_settings.GetDealFont()));
    if (COrdoSession* session = FindSession())
    {
        CDealsQueryRecord query;
        BuildDealsQuery(query, session, 1);
        query.SetStateSelector(CClientDealCache::AllDeals);
        if (query != m_cache.GetFilter())
            m_cache.SetFilter(query);
    }
    m_list.setUpdatesEnabled(true);
    m_list.viewport()->update();
}

bool CDealNotifyDlg::NotifyPredicate(int32_t changeKind, bool notifyFlag, bool cached)
{
    switch (changeKind)
    {
    case DealChangeUpdate:
        return notifyFlag || cached;
    case DealChangeInsert:
        return notifyFlag;
    default:
        return false;
    }
}

bool CDealNotifyDlg::OnDeal(COrdoSession& session, const std::shared_ptr<const CDealConfirmAction>& action)
{
    if (!action || !m_session.Holds(&session))
        return true;
    const bool inUse = m_settings.GetDealConfirmType() == CDealConfirmSettings::DealsAsList;
    if (!inUse && !isVisible())
        return true;
    const CDealRecord& deal = action->GetDeal();
    if (deal.GetChangeKind() == DealChangeDelete)
        m_cache.Remove(deal);
    const bool notify = (action->GetDealFlags() & kNotifyFlag) != 0;
    if (!NotifyPredicate(deal.GetChangeKind(), notify, m_cache.FindDeal(deal.GetDealKey()) != nullptr))
        return true;
    if (!m_cache.Apply(deal))
        return true;
    if (m_settings.GetBringWindowToFront())
    {
        if (isMaximized())
            showMaximized();
        else
            showNormal();
        raise();
        activateWindow();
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
    m_sounds.OnDeal(session, action);
    if (m_settings.GetFlashWindow())
        StartFlashing(kFlashTicks, kFlashMilliseconds);
    return true;
}

void CDealNotifyDlg::HideNotifyWindow()
{
    SaveKeptColumns();
    if (m_settings.GetDealConfirmType() == CDealConfirmSettings::DealsAsList)
    {
        CKXListCtrl::ColumnLayout layout;
        m_list.GetColumnLayout(layout);
        std::vector<int32_t> widths;
        for (const auto& [name, width] : layout)
            if (width > 0 && NotifyColumnId(name) >= 0)
                widths.push_back(width);
        if (widths != m_settings.GetColumnWidths())
            m_settings.SetColumnWidths(widths);
    }
    m_list.DeleteAllItems();
    hide();
}

void CDealNotifyDlg::OnCancel()
{
    ActivateNextWindow();
    HideNotifyWindow();
}

void CDealNotifyDlg::SaveKeptColumns()
{
    if (m_settings.GetDealConfirmType() == CDealConfirmSettings::None)
        return;
    CFilteredDealsDlg_Base::SaveKeptColumns();
    CKXListCtrl::ColumnLayout layout;
    m_list.GetColumnLayout(layout);
    std::vector<int32_t> visible;
    for (const auto& [name, width] : layout)
        if (width > 0)
            if (const int32_t id = NotifyColumnId(name); id >= 0)
                visible.push_back(id);
    if (!visible.empty() && visible != m_settings.GetVisibleColumns())
        m_settings.SetVisibleColumns(visible);
}

void CDealNotifyDlg::ApplyStoredDetails()
{
    if (m_settings.GetDealConfirmType() == CDealConfirmSettings::None)
        return;
    ApplySettingsColumns();
    m_list.viewport()->update();
    FormatColumns();
}

void CDealNotifyDlg::ApplyFilterTreeState()
{
    IInstrumentFilterPane* tree = GetFilterTree();
    if (!tree)
        return;
    tree->Populate(GetSessions(), std::wstring());
    ApplyTreeChecks();
}

void CDealNotifyDlg::Reinitialise(bool restoreSettings, bool firstShow)
{
    const bool same = RefillCompanyCombo();
    RefreshTraderCombo(same);
    EnableSideFilters(true);
    if (firstShow)
        CWorkspaceManager::Instance().RestoreWindowPosition(*this, std::wstring(), nullptr, 0);
    ApplyTreeSelection();
    if (restoreSettings)
        RestoreFilterSelection();
}

void CDealNotifyDlg::OnSessionStarted() { m_list.DeleteAllItems(); }
void CDealNotifyDlg::OnSessionDisconnected() { m_list.DeleteAllItems(); }
void CDealNotifyDlg::OnSessionClosed() { m_list.DeleteAllItems(); }
void CDealNotifyDlg::OnSessionDataChanged() { RedrawDealListFromCache(FindSession()); }

void CDealNotifyDlg::OnOptionsChanged(int32_t kind)
{
    if (!IsWindowCreated())
        return;
    if (kind == kDealConfirmKind)
        ApplyNotifySettings();
    else if (kind == 0)
        RedrawDealListFromCache(FindSession());
}

bool CDealNotifyDlg::OnCommand(int id, int code)
{
    if (id == kToggleBringToFront && code == gui::BN_CLICKED)
    {
        m_settings.SetBringWindowToFront(!m_settings.GetBringWindowToFront());
        CToolsOptionsManager::Instance(nullptr, nullptr).NotifyListeners(kDealConfirmKind);
        return true;
    }
    if (id == kShowSettings && code == gui::BN_CLICKED)
    {
        CToolsOptionsManager::Instance(nullptr, nullptr).ShowDialog(kDealConfirmKind, this);
        return true;
    }
    return CFilteredDealsDlg_Base::OnCommand(id, code);
}

void CDealNotifyDlg::PlaceListPane(const gui::RECT& rect)
{
    gui::RECT rest = rect;
    if (m_picture)
    {
        const int height = m_picture->pixmap().isNull() ? 0 : m_picture->pixmap().height();
        m_picture->setGeometry(rect.left, rect.top, rect.right - rect.left, height);
        m_picture->update();
        rest.top += height;
    }
    CFilteredDealsDlg_Base::PlaceListPane(rest);
}

void CDealNotifyDlg::Load(const CPersistableDetails& details)
{
    SetKeptDetails(details);
    ApplyStoredDetails();
    std::wstring sort;
    if (details.GetString(kNotifySortOrderKey, sort))
    {
        bool ascending = false;
        details.GetBool(kNotifySortAscendKey, ascending);
        SortList(sort, ascending);
    }
    CTopLevelAndFlashWindowDlgBase::Restore(details);
    IPersistableWindow::Load(details);
}

void CDealNotifyDlg::Save(CPersistableDetails& details)
{
    CPersistableDetails own(GetPersistName());
    if (GetKeptDetails())
        own.Assign(*GetKeptDetails());
    IPersistableWindow::Save(own);
    SetKeptDetails(own);
    SaveKeptColumns();
    details.Assign(*GetKeptDetails());
    std::wstring column;
    bool ascending = true;
    m_list.GetSortColumn(column, ascending);
    details.SetString(kNotifySortOrderKey, column);
    details.SetBool(kNotifySortAscendKey, ascending);
    CTopLevelAndFlashWindowDlgBase::Save(details);
}
