#pragma once
// A store of whole encoded packages that a sender may send again unchanged.
// The client uses none (CNullPackageCache); the interface is where one would
// be put in.

#include "NetUtils/PackageBuffer.h"

#include <cstdint>
#include <vector>

class IPackageCache
{
public:
    virtual ~IPackageCache() = default;
    // True when the cache holds the complete encoded package for this body;
    // encoded and encodedLength then name it.
    virtual bool Lookup(const CorePackageTypes::CPackage& package, const uint8_t* body, uint32_t& bodyLength,
                        const std::vector<uint8_t>& bodyCopy, const uint8_t*& encoded, uint32_t& encodedLength,
                        CPackageBuffer::CSender& sender) = 0;
    // Offered every package encoded after a lookup that failed.
    virtual void Store(const CorePackageTypes::CPackage& package, const std::vector<uint8_t>& bodyCopy,
                       uint32_t bodyLength, const uint8_t* encoded, uint32_t encodedLength,
                       CPackageBuffer::CSender& sender) = 0;
};

class CNullPackageCache : public IPackageCache
{
public:
    bool Lookup(const CorePackageTypes::CPackage&, const uint8_t*, uint32_t&, const std::vector<uint8_t>&,
                const uint8_t*&, uint32_t&, CPackageBuffer::CSender&) override
    {
        return false;
    }
    void Store(const CorePackageTypes::CPackage&, const std::vector<uint8_t>&, uint32_t, const uint8_t*, uint32_t,
               CPackageBuffer::CSender&) override
    {
    }
};
