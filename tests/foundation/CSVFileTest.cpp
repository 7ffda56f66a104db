#include "foundation/CSVFile.h"

#include "platform/time/WinTime.h"
#include "tests/support/Bytes.h"
#include "tests/support/SystemTimes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
class CSVFileTest : public ::testing::Test
{
protected:
    bool OpenWrite(CCSVFile& file, uint32_t encoding = kx::file::kEncodingUtf16)
    {
        return file.OpenWrite(path.wstring(), platform::kFileShareRead, nullptr, platform::kCreateAlways,
                              platform::kFileAttributeNormal, encoding);
    }
    bool OpenRead(CCSVFile& file)
    {
        return file.OpenRead(path.wstring(), platform::kFileShareRead, nullptr, platform::kOpenExisting,
                             platform::kFileAttributeNormal, kx::file::kEncodingNone);
    }

    testsupport::TempDir dir;
    fs::path path = dir / "rows.csv";
};
}

TEST_F(CSVFileTest, TextFieldsAreQuotedAndNumbersBare)
{
    {
        CCSVFile file;
        ASSERT_TRUE(OpenWrite(file));
        file.BeginRow();
        EXPECT_TRUE(file.SetField(0, L"a\"b"));
        EXPECT_TRUE(file.SetField(1, L""));
        EXPECT_FALSE(file.SetFieldInt(3, 5)); // not created yet
        EXPECT_TRUE(file.EnsureField(3));
        EXPECT_TRUE(file.SetFieldInt(3, -5));
        EXPECT_TRUE(file.WriteRow());
        file.BeginRow();
        EXPECT_TRUE(file.WriteRow()); // no fields: a line feed alone
        file.BeginRow();
        const uint8_t bytes[] = {0x0A, 0xFF};
        EXPECT_TRUE(file.SetFieldBinary(0, bytes, 2));
        EXPECT_TRUE(file.EnsureField(1));
        EXPECT_FALSE(file.SetFieldDouble(1, 1.5, 11));
        EXPECT_TRUE(file.SetFieldDouble(1, 1.5, 2));
        EXPECT_TRUE(file.WriteRow());
    }
    const std::string expected =
        testsupport::Bytes({0xFF, 0xFE}) + testsupport::AsciiUtf16LE("\"a\"\"b\",\"\",,-5\n\n\"0x0AFF\",1.50\n");
    EXPECT_EQ(expected, testsupport::ReadFileBytes(path));
}

TEST_F(CSVFileTest, RowsSplitByTheQuotingRules)
{
    struct Case
    {
        std::string line;
        int result;
        std::vector<std::wstring> fields;
    };
    const Case cases[] = {
        {"a,b", CCSVFile::kRow, {L"a", L"b", L""}},
        {"\"x,y\",z", CCSVFile::kRow, {L"x,y", L"z", L""}},
        {"\"q\"\"q\",", CCSVFile::kRow, {L"q\"q", L""}},
        {",,", CCSVFile::kRow, {L"", L"", L""}},
        {" 12 ,\"\"", CCSVFile::kRow, {L" 12 ", L"", L""}},
        {"\"open", CCSVFile::kRow, {L"open", L""}},
        {"a\"b", CCSVFile::kBadRow, {}},
        {"\"a\"b", CCSVFile::kBadRow, {}},
        {"", CCSVFile::kNoRow, {}},
    };
    for (const Case& c : cases)
    {
        testsupport::WriteFileBytes(path, c.line + "\n");
        CCSVFile file;
        ASSERT_TRUE(OpenRead(file));
        EXPECT_EQ(c.result, file.ReadRow()) << c.line;
        if (c.result != CCSVFile::kRow)
            continue;
        std::vector<std::wstring> fields;
        for (uint32_t i = 0; i < file.GetFieldCount(); ++i)
        {
            std::wstring field;
            EXPECT_TRUE(file.GetField(i, field));
            fields.push_back(field);
        }
        EXPECT_EQ(c.fields, fields) << c.line;
        std::wstring none;
        EXPECT_FALSE(file.GetField(file.GetFieldCount(), none));
    }
}

TEST_F(CSVFileTest, EmptyLinesAndTheEndOfTheFileGiveNoRow)
{
    testsupport::WriteFileBytes(path, "1\n\n2\n");
    CCSVFile file;
    ASSERT_TRUE(OpenRead(file));
    EXPECT_EQ(CCSVFile::kRow, file.ReadRow());
    EXPECT_EQ(CCSVFile::kNoRow, file.ReadRow());
    EXPECT_EQ(CCSVFile::kRow, file.ReadRow());
    int32_t value = 0;
    EXPECT_TRUE(file.GetFieldInt(0, value));
    EXPECT_EQ(2, value);
    EXPECT_EQ(CCSVFile::kNoRow, file.ReadRow());
}

