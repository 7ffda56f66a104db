#pragma once
// Whether a batch of server actions is shown as it happens.

#include <cstdint>

namespace Zentry
{
enum EFlashingPolicy : int32_t
{
    // Changes are highlighted, and deleted or dealt orders stay visible for
    // their configured time.
    FlashingOn = 0,
    // Nothing is held back or highlighted (large batches).
    FlashingOff = 1
};
}
