// A mass order entry row read from arbitrary bytes (the first byte picks a
// stream with or without class tags), without a session: reading never
// crashes; a row that reads writes a record that reads back the same.
#include "Check.h"
#include "FakeSessionCollection.h"
#include "StartUp.h"

#include "features/ordermgmt/MassOrderEntryObj.h"
#include "grid/interests/InterestContext.h"
#include "platform/framework/Archive.h"
#include "settings/GeneralSettings.h"
#include "tests/features/ordermgmt/MassOrderEntryTesting.h"
#include "tests/support/FakeWorkbookServices.h"

#include <cstdint>
#include <vector>

namespace
{
struct RowFuzzWorld : fuzzsupport::FakeSessionCollection
{
    CInterestContext context{nullptr, &sessions, nullptr, nullptr, nullptr, nullptr, nullptr};
    CGeneralSettings settings;
    moetest::RowEntryTools tools;
    int relocatorsAlive = 0;
    testsupport::FakeRelocator relocator{relocatorsAlive};
};

bool ReadRow(CMassOrderEntryObj& row, RowFuzzWorld& world, const uint8_t* data, size_t size, uint32_t version)
{
    platform::MemoryStream stream(data, size);
    platform::Archive in(stream, platform::Archive::Mode::load);
    const CMassOrderEntryDoc::CMOESerializationContext context(version, false);
    try
    {
        return row.Serialize(world.relocator, nullptr, in, context);
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

std::vector<uint8_t> WriteRow(CMassOrderEntryObj& row, RowFuzzWorld& world)
{
    platform::MemoryStream stream;
    platform::Archive out(stream, platform::Archive::Mode::store);
    const CMassOrderEntryDoc::CMOESerializationContext context(2, true);
    row.Serialize(world.relocator, nullptr, out, context);
    return stream.Bytes();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::RecordStartUp();
    if (size == 0 || size > 1 << 20)
        return 0;
    static RowFuzzWorld world;
    CMassOrderEntryObj row(world.context, world.settings, world.tools);
    if (!ReadRow(row, world, data + 1, size - 1, (data[0] & 1) ? 2 : 1))
        return 0;
    const std::vector<uint8_t> written = WriteRow(row, world);
    CMassOrderEntryObj again(world.context, world.settings, world.tools);
    fuzzsupport::Check(ReadRow(again, world, written.data(), written.size(), 2));
    fuzzsupport::Check(again.GetFieldList().GetEntries() == row.GetFieldList().GetEntries());
    fuzzsupport::Check(again.GetInstLocator() == row.GetInstLocator());
    fuzzsupport::Check(again.GetTrigger() == row.GetTrigger());
    fuzzsupport::Check(WriteRow(again, world) == written);
    return 0;
}
