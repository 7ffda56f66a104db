#include "records/DynamicFactory.h"

#include "records/DynamicExceptions.h"

namespace DynamicStructures
{
void CFactory::Finalise(CBuilder& builder)
{
    if (builder.m_used)
        throw XBuilderAlreadyFinalised(m_name);
    if (m_finalised)
        throw XFactoryAlreadyFinalised(m_name);
    builder.m_used = true;
    m_finalised = true;
    m_members.swap(builder.m_members);
}

void CFactory::RequireFinalised() const
{
    if (!m_finalised)
        throw XFactoryNotFinalised(m_name);
}

const CMemberInfo& CFactory::GetMemberInfo(MemberNumber number) const
{
    const auto found = m_members.find(number);
    if (found == m_members.end())
        throw XMemberNotPresent();
    return *found->second;
}

const CMemberInfo& CFactory::GetOptionalMemberInfo(MemberNumber number) const
{
    const CMemberInfo& info = GetMemberInfo(number);
    if (!info.IsOptional())
        throw XAddRemoveMandatoryMember();
    return info;
}
}
