#pragma once
// Members of dynamic structures: the polymorphic value base, the description of
// one member kind (how to create and copy it, whether it is mandatory) and the
// compile-time binding of a member number to a member kind.

#include <cstdint>
#include <memory>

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
};
}

// Binds member number N to member kind T at compile time; it has no storage.
template <auto N, typename T> struct CMemberSelector
{
    static constexpr MemberNumber Number = static_cast<MemberNumber>(N);
    using MemberType = T;
};
}
