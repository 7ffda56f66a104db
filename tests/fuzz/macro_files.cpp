// Macro records, exported macro files and the "MacroMan" section of a
// workbook (the first byte picks which, and whether records carry class
// tags). A record that reads must write and read again to the same bytes.
#include "features/macros/ActionTypeRegistry.h"
#include "features/macros/ExpandAll.h"
#include "features/macros/ExpandGrid.h"
#include "features/macros/ExportedMacroFile.h"
#include "features/macros/HtmlPopup.h"
#include "features/macros/Macro.h"
#include "features/macros/MacroManager.h"
#include "features/macros/ShellExecute.h"
#include "foundation/BitBucket.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using MacroFileContext = CFixedRangeSerializationContext<1, 5, 2>;

struct MacroKinds
{
    ZqMacro::CActionTypeRegistry registry;
    MacroKinds()
    {
        registry.Register(std::make_unique<ZqMacroActions::CExpandGrid>());
        registry.Register(std::make_unique<ZqMacroActions::CHtmlPopup>(nullptr));
        registry.Register(std::make_unique<ZqMacroActions::CShellExecute>(nullptr, [] { return false; }));
        registry.Register(std::make_unique<ZqMacroActions::CExpandAll>());
    }
};

void RecordRoundTrip(const ZqMacro::CActionTypeRegistry& registry, const uint8_t* data, size_t size, bool tagged)
{
    MacroFileContext context(tagged ? 5 : 2);
    kx::CBitBucket bucket(data, data + size);
    try
    {
        ZqMacro::CMacro macro(bucket, registry, context);
        kx::CBitBucket written;
        if (!macro.Write(written, MacroFileContext(5)))
            std::abort();
        ZqMacro::CMacro again(written, registry, MacroFileContext(5));
        kx::CBitBucket rewritten;
        if (!again.Write(rewritten, MacroFileContext(5)) || rewritten.GetBytes() != written.GetBytes())
            std::abort();
    }
    catch (const ZqMacro::XBadBucket&)
    {
    }
    catch (const ZqMacro::CMacro::XBadMacro&)
    {
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MacroKinds kinds;
    if (size == 0)
        return 0;
    const uint8_t selector = data[0] % 4;
    ++data;
    --size;
    switch (selector)
    {
    case 0:
    case 1:
        RecordRoundTrip(kinds.registry, data, size, selector == 0);
        break;
    case 2:
    {
        ZqMacro::CMacroManager manager(kinds.registry, {});
        kx::CBitBucket bucket(data, data + size);
        ZqMacro::CExportedMacroFile::Import(bucket, manager, {});
        break;
    }
    default:
    {
        ZqMacro::CMacroManager manager(kinds.registry, {});
        platform::MemoryStream stream(data, size);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        MacroFileContext context(5);
        try
        {
            manager.Read(archive, context);
        }
        catch (const platform::ArchiveError&)
        {
        }
        break;
    }
    }
    return 0;
}
