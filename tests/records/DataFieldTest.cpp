#include "records/BlobField.h"
#include "records/DataField.h"

#include "platform/time/WinTime.h"

#include "BlobBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using recordstest::Bytes;

namespace
{
CDataField Int32(int32_t v) { CDataField f; f.SetInt32(v); return f; }
CDataField Double(double v) { CDataField f; f.SetDouble(v); return f; }
CDataField Text(const wchar_t* v) { CDataField f; f.SetString(v); return f; }

// 2009-03-05 (a Thursday) 14:03:07 and the milliseconds, as its eight 16-bit fields.
CDataField DateTime(uint16_t milliseconds = 45, uint16_t dayOfWeek = 4)
{
    SYSTEMTIME time;
    time.wYear = 2009;
    time.wMonth = 3;
    time.wDayOfWeek = dayOfWeek;
    time.wDay = 5;
    time.wHour = 14;
    time.wMinute = 3;
    time.wSecond = 7;
    time.wMilliseconds = milliseconds;
    CDataField f;
    f.SetSystemTime(time);
    return f;
}

std::wstring TextOf(const CDataField& f)
{
    std::wstring text = L"<";
    if (!f.ToString(text))
        return L"<failed>";
    return text;
}

Bytes WriteField(const CDataField& f)
{
    CBlobField blob(f.GetSerialisedSize(), nullptr, 0);
    EXPECT_TRUE(f.Write(blob));
    EXPECT_EQ(blob.GetPosition(), f.GetSerialisedSize());
    return recordstest::Written(blob);
}
}

TEST(DataField, SettersHonourWriteOnceAndAcceptedTypes)
{
    CDataField once(true);
    EXPECT_TRUE(once.SetInt32(1));
    EXPECT_FALSE(once.SetInt32(2));
    EXPECT_FALSE(once.SetDouble(2.0));
    EXPECT_FALSE(once.SetString(L"x"));
    int32_t v = 0;
    EXPECT_TRUE(once.GetInt32(v));
    EXPECT_EQ(v, 1);

    CDataField field;
    EXPECT_TRUE(field.SetInt32(1));
    EXPECT_FALSE(field.SetDouble(1.0));
    EXPECT_TRUE(field.SetInt32(5));
    double d = 9;
    EXPECT_FALSE(field.GetDouble(d));
    EXPECT_EQ(d, 9);
    EXPECT_TRUE(field.SetBinary(2, "ab")); // binary ignores the accepted types
    EXPECT_EQ(field.GetType(), DataFieldBinary);
    EXPECT_TRUE(field.SetBinary(0, nullptr));
    EXPECT_EQ(field.GetSize(), 2u);

    CDataField text;
    EXPECT_FALSE(text.SetString(static_cast<const wchar_t*>(nullptr)));
    EXPECT_TRUE(text.SetString(std::wstring(L"ab\0cd", 5)));
    std::wstring out;
    EXPECT_TRUE(text.GetString(out));
    EXPECT_EQ(out, L"ab");
    EXPECT_EQ(text.GetSize(), 6u); // UTF-16 units with the terminating NUL

    // Values a blob could not carry back are refused.
    CDataField bad;
    EXPECT_FALSE(bad.SetValue(DataFieldInt32, 3, "abc"));
    EXPECT_FALSE(bad.SetValue(77, 1, "a"));
    EXPECT_FALSE(bad.SetValue(DataFieldDoubleList, 4, "\x02\0\0\0"));
    EXPECT_TRUE(bad.IsEmpty());
}

