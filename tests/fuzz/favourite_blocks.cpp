// The favourites' byte blocks over arbitrary bytes: the broker, trader
// company, trading account and company-in-focus blocks of an account and a
// favourite window's shortcut block. Reading never crashes and never yields
// more entries than the bytes hold; what reads whole saves and reads back the
// same.
#include "foundation/BitBucket.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouriteWindow.h"
#include "tests/support/FakeFavouritesAccount.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    testsupport::FakeFavouritesAccount account;
    for (const wchar_t* name : {CFavouriteBroker::kBlockName, CFavouriteCompanies::kBlockName,
                                CFavouriteTradingAccounts::kBlockName, CFavouriteSelectionManager::kCompanyInFocusName})
        account.blocks[name] = bytes;

    CFavouriteBroker brokers;
    if (brokers.Load(account))
    {
        if (brokers.GetCount() * 28 + 9 > size)
            std::abort();
        testsupport::FakeFavouritesAccount copy;
        CFavouriteBroker reread;
        if (!brokers.Save(copy) || !reread.Load(copy) || reread.GetCount() != brokers.GetCount() ||
            reread.GetDefaultBroker() != brokers.GetDefaultBroker())
            std::abort();
    }
    else if (brokers.GetCount() * 28 > size)
        std::abort();

    CFavouriteCompanies companies;
    const bool companiesRead = companies.Load(account);
    if (companies.GetEntries().size() * 4 > size)
        std::abort();
    if (companiesRead)
    {
        testsupport::FakeFavouritesAccount copy;
        CFavouriteCompanies reread;
        if (!companies.Save(copy) || !reread.Load(copy) || reread.GetEntries() != companies.GetEntries())
            std::abort();
    }

    CFavouriteTradingAccounts accounts;
    if (accounts.Load(account))
    {
        if (accounts.GetIds().size() * 4 + 4 > size)
            std::abort();
    }
    else if (accounts.GetIds() != std::vector<int32_t>{0})
        std::abort();

    LoadCompanyInFocus(account);

    CPersistableDetails record(L"Favourite");
    record.SetBytes(L"Shortcuts", bytes);
    const CFavouriteWindow favourite(record);
    if (favourite.GetShortcuts().size() * 8 > size)
        std::abort();
    CPersistableDetails saved(L"Favourite");
    CFavouriteWindow(favourite).Save(saved);
    if (CFavouriteWindow(saved).GetShortcuts() != favourite.GetShortcuts())
        std::abort();
    return 0;
}
