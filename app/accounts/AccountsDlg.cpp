#include "app/accounts/AccountsDlg.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTypeRegistrar.h"
#include "app/shell/ModuleServices.h"
#include "app/accounts/VRXAccountsDlg.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/Resources.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "settings/WorkbookAccountMapMngr.h"
#include "settings/WorkspaceServices.h"

namespace Accounts
{
namespace
{
bool IsKeptInToolsPopup(uint32_t id)
{
    return id == 0 || id == CAccountsDlg::kPropertiesId || id == CAccountsDlg::kClearWorkbookMapId ||
           id == CAccountsDlg::kUpstreamId;
}

void SetGrayed(platform::Menu& menu, uint32_t id, bool grayed)
{
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        platform::MenuItem& item = menu.GetItem(i);
        if (item.id == id)
            item.grayed = grayed;
        else if (item.submenu)
            SetGrayed(*item.submenu, id, grayed);
    }
}

// Replaces the actions of a Qt menu by the items of a menu.
void FillQMenu(QMenu& target, const platform::Menu& menu)
{
    target.clear();
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        const platform::MenuItem& item = menu.GetItem(i);
        if (item.IsSeparator())
        {
            target.addSeparator();
            continue;
        }
        QAction* action = target.addAction(QString::fromStdWString(item.text));
        gui::SetCommandOf(action, item.id);
        action->setEnabled(!item.grayed);
        if (item.checked)
        {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

// The items of a Qt menu as a menu.
platform::Menu MenuOf(const QMenu& source)
{
    platform::Menu menu;
    for (const QAction* action : source.actions())
    {
        platform::MenuItem item;
        if (!action->isSeparator())
        {
            item.id = gui::CommandOf(action);
            item.text = action->text().toStdWString();
            item.grayed = !action->isEnabled();
            item.checked = action->isChecked();
        }
        menu.AppendItem(std::move(item));
    }
    return menu;
}
}

CAccountsDlg::CAccountsDlg(CMwiMarshaller* marshaller, CAccountTypeRegistrar& registrar, CAccountList& accounts,
                           std::wstring registryKey, std::wstring configurationFolder,
                           CWorkbookAccountMapMngr* workbookAccounts)
    : CZentryCtrlTabSupport<Layout::CLayoutDialog>(marshaller, kTemplateId, nullptr),
      CMwiTopLevelPopup(marshaller, this), m_marshaller(marshaller), m_registrar(registrar), m_accounts(accounts),
      m_registryKey(std::move(registryKey)), m_configurationFolder(std::move(configurationFolder)),
      m_workbookAccounts(workbookAccounts)
{
}

CAccountsDlg::~CAccountsDlg()
{
    m_upstreamWindows.clear();
    if (IsWindowCreated())
        DestroyWindow();
}

void CAccountsDlg::ShowWindow()
{
    if (!IsWindowCreated() && !Create(nullptr))
        return;
    if (isMinimized())
        showNormal();
    show();
    ForceForegroundWindow(this);
}

Layout::CObjectPtr CAccountsDlg::CreateLayout()
{
    auto control = [this](int id) { return Layout::MakeControl(gui::WindowOf(GetDlgItem(id))); };
    auto buttons = Layout::AddHorizontal(0, 1, 0);
    buttons->Add(control(kNewId))
        ->Add(control(kDeleteId))
        ->Add(control(kPropertiesId))
        ->Add(control(kConnectId))
        ->Add(Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f), Layout::CConstraint(0, -1, 0.0f)))
        ->Add(control(gui::IDOK));
    auto root = Layout::AddVertical(0, 1, 0);
    root->Add(Layout::MakeControl(gui::WindowOf(&m_list), Layout::CConstraint(50, -1, 1.0f),
                                  Layout::CConstraint(50, -1, 1.0f)))
        ->Add(buttons)
        ->Add(Layout::MakePadding(Layout::CConstraint(0, -1, 0.0f), Layout::CConstraint(3, 3, 0.0f)));
    return root;
}

void CAccountsDlg::BuildMenuBar()
{
    std::unique_ptr<QMenu> resource(gui::CreateMenuFromResource(kMenuBarId));
    if (!resource)
        return;
    m_menuBar = new QMenuBar(this);
    int index = 0;
    for (QAction* action : resource->actions())
    {
        QMenu* popup = action->menu();
        if (!popup)
            continue;
        QMenu* mine = m_menuBar->addMenu(action->text());
        for (QAction* item : popup->actions())
        {
            if (item->isSeparator())
                mine->addSeparator();
            else
                gui::SetCommandOf(mine->addAction(item->text()), gui::CommandOf(item));
        }
        QObject::connect(mine, &QMenu::aboutToShow, this, [this, index] { UpdateMenuBarPopup(index); });
        QObject::connect(mine, &QMenu::triggered, this, [this](QAction* chosen) {
            if (const uint32_t command = gui::CommandOf(chosen))
                RunCommand(static_cast<int>(command));
        });
        ++index;
    }
    m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
}

