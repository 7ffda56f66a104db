#include "app/accounts/VRXAccountsDlg.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/gui/ListCtrl.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/WorkspaceServices.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/WndOrdoNotifier.h"

namespace Accounts
{
namespace
{
constexpr const wchar_t* kServerColumn = L"Foreign Server";
constexpr int kServerWidth = 100;
constexpr const wchar_t* kStatusColumn = L"Status";
constexpr int kStatusWidth = 120;

bool IsUpstreamCommand(uint32_t command)
{
    switch (command)
    {
    case CVRXAccountsModel::kConnect:
    case CVRXAccountsModel::kDisconnect:
    case CVRXAccountsModel::kReconnect:
    case CVRXAccountsModel::kChangePassword:
    case CVRXAccountsModel::kAddUpstreamAccount: return true;
    default: return false;
    }
}
}

CVRXAccountsDlg::CVRXAccountsDlg(Zentry::ServerConnection::COrdoCollection& sessions, int32_t accountKey,
                                 IAccountUserInterface* userInterface)
    : gui::CDialog(kTemplate, nullptr), m_sessions(sessions), m_accountKey(accountKey),
      m_userInterface(userInterface), m_access(this)
{
}

CVRXAccountsDlg::~CVRXAccountsDlg()
{
    if (IsWindowCreated())
        DestroyWindow();
}

std::wstring CVRXAccountsDlg::GetPersistName() const { return L"VRXAccountDlg: " + m_accountName; }

bool CVRXAccountsDlg::Show(const std::wstring& accountName)
{
    m_accountName = accountName;
    if (!IsWindowCreated())
    {
        Zentry::ServerConnection::COrdoSession* session = m_sessions.FindSession(CSessionLocator(m_accountKey));
        if (!session)
            return false;
        m_session = session;
        m_model.reset();
        m_upstream = std::make_unique<CSessionUpstreamAccounts>(*session);
        m_model = std::make_unique<CVRXAccountsModel>(*m_upstream, m_userInterface);
        m_model->SetAccountName(accountName);
        if (!Create(nullptr))
        {
            m_session = nullptr;
            return false;
        }
        m_notifier = std::make_unique<CWndOrdoNotifier>(m_sessions, m_accountKey, this);
    }
    m_model->SetAccountName(accountName);
    SetWindowText(m_model->GetTitle());
    m_sessions.Subscribe(this);
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    Refresh();
    return true;
}

void CVRXAccountsDlg::Refresh()
{
    if (!m_list || !m_model)
        return;
    m_model->Refresh();
    // Emptying the list changes no selection of the model.
    m_showingRows = true;
    m_list->DeleteAllItems();
    m_list->DeleteAllColumns();
    m_showingRows = false;
    ShowRows();
}

bool CVRXAccountsDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    setWindowIcon(gui::LoadIconResource(kIcon));
    m_list = new CKXListCtrl(this);
    if (SubclassDlgItem(kList, *m_list))
    {
        m_list->SetExtendedStyle(m_list->GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(m_list, &QWidget::customContextMenuRequested, this,
                         [this](const QPoint& at) { OnContextMenu(m_list->viewport()->mapToGlobal(at)); });
        QObject::connect(m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
            if (header && header->code == gui::LVN_ITEMCHANGED)
                OnSelectionChanged();
        });
    }
    else
    {
        delete m_list;
        m_list = nullptr;
    }
    AddMenuBar();
    Refresh();
    RestorePosition();
    return true;
}

void CVRXAccountsDlg::AddMenuBar()
{
    auto package = platform::GetResourcePackage();
    const platform::MenuItemResource* root = package ? package->FindMenu(kMenuBar) : nullptr;
    if (!root)
        return;
    m_menuBar = new QMenuBar(this);
    for (const platform::MenuItemResource& item : root->children)
    {
        if (!item.popup)
            continue;
        QMenu* popup = gui::CreateMenuFromResource(item, m_menuBar);
        popup->setTitle(gui::ToQString(item.text));
        m_menuBar->addMenu(popup);
        QObject::connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnInitMenuPopup(popup); });
        QObject::connect(popup, &QMenu::triggered, this, [this](QAction* action) {
            if (const uint32_t command = gui::CommandOf(action))
                SendCommand(static_cast<int>(command), gui::BN_CLICKED);
        });
    }
    // The bar sits above the template's controls.
    const int height = m_menuBar->sizeHint().height();
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != m_menuBar && !widget->isWindow())
            widget->move(widget->x(), widget->y() + height);
    m_menuBar->setGeometry(0, 0, width(), height);
    if (HasSizingFrame())
        resize(width(), this->height() + height);
    else
        setFixedSize(width(), this->height() + height);
}

