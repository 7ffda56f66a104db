#pragma once
// What every locker shares: the lock it holds (by reference, never owned),
// the code address where it was taken, and the answers of CLockRef.

#include "foundation/LockRef.h"

#include <concepts>
#include <typeinfo>

namespace Locking
{
template <typename Lock> concept HasLockLevel = requires(const Lock& lock) {
    {
        lock.GetLevelType()
    } -> std::convertible_to<CTypeInfo>;
    {
        lock.GetLevel()
    } -> std::convertible_to<int32_t>;
};

template <typename Lock, typename Operation> class CLockerHelp : public CLockRef
{
public:
    CTypeInfo GetLevelType() const override
    {
        if constexpr (HasLockLevel<Lock>)
            return m_lock.GetLevelType();
        else
            return CTypeInfo();
    }

    CTypeInfo GetOperationType() const override { return CTypeInfo(typeid(Operation)); }

    int32_t GetLevel() const override
    {
        if constexpr (HasLockLevel<Lock>)
            return m_lock.GetLevel();
        else
            return 0;
    }

    const void* GetLock() const override { return &m_lock; }
    const void* GetCodeAddress() const override { return m_codeAddress; }

protected:
    CLockerHelp(Lock& lock, const void* codeAddress) noexcept : m_lock(lock), m_codeAddress(codeAddress) {}
    ~CLockerHelp() = default;

    Lock& m_lock;

private:
    const void* m_codeAddress;
};
}
