// Untrusted bytes read as a splitter sheet's record (its children's grid
// sheet records and the wizard's settings); the first byte says whether the
// stream carries class tags. A read fails only with an archive error; a
// record that reads must write and read back to the same bytes.
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "tests/fuzz/Check.h"
#include "tests/grid/GridTesting.h"

#include <vector>

namespace
{
struct SplitterRecordWorld
{
    gridtest::GridWorkbookServices services;
    gridtest::TestObjectFactory factory;
    gridtest::TestLinkFactory links;
    gridtest::TestWizardFactory wizard;
};

bool ReadSplitter(CSplitterSheet& sheet, CZentryDoc& document, IAccountRelocator& relocator,
                  const std::vector<uint8_t>& bytes, uint32_t contextVersion)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        gridtest::Tagged context(contextVersion);
        sheet.Serialize(relocator, document, archive, context);
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
    return true;
}

std::vector<uint8_t> WriteSplitter(CSplitterSheet& sheet, CZentryDoc& document, IAccountRelocator& relocator)
{
    platform::MemoryStream out;
    {
        platform::Archive archive(out, platform::Archive::Mode::store);
        gridtest::Tagged context;
        sheet.Serialize(relocator, document, archive, context);
    }
    return out.Bytes();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SplitterRecordWorld world;
    if (size < 1)
        return 0;
    const uint32_t contextVersion = (data[0] & 0x80) ? 1 : 2;
    const std::vector<uint8_t> input(data + 1, data + size);
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    CZentryDoc document(world.services);
    CSplitterSheet sheet(1);
    if (!ReadSplitter(sheet, document, relocator, input, contextVersion))
        return 0;
    const std::vector<uint8_t> first = WriteSplitter(sheet, document, relocator);
    CSplitterSheet again(1);
    fuzzsupport::Check(ReadSplitter(again, document, relocator, first, 2));
    fuzzsupport::Check(again.GetPaneCount() == sheet.GetPaneCount());
    fuzzsupport::Check(WriteSplitter(again, document, relocator) == first);
    return 0;
}
