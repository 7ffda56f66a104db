#include "records/SystemInfoReportBlob.h"

#include "foundation/SystemInfoReport.h"
#include "records/BlobField.h"

#include "BlobBytes.h"

#include <gtest/gtest.h>

using recordstest::Bytes;

namespace
{
Bytes WriteReport(const CSystemInfoReport& report, uint32_t expectedSize)
{
    EXPECT_EQ(expectedSize, GetBlobSize(report, CBlobField()));
    CBlobField blob(expectedSize, nullptr, 0);
    EXPECT_TRUE(WriteBlob(blob, report));
    EXPECT_EQ(expectedSize, blob.GetPosition());
    return recordstest::Written(blob);
}

Bytes EmptyTexts(int count)
{
    return Bytes(static_cast<size_t>(count) * 4, 0);
}
}

TEST(SystemInfoReportBlob, ThirteenEmptyTextsTake61Bytes)
{
    CSystemInfoReport report;
    Bytes expected = {0x39, 0x00, 0x00, 0x00, 0x01, 0x0D, 0x00, 0x00, 0x00};
    const Bytes texts = EmptyTexts(13);
    expected.insert(expected.end(), texts.begin(), texts.end());
    EXPECT_EQ(expected, WriteReport(report, 61));
}

TEST(SystemInfoReportBlob, TextsAreUtf16BlobStrings)
{
    CSystemInfoReport report;
    report.SetItem(1, L"x64");
    report.SetItem(12, L"\u00e9");
    Bytes expected = {0x41, 0x00, 0x00, 0x00, 0x01, 0x0D, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x00,
                      0x06, 0x00, 0x00, 0x00, 0x78, 0x00, 0x36, 0x00, 0x34, 0x00};
    const Bytes middle = EmptyTexts(10);
    expected.insert(expected.end(), middle.begin(), middle.end());
    expected.insert(expected.end(), {0x02, 0x00, 0x00, 0x00, 0xE9, 0x00});
    const Bytes bytes = WriteReport(report, 69);
    EXPECT_EQ(expected, bytes);

    CBlobField blob;
    recordstest::Load(blob, bytes);
    CSystemInfoReport read;
    ASSERT_TRUE(ReadBlob(blob, read));
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(report.GetItem(i), read.GetItem(i));
}

TEST(SystemInfoReportBlob, ReadingRefusesBadSectionsAndKeepsWhatWasRead)
{
    CSystemInfoReport report;
    report.SetItem(0, L"kept");

    Bytes versionZero = {0x39, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00};
    const Bytes texts = EmptyTexts(13);
    versionZero.insert(versionZero.end(), texts.begin(), texts.end());
    CBlobField blob;
    recordstest::Load(blob, versionZero);
    EXPECT_FALSE(ReadBlob(blob, report));
    EXPECT_EQ(L"kept", report.GetItem(0));

    // Two texts, the second cut short: the first stays read.
    const Bytes cut = {0x11, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00,
                       0x00, 0x00, 0x41, 0x00, 0x04, 0x00, 0x00, 0x00, 0x42, 0x00};
    recordstest::Load(blob, Bytes(cut.begin(), cut.end()));
    report.SetItem(1, L"before");
    EXPECT_FALSE(ReadBlob(blob, report));
    EXPECT_EQ(L"A", report.GetItem(0));
    EXPECT_EQ(L"before", report.GetItem(1));

    // A count of 14: the first 13 texts are read, the extra one skipped with
    // the rest of the section.
    Bytes fourteen = {0x3F, 0x00, 0x00, 0x00, 0x01, 0x0E, 0x00, 0x00, 0x00};
    const Bytes more = EmptyTexts(13);
    fourteen.insert(fourteen.end(), more.begin(), more.end());
    fourteen.insert(fourteen.end(), {0x02, 0x00, 0x00, 0x00, 0x5A, 0x00, 0x7F});
    recordstest::Load(blob, fourteen);
    ASSERT_TRUE(ReadBlob(blob, report));
    EXPECT_EQ(L"", report.GetItem(0));
    EXPECT_EQ(fourteen.size() - 1, blob.GetPosition());
}
