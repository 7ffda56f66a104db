#pragma once
// Members of dynamic structures: the polymorphic value base, the description of
// one member kind (how to create and copy it, whether it is mandatory) and the
// compile-time binding of a member number to a member kind.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>

namespace DynamicStructures
{
// A member number of a record type's member enumeration.
using MemberNumber = int32_t;

enum EMemberPresence : uint32_t
{
    Mandatory = 0, // exists in every instance; cannot be added or removed
    Optional = 1,  // absent at first; can be added and removed
};

class CMember
{
public:
    virtual ~CMember() = default;

protected:
    CMember() = default;
    CMember(const CMember&) = default;
    CMember& operator=(const CMember&) = default;
};

class CMemberInfo
{
public:
    explicit CMemberInfo(EMemberPresence presence) noexcept : m_presence(presence) {}
    virtual ~CMemberInfo() = default;

    // A new copy of this description.
    virtual std::unique_ptr<CMemberInfo> Clone() const = 0;
    // A new member of this kind in its default state.
    virtual std::unique_ptr<CMember> Create() const = 0;
    // A new member of this kind equal to the given one (which must be of this kind).
    virtual std::unique_ptr<CMember> Copy(const CMember& member) const = 0;

    // The same in storage the caller owns (GetSize bytes aligned to
    // GetAlignment), for instances that keep their members in one block;
    // the caller destroys the member in place. Only kinds that CanBePlaced
    // (moving them cannot throw) are kept that way.
    virtual size_t GetSize() const noexcept = 0;
    virtual size_t GetAlignment() const noexcept = 0;
    virtual bool CanBePlaced() const noexcept = 0;
    virtual CMember* CreateAt(void* place) const = 0;
    virtual CMember* CopyAt(void* place, const CMember& member) const = 0;
    // Moves the given member (of this kind) into the place; the given one is
    // left to be destroyed.
    virtual CMember* MoveAt(void* place, CMember& member) const noexcept = 0;

    EMemberPresence GetPresence() const noexcept { return m_presence; }
    bool IsOptional() const noexcept { return m_presence == Optional; }

protected:
    CMemberInfo(const CMemberInfo&) = default;
    CMemberInfo& operator=(const CMemberInfo&) = default;

private:
    EMemberPresence m_presence;
};

namespace impl
{
template <typename T> class CMemberInfoImpl final : public CMemberInfo
{
public:
    explicit CMemberInfoImpl(EMemberPresence presence) noexcept : CMemberInfo(presence) {}

    std::unique_ptr<CMemberInfo> Clone() const override { return std::make_unique<CMemberInfoImpl>(GetPresence()); }
    std::unique_ptr<CMember> Create() const override { return std::make_unique<T>(); }
    std::unique_ptr<CMember> Copy(const CMember& member) const override
    {
        return std::make_unique<T>(static_cast<const T&>(member));
    }

    size_t GetSize() const noexcept override { return sizeof(T); }
    size_t GetAlignment() const noexcept override { return alignof(T); }
    bool CanBePlaced() const noexcept override { return std::is_nothrow_move_constructible_v<T>; }
    CMember* CreateAt(void* place) const override { return ::new (place) T(); }
    CMember* CopyAt(void* place, const CMember& member) const override
    {
        return ::new (place) T(static_cast<const T&>(member));
    }
    CMember* MoveAt(void* place, CMember& member) const noexcept override
    {
        if constexpr (std::is_nothrow_move_constructible_v<T>)
            return ::new (place) T(std::move(static_cast<T&>(member)));
        else
            std::terminate(); // never placed (CanBePlaced is false)
    }
};
}

// Binds member number N to member kind T at compile time; it has no storage.
template <auto N, typename T> struct CMemberSelector
{
    static constexpr MemberNumber Number = static_cast<MemberNumber>(N);
    using MemberType = T;
};
}
