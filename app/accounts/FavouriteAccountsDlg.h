#pragma once
// The trading-account choice of the entry dialogs. A trader's account combo
// offers the favourite trading accounts, then "<None>" and "<Edit...>";
// "<Edit...>" opens the favourite accounts dialog, where the user picks which
// of the company's accounts are favourites and in which order. Brokers and
// administrators get every account of the company they act for.

#include <cstdint>

#include "packages/CompanyAccounts.h"
#include "platform/gui/Dialog.h"
#include "settings/FavouriteTradingAccounts.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class QComboBox;
class QListWidget;
class CCompanyTraderSelectionUI;

class CFavouriteAccountsDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplate = 247;
    static constexpr int kAvailableList = 1760;
    static constexpr int kFavouritesList = 1491;
    static constexpr int kAddButton = 32772;
    static constexpr int kRemoveButton = 32771;
    static constexpr int kUpButton = 32773;
    static constexpr int kDownButton = 32774;
    // The alias bundle and the field whose alias names trading accounts.
    static constexpr int32_t kAliasBundle = -2;
    static constexpr int32_t kTradingAccountField = 71;

    using CAccountsHandle = CClientTradingDB::CCompanyAccountsHandle;

    // The company's accounts (an empty handle: none), read afresh at every
    // fill, since an accounts update from the server replaces them while the
    // dialog is open; the edits go to a copy of the favourites.
    CFavouriteAccountsDlg(CAccountsHandle accounts, const CFavouriteTradingAccounts& favourites, QWidget* parent,
                          const CClientTradingDB& database);

    // The edited list, for the caller after OK.
    const CFavouriteTradingAccounts& GetFavourites() const noexcept { return m_favourites; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillAvailable();
    void FillFavourites();
    void UpdateButtons();
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(bool up);
    QListWidget* List(int id) const;

    CAccountsHandle m_accounts;
    CFavouriteTradingAccounts m_favourites;
    const CClientTradingDB& m_database;
};

// Item data of account combos besides account ids.
inline constexpr int32_t kNoAccountItem = 0;
inline constexpr int32_t kEditAccountsItem = -1;

// The favourites found among the accounts, "<None>" and "<Edit...>"; the
// selected account is made current, added at the top when it is an account
// of the company but no favourite, and the first item is current otherwise.
// True when the combo holds an account besides those two.
bool FillFavouriteAccountCombo(QComboBox& combo, const TrAcc::CCompanyAccounts* accounts,
                               const CFavouriteTradingAccounts& favourites, int32_t selectedId);
// The account chosen in the combo, or 0. "<Edit...>" runs the favourite
// accounts dialog over the combo's window: OK takes its list over and
// refills the combo with its first item current, from the accounts as they
// are then; Cancel makes "<None>" current. Given the session the accounts
// and the database are of, the dialog closes with that session, and a
// session gone meanwhile counts as Cancel: neither its accounts nor the
// favourites are touched again.
int32_t SelectAccountFromCombo(QComboBox& combo, CFavouriteTradingAccounts& favourites,
                               const CFavouriteAccountsDlg::CAccountsHandle& accounts,
                               const CClientTradingDB& database,
                               Zentry::ServerConnection::COrdoSession* session = nullptr);
// The accounts of the company the user acts for: the chosen company for a
// broker or administrator, else the user's own; null without one.
const TrAcc::CCompanyAccounts* GetCompanyTradingAccounts(const CCompanyTraderSelectionUI* selection,
                                                         const CClientTradingDB& database);
// The same as a handle, for a caller that keeps it across a dialog (an empty
// handle without a company).
CFavouriteAccountsDlg::CAccountsHandle HoldCompanyTradingAccounts(const CCompanyTraderSelectionUI* selection,
                                                                  const CClientTradingDB& database);
// Every account of that company for a broker or administrator, else the
// favourites' combo.
bool FillTradingAccountCombo(const CCompanyTraderSelectionUI* selection, const CClientTradingDB& database,
                             QComboBox& combo, const CFavouriteTradingAccounts& favourites, int32_t selectedId);
