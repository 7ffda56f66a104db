// Our frames against an independent reader and writer of the wire format
// (tests/NetUtils/data/reference_framing.py: zlib and a bit-by-bit CRC).

#include "tests/NetUtils/FramingTesting.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

using namespace framingtest;
using EReceive = CPackageBuffer::EReceive;

namespace
{
const std::string kScript = std::string(ZENTRY_SOURCE_DIR "/tests/NetUtils/data/reference_framing.py");

std::string RunReference(const std::string& arguments)
{
    const std::string command = "/usr/bin/python3 " + kScript + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "(could not run python3)";
    std::string out;
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
        out.append(chunk, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes)
    {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s.empty() ? "-" : s;
}

Bytes SeededBytes(size_t n, uint32_t seed)
{
    Bytes v(n);
    for (size_t i = 0; i < n; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        v[i] = static_cast<uint8_t>(i % 5 == 0 ? seed >> 24 : 'a' + i % 13);
    }
    return v;
}

struct Sample
{
    uint8_t family;
    uint8_t typeId;
    uint32_t headerWord;
    bool reply;
    Bytes body;
};

std::vector<Sample> Samples()
{
    return {{3, 40, 0, false, {}},
            {3, 1, 7, true, SeededBytes(4, 1)},
            {3, 57, 0x80000001, false, SeededBytes(300, 2)},
            {1, 3, 12345, true, SeededBytes(5000, 3)},
            {3, 42, 99, false, SeededBytes(300000, 4)}};
}
}

TEST(ReferenceFraming, TheReferenceReadsOurFrames)
{
    for (bool checks : {true, false})
    {
        CFramingEnd end;
        if (!checks)
        {
            // One package without a body check turns ours off.
            end.factory.Add(3, 9);
            Bytes frame(31, 0);
            frame[0] = 31;
            frame[8] = 0x64;
            frame[9] = 3;
            frame[10] = 9;
            const uint32_t check = CPackageBuffer::ComputeHeaderCheck(frame.data(), 23);
            for (int i = 0; i < 4; ++i)
                frame[23 + i] = static_cast<uint8_t>(check >> (8 * i));
            CByteSource source(frame);
            ASSERT_EQ(end.Receive(source), EReceive::Package);
        }
        std::ostringstream expected;
        for (const auto& s : Samples())
        {
            CRawPackage package(s.family, s.typeId, s.body);
            package.SetHeaderWord(s.headerWord);
            package.SetFlags(s.reply ? CorePackageTypes::CPackage::FlagQueryReply : 0);
            ASSERT_TRUE(end.Send(package));
            const uint32_t compressed = s.body.size() > 300 ? 1 : 0;
            const uint32_t flags = compressed | (checks ? 2 : 0) | (s.reply ? 4 : 0);
            expected << "package " << int(s.family) << " " << int(s.typeId) << " " << s.headerWord << " " << flags
                     << " " << Hex(s.body) << "\n";
        }
        uint8_t keepAlive[8];
        CPackageBuffer::MakeKeepAlive(keepAlive);
        end.sender.sent.insert(end.sender.sent.end(), keepAlive, keepAlive + 8);
        expected << "keepalive\n";

        testsupport::TempDir dir;
        testsupport::WriteFileBytes(dir / "frames", std::string(end.sender.sent.begin(), end.sender.sent.end()));
        EXPECT_EQ(RunReference("read " + (dir / "frames").string()), expected.str()) << "checks " << checks;
    }
}

TEST(ReferenceFraming, WeReadTheReferencesFrames)
{
    testsupport::TempDir dir;
    std::ostringstream spec;
    // A plain package without a body check is 31 bytes at the least: the empty
    // body goes with a trailer.
    const char* trailers[] = {"78563412", "-", "ffffff80", "-", "00000000"};
    const auto samples = Samples();
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto& s = samples[i];
        spec << int(s.family) << " " << int(s.typeId) << " " << s.headerWord << " " << (s.reply ? 1 : 0) << " "
             << (i % 2) << " " << trailers[i] << " " << Hex(s.body) << "\n";
    }
    testsupport::WriteFileBytes(dir / "spec", spec.str());
    RunReference("write " + (dir / "spec").string() + " " + (dir / "frames").string());
    const std::string frames = testsupport::ReadFileBytes(dir / "frames");

    CFramingEnd end;
    for (const auto& s : samples)
        end.factory.Add(s.family, s.typeId);
    CByteSource source(Bytes(frames.begin(), frames.end()));
    for (const auto& s : samples)
    {
        ASSERT_EQ(end.Receive(source), EReceive::Package) << int(s.typeId) << " " << std::string(end.reason.begin(), end.reason.end());
        EXPECT_EQ(end.received->GetFamily(), s.family);
        EXPECT_EQ(end.received->GetTypeId(), s.typeId);
        EXPECT_EQ(end.received->GetHeaderWord(), s.headerWord);
        EXPECT_EQ(end.queryReply, s.reply);
        EXPECT_EQ(end.Received().body, s.body);
    }
    EXPECT_EQ(source.Remaining(), 0u);
}
