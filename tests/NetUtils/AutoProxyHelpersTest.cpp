#include "NetUtils/AutoProxyHelpers.h"

#include "tests/support/FakeNameResolver.h"

#include <gtest/gtest.h>

namespace
{
TEST(AutoProxyHelpersTest, DottedAddressTest)
{
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {L"10.1.2.3", true},    {L"10.1.2.3x", true},  {L"0.0.0.0", true},     {L"255.255.255.255", true},
        {L"10.1.2", false},     {L"10.1.2.", false},   {L"10..2.3", false},    {L"10.1.2.256", false},
        {L".1.2.3", false},     {L"1.2.3.4.5", false}, {L"256.1.2.3", false},  {L"host.example", false},
        {L"", false},           {L"1.2.3.4 ", true},   {L"0001.2.3.4", true},  {L"1.2.3.99999", false},
    };
    for (const auto& [text, dotted] : cases)
        EXPECT_EQ(dotted, IsDottedAddress(text)) << text;
}

class HelpersTest : public ::testing::Test
{
protected:
    HelpersTest()
    {
        resolver.hosts["proxy.corp"] = {"10.1.2.3", "10.9.9.9"};
        resolver.hosts["trader-pc"] = {"192.168.100.200"};
    }
    testsupport::FakeNameResolver resolver;
    CAutoProxyHelpers helpers{resolver};
};

TEST_F(HelpersTest, ResolvingGivesDottedAddressesItselfAndNamesInOrder)
{
    uint32_t error = 7;
    EXPECT_EQ(std::vector<std::wstring>{L"10.1.2.3x"}, ResolveAddressTexts(resolver, L"10.1.2.3x", error));
    EXPECT_TRUE(resolver.asked.empty());
    EXPECT_EQ((std::vector<std::wstring>{L"10.1.2.3", L"10.9.9.9"}), ResolveAddressTexts(resolver, L"proxy.corp", error));
    EXPECT_EQ(0u, error);
    EXPECT_TRUE(ResolveAddressTexts(resolver, L"nowhere.corp", error).empty());
    EXPECT_EQ(platform::kWsaHostNotFound, error);

    EXPECT_TRUE(helpers.IsResolvable("proxy.corp"));
    EXPECT_TRUE(helpers.IsResolvable("10.0.0.1"));
    EXPECT_FALSE(helpers.IsResolvable("nowhere.corp"));
}

TEST_F(HelpersTest, AddressAnswersRespectTheBufferSize)
{
    // "192.168.100.200" is 15 characters.
    char buffer[32] = "untouched";
    uint32_t size = 15;
    EXPECT_EQ(platform::kErrorInsufficientBuffer, helpers.GetIPAddress(buffer, &size));
    EXPECT_EQ(15u, size);
    EXPECT_STREQ("untouched", buffer);
    size = 16;
    EXPECT_EQ(platform::kErrorSuccess, helpers.GetIPAddress(buffer, &size));
    EXPECT_EQ(16u, size);
    EXPECT_STREQ("192.168.100.200", buffer);

    size = sizeof buffer;
    EXPECT_EQ(platform::kErrorSuccess, helpers.ResolveHostName("proxy.corp", buffer, &size));
    EXPECT_STREQ("10.1.2.3", buffer);
    EXPECT_EQ(9u, size);
    size = sizeof buffer;
    EXPECT_EQ(platform::kWsaHostNotFound, helpers.ResolveHostName("nowhere.corp", buffer, &size));
    EXPECT_EQ(sizeof buffer, size);

    resolver.localHostName = "unknown-pc";
    EXPECT_EQ(platform::kWsaHostNotFound, helpers.GetIPAddress(buffer, &size));
}

TEST_F(HelpersTest, IsInNetMasksTheFirstAddress)
{
    EXPECT_TRUE(helpers.IsInNet("10.1.2.3", "10.0.0.0", "255.0.0.0"));
    EXPECT_TRUE(helpers.IsInNet("10.1.2.3", "10.1.2.0", "255.255.255.0"));
    EXPECT_FALSE(helpers.IsInNet("10.1.3.3", "10.1.2.0", "255.255.255.0"));
    EXPECT_TRUE(helpers.IsInNet("proxy.corp", "10.1.0.0", "255.255.0.0"));
    // Only the first address counts.
    EXPECT_FALSE(helpers.IsInNet("proxy.corp", "10.9.0.0", "255.255.0.0"));
    EXPECT_FALSE(helpers.IsInNet("nowhere.corp", "0.0.0.0", "0.0.0.0"));
    EXPECT_TRUE(helpers.IsInNet("172.16.5.4", "0.0.0.0", "0.0.0.0"));
}
}
