#include "prices/registry/PriceNodePool.h"

CPriceNodePool::~CPriceNodePool() = default;

CPriceNode* CPriceNodePool::Allocate(CZQRecord& record)
{
    CPriceNode* node = m_free;
    if (node)
        m_free = node->companyNext;
    else
    {
        if (m_fresh == 0)
        {
            m_blocks.reserve(m_blocks.size() + 1);
            m_blocks.push_back(std::make_unique<CPriceNode[]>(kBlockNodes));
            m_fresh = kBlockNodes;
        }
        node = &m_blocks.back()[kBlockNodes - m_fresh--];
    }
    *node = CPriceNode();
    node->record = &record;
    ++m_inUse;
    return node;
}

void CPriceNodePool::Free(CPriceNode* node) noexcept
{
    node->record = nullptr;
    node->companyNext = m_free;
    m_free = node;
    --m_inUse;
}

void CPriceNodePool::Release() noexcept
{
    m_blocks.clear();
    m_free = nullptr;
    m_fresh = 0;
    m_inUse = 0;
}
