#pragma once
// 32-bit values drawn from a pool that the operating system's random source
// fills in one call. When the pool is used up it is filled afresh (refill on)
// or its values come round again (refill off). A locked generator may be
// shared by any number of threads; an unlocked one belongs to one thread.

#include "NetUtils/IdGenerator.h"
#include "foundation/Exception.h"

#include <cstdint>
#include <exception>
#include <memory>

class CSupposedlyCryptographicallyRandomSequenceGenerator : public CIdGenerator<int>
{
public:
    class XSequenceGenerationFailure : public kx::_std_exception<std::exception>
    {
    public:
        XSequenceGenerationFailure() : kx::_std_exception<std::exception>(L"CSP failed to generate Random Data") {}
    };

    // A pool of poolSize values, filled at once (a failed fill throws
    // XSequenceGenerationFailure). locking 1 makes the generator safe to
    // share; any other value leaves it unlocked.
    CSupposedlyCryptographicallyRandomSequenceGenerator(uint32_t poolSize, bool refill, int locking);
    ~CSupposedlyCryptographicallyRandomSequenceGenerator() override;
    CSupposedlyCryptographicallyRandomSequenceGenerator(const CSupposedlyCryptographicallyRandomSequenceGenerator&) =
        delete;
    CSupposedlyCryptographicallyRandomSequenceGenerator& operator=(
        const CSupposedlyCryptographicallyRandomSequenceGenerator&) = delete;

    // The next value of the pool, as it lies there (little-endian). A failed
    // refill throws XSequenceGenerationFailure; the read index has already
    // returned to the pool's start then.
    int Next() override;

    uint32_t GetPoolSize() const noexcept { return m_poolSize; }
    bool IsLocked() const noexcept { return m_lock != nullptr; }

private:
    class CLockProxy;

    void Fill();

    uint32_t m_poolSize;
    std::unique_ptr<uint32_t[]> m_pool;
    uint32_t m_index = 0;
    bool m_refill;
    std::unique_ptr<CLockProxy> m_lock;
};
