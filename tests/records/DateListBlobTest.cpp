#include "records/DateListBlob.h"

#include "foundation/DateList.h"
#include "records/BlobField.h"
#include "tests/records/BlobBytes.h"
#include "tests/support/SystemTimes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace recordstest;

// Reads the value from a blob over the bytes.
template <typename T> bool ReadFrom(const Bytes& bytes, T& value)
{
    CBlobField blob;
    Load(blob, bytes);
    return ReadFromBlob(blob, value);
}
using testsupport::MakeDate;

// 15 March 2010, flags 0x32: length 21, version 1, year, month, day of week,
// day, hour, minute, second, milliseconds, flags.
const Bytes kMarch15 = {0x15, 0, 0, 0, 1, 0xDA, 0x07, 3, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x32, 0, 0, 0};
// 16 March 2010, flags 0x12.
const Bytes kMarch16 = {0x15, 0, 0, 0, 1, 0xDA, 0x07, 3, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0, 0, 0};
}

TEST(DateListBlob, PartialDateSection)
{
    ASSERT_EQ(25u, kMarch15.size());
    CBlobField blob(25, nullptr, StringEncodingUtf16);
    EXPECT_TRUE(WriteToBlob(blob, CPartialDate(MakeDate(2010, 3, 15), 0x32)));
    EXPECT_EQ(kMarch15, Written(blob));
    EXPECT_EQ(25u, GetSerialisedSize(CPartialDate()));
    EXPECT_FALSE(WriteToBlob(blob, CPartialDate()));

    CPartialDate date;
    ASSERT_TRUE(ReadFrom(kMarch16, date));
    EXPECT_EQ(2010, date.GetDate().wYear);
    EXPECT_EQ(3, date.GetDate().wMonth);
    EXPECT_EQ(16, date.GetDate().wDay);
    EXPECT_EQ(0x12u, date.GetFlags());
}

TEST(DateListBlob, PartialDateVersions)
{
    // Version 0 is refused; a later version's appended field is skipped.
    Bytes version0 = kMarch15;
    version0[4] = 0;
    CPartialDate date(MakeDate(1999, 1, 2), 0x30);
    EXPECT_FALSE(ReadFrom(version0, date));
    EXPECT_EQ(1999, date.GetDate().wYear);
    EXPECT_EQ(0x30u, date.GetFlags());

    Bytes version2 = kMarch15;
    version2[0] = 0x17;
    version2[4] = 2;
    version2.insert(version2.end(), {0xAA, 0xBB});
    CBlobField reader;
    Load(reader, Concat({version2, kMarch16}));
    EXPECT_TRUE(ReadFromBlob(reader, date));
    EXPECT_EQ(15, date.GetDate().wDay);
    EXPECT_TRUE(ReadFromBlob(reader, date));
    EXPECT_EQ(16, date.GetDate().wDay);

    // A length beyond the data.
    Bytes cut = kMarch15;
    cut.pop_back();
    EXPECT_FALSE(ReadFrom(cut, date));
    EXPECT_EQ(16, date.GetDate().wDay);
}

TEST(DateListBlob, ListSection)
{
    CDateList list(L",");
    list.GetDates().emplace_back(MakeDate(2010, 3, 15), 0x32);
    list.GetDates().emplace_back(MakeDate(2010, 3, 16), 0x12);
    CBlobField blob(100, nullptr, StringEncodingUtf16);
    EXPECT_TRUE(WriteToBlob(blob, list));
    // Length 5 + 50 + 6 = 61, version 1, count 2, two dates, "," as UTF-16.
    const Bytes expected = Concat({{61, 0, 0, 0, 1, 2, 0, 0, 0}, kMarch15, kMarch16, {2, 0, 0, 0, ',', 0}});
    EXPECT_EQ(expected, Written(blob));
    EXPECT_EQ(65u, blob.GetPosition());
    EXPECT_EQ(65u, GetSerialisedSize(blob, list));

    // Read into a list that already holds a date: appended.
    CDateList read;
    read.GetDates().emplace_back(MakeDate(2001, 1, 1), 0x32);
    ASSERT_TRUE(ReadFrom(expected, read));
    EXPECT_EQ(L",", read.GetSeparator());
    std::wstring text;
    read.Format(text);
    EXPECT_EQ(L"1Jan2001,15Mar2010,16Mar", text);
}

TEST(DateListBlob, MeasuredSizeMatchesTheBytesInEveryEncoding)
{
    CDateList list(L"\u2192");
    list.GetDates().emplace_back(MakeDate(2010, 3, 15), 0x32);
    for (const int32_t encoding : {StringEncodingUtf16, StringEncodingUtf8, StringEncodingAnsi})
    {
        CBlobField blob(64, nullptr, encoding);
        ASSERT_TRUE(WriteToBlob(blob, list));
        EXPECT_EQ(blob.GetPosition(), GetSerialisedSize(blob, list)) << encoding;
    }
}

TEST(DateListBlob, BadListsFail)
{
    CDateList list(L";");
    // Version 0.
    EXPECT_FALSE(ReadFrom(Concat({{36, 0, 0, 0, 0, 1, 0, 0, 0}, kMarch15, {2, 0, 0, 0, ',', 0}}), list));
    // A count far beyond the bytes: nothing is read or allocated.
    EXPECT_FALSE(ReadFrom({36, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, list));
    EXPECT_TRUE(list.GetDates().empty());
    // The second date is version 0: the first stays appended, the separator
    // is not read.
    Bytes bad16 = kMarch16;
    bad16[4] = 0;
    EXPECT_FALSE(ReadFrom(Concat({{61, 0, 0, 0, 1, 2, 0, 0, 0}, kMarch15, bad16, {2, 0, 0, 0, ',', 0}}), list));
    ASSERT_EQ(1u, list.GetDates().size());
    EXPECT_EQ(15, list.GetDates().front().GetDate().wDay);
    EXPECT_EQ(L";", list.GetSeparator());
}
