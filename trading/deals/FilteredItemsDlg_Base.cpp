#include "trading/deals/FilteredItemsDlg_Base.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTabBar>

#include "app/shell/ModuleExtensions.h"
#include "app/shell/ZentryModule.h"
#include "foundation/Exception.h"
#include "packages/CompanyRecord.h"
#include "foundation/BitBucket.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/Resources.h"
#include "platform/gui/SysColors.h"
#include "platform/gui/QtWindow.h"
#include "packages/PriceFormatRecord.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"
#include "settings/AppearanceSettings.h"
#include "settings/ColumnLayoutCodec.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/controls/LogFontQt.h"
#include "ui/layout/LayoutObject.h"
#include "ui/lists/InstrumentTreeServices.h"
#include "ui/lists/KXTreeCtrl.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

constexpr const wchar_t* kItemsListColsKey = L"ListCols";
constexpr const wchar_t* kItemsCompanyKey = L"CompanyId";
constexpr const wchar_t* kItemsTraderKey = L"TraderId";
// The ids beside the texts: "CompanyId" and "TraderId" keep the chooser's
// text for older details; the ids name the company and the trader exactly.
constexpr const wchar_t* kItemsCompanyIdsKey = L"CompanyIdValue";
constexpr const wchar_t* kItemsTraderIdsKey = L"TraderIdValue";
constexpr const wchar_t* kItemsNewItemsVisibleKey = L"MakeNewItemsVisible";
constexpr const wchar_t* kItemsIsSplitKey = L"IsSplit";
constexpr const wchar_t* kItemsSplitPosKey = L"SplitPos";
constexpr const wchar_t* kItemsAlwaysOnTopKey = L"AlwaysOnTop";
constexpr const wchar_t* kItemsSortOrderKey = L"SortOrder";
constexpr const wchar_t* kItemsSortAscendKey = L"SortAscend";
constexpr const wchar_t* kItemsSelectedTabKey = L"SelectedTabIndex";
constexpr const wchar_t* kItemsBranchStatesKey = L"TreeBranchStates";
constexpr int kItemsTabStripHeight = 20;
constexpr int kItemsTreeStyleFlags = 11;
// Settings kinds the windows follow: general and appearance.
constexpr int32_t kItemsGeneralSettingsKind = 0;
constexpr int32_t kItemsAppearanceSettingsKind = 5;

CGeneralSettings& FilterListGeneral() { return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(); }

// A 1-byte bool value: absent leaves the value alone; another size gives
// false.
bool ReadSizedDetailBool(const CPersistableDetails& details, const wchar_t* key, bool& value)
{
    const int32_t size = details.GetValueSize(key);
    if (size < 0)
        return false;
    value = false;
    if (size == 1)
        details.GetBool(key, value);
    return true;
}


// Selects the entry whose text is exactly the text (case-insensitive);
// false when none is.
bool SelectExactComboEntry(gui::CComboBox& combo, const std::wstring& text)
{
    const QString wanted = QString::fromStdWString(text);
    for (int index = 0; index < combo.GetCount(); ++index)
        if (QString::fromStdWString(combo.GetLBText(index)).compare(wanted, Qt::CaseInsensitive) == 0)
        {
            combo.SetCurSel(index);
            return true;
        }
    return false;
}

bool SelectComboEntryByData(gui::CComboBox& combo, intptr_t data)
{
    for (int index = 0; index < combo.GetCount(); ++index)
        if (combo.GetItemData(index) == data)
        {
            combo.SetCurSel(index);
            return true;
        }
    return false;
}
}

// The pane.

bool CFilteredItemsDlg_Base::CItemListFilterDlg::CFilteredItemsCompanyCombo::OffersAllCompanies(
    const Zentry::ServerConnection::COrdoCollection&) const
{
    return m_owner.OffersAllCompanies();
}

CFilteredItemsDlg_Base::CItemListFilterDlg::CItemListFilterDlg(CFilteredItemsDlg_Base& owner, int minimumHeight,
                                                              int minimumPaneWidth, uint32_t templateId)
    : CNestedDlg(templateId), m_owner(owner), m_company(owner), m_minimumHeight(minimumHeight),
      m_minimumPaneWidth(minimumPaneWidth)
{
}

CFilteredItemsDlg_Base::CItemListFilterDlg::~CItemListFilterDlg()
{
    if (m_tree)
        m_tree->Clear();
}

bool CFilteredItemsDlg_Base::CItemListFilterDlg::OnInitDialog()
{
    IInstrumentTreeServices* trees = GetModuleParts().instrumentTrees;
    if (trees && m_owner.IsFilterTreeShown())
        m_tree = trees->MakeFilterPane(m_owner.m_checked, 1);
    if (m_tree)
        SubclassDlgItem(kTreeId, m_tree->GetTree());
    SubclassDlgItem(kRangeId, m_range);
    SubclassDlgItem(kCompanyId, m_company.GetComboBox());
    SubclassDlgItem(kTraderId, m_trader);
    SubclassDlgItem(kFromDateId, m_from);
    SubclassDlgItem(kToDateId, m_to);
    CNestedDlg::OnInitDialog();
    if (!m_tree)
        if (QWidget* placeholder = GetDlgItem(kTreeId))
            placeholder->hide();

    m_root = m_owner.BuildLayout();
    m_layout.SetLayout(m_root, gui::WindowOf(this));
    if (m_tree)
    {
        const bool images = trees->CreateImageList(m_images);
        m_tree->Init(images ? &m_images : nullptr, kItemsTreeStyleFlags, 0);
        QObject::connect(&m_tree->GetTree(), &gui::CTreeCtrl::Notify, this, [this](const gui::NMHDR* header) {
            if (header && header->code == CKXTreeCtrl::TVN_CHECKCHANGE && !m_disabled)
                m_owner.OnFilterOptionChanged();
        });
    }
    m_owner.InitFilterControls();
    m_from.SetFormat(kDateFormat);
    m_to.SetFormat(kDateFormat);
    // Keys typed anywhere in the pane reach the owner first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    return true;
}

