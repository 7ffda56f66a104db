// The checked instruments a filtered list window keeps in its saved details
// (per server, a count and five 32-bit fields per instrument) over arbitrary
// bytes. Reading succeeds or refuses, never crashes, and never makes more
// instruments than the bytes can hold.
#include "settings/PersistableDetails.h"
#include "trading/deals/FilteredItemsDlg_Base.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CPersistableDetails details(L"DealListDlg");
    details.SetBytes(CFilteredItemsDlg_Base::kCheckedStoreKey, std::vector<uint8_t>(data, data + size));
    CFilteredItemsDlg_Base::CCheckedStore store;
    if (CFilteredItemsDlg_Base::ReadCheckedStore(details, store))
    {
        size_t instruments = 0;
        for (const auto& [server, locators] : store)
            instruments += locators.size();
        if (instruments > size / 20)
            std::abort();
    }
    return 0;
}
