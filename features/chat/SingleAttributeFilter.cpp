#include "features/chat/SingleAttributeFilter.h"

#include "features/chat/ChatMessage.h"

#include <boost/algorithm/string/predicate.hpp>

namespace nsChat
{
bool CSingleAttributeFilter::Matches(const CChatMessage& message) const
{
    if (m_attribute.empty())
        return true;
    std::wstring value;
    if (!message.GetAttribute(m_attribute, value))
        return false;
    switch (m_kind)
    {
    case MatchContains: return m_value.empty() || boost::algorithm::icontains(value, m_value);
    case MatchEquals: return boost::algorithm::iequals(value, m_value);
    default: return false;
    }
}
}
