#include "records/BlobField.h"
#include "records/ManifestManagerImpl.h"
#include "records/SerializerContainer.h"
#include "records/SerializerRegistry.h"

#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

using namespace Serialization;
using CapabilityManifest::CManifest;

namespace
{
struct CCapTag;
using CapSubManifest = CapabilityManifest::CSubManifest<CCapTag, 1, CManifest>;

struct CThing
{
    std::vector<std::string> steps;
};

// A serializer that says which one it is.
template <int Kind> class CNamedSerializer : public CSerializer<CThing>
{
public:
    static constexpr int kKind = Kind;
    bool Read(CThing&, CBlobField&) const override { return true; }
    bool Write(const CThing&, CBlobField&) const override { return true; }
    uint32_t GetSize(CBlobField&, const CThing&) const override { return Kind; }
};

// A compound serializer that records how it was assembled.
class CCompound : public CSerializer<CThing>
{
public:
    bool Read(CThing&, CBlobField&) const override { return true; }
    bool Write(const CThing&, CBlobField&) const override { return true; }
    uint32_t GetSize(CBlobField&, const CThing&) const override { return 0; }
    std::vector<std::string> steps;
};

struct CompoundTrampoline : ISerializerTrampoline
{
    std::shared_ptr<ISerializer> Create(const CManifest&) const override { return std::make_shared<CCompound>(); }
    void Finalise(ISerializer& serializer) const override { static_cast<CCompound&>(serializer).steps.push_back("final"); }
};

struct NonDynamicTrampoline : INonDynamicTrampoline
{
    void Attach(ISerializer& serializer, const CManifest&) const override
    {
        static_cast<CCompound&>(serializer).steps.push_back("fixed");
    }
};

struct MemberTrampoline : IRegisterTrampoline
{
    MemberTrampoline(std::string name, uint32_t tag) : name(std::move(name)), tag(tag) {}
    bool Register(ISerializer& serializer, const CManifest& manifest) const override
    {
        if (!manifest.HasCapability(tag, 1))
            return false;
        static_cast<CCompound&>(serializer).steps.push_back(name);
        return true;
    }
    std::string name;
    uint32_t tag;
};

CManifest ExportedManifestWith(std::initializer_list<uint32_t> tags)
{
    CapabilityManifest::impl::CManifestManagerImpl manager;
    manager.CreateSubManifest<CapSubManifest>();
    for (uint32_t tag : tags)
        manager.AddCapability<CapSubManifest>(CapSubManifest::TagId(tag));
    CManifest manifest;
    manager.ExportManifest(manifest);
    return manifest;
}

int KindOf(const CSerializerContainer& container, int32_t typeId)
{
    CBlobField blob;
    return static_cast<int>(container.GetTyped<CThing>(typeId).GetSize(blob, CThing()));
}
}

TEST(SerializerRegistry, CapabilityFormIsPreferredOverTheSimpleOne)
{
    CSerializerRegistry registry;
    registry.RegisterSimple<CNamedSerializer<1>>(6);
    registry.RegisterWithCapability<CNamedSerializer<2>, CapSubManifest>(6, CapSubManifest::TagId(104));
    registry.RegisterSimple<CNamedSerializer<3>>(6); // a repeat keeps the first
    registry.RegisterSimple<CNamedSerializer<4>>(5);

    CSerializerContainer legacy;
    registry.FillContainer(ExportedManifestWith({103}), legacy);
    EXPECT_EQ(KindOf(legacy, 6), 1);
    EXPECT_EQ(KindOf(legacy, 5), 4);

    CSerializerContainer versioned;
    registry.FillContainer(ExportedManifestWith({103, 104}), versioned);
    EXPECT_EQ(KindOf(versioned, 6), 2);
    // Every fill makes its own serializer objects.
    EXPECT_NE(&versioned.Get(5), &legacy.Get(5));

    CSerializerContainer none;
    registry.FillContainer(CManifest(), none);
    EXPECT_EQ(KindOf(none, 6), 1);
}

TEST(SerializerRegistry, CompoundTypesAreAssembledPerManifest)
{
    CSerializerRegistry registry;
    registry.AddCompound(12, std::make_shared<CompoundTrampoline>());
    registry.AddNonDynamic(12, std::make_shared<NonDynamicTrampoline>());
    registry.AddMember(12, std::make_shared<MemberTrampoline>("annotations", 1));
    registry.AddMember(12, std::make_shared<MemberTrampoline>("group", 3));
    registry.AddMember(12, std::make_shared<MemberTrampoline>("annotations", 1));
    registry.AddMember(13, std::make_shared<MemberTrampoline>("orphan", 1)); // no compound: no type
    EXPECT_EQ(registry.GetRegisteredTypes(), (std::set<int32_t>{12}));

    CSerializerContainer all;
    registry.FillContainer(ExportedManifestWith({1, 3}), all);
    EXPECT_EQ(dynamic_cast<const CCompound&>(all.Get(12)).steps,
              (std::vector<std::string>{"fixed", "annotations", "group", "annotations", "final"}));
    EXPECT_FALSE(all.Contains(13));

    CSerializerContainer some;
    registry.FillContainer(ExportedManifestWith({3}), some);
    EXPECT_EQ(dynamic_cast<const CCompound&>(some.Get(12)).steps,
              (std::vector<std::string>{"fixed", "group", "final"}));
}

TEST(SerializerContainer, LookupsInsertAndTheGlobalContainer)
{
    CSerializerContainer container;
    EXPECT_EQ(GetExceptionMessage(XSerializerException()), L"ISerializer not found");
    try
    {
        container.Get(3);
        FAIL();
    }
    catch (const XSerializerException& e)
    {
        const XSerializerException copy(e);
        EXPECT_EQ(GetExceptionMessage(copy), L"ISerializer not found");
    }
    container.Insert(3, std::make_shared<CNamedSerializer<1>>());
    EXPECT_EQ(KindOf(container, 3), 1);
    container.Insert(3, std::make_shared<CNamedSerializer<2>>());
    EXPECT_EQ(KindOf(container, 3), 2);
    EXPECT_THROW(container.GetTyped<int>(3), XSerializerException);

    EXPECT_EQ(&GetGlobalSerializerContainer(), &GetGlobalSerializerContainer());
    EXPECT_EQ(GetGlobalSerializerContainer().GetCount(), 0u);
    EXPECT_THROW(GetGlobalSerializerContainer().Get(0), XSerializerException);
}

TEST(SerializerRegistry, ContainersAreFilledConcurrentlyEachWithItsOwnSerializers)
{
    CSerializerRegistry registry;
    registry.RegisterSimple<CNamedSerializer<1>>(6);
    registry.RegisterWithCapability<CNamedSerializer<2>, CapSubManifest>(6, CapSubManifest::TagId(104));
    registry.AddCompound(12, std::make_shared<CompoundTrampoline>());
    registry.AddMember(12, std::make_shared<MemberTrampoline>("group", 3));
    const CManifest manifests[] = {ExportedManifestWith({104, 3}), ExportedManifestWith({})};

    constexpr int kThreads = 6;
    std::barrier start(kThreads);
    std::vector<CSerializerContainer> containers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            registry.FillContainer(manifests[t % 2], containers[t]);
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(KindOf(containers[t], 6), t % 2 == 0 ? 2 : 1);
        const auto& steps = dynamic_cast<const CCompound&>(containers[t].Get(12)).steps;
        EXPECT_EQ(steps.size(), t % 2 == 0 ? 2u : 1u);
        for (int u = 0; u < t; ++u)
            EXPECT_NE(&containers[t].Get(12), &containers[u].Get(12));
    }
}
