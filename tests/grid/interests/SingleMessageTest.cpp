#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "grid/interests/SingleMessage.h"
#include "tests/grid/interests/ArchiveBytes.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

namespace
{
using CMessageTagged = CFixedRangeSerializationContext<0, 1, 0>;

class MapData : public CSingleMessageData
{
public:
    explicit MapData(std::map<int32_t, std::wstring> values) : m_values(std::move(values)) {}
    void GetFieldText(int32_t fieldId, std::wstring& text) const override
    {
        const auto found = m_values.find(fieldId);
        text = found == m_values.end() ? std::wstring() : found->second;
    }

private:
    std::map<int32_t, std::wstring> m_values;
};

using GoldenBytes = gridtest::ArchiveBytes;

template <typename T> void LoadFrom(T& target, const std::vector<uint8_t>& bytes, const CSerializationContext& context)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    target.Serialize(archive, context);
}
}

TEST(SingleMessageTest, GroupsRenderTheirFirstResolvedLine)
{
    CSingleMessage::CSingleLine full;
    full.AddText(L"Paid ");
    full.AddField(7);
    full.AddText(L" x ");
    full.AddField(9);
    CSingleMessage::CSingleLine shorter(L"Paid ");
    shorter.AddField(7);
    const MapData noQuantity({{7, L"101.5"}, {1, L"Deal"}});
    const MapData nothing({});

    std::wstring text;
    EXPECT_FALSE(full.Render(noQuantity, text));
    EXPECT_EQ(text, L"Paid 101.5 x ");

    CSingleMessage message(1);
    CSingleMessage::CSingleLineGroup& deals = message.GetGroup(L"Deal");
    deals.GetLines() = {full, shorter};
    message.Render(text, noQuantity);
    EXPECT_EQ(text, L"Paid 101.5");
    // No line resolves: the last line's partial text.
    message.RenderByName(text, nothing, L"Deal");
    EXPECT_EQ(text, L"Paid ");

    // An absent name renders empty and makes no group; a negative selector
    // field names the empty group.
    message.RenderByName(text, noQuantity, L"Event");
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(message.HasGroup(L"Event"));
    CSingleMessage unnamed;
    unnamed.GetGroup(L"").GetLines().emplace_back(L"always");
    unnamed.Render(text, noQuantity);
    EXPECT_EQ(text, L"always");
}

TEST(SingleMessageTest, ArchivesByteForByteAndBack)
{
    CSingleMessage message(5);
    CSingleMessage::CSingleLine line(L"P ");
    line.AddField(7);
    message.GetGroup(L"D").GetLines().push_back(line);

    GoldenBytes golden;
    golden.Tag("CSingleMessage").U32(5).U32(1).Wide(L"D");
    golden.Tag("CSingleMessage::CSingleLineGroup").U32(1);
    golden.Tag("CSingleMessage::CSingleLine").U32(2).U32(0x80000000u).U32(0x40000007u).U32(1).Wide(L"P ");

    platform::MemoryStream out;
    {
        platform::Archive archive(out, platform::Archive::Mode::store);
        message.Serialize(archive, CMessageTagged());
    }
    EXPECT_EQ(out.Bytes(), golden.bytes);

    CSingleMessage read;
    LoadFrom(read, golden.bytes, CMessageTagged(1));
    EXPECT_EQ(read.GetSelectorField(), 5);
    EXPECT_TRUE(read.IsChanged());
    std::wstring text;
    read.Render(text, MapData({{5, L"D"}, {7, L"x"}}));
    EXPECT_EQ(text, L"P x");
}

TEST(SingleMessageTest, TokensOfNeitherKindSurviveAndAreSkipped)
{
    // Untagged: no tags, no versions.
    GoldenBytes stored;
    stored.U32(3).U32(0x80000000u).U32(0x00000005u).U32(0x80000001u).U32(2).Wide(L"a").Wide(L"b");
    CSingleMessage::CSingleLine line;
    LoadFrom(line, stored.bytes, CMessageTagged(0));
    EXPECT_EQ(line.GetTokens(), (std::vector<uint32_t>{0x80000000u, 5u, 0x80000001u}));
    std::wstring text;
    EXPECT_TRUE(line.Render(MapData({{5, L"never"}}), text));
    EXPECT_EQ(text, L"ab");
}

TEST(SingleMessageTest, MalformedRecordsFailTheLoad)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases{
        {"a literal token beyond the literals", GoldenBytes().U32(1).U32(0x80000002u).U32(1).Wide(L"a").bytes},
        {"a token count beyond the bytes", GoldenBytes().U32(0x40000000u).U32(1).bytes},
        {"a literal count beyond the bytes", GoldenBytes().U32(0).U32(1000).bytes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSingleMessage::CSingleLine line;
        EXPECT_THROW(LoadFrom(line, c.bytes, CMessageTagged(0)), platform::ArchiveError);
    }
    CSingleMessage message;
    GoldenBytes wrongTag;
    wrongTag.Tag("CSingleMessageX");
    EXPECT_THROW(LoadFrom(message, wrongTag.bytes, CMessageTagged(1)), platform::ArchiveError);
}
