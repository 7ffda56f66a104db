#include "platform/threads/Semaphore.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>

namespace platform
{
namespace
{
std::atomic<ISemaphoreFactory*> g_factory{nullptr};

class SystemSemaphore final : public ISemaphore
{
public:
    SystemSemaphore(int32_t initialCount, int32_t maximumCount) : m_count(initialCount), m_maximum(maximumCount) {}

    bool Release(int32_t count) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (count <= 0 || count > m_maximum - m_count)
                return false;
            m_count += count;
        }
        if (count == 1)
            m_available.notify_one();
        else
            m_available.notify_all();
        return true;
    }

    void Wait() override
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_available.wait(guard, [this] { return m_count > 0; });
        --m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_available;
    int32_t m_count;
    const int32_t m_maximum;
};
}

std::unique_ptr<ISemaphore> CreateSystemSemaphore(int32_t initialCount, int32_t maximumCount)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        return nullptr;
    return std::unique_ptr<ISemaphore>(new (std::nothrow) SystemSemaphore(initialCount, maximumCount));
}

std::unique_ptr<ISemaphore> CreateSemaphore(int32_t initialCount, int32_t maximumCount)
{
    if (ISemaphoreFactory* factory = g_factory.load(std::memory_order_acquire))
        return factory->Create(initialCount, maximumCount);
    return CreateSystemSemaphore(initialCount, maximumCount);
}

ISemaphoreFactory* SetSemaphoreFactory(ISemaphoreFactory* factory)
{
    return g_factory.exchange(factory, std::memory_order_acq_rel);
}
}
