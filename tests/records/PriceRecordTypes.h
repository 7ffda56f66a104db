#pragma once
// The start-up steps that the price record and the price actions need, run
// once per test process: the extension members register themselves, then the
// record's factory and operations and the price actions' factories are
// finalised.

#include "records/ActionMemberTypes.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordExtensionMembers.h"
#include "records/ZQRecordOperations.h"

#include <mutex>

namespace recordstest
{
inline void EnsurePriceRecordTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!ZQRecordOperations::GetFactory().IsFinalised())
        {
            RegisterRecordExtensionMembers();
            InitialiseZQRecordOperations();
        }
        if (!ActionMemberTypes::GetPriceInsActionFactory().IsFinalised())
            ActionMemberTypes::FinalisePriceActionFactories();
    });
}

// The instrument-property record's start-up, unless another test of the
// process already ran it. Answers the manager the start-up announced its
// capabilities to: every test of the process that asks here shares it, so
// whichever of them comes first takes the step.
inline CapabilityManifest::impl::CManifestManagerImpl& EnsureInstrumentPropertyTypes()
{
    static CapabilityManifest::impl::CManifestManagerImpl manager;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!InstrumentProperties::CRecord::GetFactory().IsFinalised())
            InstrumentProperties::InitialiseInstrumentProperties(manager);
    });
    return manager;
}
}
