#include "NetUtils/PackageError.h"

const wchar_t* GetPackageErrorText(int32_t code) noexcept
{
    switch (code)
    {
    case PackageErrorNone:
        return L"No recognised error.";
    case PackageErrorHeaderCheck:
        return L"Invalid header checksum.";
    case PackageErrorBodyCheck:
        return L"Invalid body checksum.";
    case PackageErrorTooSmall:
        return L"Package impossibly small.";
    case PackageErrorTooLarge:
        return L"Package too large.";
    case PackageErrorFormat:
        return L"Unsupported package format.";
    case PackageErrorDecompressedTooLarge:
        return L"Decompressed package data too large.";
    default:
        return L"Unrecognised error.";
    }
}
