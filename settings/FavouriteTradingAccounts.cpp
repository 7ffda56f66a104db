#include "settings/FavouriteTradingAccounts.h"

#include <algorithm>

#include "foundation/BitBucket.h"
#include "settings/FavouriteIdBlock.h"
#include "settings/FavouritesAccount.h"

bool CFavouriteTradingAccounts::Load(const IFavouritesAccount& account)
{
    kx::CBitBucket block;
    if (!account.GetNamedData(kBlockName, block))
        return false;
    std::vector<int32_t> ids;
    if (!ReadIdBlock(block, ids))
        return false;
    m_ids = std::move(ids);
    return true;
}

bool CFavouriteTradingAccounts::Save(IFavouritesAccount& account) const
{
    return StoreIdBlock(account, kBlockName, m_ids);
}

bool CFavouriteTradingAccounts::Add(int32_t id)
{
    if (std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end())
        return false;
    m_ids.push_back(id);
    return true;
}

bool CFavouriteTradingAccounts::Remove(int32_t id)
{
    if (id <= 0)
        return false;
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end())
        return false;
    m_ids.erase(found);
    return true;
}

bool CFavouriteTradingAccounts::MoveUp(int32_t id)
{
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end() || found == m_ids.begin())
        return false;
    std::iter_swap(found, std::prev(found));
    return true;
}

bool CFavouriteTradingAccounts::MoveDown(int32_t id)
{
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end() || std::next(found) == m_ids.end())
        return false;
    std::iter_swap(found, std::next(found));
    return true;
}
