// Reads untrusted bytes as the order book's stored column widths. What was
// read is saved and must read back the same.
#include "Check.h"

#include "settings/PersistableDetails.h"
#include "trading/orderbook/OrderBookColumnWidths.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CPersistableDetails details(L"COrderBooKColumnWidths");
    details.SetBytes(L"ColumnWidths", std::vector<uint8_t>(data, data + size));
    COrderBookColumnWidths widths;
    widths.Load(details);
    // Every entry takes at least its key's length and its width.
    fuzzsupport::Check(widths.GetWidths().size() * 8 + 4 <= size || widths.GetWidths().empty());
    CPersistableDetails saved(L"COrderBooKColumnWidths");
    widths.Save(saved);
    COrderBookColumnWidths again;
    again.Load(saved);
    fuzzsupport::Check(again.GetWidths() == widths.GetWidths());
    return 0;
}