bool CAccountsDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    AddUpstreamWindows();
    BuildMenuBar();
    SetMargins(0, m_menuBar ? m_menuBar->sizeHint().height() : 0, 0, 0);
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnInitDialog();
    SetPopupWindow(this);
    const QIcon icon = gui::LoadIconResource(kIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    m_list.setHeaderHidden(false);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_list, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { OnContextMenu(m_list.viewport()->mapToGlobal(at)); });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OnProperties(); });
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header->code == gui::LVN_ITEMCHANGED)
            UpdateButtons();
    });
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, kPersistName);
    Refresh();
    return true;
}

void CAccountsDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::changeEvent(event);
    if (m_menuBar && event->type() == QEvent::FontChange)
        m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
}

void CAccountsDlg::Refresh()
{
    if (!IsWindowCreated() || !GetDlgItem(kListId))
        return;
    CAccount* selected = nullptr;
    GetSelectedAccount(selected);
    m_list.DeleteAllItems();
    m_list.DeleteAllColumns();
    for (const auto& [key, account] : m_accounts.GetAccountMap())
    {
        (void)key;
        account->FillProperties(m_rows);
    }
    if (selected)
    {
        const int row = m_list.FindItemByData(reinterpret_cast<intptr_t>(selected));
        if (row >= 0)
            m_list.SelectItem(row);
    }
    UpdateButtons();
}

int CAccountsDlg::GetSelectedAccount(CAccount*& account) const
{
    const int row = IsWindowCreated() ? m_list.GetNextItem(-1, gui::LVNI_SELECTED) : -1;
    account = m_rows.GetAccount(row);
    return account ? row : -1;
}

void CAccountsDlg::UpdateButtons()
{
    if (!IsWindowCreated())
        return;
    CAccount* selected = nullptr;
    GetSelectedAccount(selected);
    if (QWidget* remove = GetDlgItem(kDeleteId))
        remove->setEnabled(selected && !selected->HasSession());
    if (QWidget* properties = GetDlgItem(kPropertiesId))
        properties->setEnabled(selected != nullptr);
    if (QWidget* connect = GetDlgItem(kConnectId))
    {
        connect->setEnabled(selected != nullptr);
        gui::SetWindowTextOf(connect, selected && selected->HasSession() ? L"&Disconnect" : L"&Connect");
    }
}

std::unique_ptr<platform::Menu> CAccountsDlg::BuildContextMenu()
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    std::unique_ptr<platform::Menu> resource = menus ? menus->LoadMenu(kContextMenuId) : nullptr;
    if (!resource)
        return nullptr;
    CAccount* selected = nullptr;
    const int row = GetSelectedAccount(selected);
    const int index = selected ? 1 : 0;
    if (index >= resource->GetItemCount() || !resource->GetItem(index).submenu)
        return nullptr;
    std::unique_ptr<platform::Menu> popup = std::move(resource->GetItem(index).submenu);
    if (selected)
    {
        const bool session = selected->HasSession();
        SetGrayed(*popup, kConnectId, session);
        SetGrayed(*popup, kDeleteId, session);
        SetGrayed(*popup, kDisconnectId, !session);
        SetGrayed(*popup, kReconnectId, !session);
        SetGrayed(*popup, kUpstreamId, !selected->HasDatabaseFlag4());
        (void)row;
        selected->AddMenuItems(*popup);
    }
    return popup;
}

void CAccountsDlg::OnContextMenu(const QPoint& at)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    std::unique_ptr<platform::Menu> popup = BuildContextMenu();
    if (!menus || !popup)
        return;
    const int command = menus->TrackPopupMenu(*popup, platform::TPM_RETURNCMD, at.x(), at.y(), gui::WindowOf(this),
                                              nullptr);
    if (command != 0)
        RunCommand(command);
}

void CAccountsDlg::OnInitMenuPopup(QMenu* popup)
{
    if (!m_menuBar)
        return;
    const QList<QAction*> menus = m_menuBar->actions();
    for (int index = 0; index < menus.size(); ++index)
        if (menus[index]->menu() == popup)
            UpdateMenuBarPopup(index);
}

void CAccountsDlg::UpdateMenuBarPopup(int index)
{
    if (!m_menuBar || index < 0 || index >= m_menuBar->actions().size())
        return;
    QMenu* popup = m_menuBar->actions()[index]->menu();
    if (!popup)
        return;
    CAccount* selected = nullptr;
    GetSelectedAccount(selected);
    const bool session = selected && selected->HasSession();
    if (index == 1)
    {
        for (QAction* action : popup->actions())
        {
            const uint32_t id = gui::CommandOf(action);
            if (id == kConnectId || id == kDeleteId)
                action->setEnabled(selected && !session);
            else if (id == kDisconnectId || id == kReconnectId)
                action->setEnabled(session);
        }
    }
    else if (index == 2)
    {
        platform::Menu menu = MenuOf(*popup);
        for (int i = menu.GetItemCount() - 1; i >= 0; --i)
            if (!IsKeptInToolsPopup(menu.GetItem(i).id))
                menu.RemoveItem(i);
        for (int i = 0; i < menu.GetItemCount(); ++i)
        {
            platform::MenuItem& item = menu.GetItem(i);
            if (item.id == kClearWorkbookMapId)
                item.grayed = false;
            else if (item.id == kUpstreamId)
                item.grayed = !(selected && selected->HasDatabaseFlag4());
            else if (item.id == kPropertiesId)
                item.grayed = selected == nullptr;
        }
        if (selected)
            selected->AddMenuItems(menu);
        FillQMenu(*popup, menu);
    }
}

