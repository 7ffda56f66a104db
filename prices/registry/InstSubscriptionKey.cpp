#include "prices/registry/InstSubscriptionKey.h"

#include "records/InstLocator.h"

CInstSubscriptionKey CInstSubscriptionKey::FromLocator(const CInstLocator& locator) noexcept
{
    return CInstSubscriptionKey{locator.GetInstrumentId(), locator.GetFirstSequenceId()};
}

bool CInstSubscriptionKey::CanSubscribe(const CInstLocator& locator) noexcept
{
    const uint32_t instrument = locator.GetInstrumentId();
    const uint32_t sequence = locator.GetFirstSequenceId();
    if (instrument == 0 || instrument == CInstLocator::kWildcard)
        return false;
    if (locator.HasSequence())
        return sequence != 0 && sequence != CInstLocator::kWildcard;
    return sequence == 0;
}
