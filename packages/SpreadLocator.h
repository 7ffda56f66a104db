#pragma once
// Breaking the locator of a period spread into the locators of its two
// single-period legs.

#include "records/InstLocator.h"

#include <utility>

namespace Instruments::SpreadUtils
{
// (instrument, 0x105, sequence, sequence, first item, 0) and the same with the
// second item. The spread's kind flags and the copy of its sequence id are
// not used.
std::pair<CInstLocator, CInstLocator> SplitSpreadLocator(const CInstLocator& spread);
}
