#pragma once
// The client's capability manager: its own manifest, the prototypes of the
// components it knows (to read received manifests), and the pool that gives
// equal manifests one id. The own manifest and prototypes are complete before
// any connection starts; the pool is locked, so manifests may be read and
// interned on connection threads.

#include "foundation/CriticalSection.h"
#include "records/CapabilityManifest.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CBlobArchive;

namespace CapabilityManifest::impl
{
class CManifestManagerImpl
{
public:
    CManifestManagerImpl();
    CManifestManagerImpl(const CManifestManagerImpl&) = delete;
    CManifestManagerImpl& operator=(const CManifestManagerImpl&) = delete;

    // The own manifest's sub-manifest of the component, or an empty pointer.
    std::shared_ptr<ISubManifest> GetSubManifest(uint32_t component) const;

    // Creates an empty sub-manifest of the component in the own manifest and
    // registers a second empty one as the component's prototype.
    template <typename SubManifest> std::shared_ptr<SubManifest> CreateSubManifest()
    {
        auto subManifest = std::make_shared<SubManifest>();
        AddSubManifest(subManifest);
        m_prototypes[SubManifest::kNumber] = std::make_shared<SubManifest>();
        return subManifest;
    }

    // Stores the sub-manifest in the own manifest (replacing any previous one
    // of its number) and attaches a child to its parent.
    void AddSubManifest(std::shared_ptr<ISubManifest> subManifest);

    // Inserts the tag into the component's sub-manifest, creating it first.
    template <typename SubManifest> void AddCapability(typename SubManifest::TagId tag)
    {
        std::shared_ptr<ISubManifest> subManifest = GetSubManifest(SubManifest::kNumber);
        if (!subManifest)
            subManifest = CreateSubManifest<SubManifest>();
        subManifest->GetContents().tags.insert(tag.Get());
    }

    const CManifest& GetOwnManifest() const noexcept { return m_own; }
    // Copies the own manifest into the given one and interns it.
    void ExportManifest(CManifest& manifest);
    // The pool's id of an equal manifest, or the next id for a new entry.
    uint32_t InternManifest(const CManifest& manifest);

    // Blob form: version 1 (32-bit), the count of sub-manifests, then per
    // sub-manifest (top-level in ascending order, each followed by its
    // children) its number, tag count and tags in ascending order.
    void WriteManifest(const CManifest& manifest, CBlobArchive& archive) const;
    // The manifest's blob form as a login carries it: measured, then written
    // into a blob of that size. Throws CBlobArchive::XBadBlob as
    // WriteManifest does.
    std::vector<uint8_t> WriteManifestBytes(const CManifest& manifest) const;
    // Reads a manifest, skipping components this client does not know, and
    // interns it. Throws CBlobArchive::XBadBlob on malformed bytes.
    void ReadManifest(CManifest& manifest, CBlobArchive& archive);

private:
    struct ContentOrder
    {
        bool operator()(const CManifest& a, const CManifest& b) const { return a.ContentLess(b); }
    };

    std::map<uint32_t, std::shared_ptr<ISubManifest>> m_prototypes;
    CManifest m_own;
    Locking::CCriticalSection m_poolLock{0};
    uint32_t m_nextId = 2;
    std::map<CManifest, uint32_t, ContentOrder> m_pool;
};
}
