#pragma once
// The write side of a reader/writer lock, held for the locker's scope
// (LockWrite() when made, UnlockWrite() when destroyed).

#include "foundation/LockerHelp.h"

namespace Locking
{
template <typename Lock> struct CWriteLocker final : CLockerHelp<Lock, WriteLockOperation>
{
    explicit CWriteLocker(Lock& lock, const void* codeAddress = __builtin_return_address(0))
        : CLockerHelp<Lock, WriteLockOperation>(lock, codeAddress)
    {
        lock.LockWrite();
    }
    ~CWriteLocker() { this->m_lock.UnlockWrite(); }
};
}
