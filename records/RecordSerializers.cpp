#include "records/RecordSerializers.h"

#include "records/DealGroupId.h"
#include "records/DealRecord.h"
#include "records/DealRecordAnnotations.h"
#include "records/DealRecordCapability.h"
#include "records/DealRecordLegacySerializer.h"
#include "records/GoodForSessionFlag.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/LastServerSideAction.h"
#include "records/OrderProcessingCapability.h"
#include "records/SerializerTrampolines.h"
#include "records/TotalOrderQuantity.h"
#include "records/ZQRecord.h"
#include "records/ZQRecordLegacySerializer.h"
#include "records/ZqRecordExtensionsCapability.h"

namespace
{
void RegisterPriceRecord(Serialization::CSerializerRegistry& registry)
{
    using Members = ZQRecordMemberTypes::EMembers;
    using DynamicStructures::CMemberSelector;
    constexpr int32_t typeId = CZQRecord::kSerializerTypeId;
    registry.RegisterNonDynamic<CZQRecord, CZQRecordLegacySerializer>(typeId);
    registry.RegisterMember<CZQRecord, Members,
                            CMemberSelector<Members::LastServerSideAction, LastServerSideAction::CLastServerSideAction>,
                            CMemberSerializer<LastServerSideAction::CLastServerSideActionSerializer>,
                            ZqRecordExtensions::CSubManifest>(typeId,
                                                              ZqRecordExtensions::kLastServerSideActionCapability);
    registry.RegisterMember<CZQRecord, Members,
                            CMemberSelector<Members::TotalOrderQuantity, TotalOrderQuantity::CTotalOrderQuantity>,
                            CMemberSerializer<TotalOrderQuantity::CTotalOrderQuantitySerializer>,
                            ZqRecordExtensions::CSubManifest>(typeId,
                                                              ZqRecordExtensions::kTotalOrderQuantityCapability);
    registry.RegisterMember<CZQRecord, Members, CMemberSelector<Members::GoodForSessionFlag, CGoodForSessionFlag>,
                            CMemberSerializer<CGoodForSessionFlag::CSerializer>, OrderProcessing::CSubManifest>(
        typeId, OrderProcessing::kGoodForSessionCapability);
}
}

void RegisterRecordSerializers(Serialization::CSerializerRegistry& registry)
{
    RegisterPriceRecord(registry);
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
