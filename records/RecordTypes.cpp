#include "records/RecordTypes.h"

#include "records/ActionMemberTypes.h"
#include "records/DealRecordCapability.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordMemberTypes.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ManifestManagerImpl.h"
#include "records/OrderProcessingCapability.h"
#include "records/RecordExtensionMembers.h"
#include "records/ZQRecordOperations.h"
#include "records/ZqRecordExtensionsCapability.h"

void InitialiseRecordTypes(CapabilityManifest::impl::CManifestManagerImpl& manager)
{
    // The price record: its extension members, then its factory and operations.
    RegisterRecordExtensionMembers();
    InitialiseZQRecordOperations();
    // The deal record: the arrival time first, then annotations and group id.
    RegisterDealRecordFrontEndMetadata();
    InitialiseDealRecordType();
    ActionMemberTypes::FinalisePriceActionFactories();
    // The instrument-property record, its delta service and its two tags.
    InstrumentProperties::InitialiseInstrumentProperties(manager);
    manager.AddCapability<ZqRecordExtensions::CSubManifest>(ZqRecordExtensions::kTotalOrderQuantityCapability);
    manager.AddCapability<OrderProcessing::CSubManifest>(OrderProcessing::kGoodForSessionCapability);
    manager.AddCapability<DealRecord::CSubManifest>(DealRecord::kGroupIdCapability);
}
