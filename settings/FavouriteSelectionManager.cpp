#include "settings/FavouriteSelectionManager.h"

#include <map>
#include <memory>

#include "foundation/BitBucket.h"
#include "settings/BlobRollbackGuard.h"
#include "settings/FavouritesAccount.h"

namespace
{
// The selections of the logged-in accounts, by account.
std::map<const IFavouritesAccount*, std::unique_ptr<CFavouriteSelectionManager>>& Selections()
{
    static std::map<const IFavouritesAccount*, std::unique_ptr<CFavouriteSelectionManager>> selections;
    return selections;
}
}

CFavouriteSelectionManager::CFavouriteSelectionManager(IFavouritesAccount& account)
    : m_account(account), m_companyInFocus(LoadCompanyInFocus(account))
{
    m_brokers.Load(m_account);
    m_companies.Load(m_account);
    m_tradingAccounts.Load(m_account);
}

void CFavouriteSelectionManager::Save(IFavouritesAccount& account) const
{
    m_brokers.Save(account);
    SaveCompanyInFocus(account, m_companyInFocus);
    m_companies.Save(account);
    m_tradingAccounts.Save(account);
}

CUserId LoadCompanyInFocus(const IFavouritesAccount& account)
{
    kx::CBitBucket block;
    if (!account.GetNamedData(CFavouriteSelectionManager::kCompanyInFocusName, block))
        return CUserId::Null;
    CBlobRollbackGuard guard(block);
    int32_t companyId = 0;
    int32_t userId = 0;
    if (!block.Read(&companyId, sizeof companyId) || !block.Read(&userId, sizeof userId))
        return CUserId::Null;
    guard.Dismiss();
    return CUserId(companyId, userId);
}

bool SaveCompanyInFocus(IFavouritesAccount& account, const CUserId& id)
{
    kx::CBitBucket block;
    CBlobRollbackGuard guard(block);
    const int32_t companyId = id.CompanyId();
    const int32_t userId = id.UserId();
    if (!block.Write(&companyId, sizeof companyId) || !block.Write(&userId, sizeof userId))
        return false;
    guard.Dismiss();
    account.SetNamedData(CFavouriteSelectionManager::kCompanyInFocusName, &block);
    return true;
}

void GetFavouriteSelection(IFavouritesAccount& account)
{
    auto& selections = Selections();
    if (selections.contains(&account))
        return;
    auto selection = std::make_unique<CFavouriteSelectionManager>(account);
    const CUserId companyInFocus = selection->GetCompanyInFocus();
    selections.emplace(&account, std::move(selection));
    account.SetTraderInFocus(companyInFocus);
}

CFavouriteSelectionManager* FindFavouriteSelection(const IFavouritesAccount& account)
{
    if (!account.HasSession())
        return nullptr;
    const auto found = Selections().find(&account);
    return found == Selections().end() ? nullptr : found->second.get();
}

std::unique_ptr<CFavouriteSelectionManager> ReleaseFavouriteSelection(IFavouritesAccount& account)
{
    auto& selections = Selections();
    const auto found = selections.find(&account);
    if (found == selections.end())
        return nullptr;
    // Out of the registry first, so the account is never left pointing at a
    // selection being deleted.
    std::unique_ptr<CFavouriteSelectionManager> selection = std::move(found->second);
    selections.erase(found);
    selection->Save(account);
    return selection;
}
