#include "records/SerializerRegistry.h"

namespace Serialization
{
void CSerializerRegistry::AddSimple(int32_t typeId, std::shared_ptr<ISerializerTrampoline> trampoline)
{
    m_registeredTypes.insert(typeId);
    m_simple.try_emplace(typeId, std::move(trampoline));
}

void CSerializerRegistry::AddWithCapability(int32_t typeId, std::shared_ptr<ISerializerTrampoline> trampoline)
{
    m_registeredTypes.insert(typeId);
    m_withCapability.try_emplace(typeId, std::move(trampoline));
}

void CSerializerRegistry::AddCompound(int32_t typeId, std::shared_ptr<ISerializerTrampoline> trampoline)
{
    m_registeredTypes.insert(typeId);
    m_compound.try_emplace(typeId, std::move(trampoline));
}

void CSerializerRegistry::AddNonDynamic(int32_t typeId, std::shared_ptr<INonDynamicTrampoline> trampoline)
{
    m_nonDynamic.try_emplace(typeId, std::move(trampoline));
}

void CSerializerRegistry::AddMember(int32_t typeId, std::shared_ptr<IRegisterTrampoline> trampoline)
{
    m_members.emplace(typeId, std::move(trampoline)); // appended after equal keys: registration order
}

void CSerializerRegistry::FillContainer(const CapabilityManifest::CManifest& manifest,
                                        CSerializerContainer& container) const
{
    for (const int32_t typeId : m_registeredTypes)
    {
        if (const auto found = m_withCapability.find(typeId); found != m_withCapability.end())
        {
            if (auto serializer = found->second->Create(manifest))
            {
                container.Insert(typeId, std::move(serializer));
                continue;
            }
        }
        if (const auto found = m_simple.find(typeId); found != m_simple.end())
        {
            if (auto serializer = found->second->Create(manifest))
            {
                container.Insert(typeId, std::move(serializer));
                continue;
            }
        }
        const auto compound = m_compound.find(typeId);
        if (compound == m_compound.end())
            continue;
        std::shared_ptr<ISerializer> serializer = compound->second->Create(manifest);
        if (!serializer)
            continue;
        if (const auto nonDynamic = m_nonDynamic.find(typeId); nonDynamic != m_nonDynamic.end())
            nonDynamic->second->Attach(*serializer, manifest);
        const auto [first, last] = m_members.equal_range(typeId);
        for (auto member = first; member != last; ++member)
            member->second->Register(*serializer, manifest);
        compound->second->Finalise(*serializer);
        container.Insert(typeId, std::move(serializer));
    }
}
}
