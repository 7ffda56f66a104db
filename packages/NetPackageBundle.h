#pragma once
// The package bundle (5/1): several packages of one kind delivered in one
// body. Consumers walk the list in order and may take packages out of it.
//
// Body: section, version 1, the inner family and type id (signed 32-bit
// each), the count (signed 32-bit), then per package a 27-byte embedded
// package header whose length word is the slot length (27 + the package's
// body size) followed by the package's body, the unused rest of the slot
// zeroed. Reading makes each package through the package factory from its
// slot, by the bundle's inner kind alone: a kind the factory does not know is
// skipped, a body that cannot be read raises that kind's XBadPackageData. A
// bundle whose inner kind is the bundle itself does not read.

#include "packages/TypedPackage.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <list>

class CNetPackageBundle : public CorePackageTypes::CTypedPackage<5, 1>
{
public:
    using CNetPackagePtr = boost::intrusive_ptr<CorePackageTypes::CNetPackage>;
    using CPackageList = std::list<CNetPackagePtr>;
    static constexpr uint8_t kVersion = 1;

    CNetPackageBundle() = default;
    // The inner kind and a clone of every package.
    CNetPackageBundle(const CNetPackageBundle& other);
    ~CNetPackageBundle() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 17 + per package 27 + its body size.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    bool ReadBody() override;
    // The bundle's packages take up its encoding too.
    void SetStringEncoding(const int32_t& code) override;

    // Sets the inner kind while it is unset (both 0); false, changing
    // nothing, once it is set.
    bool SetInnerKind(uint8_t family, uint8_t typeId);
    uint8_t GetInnerFamily() const noexcept { return m_innerFamily; }
    uint8_t GetInnerTypeId() const noexcept { return m_innerTypeId; }
    // Gives the package the bundle's string encoding and appends it when it
    // is of the inner kind (an unset inner kind becomes the package's kind);
    // false, not taking it, for a package of another kind.
    bool Add(const CNetPackagePtr& package);
    // Removes the element and answers the next position; the package lives on
    // as long as the caller holds it. An emptied list unsets the inner kind.
    CPackageList::iterator Erase(CPackageList::iterator position);
    // Unsets the inner kind and empties the list.
    void Clear();
    const CPackageList& GetPackages() const noexcept { return m_packages; }
    CPackageList& GetPackages() noexcept { return m_packages; }

private:
    bool WriteElement(CorePackageTypes::CNetPackage& package);

    uint8_t m_innerFamily = 0;
    uint8_t m_innerTypeId = 0;
    CPackageList m_packages;
};