bool CFilteredItemsDlg_Base::CItemListFilterDlg::OnCommand(int id, int code)
{
    // The owner's routing comes first: its handlers work while the focus
    // is in the pane.
    if (m_owner.OnCommand(id, code))
        return true;
    if (((id == kRangeId || id == kTraderId) && code == gui::CBN_SELCHANGE) ||
        (id >= kFirstButtonId && id <= kLastButtonId && code == gui::BN_CLICKED) ||
        ((id == kFromDateId || id == kToDateId) && code == gui::DTN_DATETIMECHANGE))
    {
        m_owner.OnFilterOptionChanged();
        return true;
    }
    return CNestedDlg::OnCommand(id, code);
}

void CFilteredItemsDlg_Base::CItemListFilterDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape are the owner's: Escape closes the owner, Enter
    // presses nothing.
    if (event->key() == Qt::Key_Escape)
    {
        m_owner.OnCancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    if (m_owner.HandleKey(*event))
        return;
    CNestedDlg::keyPressEvent(event);
}

bool CFilteredItemsDlg_Base::CItemListFilterDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape)
        {
            m_owner.OnCancel();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
        if (m_owner.HandleKey(*key))
            return true;
    }
    return CNestedDlg::eventFilter(watched, event);
}

void CFilteredItemsDlg_Base::CItemListFilterDlg::ShowPane(bool show)
{
    if (m_root)
    {
        Layout::CShowWindow visitor(show);
        m_root->ForEachWindow(visitor);
    }
    if (QWidget* tree = GetDlgItem(kTreeId))
        tree->setVisible(show && m_tree && m_owner.IsFilterTreeShown());
    setVisible(show);
}

void CFilteredItemsDlg_Base::CItemListFilterDlg::SetPaneDisabled(bool disabled)
{
    QWidget* tree = m_tree ? &m_tree->GetTree() : nullptr;
    const bool treeEnabled = tree ? tree->isEnabled() : false;
    if (m_root)
    {
        Layout::CEnableWindow visitor(!disabled);
        m_root->ForEachWindow(visitor);
    }
    if (tree)
    {
        tree->setEnabled(treeEnabled);
        auto& kx = m_tree->GetTree();
        const uint32_t flags = kx.GetStyleFlags();
        kx.SetStyleFlags(disabled ? (flags | kTreeDisabledStyle) : (flags & ~kTreeDisabledStyle));
        QPalette palette = tree->palette();
        palette.setColor(QPalette::Base,
                         gui::ToQColor(gui::GetSysColor(disabled ? gui::COLOR_BTNFACE : gui::COLOR_WINDOW)));
        tree->setPalette(palette);
    }
    m_disabled = disabled;
}

QColor CFilteredItemsDlg_Base::CItemListFilterDlg::GetTreeBackground() const
{
    return m_tree ? m_tree->GetTree().palette().color(QPalette::Base) : QColor();
}

void CFilteredItemsDlg_Base::CItemListFilterDlg::EnableChild(int id, bool enable)
{
    EnableChild(GetDlgItem(id), enable);
}

void CFilteredItemsDlg_Base::CItemListFilterDlg::EnableChild(QWidget* child, bool enable)
{
    if (!child)
        return;
    if (!enable || !m_disabled)
        child->setEnabled(enable);
}

void CFilteredItemsDlg_Base::CItemListFilterDlg::PlaceInRect(const gui::RECT& rect)
{
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_layout.PlaceSize(static_cast<uint32_t>(std::max<long>(0, rect.right - rect.left)),
                       static_cast<uint32_t>(std::max<long>(0, rect.bottom - rect.top)));
}

int CFilteredItemsDlg_Base::CItemListFilterDlg::GetMinimumWidth() const
{
    return std::max(static_cast<int>(m_layout.GetMinimumWindowWidth()), m_minimumPaneWidth);
}

// The window.

CFilteredItemsDlg_Base::CFilteredItemsDlg_Base(uint32_t templateId, CMwiMarshaller* marshaller,
                                               Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent,
                                               CSortedListCtrl* list, int minimumHeight, int minimumPaneWidth,
                                               uint32_t flags, uint32_t paneTemplateId)
    : CZentryCtrlTabSupport<CSplitterDlg>(marshaller, templateId, parent), CMwiTopLevelPopup(marshaller, this),
      m_list(list), m_sessions(sessions), m_menus(std::make_shared<CStandardWindowsMenuManager::CMyFactory>()),
      m_pane(*this, minimumHeight, minimumPaneWidth, paneTemplateId), m_flags(flags), m_access(this)
{
    if (CZentryModule* module = CZentryModule::Get())
        m_shortcuts = &module->GetShortcutMapper();
    m_sessions.Subscribe(this);
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    options.AddListener(kItemsGeneralSettingsKind, *this);
    options.AddListener(kItemsAppearanceSettingsKind, *this);
}

