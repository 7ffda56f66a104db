#pragma once
// What the deal actions need when they break a spread deal into its legs:
// the split of a spread locator, the sequential instrument that runs on a
// sequence, and the adaptor flag that reverses a spread's first leg.

#include "foundation/Exception.h"
#include "packages/SpreadLocator.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <exception>

class CInstCollection;
class CInstTypeSequential;

namespace Instruments::SpreadUtils
{
// A locator the spread utilities could not resolve, with its message.
class XError : public kx::_std_exception<std::exception>
{
public:
    XError(const wchar_t* message, const CInstLocator& locator)
        : kx::_std_exception<std::exception>(message), m_locator(locator)
    {
    }
    const CInstLocator& GetLocator() const noexcept { return m_locator; }

private:
    CInstLocator m_locator;
};

// The lowest-id sequential instrument that trades on the sequence; null when
// none does.
const CInstTypeSequential* FindSequentialInstrument(const CInstCollection& collection, uint32_t sequenceId);
// Whether the adaptor of the locator's sequence on its instrument has flag
// 0x10. Throws XError "Instrument not found" when the instrument is unknown
// or not sequential, "Adaptor not present for sequence" when it has no
// adaptor for the sequence.
bool IsAdaptorFlagSet(const CInstCollection& collection, const CInstLocator& locator);
}
