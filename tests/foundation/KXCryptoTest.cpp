// The crypto building blocks: failure texts of the throwing wrappers, the
// MD5 digest with its fixed constant (against hashlib), and the names of the
// program's own key containers with their clean-up.

#include "foundation/CryptHash.h"
#include "foundation/CryptKey.h"
#include "foundation/CryptProvider.h"
#include "foundation/KXCrypto.h"
#include "tests/support/FakeRandomSource.h"
#include "tests/support/LegacyCryptoReference.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace crypto = platform::legacy_crypto;
using testsupport::ToHex;

namespace
{
template <typename F> std::wstring MessageOf(F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        return GetExceptionMessage(e);
    }
    return L"(nothing thrown)";
}

bool ContainerExists(const std::wstring& name, const wchar_t* provider = crypto::kBaseProviderName)
{
    KXCrypto::ProviderHandle context = 0;
    if (!crypto::AcquireContext(context, name.c_str(), provider, crypto::kProviderTypeRsaFull, 0))
        return false;
    crypto::ReleaseContext(context);
    return true;
}

void CreateContainer(const std::wstring& name, const wchar_t* provider = crypto::kBaseProviderName)
{
    KXCrypto::ProviderHandle context = 0;
    ASSERT_TRUE(crypto::AcquireContext(context, name.c_str(), provider, crypto::kProviderTypeRsaFull,
                                       crypto::kNewKeyset));
    crypto::ReleaseContext(context);
}
}

TEST(KXCrypto, WrappersThrowTheFailedOperationWithItsCode)
{
    EXPECT_EQ(MessageOf([] { CCryptProvider provider(L"No Such Provider", crypto::kVerifyContext); }),
              L"AcquireContext failed with error code 0x80090019.");
    CCryptProvider provider(crypto::kBaseProviderName, crypto::kVerifyContext);
    EXPECT_EQ(MessageOf([&] { CCryptHash hash(provider, crypto::kAlgRc4, nullptr, 0); }),
              L"CryptCreateHash failed with error code 0x80090008.");
    const uint8_t junk[12] = {6, 2};
    EXPECT_EQ(MessageOf([&] { CCryptKey key(provider, junk, sizeof junk, 0, 0); }),
              L"CryptImportKey failed with error code 0x80090005.");
}

TEST(KXCrypto, ProviderWithoutContainerMakesAndRemovesTheDefaultOne)
{
    {
        CCryptProvider provider(crypto::kEnhancedProviderName, 0);
        EXPECT_TRUE(provider.CreatedDefaultContainer());
        KXCrypto::ProviderHandle context = 0;
        ASSERT_TRUE(crypto::AcquireContext(context, nullptr, crypto::kEnhancedProviderName,
                                           crypto::kProviderTypeRsaFull, 0));
        crypto::ReleaseContext(context);
    }
    KXCrypto::ProviderHandle context = 0;
    EXPECT_FALSE(
        crypto::AcquireContext(context, nullptr, crypto::kEnhancedProviderName, crypto::kProviderTypeRsaFull, 0));
}

// Data enters the digest at offset 40 of the 127-byte constant: short data
// leaves a tail of the constant after it (86 bytes is the last such length),
// long data follows 40 constant bytes alone.
TEST(KXCrypto, Md5MixesTheDataIntoTheConstant)
{
    const std::string constant = ToHex(CCryptHash::kConstant.data(), CCryptHash::kConstant.size());
    for (const size_t length : {0, 20, 86, 87, 100, 1000})
    {
        std::vector<uint8_t> data(length);
        for (size_t i = 0; i < length; ++i)
            data[i] = static_cast<uint8_t>(i * 7 + 1);
        std::vector<uint8_t> digest;
        ASSERT_TRUE(HashMd5(data.data(), data.size(), digest));
        EXPECT_EQ(ToHex(digest), testsupport::RunCryptoReference({"md5mix", constant, ToHex(data)}).at(0)) << length;
    }
}

TEST(KXCrypto, UniqueContainerNamesCarryTheFixedPrefix)
{
    const std::wstring prefix = KXCrypto::kOwnContainerPrefix;
    ASSERT_EQ(prefix.size(), 47u);
    EXPECT_EQ(prefix.substr(0, 9), L"Quintrel ");
    EXPECT_EQ(prefix.substr(45), L": ");
    const std::wstring one = KXCrypto::MakeUniqueContainerName();
    const std::wstring two = KXCrypto::MakeUniqueContainerName();
    ASSERT_EQ(one.size(), 47u + 36);
    EXPECT_EQ(one.substr(0, 47), prefix);
    EXPECT_EQ(one[47 + 8], L'-');
    for (wchar_t c : one.substr(47))
        EXPECT_TRUE(c == L'-' || std::iswdigit(c) || (c >= L'a' && c <= L'f')) << one;
    EXPECT_NE(one, two);
}

TEST(KXCrypto, WithoutIdentifiersNamesComeFromTheTimeAndRandomNumbers)
{
    testsupport::FakeRandomSource source;
    source.Fail();
    const std::wstring one = KXCrypto::MakeUniqueContainerName();
    const std::wstring two = KXCrypto::MakeUniqueContainerName();
    EXPECT_EQ(one.substr(0, 47), KXCrypto::kOwnContainerPrefix);
    // "yyyy mm dd hh mm ss mmm", then digits.
    const std::wstring time = one.substr(47, 23);
    for (size_t i = 0; i < time.size(); ++i)
        EXPECT_TRUE(i == 4 || i == 7 || i == 10 || i == 13 || i == 16 || i == 19 ? time[i] == L' '
                                                                                   : std::iswdigit(time[i]) != 0)
            << one;
    EXPECT_GT(one.size(), 47u + 23);
    EXPECT_NE(one.substr(47 + 23), two.substr(47 + 23));
}

TEST(KXCrypto, OnlyTheProgramsOwnContainersAreDeleted)
{
    const std::wstring prefix = KXCrypto::kOwnContainerPrefix;
    const std::vector<std::wstring> own = {L"Quintrel", L"QuintrelEnhanced", prefix + L"one", KXCrypto::MakeUniqueContainerName()};
    const std::vector<std::wstring> foreign = {L"Quintrel other", L"QuintrelX", L"quintrel", L"Other"};
    for (const auto& name : own)
        CreateContainer(name);
    for (const auto& name : foreign)
        CreateContainer(name);
    CreateContainer(prefix + L"enhanced", crypto::kEnhancedProviderName);

    std::set<std::wstring> deleted;
    EXPECT_TRUE(KXCrypto::DeleteOwnKeyContainers(crypto::kBaseProviderName, deleted));
    EXPECT_EQ(deleted, std::set<std::wstring>(own.begin(), own.end()));
    for (const auto& name : own)
        EXPECT_FALSE(ContainerExists(name));
    for (const auto& name : foreign)
        EXPECT_TRUE(ContainerExists(name));
    EXPECT_TRUE(ContainerExists(prefix + L"enhanced", crypto::kEnhancedProviderName));

    EXPECT_TRUE(KXCrypto::DeleteAllOwnKeyContainers());
    EXPECT_FALSE(ContainerExists(prefix + L"enhanced", crypto::kEnhancedProviderName));
    EXPECT_FALSE(KXCrypto::DeleteOwnKeyContainers(L"No Such Provider", deleted));
}
