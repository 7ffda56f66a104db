#include "records/BlobField.h"
#include "tests/records/BlobBytes.h"

#include "foundation/SystemTimeSpan.h"
#include "platform/text/Guid.h"
#include "platform/time/WinTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes Contents(const CBlobField& blob)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!blob.GetBuffer(data, size))
        return {};
    return Bytes(data, data + size);
}

using recordstest::Concat;

// A blob over a copy of the given bytes, cursor at the start.
std::unique_ptr<CBlobField> Over(const Bytes& bytes, int32_t encoding = StringEncodingNone)
{
    auto blob = std::make_unique<CBlobField>(nullptr, encoding);
    blob->AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), encoding);
    return blob;
}

SYSTEMTIME Time(uint16_t y, uint16_t mo, uint16_t dow, uint16_t d, uint16_t h, uint16_t mi, uint16_t s, uint16_t ms)
{
    SYSTEMTIME t;
    t.wYear = y;
    t.wMonth = mo;
    t.wDayOfWeek = dow;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    t.wSecond = s;
    t.wMilliseconds = ms;
    return t;
}

bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// UK rules: standard time from the last Sunday of October 02:00, daylight
// time from the last Sunday of March 01:00, an hour ahead.
TIME_ZONE_INFORMATION LondonZone()
{
    TIME_ZONE_INFORMATION z;
    z.Bias = 0;
    std::memcpy(z.StandardName, u"GMT", sizeof(u"GMT"));
    z.StandardDate = Time(0, 10, 0, 5, 2, 0, 0, 0);
    z.StandardBias = 0;
    std::memcpy(z.DaylightName, u"BST", sizeof(u"BST"));
    z.DaylightDate = Time(0, 3, 0, 5, 1, 0, 0, 0);
    z.DaylightBias = -60;
    return z;
}

struct PrimitiveCase
{
    const char* name;
    std::function<bool(CBlobField&)> write;
    Bytes image;
    // Reads the value back and checks it.
    std::function<bool(CBlobField&)> readBack;
};

