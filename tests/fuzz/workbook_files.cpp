// Workbook files: the outer form, its zlib pieces and the body's blocks (meta
// information, the parts' tags, the sheet list) read through the document,
// with the body's inner parts played by the test fakes. A file that reads
// must save and read back.
#include "app/shell/ZentryDoc.h"
#include "tests/support/FakeWorkbookServices.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static testsupport::FakeWorkbookServices services;
    CZentryDoc document;
    {
        platform::MemoryStream stream(data, size);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        try
        {
            document.Serialize(archive);
        }
        catch (const platform::ArchiveError&)
        {
            return 0;
        }
    }
    platform::MemoryStream saved;
    {
        platform::Archive archive(saved, platform::Archive::Mode::store);
        document.Serialize(archive);
    }
    CZentryDoc reread;
    saved.SeekToBegin();
    platform::Archive archive(saved, platform::Archive::Mode::load);
    reread.Serialize(archive);
    if (reread.GetSheets().GetCount() != document.GetSheets().GetCount() ||
        reread.GetMetaInformation().size() != document.GetMetaInformation().size())
        std::abort();
    return 0;
}
