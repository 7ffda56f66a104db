#pragma once
// The favourites of one logged-in account: the favourite broker of each
// instrument, the company and trader the user last acted for (the company in
// focus), the favourite trader companies and the favourite trading accounts.
// They live in the account's named data, saved with the account record, so
// they follow the account. A selection exists from the end of the account's
// log-in until it disconnects; while an account is not logged in it has
// none, and every user of favourites behaves as if there were none.
//
// The company in focus is kept in the block "CompanyInFocus": the company id
// and the user id, 32-bit little-endian, no version byte.

#include <memory>

#include "settings/FavouriteBroker.h"
#include "settings/FavouriteCompanies.h"
#include "settings/FavouriteTradingAccounts.h"
#include "records/UserId.h"

class IFavouritesAccount;

class CFavouriteSelectionManager
{
public:
    static constexpr const wchar_t* kCompanyInFocusName = L"CompanyInFocus";

    // Reads the four favourites from the account (the results of the loads
    // are not used: what could be read is kept).
    explicit CFavouriteSelectionManager(IFavouritesAccount& account);
    CFavouriteSelectionManager(const CFavouriteSelectionManager&) = delete;
    CFavouriteSelectionManager& operator=(const CFavouriteSelectionManager&) = delete;
    virtual ~CFavouriteSelectionManager() = default;

    // Writes the four favourites into the account's named data: brokers,
    // company in focus, companies, trading accounts.
    void Save(IFavouritesAccount& account) const;

    const CFavouriteBroker& GetBrokers() const noexcept { return m_brokers; }
    CFavouriteBroker& GetBrokers() noexcept { return m_brokers; }
    const CUserId& GetCompanyInFocus() const noexcept { return m_companyInFocus; }
    CUserId& GetCompanyInFocus() noexcept { return m_companyInFocus; }
    const CFavouriteCompanies& GetCompanies() const noexcept { return m_companies; }
    CFavouriteCompanies& GetCompanies() noexcept { return m_companies; }
    const CFavouriteTradingAccounts& GetTradingAccounts() const noexcept { return m_tradingAccounts; }
    CFavouriteTradingAccounts& GetTradingAccounts() noexcept { return m_tradingAccounts; }
    void SetCompanyInFocus(const CUserId& id) { m_companyInFocus = id; }

private:
    IFavouritesAccount& m_account;
    CFavouriteBroker m_brokers;
    CUserId m_companyInFocus;
    CFavouriteCompanies m_companies;
    CFavouriteTradingAccounts m_tradingAccounts;
};

// The stored company in focus; CUserId::Null when it is missing or short.
CUserId LoadCompanyInFocus(const IFavouritesAccount& account);
// Stores the pair (also the null pair); false, storing nothing, when it could
// not be written.
bool SaveCompanyInFocus(IFavouritesAccount& account, const CUserId& id);

// After a log-in: makes, registers and applies the account's selection (the
// session is asked to act for the stored company in focus); nothing when
// the account has one. The session's failure passes to the caller.
void GetFavouriteSelection(IFavouritesAccount& account);
// The account's selection; null without a session or without a selection.
CFavouriteSelectionManager* FindFavouriteSelection(const IFavouritesAccount& account);
// Before the account's session goes: saves the selection into the account's
// named data and takes it out of the account (FindFavouriteSelection answers
// null from now on). The caller frees it, or holds it while windows that
// point into it may still read it; null when the account had none.
std::unique_ptr<CFavouriteSelectionManager> ReleaseFavouriteSelection(IFavouritesAccount& account);
