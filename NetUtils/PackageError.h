#pragma once
// Why a received package was refused.

#include <cstdint>

enum PackageError : int32_t
{
    PackageErrorNone = 0,
    PackageErrorHeaderCheck = 1,
    PackageErrorBodyCheck = 2,
    PackageErrorTooSmall = 3,
    PackageErrorTooLarge = 4,
    PackageErrorFormat = 5,
    PackageErrorDecompressedTooLarge = 6,
};

// The text a refused connection is closed with; "Unrecognised error." for an
// unknown code.
const wchar_t* GetPackageErrorText(int32_t code) noexcept;