bool CAccountsDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED || id == gui::IDOK || id == gui::IDCANCEL)
        return CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnCommand(id, code);
    RunCommand(id);
    return true;
}

void CAccountsDlg::RunCommand(int id)
{
    switch (id)
    {
    case kNewId:
        OnNew();
        break;
    case kDeleteId:
        OnDelete();
        break;
    case kPropertiesId:
        OnProperties();
        break;
    case kConnectId:
    case kDisconnectId:
        OnConnect();
        break;
    case kReconnectId:
        OnConnect();
        OnConnect();
        break;
    case kUpstreamId:
        OnUpstreamAccounts();
        break;
    case gui::IDOK:
        OnOK();
        break;
    case kClearWorkbookMapId:
        if (m_workbookAccounts)
            m_workbookAccounts->ClearAll();
        break;
    default:
    {
        CAccount* selected = nullptr;
        const int row = GetSelectedAccount(selected);
        if (selected)
            selected->OnCommand(static_cast<uint32_t>(id), m_rows, row);
        break;
    }
    }
}

void CAccountsDlg::SaveAccounts()
{
    m_accounts.Save(m_registryKey, m_configurationFolder, static_cast<QWidget*>(this));
}

void CAccountsDlg::OnNew()
{
    std::unique_ptr<CAccount> account = m_registrar.CreateAccount(static_cast<QWidget*>(this));
    if (!account)
        return;
    m_accounts.Insert(std::move(account));
    AddUpstreamWindows();
    SaveAccounts();
    Refresh();
}

void CAccountsDlg::OnDelete()
{
    CAccount* selected = nullptr;
    GetSelectedAccount(selected);
    if (!selected || selected->HasSession())
        return;
    m_upstreamWindows.erase(selected->key);
    m_accounts.Remove(selected->key);
    SaveAccounts();
    Refresh();
}

void CAccountsDlg::AddUpstreamWindows()
{
    Zentry::ServerConnection::COrdoCollection* sessions = nullptr;
    try
    {
        CModuleServices& services = CModuleServices::Instance();
        if (services.clientCore)
            sessions = &services.GetSessionCollection();
    }
    catch (const std::logic_error&)
    {
    }
    if (!sessions)
        return;
    for (CAccount* account : m_accounts.GetAccounts())
        if (!m_upstreamWindows.contains(account->key))
            m_upstreamWindows.emplace(account->key, std::make_unique<CVRXAccountsDlg>(*sessions, account->key,
                                                                                     m_registrar.GetUserInterface()));
}

CVRXAccountsDlg* CAccountsDlg::FindUpstreamWindow(int32_t accountKey) const
{
    const auto found = m_upstreamWindows.find(accountKey);
    return found == m_upstreamWindows.end() ? nullptr : found->second.get();
}

void CAccountsDlg::OnUpstreamAccounts()
{
    CAccount* selected = nullptr;
    GetSelectedAccount(selected);
    if (CVRXAccountsDlg* upstream = selected ? FindUpstreamWindow(selected->key) : nullptr)
        upstream->Show(selected->GetName());
}

void CAccountsDlg::OnProperties()
{
    CAccount* selected = nullptr;
    GetSelectedAccount(selected);
    if (selected && selected->Edit(static_cast<QWidget*>(this)))
    {
        SaveAccounts();
        Refresh();
    }
}

void CAccountsDlg::OnConnect()
{
    CAccount* selected = nullptr;
    GetSelectedAccount(selected);
    if (!selected)
        return;
    if (selected->HasSession())
        selected->Disconnect();
    else
    {
        if (!selected->Connect(static_cast<QWidget*>(this), true))
            return;
        if (auto* favourites = dynamic_cast<IFavouritesAccount*>(selected))
            GetFavouriteSelection(*favourites);
    }
    Refresh();
    activateWindow();
}

void CAccountsDlg::OnOK()
{
    DestroyWindow();
}

void CAccountsDlg::OnCancel()
{
    OnOK();
}

void CAccountsDlg::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, kPersistName);
    }
    setWindowIcon(QIcon());
    // The window's controls go with it; a later window makes its own. The
    // list stays, without its id, so that the later window puts it in place
    // of its own list control rather than under it.
    for (QObject* child : children())
    {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        gui::SetDlgCtrlID(widget, 0);
        if (widget == &m_list)
            continue;
        widget->hide();
        widget->deleteLater();
    }
    m_menuBar = nullptr;
}
}
