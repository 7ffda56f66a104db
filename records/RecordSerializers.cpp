#include "records/RecordSerializers.h"

#include "records/DealGroupId.h"
#include "records/DealRecord.h"
#include "records/DealRecordAnnotations.h"
#include "records/DealRecordCapability.h"
#include "records/DealRecordLegacySerializer.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/SerializerTrampolines.h"

void RegisterRecordSerializers(Serialization::CSerializerRegistry& registry)
{
    registry.RegisterNonDynamic<InstrumentProperties::CRecord, InstrumentProperties::CRecordNonDynamicSerializer>(1);
    InstrumentProperties::RegisterSerializers(registry);

    using DealMembers = DealRecordMemberTypes::EMembers;
    registry.RegisterNonDynamic<CDealRecord, DealRecord::CDealRecordLegacySerializer>(CDealRecord::kSerializerTypeId);
    registry.RegisterMember<CDealRecord, DealMembers,
                            DynamicStructures::CMemberSelector<DealRecordMemberTypes::Annotations,
                                                               DealRecordAnnotations::CDealRecordAnnotationsMetadata>,
                            CMemberSerializer<DealRecordAnnotations::CSerializer>, DealRecord::CSubManifest>(
        CDealRecord::kSerializerTypeId, DealRecord::kAnnotationsCapability);
    registry.RegisterMember<CDealRecord, DealMembers,
                            DynamicStructures::CMemberSelector<DealRecordMemberTypes::GroupId,
                                                               DealGroupId::CDealGroupIdMetadata>,
                            CMemberSerializer<DealGroupId::CSerializer>, DealRecord::CSubManifest>(
        CDealRecord::kSerializerTypeId, DealRecord::kGroupIdCapability);
}
