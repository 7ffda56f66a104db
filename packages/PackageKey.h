#pragma once
// The name of a package kind: its family byte and type id byte, the two bytes
// at offsets 9 and 10 of the wire header.

#include <compare>
#include <cstdint>

namespace CorePackageTypes
{
struct PackageKey
{
    uint8_t family = 0;
    uint8_t typeId = 0;

    constexpr PackageKey() noexcept = default;
    constexpr PackageKey(uint8_t family, uint8_t typeId) noexcept : family(family), typeId(typeId) {}

    // As one 16-bit value: the family in the low byte, the type id in the high
    // byte.
    static constexpr PackageKey FromValue(uint16_t value) noexcept
    {
        return PackageKey(static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8));
    }
    constexpr uint16_t GetValue() const noexcept { return static_cast<uint16_t>(family | (typeId << 8)); }

    // Ordered by family, then type id.
    constexpr auto operator<=>(const PackageKey&) const noexcept = default;
};

// The families of package kinds.
enum EPackageFamily : uint8_t
{
    PackageFamilyPart = 0,        // containers that travel only inside other bodies
    PackageFamilyTransport = 1,   // handshakes, result headers, key exchange
    PackageFamilyConnection = 2,  // login, active users
    PackageFamilyApplication = 3, // application packages
    PackageFamilyBundle = 5,      // the package bundle
    PackageFamilyInternal = 6,    // made inside the client, never on the wire
};
}
