#include "records/DynamicFactory.h"

#include "records/DynamicExceptions.h"

#include <new>

namespace DynamicStructures
{
void CFactory::Finalise(CBuilder& builder)
{
    if (builder.m_used)
        throw XBuilderAlreadyFinalised(m_name);
    if (m_finalised)
        throw XFactoryAlreadyFinalised(m_name);
    std::vector<CPlace> places;
    places.reserve(builder.m_members.size());
    size_t offset = (builder.m_members.size() + 63) / 64 * sizeof(uint64_t);
    for (const auto& [number, info] : builder.m_members)
    {
        CPlace place{number, info.get(), 0, 0, true};
        size_t size = sizeof(CMember*);
        size_t alignment = alignof(CMember*);
        if (info->CanBePlaced() && info->GetAlignment() <= kInstanceBlockAlignment &&
            info->GetSize() <= kInstanceInlineBytes)
        {
            size = info->GetSize();
            alignment = info->GetAlignment();
            // Where the CMember part of a member sits in it.
            void* scratch = ::operator new(size, std::align_val_t{kInstanceBlockAlignment});
            CMember* member = nullptr;
            try
            {
                member = info->CreateAt(scratch);
            }
            catch (...)
            {
                ::operator delete(scratch, std::align_val_t{kInstanceBlockAlignment});
                throw;
            }
            place.shift = static_cast<int32_t>(reinterpret_cast<char*>(member) - static_cast<char*>(scratch));
            member->~CMember();
            ::operator delete(scratch, std::align_val_t{kInstanceBlockAlignment});
            place.separate = false;
        }
        offset = (offset + alignment - 1) / alignment * alignment;
        place.offset = static_cast<uint32_t>(offset);
        offset += size;
        places.push_back(place);
    }
    builder.m_used = true;
    m_finalised = true;
    m_members.swap(builder.m_members);
    m_places = std::move(places);
    m_blockSize = offset;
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
