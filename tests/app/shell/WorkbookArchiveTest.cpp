// The helpers that every workbook record uses: class tags and versions,
// the error they raise, counts read from files, and the locator records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/WorkbookArchive.h"
#include "app/shell/ZentryDoc.h"
#include "platform/files/File.h"
#include "platform/framework/Archive.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "tests/support/TempDir.h"

namespace
{
using Cause = platform::ArchiveError::Cause;
using TaggedContext = CZentryDoc::CExportedSheetSerializationContext;

std::vector<uint8_t> Stored(const std::function<void(platform::Archive&)>& write)
{
    platform::MemoryStream stream;
    {
        platform::Archive archive(stream, platform::Archive::Mode::store);
        write(archive);
    }
    return stream.Bytes();
}

// The archive error a read throws: its cause and name (none: no error).
std::pair<Cause, std::string> ReadError(const std::vector<uint8_t>& bytes,
                                        const std::function<void(platform::Archive&)>& read)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        read(archive);
    }
    catch (const platform::ArchiveError& error)
    {
        return {error.GetCause(), error.GetClassName()};
    }
    return {Cause::none, {}};
}
}

TEST(WorkbookArchiveTags, LengthPrefixesOfOneThreeAndSevenBytes)
{
    struct Case
    {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    const std::vector<Case> cases = {
        {7, {7}},
        {300, {0xFF, 0x2C, 0x01}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases)
    {
        const std::string tag(c.length, 'T');
        const auto bytes = Stored([&](platform::Archive& archive) { ReadWriteClassTag(archive, tag, 9); });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length + 4) << c.length;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.back(), 0);
        EXPECT_EQ(bytes[bytes.size() - 4], 9);
        uint32_t version = 0;
        EXPECT_EQ(ReadError(bytes, [&](platform::Archive& a) { version = ReadWriteClassTag(a, tag, 1); }).first,
                  Cause::none);
        EXPECT_EQ(version, 9u);
    }
}

TEST(WorkbookArchiveTags, WrongWideOrShortTagsAreBadSchemaNamedWorkbook)
{
    const auto wide = Stored([](platform::Archive& archive) {
        archive.WriteWideString(L"Objects");
        archive << uint32_t(101);
    });
    EXPECT_EQ(ReadError(wide, [](platform::Archive& a) { ReadWriteClassTag(a, "Objects", 101); }),
              std::make_pair(Cause::badSchema, std::string("Workbook")));
    const auto other = Stored([](platform::Archive& archive) { ReadWriteClassTag(archive, "Object", 101); });
    EXPECT_EQ(ReadError(other, [](platform::Archive& a) { ReadWriteClassTag(a, "Objects", 101); }).first,
              Cause::badSchema);

    // A version outside the range is refused; the highest is written.
    const auto four = Stored([](platform::Archive& archive) { ReadWriteClassTag(archive, "GridSheet", 4); });
    TaggedContext tagged(2);
    EXPECT_EQ(ReadError(four, [&](platform::Archive& a) { SerializeVersionTag(a, "GridSheet", 1, 3, 0, tagged); })
                  .first,
              Cause::badSchema);
    EXPECT_EQ(ReadError(four, [&](platform::Archive& a) { EXPECT_EQ(SerializeVersionTag(a, "GridSheet", 1, 4, 0, tagged), 4u); })
                  .first,
              Cause::none);
    const auto written = Stored([&](platform::Archive& a) { SerializeVersionTag(a, "X", 1, 3, 0, TaggedContext()); });
    EXPECT_EQ(written, (std::vector<uint8_t>{1, 'X', 3, 0, 0, 0}));
}

TEST(WorkbookArchiveTags, UntaggedStreamsReadNothingAndFilesNameTheirTitle)
{
    platform::MemoryStream stream(std::vector<uint8_t>{1, 2, 3});
    platform::Archive archive(stream, platform::Archive::Mode::load);
    TaggedContext untagged(1);
    EXPECT_EQ(SerializeVersionTag(archive, "CBaseSheet", 1, 3, 0, untagged), 0u);
    EXPECT_EQ(archive.Remaining(), 3u);

    stream.SetFilePath(L"/home/trader/books/Rates.2026.zwt");
    try
    {
        ThrowWorkbookArchiveException(archive, Cause::badSchema);
        FAIL();
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_EQ(error.GetClassName(), "Rates.2026");
    }
}