void CVRXAccountsDlg::ShowRows()
{
    if (!m_list || !m_model)
        return;
    m_showingRows = true;
    const std::vector<CVRXAccountsModel::CRow>& rows = m_model->GetRows();
    // The model lists new rows at the top and rewrites the others: row i of
    // the list becomes row i of the model, inserted when the list holds
    // another account there.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int row = static_cast<int>(i);
        const CVRXAccountsModel::CRow& wanted = rows[i];
        if (row >= m_list->GetItemCount() || m_list->GetItemData(row) != static_cast<intptr_t>(wanted.rawId))
            m_list->InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, row, wanted.server, 0, 0, -1,
                               static_cast<intptr_t>(wanted.rawId), kServerColumn, gui::LVCFMT_LEFT, kServerWidth);
        else
            m_list->SetItemInColumn(row, gui::LVIF_TEXT, wanted.server, -1, 0, 0, 0, kServerColumn, gui::LVCFMT_LEFT,
                                    kServerWidth);
        m_list->SetItemInColumn(row, gui::LVIF_TEXT, wanted.status, -1, 0, 0, 0, kStatusColumn, gui::LVCFMT_LEFT,
                                kStatusWidth);
    }
    while (m_list->GetItemCount() > static_cast<int>(rows.size()))
        m_list->DeleteItem(m_list->GetItemCount() - 1);
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetItemState(row, row == m_model->GetSelected() ? gui::LVIS_SELECTED : 0, gui::LVIS_SELECTED);
    m_showingRows = false;
    UpdateConnectButton();
}

void CVRXAccountsDlg::UpdateConnectButton()
{
    QWidget* button = GetDlgItem(static_cast<int>(CVRXAccountsModel::kConnect));
    if (!button || !m_model)
        return;
    const CVRXAccountsModel::CButton state = m_model->GetConnectButton();
    button->setEnabled(state.enabled);
    gui::SetWindowTextOf(button, state.text);
}

void CVRXAccountsDlg::OnSelectionChanged()
{
    if (m_showingRows || !m_list || !m_model)
        return;
    m_model->Select(m_list->GetNextItem(-1, gui::LVNI_SELECTED));
    UpdateConnectButton();
}

bool CVRXAccountsDlg::OnServerInterestFields(Zentry::ServerConnection::COrdoSession& session,
                                             const CServerInterestFields& record)
{
    // Every session's records pass the collection: only this account's
    // session speaks for its upstream accounts.
    if (!m_model || !m_session || &session != m_session)
        return false;
    if (!m_model->OnServerInterestFields(record))
        return false;
    ShowRows();
    return true;
}

QMenu* CVRXAccountsDlg::MakeContextMenu()
{
    if (!m_model || !IsWindowCreated())
        return nullptr;
    auto package = platform::GetResourcePackage();
    const platform::MenuItemResource* root = package ? package->FindMenu(kContextMenu) : nullptr;
    const size_t index = static_cast<size_t>(m_model->GetContextPopup());
    if (!root || index >= root->children.size() || !root->children[index].popup)
        return nullptr;
    QMenu* menu = gui::CreateMenuFromResource(root->children[index], this);
    OnInitMenuPopup(menu);
    return menu;
}

void CVRXAccountsDlg::OnContextMenu(const QPoint& at)
{
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    if (!menu)
        return;
    const QAction* chosen = gui::ExecPopupMenu(*menu, at);
    const uint32_t command = gui::CommandOf(chosen);
    menu.reset();
    if (command != 0)
        SendCommand(static_cast<int>(command), gui::BN_CLICKED);
}

void CVRXAccountsDlg::OnInitMenuPopup(QMenu* popup)
{
    if (!popup || !m_model)
        return;
    for (QAction* action : popup->actions())
        if (const uint32_t command = gui::CommandOf(action); IsUpstreamCommand(command))
            action->setEnabled(m_model->IsCommandEnabled(command));
}

bool CVRXAccountsDlg::OnCommand(int id, int code)
{
    if (id > 0 && IsUpstreamCommand(static_cast<uint32_t>(id)))
    {
        if (code != gui::BN_CLICKED)
            return false;
        RunCommand(static_cast<uint32_t>(id));
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CVRXAccountsDlg::RunCommand(uint32_t command)
{
    if (!m_model || !IsWindowCreated())
        return;
    // The gateway's new record of the account arrives as a subscriber call:
    // the list is not refreshed here.
    m_model->OnCommand(command, static_cast<QWidget*>(this));
}

void CVRXAccountsDlg::OnOK() { DestroyWindow(); }

void CVRXAccountsDlg::OnCancel() { OnOK(); }

void CVRXAccountsDlg::OnDestroy()
{
    // The notifier may be the caller (its session went): it stops listening
    // now and goes with the next window or the object.
    if (m_notifier)
        m_sessions.Unsubscribe(m_notifier.get());
    m_sessions.Unsubscribe(this);
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, std::wstring());
    }
    setWindowIcon(QIcon());
    // The controls go with the window; the next window makes its own. They
    // are deleted once the event that closed the window has been handled.
    const QObjectList controls = children();
    for (QObject* child : controls)
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
        {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    m_list = nullptr;
    m_menuBar = nullptr;
    m_session = nullptr;
}
}
