#include "settings/FavouriteIdBlock.h"

#include "foundation/BitBucket.h"
#include "settings/BlobRollbackGuard.h"
#include "settings/FavouritesAccount.h"

bool ReadIdBlock(kx::CBitBucket& block, std::vector<int32_t>& ids)
{
    CBlobRollbackGuard guard(block);
    uint32_t count = 0;
    if (!block.Read(&count, sizeof count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        if (!block.Read(&id, sizeof id))
            return false;
        ids.push_back(id);
    }
    guard.Dismiss();
    return true;
}

bool StoreIdBlock(IFavouritesAccount& account, const wchar_t* name, const std::vector<int32_t>& ids)
{
    kx::CBitBucket block;
    CBlobRollbackGuard guard(block);
    const uint32_t count = static_cast<uint32_t>(ids.size());
    if (!block.Write(&count, sizeof count))
        return false;
    for (int32_t id : ids)
        if (!block.Write(&id, sizeof id))
            return false;
    guard.Dismiss();
    account.SetNamedData(name, &block);
    return true;
}