CFilteredItemsDlg_Base::~CFilteredItemsDlg_Base()
{
    m_sessions.Unsubscribe(this);
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    options.RemoveListener(kItemsGeneralSettingsKind, *this);
    options.RemoveListener(kItemsAppearanceSettingsKind, *this);
}

void CFilteredItemsDlg_Base::SetKeptDetails(const CPersistableDetails& details)
{
    m_kept = std::make_unique<CPersistableDetails>(details);
}

COrdoSession* CFilteredItemsDlg_Base::FirstSession() const
{
    const auto& sessions = m_sessions.GetSessions();
    return sessions.empty() ? nullptr : sessions.begin()->second;
}

bool CFilteredItemsDlg_Base::OnInitDialog()
{
    if (m_list)
    {
        SubclassDlgItem(kListId, *m_list);
        m_list->PreSubclassWindow();
    }
    m_tabs = new QTabBar(this);
    SubclassDlgItem(kTabId, *m_tabs);
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    QObject::connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    CZentryCtrlTabSupport<CSplitterDlg>::OnInitDialog();
    if (!m_kept)
        m_kept = std::make_unique<CPersistableDetails>(GetPersistName());

    if (QWidget* placeholder = GetDlgItem(kPlaceholderId))
    {
        m_pane.CreateInPlaceOf(this, placeholder, true);
        placeholder->hide();
    }
    m_pane.ShowPane(IsSplitEnabled());
    if (IsSplitEnabled())
        ApplyPaneLimits();
    SetListFont();

    // The window's own menu: the template's id names it.
    if (QMenu* menu = gui::CreateMenuFromResource(GetTemplateId(), this))
    {
        auto* bar = new QMenuBar(this);
        bar->setObjectName(QStringLiteral("windowMenu"));
        for (QAction* popup : menu->actions())
        {
            if (FilterListGeneral().GetSingleFrameMode())
                if (QMenu* sub = popup->menu())
                    for (QAction* item : sub->actions())
                        if (gui::CommandOf(item) == kToggleAlwaysOnTop)
                            sub->removeAction(item);
            bar->addAction(popup);
            if (QMenu* sub = popup->menu())
                QObject::connect(sub, &QMenu::aboutToShow, this, [this, sub] { OnInitMenuPopup(sub); });
        }
        QObject::connect(bar, &QMenuBar::triggered, this, [this](QAction* action) {
            if (const uint32_t command = gui::CommandOf(action))
                OnCommand(static_cast<int>(command), gui::BN_CLICKED);
        });
        setMenuBar(bar);
    }
    if (m_list)
    {
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(m_list, &QWidget::customContextMenuRequested, this, [this] { ShowContextMenu(); });
        m_list->installEventFilter(this);
    }
    return true;
}

void CFilteredItemsDlg_Base::InsertFirstMenuCommand(int id, const wchar_t* text)
{
    if (!m_menuBar || m_menuBar->actions().isEmpty())
        return;
    QMenu* first = m_menuBar->actions().front()->menu();
    if (!first)
        return;
    QAction* before = first->actions().isEmpty() ? nullptr : first->actions().front();
    auto* command = new QAction(QString::fromWCharArray(text), first);
    gui::SetCommandOf(command, static_cast<uint32_t>(id));
    first->insertAction(before, command);
    first->insertSeparator(before);
}

void CFilteredItemsDlg_Base::setMenuBar(QMenuBar* bar)
{
    m_menuBar = bar;
    if (layout())
        layout()->setMenuBar(bar);
    else if (bar)
        bar->setGeometry(0, 0, width(), bar->sizeHint().height());
    RelayoutClient();
}

void CFilteredItemsDlg_Base::RelayoutClient() { resizeEvent(nullptr); }

void CFilteredItemsDlg_Base::OnInitMenuPopup(QMenu* popup)
{
    for (QAction* item : popup->actions())
    {
        const uint32_t command = gui::CommandOf(item);
        if (!command)
            continue;
        bool checked = false;
        const bool enabled = IsCommandEnabled(static_cast<int>(command), &checked);
        item->setEnabled(enabled);
        if (checked || item->isCheckable())
        {
            item->setCheckable(true);
            item->setChecked(checked);
        }
    }
}

void CFilteredItemsDlg_Base::SetListFont()
{
    QWidget* list = GetListCtrl();
    if (!list)
        return;
    platform::LOGFONTW font{};
    CToolsOptionsManager::Instance(nullptr, nullptr).GetAppearanceSettings().GetLogFont(font);
    if (font.lfFaceName[0] != 0)
        list->setFont(QFontFromLogFont(font));
    list->update();
}

void CFilteredItemsDlg_Base::ApplyPaneLimits()
{
    if (!IsSplitEnabled())
        return;
    SetOrientation(Vertical, m_pane.GetMinimumWindowHeight(), 0);
    SetFirstPaneLimits(static_cast<unsigned>(m_pane.GetMinimumWidth()), 0, 0.0);
}

