// The instrument-sources section of a workbook (with user lists), a sourced
// object's subscriber record, a user list's record, a list's clipboard
// block and the rolling trigger embedded in old records, read with class
// headers (the first byte picks which). Whatever
// reads must write and read again to the same record.
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InstrumentList.h"
#include "features/instruments/InstrumentSubscriber.h"
#include "features/instruments/ListScrollingSource.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "features/instruments/StandardInstrumentSpecifier.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "FakeSessionCollection.h"
#include "tests/support/FakeWorkbookServices.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using Context = CFixedRangeSerializationContext<1, 5, 2>;

struct World : fuzzsupport::FakeSessionCollection
{
    CInstrumentSourceRegistry registry{sessions};
    CStandardInstrumentSource standard{sessions};
    CListScrollingSource lists{sessions};
    int relocatorsAlive = 0;
    testsupport::FakeRelocator relocator{relocatorsAlive};

    World()
    {
        registry.RegisterSource(standard);
        registry.RegisterSource(lists);
    }
};

std::vector<uint8_t> WriteList(CInstrumentList& list, World& world)
{
    platform::MemoryStream stream;
    platform::Archive out(stream, platform::Archive::Mode::store);
    Context saving;
    list.Serialize(world.relocator, out, saving);
    return stream.Bytes();
}

void ReadList(CInstrumentList& list, World& world, const uint8_t* data, size_t size)
{
    platform::MemoryStream stream(data, size);
    platform::Archive in(stream, platform::Archive::Mode::load);
    Context loading(5);
    list.Serialize(world.relocator, in, loading);
}

// A list record, or a clipboard block, read, written and read again.
void ListRoundTrip(World& world, bool clipboard, const uint8_t* data, size_t size)
{
    CInstrumentList list(world.sessions, world.lists);
    CInstrumentList again(world.sessions, world.lists);
    try
    {
        if (clipboard)
            list.ReadClipboardData(world.relocator, data, size);
        else
            ReadList(list, world, data, size);
    }
    catch (const CSerializationContext::XIncompatibleVersion&)
    {
        return;
    }
    if (clipboard)
    {
        const std::vector<uint8_t> written = list.WriteClipboardData(world.relocator);
        again.ReadClipboardData(world.relocator, written.data(), written.size());
        if (again.WriteClipboardData(world.relocator) != written)
            std::abort();
        return;
    }
    const std::vector<uint8_t> written = WriteList(list, world);
    ReadList(again, world, written.data(), written.size());
    if (WriteList(again, world) != written)
        std::abort();
}

std::vector<uint8_t> Write(CInstrumentSubscriber& subscriber, World& world)
{
    platform::MemoryStream stream;
    platform::Archive out(stream, platform::Archive::Mode::store);
    Context saving;
    if (!subscriber.Serialize(world.relocator, out, saving))
        std::abort();
    return stream.Bytes();
}

bool Read(CInstrumentSubscriber& subscriber, World& world, const uint8_t* data, size_t size)
{
    platform::MemoryStream stream(data, size);
    platform::Archive in(stream, platform::Archive::Mode::load);
    Context loading(5);
    return subscriber.Serialize(world.relocator, in, loading);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    if (size == 0)
        return 0;
    try
    {
        if (data[0] % 2 == 0)
        {
            // A registry of its own, so that lists read do not pile up.
            CInstrumentSourceRegistry registry(world.sessions);
            CStandardInstrumentSource standard(world.sessions);
            CListScrollingSource lists(world.sessions);
            registry.RegisterSource(standard);
            registry.RegisterSource(lists);
            platform::MemoryStream stream(data + 1, size - 1);
            platform::Archive in(stream, platform::Archive::Mode::load);
            Context loading(5);
            registry.Serialize(world.relocator, in, loading);
            return 0;
        }
        if (data[0] % 4 == 3)
        {
            ListRoundTrip(world, data[0] % 8 == 7, data + 1, size - 1);
            return 0;
        }
        if (data[0] % 8 == 5)
        {
            // What an old record's trigger reads as writes and reads back
            // in the current form.
            CStandardInstrumentSpecifier item(world.sessions, 1, CInstLocator(40, 0x105, 3, 2, 0));
            platform::MemoryStream stream(data + 1, size - 1);
            platform::Archive in(stream, platform::Archive::Mode::load);
            static_cast<CRollable&>(item).Serialize(in, Context(5), true);
            platform::MemoryStream written;
            platform::Archive out(written, platform::Archive::Mode::store);
            CRollingTrigger trigger = item.GetTrigger();
            trigger.Serialize(out, Context());
            platform::MemoryStream reread(written.Bytes());
            platform::Archive back(reread, platform::Archive::Mode::load);
            CRollingTrigger again;
            again.Serialize(back, Context(5));
            if (!(again == item.GetTrigger()))
                std::abort();
            return 0;
        }
        CInstrumentSubscriber subscriber(world.registry);
        if (!Read(subscriber, world, data + 1, size - 1))
            return 0;
        const std::vector<uint8_t> written = Write(subscriber, world);
        CInstrumentSubscriber again(world.registry);
        if (!Read(again, world, written.data(), written.size()) || Write(again, world) != written)
            std::abort();
    }
    catch (const platform::ArchiveError&)
    {
    }
    return 0;
}
