#pragma once
// Reading helpers shared by the grid model's stored forms: every count is
// checked against the bytes that remain before anything is allocated or
// looped over, and every failure of a read becomes the bad-schema archive
// error.

#include "platform/framework/Archive.h"

#include <cstdint>

namespace gridmodel::archive
{
[[noreturn]] inline void ThrowBadSchema()
{
    throw platform::ArchiveError(platform::ArchiveError::Cause::badSchema);
}

inline void Require(bool condition)
{
    if (!condition)
        ThrowBadSchema();
}

// A 32-bit count of elements that take at least minSize bytes each.
inline uint32_t ReadCount(platform::Archive& ar, size_t minSize)
{
    uint32_t count = 0;
    ar >> count;
    const size_t remaining = ar.Remaining();
    if (remaining != SIZE_MAX && minSize && count > remaining / minSize)
        ThrowBadSchema();
    return count;
}

inline bool ReadFlag(platform::Archive& ar)
{
    uint8_t b = 0;
    ar >> b;
    Require(b <= 1);
    return b != 0;
}

inline uint8_t ReadByteUpTo(platform::Archive& ar, uint8_t max)
{
    uint8_t b = 0;
    ar >> b;
    Require(b <= max);
    return b;
}

// Runs a read; any archive failure inside it (a short read, a bad string
// prefix) becomes the bad-schema error.
template <typename Fn> void ReadAsSchema(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const platform::ArchiveError& error)
    {
        if (error.GetCause() != platform::ArchiveError::Cause::badSchema)
            ThrowBadSchema();
        throw;
    }
}
}