void CFilteredItemsDlg_Base::PlaceFilterPane(const gui::RECT& rect)
{
    gui::RECT area = rect;
    if (m_menuBar)
        area.top = std::max<long>(area.top, m_menuBar->sizeHint().height());
    if (m_pane.IsWindowCreated())
        m_pane.PlaceInRect(area);
}

void CFilteredItemsDlg_Base::PlaceListPane(const gui::RECT& rect)
{
    gui::RECT area = rect;
    if (m_menuBar)
    {
        const int bar = m_menuBar->sizeHint().height();
        m_menuBar->setGeometry(0, 0, width(), bar);
        if (area.top < bar)
            area.top = bar;
    }
    QWidget* list = m_list;
    if (!list)
        return;
    const int width = std::max<int>(0, area.right - area.left);
    const int height = std::max<int>(0, area.bottom - area.top);
    if (m_tabs)
        m_tabs->setGeometry(area.left, area.top, width, std::min(height, kItemsTabStripHeight));
    if (m_tabs && m_tabs->count() > 0)
        list->setGeometry(area.left, area.top + kItemsTabStripHeight, width, std::max(0, height - kItemsTabStripHeight));
    else
        list->setGeometry(area.left, area.top, width, height);
    if (m_tabs)
        m_tabs->setVisible(m_tabs->count() > 0);
    if (IsSplitEnabled())
        update();
}

void CFilteredItemsDlg_Base::ApplyPaneColours()
{
    for (QWidget* child : m_pane.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        const QColor colour = OnPaneCtlColor(child);
        QPalette palette = child->palette();
        palette.setColor(QPalette::WindowText,
                         colour.isValid() ? colour : m_pane.palette().color(QPalette::WindowText));
        child->setPalette(palette);
    }
}

void CFilteredItemsDlg_Base::ShowFilterPane(bool show)
{
    SetSplitEnabled(show);
    m_pane.ShowPane(show);
    if (show)
        ApplyPaneLimits();
}

void CFilteredItemsDlg_Base::Activate()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void CFilteredItemsDlg_Base::ToggleFilterPane()
{
    ShowFilterPane(!IsSplitEnabled());
}

bool CFilteredItemsDlg_Base::IsAlwaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void CFilteredItemsDlg_Base::ToggleAlwaysOnTop()
{
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, !IsAlwaysOnTop());
    if (visible)
        show();
}

QColor CFilteredItemsDlg_Base::OnPaneCtlColor(QWidget*) { return QColor(); }

void CFilteredItemsDlg_Base::OnCompanyChanged()
{
    RefreshTraderCombo(false);
    OnFilterOptionChanged();
}

void CFilteredItemsDlg_Base::OnApply()
{
    m_pane.EnableApply(false);
    ApplyFilter(true);
    SaveKeptFilterSelection();
}

bool CFilteredItemsDlg_Base::RunCommand(int id)
{
    switch (id)
    {
    case kToggleFilterPane:
        if (CanToggleFilterPane())
            ToggleFilterPane();
        return true;
    case kToggleAlwaysOnTop:
        ToggleAlwaysOnTop();
        return true;
    case kToggleNewItemsVisible:
        m_newItemsVisible = !m_newItemsVisible;
        return true;
    case kCopyRows:
        if (m_list)
            m_list->CopyToClipboard(true);
        return true;
    case kChooseColumns:
        if (m_list)
        {
            m_list->ChooseColumns(this);
            FormatColumns();
            SaveKeptColumns();
        }
        return true;
    case kAutoSizeColumns:
        if (m_list)
        {
            m_list->FitColumnsToItems();
            m_list->viewport()->update();
        }
        return true;
    case kSelectAll:
        if (m_list)
        {
            m_list->setFocus();
            m_list->selectAll();
        }
        return true;
    case kItemCommand:
        if (UpdateItemCommand())
            ExecuteItemCommand();
        return true;
    default:
        return false;
    }
}

bool CFilteredItemsDlg_Base::IsCommandEnabled(int id, bool* checked) const
{
    bool tick = false;
    bool enabled = true;
    switch (id)
    {
    case kToggleFilterPane:
        enabled = CanToggleFilterPane();
        tick = IsSplitEnabled();
        break;
    case kToggleAlwaysOnTop:
        tick = IsAlwaysOnTop();
        break;
    case kToggleNewItemsVisible:
        tick = m_newItemsVisible;
        break;
    case kItemCommand:
        enabled = UpdateItemCommand();
        break;
    default:
        break;
    }
    if (checked)
        *checked = tick;
    return enabled;
}

bool CFilteredItemsDlg_Base::UpdateItemCommand() const
{
    if (!m_list)
        return false;
    int selected = 0;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->GetItemState(row, gui::LVIS_SELECTED) & gui::LVIS_SELECTED)
            ++selected;
    return selected == 1;
}

bool CFilteredItemsDlg_Base::OnCommand(int id, int code)
{
    if (id == kApplyId && code == gui::BN_CLICKED)
    {
        OnApply();
        return true;
    }
    if (id == kCompanyId && code == gui::CBN_SELCHANGE)
    {
        OnCompanyChanged();
        return true;
    }
    if (code == gui::BN_CLICKED && RunCommand(id))
        return true;
    if (id == gui::IDCANCEL && code == gui::BN_CLICKED)
    {
        OnCancel();
        return true;
    }
    // Enter presses no button: the window has no default push button.
    if (id == gui::IDOK)
        return true;
    return false;
}

