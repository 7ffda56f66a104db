#include "staticdata/sorting/SortNodeList.h"

#include "records/BlobField.h"
#include "records/ZQRecord.h"

#include <limits>
#include <utility>

namespace PriceSorting
{
namespace
{
// How deep the list being read lies inside switch nodes.
thread_local unsigned t_readDepth = 0;

class CDepthGuard
{
public:
    CDepthGuard() noexcept { ++t_readDepth; }
    ~CDepthGuard() { --t_readDepth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;
};
}

bool PriceLocatorLess(const CPriceLocator& a, const CPriceLocator& b) noexcept
{
    if (a.GetEngineId() != b.GetEngineId())
        return a.GetEngineId().Get() < b.GetEngineId().Get();
    return a.GetOrderId().Get() < b.GetOrderId().Get();
}

CSortNodeList::CSortNodeList(const CSortNodeList& other)
{
    m_nodes.reserve(other.m_nodes.size());
    for (const auto& node : other.m_nodes)
        m_nodes.push_back(node ? node->Clone() : nullptr);
}

CSortNodeList::~CSortNodeList() = default;

std::unique_ptr<ISortNodeContainer> CSortNodeList::Clone() const
{
    return std::make_unique<CSortNodeList>(*this);
}

CSortNode* CSortNodeList::GetNode(size_t index) const
{
    return index < m_nodes.size() ? m_nodes[index].get() : nullptr;
}

CSortNode* CSortNodeList::AddNode(size_t index, int32_t type)
{
    std::unique_ptr<CSortNode> node = CreateSortNode(type);
    if (!node)
        return nullptr;
    CSortNode* added = node.get();
    if (index >= m_nodes.size())
        m_nodes.push_back(std::move(node));
    else
        m_nodes.insert(m_nodes.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    return added;
}

bool CSortNodeList::RemoveNode(size_t index)
{
    if (index >= m_nodes.size())
        return false;
    m_nodes.erase(m_nodes.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void CSortNodeList::SwapNodes(size_t i, size_t j)
{
    if (i < m_nodes.size() && j < m_nodes.size() && i != j)
        m_nodes[i].swap(m_nodes[j]);
}

int CSortNodeList::Compare(const CZQRecord& a, const CZQRecord& b) const
{
    for (const auto& node : m_nodes)
    {
        const int result = node->Compare(a, b);
        if (result != kCompareSameLevel)
            return result;
    }
    return kCompareSameLevel;
}

bool CSortNodeList::Less(const CZQRecord& a, const CZQRecord& b) const
{
    for (const auto& node : m_nodes)
    {
        const int order = node->Order(a, b);
        if (order != 0)
            return order < 0;
    }
    return PriceLocatorLess(a.GetPriceLocator(), b.GetPriceLocator());
}

bool CSortNodeList::Equal(const CZQRecord& a, const CZQRecord& b) const
{
    return a.GetPriceLocator() == b.GetPriceLocator();
}

uint32_t CSortNodeList::GetSerialisedSize() const
{
    uint32_t size = 9;
    for (const auto& node : m_nodes)
        size += 4 + node->GetSerialisedSize();
    return size;
}

bool CSortNodeList::Serialise(CBlobField& blob) const
{
    if (m_nodes.size() > std::numeric_limits<uint32_t>::max())
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteUInt32(static_cast<uint32_t>(m_nodes.size())))
        return false;
    for (const auto& node : m_nodes)
        if (!blob.WriteInt32(node->GetType()) || !node->Serialise(blob))
            return false;
    return true;
}

bool CSortNodeList::Deserialise(CBlobField& blob)
{
    CDepthGuard depth;
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (t_readDepth > kMaximumDepth || !section.IsValid() || !blob.ReadUInt8(version) || version == 0 ||
        !blob.ReadUInt32(count))
        return false;
    m_nodes.clear();
    // Every node takes its type code and bytes of its own: a count beyond
    // the data ends at the first node that is not there.
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t type = 0;
        if (!blob.ReadInt32(type))
            return false;
        std::unique_ptr<CSortNode> node = CreateSortNode(type);
        if (!node)
            return false;
        m_nodes.push_back(std::move(node));
        if (!m_nodes.back()->Deserialise(blob))
            return false;
    }
    return true;
}

bool CSortNodeList::IsSameAs(const ISortNodeContainer& other) const
{
    const auto* list = dynamic_cast<const CSortNodeList*>(&other);
    if (!list || list->m_nodes.size() != m_nodes.size())
        return false;
    for (size_t i = 0; i < m_nodes.size(); ++i)
    {
        const CSortNode* mine = m_nodes[i].get();
        const CSortNode* theirs = list->m_nodes[i].get();
        if (!mine || !theirs ? mine != theirs : !mine->IsSameAs(*theirs))
            return false;
    }
    return true;
}
}
