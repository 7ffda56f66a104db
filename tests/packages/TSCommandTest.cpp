#include "PackageTesting.h"

#include "packages/TSCommand.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace CorePackageTypes;
using packagestest::Bytes;
using packagestest::Encode;
using testsupport::CWireBytes;

namespace
{
// Integers and strings of the ten slots and the three doubles, as written.
CWireBytes& Slots(CWireBytes& bytes, const std::array<int32_t, 10>& integers,
                  const std::array<std::wstring, 10>& strings, const std::array<double, 3>& doubles)
{
    for (int32_t v : integers)
        bytes.I32(v);
    for (const auto& s : strings)
        bytes.Text(s);
    for (double d : doubles)
        bytes.F64(d);
    return bytes;
}

void DecodeCommand(CTSCommand& command, const Bytes& body)
{
    CSerializerContainer serializers;
    command.Deserialise(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
}
}

TEST(TSCommandTest, DefaultCommandIs113BytesWithLength109)
{
    CTSCommand command;
    EXPECT_TRUE(command.IsType(3, 1));
    EXPECT_EQ(command.GetSerialisedSize(), 113u);
    CSerializerContainer serializers;
    const Bytes body = Encode(command, serializers);
    CWireBytes expected;
    expected.U32(109).U8(1).Text(L"");
    Slots(expected, {}, {}, {});
    EXPECT_EQ(body, expected.Get());
}

TEST(TSCommandTest, FilledSlotsTravelInSlotOrderAndReadBackUnchanged)
{
    CTSCommand command(L"DO GROUP USER ACTION");
    command.IntegerArgs[0] = 5;
    command.IntegerArgs[1] = -17;
    command.StringArgs[0] = L"HISTORICAL QUERY";
    command.StringArgs[9] = L"Z\u00fcrich \u20ac";
    command.DoubleArgs[2] = 1.5;
    CSerializerContainer serializers;
    const Bytes body = Encode(command, serializers);

    CWireBytes expected;
    expected.Open().U8(1).Text(L"DO GROUP USER ACTION");
    Slots(expected, {5, -17}, {L"HISTORICAL QUERY", L"", L"", L"", L"", L"", L"", L"", L"", L"Z\u00fcrich \u20ac"},
          {0.0, 0.0, 1.5});
    EXPECT_EQ(body, expected.Close().Get());

    CTSCommand read;
    DecodeCommand(read, body);
    EXPECT_EQ(read.Command, command.Command);
    EXPECT_EQ(read.IntegerArgs, command.IntegerArgs);
    EXPECT_EQ(read.StringArgs, command.StringArgs);
    EXPECT_EQ(read.DoubleArgs, command.DoubleArgs);
    EXPECT_EQ(Encode(read, serializers), body);
}

TEST(TSCommandTest, LaterVersionsReadAndBrokenBodiesAreRefused)
{
    CWireBytes later;
    later.Open().U8(2).Text(L"GET GMT");
    Slots(later, {1}, {}, {0.0, 0.0, 2.0}).U32(0xFFFFFFFF).Close();
    CTSCommand read;
    DecodeCommand(read, later);
    EXPECT_EQ(read.Command, L"GET GMT");
    EXPECT_EQ(read.IntegerArgs[0], 1);
    EXPECT_EQ(read.DoubleArgs[2], 2.0);

    CWireBytes versionZero;
    versionZero.Open().U8(0).Text(L"");
    Slots(versionZero, {}, {}, {}).Close();
    CTSCommand refused;
    EXPECT_THROW(DecodeCommand(refused, versionZero), CPackage::XBadPackageData);

    // The section ends inside the third double.
    CWireBytes cut;
    cut.Open().U8(1).Text(L"");
    Slots(cut, {}, {}, {}).Close();
    Bytes shortBody = cut.Get();
    shortBody.resize(shortBody.size() - 1);
    shortBody[0] = static_cast<uint8_t>(shortBody.size() - 4);
    CTSCommand truncated;
    EXPECT_THROW(DecodeCommand(truncated, shortBody), CPackage::XBadPackageData);
}

TEST(TSCommandTest, SizeFollowsTheSessionEncoding)
{
    CTSCommand command(L"JOIN CHATROOM");
    command.StringArgs[0] = L"\u20ac\u20ac"; // 4 bytes in UTF-16, 6 in UTF-8
    CSerializerContainer serializers;
    const Bytes body = Encode(command, serializers, 2);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.size(), 113u + 13 + 6);

    CTSCommand read;
    read.Deserialise(body.data(), static_cast<uint32_t>(body.size()), serializers, 2);
    EXPECT_EQ(read.StringArgs[0], L"\u20ac\u20ac");
}