void CFilteredItemsDlg_Base::OnOK() {}

void CFilteredItemsDlg_Base::OnCancel() { DestroyWindow(); }

bool CFilteredItemsDlg_Base::HandleKey(QKeyEvent&) { return false; }

void CFilteredItemsDlg_Base::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(*event))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    CZentryCtrlTabSupport<CSplitterDlg>::keyPressEvent(event);
}

bool CFilteredItemsDlg_Base::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (HandleKey(*key))
            return true;
        if (key->key() == Qt::Key_Escape)
        {
            OnCancel();
            return true;
        }
    }
    return CZentryCtrlTabSupport<CSplitterDlg>::eventFilter(watched, event);
}

void CFilteredItemsDlg_Base::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZentryCtrlTabSupport<CSplitterDlg>::changeEvent(event);
}

void CFilteredItemsDlg_Base::OnDestroy()
{
    if (m_destroying)
        return;
    m_destroying = true;
    // The class defaults keep the last closed window's columns.
    CPersistableDetails defaults(GetDefaultsName());
    SaveColumns(defaults);
    if (defaults.FindValue(kItemsListColsKey))
        CWorkspaceManager::Instance().StoreWindowDetails(std::wstring(), defaults, nullptr);
    {
        const CClosingScope going(*this);
        SavePosition();
    }
    if (IInstrumentFilterPane* tree = GetFilterTree())
        tree->Clear();
    if (CMwiMarshaller* marshaller = GetCtrlTabMarshaller())
        marshaller->RemoveWindow(this);
    CZentryCtrlTabSupport<CSplitterDlg>::OnDestroy();
}

void CFilteredItemsDlg_Base::SavePosition()
{
    CWorkspaceManager::Instance().SaveWindowPosition(*this, std::wstring(), nullptr, 1);
}

std::wstring CFilteredItemsDlg_Base::GetDefaultsName() const
{
    return GetPersistName() + GetPersistKeySeparator() + L"Default";
}

void CFilteredItemsDlg_Base::SaveColumns(CPersistableDetails& details)
{
    if (!m_list)
        return;
    CKXListCtrl::ColumnLayout layout;
    if (!m_list->GetColumnLayout(layout) || layout.empty())
        return;
    std::vector<uint8_t> bytes;
    if (CColumnLayoutCodec().Write(layout, bytes))
        details.SetBytes(kItemsListColsKey, bytes);
}

void CFilteredItemsDlg_Base::SaveKeptColumns()
{
    if (m_kept)
        SaveColumns(*m_kept);
}

void CFilteredItemsDlg_Base::SaveFilterSelection(CPersistableDetails& details)
{
    CCompanyCombo& company = GetCompanyCombo();
    details.SetString(kItemsCompanyKey, company.GetText());
    details.SetString(kItemsTraderKey, GetTraderCombo().GetText());
    // The ids name the choice exactly: two companies whose names share a
    // beginning are told apart.
    const COrdoSession* session = FirstSession();
    const int32_t server = session ? session->GetConnectorId().Get() : 0;
    details.SetBinary(kItemsCompanyIdsKey, std::array<int32_t, 2>{server, company.GetSelectedId()}.data(), 8);
    details.SetBinary(kItemsTraderIdsKey, std::array<int32_t, 2>{server, GetTraderCombo().GetSelectedId()}.data(), 8);
    SaveFilterTreeState(details);
}

void CFilteredItemsDlg_Base::SaveKeptFilterSelection()
{
    if (m_kept)
        SaveFilterSelection(*m_kept);
}

void CFilteredItemsDlg_Base::SaveFilterTreeState(CPersistableDetails& details)
{
    // The tree's marks as a memento, kept for the tree's next rebuild.
    IInstrumentFilterPane* tree = GetFilterTree();
    IInstrumentTreeServices* trees = GetModuleParts().instrumentTrees;
    if (std::unique_ptr<IFilterPaneMemento> memento = tree && trees ? trees->CaptureCheckState(*tree, m_sessions) : nullptr)
    {
        memento->SaveTo(details);
        m_treeMemento = std::move(memento);
        return;
    }
    // Without a tree: the checked instruments per server as they are.
    kx::CBitBucket bucket;
    bool written = bucket.WriteUInt32(static_cast<uint32_t>(m_checked.size()));
    for (const auto& [server, locators] : m_checked)
    {
        written = written && bucket.WriteInt32(server) && bucket.WriteUInt32(static_cast<uint32_t>(locators.size()));
        for (const CInstLocator& locator : locators)
            for (uint32_t field : {locator.GetInstrumentId(), locator.GetFlags(), locator.GetFirstSequenceId(),
                                   locator.GetFirstItemId(), locator.GetSecondItemId()})
                written = written && bucket.WriteUInt32(field);
    }
    if (written)
        details.SetBytes(kCheckedStoreKey, bucket);
}

