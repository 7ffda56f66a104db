#include "staticdata/instruments/SpreadUtils.h"

#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"

namespace Instruments::SpreadUtils
{
const CInstTypeSequential* FindSequentialInstrument(const CInstCollection& collection, uint32_t sequenceId)
{
    const CInstTypeSequential* found = nullptr;
    collection.VisitInstruments([&](const CInstTypeBase& instrument) {
        if (instrument.GetKind() != CInstTypeBase::KindSequential)
            return true;
        const auto& sequential = static_cast<const CInstTypeSequential&>(instrument);
        if (!sequential.FindSequenceAdaptor(static_cast<int32_t>(sequenceId)))
            return true;
        found = &sequential;
        return false;
    });
    return found;
}

bool IsAdaptorFlagSet(const CInstCollection& collection, const CInstLocator& locator)
{
    const CInstTypeBase* instrument = collection.FindInstrument(locator.GetInstrumentId());
    if (!instrument || instrument->GetKind() != CInstTypeBase::KindSequential)
        throw XError(L"Instrument not found", locator);
    const CSequenceAdaptor* adaptor = static_cast<const CInstTypeSequential&>(*instrument).FindSequenceAdaptor(
        static_cast<int32_t>(locator.GetFirstSequenceId()));
    if (!adaptor)
        throw XError(L"Adaptor not present for sequence", locator);
    return (adaptor->GetAdaptorFlags() & CSequenceAdaptor::FlagReversedFirstLeg) != 0;
}
}
