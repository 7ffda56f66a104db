#pragma once
// The common base of every locker: a held lock describing itself.

#include "foundation/TypeInfo.h"

#include <boost/noncopyable.hpp>
#include <cstdint>

namespace Locking
{
// Empty classes naming the two sides of a reader/writer lock; exclusive
// lockers name void.
class ReadLockOperation
{
};
class WriteLockOperation
{
};

class CLockRef : boost::noncopyable
{
public:
    // The type of the held lock's level class (CTypeInfo::NullType for locks
    // without levels).
    virtual CTypeInfo GetLevelType() const = 0;
    // void, ReadLockOperation or WriteLockOperation.
    virtual CTypeInfo GetOperationType() const = 0;
    // The held lock's level (0 for locks without levels).
    virtual int32_t GetLevel() const = 0;
    // The lock object.
    virtual const void* GetLock() const = 0;
    // The code address at which the locker was taken.
    virtual const void* GetCodeAddress() const = 0;

protected:
    CLockRef() = default;
    ~CLockRef() = default;
};
}