bool CFilteredItemsDlg_Base::ReadCheckedStore(const CPersistableDetails& details, CCheckedStore& store)
{
    kx::CBitBucket bucket;
    if (!details.GetBytes(kCheckedStoreKey, bucket))
        return false;
    store.clear();
    uint32_t servers = 0;
    if (!bucket.ReadUInt32(servers))
        return false;
    for (uint32_t s = 0; s < servers && bucket.GetRemaining() >= 8; ++s)
    {
        int32_t server = 0;
        uint32_t count = 0;
        // Five 32-bit fields per locator: the count is bounded by the bytes left.
        if (!bucket.ReadInt32(server) || !bucket.ReadUInt32(count) || count > bucket.GetRemaining() / 20)
            return false;
        auto& list = store[server];
        for (uint32_t i = 0; i < count; ++i)
        {
            std::array<uint32_t, 5> fields{};
            for (uint32_t& field : fields)
                bucket.ReadUInt32(field);
            list.emplace_back(fields[0], fields[1], fields[2], fields[3], fields[4]);
        }
    }
    return true;
}

void CFilteredItemsDlg_Base::LoadKeptTreeMemento(const CPersistableDetails& details)
{
    IInstrumentTreeServices* trees = GetModuleParts().instrumentTrees;
    m_treeMemento = trees ? trees->ReadCheckState(details, m_sessions) : nullptr;
    CCheckedStore store;
    if (!m_treeMemento && ReadCheckedStore(details, store))
        m_checked = std::move(store);
}

void CFilteredItemsDlg_Base::ApplyKeptTreeMemento()
{
    IInstrumentFilterPane* tree = GetFilterTree();
    if (!tree)
        return;
    if (m_treeMemento)
        m_treeMemento->ApplyTo(*tree);
    else
    {
        tree->Populate(m_sessions, std::wstring());
        ApplyTreeChecks();
    }
}

void CFilteredItemsDlg_Base::ApplyKeptSettings()
{
    if (!m_kept)
        return;
    const CPersistableDetails& details = *m_kept;
    bool flag = false;
    if (details.GetValueSize(kItemsNewItemsVisibleKey) == 1 && details.GetBool(kItemsNewItemsVisibleKey, flag))
        m_newItemsVisible = flag;
    bool split = false;
    if (ReadSizedDetailBool(details, kItemsIsSplitKey, split) && split != IsSplitEnabled())
        ToggleFilterPane();
    if (details.FindValue(kItemsSplitPosKey))
    {
        double proportion = 0.0;
        int32_t size = 8;
        if (details.GetValueSize(kItemsSplitPosKey) != 8 || !details.GetBinary(kItemsSplitPosKey, &proportion, size))
            proportion = 0.0;
        SetSplitRatio(proportion);
    }
    std::wstring sort;
    if (details.GetString(kItemsSortOrderKey, sort) && m_list)
    {
        bool ascending = false;
        if (details.GetValueSize(kItemsSortAscendKey) == 1)
            details.GetBool(kItemsSortAscendKey, ascending);
        SortList(sort, ascending);
    }
    if (m_list)
        m_list->SetColours(gui::RGB(0, 0, 0), gui::RGB(255, 255, 255), gui::RGB(0, 0, 0), gui::RGB(245, 245, 245));
    bool onTop = false;
    if (!FilterListGeneral().GetSingleFrameMode() && ReadSizedDetailBool(details, kItemsAlwaysOnTopKey, onTop) && onTop != IsAlwaysOnTop())
        ToggleAlwaysOnTop();
    RestoreFilterSelection();
    ApplyStoredDetails();
    if (details.FindValue(kItemsSelectedTabKey) && m_tabs)
    {
        int32_t index = 0;
        if (details.GetValueSize(kItemsSelectedTabKey) != 4 || !details.GetInt32(kItemsSelectedTabKey, index))
            index = 0;
        if (index >= 0 && index < m_tabs->count())
            m_tabs->setCurrentIndex(index);
        else if (m_tabs->count() > 0)
            m_tabs->setCurrentIndex(0);
    }
}

void CFilteredItemsDlg_Base::ApplyStoredDetails()
{
    if (m_kept)
        ApplyColumns(*m_kept);
}

void CFilteredItemsDlg_Base::ApplyTreeChecks()
{
    if (IInstrumentFilterPane* tree = GetFilterTree())
        tree->ApplyCheckState();
}

void CFilteredItemsDlg_Base::RestoreFilterSelection()
{
    if (!m_kept)
        return;
    const CPersistableDetails& details = *m_kept;
    CCompanyCombo& company = GetCompanyCombo();
    gui::CComboBox& companies = company.GetComboBox();
    CTraderCombo& traders = GetTraderCombo();
    const COrdoSession* session = FirstSession();
    const int32_t server = session ? session->GetConnectorId().Get() : 0;
    // Read by id when the ids were saved with the same server; else by the
    // exact text (older details).
    auto storedId = [&details, server](const wchar_t* key, int32_t& id) {
        std::array<int32_t, 2> pair{};
        int32_t size = 8;
        if (details.GetValueSize(key) != 8 || !details.GetBinary(key, pair.data(), size) || pair[0] != server)
            return false;
        id = pair[1];
        return true;
    };
    std::wstring text;
    int32_t id = 0;
    bool companyChosen = false;
    if (storedId(kItemsCompanyIdsKey, id))
        companyChosen = SelectComboEntryByData(companies, id);
    if (!companyChosen && details.GetString(kItemsCompanyKey, text))
        companyChosen = SelectExactComboEntry(companies, text);
    if (companyChosen)
    {
        RefreshTraderCombo(false);
        bool traderChosen = false;
        if (storedId(kItemsTraderIdsKey, id))
            traderChosen = SelectComboEntryByData(traders, id);
        if (!traderChosen && details.GetString(kItemsTraderKey, text))
            SelectExactComboEntry(traders, text);
        return;
    }
    if (session)
    {
        // The logged-on user's own name, whole.
        const std::wstring user = session->GetTradingDB().GetOwnUserRecord().GetUserName();
        SelectExactComboEntry(traders, user);
    }
}

