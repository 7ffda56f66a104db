#include "grid/views/DynamicInstLinkRegistry.h"

#include "grid/views/DynamicInstLink.h"

void CChannelLinkRegistry::Register(CDynamicInstLink& link)
{
    m_links.emplace(link.GetChannel(), &link);
}

void CChannelLinkRegistry::Unregister(CDynamicInstLink& link)
{
    auto [first, last] = m_links.equal_range(link.GetChannel());
    for (; first != last; ++first)
        if (first->second == &link)
        {
            m_links.erase(first);
            return;
        }
}
