#pragma once
// In place of the cryptographic provider's random generator: bytes from the
// operating system's random source (getrandom).

#include <cstddef>

namespace platform
{
// Fills length bytes; false when the source fails.
bool GenerateRandomBytes(void* buffer, size_t length);

// Where random bytes come from. Tests put their own source in place of the
// operating system's.
class IRandomSource
{
public:
    virtual ~IRandomSource() = default;
    virtual bool Fill(void* buffer, size_t length) = 0;
};

// Puts source in place of the operating system's (null puts the system's
// back); returns the source that was in place (null for the system's).
IRandomSource* SetRandomSource(IRandomSource* source);
}
