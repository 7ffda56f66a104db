#include "packages/SpreadLocator.h"

namespace Instruments::SpreadUtils
{
namespace
{
constexpr uint32_t kSinglePeriodOfSequence = CInstLocator::SinglePeriod | CInstLocator::FirstItem | CInstLocator::Sequence;
static_assert(kSinglePeriodOfSequence == 0x105);
}

std::pair<CInstLocator, CInstLocator> SplitSpreadLocator(const CInstLocator& spread)
{
    const uint32_t instrument = spread.GetInstrumentId();
    const uint32_t sequence = spread.GetFirstSequenceId();
    return {CInstLocator(instrument, kSinglePeriodOfSequence, sequence, spread.GetFirstItemId(), 0),
            CInstLocator(instrument, kSinglePeriodOfSequence, sequence, spread.GetSecondItemId(), 0)};
}
}
