#pragma once
// The exclusive locker: constructing it enters the lock (Lock()), destroying
// it leaves once (Unlock()), so the lock is left on every way out of the
// scope. The code address defaults to the taking function's return address.

#include "foundation/LockerHelp.h"

namespace Locking
{
template <typename Lock> struct CLocker final : CLockerHelp<Lock, void>
{
    explicit CLocker(Lock& lock, const void* codeAddress = __builtin_return_address(0))
        : CLockerHelp<Lock, void>(lock, codeAddress)
    {
        lock.Lock();
    }
    ~CLocker() { this->m_lock.Unlock(); }
};
}
