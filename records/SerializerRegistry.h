#pragma once
// The catalogue of everything that can serialise each type id, from which a
// serializer container is built for one negotiated capability manifest. The
// registry is filled once at start-up and only read afterwards, so containers
// may be filled from any connection thread; every fill makes new serializer
// objects, owned by the container it fills.

#include "records/CapabilityManifest.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace Serialization
{
// Makes one type's serializer for a manifest; an empty result declines.
class ISerializerTrampoline
{
public:
    virtual ~ISerializerTrampoline() = default;
    virtual std::shared_ptr<ISerializer> Create(const CapabilityManifest::CManifest& manifest) const = 0;
    // Completes a serializer this trampoline created once everything is attached.
    virtual void Finalise(ISerializer&) const {}
};

// Gives a compound (dynamic) serializer its type's fixed-layout part.
class INonDynamicTrampoline
{
public:
    virtual ~INonDynamicTrampoline() = default;
    virtual void Attach(ISerializer& dynamicSerializer, const CapabilityManifest::CManifest& manifest) const = 0;
};

// Adds one dynamic member to a compound serializer when the manifest lists
// the capability the member needs; false when it does not.
class IRegisterTrampoline
{
public:
    virtual ~IRegisterTrampoline() = default;
    virtual bool Register(ISerializer& dynamicSerializer, const CapabilityManifest::CManifest& manifest) const = 0;
};

class CSerializerContainerFactory
{
public:
    virtual ~CSerializerContainerFactory() = default;
    virtual void FillContainer(const CapabilityManifest::CManifest& manifest, CSerializerContainer& container) const = 0;
};

class CSerializerRegistry : public CSerializerContainerFactory
{
public:
    // Makes a new S whatever the manifest.
    template <typename S> class CSimpleSerializerTrampoline : public ISerializerTrampoline
    {
    public:
        std::shared_ptr<ISerializer> Create(const CapabilityManifest::CManifest&) const override
        {
            return std::make_shared<S>();
        }
    };

    // Makes a new S only when the manifest's sub-manifest of SubManifest's
    // component lists the tag.
    template <typename S, typename TagId, typename SubManifest>
    class CSimpleSerializerWithCapabilityTrampoline : public ISerializerTrampoline
    {
    public:
        explicit CSimpleSerializerWithCapabilityTrampoline(TagId tag) : m_tag(tag) {}
        std::shared_ptr<ISerializer> Create(const CapabilityManifest::CManifest& manifest) const override
        {
            if (!manifest.HasCapability(m_tag.Get(), SubManifest::kNumber))
                return {};
            return std::make_shared<S>();
        }

    private:
        TagId m_tag;
    };

    // The trampolines of records with dynamic members; defined with the
    // dynamic serializer they build.
    template <typename T> class CCompoundSerializerTrampoline;
    template <typename T, typename S> class CNonDynamicTrampoline;
    template <typename T, typename EMembers, typename Selector, typename MemberSerializer, typename TagId,
              typename SubManifest>
    class CRegisterTrampoline;

    CSerializerRegistry() = default;
    CSerializerRegistry(const CSerializerRegistry&) = delete;
    CSerializerRegistry& operator=(const CSerializerRegistry&) = delete;

    template <typename S> void RegisterSimple(int32_t typeId)
    {
        AddSimple(typeId, std::make_shared<CSimpleSerializerTrampoline<S>>());
    }
    template <typename S, typename SubManifest, typename TagId> void RegisterWithCapability(int32_t typeId, TagId tag)
    {
        AddWithCapability(typeId,
                          std::make_shared<CSimpleSerializerWithCapabilityTrampoline<S, TagId, SubManifest>>(tag));
    }
    template <typename T> void RegisterCompound(int32_t typeId)
    {
        AddCompound(typeId, std::make_shared<CCompoundSerializerTrampoline<T>>());
    }
    // The compound registration of T and the trampoline of its fixed-layout serializer S.
    template <typename T, typename S> void RegisterNonDynamic(int32_t typeId)
    {
        RegisterCompound<T>(typeId);
        AddNonDynamic(typeId, std::make_shared<CNonDynamicTrampoline<T, S>>());
    }
    template <typename T, typename EMembers, typename Selector, typename MemberSerializer, typename SubManifest,
              typename TagId>
    void RegisterMember(int32_t typeId, TagId tag)
    {
        AddMember(typeId, std::make_shared<CRegisterTrampoline<T, EMembers, Selector, MemberSerializer, TagId,
                                                               SubManifest>>(tag));
    }

    // The tables behind the registrations. In the unique-key tables a second
    // registration of a type id is ignored; members keep every registration,
    // in order. Members do not add their type id to the registered types.
    void AddSimple(int32_t typeId, std::shared_ptr<ISerializerTrampoline> trampoline);
    void AddWithCapability(int32_t typeId, std::shared_ptr<ISerializerTrampoline> trampoline);
    void AddCompound(int32_t typeId, std::shared_ptr<ISerializerTrampoline> trampoline);
    void AddNonDynamic(int32_t typeId, std::shared_ptr<INonDynamicTrampoline> trampoline);
    void AddMember(int32_t typeId, std::shared_ptr<IRegisterTrampoline> trampoline);

    // For each registered type id in ascending order: the capability-dependent
    // serializer, else the simple one, else the compound one (fixed-layout
    // part attached, members registered, finalised); a type id whose
    // trampolines all decline gets no entry.
    void FillContainer(const CapabilityManifest::CManifest& manifest, CSerializerContainer& container) const override;

    const std::set<int32_t>& GetRegisteredTypes() const noexcept { return m_registeredTypes; }

private:
    std::map<int32_t, std::shared_ptr<ISerializerTrampoline>> m_simple;
    std::map<int32_t, std::shared_ptr<ISerializerTrampoline>> m_withCapability;
    std::set<int32_t> m_registeredTypes;
    std::map<int32_t, std::shared_ptr<ISerializerTrampoline>> m_compound;
    std::multimap<int32_t, std::shared_ptr<IRegisterTrampoline>> m_members;
    std::map<int32_t, std::shared_ptr<INonDynamicTrampoline>> m_nonDynamic;
};
}
