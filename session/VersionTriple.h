#pragma once
// The three words of a version: first word, version word, third word. Only
// the version word is compared when a feature needs a server version.

#include <cstdint>

struct CVersionTriple
{
    uint32_t first = 0;
    uint32_t word = 0;
    uint32_t third = 0xFFFFFFFF;

    bool operator==(const CVersionTriple&) const = default;
};
