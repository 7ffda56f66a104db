#include "features/wizard/PeriodOperations.h"

#include "grid/interests/InterestContext.h"
#include "records/InstLocator.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceAdaptor.h"

namespace nsWorkbookWiz
{
namespace
{
const CSequenceAdaptor* AdaptorOf(const CInstTypeBase& type, int32_t sequenceId)
{
    const auto* sequential = dynamic_cast<const CInstTypeSequential*>(&type);
    return sequential ? sequential->FindSequenceAdaptor(sequenceId) : nullptr;
}
}

bool HasSequence(const CInstTypeBase& type, int32_t sequenceId) { return AdaptorOf(type, sequenceId) != nullptr; }

bool AllowsSinglePeriods(const CInstTypeBase& type, int32_t sequenceId)
{
    const CSequenceAdaptor* adaptor = AdaptorOf(type, sequenceId);
    return adaptor && adaptor->IsSingleAllowed();
}

bool AllowsSpreads(const CInstTypeBase& type, int32_t sequenceId)
{
    const CSequenceAdaptor* adaptor = AdaptorOf(type, sequenceId);
    return adaptor && (adaptor->GetAllowedForms() & CSequenceAdaptor::FormSpread) != 0;
}

bool InstrumentHasPeriod(const CInterestContext* context, int32_t accountId, const CInstLocator& locator)
{
    if (!locator.IsValid())
        return false;
    Zentry::ServerConnection::COrdoSession* session = context ? context->FindSession(accountId) : nullptr;
    if (!session)
        return true;
    const CInstCollection* instruments = session->GetInstCollection();
    const CInstTypeBase* type = instruments ? instruments->FindInstrument(locator.GetInstrumentId()) : nullptr;
    if (!type || !dynamic_cast<const CInstTypeSequential*>(type))
        return true;
    return HasSequence(*type, static_cast<int32_t>(locator.GetFirstSequenceId()));
}
}
