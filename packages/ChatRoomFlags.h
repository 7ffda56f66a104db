#pragma once
// The flag word of a chat room. Four pairs grant a right by user type: the
// lower bit of a pair to brokers and system administrators, the higher bit to
// traders (read-only traders included). A disabled room grants nothing.

#include <cstdint>

namespace ChatRoomFlags
{
enum : uint32_t
{
    FirstRightBrokers = 0x001,
    FirstRightTraders = 0x002,
    EnterMessagesBrokers = 0x004,
    EnterMessagesTraders = 0x008,
    ReceiveAllBrokers = 0x010,
    ReceiveAllTraders = 0x020,
    SendToAllBrokers = 0x040,
    SendToAllTraders = 0x080,
    OpenOnLogin = 0x200,
    Anonymous = 0x400,
    Disabled = 0x800,
    // What a new room has: the first pair and message entry for both sides.
    Default = 0x0F,
};

// Whether a room with these flags grants the right of the pair whose lower
// (broker) bit is pairLowBit to a user of the given type.
bool HasRight(uint32_t roomFlags, uint32_t pairLowBit, uint8_t userType) noexcept;
}
