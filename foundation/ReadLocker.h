#pragma once
// The read side of a reader/writer lock, held for the locker's scope
// (LockRead() when made, UnlockRead() when destroyed).

#include "foundation/LockerHelp.h"

namespace Locking
{
template <typename Lock> struct CReadLocker final : CLockerHelp<Lock, ReadLockOperation>
{
    explicit CReadLocker(Lock& lock, const void* codeAddress = __builtin_return_address(0))
        : CLockerHelp<Lock, ReadLockOperation>(lock, codeAddress)
    {
        lock.LockRead();
    }
    ~CReadLocker() { this->m_lock.UnlockRead(); }
};
}