TEST(DataField, TextForms)
{
    CDataField byte; byte.SetByte(0xFF);
    CDataField hex; hex.SetHexWord(0x105);
    CDataField pair; pair.SetIntPair(3, -4);
    CDataField doubles; doubles.SetDoublePair(1.5, 2);
    CDataField unsignedField; unsignedField.SetUInt32(4294967295u);
    CDataField yes; yes.SetBool(true);
    CDataField no; no.SetBool(false);
    CDataField big; big.SetInt64(-9000000000LL);
    CDataField binary; binary.SetBinary(3, "abc");
    CDataField expand; expand.SetExpandString(L"%TEMP%");
    CDataField list; list.SetDoubleList({1.0, 2.0});
    const struct
    {
        CDataField field;
        const wchar_t* text;
    } cases[] = {
        {Int32(-5), L"<-5"},
        {byte, L"<-1"},
        {Double(2.5), L"<2.5"},
        {Double(3.0), L"<3"},
        {Double(100.0), L"<100"},
        {Double(0.0), L"<0"},
        {Double(-0.125), L"<-0.125"},
        {hex, L"<0x00000105"},
        {pair, L"<3,-4"},
        {doubles, L"<1.500000,2.000000"},
        {unsignedField, L"<4294967295"},
        {yes, L"<True"},
        {no, L"<False"},
        {DateTime(), L"<20090305 14:03:07.045"},
        {big, L"<-9000000000"},
        {binary, L"<[Binary]"},
        {Text(L"Zürich"), L"<Zürich"},
        {expand, L"<%TEMP%"},
        {list, L"<"},
        {CDataField(), L"<failed>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(c.field), c.text) << c.text;

    std::wstring joined;
    EXPECT_TRUE(DataFieldVectorToString({Int32(1), Text(L"a"), yes}, joined));
    EXPECT_EQ(joined, L"1, a, True");
    EXPECT_FALSE(DataFieldVectorToString({Int32(1), CDataField()}, joined));

    SYSTEMTIME time;
    EXPECT_TRUE(DateTime().GetSystemTime(time));
    EXPECT_EQ(time.wMilliseconds, 45);
    EXPECT_EQ(time.wDayOfWeek, 4);
}

TEST(DataField, EqualityAndOrdering)
{
    EXPECT_EQ(Double(1.0), Double(1.00000001));
    EXPECT_FALSE(Double(1.0) < Double(1.00000001));
    EXPECT_FALSE(Double(1.00000001) < Double(1.0));
    EXPECT_TRUE(Double(1.0) < Double(1.0000002));
    EXPECT_NE(Int32(1), Double(1.0));

    CDataField lowByte; lowByte.SetByte(0x01);
    CDataField highByte; highByte.SetByte(0xFF);
    CDataField small; small.SetUInt32(1);
    CDataField large; large.SetUInt32(0xFFFFFFFF);
    CDataField p15; p15.SetIntPair(1, 5);
    CDataField p16; p16.SetIntPair(1, 6);
    CDataField p20; p20.SetIntPair(2, 0);
    CDataField l12; l12.SetDoubleList({1.0, 2.0});
    CDataField l13; l13.SetDoubleList({1.0, 3.0});
    CDataField l1; l1.SetDoubleList({1.0});
    CDataField b1; b1.SetBinary(1, "a");
    CDataField b2; b2.SetBinary(1, "b");
    CDataField e1; e1.SetExpandString(L"a");
    CDataField e2; e2.SetExpandString(L"b");
    const struct
    {
        CDataField less, greater;
    } ordered[] = {
        {Int32(-1), Int32(1)},       {lowByte, highByte}, {small, large},         {p15, p16},
        {p16, p20},                  {Text(L"ab"), Text(L"abc")}, {Text(L"abc"), Text(L"abd")},
        {Text(L"Z"), Text(L"a")},    {l1, l12},           {l12, l13},             {DateTime(45, 6), DateTime(46, 0)},
    };
    for (size_t i = 0; i < std::size(ordered); ++i)
    {
        EXPECT_TRUE(ordered[i].less < ordered[i].greater) << i;
        EXPECT_FALSE(ordered[i].greater < ordered[i].less) << i;
    }
    // Different types, binary and expandable strings are never less.
    EXPECT_FALSE(Int32(1) < Double(5.0));
    EXPECT_FALSE(b1 < b2);
    EXPECT_FALSE(e1 < e2);

    CDataField nearList; nearList.SetDoubleList({1.00000001, 2.0});
    EXPECT_EQ(l12, nearList);
    EXPECT_NE(l12, l13);
}

TEST(DataField, SingleBlobForms)
{
    const struct
    {
        CDataField field;
        Bytes bytes;
    } cases[] = {
        {CDataField(), {0x00}},
        {Int32(0x12345678), {0x01, 0x78, 0x56, 0x34, 0x12}},
        {Double(1.0), {0x03, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {Text(L"Hi"), {0x66, 0x06, 0, 0, 0, 'H', 0, 'i', 0, 0, 0}},
        {[] { CDataField f; f.SetBinary(3, "\x01\x02\x03"); return f; }(), {0x65, 3, 0, 0, 0, 1, 2, 3}},
        {[] { CDataField f; f.SetDoubleList({2.0}); return f; }(),
         {0x69, 12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WriteField(c.field), c.bytes) << c.field.GetType();
        CBlobField blob;
        recordstest::Load(blob, c.bytes);
        CDataField back;
        ASSERT_TRUE(back.Read(blob)) << c.field.GetType();
        EXPECT_EQ(back, c.field);
        EXPECT_EQ(back.GetType(), c.field.GetType());
        EXPECT_EQ(blob.GetPosition(), c.bytes.size());
    }

    CDataField expand;
    expand.SetExpandString(L"%PATH%");
    CBlobField blob(expand.GetSerialisedSize(), nullptr, 0);
    ASSERT_TRUE(expand.Write(blob));
    blob.SeekToBegin();
    CDataField back;
    ASSERT_TRUE(back.Read(blob));
    EXPECT_EQ(back.GetType(), DataFieldExpandString);
    std::wstring text;
    EXPECT_TRUE(back.ToString(text));
    EXPECT_EQ(text, L"%PATH%");
}

TEST(DataField, MalformedSingleFieldsLeaveTheFieldEmpty)
{
    const Bytes cases[] = {
        {0x0F},                                   // unknown type code
        {0x6A, 0, 0, 0, 0},                       // unknown type code 106
        {0x01, 0x78, 0x56},                       // short fixed value
        {0x65, 0xFF, 0xFF, 0xFF, 0xFF, 1},        // negative / oversized count
        {0x65, 5, 0, 0, 0, 1, 2},                 // count beyond the bytes
        {0x69, 8, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, // double list whose count disagrees
        {},
    };
    for (const Bytes& bytes : cases)
    {
        CBlobField blob;
        recordstest::Load(blob, bytes);
        CDataField field;
        field.SetInt32(3);
        EXPECT_FALSE(field.Read(blob));
        EXPECT_TRUE(field.IsEmpty());
    }
}

TEST(DataField, VectorBlobForm)
{
    const CDataFieldVector fields = {Int32(7), CDataField()};
    const Bytes golden = {0x0B, 0, 0, 0, 0x02, 0x02, 0, 0, 0, 0x01, 0x07, 0, 0, 0, 0x00};
    CBlobField blob(GetDataFieldVectorSize(fields, CBlobField()), nullptr, 0);
    EXPECT_EQ(blob.GetSize(), golden.size());
    ASSERT_TRUE(WriteDataFieldVector(fields, blob));
    EXPECT_EQ(recordstest::Written(blob), golden);

    blob.SeekToBegin();
    CDataFieldVector back = {Int32(99)};
    ASSERT_TRUE(ReadDataFieldVector(back, blob));
    EXPECT_EQ(back, fields);

    // A blob one byte short cannot take the vector.
    CBlobField tooSmall(static_cast<uint32_t>(golden.size() - 1), nullptr, 0);
    EXPECT_FALSE(WriteDataFieldVector(fields, tooSmall));
}

// Version 2 stores its texts in UTF-16 whatever the blob's own encoding (a
// session's ANSI or UTF-8): written into the room measured for it, the
// vector reads back the same, and what follows it in the blob as well.
TEST(DataField, VectorTextsAreUtf16InEveryBlob)
{
    const CDataFieldVector fields = {Text(L"\u00e9t\u00e9 \u20ac"), Int32(7), Text(L"")};
    for (const int32_t encoding : {1, 2, 3})
    {
        SCOPED_TRACE(encoding);
        const uint32_t size = GetDataFieldVectorSize(fields, CBlobField()) + GetBlobStringSize(L"after");
        CBlobField blob(size, nullptr, encoding);
        ASSERT_TRUE(WriteDataFieldVector(fields, blob));
        ASSERT_TRUE(blob.WriteStdString(L"after"));
        EXPECT_EQ(blob.GetPosition(), size);

        CBlobField back(nullptr, encoding);
        recordstest::Load(back, recordstest::Written(blob));
        back.SetStringEncoding(encoding);
        CDataFieldVector read;
        ASSERT_TRUE(ReadDataFieldVector(read, back));
        EXPECT_EQ(read, fields);
        std::wstring after;
        EXPECT_TRUE(back.ReadStdString(after));
        EXPECT_EQ(after, L"after");
    }
}

TEST(DataField, VectorReadingFailures)
{
    {
        // Version byte 0 is rejected.
        CBlobField blob;
        recordstest::Load(blob, {0x05, 0, 0, 0, 0x00, 0, 0, 0, 0});
        CDataFieldVector fields;
        EXPECT_FALSE(ReadDataFieldVector(fields, blob));
        EXPECT_TRUE(fields.empty());
    }
    {
        // A count beyond the stored fields: the fields read so far and one empty field.
        CBlobField blob;
        recordstest::Load(blob, {0x0A, 0, 0, 0, 0x02, 0x03, 0, 0, 0, 0x01, 0x07, 0, 0, 0});
        CDataFieldVector fields;
        EXPECT_FALSE(ReadDataFieldVector(fields, blob));
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0], Int32(7));
        EXPECT_TRUE(fields[1].IsEmpty());
    }
    {
        // A huge count over a short section ends at the first missing field.
        CBlobField blob;
        recordstest::Load(blob, {0x06, 0, 0, 0, 0x02, 0xFF, 0xFF, 0xFF, 0x7F, 0x00});
        CDataFieldVector fields;
        EXPECT_FALSE(ReadDataFieldVector(fields, blob));
        EXPECT_EQ(fields.size(), 2u);
    }
    {
        // Version 1 stored strings in the ANSI code page.
        CBlobField blob;
        recordstest::Load(blob, {0x0C, 0, 0, 0, 0x01, 0x01, 0, 0, 0, 0x66, 0x02, 0, 0, 0, 0xE9, 0x00});
        CDataFieldVector fields;
        ASSERT_TRUE(ReadDataFieldVector(fields, blob));
        ASSERT_EQ(fields.size(), 1u);
        std::wstring text;
        EXPECT_TRUE(fields[0].GetString(text));
        EXPECT_EQ(text, L"\u00e9");
    }
}

namespace
{
// A vector section of count fields, each the bytes of one field.
Bytes VectorOfFields(uint32_t count, const Bytes& field)
{
    Bytes bytes = recordstest::Concat(
        {recordstest::Le32(5 + count * static_cast<uint32_t>(field.size())), {0x02}, recordstest::Le32(count)});
    bytes.reserve(bytes.size() + count * field.size());
    for (uint32_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), field.begin(), field.end());
    return bytes;
}

// What the fields read hold: the vector's room and every field's data.
size_t FieldsHeldBytes(const CDataFieldVector& fields)
{
    size_t held = fields.capacity() * sizeof(CDataField);
    for (const CDataField& field : fields)
        held += field.GetSize();
    return held;
}
}

// An empty field is one byte in a blob and a whole field in memory: a vector
// of them reads only so far, whatever its size, while fields of a few bytes
// each read in any number.
TEST(DataField, VectorFieldsHoldAFewTimesTheirBytes)
{
    const Bytes empty = {0x00};
    size_t held[2] = {};
    const uint32_t counts[2] = {1u << 16, 1u << 20};
    for (int i = 0; i < 2; ++i)
    {
        CBlobField blob;
        recordstest::Load(blob, VectorOfFields(counts[i], empty));
        CDataFieldVector fields;
        EXPECT_FALSE(ReadDataFieldVector(fields, blob)) << counts[i];
        EXPECT_GE(fields.size(), kDataFieldVectorFreeFields);
        held[i] = FieldsHeldBytes(fields);
    }
    EXPECT_EQ(held[1], held[0]) << "sixteen times the fields, the same held";

    const struct
    {
        uint32_t count;
        Bytes field;
    } read[] = {
        {kDataFieldVectorFreeFields, empty},
        {1u << 16, {0x03, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}}, // doubles 1.0, nine bytes each
        {1u << 16, {0x66, 0x02, 0, 0, 0, 0, 0}},          // empty texts, seven bytes
    };
    for (const auto& c : read)
    {
        const Bytes bytes = VectorOfFields(c.count, c.field);
        CBlobField blob;
        recordstest::Load(blob, bytes);
        CDataFieldVector fields;
        ASSERT_TRUE(ReadDataFieldVector(fields, blob)) << c.count << " of " << c.field.size();
        EXPECT_EQ(fields.size(), c.count);
        EXPECT_LE(FieldsHeldBytes(fields), 16 * bytes.size() + (size_t{64} << 10));
    }
}

TEST(DataField, VectorHelpers)
{
    CDataFieldVector fields;
    EXPECT_TRUE(AppendDataFieldInt32(fields, -1));
    EXPECT_TRUE(AppendDataFieldByte(fields, 2));
    EXPECT_TRUE(AppendDataFieldHexWord(fields, 0x105));
    EXPECT_TRUE(AppendDataFieldUInt32(fields, 7));
    EXPECT_TRUE(AppendDataFieldBinary(fields, 2, "xy"));
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[2].GetType(), DataFieldHexWord);

    uint32_t size = 0;
    const uint8_t* bytes = nullptr;
    EXPECT_TRUE(GetDataFieldBinaryAt(fields, 4, size, bytes));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(std::memcmp(bytes, "xy", 2), 0);
    EXPECT_FALSE(GetDataFieldBinaryAt(fields, 3, size, bytes));
    EXPECT_FALSE(GetDataFieldBinaryAt(fields, 5, size, bytes));
}
