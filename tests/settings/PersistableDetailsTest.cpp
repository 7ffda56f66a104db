#include <gtest/gtest.h>

#include "foundation/BitBucket.h"
#include "platform/windowing/Font.h"
#include "platform/windowing/WindowAccess.h"
#include "records/InstLocator.h"
#include "settings/PersistableDetails.h"
#include "tests/support/Bytes.h"

using testsupport::ByteVector;

namespace
{
std::vector<uint8_t> BytesOf(const CPersistableDetails& details, const std::wstring& key)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(details.GetBytes(key, bytes));
    return bytes;
}

std::vector<std::wstring> ChildNames(const CPersistableDetails& details)
{
    std::vector<std::wstring> names;
    for (size_t i = 0; i < details.GetChildCount(); ++i)
        names.push_back(details.GetChildAt(i)->GetName());
    return names;
}
}

TEST(PersistableDetails, ValueEncodingsAreTheStoredBytes)
{
    CPersistableDetails details(L"W");
    details.SetString(L"text", L"Ab");
    details.SetString(L"empty", L"");
    details.SetBool(L"bool", true);
    details.SetInt32(L"int", -2);
    details.SetDWord(L"dword", 0x01020304);
    GUID guid{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    details.SetGuid(L"guid", guid);
    platform::WINDOWPLACEMENT placement;
    placement.flags = 2;
    placement.showCmd = 3;
    placement.ptMinPosition = {-1, 5};
    placement.ptMaxPosition = {6, 7};
    placement.rcNormalPosition = {10, 20, 300, 400};
    details.SetWindowPlacement(L"place", placement);
    details.SetInstLocator(L"loc", CInstLocator(1234, 0x105, 7, 31, 0));

    EXPECT_EQ(BytesOf(details, L"text"), ByteVector({0xFF, 0xFE, 'A', 0, 'b', 0}));
    EXPECT_EQ(BytesOf(details, L"empty"), ByteVector({0xFF, 0xFE}));
    EXPECT_EQ(BytesOf(details, L"bool"), ByteVector({1}));
    EXPECT_EQ(BytesOf(details, L"int"), ByteVector({0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(BytesOf(details, L"dword"), ByteVector({4, 3, 2, 1}));
    EXPECT_EQ(BytesOf(details, L"guid"),
              ByteVector({0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(BytesOf(details, L"place"),
              ByteVector({44, 0, 0, 0, 2,  0, 0, 0, 3,  0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5,   0, 0, 0, 6, 0,
                          0,  0, 7, 0, 0, 0, 10, 0, 0, 0, 20,   0,    0,    0,    44, 1, 0, 0, 144, 1, 0, 0}));
    EXPECT_EQ(BytesOf(details, L"loc"), ByteVector({0xD2, 4, 0, 0, 5, 1, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0,
                                                    31,   0, 0, 0, 0, 0, 0, 0}));

    std::wstring text = L"old";
    EXPECT_TRUE(details.GetString(L"empty", text));
    EXPECT_EQ(text, L"");
    int32_t i = 0;
    EXPECT_TRUE(details.GetInt32(L"int", i));
    EXPECT_EQ(i, -2);
    GUID back{};
    EXPECT_TRUE(details.GetGuid(L"guid", back));
    EXPECT_EQ(back, guid);
    platform::WINDOWPLACEMENT placementBack;
    EXPECT_TRUE(details.GetWindowPlacement(L"place", placementBack));
    EXPECT_EQ(placementBack, placement);
    CInstLocator locator;
    EXPECT_TRUE(details.GetInstLocator(L"loc", locator));
    EXPECT_EQ(locator, CInstLocator(1234, 0x105, 7, 31, 0));

    // Keys in ordinal order.
    std::vector<std::wstring> keys;
    for (size_t k = 0; k < details.GetValueCount(); ++k)
        keys.push_back(details.GetValueAt(k)->GetKey());
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"bool", L"dword", L"empty", L"guid", L"int", L"loc", L"place",
                                               L"text"}));
}

TEST(PersistableDetails, TextWithoutMarkReadsAsAnsiAndWrongSizesLeaveTargets)
{
    CPersistableDetails details(L"W");
    details.SetBinary(L"abc", "abc", 3);
    details.SetBinary(L"euro", "\x80", 1);
    std::wstring text;
    ASSERT_TRUE(details.GetString(L"abc", text));
    EXPECT_EQ(text, L"abc");
    ASSERT_TRUE(details.GetString(L"euro", text));
    EXPECT_EQ(text, L"\u20AC");

    // The key exists, so the getter says so, but a 3-byte value is no int.
    int32_t value = 77;
    EXPECT_TRUE(details.GetInt32(L"abc", value));
    EXPECT_EQ(value, 77);
    bool flag = true;
    EXPECT_FALSE(details.GetBool(L"missing", flag));
    EXPECT_EQ(details.GetValueSize(L"missing"), 0);

    // Replacing keeps exactly the new bytes.
    details.SetBinary(L"abc", "xy", 2);
    EXPECT_EQ(BytesOf(details, L"abc"), ByteVector({'x', 'y'}));
    EXPECT_EQ(details.GetValueCount(), 2u);
}

TEST(PersistableDetails, GetBinaryReportsTheSizeWhenTheBufferIsShort)
{
    CPersistableDetails details(L"W");
    details.SetWindowPlacement(L"WndPlace", platform::WINDOWPLACEMENT{});
    uint8_t buffer[44] = {};
    int32_t size = 10;
    EXPECT_FALSE(details.GetBinary(L"WndPlace", buffer, size));
    EXPECT_EQ(size, 44);
    EXPECT_EQ(buffer[0], 0);
    size = 44;
    EXPECT_TRUE(details.GetBinary(L"WndPlace", buffer, size));
    EXPECT_EQ(buffer[0], 44);
    size = 44;
    EXPECT_FALSE(details.GetBinary(L"none", buffer, size));
}

TEST(PersistableDetails, ChildrenOfOneNameAndCopies)
{
    CPersistableDetails details(L"Root");
    auto* a1 = details.AddChild(std::make_unique<CPersistableDetails>(L"A"));
    auto* b = details.AddChild(std::make_unique<CPersistableDetails>(L"b"));
    auto* a2 = details.AddChild(std::make_unique<CPersistableDetails>(L"A"));
    a1->SetString(L"k", L"first");
    a2->SetString(L"k", L"second");
    b->AddChild(std::make_unique<CPersistableDetails>(L"inner"))->SetBool(L"x", true);
    EXPECT_EQ(details.FindChild(L"A"), a2);
    EXPECT_EQ(details.FindChild(L"a"), nullptr);

    // A copy keeps the insertion order; Assign orders the children by name.
    CPersistableDetails copy(details, L"Copy");
    EXPECT_EQ(copy.GetName(), L"Copy");
    EXPECT_EQ(ChildNames(copy), (std::vector<std::wstring>{L"A", L"b", L"A"}));
    CPersistableDetails assigned(L"x");
    assigned.SetString(L"gone", L"");
    assigned.Assign(details);
    EXPECT_EQ(assigned.GetName(), L"Root");
    EXPECT_EQ(assigned.GetValueCount(), 0u);
    EXPECT_EQ(ChildNames(assigned), (std::vector<std::wstring>{L"A", L"A", L"b"}));
    std::wstring text;
    assigned.FindChild(L"A")->GetString(L"k", text);
    EXPECT_EQ(text, L"second");
    bool x = false;
    EXPECT_TRUE(assigned.FindChild(L"b")->FindChild(L"inner")->GetBool(L"x", x));
    EXPECT_TRUE(x);

    details.RemoveChild(L"A");
    EXPECT_EQ(ChildNames(details), (std::vector<std::wstring>{L"A", L"b"}));
    EXPECT_EQ(details.GetChildAt(0), a1);
    EXPECT_EQ(details.FindChild(L"A"), a1);
    details.RemoveChild(L"missing");
    EXPECT_EQ(details.GetChildCount(), 2u);
    // The copies are deep: the source's removal left them alone.
    EXPECT_EQ(copy.GetChildCount(), 3u);

    details.Clear();
    EXPECT_EQ(details.GetChildCount(), 0u);
    EXPECT_EQ(details.FindChild(L"b"), nullptr);
}

TEST(PersistableDetails, ByteBuffersKeepTheBucketsCodec)
{
    CPersistableDetails details(L"W");
    kx::CBitBucket bucket;
    bucket.WriteString(L"hi");
    details.SetBytes(L"b", bucket);
    kx::CBitBucket back(1); // ANSI codec
    back.Write("junk", 4);
    ASSERT_TRUE(details.GetBytes(L"b", back));
    EXPECT_EQ(back.GetBytes(), bucket.GetBytes());
    EXPECT_EQ(back.GetReadPosition(), 0u);
    EXPECT_EQ(back.GetCodec().GetReadEncoding(), 1);
}

TEST(PersistableDetails, FontsRoundTripThroughTheFontChild)
{
    CPersistableDetails details(L"W");
    platform::CFont font;
    ASSERT_TRUE(font.CreateFont(-16, 0, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 34, L"Face, with comma"));
    details.SetFont(L"Grid", font);
    details.SetFont(L"Other", font);
    ASSERT_EQ(details.GetChildCount(), 1u);
    const CPersistableDetails* child = details.FindChild(L"PersistableFont");
    ASSERT_NE(child, nullptr);
    std::wstring text;
    child->GetString(L"PersistableFontVersion", text);
    EXPECT_EQ(text, L"1");
    child->GetString(L"Grid", text);
    EXPECT_EQ(text, L"-16,0,0,0,700,1,0,0,0,0,0,0,34,Face, with comma");

    // Into an object that holds a font, and into an empty one.
    platform::CFont held;
    held.CreateFont(1, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Old");
    platform::CFont empty;
    for (platform::CFont* target : {&held, &empty})
    {
        ASSERT_TRUE(details.GetFont(L"Grid", *target));
        platform::LOGFONTW logFont;
        ASSERT_TRUE(target->GetLogFont(logFont));
        EXPECT_EQ(logFont.lfHeight, -16);
        EXPECT_EQ(logFont.lfWeight, 700);
        EXPECT_EQ(logFont.lfItalic, 1);
        EXPECT_EQ(std::wstring(logFont.lfFaceName), L"Face, with comma");
    }

    // A face name of more than 31 characters is cut.
    CPersistableDetails longFace(L"W");
    longFace.AddChild(std::make_unique<CPersistableDetails>(L"PersistableFont"))->SetString(L"PersistableFontVersion",
                                                                                             L"1");
    longFace.FindChild(L"PersistableFont")
        ->SetString(L"F", L"-11,0,0,0,400,0,0,0,0,0,0,0,32,0123456789012345678901234567890123456789");
    platform::CFont cut;
    ASSERT_TRUE(longFace.GetFont(L"F", cut));
    platform::LOGFONTW logFont;
    cut.GetLogFont(logFont);
    EXPECT_EQ(std::wstring(logFont.lfFaceName), L"0123456789012345678901234567890");

    // Another version, no child, or a text without a font record: false and
    // the font unchanged.
    longFace.FindChild(L"PersistableFont")->SetString(L"PersistableFontVersion", L"2");
    EXPECT_FALSE(longFace.GetFont(L"F", cut));
    EXPECT_FALSE(CPersistableDetails(L"none").GetFont(L"F", cut));
    EXPECT_FALSE(details.GetFont(L"Missing", held));
    held.GetLogFont(logFont);
    EXPECT_EQ(logFont.lfHeight, -16);
}
