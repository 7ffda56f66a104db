#include "NetUtils/SupposedlyCryptographicallyRandomSequenceGenerator.h"

#include "foundation/CriticalSection.h"
#include "foundation/Locker.h"
#include "platform/security/RandomSource.h"

#include <cstring>
#include <optional>

class CSupposedlyCryptographicallyRandomSequenceGenerator::CLockProxy
{
public:
    void Lock() { m_section.Lock(); }
    void Unlock() { m_section.Unlock(); }

private:
    Locking::CCriticalSection m_section;
};

CSupposedlyCryptographicallyRandomSequenceGenerator::CSupposedlyCryptographicallyRandomSequenceGenerator(
    uint32_t poolSize, bool refill, int locking)
    : m_poolSize(poolSize == 0 ? 1 : poolSize), m_pool(new uint32_t[m_poolSize]), m_refill(refill),
      m_lock(locking == 1 ? std::make_unique<CLockProxy>() : nullptr)
{
    Fill();
}

CSupposedlyCryptographicallyRandomSequenceGenerator::~CSupposedlyCryptographicallyRandomSequenceGenerator() = default;

void CSupposedlyCryptographicallyRandomSequenceGenerator::Fill()
{
    if (!platform::GenerateRandomBytes(m_pool.get(), size_t{m_poolSize} * sizeof(uint32_t)))
        throw XSequenceGenerationFailure();
}

int CSupposedlyCryptographicallyRandomSequenceGenerator::Next()
{
    std::optional<Locking::CLocker<CLockProxy>> locker;
    if (m_lock)
        locker.emplace(*m_lock);
    const uint32_t value = m_pool[m_index];
    if (++m_index == m_poolSize)
    {
        m_index = 0;
        if (m_refill)
            Fill();
    }
    int result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}
