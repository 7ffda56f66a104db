#pragma once
// The client's record start-up for a test that needs, in a manager of its
// own, the capabilities the start-up announces. The record types are set up
// once a process: by the start-up itself when no test of the process set up
// any of them yet, else by the steps still missing, and the manager then
// gets the same capabilities as the start-up gives it.

#include "DealRecordTypes.h"
#include "PriceRecordTypes.h"

#include "records/ActionMemberTypes.h"
#include "records/DealRecordCapability.h"
#include "records/DealRecordMemberTypes.h"
#include "records/InstrumentPropertiesCapability.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ManifestManagerImpl.h"
#include "records/OrderProcessingCapability.h"
#include "records/RecordTypes.h"
#include "records/ZQRecordOperations.h"
#include "records/ZqRecordExtensionsCapability.h"

namespace recordstest
{
inline void EnsureClientRecordTypes(CapabilityManifest::impl::CManifestManagerImpl& manager)
{
    if (!DealRecordMemberTypes::GetDealRecordFactory().IsFinalised() && !ZQRecordOperations::GetFactory().IsFinalised() &&
        !ActionMemberTypes::GetPriceInsActionFactory().IsFinalised() &&
        !InstrumentProperties::CRecord::GetFactory().IsFinalised())
    {
        InitialiseRecordTypes(manager);
        return;
    }
    EnsureDealRecordTypes();
    EnsurePriceRecordTypes();
    EnsureInstrumentPropertyTypes();
    manager.AddCapability<InstrumentProperties::CSubManifest>(InstrumentProperties::kRecordCapability);
    manager.AddCapability<InstrumentProperties::CSubManifest>(InstrumentProperties::kVersionedCommandCapability);
    manager.AddCapability<ZqRecordExtensions::CSubManifest>(ZqRecordExtensions::kTotalOrderQuantityCapability);
    manager.AddCapability<OrderProcessing::CSubManifest>(OrderProcessing::kGoodForSessionCapability);
    manager.AddCapability<DealRecord::CSubManifest>(DealRecord::kGroupIdCapability);
}
}
