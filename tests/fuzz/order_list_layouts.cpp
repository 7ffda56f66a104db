// The stored column layout of the order list over arbitrary bytes: reading
// never crashes, yields no more columns than the bytes hold, only known
// columns and each once.
#include "foundation/BitBucket.h"
#include "trading/ordermgmt/OrderListCtrl.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kx::CBitBucket bucket;
    bucket.Write(data, size);
    bucket.SetReadPosition(0);
    std::vector<std::pair<int32_t, int>> columns;
    if (!COrderListCtrl::ReadColumnLayout(bucket, columns))
    {
        if (!columns.empty())
            std::abort();
        return 0;
    }
    if (size < 4 || columns.size() > (size - 4) / 8)
        std::abort();
    std::set<int32_t> seen;
    for (const auto& [column, width] : columns)
        if (column < 0 || column >= COrderListCtrl::kColumnCount || !seen.insert(column).second)
            std::abort();
    return 0;
}
