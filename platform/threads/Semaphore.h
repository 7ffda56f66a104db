#pragma once
// In place of an unnamed Windows semaphore: a count between 0 and a maximum;
// a wait takes one from the count, waiting without limit while it is 0.

#include <cstdint>
#include <memory>

namespace platform
{
class ISemaphore
{
public:
    virtual ~ISemaphore() = default;
    // Adds count; false (and nothing added) when count is not positive or
    // the maximum would be passed.
    virtual bool Release(int32_t count) = 0;
    // Waits until the count is above 0, then takes one.
    virtual void Wait() = 0;
};

// Makes semaphores. Tests put their own maker in place of the system's.
class ISemaphoreFactory
{
public:
    virtual ~ISemaphoreFactory() = default;
    // Null when the semaphore cannot be made.
    virtual std::unique_ptr<ISemaphore> Create(int32_t initialCount, int32_t maximumCount) = 0;
};

// A new semaphore; null when it cannot be made (counts out of range, or no
// memory).
std::unique_ptr<ISemaphore> CreateSemaphore(int32_t initialCount, int32_t maximumCount);

// The system's own semaphores, without any maker put in place.
std::unique_ptr<ISemaphore> CreateSystemSemaphore(int32_t initialCount, int32_t maximumCount);

// Puts factory in place of the system's (null puts the system's back);
// returns the factory that was in place.
ISemaphoreFactory* SetSemaphoreFactory(ISemaphoreFactory* factory);
}
