#include "prices/registry/PriceNodePool.h"

#include <new>

namespace
{
constexpr std::align_val_t kBlockAlignment{size_t{64} << 10};
}

CPriceNodePool::~CPriceNodePool()
{
    Release();
}

CPriceNode* CPriceNodePool::Allocate(CZQRecord& record)
{
    CPriceNode* node;
    if (m_free)
    {
        node = At(m_free);
        m_free = node->companyNext;
    }
    else
    {
        if (m_fresh == 0)
        {
            static_assert(static_cast<size_t>(kBlockAlignment) == kBlockBytes);
            // Numbers are 32 bits: the block number takes the bits above a
            // node's place in its block.
            if (m_blocks.size() >= (size_t{1} << (32 - kBlockShift)))
                throw std::bad_alloc();
            m_blocks.reserve(m_blocks.size() + 1);
            auto* block = static_cast<CPriceNode*>(::operator new(kBlockBytes, kBlockAlignment));
            *reinterpret_cast<uint32_t*>(block) = static_cast<uint32_t>(m_blocks.size());
            m_blocks.push_back(block);
            m_fresh = kBlockNodes - 1;
        }
        node = new (m_blocks.back() + (kBlockNodes - m_fresh--)) CPriceNode();
    }
    *node = CPriceNode();
    node->record = &record;
    ++m_inUse;
    return node;
}

void CPriceNodePool::Free(CPriceNode* node) noexcept
{
    node->record = nullptr;
    node->list = nullptr;
    node->companyNext = m_free;
    m_free = NumberOf(node);
    --m_inUse;
}

void CPriceNodePool::Release() noexcept
{
    for (CPriceNode* block : m_blocks)
        ::operator delete(block, kBlockAlignment);
    m_blocks.clear();
    m_free = 0;
    m_fresh = 0;
    m_inUse = 0;
}
