#pragma once
// Overwrites memory that held a secret (a password, its encoded bytes) with
// zeros in a way the compiler may not drop, before the memory is reused or
// freed.

#include <cstddef>
#include <string>
#include <vector>

namespace platform
{
void SecureWipe(void* data, size_t size) noexcept;
// Zeros every character the string holds, then empties it.
void SecureWipe(std::wstring& text) noexcept;
// Zeros the whole capacity of the vector, then empties it.
void SecureWipe(std::vector<unsigned char>& bytes) noexcept;
// Resizes the vector (new bytes zero) without leaving a copy of its bytes in
// memory it gives back: growing beyond its capacity moves the bytes to a new
// allocation and wipes the old one.
void SecureResize(std::vector<unsigned char>& bytes, size_t size);
}
