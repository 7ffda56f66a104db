#pragma once
// Puts itself in place of the system's semaphore maker while it lives. The
// semaphores it makes are the system's, watched: it counts what is done with
// them and lets a test wait until a number of threads wait on them.

#include "platform/threads/Semaphore.h"

#include <condition_variable>
#include <mutex>

namespace testsupport
{
class SemaphoreProbe : public platform::ISemaphoreFactory
{
public:
    SemaphoreProbe();
    ~SemaphoreProbe() override;
    SemaphoreProbe(const SemaphoreProbe&) = delete;
    SemaphoreProbe& operator=(const SemaphoreProbe&) = delete;

    // While set, no semaphore can be made.
    void FailCreation(bool fail);

    int Created() const;
    int Alive() const;
    // Successful releases (one a call, whatever the count).
    int Releases() const;
    // Waits that have returned.
    int Wakes() const;
    // Threads inside a wait now.
    int Waiting() const;
    // Blocks until at least count threads are inside a wait.
    void WaitUntilWaiting(int count);

    std::unique_ptr<platform::ISemaphore> Create(int32_t initialCount, int32_t maximumCount) override;

private:
    class Watched;
    friend class Watched;

    int Read(const int& counter) const;

    platform::ISemaphoreFactory* m_previous;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_fail = false;
    int m_created = 0;
    int m_alive = 0;
    int m_releases = 0;
    int m_wakes = 0;
    int m_waiting = 0;
};
}
