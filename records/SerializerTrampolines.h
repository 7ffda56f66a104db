#pragma once
// The trampolines of record types with dynamic members: the compound one makes
// the record's dynamic serializer for a session and finalises it once filled,
// the non-dynamic one gives it the record's fixed-layout serializer, and a
// register one adds one member's handlers when the session's manifest lists
// the member's capability. Include this header wherever such a record type is
// registered.

#include "records/ArchiveSerializerWrapper.h"
#include "records/DynamicSerializer.h"
#include "records/MemberSerializer.h"
#include "records/SerializerRegistry.h"

#include <memory>
#include <type_traits>

namespace Serialization
{
namespace impl
{
// The compound serializer made for T by the trampoline of the same type id;
// XSerializerException when another serializer stands there.
template <typename T> DynamicStructures::CDynamicSerializer<T>& AsDynamicSerializer(ISerializer& serializer)
{
    auto* dynamicSerializer = dynamic_cast<DynamicStructures::CDynamicSerializer<T>*>(&serializer);
    if (!dynamicSerializer)
        throw XSerializerException();
    return *dynamicSerializer;
}
}

template <typename T> class CSerializerRegistry::CCompoundSerializerTrampoline : public ISerializerTrampoline
{
public:
    std::shared_ptr<ISerializer> Create(const CapabilityManifest::CManifest&) const override
    {
        return std::make_shared<DynamicStructures::CDynamicSerializer<T>>();
    }
    void Finalise(ISerializer& serializer) const override { impl::AsDynamicSerializer<T>(serializer).Finalise(); }
};

template <typename T, typename S> class CSerializerRegistry::CNonDynamicTrampoline : public INonDynamicTrampoline
{
    static_assert(std::is_base_of_v<CSerializer<T>, S>, "a fixed-layout serializer serializes the record type");

public:
    void Attach(ISerializer& dynamicSerializer, const CapabilityManifest::CManifest&) const override
    {
        std::shared_ptr<IArchiveSerializer<T>> nonDynamic;
        if constexpr (std::is_base_of_v<IArchiveSerializer<T>, S>)
            nonDynamic = std::make_shared<S>();
        else
            nonDynamic = std::make_shared<CArchiveSerializerWrapper<T>>(std::make_unique<S>());
        impl::AsDynamicSerializer<T>(dynamicSerializer).SetNonDynamicSerializer(std::move(nonDynamic));
    }
};

template <typename T, typename EMembers, typename Selector, typename MemberSerializer, typename TagId,
          typename SubManifest>
class CSerializerRegistry::CRegisterTrampoline : public IRegisterTrampoline
{
public:
    explicit CRegisterTrampoline(TagId tag) : m_tag(tag) {}

    bool Register(ISerializer& dynamicSerializer, const CapabilityManifest::CManifest& manifest) const override
    {
        if (!manifest.HasCapability(m_tag.Get(), SubManifest::kNumber))
            return false;
        using Member = typename Selector::MemberType;
        impl::AsDynamicSerializer<T>(dynamicSerializer)
            .RegisterMemberHandlers(Selector::Number, &MemberSerializer::template ReadOrWrite<Member>,
                                    &MemberSerializer::template Write<Member>);
        return true;
    }

private:
    TagId m_tag;
};
}