int CFilteredItemsDlg_Base::GetPositionRestoreMode() const { return GetSaveFavourite() ? 0 : 1; }

void CFilteredItemsDlg_Base::PruneCheckedInstruments(COrdoSession& session)
{
    const int32_t server = session.GetConnectorId().Get();
    auto& list = m_checked[server];
    const CInstCollection& instruments = session.GetTradingDB().GetInstCollection();
    const CSystemTime now = session.GetServerTime();
    std::vector<CInstLocator> kept;
    for (const CInstLocator& locator : list)
        if (IsInstrumentAccepted(instruments, locator, now, 255))
            kept.push_back(locator);
    list = std::move(kept);
}

bool CFilteredItemsDlg_Base::IsInstrumentAccepted(const CInstCollection& instruments, const CInstLocator& locator,
                                                  const CSystemTime& time, uint32_t mask)
{
    try
    {
        instruments.ValidateLocator(locator, time, mask);
    }
    catch (const std::exception&)
    {
        return false;
    }
    return !instruments.GetInstrumentGroups().GetGroupsOfInstrument(locator.GetInstrumentId()).empty();
}

void CFilteredItemsDlg_Base::AddContextMenuItems(CMenuMgr&) {}

std::shared_ptr<CMenuMgr> CFilteredItemsDlg_Base::MakeMenu() { return m_menus->Create(); }

void CFilteredItemsDlg_Base::ShowContextMenuAt(unsigned menuId, CMenuMgr& menu)
{
    const QPoint at = QCursor::pos();
    if (auto* manager = dynamic_cast<CStandardWindowsMenuManager*>(&menu))
        manager->TrackPopupMenu(menuId, 0, at.x(), at.y(), gui::WindowOf(this), nullptr, 3);
}

CSortedListCtrl::ItemPtr CFilteredItemsDlg_Base::GetSelectedItem() const
{
    if (!m_list)
        return nullptr;
    const int index = m_list->GetSelectedIndex();
    return index < 0 ? nullptr : m_list->GetItem(index);
}

void CFilteredItemsDlg_Base::SortList(const std::wstring& column, bool ascending)
{
    if (m_list)
        m_list->SortList(column, ascending);
}

bool CFilteredItemsDlg_Base::RefillCompanyCombo()
{
    CCompanyCombo& company = GetCompanyCombo();
    const int32_t before = company.GetSelectedId();
    company.Fill(m_sessions, before);
    return company.GetSelectedId() == before;
}

void CFilteredItemsDlg_Base::RefreshTraderCombo(bool keepTrader)
{
    CTraderCombo& traders = GetTraderCombo();
    const int32_t wanted = keepTrader ? traders.GetSelectedId() : 0;
    traders.Fill(m_sessions, GetCompanyCombo().GetSelectedCompany(FirstSession()), wanted);
}

void CFilteredItemsDlg_Base::ApplyColumns(const CPersistableDetails& details)
{
    std::vector<uint8_t> bytes;
    if (!details.GetBytes(kItemsListColsKey, bytes))
    {
        ApplyDefaultColumns();
        return;
    }
    CColumnList defaults;
    DescribeColumns(defaults);
    CKXListCtrl::ColumnLayout layout;
    for (const auto& pair : CColumnLayoutCodec().Read(bytes))
    {
        layout.emplace_back(pair.first, pair.second);
        std::erase_if(defaults, [&pair](const auto& column) { return column.first == pair.first; });
    }
    for (const auto& column : defaults)
        layout.emplace_back(column.first, 0);
    CNameSet known;
    ListFieldNames(known);
    AddPriceFormatFieldNames(known);
    std::erase_if(layout, [&known](const auto& column) { return !known.contains(column.first); });
    if (!m_list)
        return;
    m_list->RestoreColumnLayout(layout);
    FormatColumns();
    m_list->viewport()->update();
}

void CFilteredItemsDlg_Base::ApplyDefaultColumns()
{
    if (CPersistableDetails* defaults = CWorkspaceManager::Instance().FindWindowDetails(GetDefaultsName(),
                                                                                         std::wstring(), nullptr))
        if (defaults->FindValue(kItemsListColsKey))
        {
            ApplyColumns(*defaults);
            return;
        }
    if (!m_list)
        return;
    CColumnList columns;
    DescribeColumns(columns);
    CKXListCtrl::ColumnLayout layout;
    for (const auto& column : columns)
        layout.emplace_back(column.first, 80);
    m_list->RestoreColumnLayout(layout);
    FormatColumns();
    m_list->AutoSizeColumnsToHeader();
    // Then the columns not shown by default are hidden.
    CKXListCtrl::ColumnLayout sized;
    m_list->GetColumnLayout(sized);
    for (auto& [name, width] : sized)
        for (const auto& [column, shown] : columns)
            if (column == name && !shown)
                width = 0;
    m_list->RestoreColumnLayout(sized);
    FormatColumns();
}

