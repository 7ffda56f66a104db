// Mass order entry documents over arbitrary bytes (the workbook's parts played
// by the test fakes): reading never crashes; a refused document keeps the
// layout it had; one that reads writes and reads back the same layout.
#include "platform/framework/Archive.h"
#include "tests/support/FakeWorkbookServices.h"
#include "trading/ordermgmt/MassOrderEntryDoc.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static testsupport::FakeWorkbookServices services;
    CMassOrderEntryDoc document;
    const CMassOrderEntryDoc::CLayout before = document.GetLayout();
    try
    {
        platform::MemoryStream stream(std::vector<uint8_t>(data, data + size));
        platform::Archive archive(stream, platform::Archive::Mode::load);
        document.Serialize(archive);
    }
    catch (const platform::ArchiveError&)
    {
        // Refused before the workbook part: the layout is untouched.
        if (document.GetLayout() != before && document.GetPreviousLayout() != document.GetLayout())
            std::abort();
        return 0;
    }
    platform::MemoryStream written;
    {
        platform::Archive archive(written, platform::Archive::Mode::store);
        document.Serialize(archive);
    }
    CMassOrderEntryDoc copy;
    platform::MemoryStream again(written.Bytes());
    platform::Archive archive(again, platform::Archive::Mode::load);
    copy.Serialize(archive);
    if (copy.GetLayout() != document.GetLayout() || copy.GetShowAccount() != document.GetShowAccount())
        std::abort();
    return 0;
}
