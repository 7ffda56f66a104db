#pragma once
// The framing settings shared, by pointer, by every connection of one
// connection manager. Connections only read them while they run, except the
// random generator (locked) and the size-limits switch (atomic), which a
// trading-server connection clears when it is built.

#include "NetUtils/SupposedlyCryptographicallyRandomSequenceGenerator.h"

#include <atomic>
#include <cstdint>

namespace CorePackageTypes
{
class INetPackageFactory;
}

class CPackageBufferSettings
{
public:
    static constexpr uint32_t kDefaultCompressionThreshold = 300;
    static constexpr int32_t kDefaultCompressionLevel = 7;
    static constexpr uint32_t kDefaultChunkSize = 0x40000;
    static constexpr uint32_t kRandomPoolSize = 0x4000;
    static constexpr uint32_t kDefaultMaxPackageLength = 0x4000000;
    static constexpr uint32_t kDefaultTrimThreshold = 0x100000;
    static constexpr uint32_t kDefaultMaxUncompressedLength = 0x4000000;
    // Whatever the settings say, no received package may be longer, nor
    // declare a longer uncompressed body: nothing is allocated or inflated
    // beyond these.
    static constexpr uint32_t kHardMaxPackageLength = 0x4000000;
    static constexpr uint32_t kHardMaxUncompressedLength = 0x4000000;

    // The factory is not owned and must outlive the settings.
    explicit CPackageBufferSettings(CorePackageTypes::INetPackageFactory* factory);
    CPackageBufferSettings(CorePackageTypes::INetPackageFactory* factory, uint32_t compressionThreshold,
                           int32_t compressionLevel, uint32_t chunkSize);
    CPackageBufferSettings(const CPackageBufferSettings&) = delete;
    CPackageBufferSettings& operator=(const CPackageBufferSettings&) = delete;

    // Bodies longer than this are candidates for compression.
    uint32_t compressionThreshold;
    // The compressor's level (zlib level = level - 1, clamped to 0..9).
    int32_t compressionLevel;
    // The compressor's chunk, and the body length above which compression
    // is forced.
    uint32_t chunkSize;
    // The source of the body-check trailers.
    CSupposedlyCryptographicallyRandomSequenceGenerator randomGenerator;
    uint32_t maxPackageLength = kDefaultMaxPackageLength;
    // A byte store above this is released after each package.
    uint32_t trimThreshold = kDefaultTrimThreshold;
    uint32_t maxUncompressedLength = kDefaultMaxUncompressedLength;
    // Whether the package cache is consulted before encoding.
    bool usePackageCache = false;
    CorePackageTypes::INetPackageFactory* packageFactory;

    // When false, received packages are held only to the hard maxima above,
    // not to the two configured ones.
    bool GetSizeLimits() const noexcept { return m_sizeLimits.load(std::memory_order_relaxed); }
    void SetSizeLimits(bool on) noexcept { m_sizeLimits.store(on, std::memory_order_relaxed); }

    // The maxima a received package is held to now.
    uint32_t GetEffectiveMaxPackageLength() const noexcept;
    uint32_t GetEffectiveMaxUncompressedLength() const noexcept;

private:
    std::atomic<bool> m_sizeLimits{true};
};
