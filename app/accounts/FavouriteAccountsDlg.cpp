#include "app/accounts/FavouriteAccountsDlg.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "app/accounts/CompanyTraderSelectionUI.h"
#include "packages/AliasBundle.h"
#include "packages/UserRecord.h"
#include "platform/gui/QtText.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionHandle.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/lists/ComboListUtilities.h"

namespace
{
constexpr const wchar_t* kNoneText = L"<None>";
constexpr const wchar_t* kEditText = L"<Edit...>";

// The account of the id with a name, or null.
const TrAcc::CAccountEntry* FindAccount(const TrAcc::CCompanyAccounts* accounts, int32_t id)
{
    if (!accounts)
        return nullptr;
    const auto found = accounts->GetAccounts().find(TrAcc::CAccountEntry(CAccountId(id), L""));
    return found == accounts->GetAccounts().end() ? nullptr : &*found;
}

int32_t ItemId(const QComboBox& combo, int index)
{
    return combo.itemData(index).value<int32_t>();
}

int32_t RowId(const QListWidget& list, int row)
{
    return list.item(row)->data(Qt::UserRole).value<int32_t>();
}

void AddRow(QListWidget& list, const std::wstring& text, int32_t id)
{
    auto* item = new QListWidgetItem(gui::ToQString(text));
    item->setData(Qt::UserRole, QVariant::fromValue<int32_t>(id));
    list.addItem(item);
}
}

// The favourite accounts dialog.

CFavouriteAccountsDlg::CFavouriteAccountsDlg(CAccountsHandle accounts, const CFavouriteTradingAccounts& favourites,
                                             QWidget* parent, const CClientTradingDB& database)
    : gui::CDialog(kTemplate, parent), m_accounts(std::move(accounts)), m_favourites(favourites),
      m_database(database)
{
}

QListWidget* CFavouriteAccountsDlg::List(int id) const
{
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}

bool CFavouriteAccountsDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    const CAliasBundle* bundle = m_database.FindAliasBundle(kAliasBundle);
    SetWindowText(L"Select " + (bundle ? bundle->GetAlias(kTradingAccountField) : std::wstring(L"Trading Account")));
    for (const int id : {kAvailableList, kFavouritesList})
        if (QListWidget* list = List(id))
        {
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
        }
    FillAvailable();
    FillFavourites();
    UpdateButtons();
    return true;
}

void CFavouriteAccountsDlg::FillAvailable()
{
    QListWidget* list = List(kAvailableList);
    if (!list)
        return;
    list->clear();
    const TrAcc::CCompanyAccounts* accounts = m_accounts.Get();
    if (!accounts)
        return;
    const std::vector<int32_t>& ids = m_favourites.GetIds();
    for (const TrAcc::CAccountEntry& account : accounts->GetAccounts())
        if (std::find(ids.begin(), ids.end(), account.accountId.Get()) == ids.end())
            AddRow(*list, account.name, account.accountId.Get());
}

void CFavouriteAccountsDlg::FillFavourites()
{
    QListWidget* list = List(kFavouritesList);
    if (!list)
        return;
    list->clear();
    const TrAcc::CCompanyAccounts* accounts = m_accounts.Get();
    std::vector<int32_t> gone;
    for (const int32_t id : m_favourites.GetIds())
    {
        const TrAcc::CAccountEntry* account = FindAccount(accounts, id);
        if (account && !account->name.empty())
            AddRow(*list, account->name, id);
        else if (id == kNoAccountItem)
            AddRow(*list, kNoneText, id);
        else
            gone.push_back(id);
    }
    // Accounts that left the company (or lost their name) leave the list;
    // ids of 0 and below stay.
    for (const int32_t id : gone)
        m_favourites.Remove(id);
}

void CFavouriteAccountsDlg::UpdateButtons()
{
    QListWidget* available = List(kAvailableList);
    QListWidget* favourites = List(kFavouritesList);
    if (!available || !favourites)
        return;
    std::vector<int> selected;
    GetListBoxSelection(*favourites, selected);
    const bool noneSelected = std::any_of(selected.begin(), selected.end(),
                                          [&](int row) { return RowId(*favourites, row) == kNoAccountItem; });
    const bool one = selected.size() == 1;
    const auto enable = [this](int id, bool on) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(on);
    };
    enable(kAddButton, GetListBoxSelectedCount(*available) > 0);
    enable(kRemoveButton, !selected.empty() && !noneSelected);
    enable(kUpButton, one && selected.front() > 0);
    enable(kDownButton, one && selected.front() < favourites->count() - 1);
}

void CFavouriteAccountsDlg::AddSelected()
{
    QListWidget* available = List(kAvailableList);
    std::vector<int> selected;
    if (!available || !GetListBoxSelection(*available, selected))
        return;
    for (const int row : selected)
        m_favourites.Add(RowId(*available, row));
    FillAvailable();
    FillFavourites();
    UpdateButtons();
}

void CFavouriteAccountsDlg::RemoveSelected()
{
    QListWidget* favourites = List(kFavouritesList);
    std::vector<int> selected;
    if (!favourites || !GetListBoxSelection(*favourites, selected))
        return;
    for (const int row : selected)
        m_favourites.Remove(RowId(*favourites, row));
    FillAvailable();
    FillFavourites();
    UpdateButtons();
}

void CFavouriteAccountsDlg::MoveSelected(bool up)
{
    QListWidget* favourites = List(kFavouritesList);
    std::vector<int> selected;
    if (!favourites || !GetListBoxSelection(*favourites, selected) || selected.size() != 1)
        return;
    const QString text = favourites->item(selected.front())->text();
    const int32_t id = RowId(*favourites, selected.front());
    if (!(up ? m_favourites.MoveUp(id) : m_favourites.MoveDown(id)))
        return;
    FillFavourites();
    const auto found = favourites->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty())
    {
        favourites->setCurrentItem(found.front());
        found.front()->setSelected(true);
    }
    UpdateButtons();
}

