#include "records/DealDescriptor.h"

#include "records/DealRecord.h"

void CDealDescriptor::SetInstrument(const CInstLocator& locator, const std::wstring& name)
{
    m_instrumentName = name;
    m_instLocator = locator;
}

bool CDealDescriptor::IsSameDeal(const CDealDescriptor& other) const
{
    // The name last: the cheap fields decide most comparisons.
    return m_relationshipId == other.m_relationshipId && m_foreignRelationshipId == other.m_foreignRelationshipId &&
           m_dealKey == other.m_dealKey && m_instLocator == other.m_instLocator && m_dealTime == other.m_dealTime &&
           m_reserved == other.m_reserved && m_side == other.m_side && m_instrumentName == other.m_instrumentName;
}

bool CDealDescriptor::operator==(const CDealDescriptor& other) const
{
    return IsSameDeal(other) && m_lastUpdateTime == other.m_lastUpdateTime;
}

std::unique_ptr<CDealDescriptor> CDealDescriptor::CloneDescriptor() const
{
    return Clone();
}
