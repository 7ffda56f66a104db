#include "records/ManifestManagerImpl.h"

#include "foundation/Locker.h"
#include "records/BlobArchive.h"
#include "records/BlobField.h"

namespace CapabilityManifest::impl
{
namespace
{
constexpr int32_t kManifestVersion = 1;

void CollectDepthFirst(const std::shared_ptr<ISubManifest>& subManifest,
                       std::vector<const ISubManifest*>& order, std::set<const ISubManifest*>& seen)
{
    if (!subManifest || !seen.insert(subManifest.get()).second)
        return;
    order.push_back(subManifest.get());
    for (const auto& child : subManifest->GetContents().children)
        CollectDepthFirst(child, order, seen);
}
}

CManifestManagerImpl::CManifestManagerImpl()
{
    m_own.m_owner = this;
}

std::shared_ptr<ISubManifest> CManifestManagerImpl::GetSubManifest(uint32_t component) const
{
    return m_own.GetSubManifest(component);
}

void CManifestManagerImpl::AddSubManifest(std::shared_ptr<ISubManifest> subManifest)
{
    m_own.AttachSubManifest(std::move(subManifest));
}

void CManifestManagerImpl::ExportManifest(CManifest& manifest)
{
    manifest = m_own;
    manifest.m_owner = this;
    manifest.m_id = InternManifest(manifest);
}

uint32_t CManifestManagerImpl::InternManifest(const CManifest& manifest)
{
    Locking::CLocker<Locking::CCriticalSection> lock(m_poolLock);
    const auto found = m_pool.find(manifest);
    if (found != m_pool.end())
        return found->second;
    const uint32_t id = m_nextId;
    CManifest copy(manifest);
    copy.m_id = id;
    copy.m_owner = this;
    m_pool.emplace(std::move(copy), id);
    ++m_nextId;
    return id;
}

void CManifestManagerImpl::WriteManifest(const CManifest& manifest, CBlobArchive& archive) const
{
    std::vector<const ISubManifest*> order;
    std::set<const ISubManifest*> seen;
    for (const auto& entry : manifest.GetSubManifests())
        if (entry.second && entry.second->IsTopLevel())
            CollectDepthFirst(entry.second, order, seen);
    // Children whose parent is missing still travel, after the trees.
    for (const auto& entry : manifest.GetSubManifests())
        CollectDepthFirst(entry.second, order, seen);

    archive.Offer(kManifestVersion);
    archive.Offer(static_cast<uint32_t>(order.size()));
    for (const ISubManifest* subManifest : order)
    {
        const auto& tags = subManifest->GetContents().tags;
        archive.Offer(subManifest->GetNumber());
        archive.Offer(static_cast<uint32_t>(tags.size()));
        for (const uint32_t tag : tags)
            archive.Offer(tag);
    }
}

void CManifestManagerImpl::ReadManifest(CManifest& manifest, CBlobArchive& archive)
{
    if (!archive.IsReading())
        throw CBlobArchive::XConstError();
    manifest.Clear();
    int32_t version = 0;
    archive.Transfer(version);
    if (version <= 0)
        CBlobArchive::ThrowBadBlob(L"Invalid manifest version");
    uint32_t count = 0;
    archive.Transfer(count);
    // Each entry takes at least its number and tag count: a count the
    // remaining bytes cannot hold is refused before the loop.
    if (count > archive.GetBlob().GetRemaining() / 8)
        CBlobArchive::ThrowBadBlob();
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t component = 0;
        uint32_t tagCount = 0;
        archive.Transfer(component);
        archive.Transfer(tagCount);
        if (tagCount > archive.GetBlob().GetRemaining() / 4)
            CBlobArchive::ThrowBadBlob();
        const auto prototype = m_prototypes.find(component);
        std::shared_ptr<ISubManifest> clone = prototype != m_prototypes.end() ? prototype->second->Clone() : nullptr;
        for (uint32_t t = 0; t < tagCount; ++t)
        {
            uint32_t tag = 0;
            archive.Transfer(tag);
            if (clone)
                clone->GetContents().tags.insert(tag);
        }
        if (clone)
            manifest.AttachSubManifest(std::move(clone));
    }
    manifest.m_owner = this;
    manifest.m_id = InternManifest(manifest);
}
std::vector<uint8_t> CManifestManagerImpl::WriteManifestBytes(const CManifest& manifest) const
{
    CBlobField measured(nullptr, 0);
    CBlobArchive measure(&measured, BlobArchiveMeasure);
    WriteManifest(manifest, measure);
    CBlobField written(static_cast<uint32_t>(measure.GetMeasuredSize()), nullptr, 0);
    CBlobArchive write(&written, BlobArchiveWrite);
    WriteManifest(manifest, write);
    const uint8_t* data = nullptr;
    uint32_t total = 0;
    if (!written.GetBuffer(data, total))
        return {};
    return std::vector<uint8_t>(data, data + written.GetPosition());
}
}