TEST(WorkbookArchiveCounts, FileLengthReplacesTheLimitAndRemainingBytesBoundIt)
{
    // A memory archive: the limit holds, and the bytes that remain.
    const std::vector<uint8_t> hundred(100, 0);
    EXPECT_EQ(ReadError(hundred, [](platform::Archive& a) { CheckArchiveCount(a, 100, 1000); }).first, Cause::none);
    EXPECT_EQ(ReadError(hundred, [](platform::Archive& a) { CheckArchiveCount(a, 11, 10); }).first, Cause::badSchema);
    EXPECT_EQ(ReadError(hundred, [](platform::Archive& a) { CheckArchiveCount(a, 101, 1000); }).first,
              Cause::badSchema);

    // A file of 64 bytes: its length is the limit, whatever was asked.
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "counts.zwt";
    std::ofstream(path, std::ios::binary) << std::string(64, 'x');
    platform::FileHandle handle = platform::FileHandle::Open(path.wstring(), platform::kGenericRead,
                                                             platform::kFileShareRead, nullptr,
                                                             platform::kOpenExisting, 0);
    ASSERT_TRUE(handle);
    platform::FileStream file(handle);
    file.SetFilePath(path.wstring());
    platform::Archive archive(file, platform::Archive::Mode::load);
    EXPECT_NO_THROW(CheckArchiveCount(archive, 64, 1));
    try
    {
        CheckArchiveCount(archive, 65, 1u << 20);
        FAIL();
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_EQ(error.GetCause(), Cause::badSchema);
        EXPECT_EQ(error.GetClassName(), "counts");
    }
}

TEST(WorkbookArchiveLocators, SessionLocatorFormsAndRefusals)
{
    TaggedContext tagged(2);
    TaggedContext untagged(1);
    int32_t value = 77;
    const auto bytes = Stored([&](platform::Archive& a) { EXPECT_TRUE(SerializeSessionLocator(a, value, tagged)); });
    // The wide string "CSessionLocator", 1, then the value.
    ASSERT_EQ(bytes.size(), 3u + 1u + 30u + 8u);
    EXPECT_EQ(bytes[bytes.size() - 4], 77);

    int32_t read = 0;
    ReadError(bytes, [&](platform::Archive& a) { EXPECT_TRUE(SerializeSessionLocator(a, read, tagged)); });
    EXPECT_EQ(read, 77);

    // Version 2: -1 and false, the value left unread.
    auto two = bytes;
    two[two.size() - 8] = 2;
    read = 5;
    ReadError(two, [&](platform::Archive& a) {
        EXPECT_FALSE(SerializeSessionLocator(a, read, tagged));
        EXPECT_EQ(a.Remaining(), 4u);
    });
    EXPECT_EQ(read, -1);

    // Without class tags: the bare value.
    ReadError({9, 0, 0, 0}, [&](platform::Archive& a) { EXPECT_TRUE(SerializeSessionLocator(a, read, untagged)); });
    EXPECT_EQ(read, 9);
}

TEST(WorkbookArchiveLocators, SubscribedLocatorMovesItsSubscriptionOnlyWhenChanged)
{
    class CCountingSet : public CClientInstLocSubscriptions
    {
    public:
        bool SendSubscriptionPacket(int32_t, CUpdateInstLocSubscriptionsPacket&) override { return true; }
        void ScheduleFlush() override {}
        const CInstCollection* GetInstrumentCollection(int32_t) override { return nullptr; }
    } set;
    set.Start(1, 10, 0, true, false);
    SetClientInstLocSubscriptions(&set);
    TaggedContext tagged(2);
    {
        CSubscribedInstLoc held(CInstLocator(5, 0, 0, 0, 0));
        set.Flush();
        CInstLocator other(6, 0, 0, 0, 0);
        const auto bytes = Stored([&](platform::Archive& a) { EXPECT_TRUE(SerializeInstLocator(a, other, tagged)); });
        ReadError(bytes, [&](platform::Archive& a) { EXPECT_TRUE(SerializeSubscribedInstLoc(a, held, tagged)); });
        set.Flush();
        EXPECT_EQ(held.Get().GetInstrumentId(), 6u);
        EXPECT_TRUE(set.IsSubscribed(CInstLocator(6, 0, 0, 0, 0)));
        EXPECT_FALSE(set.IsSubscribed(CInstLocator(5, 0, 0, 0, 0)));
        // A record that is no locator leaves the locator as it was.
        ReadError({0, 0, 0, 0}, [&](platform::Archive& a) { EXPECT_FALSE(SerializeSubscribedInstLoc(a, held, tagged)); });
        EXPECT_EQ(held.Get().GetInstrumentId(), 6u);
    }
    SetClientInstLocSubscriptions(nullptr);
}
