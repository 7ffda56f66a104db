#pragma once
// The base of every package: a reference-counted object named by its family
// and type id, with the flag, header and owner words the connection and the
// session layer fill. Packages cross threads (made on a connection thread,
// consumed on the window thread), so the count changes atomically; a package
// holds no lock.

#include "foundation/Exception.h"
#include "packages/PackageKey.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <exception>

class CSerializerContainer;

namespace CorePackageTypes
{
class CPackage;
class CYouLaterAllocator;

// An intrusive reference count, 1 when the object is made or copied. The
// holder that brings it to 0 deletes the object through T's virtual
// destructor.
template <typename T> class CRefCountedPackageObject
{
public:
    void AddRef() const noexcept { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete static_cast<const T*>(this);
    }
    int32_t GetRefCount() const noexcept { return m_count.load(std::memory_order_relaxed); }

protected:
    CRefCountedPackageObject() noexcept = default;
    CRefCountedPackageObject(const CRefCountedPackageObject&) noexcept {}
    CRefCountedPackageObject& operator=(const CRefCountedPackageObject&) noexcept { return *this; }
    ~CRefCountedPackageObject() = default;

private:
    mutable std::atomic<int32_t> m_count{1};
};

// Holders use boost::intrusive_ptr; a new package is adopted without a
// further reference (AdoptPackage).
inline void intrusive_ptr_add_ref(const CPackage* package) noexcept;
inline void intrusive_ptr_release(const CPackage* package) noexcept;

using CPackagePtr = boost::intrusive_ptr<CPackage>;

// Takes over the reference a freshly made package is born with.
template <typename T> boost::intrusive_ptr<T> AdoptPackage(T* package) noexcept
{
    return boost::intrusive_ptr<T>(package, false);
}

class CPackage : public CRefCountedPackageObject<CPackage>
{
public:
    // A body that cannot be read. It carries no text; every container kind
    // throws its own kind derived from it.
    class XBadPackageData : public kx::_std_exception<std::exception>
    {
    };

    // Flag bit 0: the package arrived as (or is sent as) the reply of a query.
    static constexpr uint32_t FlagQueryReply = 0x1;
    // Owner word bit 30: the package belongs to an account's chat connection.
    static constexpr uint32_t OwnerChatConnection = 0x40000000;

    CPackage(uint8_t family, uint8_t typeId) noexcept : m_family(family), m_typeId(typeId) {}
    CPackage(const CPackage& other) noexcept = default;
    CPackage& operator=(const CPackage&) = delete;
    virtual ~CPackage() = default;

    // A new package equal to this one (containers copy their elements).
    virtual CPackagePtr Clone() const = 0;
    // Encodes the body into memory from the allocator and reports its length
    // in bytes; false when nothing may be sent. encoding: 1 ANSI, 2 UTF-8,
    // 3 UTF-16, anything else UTF-16.
    virtual bool Serialise(CYouLaterAllocator& allocator, uint32_t& length, CSerializerContainer& serializers,
                           const int32_t& encoding) = 0;

    uint8_t GetFamily() const noexcept { return m_family; }
    uint8_t GetTypeId() const noexcept { return m_typeId; }
    PackageKey GetKey() const noexcept { return PackageKey(m_family, m_typeId); }
    bool IsType(uint8_t family, uint8_t typeId) const noexcept { return family == m_family && typeId == m_typeId; }

    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    bool IsQueryReply() const noexcept { return (m_flags & FlagQueryReply) != 0; }
    uint32_t GetHeaderWord() const noexcept { return m_headerWord; }
    void SetHeaderWord(uint32_t word) noexcept { m_headerWord = word; }
    uint32_t GetOwnerWord() const noexcept { return m_ownerWord; }
    void SetOwnerWord(uint32_t word) noexcept { m_ownerWord = word; }
    bool IsFromChatConnection() const noexcept { return (m_ownerWord & OwnerChatConnection) != 0; }

    // Flags, header word and owner word of another package (for a package
    // made in answer to a received one).
    void CopyAttributes(const CPackage& other) noexcept;

protected:
    // Kinds that pick their wire type id when they write (the multi-action
    // package's legacy envelope) change it here.
    void SetTypeId(uint8_t typeId) noexcept { m_typeId = typeId; }

private:
    uint8_t m_family;
    uint8_t m_typeId;
    uint32_t m_flags = 0;
    uint32_t m_headerWord = 0;
    uint32_t m_ownerWord = 0;
};

inline void intrusive_ptr_add_ref(const CPackage* package) noexcept
{
    package->AddRef();
}
inline void intrusive_ptr_release(const CPackage* package) noexcept
{
    package->Release();
}
}
