// Reads instrument-property records, record deltas, collection deltas and
// property commands (both forms) from arbitrary bytes: every read ends in a
// success flag, and whatever reads back writes again at its measured size.
#include "StartUp.h"

#include "records/InstrumentPropertiesCapability.h"
#include "records/InstrumentPropertiesCollectionDelta.h"
#include "records/InstrumentPropertiesCommandContent.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/ManifestManagerImpl.h"
#include "records/SerializerRegistry.h"

#include <cstdint>
#include <cstdlib>

using namespace InstrumentProperties;

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

CSerializerContainer& Container()
{
    return fuzzsupport::SessionSerializers(fuzzsupport::RecordStartUp());
}

template <typename T> void ReadAndRewrite(int32_t typeId, const CSerializer<T>& serializer, const uint8_t* data, size_t size)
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
        Check(out.GetPosition() == needed);
    (void)typeId;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CSerializerContainer& container = Container();
    ReadAndRewrite(RecordTypeId, container.GetTyped<CRecord>(RecordTypeId), data, size);
    ReadAndRewrite(RecordDeltaTypeId, container.GetTyped<CRecordDelta>(RecordDeltaTypeId), data, size);
    ReadAndRewrite(CollectionDeltaTypeId, container.GetTyped<CCollectionDelta>(CollectionDeltaTypeId), data, size);
    ReadAndRewrite(CommandTypeId, CLegacyInstPropsCommandSerializer(), data, size);
    ReadAndRewrite(CommandTypeId, CInstPropsCommandWithVersionSerializer(), data, size);
    return 0;
}
