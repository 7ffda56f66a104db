#include "records/BlobArchive.h"
#include "records/CapabilityManifest.h"
#include "records/ManifestManagerImpl.h"

#include "BlobBytes.h"

#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <thread>

using namespace CapabilityManifest;
using recordstest::Bytes;

namespace
{
struct CTagA;
struct CTagB;
using SubManifest4 = CapabilityManifest::CSubManifest<CTagA, 4, CManifest>;
using SubManifest7 = CapabilityManifest::CSubManifest<CTagB, 7, CManifest>;

Bytes Le32Words(std::initializer_list<uint32_t> words)
{
    Bytes bytes;
    for (uint32_t w : words)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(w >> (8 * b)));
    return bytes;
}

Bytes WriteManifestBytes(const CapabilityManifest::impl::CManifestManagerImpl& manager, const CManifest& manifest)
{
    CBlobArchive measure(nullptr, BlobArchiveMeasure);
    manager.WriteManifest(manifest, measure);
    CBlobField blob(static_cast<uint32_t>(measure.GetMeasuredSize()), nullptr, 0);
    CBlobArchive writer(&blob, BlobArchiveWrite);
    manager.WriteManifest(manifest, writer);
    EXPECT_EQ(blob.GetPosition(), blob.GetSize());
    return recordstest::Written(blob);
}

// A manager that knows components 4 and 7.
struct CManagerWithSteps
{
    CapabilityManifest::impl::CManifestManagerImpl manager;
    CManagerWithSteps()
    {
        manager.AddCapability<SubManifest4>(SubManifest4::TagId(0));
        manager.CreateSubManifest<SubManifest7>();
        manager.AddCapability<SubManifest7>(SubManifest7::TagId(3));
        manager.AddCapability<SubManifest7>(SubManifest7::TagId(3));
    }
    CManifest Read(const Bytes& bytes, uint32_t* position = nullptr)
    {
        CBlobField blob;
        recordstest::Load(blob, bytes);
        CBlobArchive reader(&blob, BlobArchiveRead);
        CManifest manifest;
        manager.ReadManifest(manifest, reader);
        if (position)
            *position = blob.GetPosition();
        return manifest;
    }
};
}

TEST(CapabilityManifest, EmptyManifestIsEightBytes)
{
    CapabilityManifest::impl::CManifestManagerImpl manager;
    EXPECT_EQ(WriteManifestBytes(manager, CManifest()), (Bytes{0x01, 0, 0, 0, 0, 0, 0, 0}));
    CManifest exported;
    manager.ExportManifest(exported);
    EXPECT_EQ(exported.GetId(), 2u); // the first manifest interned
    EXPECT_EQ(exported.GetOwner(), &manager);
    EXPECT_EQ(CManifest().GetId(), 1u);
}

TEST(CapabilityManifest, OwnManifestBytesAndCapabilities)
{
    CManagerWithSteps m;
    const CManifest& own = m.manager.GetOwnManifest();
    EXPECT_TRUE(own.HasCapability(0, 4));
    EXPECT_TRUE(own.HasCapability(SubManifest7::TagId(3), 7));
    EXPECT_FALSE(own.HasCapability(1, 4));
    EXPECT_FALSE(own.HasCapability(0, 6));
    EXPECT_TRUE(own.IsFilteredOut(0, 6));
    EXPECT_FALSE(own.IsFilteredOut(0, 4));
    EXPECT_EQ(m.manager.GetSubManifest(6), nullptr);
    EXPECT_EQ(WriteManifestBytes(m.manager, own), Le32Words({1, 2, 4, 1, 0, 7, 1, 3}));
    // The same bytes as the login carries them.
    EXPECT_EQ(m.manager.WriteManifestBytes(own), Le32Words({1, 2, 4, 1, 0, 7, 1, 3}));
}