bool CFavouriteAccountsDlg::OnCommand(int id, int code)
{
    switch (id)
    {
    case kAddButton:
        if (code != gui::BN_CLICKED)
            return false;
        AddSelected();
        return true;
    case kRemoveButton:
        if (code != gui::BN_CLICKED)
            return false;
        RemoveSelected();
        return true;
    case kUpButton:
    case kDownButton:
        if (code != gui::BN_CLICKED)
            return false;
        MoveSelected(id == kUpButton);
        return true;
    case kAvailableList:
    case kFavouritesList:
        if (code == gui::LBN_DBLCLK)
        {
            if (id == kAvailableList)
                AddSelected();
            else
                RemoveSelected();
        }
        else if (code == gui::LBN_SELCHANGE)
            UpdateButtons();
        else
            return false;
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

// Account combos.

bool FillFavouriteAccountCombo(QComboBox& combo, const TrAcc::CCompanyAccounts* accounts,
                               const CFavouriteTradingAccounts& favourites, int32_t selectedId)
{
    combo.clear();
    bool haveNone = false;
    int current = -1;
    for (const int32_t id : favourites.GetIds())
    {
        const TrAcc::CAccountEntry* account = FindAccount(accounts, id);
        std::wstring text;
        if (account && !account->name.empty())
            text = account->name;
        else if (id == kNoAccountItem)
        {
            text = kNoneText;
            haveNone = true;
        }
        else
            continue;
        combo.addItem(gui::ToQString(text), QVariant::fromValue<int32_t>(id));
        if (id == selectedId && current < 0)
            current = combo.count() - 1;
    }
    if (!haveNone)
        combo.addItem(gui::ToQString(kNoneText), QVariant::fromValue<int32_t>(kNoAccountItem));
    if (combo.findData(QVariant::fromValue<int32_t>(kEditAccountsItem)) < 0)
        combo.addItem(gui::ToQString(kEditText), QVariant::fromValue<int32_t>(kEditAccountsItem));
    if (current < 0)
    {
        const TrAcc::CAccountEntry* selected = FindAccount(accounts, selectedId);
        if (selected)
        {
            const QString name = gui::ToQString(selected->name);
            current = combo.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (current < 0)
            {
                combo.insertItem(0, name, QVariant::fromValue<int32_t>(selectedId));
                current = 0;
            }
        }
        else
            current = 0;
    }
    combo.setCurrentIndex(current);
    return combo.count() > 2;
}

int32_t SelectAccountFromCombo(QComboBox& combo, CFavouriteTradingAccounts& favourites,
                               const CFavouriteAccountsDlg::CAccountsHandle& accounts,
                               const CClientTradingDB& database, Zentry::ServerConnection::COrdoSession* session)
{
    const int current = combo.currentIndex();
    if (current < 0)
        return 0;
    const int32_t id = ItemId(combo, current);
    if (id != kEditAccountsItem)
        return id;
    CFavouriteAccountsDlg dialog(accounts, favourites, combo.window(), database);
    const Zentry::ServerConnection::COrdoSessionHandle alive(session);
    std::unique_ptr<CWndOrdoNotifier> closer;
    if (session)
        closer = std::make_unique<CWndOrdoNotifier>(session->GetCollection(), session->GetConnectorId().Get(), &dialog);
    if (dialog.DoModal() == gui::IDOK && (!session || alive))
    {
        favourites.Assign(dialog.GetFavourites());
        // -2 names no account: the first item becomes current.
        FillFavouriteAccountCombo(combo, accounts.Get(), favourites, -2);
        return combo.currentIndex() < 0 ? 0 : ItemId(combo, combo.currentIndex());
    }
    combo.setCurrentIndex(combo.findData(QVariant::fromValue<int32_t>(kNoAccountItem)));
    return 0;
}

namespace
{
bool IsBrokerOrAdministrator(const CClientTradingDB& database)
{
    const uint8_t type = database.GetOwnUserRecord().GetUserType();
    return type == 1 || type == 5;
}
}

CFavouriteAccountsDlg::CAccountsHandle HoldCompanyTradingAccounts(const CCompanyTraderSelectionUI* selection,
                                                                  const CClientTradingDB& database)
{
    int32_t company = database.GetOwnUserRecord().GetCompanyId();
    if (IsBrokerOrAdministrator(database))
        company = selection ? selection->GetSelection().CompanyId() : 0;
    if (company <= 0 && company != -10 && company != -11)
        return {};
    return database.HoldCompanyAccounts(company);
}

const TrAcc::CCompanyAccounts* GetCompanyTradingAccounts(const CCompanyTraderSelectionUI* selection,
                                                         const CClientTradingDB& database)
{
    return HoldCompanyTradingAccounts(selection, database).Get();
}

bool FillTradingAccountCombo(const CCompanyTraderSelectionUI* selection, const CClientTradingDB& database,
                             QComboBox& combo, const CFavouriteTradingAccounts& favourites, int32_t selectedId)
{
    const TrAcc::CCompanyAccounts* accounts = GetCompanyTradingAccounts(selection, database);
    if (IsBrokerOrAdministrator(database))
        return FillAccountCombo(combo, CAccountId(selectedId), accounts ? &accounts->GetAccounts() : nullptr);
    return FillFavouriteAccountCombo(combo, accounts, favourites, selectedId);
}
