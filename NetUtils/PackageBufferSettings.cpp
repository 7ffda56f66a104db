#include "NetUtils/PackageBufferSettings.h"

#include <algorithm>

CPackageBufferSettings::CPackageBufferSettings(CorePackageTypes::INetPackageFactory* factory)
    : CPackageBufferSettings(factory, kDefaultCompressionThreshold, kDefaultCompressionLevel, kDefaultChunkSize)
{
}

CPackageBufferSettings::CPackageBufferSettings(CorePackageTypes::INetPackageFactory* factory,
                                               uint32_t compressionThreshold, int32_t compressionLevel,
                                               uint32_t chunkSize)
    : compressionThreshold(compressionThreshold), compressionLevel(compressionLevel), chunkSize(chunkSize),
      randomGenerator(kRandomPoolSize, true, 1), packageFactory(factory)
{
}

uint32_t CPackageBufferSettings::GetEffectiveMaxPackageLength() const noexcept
{
    return GetSizeLimits() ? std::min(maxPackageLength, kHardMaxPackageLength) : kHardMaxPackageLength;
}

uint32_t CPackageBufferSettings::GetEffectiveMaxUncompressedLength() const noexcept
{
    return GetSizeLimits() ? std::min(maxUncompressedLength, kHardMaxUncompressedLength)
                           : kHardMaxUncompressedLength;
}
