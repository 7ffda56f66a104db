// Untrusted bytes read as workbook sheet records: the first byte picks the
// record (0 the "Objects" record, 1 to 3 a grid, web or watch list sheet's
// record, 4 an exported sheet) and whether the stream carries class tags.
// A read fails only with an archive error; a record that reads must write
// and read back to the same bytes.
#include "grid/views/GridDispObjMapper.h"
#include "grid/workbook/GridSheet.h"
#include "tests/fuzz/Check.h"
#include "tests/grid/GridTesting.h"

#include <vector>

namespace
{
struct SheetRecordWorld
{
    gridtest::GridWorkbookServices services;
    gridtest::TestObjectFactory factory;
    gridtest::TestLinkFactory links;
    gridtest::TestWizardFactory wizard;
};

// Reads with read under the stream's context version, then writes with
// write and reads the written (tagged) bytes again: they must write to
// themselves.
template <typename Read, typename Write>
void RoundTrip(const uint8_t* data, size_t size, uint32_t contextVersion, Read read, Write write)
{
    platform::MemoryStream stream(data, size);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        if (!read(archive, contextVersion))
            return;
    }
    catch (const platform::ArchiveError&)
    {
        return;
    }
    platform::MemoryStream first;
    {
        platform::Archive out(first, platform::Archive::Mode::store);
        write(out);
    }
    platform::MemoryStream again(first.Bytes());
    platform::Archive in(again, platform::Archive::Mode::load);
    fuzzsupport::Check(read(in, 2));
    platform::MemoryStream second;
    {
        platform::Archive out(second, platform::Archive::Mode::store);
        write(out);
    }
    fuzzsupport::Check(first.Bytes() == second.Bytes());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SheetRecordWorld world;
    if (size < 1)
        return 0;
    const uint8_t choice = data[0] & 0x07;
    const uint32_t contextVersion = (data[0] & 0x80) ? 1 : 2;
    ++data;
    --size;
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    CZentryDoc document(world.services);
    if (choice == 0)
    {
        CGridDispObjMapper mapper;
        RoundTrip(
            data, size, contextVersion,
            [&](platform::Archive& a, uint32_t version) {
                mapper.Clear();
                return mapper.Serialize(relocator, &document, a, gridtest::Tagged(version));
            },
            [&](platform::Archive& a) { mapper.Serialize(relocator, &document, a, gridtest::Tagged()); });
        return 0;
    }
    if (choice <= 3)
    {
        const uint8_t kind = choice == 1 ? CBaseSheet::GridSheet : choice == 2 ? CBaseSheet::WebSheet
                                                                                : CBaseSheet::WatchListSheet;
        std::unique_ptr<CBaseSheet> sheet;
        RoundTrip(
            data, size, contextVersion,
            [&](platform::Archive& a, uint32_t version) {
                sheet = CreateSheet(kind, 1);
                gridtest::Tagged context(version);
                sheet->Serialize(relocator, document, a, context);
                return true;
            },
            [&](platform::Archive& a) {
                gridtest::Tagged context;
                sheet->Serialize(relocator, document, a, context);
            });
        return 0;
    }
    platform::MemoryStream stream(data, size);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        gridtest::Tagged context(contextVersion);
        CBaseSheet* sheet = world.services.ImportSheet(document, context, archive);
        if (sheet)
            fuzzsupport::Check(document.GetSheets().GetCount() == 1);
        else
            fuzzsupport::Check(document.GetSheets().GetCount() == 0);
    }
    catch (const platform::ArchiveError&)
    {
        fuzzsupport::Check(document.GetSheets().GetCount() == 0);
    }
    return 0;
}
