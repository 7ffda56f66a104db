// Reads untrusted bytes as an instrument tree view's state file. The
// records that read are written again and must read back equal.
#include "Check.h"

#include "features/instruments/InstTreeView.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::vector<InstTreeView::CStateRecord> records = InstTreeView::ReadStateRecords(bytes);
    fuzzsupport::Check(records.size() * 34 <= size);
    const std::vector<uint8_t> written = InstTreeView::WriteStateRecords(records);
    const std::vector<InstTreeView::CStateRecord> again = InstTreeView::ReadStateRecords(written);
    fuzzsupport::Check(again.size() == records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        fuzzsupport::Check(again[i].text == records[i].text);
        fuzzsupport::Check(again[i].locator == records[i].locator);
        fuzzsupport::Check(again[i].checked == records[i].checked && again[i].state == records[i].state);
    }
    return 0;
}