std::vector<PrimitiveCase> PrimitiveCases()
{
    const SYSTEMTIME when = Time(2009, 3, 4, 5, 14, 3, 7, 45);
    GUID guid;
    guid.Data1 = 0x00112233;
    guid.Data2 = 0x4455;
    guid.Data3 = 0x6677;
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<uint8_t>(0x88 + i * 0x11);
    Bytes zoneName(64, 0);
    const TIME_ZONE_INFORMATION zone = LondonZone();
    Bytes gmt = zoneName, bst = zoneName;
    gmt[0] = 'G', gmt[2] = 'M', gmt[4] = 'T';
    bst[0] = 'B', bst[2] = 'S', bst[4] = 'T';

    return {
        {"uint8", [](CBlobField& b) { return b.WriteUInt8(0xAB); }, {0xAB},
         [](CBlobField& b) { uint8_t v = 0; return b.ReadUInt8(v) && v == 0xAB; }},
        {"int16", [](CBlobField& b) { return b.WriteInt16(-2); }, {0xFE, 0xFF},
         [](CBlobField& b) { int16_t v = 0; return b.ReadInt16(v) && v == -2; }},
        {"int32", [](CBlobField& b) { return b.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF},
         [](CBlobField& b) { int32_t v = 0; return b.ReadInt32(v) && v == -2; }},
        {"uint32", [](CBlobField& b) { return b.WriteUInt32(0x12345678); }, {0x78, 0x56, 0x34, 0x12},
         [](CBlobField& b) { uint32_t v = 0; return b.ReadUInt32(v) && v == 0x12345678; }},
        {"flags32", [](CBlobField& b) { return b.WriteFlags32(0x80000001); }, {0x01, 0x00, 0x00, 0x80},
         [](CBlobField& b) { uint32_t v = 0; return b.ReadFlags32(v) && v == 0x80000001; }},
        {"bool", [](CBlobField& b) { return b.WriteInt32(7); }, {0x07, 0, 0, 0},
         [](CBlobField& b) { bool v = false; return b.ReadBool(v) && v; }},
        {"int64", [](CBlobField& b) { return b.WriteInt64(0x0102030405060708); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01},
         [](CBlobField& b) { int64_t v = 0; return b.ReadInt64(v) && v == 0x0102030405060708; }},
        {"double", [](CBlobField& b) { return b.WriteDouble(-2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0xC0},
         [](CBlobField& b) { double v = 0; return b.ReadDouble(v) && v == -2.5; }},
        {"bytes", [](CBlobField& b) { return b.WriteBytes("\x01\x02\x03", 3); }, {1, 2, 3},
         [](CBlobField& b) { uint8_t v[3] = {}; return b.ReadBytes(v, 3) && v[0] == 1 && v[2] == 3; }},
        {"sized bytes", [](CBlobField& b) { return b.WriteByteVector({9, 8}); }, {2, 0, 0, 0, 9, 8},
         [](CBlobField& b) { Bytes v; return b.ReadSizedBytes(v) && v == Bytes{9, 8}; }},
        {"empty sized bytes", [](CBlobField& b) { return b.WriteSizedBytes(nullptr, 0); }, {0, 0, 0, 0},
         [](CBlobField& b) { Bytes v{1}; return b.ReadSizedBytes(v) && v.empty(); }},
        {"sized buffer", [](CBlobField& b) { return b.WriteSizedBytes("xy", 2); }, {2, 0, 0, 0, 'x', 'y'},
         [](CBlobField& b) {
             std::unique_ptr<uint8_t[]> data;
             uint32_t n = 0;
             return b.ReadSizedBuffer(data, n) && n == 2 && data[1] == 'y';
         }},
        {"system time", [when](CBlobField& b) { return b.WriteSystemTime(when); },
         {0xD9, 0x07, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x0E, 0x00, 0x03, 0x00, 0x07, 0x00, 0x2D, 0x00},
         [when](CBlobField& b) { SYSTEMTIME v; return b.ReadSystemTime(v) && SameTime(v, when); }},
        {"guid", [guid](CBlobField& b) { return b.WriteGuid(guid); },
         {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
         [guid](CBlobField& b) { GUID v; return b.ReadGuid(v) && v == guid; }},
        {"time span", [](CBlobField& b) { return b.WriteTimeSpan(CSystemTimeSpan(-1, -2, -3, -4, -5)); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFC, 0xFF, 0xFB, 0xFF},
         [](CBlobField& b) { CSystemTimeSpan v; return b.ReadTimeSpan(v) && v == CSystemTimeSpan(-1, -2, -3, -4, -5); }},
        {"time zone", [zone](CBlobField& b) { return b.WriteTimeZone(zone); },
         Concat({{0, 0, 0, 0}, gmt, {0, 0, 10, 0, 0, 0, 5, 0, 2, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, bst,
                 {0, 0, 3, 0, 0, 0, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {0xC4, 0xFF, 0xFF, 0xFF}}),
         [zone](CBlobField& b) {
             TIME_ZONE_INFORMATION v;
             return b.ReadTimeZone(v) && std::memcmp(&v, &zone, sizeof v) == 0;
         }},
        {"utf-16 string", [](CBlobField& b) { return b.WriteStdString(L"A\x1F600"); },
         {6, 0, 0, 0, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE},
         [](CBlobField& b) { std::wstring v; return b.ReadStdString(v) && v == L"A\x1F600"; }},
    };
}
}

TEST(BlobField, EveryPrimitiveWritesItsByteImageAndReadsBack)
{
    for (const PrimitiveCase& c : PrimitiveCases())
    {
        SCOPED_TRACE(c.name);
        const auto size = static_cast<uint32_t>(c.image.size());
        CBlobField blob(size, nullptr, StringEncodingNone);
        ASSERT_TRUE(c.write(blob));
        EXPECT_EQ(c.image, Contents(blob));
        EXPECT_EQ(size, blob.GetPosition());
        EXPECT_FALSE(blob.WriteUInt8(0)) << "a full blob never grows";

        auto reader = Over(c.image);
        EXPECT_TRUE(c.readBack(*reader));
        EXPECT_EQ(size, reader->GetPosition());
        uint8_t extra;
        EXPECT_FALSE(reader->ReadUInt8(extra));
    }
}

TEST(BlobField, ScalarPrimitivesThatDoNotFitMoveNothing)
{
    for (const PrimitiveCase& c : PrimitiveCases())
    {
        if (std::string(c.name) == "system time" || std::string(c.name) == "time span"
            || std::string(c.name) == "time zone" || std::string(c.name).find("sized") != std::string::npos
            || std::string(c.name).find("string") != std::string::npos)
            continue; // composite and sized values: see their own tests
        SCOPED_TRACE(c.name);
        const auto size = static_cast<uint32_t>(c.image.size());
        CBlobField small(size - 1 ? size - 1 : 0, nullptr, StringEncodingNone);
        EXPECT_FALSE(c.write(small));
        EXPECT_EQ(0u, small.GetPosition());

        Bytes shortImage(c.image.begin(), c.image.end() - 1);
        auto reader = Over(shortImage);
        EXPECT_FALSE(c.readBack(*reader));
        EXPECT_EQ(0u, reader->GetPosition());
    }
}

TEST(BlobField, CompositeValuesKeepThePartsAlreadyTransferred)
{
    // A date-time cut after its third field: year, month and day of week are
    // read, the cursor stays where the day began.
    auto reader = Over({0xD9, 0x07, 0x03, 0x00, 0x04, 0x00, 0x05});
    SYSTEMTIME t = Time(1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_FALSE(reader->ReadSystemTime(t));
    EXPECT_EQ(2009, t.wYear);
    EXPECT_EQ(3, t.wMonth);
    EXPECT_EQ(4, t.wDayOfWeek);
    EXPECT_EQ(1, t.wDay);
    EXPECT_EQ(6u, reader->GetPosition());

    CBlobField small(10, nullptr, StringEncodingNone);
    EXPECT_FALSE(small.WriteSystemTime(Time(2009, 3, 4, 5, 14, 3, 7, 45)));
    EXPECT_EQ(10u, small.GetPosition());
    EXPECT_EQ((Bytes{0xD9, 0x07, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x0E, 0x00}), Contents(small));
}

TEST(BlobField, TimeSpanReadAssignsOnlyPartsInRange)
{
    // Hours 30 are out of range: the span keeps its previous hours, every
    // other part is assigned and the read succeeds.
    auto reader = Over({2, 0, 0, 0, 30, 0, 0xC4, 0xFF, 59, 0, 0x18, 0xFC});
    CSystemTimeSpan span(9, 7, 7, 7, 7);
    EXPECT_TRUE(reader->ReadTimeSpan(span));
    EXPECT_EQ(2, span.GetDays());
    EXPECT_EQ(7, span.GetHours());
    EXPECT_EQ(7, span.GetMinutes()) << "-60 minutes are out of range";
    EXPECT_EQ(59, span.GetSeconds());
    EXPECT_EQ(7, span.GetMilliseconds()) << "-1000 ms are out of range";

    // Missing parts count as 0 and the read fails.
    auto cut = Over({5, 0, 0, 0, 3, 0});
    CSystemTimeSpan partial(1, 1, 1, 1, 1);
    EXPECT_FALSE(cut->ReadTimeSpan(partial));
    EXPECT_EQ(CSystemTimeSpan(5, 3, 0, 0, 0), partial);
}

TEST(BlobField, RawAndSizedBytesEdgeCases)
{
    CBlobField blob(8, nullptr, StringEncodingNone);
    EXPECT_FALSE(blob.WriteBytes("x", 0));
    EXPECT_FALSE(blob.WriteBytes("x", -1));
    EXPECT_EQ(0u, blob.GetPosition());
    EXPECT_FALSE(blob.WriteSizedBytes("12345", 5)) << "count and bytes must fit together";
    EXPECT_EQ(0u, blob.GetPosition());

    // A negative count, and one beyond the data, fail with the count consumed.
    for (const Bytes& image : {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, Bytes{3, 0, 0, 0, 1, 2}})
    {
        auto reader = Over(image);
        Bytes out{7};
        EXPECT_FALSE(reader->ReadSizedBytes(out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(4u, reader->GetPosition());
    }

    auto reader = Over({1, 2, 3});
    Bytes into{9};
    EXPECT_FALSE(reader->ReadBytesInto(4, into));
    EXPECT_TRUE(into.empty());
    std::unique_ptr<uint8_t[]> alloc(new uint8_t[1]);
    EXPECT_FALSE(reader->ReadBytesAlloc(4, alloc));
    EXPECT_EQ(nullptr, alloc);
    EXPECT_TRUE(reader->ReadBytesInto(2, into));
    EXPECT_EQ((Bytes{1, 2}), into);
    EXPECT_TRUE(reader->ReadBytesAlloc(1, alloc));
    EXPECT_EQ(3, alloc[0]);
}

TEST(BlobField, EnumTargetIsAssignedOnlyOnSuccess)
{
    enum class Colour : int32_t { red = 1, green = -2 };
    auto reader = Over({0xFE, 0xFF, 0xFF, 0xFF, 1});
    Colour c = Colour::red;
    EXPECT_TRUE(reader->ReadEnum(c));
    EXPECT_EQ(Colour::green, c);
    EXPECT_FALSE(reader->ReadEnum(c));
    EXPECT_EQ(Colour::green, c);
    enum Plain : uint32_t { none = 0 };
    Plain p = none;
    EXPECT_FALSE(reader->ReadUnsignedEnum(p));
    EXPECT_EQ(none, p);
}

TEST(BlobField, StringImagesInEachEncoding)
{
    struct Case
    {
        int32_t encoding;
        std::wstring text;
        Bytes image;
    };
    const Case cases[] = {
        {StringEncodingUtf16, L"", {0, 0, 0, 0}},
        {StringEncodingUtf16, L"Ab", {4, 0, 0, 0, 'A', 0, 'b', 0}},
        {StringEncodingUtf8, L"\u00E9\u20AC", {5, 0, 0, 0, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {StringEncodingUtf8, L"\x1F600", {4, 0, 0, 0, 0xF0, 0x9F, 0x98, 0x80}},
        {StringEncodingAnsi, L"\u00E9\u20AC", {2, 0, 0, 0, 0xE9, 0x80}},
        {StringEncodingAnsi, L"\u03A9", {1, 0, 0, 0, '?'}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.encoding);
        CBlobField blob(static_cast<uint32_t>(c.image.size()), nullptr, c.encoding);
        EXPECT_EQ(c.image.size(), blob.GetStringSize(c.text));
        ASSERT_TRUE(blob.WriteString(c.text));
        EXPECT_EQ(c.image, Contents(blob));

        auto reader = Over(c.image, c.encoding);
        std::wstring back = L"old";
        EXPECT_TRUE(reader->ReadString(back));
        EXPECT_EQ(c.encoding == StringEncodingAnsi && c.text == L"\u03A9" ? L"?" : c.text, back);
    }
}

TEST(BlobField, MeasuredStringSizeEqualsBytesWritten)
{
    const std::wstring texts[] = {L"", L"plain", L"caf\u00E9", L"\u20AC5", L"\u4E2D\u6587", L"\x1F600\x10FFFF",
                                  std::wstring(L"a\0b", 3), L"\u0800\u07FF"};
    for (int32_t encoding : {StringEncodingNone, StringEncodingAnsi, StringEncodingUtf8, StringEncodingUtf16})
        for (const std::wstring& text : texts)
        {
            SCOPED_TRACE(encoding);
            CBlobField probe(nullptr, encoding);
            const uint32_t size = probe.GetStringSize(text);
            EXPECT_EQ(size, GetBlobStringSize(text, static_cast<EStringEncoding>(encoding)));
            CBlobField blob(size, nullptr, encoding);
            ASSERT_TRUE(blob.WriteStdString(text));
            EXPECT_EQ(size, blob.GetPosition()) << "the measured size leaves no unwritten tail";
        }
    // The encoding-free size counts UTF-16 units, two bytes each.
    EXPECT_EQ(4u + 2 * 3, GetBlobStringSize(L"a\x1F600"));
    EXPECT_EQ(4u, GetBlobStringSize(L""));
    EXPECT_EQ(10u, GetSizedBytesSize(6));
}

// One target read again and again keeps no trace of a longer text before.
TEST(BlobField, OneTargetTakesTextsOfEveryLengthInTurn)
{
    const std::wstring texts[] = {L"a longer text with \x1F600 in it", L"", L"ab", std::wstring(1, wchar_t(0xD800)) + L"x",
                                  L"\x10FFFF", L"the last and longest text of them all"};
    uint32_t size = 0;
    for (const std::wstring& text : texts)
        size += GetBlobStringSize(text);
    CBlobField blob(size, nullptr, StringEncodingUtf16);
    for (const std::wstring& text : texts)
        ASSERT_TRUE(blob.WriteStdString(text));
    auto reader = Over(Contents(blob), StringEncodingUtf16);
    std::wstring target;
    for (const std::wstring& text : texts)
    {
        ASSERT_TRUE(reader->ReadStdString(target));
        EXPECT_EQ(text, target);
    }
}

TEST(BlobField, StringsAndEmbeddedNul)
{
    const std::wstring text(L"ab\0cd", 5);
    CBlobField blob(2 * 14, nullptr, StringEncodingNone);
    ASSERT_TRUE(blob.WriteString(text));
    ASSERT_TRUE(blob.WriteStdString(text));
    auto reader = Over(Contents(blob));
    std::wstring framework, standard;
    EXPECT_TRUE(reader->ReadString(framework));
    EXPECT_TRUE(reader->ReadStdString(standard));
    EXPECT_EQ(L"ab", framework);
    EXPECT_EQ(text, standard);

    // A failed read empties the target; the count word stays consumed.
    auto bad = Over({9, 0, 0, 0, 'a', 0});
    std::wstring target = L"keep";
    EXPECT_FALSE(bad->ReadStdString(target));
    EXPECT_EQ(L"", target);
    EXPECT_EQ(4u, bad->GetPosition());

    // An odd byte count decodes its whole units only.
    auto odd = Over({3, 0, 0, 0, 'a', 0, 'b'});
    EXPECT_TRUE(odd->ReadStdString(target));
    EXPECT_EQ(L"a", target);
}

TEST(BlobField, EncodingSelection)
{
    CBlobField blob(64, nullptr, StringEncodingNone);
    EXPECT_EQ(0, blob.GetStringEncoding());
    ASSERT_TRUE(blob.WriteString(L"x"));
    EXPECT_EQ(StringEncodingUtf16, blob.GetStringEncoding()) << "the first string installs UTF-16";

    blob.SetStringEncoding(StringEncodingUtf8);
    EXPECT_EQ(StringEncodingUtf8, blob.GetStringEncoding());
    blob.SetStringEncoding(0);
    EXPECT_EQ(0, blob.GetStringEncoding());
    blob.SetStringEncoding(7);
    EXPECT_EQ(0, blob.GetStringEncoding());
    EXPECT_EQ(StringEncodingUtf16, blob.GetStringSerializer().GetEncoding());
    EXPECT_EQ(StringEncodingUtf16, blob.GetStringEncoding());

    struct VersionCase
    {
        uint32_t stored, firstUtf16;
        int32_t expected;
    };
    for (const VersionCase& c : {VersionCase{1, 2, StringEncodingAnsi}, VersionCase{2, 2, StringEncodingUtf16},
                                 VersionCase{3, 4, StringEncodingAnsi}, VersionCase{5, 4, StringEncodingUtf16}})
    {
        blob.SetStringEncodingForVersion(c.stored, c.firstUtf16);
        EXPECT_EQ(c.expected, blob.GetStringEncoding()) << c.stored << " " << c.firstUtf16;
    }

    // UTF-8 text read through a UTF-16 blob is not the same text.
    CBlobField utf8(16, nullptr, StringEncodingUtf8);
    ASSERT_TRUE(utf8.WriteStdString(L"\u00E9t\u00E9"));
    auto asUtf16 = Over(Contents(utf8));
    std::wstring wrong;
    asUtf16->ReadStdString(wrong);
    EXPECT_NE(L"\u00E9t\u00E9", wrong);
}

TEST(BlobField, BufferManagement)
{
    CBlobField blob(8, nullptr, StringEncodingUtf8);
    ASSERT_TRUE(blob.WriteInt32(5));
    const uint8_t* before = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(blob.GetBuffer(before, size));
    EXPECT_TRUE(blob.Allocate(8));
    const uint8_t* after = nullptr;
    blob.GetBuffer(after, size);
    EXPECT_EQ(before, after) << "allocating the current size keeps the buffer";
    EXPECT_EQ(4u, blob.GetPosition()) << "and the cursor";

    CBlobField copy(blob);
    EXPECT_EQ(Contents(blob), Contents(copy));
    EXPECT_EQ(0u, copy.GetPosition());
    EXPECT_EQ(StringEncodingUtf8, copy.GetStringEncoding());

    EXPECT_TRUE(blob.Allocate(12));
    EXPECT_EQ(12u, blob.GetSize());
    EXPECT_EQ(0u, blob.GetPosition());

    blob.Free();
    EXPECT_FALSE(blob.GetBuffer(before, size));
    EXPECT_FALSE(blob.WriteUInt8(1));

    auto* owned = new uint8_t[4]{1, 0, 0, 0};
    blob.Attach(owned, 4);
    int32_t v = 0;
    EXPECT_TRUE(blob.ReadInt32(v));
    EXPECT_EQ(1, v);
    std::unique_ptr<uint8_t[]> back(blob.Detach());
    EXPECT_EQ(owned, back.get());
    EXPECT_EQ(0u, blob.GetSize());

    // A string received elsewhere, decoded through a sized blob.
    const uint8_t utf8[] = {0xC3, 0xA9};
    ASSERT_TRUE(blob.SetSizedBytes(utf8, 2, StringEncodingUtf8));
    EXPECT_EQ((Bytes{2, 0, 0, 0, 0xC3, 0xA9}), Contents(blob));
    std::wstring text;
    EXPECT_TRUE(blob.ReadString(text));
    EXPECT_EQ(L"\u00E9", text);
}

TEST(BlobField, PlainHeaderIsTheBlobSize)
{
    CBlobField tiny(3, nullptr, StringEncodingNone);
    EXPECT_FALSE(tiny.WriteHeader());
    EXPECT_FALSE(tiny.SkipHeader());

    CBlobField blob(6, nullptr, StringEncodingNone);
    ASSERT_TRUE(blob.WriteUInt8(1));
    ASSERT_TRUE(blob.WriteHeader());
    EXPECT_EQ(4u, blob.GetPosition());
    ASSERT_TRUE(blob.WriteInt16(0x0201));
    EXPECT_EQ((Bytes{6, 0, 0, 0, 1, 2}), Contents(blob));
    blob.SeekToBegin();
    ASSERT_TRUE(blob.SkipHeader());
    EXPECT_EQ(4u, blob.GetPosition());
    EXPECT_EQ(4u, blob.GetHeaderSize(tiny));
}

TEST(BlobBloblet, WritableSectionFillsItsLengthWord)
{
    CBlobField blob(20, nullptr, StringEncodingNone);
    {
        CBlobField::CWritableBloblet outer(blob);
        ASSERT_TRUE(outer.IsValid());
        ASSERT_TRUE(blob.WriteUInt8(2)); // version
        {
            CBlobField::CWritableBloblet inner(blob);
            ASSERT_TRUE(inner.IsValid());
            ASSERT_TRUE(blob.WriteUInt8(1));
            ASSERT_TRUE(blob.WriteInt16(7));
        }
        ASSERT_TRUE(blob.WriteInt32(-1));
    }
    EXPECT_EQ(16u, blob.GetPosition());
    const Bytes expected{12, 0, 0, 0, 2, 3, 0, 0, 0, 1, 7, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    Bytes contents = Contents(blob);
    std::fill(contents.begin() + 16, contents.end(), 0);
    EXPECT_EQ(expected, contents);

    // No room for the length word: the section is invalid and writes nothing.
    CBlobField small(3, nullptr, StringEncodingNone);
    {
        CBlobField::CWritableBloblet section(small);
        EXPECT_FALSE(section.IsValid());
    }
    EXPECT_EQ(0u, small.GetPosition());
}

namespace
{
// Version 1 of a type reads one 16-bit field; version 2 appended a 32-bit one.
bool ReadVersion1(CBlobField& blob, int16_t& field)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < 1)
        return false;
    return blob.ReadInt16(field);
}
}

TEST(BlobBloblet, ReaderOfAnOlderVersionSkipsTheAppendedTail)
{
    // [len 7][v2][0x0102][0x0A0B0C0D] then a 32-bit 9 after the section.
    auto reader = Over({7, 0, 0, 0, 2, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 9, 0, 0, 0});
    int16_t field = 0;
    EXPECT_TRUE(ReadVersion1(*reader, field));
    EXPECT_EQ(0x0102, field);
    EXPECT_EQ(11u, reader->GetPosition());
    int32_t next = 0;
    EXPECT_TRUE(reader->ReadInt32(next));
    EXPECT_EQ(9, next);
}

TEST(BlobBloblet, LengthBeyondTheDataPoisonsTheRestOfTheBlob)
{
    auto reader = Over({8, 0, 0, 0, 1, 2, 0, 5, 0, 0, 0});
    {
        CBlobField::CReadableBloblet section(*reader);
        EXPECT_FALSE(section.IsValid());
        EXPECT_EQ(reader->GetSize(), reader->GetPosition());
    }
    uint8_t b;
    EXPECT_FALSE(reader->ReadUInt8(b));

    // A length word that is itself cut short poisons the same way.
    auto cut = Over({1, 0});
    CBlobField::CReadableBloblet section(*cut);
    EXPECT_FALSE(section.IsValid());
    EXPECT_EQ(2u, cut->GetPosition());
}

TEST(BlobBloblet, ReaderThatOverrunsItsSectionPoisonsTheBlob)
{
    // The section announces 1 byte, the reader takes 3.
    auto reader = Over({1, 0, 0, 0, 1, 2, 3, 4, 5});
    {
        CBlobField::CReadableBloblet section(*reader);
        ASSERT_TRUE(section.IsValid());
        uint8_t version;
        int16_t extra;
        ASSERT_TRUE(reader->ReadUInt8(version));
        ASSERT_TRUE(reader->ReadInt16(extra));
    }
    EXPECT_EQ(reader->GetSize(), reader->GetPosition());

    // Exactly the length consumed leaves the cursor where it is.
    auto exact = Over({1, 0, 0, 0, 7, 8});
    {
        CBlobField::CReadableBloblet section(*exact);
        uint8_t v;
        ASSERT_TRUE(exact->ReadUInt8(v));
    }
    EXPECT_EQ(5u, exact->GetPosition());
}
