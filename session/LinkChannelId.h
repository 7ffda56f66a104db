#pragma once
// The number of a link channel: windows of one channel follow one
// instrument selection. 0 means not linked.

#include <cstdint>

#include "records/StrongId.h"

namespace nsDynamicInstLink
{
struct CChannelIdTag;
using CChannelId = CStrongId<CChannelIdTag, int32_t>;
// The value of a window that follows no channel.
inline constexpr CChannelId kNoChannel{0};
}