TEST(CapabilityManifest, UnknownComponentsAreSkipped)
{
    CManagerWithSteps m;
    Bytes bytes = Le32Words({1, 3, 4, 2, 0, 1, 7, 1, 3, 9, 3, 5, 6, 7});
    bytes.push_back(0xEE); // what follows the manifest
    uint32_t position = 0;
    const CManifest read = m.Read(bytes, &position);
    EXPECT_EQ(position, bytes.size() - 1);
    ASSERT_EQ(read.GetSubManifests().size(), 2u);
    EXPECT_TRUE(read.HasCapability(1, 4));
    EXPECT_TRUE(read.HasCapability(3, 7));
    EXPECT_EQ(read.GetSubManifest(9), nullptr);
    EXPECT_EQ(read.GetOwner(), &m.manager);
}

TEST(CapabilityManifest, InterningGivesEqualManifestsOneId)
{
    CManagerWithSteps m;
    const Bytes bytes = Le32Words({1, 2, 4, 1, 0, 7, 1, 3});
    const CManifest first = m.Read(bytes);
    const CManifest second = m.Read(bytes);
    EXPECT_EQ(first.GetId(), 2u);
    EXPECT_EQ(second.GetId(), 2u);
    const CManifest other = m.Read(Le32Words({1, 2, 4, 1, 1, 7, 1, 3}));
    EXPECT_EQ(other.GetId(), 3u);
    const CManifest prefix = m.Read(Le32Words({1, 1, 4, 1, 0}));
    EXPECT_EQ(prefix.GetId(), 4u);
    EXPECT_TRUE(prefix.ContentLess(first));
    EXPECT_FALSE(first.ContentLess(prefix));
    CManifest exported;
    m.manager.ExportManifest(exported);
    EXPECT_EQ(exported.GetId(), 2u); // the same content as the first one read
    EXPECT_EQ(m.Read(bytes).GetId(), 2u);
}

TEST(CapabilityManifest, ConcurrentInterningHandsOutDistinctIds)
{
    CManagerWithSteps m;
    constexpr int kThreads = 6;
    constexpr uint32_t kKinds = 20;
    std::barrier start(kThreads);
    std::vector<std::vector<uint32_t>> ids(kThreads, std::vector<uint32_t>(kKinds));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (uint32_t k = 0; k < kKinds; ++k)
            {
                const uint32_t kind = (k + static_cast<uint32_t>(t) * 7) % kKinds;
                ids[t][kind] = m.Read(Le32Words({1, 1, 4, 1, kind})).GetId();
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::set<uint32_t> distinct;
    for (uint32_t k = 0; k < kKinds; ++k)
    {
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(ids[t][k], ids[0][k]);
        distinct.insert(ids[0][k]);
    }
    EXPECT_EQ(distinct.size(), kKinds);
    EXPECT_EQ(*distinct.begin(), 2u);
    EXPECT_EQ(*distinct.rbegin(), 2u + kKinds - 1);
}

TEST(CapabilityManifest, MalformedManifestsFail)
{
    CManagerWithSteps m;
    const struct
    {
        Bytes bytes;
        const wchar_t* message;
    } cases[] = {
        {Le32Words({0, 0}), L"Invalid manifest version"},
        {Le32Words({0xFFFFFFFF, 0}), L"Invalid manifest version"},
        {Le32Words({1, 0x7FFFFFFF}), L"Blob archive serialization failed"},      // count beyond the bytes
        {Le32Words({1, 1, 9, 0x40000000}), L"Blob archive serialization failed"}, // tag count beyond the bytes
        {Le32Words({1, 1, 4, 2, 0}), L"Blob archive serialization failed"},       // a tag missing
        {Bytes{1, 0, 0}, L"Blob archive serialization failed"},
    };
    for (const auto& c : cases)
    {
        std::wstring message;
        try
        {
            m.Read(c.bytes);
        }
        catch (const CBlobArchive::XBadBlob& e)
        {
            message = GetExceptionMessage(e);
        }
        EXPECT_EQ(message, c.message);
    }
}

TEST(CapabilityManifest, CopiesAreDeep)
{
    CManagerWithSteps m;
    CManifest copy = m.manager.GetOwnManifest();
    copy.GetSubManifest(4)->GetContents().tags.insert(9);
    EXPECT_TRUE(copy.HasCapability(9, 4));
    EXPECT_FALSE(m.manager.GetOwnManifest().HasCapability(9, 4));
    EXPECT_EQ(copy.GetOwner(), &m.manager);
}
