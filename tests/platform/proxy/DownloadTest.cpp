#include "platform/proxy/Download.h"

#include "tests/support/HttpFileServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.IsLoaded());
        target = (dir / "target").string();
        testsupport::WriteFileBytes(target, "stale");
    }

    platform::DownloadLibrary library;
    testsupport::TempDir dir;
    std::string target;
};

TEST_F(DownloadTest, LocalFileReplacesTheTarget)
{
    testsupport::WriteFileBytes(dir / "proxy.pac", "function FindProxyForURL(u, h) { return 'DIRECT'; }");
    EXPECT_EQ(platform::kDownloadOk, platform::DownloadToFile("file://" + (dir / "proxy.pac").string(), target));
    EXPECT_EQ("function FindProxyForURL(u, h) { return 'DIRECT'; }", testsupport::ReadFileBytes(target));
}

TEST_F(DownloadTest, OverHttpFromALoopbackServer)
{
    testsupport::WriteFileBytes(dir / "proxy.pac", "served");
    testsupport::HttpFileServer server(dir.Path());
    EXPECT_EQ(platform::kDownloadOk, platform::DownloadToFile(server.Url("proxy.pac"), target));
    EXPECT_EQ("served", testsupport::ReadFileBytes(target));
    EXPECT_EQ(platform::kDownloadObjectNotFound, platform::DownloadToFile(server.Url("missing.pac"), target));
}

TEST_F(DownloadTest, FailuresGiveTheirCodes)
{
    const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/x.pac";
    EXPECT_EQ(platform::kDownloadCannotConnect, platform::DownloadToFile(refused, target));
    EXPECT_EQ(platform::kDownloadResourceNotFound,
              platform::DownloadToFile("file://" + (dir / "missing.pac").string(), target));
    EXPECT_EQ(platform::kDownloadUnknownProtocol, platform::DownloadToFile("ftp://127.0.0.1/x.pac", target));
    EXPECT_EQ(platform::kDownloadUnknownProtocol, platform::DownloadToFile("gopher://127.0.0.1/x.pac", target));
    EXPECT_EQ(platform::kDownloadFailure, platform::DownloadToFile("file:///etc/hostname", (dir / "no" / "such").string()));
}

TEST_F(DownloadTest, BodyOverTheCapFails)
{
    testsupport::WriteFileBytes(dir / "big.pac", std::string(5000, 'x'));
    platform::DownloadLimits limits;
    limits.maxBytes = 4096;
    EXPECT_EQ(platform::kDownloadFailure, platform::DownloadToFile("file://" + (dir / "big.pac").string(), target, limits));
    limits.maxBytes = 5000;
    EXPECT_EQ(platform::kDownloadOk, platform::DownloadToFile("file://" + (dir / "big.pac").string(), target, limits));
}

TEST_F(DownloadTest, NameSaysWhichLibrary)
{
    EXPECT_EQ(0u, platform::DownloadLibrary::Name().rfind(L"libcurl/", 0));
}
}