TEST_F(CSVFileTest, RowsOfTooManyFieldsAreRefusedBothWays)
{
    CCSVFile writer;
    ASSERT_TRUE(OpenWrite(writer, kx::file::kEncodingAnsi));
    writer.BeginRow();
    EXPECT_FALSE(writer.EnsureField(256));
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_TRUE(writer.SetField(i, L"x"));
    EXPECT_FALSE(writer.WriteRow()); // the reader would refuse it
    writer.BeginRow();
    for (uint32_t i = 0; i < 255; ++i)
        EXPECT_TRUE(writer.SetField(i, L"x"));
    EXPECT_TRUE(writer.WriteRow());
    writer.Close();

    CCSVFile reader;
    ASSERT_TRUE(OpenRead(reader));
    EXPECT_EQ(CCSVFile::kRow, reader.ReadRow());
    EXPECT_EQ(256u, reader.GetFieldCount()); // 255 and the empty one after them
    reader.Close();

    std::string line = "\"x\"";
    for (int i = 1; i < 256; ++i)
        line += ",\"x\"";
    testsupport::WriteFileBytes(path, line + "\n");
    ASSERT_TRUE(OpenRead(reader));
    EXPECT_EQ(CCSVFile::kBadRow, reader.ReadRow());
}

TEST_F(CSVFileTest, TypedFieldsRead)
{
    testsupport::WriteFileBytes(path,
                                " -7 ,\"0x\",0x123,\"0x0aFF\",\"2009 03 05 14 03 07 045\",2009 03 05 14 03 07 04,"
                                "\"2009 03 05 14 03 07 04a\", 2.5\n");
    CCSVFile file;
    ASSERT_TRUE(OpenRead(file));
    ASSERT_EQ(CCSVFile::kRow, file.ReadRow());
    int32_t number = 0;
    EXPECT_TRUE(file.GetFieldInt(0, number));
    EXPECT_EQ(-7, number);
    std::wstring trimmed;
    EXPECT_TRUE(file.GetField(0, trimmed, true));
    EXPECT_EQ(L"-7", trimmed);

    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 9;
    EXPECT_TRUE(file.GetFieldBinary(1, bytes, size));
    EXPECT_EQ(0u, size);
    EXPECT_FALSE(file.GetFieldBinary(2, bytes, size));
    EXPECT_TRUE(file.GetFieldBinary(3, bytes, size));
    ASSERT_EQ(2u, size);
    EXPECT_EQ(0xFF, bytes[1]);

    SYSTEMTIME st;
    EXPECT_TRUE(file.GetFieldDateTime(4, st));
    EXPECT_EQ(45, st.wMilliseconds);
    EXPECT_FALSE(file.GetFieldDateTime(5, st)); // 22 characters
    EXPECT_FALSE(file.GetFieldDateTime(6, st)); // a letter
    int64_t time = 0;
    EXPECT_TRUE(file.GetFieldTime(4, time));

    double value = 0;
    EXPECT_TRUE(file.GetFieldDouble(7, value));
    EXPECT_DOUBLE_EQ(2.5, value);
    EXPECT_FALSE(file.GetFieldDouble(8, value)); // the empty last field
}

TEST_F(CSVFileTest, DateTimesRoundTrip)
{
    const SYSTEMTIME st = testsupport::MakeSystemTime(2021, 12, 31, 23, 59, 58, 999);
    int64_t time = 0;
    {
        CCSVFile file;
        ASSERT_TRUE(OpenWrite(file, kx::file::kEncodingUtf8));
        file.BeginRow();
        EXPECT_TRUE(file.SetFieldDateTime(0, st));
        EXPECT_TRUE(file.SetFieldTime(1, 1000000000));
        EXPECT_TRUE(file.WriteRow());
    }
    CCSVFile file;
    ASSERT_TRUE(OpenRead(file));
    ASSERT_EQ(CCSVFile::kRow, file.ReadRow());
    SYSTEMTIME back;
    ASSERT_TRUE(file.GetFieldDateTime(0, back));
    EXPECT_EQ(999, back.wMilliseconds);
    EXPECT_EQ(31, back.wDay);
    ASSERT_TRUE(file.GetFieldTime(1, time));
    EXPECT_EQ(1000000000, time);
}

TEST(SplitCsvLine, WholeTextsSplitWithoutATrailingField)
{
    struct Case
    {
        std::wstring line;
        bool ok;
        std::vector<std::wstring> fields;
    };
    const Case cases[] = {
        {L"a,b", true, {L"a", L"b"}},
        {L"a,b,", true, {L"a", L"b"}},
        {L",x", true, {L"", L"x"}},
        {L"\"a\nb\",c", true, {L"a\nb", L"c"}},
        {L"\"q\"\"\"", true, {L"q\""}},
        {L"", true, {}},
        {L"\"a\"\n", false, {}},
        {L"\"x\"y", false, {}},
        {L"x\"", false, {}},
    };
    for (const Case& c : cases)
    {
        CCSVFieldList list;
        list.Add(L"stale");
        EXPECT_EQ(c.ok, SplitCsvLine(c.line, list)) << c.line;
        EXPECT_EQ(c.fields, list.GetFields()) << c.line;
    }
    std::wstring quoted;
    EXPECT_EQ(2u, QuoteCsvField(L"", quoted));
    EXPECT_EQ(L"\"\"", quoted);
}
