// Untrusted bytes read as a sheet's "LinkContainer" record. A read fails only
// with an archive error; a container that reads writes and reads back to
// the same links.
#include "grid/dde/LinkContainer.h"
#include "platform/framework/Archive.h"
#include "tests/fuzz/Check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLinkContainer links;
    try
    {
        platform::MemoryStream stream(data, size);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        links.Load(archive);
    }
    catch (const platform::ArchiveError&)
    {
        return 0;
    }
    platform::MemoryStream written;
    {
        platform::Archive out(written, platform::Archive::Mode::store);
        links.Store(out);
    }
    CLinkContainer again;
    platform::MemoryStream in(written.Bytes().data(), written.Bytes().size());
    platform::Archive archive(in, platform::Archive::Mode::load);
    again.Load(archive);
    fuzzsupport::Check(again.GetFormulas() == links.GetFormulas());
    return 0;
}
