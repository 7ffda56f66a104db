// Reads instrument-property records, record deltas, collection deltas and
// property commands (both forms) from arbitrary bytes: every read ends in a
// success flag, and whatever reads writes again at its measured size and reads
// back to what writes the same bytes.
// What a command or a collection delta reads is also applied to a session's
// instrument properties, whose trees then resolve every record's locator.
#include "Check.h"
#include "PropertyInstruments.h"
#include "StartUp.h"

#include "packages/InstrumentPropertiesDeltaCommand.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"

#include "records/InstrumentPropertiesCapability.h"
#include "records/InstrumentPropertiesCollectionDelta.h"
#include "records/InstrumentPropertiesCommandContent.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/ManifestManagerImpl.h"
#include "records/SerializerRegistry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace InstrumentProperties;

namespace
{
using fuzzsupport::Check;

CSerializerContainer& Container()
{
    return fuzzsupport::SessionSerializers(fuzzsupport::RecordStartUp());
}

// Instrument 1 is atomic, instrument 2 sequential on sequences 1 and 2.
const CInstCollection& Collection()
{
    static const std::unique_ptr<CInstCollection> collection = [] {
        auto made = std::make_unique<CInstCollection>();
        fuzzsupport::AddPropertyInstruments(*made);
        return made;
    }();
    return *collection;
}

void Resolve(CClientInstrumentPropertiesDB& database, const CRecordList& records)
{
    for (const auto& record : records)
        if (record)
        {
            // The resolved record carries the asked locator (or one the cache
            // takes as the same).
            const CRecord& resolved = database.GetTree(record->OwnerServerId).GetRecord(record->Locator);
            Check(!(resolved.Locator < record->Locator) && !(record->Locator < resolved.Locator));
        }
}

void Apply(const CCommandContent& command)
{
    CClientInstrumentPropertiesDB database(Collection());
    database.ReplaceOwnRecords(command.Records, command.VersionGuid);
    database.UpdateForeignProperties(command.Records);
    Resolve(database, command.Records);
}

void Apply(const CCollectionDelta& delta)
{
    CClientInstrumentPropertiesDB database(Collection());
    database.ReplaceOwnRecords(delta.Added, delta.BaseVersion);
    auto copy = std::make_unique<CCollectionDelta>(delta);
    copy->BaseVersion = database.GetOwnTree().GetVersionGuid();
    database.ApplyCollectionDelta(CDeltaCommand(std::move(copy)));
    Resolve(database, delta.Added);
}

template <typename T> void Apply(const T&)
{
}

template <typename T> void ReadAndRewrite(const CSerializer<T>& serializer, const uint8_t* data, size_t size)
{
    CBlobField blob(&Container());
    blob.AssignCopy(data, static_cast<uint32_t>(size), 0);
    T value;
    if (!serializer.Read(value, blob))
        return;
    CBlobField measure(&Container());
    const uint32_t needed = serializer.GetSize(measure, value);
    CBlobField out(needed, &Container(), 0);
    if (serializer.Write(value, out))
    {
        Check(out.GetPosition() == needed);
        // What it wrote reads back to a value that writes the same bytes.
        const uint8_t* written = nullptr;
        uint32_t size = 0;
        Check(out.GetBuffer(written, size));
        CBlobField in(&Container());
        in.AssignCopy(written, needed, 0);
        T back;
        Check(serializer.Read(back, in));
        CBlobField again(needed, &Container(), 0);
        const uint8_t* rewritten = nullptr;
        Check(serializer.GetSize(measure, back) == needed && serializer.Write(back, again) &&
              again.GetBuffer(rewritten, size) && std::memcmp(written, rewritten, needed) == 0);
    }
    Apply(value);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CSerializerContainer& container = Container();
    ReadAndRewrite(container.GetTyped<CRecord>(RecordTypeId), data, size);
    ReadAndRewrite(container.GetTyped<CRecordDelta>(RecordDeltaTypeId), data, size);
    ReadAndRewrite(container.GetTyped<CCollectionDelta>(CollectionDeltaTypeId), data, size);
    ReadAndRewrite(CLegacyInstPropsCommandSerializer(), data, size);
    ReadAndRewrite(CInstPropsCommandWithVersionSerializer(), data, size);
    return 0;
}
