#include "tests/support/SemaphoreProbe.h"

namespace testsupport
{
class SemaphoreProbe::Watched final : public platform::ISemaphore
{
public:
    Watched(SemaphoreProbe& probe, std::unique_ptr<platform::ISemaphore> inner)
        : m_probe(probe), m_inner(std::move(inner))
    {
    }

    ~Watched() override
    {
        std::lock_guard<std::mutex> guard(m_probe.m_mutex);
        --m_probe.m_alive;
    }

    bool Release(int32_t count) override
    {
        const bool released = m_inner->Release(count);
        if (released)
        {
            std::lock_guard<std::mutex> guard(m_probe.m_mutex);
            ++m_probe.m_releases;
        }
        return released;
    }

    void Wait() override
    {
        {
            std::lock_guard<std::mutex> guard(m_probe.m_mutex);
            ++m_probe.m_waiting;
        }
        m_probe.m_changed.notify_all();
        m_inner->Wait();
        {
            std::lock_guard<std::mutex> guard(m_probe.m_mutex);
            --m_probe.m_waiting;
            ++m_probe.m_wakes;
        }
        m_probe.m_changed.notify_all();
    }

private:
    SemaphoreProbe& m_probe;
    std::unique_ptr<platform::ISemaphore> m_inner;
};

SemaphoreProbe::SemaphoreProbe() : m_previous(platform::SetSemaphoreFactory(this)) {}

SemaphoreProbe::~SemaphoreProbe() { platform::SetSemaphoreFactory(m_previous); }

void SemaphoreProbe::FailCreation(bool fail)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_fail = fail;
}

int SemaphoreProbe::Read(const int& counter) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return counter;
}

int SemaphoreProbe::Created() const { return Read(m_created); }
int SemaphoreProbe::Alive() const { return Read(m_alive); }
int SemaphoreProbe::Releases() const { return Read(m_releases); }
int SemaphoreProbe::Wakes() const { return Read(m_wakes); }
int SemaphoreProbe::Waiting() const { return Read(m_waiting); }

void SemaphoreProbe::WaitUntilWaiting(int count)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.wait(guard, [&] { return m_waiting >= count; });
}

std::unique_ptr<platform::ISemaphore> SemaphoreProbe::Create(int32_t initialCount, int32_t maximumCount)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_fail)
            return nullptr;
    }
    auto inner = platform::CreateSystemSemaphore(initialCount, maximumCount);
    if (!inner)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_created;
    ++m_alive;
    return std::make_unique<Watched>(*this, std::move(inner));
}
}