void CFilteredItemsDlg_Base::AddPriceFormatFieldNames(CNameSet& names)
{
    for (const auto& [id, session] : m_sessions.GetSessions())
    {
        if (!session)
            continue;
        for (const auto& [formatId, format] : session->GetTradingDB().GetPriceFormats())
        {
            if (!format || (format->GetValue() & 0x1) != 0)
                continue;
            const CDataTypeDefContainer& definitions = format->GetDefinition();
            for (size_t index = 0; index < definitions.GetDefinitionCount(); ++index)
                if (const CDataTypeDef* attribute = definitions.GetDefinition(index))
                    AddFieldName(names, *attribute);
        }
    }
}

void CFilteredItemsDlg_Base::OnOptionsChanged(int32_t kind)
{
    if (kind == kItemsAppearanceSettingsKind)
        SetListFont();
    if (IsWindowCreated())
        ApplyFilter(false);
}

bool CFilteredItemsDlg_Base::OnConnectionProgress(const CComsProgressPackage& progress)
{
    if (!IsWindowCreated())
        return true;
    switch (progress.GetProgressCode())
    {
    case CComsProgressPackage::ConnectionLost:
        OnSessionDisconnected();
        break;
    case CComsProgressPackage::SessionRemoved:
        OnSessionClosed();
        break;
    case CComsProgressPackage::SessionStarted:
        OnSessionStarted();
        Reinitialise(true, false);
        break;
    default:
        break;
    }
    return true;
}

bool CFilteredItemsDlg_Base::OnInternalNotification(COrdoSession& session,
                                                    const CZentryInternalNotification& notification)
{
    if (!IsWindowCreated())
        return false;
    switch (notification.GetNotificationType())
    {
    case CZentryInternalNotification::StaticDataChanged:
    {
        IInstrumentFilterPane* tree = GetFilterTree();
        const auto branches = tree ? tree->GetBranchStates() : std::map<std::wstring, bool>();
        PruneCheckedInstruments(session);
        ApplyFilterTreeState();
        if (m_kept)
            SaveFilterTreeState(*m_kept);
        Reinitialise(false, false);
        if (tree)
        {
            tree->ApplyBranchStates(branches);
            tree->ScrollToTop();
        }
        break;
    }
    case CZentryInternalNotification::CompanyRecordChanged:
        GetCompanyCombo().Fill(m_sessions, m_filterCompany);
        if (COrdoSession::IsValidCompanyId(m_filterCompany) && !session.GetTradingDB().GetCompanies().Find(m_filterCompany))
        {
            m_filterCompany = 0;
            m_filterTrader = 0;
            Reinitialise(false, false);
        }
        break;
    case CZentryInternalNotification::UserRecordChanged:
        if (COrdoSession::IsValidUserId(m_filterTrader) && !session.GetTradingDB().GetUsers().Find(m_filterTrader))
        {
            m_filterTrader = 0;
            Reinitialise(false, false);
        }
        break;
    case CZentryInternalNotification::CompanyInFocusChanged:
    case CZentryInternalNotification::TraderInFocusChanged:
        OnSessionDataChanged();
        break;
    default:
        break;
    }
    return true;
}

void CFilteredItemsDlg_Base::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    m_kept = std::make_unique<CPersistableDetails>(details);
    ApplyKeptSettings();
    m_branchStates.clear();
    if (const CPersistableDetails* branches = details.FindChild(kItemsBranchStatesKey))
        for (const auto& [key, value] : branches->GetValues())
        {
            bool expanded = false;
            if (branches->GetValueSize(key) == 1)
                branches->GetBool(key, expanded);
            m_branchStates[key] = expanded;
        }
}

void CFilteredItemsDlg_Base::Save(CPersistableDetails& details)
{
    SaveColumns(details);
    SaveFilterSelection(details);
    IPersistableWindow::Save(details);
    details.SetBool(kItemsNewItemsVisibleKey, m_newItemsVisible);
    details.SetBool(kItemsIsSplitKey, IsSplitEnabled());
    const double ratio = GetSplitRatio();
    details.SetBinary(kItemsSplitPosKey, &ratio, sizeof ratio);
    details.SetBool(kItemsAlwaysOnTopKey, IsAlwaysOnTop());
    if (m_list)
    {
        std::wstring column;
        bool ascending = true;
        m_list->GetSortColumn(column, ascending);
        details.SetString(kItemsSortOrderKey, column);
        details.SetBool(kItemsSortAscendKey, ascending);
    }
    details.SetInt32(kItemsSelectedTabKey, m_tabs ? std::max(0, m_tabs->currentIndex()) : 0);
    details.RemoveChild(kItemsBranchStatesKey);
    auto branches = std::make_unique<CPersistableDetails>(kItemsBranchStatesKey);
    if (IInstrumentFilterPane* tree = GetFilterTree())
        for (const auto& [name, expanded] : tree->GetBranchStates())
            branches->SetBool(name, expanded);
    details.AddChild(std::move(branches));
}

void CFilteredItemsDlg_Base::RestorePosition()
{
    CWorkspaceManager::Instance().RestoreWindowPosition(*this, std::wstring(), nullptr, 0);
    if (m_kept)
        LoadFilterTreeState(*m_kept);
    ApplyFilterTreeState();
    RestoreFilterSelection();
    ApplyFilter(true);
    if (IInstrumentFilterPane* tree = GetFilterTree())
        tree->ApplyBranchStates(m_branchStates);
}
