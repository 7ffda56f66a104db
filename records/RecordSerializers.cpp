#include "records/RecordSerializers.h"

#include "records/InstrumentPropertiesRecord.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/SerializerTrampolines.h"

void RegisterRecordSerializers(Serialization::CSerializerRegistry& registry)
{
    registry.RegisterNonDynamic<InstrumentProperties::CRecord, InstrumentProperties::CRecordNonDynamicSerializer>(1);
    InstrumentProperties::RegisterSerializers(registry);
}
