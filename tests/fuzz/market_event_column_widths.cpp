// Reads untrusted bytes as the market events window's stored column widths.
// What was read is written again and must read back the same.
#include "Check.h"

#include "trading/marketevents/ManageMarketEventsDlg.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    const auto widths = CManageMarketEventsDlg::DecodeColumnWidths(bytes);
    // A count and one pair of 8 bytes for every width read.
    fuzzsupport::Check(widths.empty() || 4 + widths.size() * 8 <= size);
    const auto again = CManageMarketEventsDlg::DecodeColumnWidths(CManageMarketEventsDlg::EncodeColumnWidths(widths));
    fuzzsupport::Check(again == widths);
    return 0;
}
