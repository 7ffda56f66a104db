#include "records/CapabilityManifest.h"

#include <algorithm>

namespace CapabilityManifest
{
namespace
{
// Clones a sub-manifest and, depth first, its children; every clone is also
// stored in the map under its number.
std::shared_ptr<ISubManifest> CloneTree(const ISubManifest& source, CManifest::CSubManifestContainer& map,
                                        int depth = 0)
{
    std::shared_ptr<ISubManifest> clone = source.Clone();
    map[clone->GetNumber()] = clone;
    if (depth < 16) // components nest one or two levels; a cycle must not recurse forever
        for (const auto& child : source.GetContents().children)
            if (child)
                clone->GetContents().children.push_back(CloneTree(*child, map, depth + 1));
    return clone;
}
}

CManifest::CManifest(const CManifest& other) : m_id(other.m_id), m_owner(other.m_owner)
{
    for (const auto& [number, subManifest] : other.m_subManifests)
        if (subManifest && subManifest->IsTopLevel())
            CloneTree(*subManifest, m_subManifests);
    // Children whose parent the source lacks are copied on their own.
    for (const auto& [number, subManifest] : other.m_subManifests)
        if (subManifest && !m_subManifests.count(number))
            m_subManifests[number] = subManifest->Clone();
}

CManifest& CManifest::operator=(const CManifest& other)
{
    if (this != &other)
    {
        CManifest copy(other);
        m_subManifests.swap(copy.m_subManifests);
        m_id = copy.m_id;
        m_owner = copy.m_owner;
    }
    return *this;
}

bool CManifest::HasCapability(uint32_t tag, uint32_t component) const
{
    const auto found = m_subManifests.find(component);
    return found != m_subManifests.end() && found->second && found->second->GetContents().tags.count(tag) != 0;
}

std::shared_ptr<ISubManifest> CManifest::GetSubManifest(uint32_t component) const
{
    const auto found = m_subManifests.find(component);
    return found == m_subManifests.end() ? nullptr : found->second;
}

void CManifest::AttachSubManifest(std::shared_ptr<ISubManifest> subManifest)
{
    if (!subManifest)
        return;
    if (!subManifest->IsTopLevel())
        if (auto parent = GetSubManifest(subManifest->GetParentNumber()); parent && parent != subManifest)
            parent->GetContents().children.push_back(subManifest);
    m_subManifests[subManifest->GetNumber()] = std::move(subManifest);
}

bool CManifest::ContentLess(const CManifest& other) const
{
    auto a = m_subManifests.begin();
    auto b = other.m_subManifests.begin();
    for (; a != m_subManifests.end() && b != other.m_subManifests.end(); ++a, ++b)
    {
        if (a->first != b->first)
            return a->first < b->first;
        static const std::set<uint32_t> kNone;
        const auto& aTags = a->second ? a->second->GetContents().tags : kNone;
        const auto& bTags = b->second ? b->second->GetContents().tags : kNone;
        if (aTags != bTags)
            return std::lexicographical_compare(aTags.begin(), aTags.end(), bTags.begin(), bTags.end());
    }
    return a == m_subManifests.end() && b != other.m_subManifests.end();
}
}
