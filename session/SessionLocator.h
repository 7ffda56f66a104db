#pragma once
// The id of a server session and of its connector in the connection manager:
// an account's id for a trading-server session, with bit 30 set for the
// account's chat session. Packages received or made for a session carry it
// as their owner word.

#include "records/StrongId.h"

#include <cstdint>

namespace Session
{
struct SessionLocatorTag;
}

using CSessionLocator = CStrongId<Session::SessionLocatorTag, int32_t>;

// The connector id a package concerns, read from its owner word.
inline CSessionLocator ConnectorIdOfOwnerWord(uint32_t ownerWord) noexcept
{
    return CSessionLocator(static_cast<int32_t>(ownerWord));
}
