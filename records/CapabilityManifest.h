#pragma once
// Capability manifests: per component of the protocol, the optional
// capabilities (32-bit tags) a party understands. Sub-manifests of one
// component are ordered sets of tags; a manifest maps component numbers to
// its sub-manifests.

#include "records/StrongId.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace CapabilityManifest
{
namespace impl
{
class CManifestManagerImpl;
}

// Component numbers.
enum ESubManifestId : uint32_t
{
    NoSubManifest = 0,
    InstrumentPropertiesSubManifest = 1,
    ZqRecordExtensionsSubManifest = 4,
    OrderProcessingSubManifest = 6,
    DealRecordSubManifest = 7,
};

class ISubManifest;

// A sub-manifest's tag set and the sub-manifests registered under it.
struct CSubManifestContents
{
    std::set<uint32_t> tags;
    std::vector<std::shared_ptr<ISubManifest>> children;
};

class ISubManifest
{
public:
    virtual ~ISubManifest() = default;
    virtual uint32_t GetNumber() const = 0;
    // The component this one belongs under; 0 for a top-level component.
    virtual uint32_t GetParentNumber() const = 0;
    virtual bool IsTopLevel() const { return GetParentNumber() == 0; }
    virtual CSubManifestContents& GetContents() = 0;
    virtual const CSubManifestContents& GetContents() const = 0;
    // A new sub-manifest of the same component with a copy of the tag set.
    virtual std::shared_ptr<ISubManifest> Clone() const = 0;
};

template <typename Manifest> class ISubManifestChild : public ISubManifest
{
};

// The sub-manifest of component Number, whose tags are CStrongIds over TagType.
template <typename TagType, uint32_t Number, typename Manifest, uint32_t ParentNumber = 0>
class CSubManifest final : public ISubManifestChild<Manifest>
{
public:
    static constexpr uint32_t kNumber = Number;
    using TagId = CStrongId<TagType, uint32_t>;

    uint32_t GetNumber() const override { return Number; }
    uint32_t GetParentNumber() const override { return ParentNumber; }
    CSubManifestContents& GetContents() override { return m_contents; }
    const CSubManifestContents& GetContents() const override { return m_contents; }
    std::shared_ptr<ISubManifest> Clone() const override
    {
        auto clone = std::make_shared<CSubManifest>();
        clone->m_contents.tags = m_contents.tags;
        return clone;
    }

private:
    CSubManifestContents m_contents;
};

class ICapabilityFilter
{
public:
    virtual ~ICapabilityFilter() = default;
    // True when the capability is not available.
    virtual bool IsFilteredOut(uint32_t tag, uint32_t component) const = 0;
};

class CManifest : public ICapabilityFilter
{
public:
    using CSubManifestContainer = std::map<uint32_t, std::shared_ptr<ISubManifest>>;
    static constexpr uint32_t kNotInterned = 1;

    CManifest() = default;
    // A deep copy: every sub-manifest is cloned with its tags, and children
    // are cloned and attached to their cloned parents; id and owner copied.
    CManifest(const CManifest& other);
    CManifest& operator=(const CManifest& other);

    bool HasCapability(uint32_t tag, uint32_t component) const;
    template <typename TagType> bool HasCapability(CStrongId<TagType, uint32_t> tag, uint32_t component) const
    {
        return HasCapability(tag.Get(), component);
    }
    bool IsFilteredOut(uint32_t tag, uint32_t component) const override { return !HasCapability(tag, component); }

    // The sub-manifest of the component, or an empty pointer.
    std::shared_ptr<ISubManifest> GetSubManifest(uint32_t component) const;
    // Stores the sub-manifest under its number, replacing any previous one;
    // a child is also attached to its parent when the manifest has it.
    void AttachSubManifest(std::shared_ptr<ISubManifest> subManifest);
    void Clear() noexcept { m_subManifests.clear(); }
    const CSubManifestContainer& GetSubManifests() const noexcept { return m_subManifests; }

    // 1 until a manager's pool interned it.
    uint32_t GetId() const noexcept { return m_id; }
    const impl::CManifestManagerImpl* GetOwner() const noexcept { return m_owner; }

    // Content order: component numbers, then tag sets, entry by entry; a
    // manifest that is a prefix of another is less. Ids are not compared.
    bool ContentLess(const CManifest& other) const;
    bool ContentEquals(const CManifest& other) const { return !ContentLess(other) && !other.ContentLess(*this); }

private:
    friend class impl::CManifestManagerImpl;

    CSubManifestContainer m_subManifests;
    uint32_t m_id = kNotInterned;
    const impl::CManifestManagerImpl* m_owner = nullptr;
};
}
